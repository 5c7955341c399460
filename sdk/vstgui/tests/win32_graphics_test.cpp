// Drawing on Windows: the Direct2D, WIC and DirectWrite platform layer behind
// CDrawContext, CBitmap and CFontDesc, drawn offscreen into WIC bitmaps. Wine draws
// shapes without antialiasing, so checks keep away from edges.
#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cdrawcontext.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace VSTGUI {
namespace {

//------------------------------------------------------------------------
CColor pixelAt (CBitmap* bitmap, uint32_t x, uint32_t y)
{
	// If pixel access cannot be created or the position is outside the bitmap, `c` keeps its
	// zeroed value (0, 0, 0, 0), and the caller gets that instead of a pixel.
	auto access = CBitmapPixelAccess::create (bitmap, false);
	CColor c (0, 0, 0, 0);
	if (access && access->setPosition (x, y))
		access->getColor (c);
	return c;
}

// Compares all four channels, alpha included, each within `tolerance`. For example, a half-alpha
// white over black that lands on 127 still matches (128, 128, 128, 255) at tolerance 2.
bool near (const CColor& a, const CColor& b, int tolerance = 3)
{
	return std::abs (a.red - b.red) <= tolerance && std::abs (a.green - b.green) <= tolerance &&
	       std::abs (a.blue - b.blue) <= tolerance && std::abs (a.alpha - b.alpha) <= tolerance;
}

// Creates a context of `w` by `h` points and covers all of it with black, so any pixel no test
// draws on reads back as black. The context is returned still drawing, so callers must call
// `endDraw` before they read its bitmap.
SharedPointer<COffscreenContext> blackContext (CCoord w, CCoord h, double scale = 1.)
{
	auto context = COffscreenContext::create (CPoint (w, h), scale);
	if (context)
	{
		context->setFillColor (kBlackCColor);
		context->drawRect (CRect (0, 0, w, h), kDrawFilled);
	}
	return context;
}

std::filesystem::path outputDir ()
{
	// `create_directories` does nothing when the folder already exists, so every test can call
	// this before writing its PNG.
	auto dir = std::filesystem::path (VSTGUI_TEST_OUTPUT_DIR) / "win32";
	std::filesystem::create_directories (dir);
	return dir;
}

//------------------------------------------------------------------------
TEST (Direct2DTest, ShapesClipsTransformsAndScale)
{
	auto context = blackContext (40, 40, 2.);
	ASSERT_TRUE (context);
	context->setFillColor (kRedCColor);
	context->drawRect (CRect (2, 2, 10, 10), kDrawFilled);
	context->setFrameColor (kGreenCColor);
	context->setLineWidth (2.);
	// The 2-point stroke runs along the rect's edges. Pixel (41, 10) is point (20.5, 5), inside
	// the band along the left edge at x 20. Pixel (58, 20) is point (29, 10), in the unfilled
	// middle, so it stays black.
	context->drawRect (CRect (20, 2, 38, 20), kDrawStroked);
	// Saving and restoring the global state keeps the clip rect from reaching the white rect drawn
	// afterwards. The `Transform` is scoped to the inner block, so it is gone before the restore.
	context->saveGlobalState ();
	context->setClipRect (CRect (0, 24, 10, 40));
	{
		// After the translation the ellipse covers (0, 24) to (16, 40). Pixel (12, 64) is point
		// (6, 32), inside both the ellipse and the clip. Pixel (24, 64) is point (12, 32), inside
		// the ellipse but past the clip's right edge at 10, so it stays black.
		CDrawContext::Transform t (*context, CGraphicsTransform ().translate (0, 24));
		context->setFillColor (kBlueCColor);
		context->drawEllipse (CRect (0, 0, 16, 16), kDrawFilled); // clipped at x 10
	}
	context->restoreGlobalState ();
	// White at half alpha over black gives about 127.5 per channel. It is checked at pixel (60,
	// 64), which is point (30, 32) inside the rect, with a tolerance of 2.
	context->setGlobalAlpha (0.5f);
	context->setFillColor (kWhiteCColor);
	context->drawRect (CRect (24, 28, 36, 36), kDrawFilled);
	context->endDraw ();
	auto bitmap = context->getBitmap ();
	ASSERT_EQ (CBitmapPixelAccess::create (bitmap)->getBitmapWidth (), 80u);

	EXPECT_TRUE (near (pixelAt (bitmap, 12, 12), kRedCColor)); // (6, 6) at 2x
	EXPECT_TRUE (near (pixelAt (bitmap, 24, 24), kBlackCColor));
	EXPECT_TRUE (near (pixelAt (bitmap, 41, 10), kGreenCColor)); // the outline, inside the rect
	EXPECT_TRUE (near (pixelAt (bitmap, 58, 20), kBlackCColor));
	EXPECT_TRUE (near (pixelAt (bitmap, 12, 64), kBlueCColor));
	EXPECT_TRUE (near (pixelAt (bitmap, 24, 64), kBlackCColor)); // clipped away
	EXPECT_TRUE (near (pixelAt (bitmap, 60, 64), CColor (128, 128, 128, 255), 2));
	EXPECT_TRUE (bitmap->writePNG ((outputDir () / "shapes.png").string ().c_str ()));
}

//------------------------------------------------------------------------
TEST (Direct2DTest, BitmapsRoundTripThroughPNGAndDrawFromAnOffset)
{
	// a film strip of two frames, red over green, written and read back
	auto strip = blackContext (4, 8);
	// The strip is 4 points wide and 8 high: the top frame is red (y 0 to 4) and the bottom frame
	// is green (y 4 to 8).
	ASSERT_TRUE (strip);
	strip->setFillColor (kRedCColor);
	strip->drawRect (CRect (0, 0, 4, 4), kDrawFilled);
	strip->setFillColor (kGreenCColor);
	strip->drawRect (CRect (0, 4, 4, 8), kDrawFilled);
	strip->endDraw ();
	const auto path = (outputDir () / "strip.png").string ();
	ASSERT_TRUE (strip->getBitmap ()->writePNG (path.c_str ()));
	auto loaded = makeOwned<CBitmap> (CResourceDescription (path.c_str ()));
	ASSERT_TRUE (loaded->isLoaded ());
	EXPECT_EQ (loaded->getSize (), CPoint (4, 8));
	// A path that does not exist yields a bitmap that reports not loaded.
	EXPECT_FALSE (makeOwned<CBitmap> (CResourceDescription ("no-such.png"))->isLoaded ());

	auto context = blackContext (12, 4);
	// The offset (0, 4) makes the source start at y 4, so the green frame lands at pixels 0 to 4.
	loaded->draw (context, CRect (0, 0, 4, 4), CPoint (0, 4)); // the second frame
	// Offset (0, 0) draws the red frame at half alpha into x 8 to 12, which gives about (128, 0,
	// 0) over black. x 4 to 8 is never drawn on, so pixel 5 stays black.
	loaded->draw (context, CRect (8, 0, 12, 4), CPoint (0, 0), 0.5f);
	context->endDraw ();
	EXPECT_TRUE (near (pixelAt (context->getBitmap (), 2, 2), kGreenCColor));
	EXPECT_TRUE (near (pixelAt (context->getBitmap (), 5, 2), kBlackCColor));
	EXPECT_TRUE (near (pixelAt (context->getBitmap (), 10, 2), CColor (128, 0, 0, 255), 2));
}

//------------------------------------------------------------------------
// Text in the bundle's fonts (the resource folder's fonts), whatever the family asked for.
TEST (Direct2DTest, TextIsMeasuredAndDrawn)
{
	CBitmap::setResourceBasePath (VSTGUI_TEST_RESOURCE_DIR);
	CFontDesc font ("", 16, kBoldFace);
	const auto width = font.getStringWidth ("MMMM");
	EXPECT_GT (width, 20.);
	// Eight M's measure twice four M's within a pixel, so the width grows with the text and adds
	// no fixed amount per call.
	EXPECT_NEAR (font.getStringWidth ("MMMMMMMM"), 2. * width, 1.);
	EXPECT_GT (font.getCapHeight (), 6.);
	EXPECT_GT (font.getAscent (), font.getCapHeight ());

	auto context = blackContext (100, 30);
	context->setFont (&font);
	context->setFontColor (kWhiteCColor);
	context->drawString ("MMMM", CRect (0, 0, 100, 30), kCenterText);
	context->endDraw ();
	auto bitmap = context->getBitmap ();
	// `left` starts at 100 and `right` at 0, past either end of the 0 to 99 range, so the first
	// lit pixel sets both.
	uint32_t lit = 0, left = 100, right = 0;
	for (uint32_t y = 0; y < 30; ++y)
		for (uint32_t x = 0; x < 100; ++x)
			if (pixelAt (bitmap, x, y).red > 128)
			{
				++lit;
				left = std::min (left, x);
				right = std::max (right, x);
			}
	// More than 40 pixels above half red shows the glyphs were really drawn, not just measured.
	EXPECT_GT (lit, 40u);
	// centred: as much room on either side, give or take a pixel or two
	EXPECT_NEAR (static_cast<double> (left), 99. - right, 3.);
	bitmap->writePNG ((outputDir () / "text.png").string ().c_str ());
	CBitmap::setResourceBasePath ("");
}

//------------------------------------------------------------------------
} // anonymous
} // VSTGUI
