// Bitmaps at several resolutions: scale factors stated by "#2x" names, the choice
// of resolution by zoom and content scale when drawing, and the description's
// merging of "name#2x" entries into "name".
#include "lib_testhelpers.h"
#include "uidesc_testutil.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cdrawcontext.h"

#include <gtest/gtest.h>

namespace VSTGUI {
namespace {

//------------------------------------------------------------------------
TEST (BitmapResolutionTest, ScaleFactorFromName)
{
	// Each case gives a name, the scale factor the name states (0 when it states none) and the
	// name with the marker removed.
	struct Case
	{
		const char* name;
		double scale;
		const char* plain;
	};
	// A "#Nx" marker counts only right before the extension or at the end of the name. One inside
	// a folder name, one followed by more text, or one missing its digit or '#' leaves the name
	// unchanged. "#0x" is stripped but yields scale 0.
	const Case cases[] = {
	    {"knob#2x.png", 2., "knob.png"}, {"knob#2x", 2., "knob"},
	    {"/res/a#3x.png", 3., "/res/a.png"}, {"knob.png", 0., "knob.png"},
	    {"knob#x.png", 0., "knob#x.png"}, {"knob2x.png", 0., "knob2x.png"},
	    {"knob#0x.png", 0., "knob.png"}, {"dir#2x/knob.png", 0., "dir#2x/knob.png"},
	    {"knob#2x.b.png", 0., "knob#2x.b.png"}, {"", 0., ""},
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ (CBitmap::scaleFactorFromName (c.name), c.scale) << c.name;
		EXPECT_EQ (CBitmap::nameWithoutScaleFactor (c.name), c.plain) << c.name;
	}
}

//------------------------------------------------------------------------
// A solid bitmap of size (w, h) in view coordinates at the given scale factor.
SharedPointer<CBitmap> solid (CCoord w, CCoord h, double scale, const CColor& colour)
{
	// The context measures w x h in view units at the given scale, so a scale of 2 yields twice
	// the pixels per side.
	auto context = COffscreenContext::create (CPoint (w, h), scale);
	context->beginDraw ();
	context->setFillColor (colour);
	context->drawRect (CRect (0, 0, w, h), kDrawFilled);
	context->endDraw ();
	return shared (context->getBitmap ());
}

//------------------------------------------------------------------------
TEST (BitmapResolutionTest, AddBitmapAndTheChoiceOfResolution)
{
	auto base = solid (10, 20, 1., kRedCColor);
	EXPECT_EQ (base->getNumResolutions (), 1u);
	// addBitmap refuses null, a second bitmap at a scale already present, one whose view size
	// differs, and any bitmap whose image failed to load, on either side of the call.
	EXPECT_FALSE (base->addBitmap (nullptr));
	EXPECT_FALSE (base->addBitmap (solid (10, 20, 1., kGreenCColor)));  // same scale
	EXPECT_FALSE (base->addBitmap (solid (10, 21, 2., kGreenCColor)));  // other size
	EXPECT_FALSE (base->addBitmap (makeOwned<CBitmap> (CResourceDescription ("missing.png"))));
	EXPECT_FALSE (makeOwned<CBitmap> (CResourceDescription ("missing.png"))->addBitmap (base));
	auto twice = solid (10, 20, 2., kGreenCColor);
	EXPECT_TRUE (base->addBitmap (twice));
	// Adding the same bitmap again fails, because its scale is already present.
	EXPECT_FALSE (base->addBitmap (twice));
	EXPECT_EQ (base->getNumResolutions (), 2u);
	// Width stays in view units; the 2x entry does not change it.
	EXPECT_EQ (base->getWidth (), 10.);

	// the smallest resolution that reaches the device scale, else the largest
	struct Case
	{
		double device;
		double chosen;
	};
	// A device scale of 1.01 already exceeds 1x, so 2x is chosen. A scale of 4 exceeds every
	// resolution, so the largest, 2x, is used.
	for (const Case& c : {Case {0.5, 1.}, Case {1., 1.}, Case {1.01, 2.}, Case {1.25, 2.},
	                      Case {2., 2.}, Case {2.5, 2.}, Case {4., 2.}})
	{
		auto chosen = base->getBestPlatformBitmapForScaleFactor (c.device);
		ASSERT_TRUE (chosen);
		EXPECT_EQ (chosen->getScaleFactor (), c.chosen) << c.device;
		EXPECT_EQ (chosen, c.chosen == 1. ? base->getPlatformBitmap () : twice->getPlatformBitmap ());
	}
	// the added image lives as long as the bitmap that holds it
	auto image = twice->getPlatformBitmap ();
	twice = nullptr;
	// After twice is released, base still returns the same image for scale 2.
	EXPECT_EQ (base->getBestPlatformBitmapForScaleFactor (2.), image);
}

//------------------------------------------------------------------------
TEST (BitmapResolutionTest, DrawingPicksTheResolutionByZoomAndContentScale)
{
	// red at 1x, green at 2x: the colour drawn tells which one was used
	auto bitmap = solid (10, 10, 1., kRedCColor);
	ASSERT_TRUE (bitmap->addBitmap (solid (10, 10, 2., kGreenCColor)));
	struct Case
	{
		double contentScale;
		double zoom;
		CColor expected;
	};
	// The choice follows content scale times zoom: 1.5 x 0.75 is 1.125, above 1, so the green 2x
	// image is drawn; 2 x 0.5 is exactly 1, so red.
	for (const Case& c : {Case {1., 1., kRedCColor}, Case {1., 0.5, kRedCColor},
	                      Case {1., 0.75, kRedCColor}, Case {1., 1.25, kGreenCColor},
	                      Case {2., 1., kGreenCColor}, Case {2., 0.5, kRedCColor},
	                      Case {1.5, 0.75, kGreenCColor}})
	{
		auto context = COffscreenContext::create (CPoint (20, 20), c.contentScale);
		context->beginDraw ();
		{
			// The transform scales drawing by the zoom, on top of the context's content scale.
			CDrawContext::Transform zoom (*context, CGraphicsTransform ().scale (c.zoom, c.zoom));
			context->drawBitmap (bitmap, CRect (0, 0, 10, 10));
		}
		context->endDraw ();
		// Samples the centre of the drawn square: 5 view units scaled by zoom and content scale.
		// For example, 5 x 0.75 x 1.5 = 5.625, truncated to 5.
		const auto centre = static_cast<uint32_t> (5 * c.zoom * c.contentScale);
		EXPECT_EQ (LibTest::pixelAt (context->getBitmap (), centre, centre), c.expected)
		    << "content scale " << c.contentScale << ", zoom " << c.zoom;
	}
}

//------------------------------------------------------------------------
TEST (BitmapResolutionTest, DescriptionMergesScaledEntries)
{
	// The scratch folder holds the PNGs that the description's paths point to.
	auto folder = TestUtil::scratchFolder ("hidpi");
	ASSERT_TRUE (solid (8, 16, 1., kRedCColor)->writePNG ((folder + "/knob.png").c_str ()));
	ASSERT_TRUE (solid (8, 16, 2., kGreenCColor)->writePNG ((folder + "/knob#2x.png").c_str ()));
	ASSERT_TRUE (solid (8, 16, 1., kBlueCColor)->writePNG ((folder + "/lone.png").c_str ()));
	// bad#2x is 9 wide at 2x while bad is 8 wide, so their view sizes differ.
	ASSERT_TRUE (solid (9, 16, 2., kGreenCColor)->writePNG ((folder + "/bad#2x.png").c_str ()));
	ASSERT_TRUE (solid (8, 16, 1., kRedCColor)->writePNG ((folder + "/bad.png").c_str ()));
	bool parsed = false;
	// For knob the 2x entry is listed first, and for bad it is listed last, so both orders are
	// covered.
	auto desc = TestUtil::writeDescription (
	    folder,
	    TestUtil::descriptionXml ("<bitmaps>"
	                              "<bitmap name=\"knob#2x\" path=\"knob#2x.png\"/>"
	                              "<bitmap name=\"knob\" path=\"knob.png\"/>"
	                              "<bitmap name=\"lone\" path=\"lone.png\"/>"
	                              "<bitmap name=\"bad\" path=\"bad.png\"/>"
	                              "<bitmap name=\"bad#2x\" path=\"bad#2x.png\"/>"
	                              "</bitmaps>"),
	    parsed);
	ASSERT_TRUE (parsed) << desc->getLastError ();

	auto knob = desc->getBitmap ("knob");
	ASSERT_NE (knob, nullptr);
	EXPECT_EQ (knob->getNumResolutions (), 2u);
	EXPECT_EQ (knob->getWidth (), 8.);
	// The "#2x" entry stays reachable under its own name and keeps its own scale.
	auto scaled = desc->getBitmap ("knob#2x");
	ASSERT_NE (scaled, nullptr);
	EXPECT_EQ (scaled->getScaleFactor (), 2.);
	EXPECT_EQ (scaled->getWidth (), 8.); // 16 pixels at 2x
	EXPECT_EQ (desc->getBitmap ("lone")->getNumResolutions (), 1u);
	EXPECT_EQ (desc->getBitmap ("bad")->getNumResolutions (), 1u); // sizes differ: not merged
	// A second lookup returns the same object, still with two resolutions, so the merge is not
	// repeated on each lookup.
	EXPECT_EQ (desc->getBitmap ("knob"), knob);                     // merged once
	EXPECT_EQ (knob->getNumResolutions (), 2u);
}

} // namespace
} // namespace VSTGUI
