// LEDMeterView: lit segment counts in both schemes, segment colours and
// rectangles, and the picture it draws (background, glow, segments).
#include "views/ledmeterview.h"

#include "params.h"

#include "lib_testhelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Talven {
namespace {

using namespace VSTGUI;
using VSTGUI::LibTest::pixelAt;

const CColor kGreen (0, 255, 0, 255);
const CColor kYellow (255, 255, 0, 255);
const CColor kRed (255, 0, 0, 255);
const CColor kAmber (255, 176, 32, 255);
const CColor kGreenOff (10, 42, 10, 255);
const CColor kYellowOff (42, 42, 10, 255);
const CColor kRedOff (42, 10, 10, 255);
const CColor kAmberOff (44, 31, 8, 255);

// The meter-scale value of a level in dBFS, as the processor sends it.
float levelValue (double dB) { return static_cast<float> ((dB - kMeterFloorDb) / kMeterRangeDb); }

//------------------------------------------------------------------------
TEST (LEDMeterViewTest, DefaultsAndNoInput)
{
	auto meter = makeOwned<LEDMeterView> (CRect (0, 0, 20, 200));
	EXPECT_EQ (meter->getNumSegments (), 12);
	EXPECT_EQ (meter->getSegmentGap (), 2.0);
	EXPECT_TRUE (meter->getHorizontal ());
	EXPECT_FALSE (meter->getInverted ());
	EXPECT_FALSE (meter->getReductionScheme ());
	EXPECT_EQ (meter->getTag (), -1);
	EXPECT_EQ (meter->getListener (), nullptr);
	EXPECT_FALSE (meter->wantsFocus ());

	// no wheel or key does anything
	meter->setValueNormalized (0.5f);
	MouseWheelEvent wheel (CPoint (5, 5), 0, 1);
	meter->onMouseWheelEvent (wheel);
	KeyboardEvent key (EventType::KeyDown, VirtualKey::Up);
	meter->onKeyboardEvent (key);
	EXPECT_EQ (meter->getValueNormalized (), 0.5f);
}

//------------------------------------------------------------------------
TEST (LEDMeterViewTest, LevelSchemeLitCounts)
{
	struct Case
	{
		int32_t segments;
		float value;
		int32_t lit;
	};
	const float fullScale = static_cast<float> (72.0 / 84.0); // a peak of exactly 1.0
	const Case cases[] = {
	    {12, 0.f, 0},
	    {12, 1e-6f, 0},
	    {12, std::nextafter (1e-6f, 1.f), 0}, // far below -48 dBFS
	    {12, levelValue (-48.5), 0},
	    {12, levelValue (-47.9), 1},
	    {12, levelValue (-43.6), 2},
	    {9, 0.5f, 4},                        // reads exactly -30 dB, the threshold of segment 3
	    {9, std::nextafter (0.5f, 0.f), 3},  // 2.5e-6 dB below it
	    {12, levelValue (-12.0), 9},
	    {12, levelValue (-4.3), 11},
	    {12, fullScale, 12},                       // +7.2e-7 dB: the red segment lights
	    {12, std::nextafter (fullScale, 0.f), 11}, // -4.3e-6 dB: it does not
	    {12, 1.f, 12},
	    {1, levelValue (-1.0), 0},
	    {1, 1.f, 1},
	    {5, levelValue (-11.99), 4},
	    {5, levelValue (-12.01), 3},
	    {0, 1.f, 0},
	    {-3, 1.f, 0},
	};
	auto meter = makeOwned<LEDMeterView> (CRect (0, 0, 200, 20));
	for (const auto& c : cases)
	{
		meter->setNumSegments (c.segments);
		meter->setValueNormalized (c.value);
		EXPECT_EQ (meter->litSegmentCount (), c.lit) << c.segments << " segments, value " << c.value;
	}
}

//------------------------------------------------------------------------
TEST (LEDMeterViewTest, ReductionSchemeLitCounts)
{
	struct Case
	{
		int32_t segments;
		float value;
		int32_t lit;
	};
	const Case cases[] = {
	    {12, 0.f, 0},      {12, 0.5f / 12.f, 1}, {12, 0.49f / 12.f, 0}, {12, 0.5f, 6},
	    {12, 1.f, 12},     {8, 0.25f, 2},        {0, 1.f, 0},           {-4, 1.f, 0},
	    {std::numeric_limits<int32_t>::max (), 1.f, std::numeric_limits<int32_t>::max ()},
	};
	auto meter = makeOwned<LEDMeterView> (CRect (0, 0, 200, 20));
	meter->setReductionScheme (true);
	for (const auto& c : cases)
	{
		meter->setNumSegments (c.segments);
		meter->setValueNormalized (c.value);
		EXPECT_EQ (meter->litSegmentCount (), c.lit) << c.segments << " segments, value " << c.value;
	}
}

//------------------------------------------------------------------------
TEST (LEDMeterViewTest, SegmentColours)
{
	struct Case
	{
		int32_t segments;
		std::vector<CColor> lit;
	};
	const auto G = kGreen, Y = kYellow, R = kRed;
	const Case cases[] = {
	    {12, {G, G, G, G, G, G, G, G, Y, Y, Y, R}},
	    {5, {G, G, G, Y, R}}, // segment 2 ends exactly at -12 dB: still green
	    {2, {Y, R}},
	    {1, {R}},
	};
	auto meter = makeOwned<LEDMeterView> (CRect (0, 0, 200, 20));
	for (const auto& c : cases)
	{
		meter->setNumSegments (c.segments);
		for (int32_t i = 0; i < c.segments; ++i)
		{
			const auto& on = c.lit[static_cast<size_t> (i)];
			const auto off = on == G ? kGreenOff : on == Y ? kYellowOff : kRedOff;
			EXPECT_EQ (meter->litColor (i), on) << c.segments << " segments, segment " << i;
			EXPECT_EQ (meter->unlitColor (i), off) << c.segments << " segments, segment " << i;
		}
	}
	meter->setReductionScheme (true);
	meter->setNumSegments (12);
	for (int32_t i : {0, 5, 11})
	{
		EXPECT_EQ (meter->litColor (i), kAmber);
		EXPECT_EQ (meter->unlitColor (i), kAmberOff);
	}
}

//------------------------------------------------------------------------
TEST (LEDMeterViewTest, SegmentRectangles)
{
	struct Case
	{
		bool horizontal;
		bool inverted;
		int32_t index;
		CRect expected;
	};
	// view (10, 20) - (60, 130): 5 segments, gap 2.5 -> width (50 - 10) / 5 = 8 across,
	// height (110 - 10) / 5 = 20 up
	const Case cases[] = {
	    {true, false, 0, CRect (10, 20, 18, 130)},    {true, false, 4, CRect (52, 20, 60, 130)},
	    {true, true, 0, CRect (52, 20, 60, 130)},     {true, true, 1, CRect (41.5, 20, 49.5, 130)},
	    {false, false, 0, CRect (10, 110, 60, 130)},  {false, false, 1, CRect (10, 87.5, 60, 107.5)},
	    {false, true, 0, CRect (10, 20, 60, 40)},     {false, true, 4, CRect (10, 110, 60, 130)},
	};
	auto meter = makeOwned<LEDMeterView> (CRect (10, 20, 60, 130));
	meter->setNumSegments (5);
	meter->setSegmentGap (2.5);
	for (const auto& c : cases)
	{
		meter->setHorizontal (c.horizontal);
		meter->setInverted (c.inverted);
		EXPECT_EQ (meter->segmentRect (c.index), c.expected)
		    << "horizontal " << c.horizontal << " inverted " << c.inverted << " index " << c.index;
	}
	// a gap too large for the view gives segments of negative extent, unclamped
	meter->setHorizontal (true);
	meter->setInverted (false);
	meter->setSegmentGap (20);
	EXPECT_LT (meter->segmentRect (0).getWidth (), 0.);
}

//------------------------------------------------------------------------
// Draws the meter alone into a bitmap of its size.
SharedPointer<CBitmap> render (LEDMeterView* meter)
{
	auto context = COffscreenContext::create (meter->getViewSize ().getSize ());
	context->beginDraw ();
	meter->draw (context);
	context->endDraw ();
	return shared (context->getBitmap ());
}

// Source-over of colour c at alpha a (0..255) onto an opaque background.
CColor over (const CColor& background, const CColor& c, int a)
{
	auto mix = [&] (uint8_t b, uint8_t s) {
		return static_cast<uint8_t> (std::lround ((s * a + b * (255 - a)) / 255.0));
	};
	return CColor (mix (background.red, c.red), mix (background.green, c.green),
	               mix (background.blue, c.blue), 255);
}

bool near (const CColor& a, const CColor& b, int tolerance = 1)
{
	return std::abs (a.red - b.red) <= tolerance && std::abs (a.green - b.green) <= tolerance &&
	       std::abs (a.blue - b.blue) <= tolerance && std::abs (a.alpha - b.alpha) <= tolerance;
}

//------------------------------------------------------------------------
TEST (LEDMeterViewTest, DrawsBackgroundGlowAndSegments)
{
	// a horizontal 4-segment meter 100 x 20 with a 12-pixel gap: segments 16 wide at x 0,
	// 28, 56, 84; reduction scheme, half lit: segments 0 and 1 lit
	auto meter = makeOwned<LEDMeterView> (CRect (0, 0, 100, 20));
	meter->setNumSegments (4);
	meter->setSegmentGap (12);
	meter->setReductionScheme (true);
	meter->setValueNormalized (0.5f);
	meter->setDirty (true);
	auto bitmap = render (meter);

	const CColor black (0, 0, 0, 255);
	EXPECT_EQ (pixelAt (bitmap, 3, 10), kAmber);     // lit segment 0
	EXPECT_EQ (pixelAt (bitmap, 60, 10), kAmberOff); // unlit segment 2
	// gap right of segment 1 (ends at x 44): rings of 10, 21 and 31 alpha, inner ones on top
	const auto ring3 = over (black, kAmber, 10);
	const auto ring2 = over (ring3, kAmber, 21);
	const auto ring1 = over (ring2, kAmber, 31);
	EXPECT_TRUE (near (pixelAt (bitmap, 44, 10), ring1)) << "1 pixel out";
	EXPECT_TRUE (near (pixelAt (bitmap, 45, 10), ring2)) << "2 pixels out";
	EXPECT_TRUE (near (pixelAt (bitmap, 46, 10), ring3)) << "3 pixels out";
	EXPECT_EQ (pixelAt (bitmap, 47, 10), black);
	// unlit segments have no glow
	EXPECT_EQ (pixelAt (bitmap, 55, 10), black);
	EXPECT_FALSE (meter->isDirty ());

	// silent level meter: only unlit colours, no glow
	meter->setReductionScheme (false);
	meter->setValueNormalized (0.f);
	bitmap = render (meter);
	EXPECT_EQ (pixelAt (bitmap, 3, 10), kGreenOff);
	EXPECT_EQ (pixelAt (bitmap, 90, 10), kRedOff);
	EXPECT_EQ (pixelAt (bitmap, 20, 10), black);

	// no segments: only the background
	meter->setNumSegments (0);
	meter->setValueNormalized (1.f);
	bitmap = render (meter);
	EXPECT_EQ (LibTest::countPixelsDifferentFrom (bitmap, CRect (0, 0, 100, 20), black), 0);
}

//------------------------------------------------------------------------
TEST (LEDMeterViewTest, CopyDrawsTheSamePicture)
{
	auto meter = makeOwned<LEDMeterView> (CRect (0, 0, 20, 120));
	meter->setNumSegments (7);
	meter->setSegmentGap (3);
	meter->setHorizontal (false);
	meter->setInverted (true);
	meter->setValueNormalized (levelValue (-10.0));
	auto copy = owned (static_cast<LEDMeterView*> (meter->newCopy ()));
	ASSERT_NE (copy, nullptr);
	EXPECT_EQ (copy->getNumSegments (), 7);
	EXPECT_EQ (copy->litSegmentCount (), meter->litSegmentCount ());
	auto a = render (meter);
	auto b = render (copy);
	for (uint32_t y = 0; y < 120; y += 3)
		for (uint32_t x = 0; x < 20; x += 3)
			ASSERT_EQ (pixelAt (a, x, y), pixelAt (b, x, y)) << x << ", " << y;
	// inverted vertical: the first segment to light is the top one
	EXPECT_EQ (pixelAt (a, 10, 2), kGreen);
	EXPECT_EQ (pixelAt (a, 10, 117), kRedOff);
}

} // namespace
} // namespace Talven
