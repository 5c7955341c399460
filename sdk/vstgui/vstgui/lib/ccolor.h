// An 8-bit RGBA colour.
#pragma once

#include "vstguifwd.h"
#include <cstdint>

namespace VSTGUI {

//------------------------------------------------------------------------
struct CColor
{
	// The member initializers make a default colour opaque white.
	constexpr CColor () = default;
	constexpr CColor (uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255)
	: red (red), green (green), blue (blue), alpha (alpha)
	{
	}

	constexpr bool operator== (const CColor& o) const
	{
		return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
	}
	constexpr bool operator!= (const CColor& o) const { return !(*this == o); }

	template <typename T = double>
	T normRed () const
	{
		// Maps 0..255 onto 0..1: 127 gives about 0.498 and 255 gives exactly 1.
		return static_cast<T> (red) / static_cast<T> (255);
	}
	template <typename T = double>
	T normGreen () const
	{
		return static_cast<T> (green) / static_cast<T> (255);
	}
	template <typename T = double>
	T normBlue () const
	{
		return static_cast<T> (blue) / static_cast<T> (255);
	}
	template <typename T = double>
	T normAlpha () const
	{
		return static_cast<T> (alpha) / static_cast<T> (255);
	}

	// Each channel is 8 bits, so components outside 0..255 must be brought into range before
	// construction.
	uint8_t red {255};
	uint8_t green {255};
	uint8_t blue {255};
	uint8_t alpha {255};
};

//------------------------------------------------------------------------
constexpr CColor MakeCColor (uint8_t red = 0, uint8_t green = 0, uint8_t blue = 0,
                             uint8_t alpha = 255)
{
	// Unlike the constructor, every argument has a default, so MakeCColor () is opaque black.
	return CColor (red, green, blue, alpha);
}

// Transparent is white with alpha 0, so it is not equal to CColor (0, 0, 0, 0), since == compares
// all four channels.
constexpr const CColor kTransparentCColor = CColor (255, 255, 255, 0);
constexpr const CColor kBlackCColor = CColor (0, 0, 0, 255);
constexpr const CColor kWhiteCColor = CColor (255, 255, 255, 255);
// Grey uses 127 in each channel, just below the midpoint of 255.
constexpr const CColor kGreyCColor = CColor (127, 127, 127, 255);
constexpr const CColor kRedCColor = CColor (255, 0, 0, 255);
constexpr const CColor kGreenCColor = CColor (0, 255, 0, 255);
constexpr const CColor kBlueCColor = CColor (0, 0, 255, 255);
constexpr const CColor kYellowCColor = CColor (255, 255, 0, 255);
constexpr const CColor kMagentaCColor = CColor (255, 0, 255, 255);
constexpr const CColor kCyanCColor = CColor (0, 255, 255, 255);

//------------------------------------------------------------------------
} // VSTGUI
