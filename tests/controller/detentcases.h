//------------------------------------------------------------------------
// Value texts and typed texts of the ten stepped parameters, by parameter
// ID: shared by the DetentParameter tests and by the host-level tests that
// ask the built module through getParamStringByValue and
// getParamValueByString.
//------------------------------------------------------------------------
#pragma once

#include "pluginterfaces/vst/vsttypes.h"

#include <limits>
#include <string>
#include <vector>

namespace DetentCases {

using Steinberg::int32;
using Steinberg::Vst::ParamID;

inline constexpr int32 kGainDetents = 49;
inline constexpr int32 kListDetents = 4;
inline constexpr int32 kAmountDetents = 41;

/** Detent counts by ID. */
inline constexpr int32 kDetentCount[10] = {49, 4, 41, 4, 49, 4, 49, 41, 41, 49};

inline double atDetent (int32 i, int32 count) { return static_cast<double> (i) / (count - 1); }

/** A UTF-16 text as the SDK's TChar (char16_t on Linux, wchar_t on Windows;
    both are 16-bit UTF-16 units). */
using Steinberg::Vst::TChar;
static_assert (sizeof (TChar) == sizeof (char16_t), "TChar is a UTF-16 unit");
inline const TChar* tchars (const char16_t* text) { return reinterpret_cast<const TChar*> (text); }
inline TChar* tchars (char16_t* text) { return reinterpret_cast<TChar*> (text); }

//------------------------------------------------------------------------
// The text of every detent, detent 0 upward.
//------------------------------------------------------------------------
inline const std::vector<std::string> kGainTexts = {
    "-12 dB",  "-11.5 dB", "-11 dB",  "-10.5 dB", "-10 dB",  "-9.5 dB",  "-9 dB",
    "-8.5 dB", "-8 dB",    "-7.5 dB", "-7 dB",    "-6.5 dB", "-6 dB",    "-5.5 dB",
    "-5 dB",   "-4.5 dB",  "-4 dB",   "-3.5 dB",  "-3 dB",   "-2.5 dB",  "-2 dB",
    "-1.5 dB", "-1 dB",    "-0.5 dB", "0 dB",     "+0.5 dB", "+1 dB",    "+1.5 dB",
    "+2 dB",   "+2.5 dB",  "+3 dB",   "+3.5 dB",  "+4 dB",   "+4.5 dB",  "+5 dB",
    "+5.5 dB", "+6 dB",    "+6.5 dB", "+7 dB",    "+7.5 dB", "+8 dB",    "+8.5 dB",
    "+9 dB",   "+9.5 dB",  "+10 dB",  "+10.5 dB", "+11 dB",  "+11.5 dB", "+12 dB"};
inline const std::vector<std::string> kHpfTexts = {"OFF", "30 Hz", "50 Hz", "70 Hz"};
inline const std::vector<std::string> kLfTexts = {"30 Hz", "50 Hz", "70 Hz", "110 Hz"};
inline const std::vector<std::string> kHfTexts = {"5 kHz", "8 kHz", "12 kHz", "18 kHz"};
inline const std::vector<std::string> kAmountTexts = {
    "0",    "0.25", "0.50", "0.75", "1",    "1.25", "1.50", "1.75", "2",    "2.25", "2.50",
    "2.75", "3",    "3.25", "3.50", "3.75", "4",    "4.25", "4.50", "4.75", "5",    "5.25",
    "5.50", "5.75", "6",    "6.25", "6.50", "6.75", "7",    "7.25", "7.50", "7.75", "8",
    "8.25", "8.50", "8.75", "9",    "9.25", "9.50", "9.75", "10"};
inline const std::vector<std::string> kWidenTexts = {
    "-5",    "-4.75", "-4.50", "-4.25", "-4",    "-3.75", "-3.50", "-3.25", "-3",
    "-2.75", "-2.50", "-2.25", "-2",    "-1.75", "-1.50", "-1.25", "-1",    "-0.75",
    "-0.50", "-0.25", "0",     "+0.25", "+0.50", "+0.75", "+1",    "+1.25", "+1.50",
    "+1.75", "+2",    "+2.25", "+2.50", "+2.75", "+3",    "+3.25", "+3.50", "+3.75",
    "+4",    "+4.25", "+4.50", "+4.75", "+5"};

/** The detent texts of a stepped parameter ID (0..9). */
inline const std::vector<std::string>& textsOf (ParamID id)
{
	switch (id)
	{
		case 1: return kHpfTexts;
		case 2: case 7: return kAmountTexts;
		case 3: return kLfTexts;
		case 5: return kHfTexts;
		case 8: return kWidenTexts;
		default: return kGainTexts; // 0, 4, 6, 9
	}
}

//------------------------------------------------------------------------
// Values between and outside the detents show the nearest detent.
//------------------------------------------------------------------------
struct TextCase
{
	ParamID id;
	double value;
	const char* shown;
};

inline const std::vector<TextCase> kOffGridTexts = {
    {0, 0.5, "0 dB"},
    {0, 0.51, "0 dB"},
    {0, 25.0 / 48.0, "+0.5 dB"},
    {0, 1.7, "+12 dB"},
    {9, -0.3, "-12 dB"},
    {4, std::numeric_limits<double>::quiet_NaN (), "-12 dB"},
    {6, 0.0, "-12 dB"},
    {1, 0.16, "OFF"},
    {1, 1.0 / 6.0, "30 Hz"}, // halfway goes up
    {5, 0.7, "12 kHz"},
    {8, 0.525, "+0.25"},
    {8, 0.0, "-5"},
    {8, 0.5, "0"},
    {2, 0.0125, "0.25"},
    {7, 2.0, "10"},
};

//------------------------------------------------------------------------
// Typed texts and the detent that each names; kRefused: no value.
//------------------------------------------------------------------------
inline constexpr int32 kRefused = -1;

struct TypedCase
{
	ParamID id;
	std::u16string typed;
	int32 detent;
};

/** What a text with no number names. On Linux the SDK's scan needs a number,
    so the text is refused. On Windows UString::scanFloat accepts every text
    that is not blank and leaves the value 0 when it holds no number: the text
    names the detent nearest 0. */
#if defined(_WIN32)
inline constexpr int32 kDetentNearestZero[10] = {24, 0, 0, 0, 24, 0, 24, 0, 20, 24};
inline int32 noNumber (ParamID id) { return kDetentNearestZero[id]; }
#else
inline int32 noNumber (ParamID) { return kRefused; }
#endif

inline const std::vector<TypedCase> kTypedTexts = {
    // High-pass: "off" shorthand by the first letter; a number in Hz or kHz.
    {1, u"off", 0}, {1, u"Off", 0}, {1, u"OFF", 0}, {1, u"o", 0}, {1, u"oops 70", 0},
    {1, u"0", 0}, {1, u"30", 1}, {1, u"0.03", 1}, {1, u"40", 1}, {1, u"50 Hz", 2},
    {1, u"70", 3}, {1, u"1000", 3},
    // Low shelf: no shorthand, its first detent is not "off".
    {3, u"0.05", 1}, {3, u"110 Hz", 3}, {3, u"0", 0}, {3, u"60", 1}, {3, u"90", 2},
    {3, u"off", noNumber (3)},
    // High shelf: kilohertz or hertz.
    {5, u"12", 2}, {5, u"12000", 2}, {5, u"12 kHz", 2}, {5, u"10", 1}, {5, u"5 kHz", 0},
    {5, u"18k", 3}, {5, u"-3", 0},
    // Decibels, ties to the lower detent.
    {0, u"+3 dB", 30}, {4, u"0.25", 24}, {6, u"-0.25", 23}, {9, u"-40", 0}, {0, u"40", 48},
    {0, u"0 dB", 24}, {4, u"  -11.5dB", 1}, {6, u"2.74", 29}, {9, u"12", 48},
    // Amounts from 0 and the width from -5.
    {2, u"2.6", 10}, {7, u"2.625", 10}, {2, u"20", 40}, {7, u"-3", 0}, {2, u"10", 40},
    {8, u"0", 20}, {8, u"+0.25", 21}, {8, u"-5", 0}, {8, u"4.9", 40},
    // No number (see noNumber); blank texts are refused on every platform.
    {0, u"", kRefused}, {0, u"dB", noNumber (0)}, {4, u"abc", noNumber (4)}, {6, u"   ", kRefused},
    {9, u"+", noNumber (9)}, {0, u"off", noNumber (0)}, {5, u"kHz 12", noNumber (5)},
    {1, u"", kRefused}, {8, u"wide", noNumber (8)}, {2, u"-", noNumber (2)}, {3, u"Hz", noNumber (3)},
    {7, u"x", noNumber (7)},
    // Unpaired UTF-16 surrogates read like any other character that is not a digit.
    {5, u"12\xD800", 2}, {5, u"8 k\xDC00Hz\xD83D\xDE00", 1}, {5, u"\xDC00" u"12", noNumber (5)},
    {5, u"18" + std::u16string (300, u' ') + u"\xD800", 3},
};

//------------------------------------------------------------------------
} // namespace DetentCases
