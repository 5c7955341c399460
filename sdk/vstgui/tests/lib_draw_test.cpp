// Drawing: the cairo draw context, bitmaps from PNG files, text, offscreen frames,
// zoom; and the reference counting of views and bitmaps.
#include "lib_testhelpers.h"
#include "vstgui/lib/controls/cbuttons.h"
#include "vstgui/lib/controls/cknob.h"
#include "vstgui/lib/controls/ctextlabel.h"
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

namespace VSTGUI {
namespace {

using namespace LibTest;

//------------------------------------------------------------------------
SharedPointer<COffscreenContext> blackContext (CCoord w, CCoord h, double scale = 1.)
{
	// The context is w × h in points at the given scale and filled black, so drawn pixels stand
	// out; callers draw on it and call endDraw before reading getBitmap.
	auto context = COffscreenContext::create (CPoint (w, h), scale);
	context->setFillColor (kBlackCColor);
	context->drawRect (CRect (0, 0, w, h), kDrawFilled);
	return context;
}

//------------------------------------------------------------------------
TEST (CDrawContextTest, FilledAndStrokedRectangles)
{
	auto context = blackContext (20, 20);
	context->setFillColor (kRedCColor);
	context->drawRect (CRect (2, 2, 8, 8), kDrawFilled);
	context->setFrameColor (kGreenCColor);
	context->setLineWidth (1.);
	context->drawRect (CRect (10, 10, 18, 18), kDrawStroked);
	context->endDraw ();
	auto bitmap = context->getBitmap ();

	// A filled rectangle covers from its left and top edges up to, but not including, its right
	// and bottom edges: (2, 2, 8, 8) paints pixels 2 to 7.
	EXPECT_EQ (pixelAt (bitmap, 2, 2), kRedCColor);
	EXPECT_EQ (pixelAt (bitmap, 7, 7), kRedCColor);
	EXPECT_EQ (pixelAt (bitmap, 8, 8), kBlackCColor);
	// the outline is the rectangle's outermost pixels, the inside stays
	EXPECT_EQ (pixelAt (bitmap, 10, 10), kGreenCColor);
	EXPECT_EQ (pixelAt (bitmap, 17, 13), kGreenCColor);
	EXPECT_EQ (pixelAt (bitmap, 13, 13), kBlackCColor);
	EXPECT_EQ (pixelAt (bitmap, 18, 18), kBlackCColor);
}

//------------------------------------------------------------------------
TEST (CDrawContextTest, ClipTransformAndGlobalAlpha)
{
	auto context = blackContext (20, 20);
	{
		// The translation holds only inside this block; the half-transparent rectangle below is
		// checked at untranslated coordinates.
		CDrawContext::Transform t (*context, CGraphicsTransform ().translate (10, 0));
		// the clip is given in the current (translated) coordinates
		context->setClipRect (CRect (0, 0, 5, 20));
		CRect clip;
		context->getClipRect (clip);
		EXPECT_EQ (clip, CRect (0, 0, 5, 20));
		context->setFillColor (kWhiteCColor);
		// The rectangle reaches device x 0 to 20, but the clip, shifted by the translation, keeps
		// only device x 10 to 15, so pixels 10 to 14 turn white.
		context->drawRect (CRect (-10, 0, 10, 5), kDrawFilled);
	}
	context->resetClipRect ();
	context->setGlobalAlpha (0.5f);
	context->setFillColor (kWhiteCColor);
	context->drawRect (CRect (0, 10, 5, 15), kDrawFilled);
	context->endDraw ();
	auto bitmap = context->getBitmap ();

	EXPECT_EQ (pixelAt (bitmap, 9, 2), kBlackCColor);  // left of the clip
	EXPECT_EQ (pixelAt (bitmap, 10, 2), kWhiteCColor); // inside
	EXPECT_EQ (pixelAt (bitmap, 14, 2), kWhiteCColor);
	EXPECT_EQ (pixelAt (bitmap, 15, 2), kBlackCColor); // right of the clip
	// White at alpha 0.5 over black gives 255 × 0.5 ≈ 128 per channel, and the surface stays
	// opaque.
	const auto half = pixelAt (bitmap, 2, 12);
	EXPECT_NEAR (half.red, 128, 1);
	EXPECT_EQ (half.alpha, 255);
}

//------------------------------------------------------------------------
TEST (CDrawContextTest, ScaleFactorScalesTheWholeSurface)
{
	auto context = blackContext (10, 10, 2.);
	context->setFillColor (kRedCColor);
	context->drawRect (CRect (5, 5, 10, 10), kDrawFilled);
	context->endDraw ();
	auto bitmap = context->getBitmap ();
	// At scale 2 the bitmap keeps its size in points, 10, but holds 20 pixels per row; the red
	// area starting at point 5 begins at pixel 10, which is where the checks find red.
	EXPECT_EQ (bitmap->getWidth (), 10.);
	auto access = CBitmapPixelAccess::create (bitmap);
	EXPECT_EQ (access->getBitmapWidth (), 20u);
	EXPECT_EQ (pixelAt (bitmap, 9, 9), kBlackCColor);
	EXPECT_EQ (pixelAt (bitmap, 10, 10), kRedCColor);
}

//------------------------------------------------------------------------
// Bitmaps from PNG files: by name in the resource folder or by absolute path.
struct BitmapFixture : ::testing::Test
{
	void SetUp () override
	{
		// one folder per test: ctest runs the tests of this fixture side by side, and a
		// shared file could be read while another test rewrites it
		const auto* test = ::testing::UnitTest::GetInstance ()->current_test_info ();
		folder = std::filesystem::path (outputPath ("resources")).string () + "/" + test->name ();
		std::filesystem::create_directories (folder);
		// A strip of two 4 × 10 images, red above blue, 4 × 20 in all, saved as PNG next to a file
		// that has a PNG name but text content.
		auto strip = makeFilmStrip (4., 10., {kRedCColor, kBlueCColor});
		ASSERT_TRUE (strip->writePNG ((folder + "/strip.png").c_str ()));
		std::ofstream (folder + "/broken.png") << "not a png";
		// Relative resource names load from this folder; TearDown sets the path back so later
		// tests do not see it.
		CBitmap::setResourceBasePath (folder);
	}
	void TearDown () override { CBitmap::setResourceBasePath (""); }
	std::string folder;
};

//------------------------------------------------------------------------
TEST_F (BitmapFixture, LoadsByResourceNameOrPathAndFailsCleanly)
{
	auto byName = owned (new CBitmap (CResourceDescription ("strip.png")));
	ASSERT_TRUE (byName->isLoaded ());
	EXPECT_EQ (byName->getSize (), CPoint (4, 20));
	auto byPath = owned (new CBitmap (CResourceDescription (folder + "/strip.png")));
	EXPECT_TRUE (byPath->isLoaded ());

	// A missing file, content that is not a PNG and an empty name all give the same empty bitmap:
	// not loaded, zero width, no PNG written.
	for (const char* name : {"missing.png", "broken.png", ""})
	{
		auto bad = owned (new CBitmap (CResourceDescription (name)));
		EXPECT_FALSE (bad->isLoaded ()) << name;
		EXPECT_EQ (bad->getWidth (), 0.);
		EXPECT_FALSE (bad->writePNG (outputPath ("never.png").c_str ()));
		// drawing an empty bitmap draws nothing
		auto context = blackContext (4, 4);
		bad->draw (context, CRect (0, 0, 4, 4));
		context->endDraw ();
		EXPECT_EQ (pixelAt (context->getBitmap (), 1, 1), kBlackCColor);
	}
}

//------------------------------------------------------------------------
TEST_F (BitmapFixture, DrawsFromASourceOffsetWithAlpha)
{
	auto strip = owned (new CBitmap (CResourceDescription ("strip.png")));
	auto context = blackContext (12, 10);
	strip->draw (context, CRect (0, 0, 4, 10));                       // the top image
	// The source offset (0, 10) skips the top image, so the bottom one (blue) is drawn.
	strip->draw (context, CRect (4, 0, 8, 10), CPoint (0, 10));       // the bottom image
	strip->draw (context, CRect (8, 0, 12, 10), CPoint (0, 10), 0.5f); // half transparent
	context->endDraw ();
	auto bitmap = context->getBitmap ();
	EXPECT_EQ (pixelAt (bitmap, 0, 0), kRedCColor);
	EXPECT_EQ (pixelAt (bitmap, 3, 9), kRedCColor);
	EXPECT_EQ (pixelAt (bitmap, 4, 0), kBlueCColor);
	EXPECT_EQ (pixelAt (bitmap, 7, 9), kBlueCColor);
	// Blue at alpha 0.5 over black: about 128 blue and no red.
	const auto half = pixelAt (bitmap, 9, 5);
	EXPECT_NEAR (half.blue, 128, 1);
	EXPECT_EQ (half.red, 0);

	// a fractional offset draws the strip shifted by that much (rows blend), never
	// outside the destination
	auto shifted = blackContext (4, 12);
	strip->draw (shifted, CRect (0, 1, 4, 11), CPoint (0, 10. / 3.));
	shifted->endDraw ();
	// Destination row y shows source row y − 1 + 10/3: row 2 reads about 4.3 (red, top image), row
	// 10 about 12.3 (blue, bottom image); rows 0 and 11 lie outside the destination rows 1 to 10
	// and stay black.
	EXPECT_EQ (pixelAt (shifted->getBitmap (), 1, 0), kBlackCColor);
	EXPECT_EQ (pixelAt (shifted->getBitmap (), 1, 2), kRedCColor);
	EXPECT_EQ (pixelAt (shifted->getBitmap (), 1, 10), kBlueCColor);
	EXPECT_EQ (pixelAt (shifted->getBitmap (), 1, 11), kBlackCColor);
}

//------------------------------------------------------------------------
TEST (TextTest, LabelDrawsItsTextInsideItsRectOnly)
{
	auto frame = owned (new CFrame (CRect (0, 0, 200, 60)));
	frame->setBackgroundColor (kBlackCColor);
	auto left = new CTextLabel (CRect (10, 10, 190, 30), "Widen");
	left->setBackColor (kBlackCColor);
	left->setFrameColor (kBlackCColor);
	left->setFontColor (kWhiteCColor);
	left->setFont (kNormalFontBig);
	left->setHoriAlign (kLeftText);
	frame->addView (left);
	// The copy keeps the text, colours and font, so the two labels differ only in position and
	// alignment.
	auto right = static_cast<CTextLabel*> (left->newCopy ());
	right->setViewSize (CRect (10, 35, 190, 55));
	right->setHoriAlign (kRightText);
	frame->addView (right);

	auto picture = renderFrameOffscreen (frame);
	ASSERT_TRUE (picture);
	picture->writePNG (outputPath ("labels.png").c_str ());
	// More than 40 non-black pixels inside the label show that text was drawn; the rows above the
	// label stay black.
	EXPECT_GT (countPixelsDifferentFrom (picture, CRect (10, 10, 190, 30), kBlackCColor), 40);
	EXPECT_EQ (countPixelsDifferentFrom (picture, CRect (0, 0, 200, 10), kBlackCColor), 0);
	// left-aligned text sits in the left part of its label, right-aligned in the right part
	EXPECT_GT (countPixelsDifferentFrom (picture, CRect (10, 10, 60, 30), kBlackCColor), 40);
	EXPECT_EQ (countPixelsDifferentFrom (picture, CRect (140, 10, 190, 30), kBlackCColor), 0);
	EXPECT_EQ (countPixelsDifferentFrom (picture, CRect (10, 35, 60, 55), kBlackCColor), 0);
	EXPECT_GT (countPixelsDifferentFrom (picture, CRect (140, 35, 190, 55), kBlackCColor), 40);

	// no text, or the no-text style: nothing but the background
	left->setText ("");
	right->setStyle (kNoTextStyle);
	picture = renderFrameOffscreen (frame);
	EXPECT_EQ (countPixelsDifferentFrom (picture, CRect (0, 0, 200, 60), kBlackCColor), 0);
}

//------------------------------------------------------------------------
TEST (TextTest, TailTruncationKeepsTheTextInsideTheLabel)
{
	auto label = makeOwned<CTextLabel> (CRect (0, 0, 40, 20), "A rather long parameter name");
	// The text is read after drawing into a 40 × 20 context; it must end in three dots and still
	// fit the 40-point width.
	label->setTextTruncateMode (CTextLabel::kTruncateTail);
	auto context = blackContext (40, 20);
	label->draw (context);
	const std::string shown = label->getTruncatedText ().getString ();
	ASSERT_GE (shown.size (), 3u);
	EXPECT_EQ (shown.substr (shown.size () - 3), "...");
	EXPECT_LE (label->getFont ()->getStringWidth (shown.c_str ()), 40.);
}

//------------------------------------------------------------------------
TEST (FrameRenderTest, ContainersDrawBackgroundAndChildrenInOrderAtAnyZoom)
{
	auto frame = owned (new CFrame (CRect (0, 0, 100, 60)));
	frame->setBackgroundColor (kGreyCColor);
	auto container = new CViewContainer (CRect (20, 10, 80, 50));
	container->setBackgroundColor (kBlueCColor);
	// Child coordinates are relative to the container at (20, 10): child covers frame (30,
	// 20)–(50, 40) and above covers (45, 35)–(65, 45).
	auto child = new CViewContainer (CRect (10, 10, 30, 30)); // container coordinates
	child->setBackgroundColor (kRedCColor);
	auto above = new CViewContainer (CRect (25, 25, 45, 35));
	above->setBackgroundColor (kYellowCColor);
	container->addView (child);
	container->addView (above);
	frame->addView (container);

	for (double zoom : {1., 0.5, 2.})
	{
		// Zoom scales the rendered picture, so the same frame points are sampled at point × zoom.
		ASSERT_TRUE (frame->setZoom (zoom));
		auto picture = renderFrameOffscreen (frame);
		ASSERT_TRUE (picture);
		EXPECT_EQ (picture->getSize (), CPoint (100 * zoom, 60 * zoom));
		auto at = [&] (double x, double y) {
			return pixelAt (picture, static_cast<uint32_t> (x * zoom), static_cast<uint32_t> (y * zoom));
		};
		EXPECT_EQ (at (5, 5), kGreyCColor) << zoom;
		EXPECT_EQ (at (22, 12), kBlueCColor) << zoom;
		EXPECT_EQ (at (32, 22), kRedCColor) << zoom;
		// (47, 37) lies in both child and above; above was added later and wins.
		EXPECT_EQ (at (47, 37), kYellowCColor) << zoom; // the later child is on top
		EXPECT_EQ (at (60, 40), kYellowCColor) << zoom;
		// (75, 45) is inside the container but outside both children.
		EXPECT_EQ (at (75, 45), kBlueCColor) << zoom;
		EXPECT_EQ (at (90, 55), kGreyCColor) << zoom;
	}

	// a hidden or transparent view draws nothing of its own
	frame->setZoom (1.);
	above->setVisible (false);
	container->setTransparency (true);
	auto picture = renderFrameOffscreen (frame);
	// Hidden above no longer covers (60, 40), and the transparent container lets the grey frame
	// show; the red child still draws.
	EXPECT_EQ (pixelAt (picture, 60, 40), kGreyCColor);
	EXPECT_EQ (pixelAt (picture, 32, 22), kRedCColor);
}

//------------------------------------------------------------------------
TEST (FrameRenderTest, RedrawRequestsReachThePlatformFrame)
{
	auto frame = owned (new CFrame (CRect (0, 0, 100, 60)));
	auto platform = makeOwned<FakePlatformFrame> ();
	auto control = new CControl (CRect (10, 10, 30, 20));
	frame->addView (control);
	frame->setPlatformFrame (platform);
	// Attaching may already record invalid areas, so the list is cleared before the checks.
	platform->invalidRects.clear ();

	// a dirty control is redrawn at the next idle
	control->setValue (0.7f);
	frame->idle ();
	ASSERT_EQ (platform->invalidRects.size (), 1u);
	EXPECT_EQ (platform->invalidRects[0], CRect (10, 10, 30, 20));
	frame->idle ();
	// The first idle redraws and clears the dirty flag, so a second idle requests nothing.
	EXPECT_EQ (platform->invalidRects.size (), 1u);

	control->setVisible (false);
	platform->invalidRects.clear ();
	// A hidden view's invalid () does not reach the platform frame.
	control->invalid ();
	EXPECT_TRUE (platform->invalidRects.empty ());

	// Detaching the platform frame does not close it; only close () does.
	frame->setPlatformFrame (nullptr);
	EXPECT_FALSE (platform->closed);
	frame->setPlatformFrame (platform);
	frame.take ()->close (); // close drops the creator's reference
	EXPECT_TRUE (platform->closed);
}

//------------------------------------------------------------------------
TEST (FrameRenderTest, FocusDrawingOutlinesTheFocusView)
{
	auto frame = owned (new CFrame (CRect (0, 0, 40, 40)));
	frame->setBackgroundColor (kBlackCColor);
	auto control = new CControl (CRect (10, 10, 30, 30));
	frame->addView (control);
	frame->setFocusView (control);
	frame->setFocusColor (kRedCColor);
	frame->setFocusWidth (2.);
	// Focus drawing is off until enabled, so the pixel left of the control stays black.
	EXPECT_EQ (pixelAt (renderFrameOffscreen (frame), 9, 20), kBlackCColor);
	frame->setFocusDrawingEnabled (true);
	auto picture = renderFrameOffscreen (frame);
	// With width 2 the ring lies outside the control: pixels 8 and 9 left of its edge at 10 are
	// red, 7 is not.
	EXPECT_EQ (pixelAt (picture, 9, 20), kRedCColor);
	EXPECT_EQ (pixelAt (picture, 8, 20), kRedCColor);
	EXPECT_EQ (pixelAt (picture, 7, 20), kBlackCColor);
	EXPECT_EQ (pixelAt (picture, 20, 20), kBlackCColor); // the ring only
}

//------------------------------------------------------------------------
// Reference counting
//------------------------------------------------------------------------
struct CountedView : CView
{
	// The counter lives outside the view, so the tests can see when the last reference deletes it.
	CountedView (int32_t& deleted) : CView (CRect (0, 0, 10, 10)), deleted (deleted) {}
	~CountedView () noexcept override { ++deleted; }
	int32_t& deleted;
};

//------------------------------------------------------------------------
TEST (ReferenceCountingTest, SharedPointerRememberAndForget)
{
	int32_t deleted = 0;
	auto view = new CountedView (deleted);
	EXPECT_EQ (view->getNbReference (), 1);
	{
		// The view starts with the creator's reference (1); a adds one (2); b takes over the
		// creator's reference, so the count stays 2.
		SharedPointer<CView> a (view);               // remembers
		SharedPointer<CView> b = owned<CView> (view); // adopts the creator's reference
		EXPECT_EQ (view->getNbReference (), 2);
		// Moving a into c passes its reference on without counting.
		SharedPointer<CView> c (std::move (a));
		EXPECT_EQ (view->getNbReference (), 2);
		EXPECT_EQ (c.cast<CountedView> (), view);
		b = nullptr;
		EXPECT_EQ (view->getNbReference (), 1);
	}
	// c was the last holder; leaving the block released it and deleted the view.
	EXPECT_EQ (deleted, 1);

	auto made = makeOwned<CountedView> (deleted);
	EXPECT_EQ (made->getNbReference (), 1);
	// makeOwned starts at one reference; shared adds a second.
	auto other = shared (made.get ());
	EXPECT_EQ (made->getNbReference (), 2);
}

//------------------------------------------------------------------------
TEST (ReferenceCountingTest, ContainersOwnTheirChildren)
{
	int32_t deleted = 0;
	auto frame = new CFrame (CRect (0, 0, 100, 100));
	auto container = new CViewContainer (CRect (0, 0, 50, 50));
	frame->addView (container);
	auto kept = new CountedView (deleted);
	auto dropped = new CountedView (deleted);
	container->addView (kept);
	container->addView (dropped);
	container->addView (new CountedView (deleted));
	// addView takes over the creator's reference, as removeView (kept, false) below leaves kept
	// with exactly 1.
	EXPECT_EQ (container->getNbViews (), 3u);
	EXPECT_EQ (container->getView (0), kept);
	EXPECT_EQ (kept->getFrame (), frame);

	// a view cannot be in two containers
	EXPECT_FALSE (frame->addView (kept));
	EXPECT_FALSE (frame->addView (nullptr));

	// removed without forget: the caller now owns the reference
	EXPECT_TRUE (container->removeView (kept, false));
	EXPECT_FALSE (kept->isAttached ());
	EXPECT_EQ (kept->getNbReference (), 1);
	EXPECT_TRUE (container->removeView (dropped));
	EXPECT_EQ (deleted, 1);
	EXPECT_FALSE (container->removeView (kept)); // no longer a child

	// the frame takes the rest with it
	frame->forget ();
	EXPECT_EQ (deleted, 2);
	kept->forget ();
	EXPECT_EQ (deleted, 3);
}

//------------------------------------------------------------------------
TEST (ReferenceCountingTest, ViewsCountTheirBitmaps)
{
	auto bitmap = owned (new CBitmap (10., 10.));
	{
		auto view = makeOwned<CView> (CRect (0, 0, 10, 10));
		view->setBackground (bitmap);
		// The view adds a reference to the bitmap: 1 from the test, 1 from the view; setting the
		// same bitmap again does not add another.
		EXPECT_EQ (bitmap->getNbReference (), 2);
		view->setBackground (bitmap); // the same one again
		EXPECT_EQ (bitmap->getNbReference (), 2);
		auto copy = owned (view->newCopy ());
		EXPECT_EQ (copy.get (), nullptr); // a plain view is not copyable
		auto container = makeOwned<CViewContainer> (CRect (0, 0, 10, 10));
		container->setBackground (bitmap);
		auto containerCopy = owned (container->newCopy ());
		// 1 test + 1 view + 1 container + 1 container copy = 4; the copy shares the bitmap.
		EXPECT_EQ (bitmap->getNbReference (), 4);
		view->setBackground (nullptr);
		EXPECT_EQ (bitmap->getNbReference (), 3);
	}
	// Every view released its reference at the end of the block; only the test's remains.
	EXPECT_EQ (bitmap->getNbReference (), 1);
}

//------------------------------------------------------------------------
// A composed editor-like frame, rendered for looking at: a container with a
// background, labels, film-strip knobs drawn from a generated strip, a drawn knob
// and a switch.
SharedPointer<CBitmap> makeKnobStrip (int32_t frames, CCoord size)
{
	// The strip stacks frames square cells vertically; the angle divides by frames − 1, so frames
	// must be at least 2.
	auto context = COffscreenContext::create (CPoint (size, size * frames));
	context->beginDraw ();
	for (int32_t i = 0; i < frames; ++i)
	{
		const CRect cell (0, size * i, size, size * (i + 1));
		CRect body (cell);
		body.inset (4, 4);
		context->setDrawMode (kAntiAliasing | kNonIntegralMode);
		context->setFillColor (CColor (60, 60, 66));
		context->setFrameColor (CColor (20, 20, 24));
		context->setLineWidth (2.);
		context->drawEllipse (body, kDrawFilledAndStroked);
		// With y pointing down, i = 0 gives 135 degrees (lower left) and the last cell 405 = 45
		// degrees (lower right); the middle cell of 41, i = 20, gives 270, straight up.
		const double angle = (135. + 270. * i / (frames - 1)) * M_PI / 180.;
		const CPoint c = cell.getCenter ();
		// The pointer stops 8 short of the cell edge, 4 inside the circle, which is inset by 4.
		const double r = size / 2. - 8.;
		context->setFrameColor (CColor (255, 176, 32));
		context->setLineWidth (3.);
		context->drawLine (c, CPoint (c.x + std::cos (angle) * r, c.y + std::sin (angle) * r));
	}
	context->endDraw ();
	// shared takes its own reference, so the strip stays when the context is released at return.
	return shared (context->getBitmap ());
}

TEST (FrameRenderTest, ComposedFrameRendersToPNG)
{
	auto frame = owned (new CFrame (CRect (0, 0, 320, 140)));
	auto panel = new CViewContainer (CRect (0, 0, 320, 140));
	panel->setBackgroundColor (CColor (28, 28, 32));
	frame->addView (panel);

	auto title = new CTextLabel (CRect (10, 6, 310, 26), "LumBrask");
	title->setFont (kNormalFontVeryBig);
	title->setBackColor (CColor (28, 28, 32));
	title->setFrameColor (CColor (28, 28, 32));
	title->setFontColor (CColor (230, 230, 230));
	panel->addView (title);

	auto strip = makeKnobStrip (41, 60.);
	const char* names[] = {"COLOR", "SHAVE", "WIDEN"};
	const float values[] = {0.f, 0.5f, 1.f};
	for (int i = 0; i < 3; ++i)
	{
		// Knobs sit at x = 10, 85 and 160, 75 apart, each 60 wide with its label below.
		const CCoord x = 10 + i * 75;
		auto knob = new CAnimKnob (CRect (x, 40, x + 60, 100), nullptr, i, strip);
		knob->setValue (values[i]);
		panel->addView (knob);
		auto label = new CTextLabel (CRect (x - 5, 104, x + 65, 122), names[i]);
		label->setTransparency (true);
		label->setFont (kNormalFontSmall);
		label->setFontColor (CColor (200, 200, 200));
		panel->addView (label);
	}
	auto knob = new CKnob (CRect (240, 40, 300, 100), nullptr, 9, nullptr, nullptr, CPoint (),
	                       CKnob::kCoronaDrawing);
	knob->setValue (0.3f);
	knob->setCoronaColor (CColor (255, 176, 32));
	knob->setHandleLineWidth (2.);
	knob->setColorHandle (kWhiteCColor);
	panel->addView (knob);

	for (double zoom : {1., 0.75})
	{
		frame->setZoom (zoom);
		const auto path = outputPath (zoom == 1. ? "composed.png" : "composed_075.png");
		ASSERT_TRUE (renderFrameToPNG (frame, path.c_str ()));
		auto picture = owned (new CBitmap (CResourceDescription (path)));
		ASSERT_TRUE (picture->isLoaded ());
		// The reloaded PNG is the frame size times zoom: 320 × 140, then 240 × 105.
		EXPECT_EQ (picture->getSize (), CPoint (320 * zoom, 140 * zoom));
	}
	// the middle knob points straight up: its pointer crosses the top of its centre
	frame->setZoom (1.);
	auto picture = renderFrameOffscreen (frame);
	// The middle knob, at value 0.5, shows image 20 of 41, pointing up from its centre (115, 70);
	// (115, 60) lies 10 above, within the 22-pixel pointer.
	EXPECT_EQ (pixelAt (picture, 115, 60), CColor (255, 176, 32));
	// More than 50 pixels differing from the panel colour show that the title text was drawn.
	EXPECT_GT (countPixelsDifferentFrom (picture, CRect (10, 6, 150, 26), CColor (28, 28, 32)), 50);
}

//------------------------------------------------------------------------
} // anonymous
} // VSTGUI
