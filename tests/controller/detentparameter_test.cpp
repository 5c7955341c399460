//------------------------------------------------------------------------
// DetentParameter on its own: value texts, typed values and snapping, on
// parameters built as the controller builds them for each ID.
//------------------------------------------------------------------------
#include "controller/detentparameter.h"
#include "detentcases.h"

#include "pluginterfaces/base/smartpointer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace Talven {
namespace {

using namespace DetentCases;
using Steinberg::Vst::String128;
using Steinberg::Vst::TChar;

//------------------------------------------------------------------------
/** The parameter of a stepped ID, with the controller's mode, table and base. */
Steinberg::IPtr<DetentParameter> makeFor (ParamID id)
{
	// The count comes from kParamSpecs, not from kDetentCount, so a parameter here has exactly as
	// many detents as the controller gives its ID.
	const int32 count = kParamSpecs[id].stepCount;
	switch (id)
	{
		case kParamHpf:
			return Steinberg::owned (new DetentParameter (kDetentFrequency, kHpfFrequencies, count, 0));
		case kParamLfFreq:
			return Steinberg::owned (new DetentParameter (kDetentFrequency, kLfFrequencies, count, 0));
		case kParamHfFreq:
			return Steinberg::owned (new DetentParameter (kDetentFrequency, kHfFrequencies, count, 0));
		case kParamColor:
		case kParamShave:
			return Steinberg::owned (new DetentParameter (kDetentNumeric, nullptr, count, 0));
		// A base of -5 puts detent 0 at "-5" and detent 20 at "0", as kWidenTexts expects.
		case kParamWiden:
			return Steinberg::owned (new DetentParameter (kDetentNumeric, nullptr, count, -5));
		// The IDs left over (0, 4, 6 and 9, as in textsOf) are decibel parameters over kGainSteps.
		default:
			return Steinberg::owned (new DetentParameter (kDetentDecibels, kGainSteps, count, 0));
	}
}

std::string text (const DetentParameter& p, double v)
{
	String128 buffer;
	for (auto& c : buffer)
		c = 0x7777; // the parameter must terminate the text itself
	p.toString (v, buffer);
	std::string out;
	// The loop reads at most 128 units and cuts each to a char, which is enough for the ASCII
	// detent texts compared here.
	for (int i = 0; i < 128 && buffer[i] != 0; ++i)
		out += static_cast<char> (buffer[i]);
	return out;
}

std::string narrow (const std::u16string& s)
{
	std::string out;
	// Units outside ASCII, such as the surrogate cases, become '?' so that SCOPED_TRACE can still
	// print the text.
	for (char16_t c : s)
		out += c < 0x80 ? static_cast<char> (c) : '?';
	return out;
}

// No detent maps outside 0..1, so if a value still holds this after fromString, the call did not
// write it.
constexpr double kUntouched = -123.0;

//------------------------------------------------------------------------
// Texts
//------------------------------------------------------------------------
TEST (DetentParameterText, EveryDetentOfEveryParameter)
{
	for (ParamID id = 0; id < 10; ++id)
	{
		const auto p = makeFor (id);
		const auto& texts = textsOf (id);
		// Checking the table size first keeps texts[i] in range for the loop below.
		ASSERT_EQ (static_cast<int32> (texts.size ()), kDetentCount[id]);
		// atDetent gives i / (count - 1): for gain, detent 24 of 49 is 24/48 = 0.5, shown as "0
		// dB".
		for (int32 i = 0; i < kDetentCount[id]; ++i)
			EXPECT_EQ (text (*p, atDetent (i, kDetentCount[id])), texts[i])
			    << "id " << id << ", detent " << i;
	}
}

TEST (DetentParameterText, ValuesOffTheDetentsShowTheNearest)
{
	for (const auto& c : kOffGridTexts)
		EXPECT_EQ (text (*makeFor (c.id), c.value), c.shown) << "id " << c.id << ", v " << c.value;
}

TEST (DetentParameterText, ShowsTheValuePassedInNotTheStoredOne)
{
	const auto gain = makeFor (kParamInputGain);
	// The stored value is +12 dB, but toString formats the 0.5 it is passed.
	gain->setNormalized (1.0);
	EXPECT_EQ (text (*gain, 0.5), "0 dB");
}

//------------------------------------------------------------------------
// Snapping of stored values
//------------------------------------------------------------------------
TEST (DetentParameterSnap, StoresTheNearestDetentAndReportsChanges)
{
	const auto gain = makeFor (kParamInputGain);
	// 0.51 * 48 = 24.48 rounds to detent 24, which is stored as exactly 0.5.
	EXPECT_TRUE (gain->setNormalized (0.51));
	EXPECT_EQ (gain->getNormalized (), 0.5);
	// 0.505 * 48 = 24.24 is again detent 24, so the stored value stays the same and the call
	// reports false.
	EXPECT_FALSE (gain->setNormalized (0.505)) << "same detent: no change";
	EXPECT_EQ (gain->getNormalized (), 0.5);

	const auto lf = makeFor (kParamLfFreq);
	// 0.7 * 3 = 2.1 rounds to detent 2 of the four, so 2/3 is stored.
	EXPECT_TRUE (lf->setNormalized (0.7));
	EXPECT_EQ (lf->getNormalized (), 2.0 / 3.0);

	struct Case { double v; double stored; };
	// Values past either end clamp to 0 or 1, and NaN stores 0. For 1/6, 1/6 * 3 = 0.5 is a tie
	// that goes up to 1/3; for 0.25, 0.75 also rounds to 1/3.
	for (const Case& c : {Case {1.5, 1.0}, Case {1e12, 1.0}, Case {-0.01, 0.0},
	                      Case {std::numeric_limits<double>::quiet_NaN (), 0.0},
	                      Case {1.0 / 6.0, 1.0 / 3.0}, Case {0.25, 1.0 / 3.0}})
	{
		lf->setNormalized (c.v);
		EXPECT_EQ (lf->getNormalized (), c.stored) << "v = " << c.v;
	}
}

TEST (DetentParameterSnap, FewerThanTwoDetentsMeanDetentZero)
{
	// With one detent, count - 1 is 0, so every value and every typed number lands on detent 0,
	// shown as the base "0".
	const auto single = Steinberg::owned (new DetentParameter (kDetentNumeric, nullptr, 1, 0));
	single->setNormalized (0.8);
	EXPECT_EQ (single->getNormalized (), 0.0);
	EXPECT_EQ (text (*single, 0.8), "0");
	double value = kUntouched;
	ASSERT_TRUE (single->fromString (tchars (u"7"), value));
	EXPECT_EQ (value, 0.0);
}

//------------------------------------------------------------------------
// Typed texts
//------------------------------------------------------------------------
TEST (DetentParameterTyped, EachTextNamesItsDetentOrIsRefused)
{
	for (const auto& c : kTypedTexts)
	{
		const auto p = makeFor (c.id);
		double value = kUntouched;
		// tchars reinterprets the char16_t text as TChar, which the static_assert in detentcases.h
		// allows.
		const bool read = p->fromString (tchars (c.typed.c_str ()), value);
		SCOPED_TRACE ("id " + std::to_string (c.id) + ", \"" + narrow (c.typed) + "\"");
		if (c.detent == kRefused)
		{
			EXPECT_FALSE (read);
			EXPECT_EQ (value, kUntouched) << "a refused text leaves the value as it was";
		}
		else
		{
			ASSERT_TRUE (read);
			// The comparison is exact, so fromString must produce the same double that atDetent
			// computes.
			EXPECT_EQ (value, atDetent (c.detent, kDetentCount[c.id]));
		}
	}
}

TEST (DetentParameterTyped, EveryShownTextReadsBackAsItsDetent)
{
	for (ParamID id = 0; id < 10; ++id)
	{
		const auto p = makeFor (id);
		for (int32 i = 0; i < kDetentCount[id]; ++i)
		{
			// Each shown text is widened unit by unit to UTF-16 and must read back as exactly its
			// own detent.
			const std::string shown = text (*p, atDetent (i, kDetentCount[id]));
			double value = kUntouched;
			ASSERT_TRUE (p->fromString (tchars (std::u16string (shown.begin (), shown.end ()).c_str ()), value))
			    << shown;
			EXPECT_EQ (value, atDetent (i, kDetentCount[id])) << "id " << id << ", " << shown;
		}
	}
}

TEST (DetentParameterTyped, NullTextIsRefused)
{
	for (ParamID id : {kParamInputGain, kParamHpf, kParamWiden})
	{
		double value = kUntouched;
		// The three IDs cover the decibel, frequency and based numeric modes.
		EXPECT_FALSE (makeFor (id)->fromString (nullptr, value));
		EXPECT_EQ (value, kUntouched);
	}
}

//------------------------------------------------------------------------
} // namespace
} // namespace Talven
