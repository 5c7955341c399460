// The platform layer under the drawing classes: what CDrawContext hands its graphics
// device, and the bundle's own fonts.
#include "lib_testhelpers.h"
#include "vstgui/lib/platform/iplatformfactory.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace VSTGUI {
namespace {

//------------------------------------------------------------------------
// A device that records the state it holds at each drawing call.
class RecordingDevice : public IPlatformGraphicsDeviceContext
{
public:
	// A snapshot of every setting the context passes to the device; each drawing call copies it
	// into draws, so each draw can be checked against what the context had set by then.
	struct State
	{
		CRect clip;
		CGraphicsTransform transform;
		CColor fill;
		CColor frame;
		// Line width and alpha start at 0 here, so the 1 expected on the first draw holds only if
		// the context sent its own defaults before drawing.
		CCoord lineWidth {0.};
		double alpha {0.};
		CDrawMode mode;
	};
	// One entry per drawing call, in call order; the test reads entries 0 to 3.
	std::vector<State> draws;

	void endDraw () override {}
	bool drawLines (const LineList&) override { return record (); }
	bool drawPolygon (const PointList&, PlatformGraphicsDrawStyle) override { return record (); }
	bool drawRect (const CRect&, PlatformGraphicsDrawStyle) override { return record (); }
	bool drawArc (const CRect&, double, double, PlatformGraphicsDrawStyle) override { return record (); }
	bool drawEllipse (const CRect&, PlatformGraphicsDrawStyle) override { return record (); }
	bool drawPoint (const CPoint&, const CColor&) override { return record (); }
	bool clearRect (const CRect&) override { return record (); }
	bool drawBitmap (IPlatformBitmap&, const CRect&, const CPoint&, double) override { return record (); }
	bool drawGraphicsPath (const CGraphicsPath&, PlatformGraphicsPathDrawMode,
	                       const CGraphicsTransform*) override
	{
		return record ();
	}
	// Line styles are accepted and dropped; State does not track them.
	void setLineStyle (const CLineStyle&) override {}
	void setLineWidth (CCoord width) override { state.lineWidth = width; }
	void setDrawMode (CDrawMode mode) override { state.mode = mode; }
	void setClipRect (const CRect& clip) override { state.clip = clip; }
	void setFillColor (const CColor& color) override { state.fill = color; }
	void setFrameColor (const CColor& color) override { state.frame = color; }
	void setGlobalAlpha (double alpha) override { state.alpha = alpha; }
	void setTransformMatrix (const CGraphicsTransform& t) override { state.transform = t; }
	double getScaleFactor () const override { return 1.; }

private:
	// Every drawing override ends here: it copies the current state and returns true, so the
	// context sees each draw succeed.
	bool record ()
	{
		draws.push_back (state);
		return true;
	}
	// Holds only the latest value from each setter and keeps no stack, so the restored values in
	// draws[3] can only come from the context sending them to the device again.
	State state;
};

//------------------------------------------------------------------------
TEST (PlatformDeviceTest, TheDeviceDrawsWithTheContextsCurrentState)
{
	auto device = makeOwned<RecordingDevice> ();
	// The context is built over a 100 x 50 surface, and that rectangle becomes the first recorded
	// clip.
	CDrawContext context (device, CRect (0, 0, 100, 50), 2.);
	context.drawRect (CRect (1, 1, 2, 2)); // the initial state
	// Saved before any setter runs, so restoreGlobalState below brings back the defaults checked
	// in draws[0].
	context.saveGlobalState ();
	context.setFillColor (kRedCColor);
	context.setFrameColor (kGreenCColor);
	context.setLineWidth (3.);
	context.setGlobalAlpha (0.5f);
	context.setDrawMode (kAntiAliasing);
	{
		// Constructing the Transform pushes the translation and leaving this block pops it, so the
		// draw after the block runs without the offset.
		CDrawContext::Transform offset (context, CGraphicsTransform ().translate (10, 20));
		// The context maps the clip through the translation: (0, 0, 30, 10) moved by (10, 20)
		// gives (10, 20, 40, 30), which draws[1] expects.
		context.setClipRect (CRect (0, 0, 30, 10)); // given in the offset coordinates
		context.drawRect (CRect (1, 1, 2, 2));
	}
	context.drawRect (CRect (1, 1, 2, 2)); // transform popped, the rest kept
	context.restoreGlobalState ();
	context.drawRect (CRect (1, 1, 2, 2)); // all of it back

	ASSERT_EQ (device->draws.size (), 4u);
	const auto& initial = device->draws[0];
	EXPECT_EQ (initial.clip, CRect (0, 0, 100, 50));
	EXPECT_TRUE (initial.transform.isInvariant ());
	EXPECT_EQ (initial.fill, kBlackCColor);
	EXPECT_EQ (initial.frame, kWhiteCColor);
	EXPECT_EQ (initial.lineWidth, 1.);
	EXPECT_EQ (initial.alpha, 1.);
	EXPECT_EQ (initial.mode, CDrawMode (kAliasing));

	const auto& inside = device->draws[1];
	EXPECT_EQ (inside.clip, CRect (10, 20, 40, 30)); // in surface coordinates
	EXPECT_EQ (inside.transform.dx, 10.);
	EXPECT_EQ (inside.transform.dy, 20.);
	EXPECT_EQ (inside.fill, kRedCColor);
	EXPECT_EQ (inside.frame, kGreenCColor);
	EXPECT_EQ (inside.lineWidth, 3.);
	EXPECT_EQ (inside.alpha, 0.5);
	EXPECT_EQ (inside.mode, CDrawMode (kAntiAliasing));

	// With the transform popped, the clip stays in surface coordinates at (10, 20, 40, 30) and the
	// fill stays red: only the transform was undone.
	EXPECT_TRUE (device->draws[2].transform.isInvariant ());
	EXPECT_EQ (device->draws[2].clip, CRect (10, 20, 40, 30));
	EXPECT_EQ (device->draws[2].fill, kRedCColor);

	const auto& restored = device->draws[3];
	EXPECT_EQ (restored.clip, initial.clip);
	EXPECT_EQ (restored.fill, initial.fill);
	EXPECT_EQ (restored.frame, initial.frame);
	EXPECT_EQ (restored.lineWidth, initial.lineWidth);
	EXPECT_EQ (restored.alpha, initial.alpha);
	EXPECT_EQ (restored.mode, initial.mode);
}

//------------------------------------------------------------------------
TEST (PlatformDeviceTest, AContextWithoutADeviceDrawsNothingAndMeasuresUnhinted)
{
	// With no device, every drawing call below must return without effect, and text is still
	// measured through the font.
	CDrawContext context (nullptr, CRect (0, 0, 10, 10));
	context.drawRect (CRect (0, 0, 5, 5), kDrawFilled);
	context.drawString ("text", CPoint (1, 8));
	auto bitmap = makeOwned<CBitmap> (CPoint (4, 4));
	context.drawBitmap (bitmap, CRect (0, 0, 4, 4));
	context.endDraw ();
	// The expected width is kNormalFont's own, so the context measures with that font when it has
	// no device.
	EXPECT_EQ (context.getStringWidth ("text"), kNormalFont->getStringWidth ("text"));
}

//------------------------------------------------------------------------
// The fonts folder of the resource folder decides which fonts text is drawn in: with
// only DejaVu Sans Bold there, every family (one the system has as well) is that font.
class BundleFontsTest : public ::testing::Test
{
protected:
	// Each test starts from a fresh folder: remove_all clears anything left over, then a fonts
	// subfolder is made holding only the bold sans font.
	void SetUp () override
	{
		folder = std::filesystem::path (VSTGUI_TEST_OUTPUT_DIR) / "bundlefonts";
		std::filesystem::remove_all (folder);
		std::filesystem::create_directories (folder / "fonts");
		std::filesystem::copy_file (std::filesystem::path (VSTGUI_TEST_FONT_DIR) / "DejaVuSans-Bold.ttf",
		                            folder / "fonts" / "DejaVuSans-Bold.ttf");
	}
	// The base path is process-wide, so it is reset here to keep later tests on the system fonts.
	void TearDown () override { CBitmap::setResourceBasePath (""); }

	// Measures a fixed string at size 20; the test tells which font file was used by comparing
	// these widths.
	static CCoord width (const char* family, int32_t style)
	{
		CFontDesc font (family, 20, style);
		return font.getStringWidth ("Mastering 123");
	}

	std::filesystem::path folder;
};

TEST_F (BundleFontsTest, EveryFamilyResolvesToTheBundlesFonts)
{
	CBitmap::setResourceBasePath ("");
	// An empty base path means no bundle, so these two widths come from the system's fonts.
	const auto systemSerif = width ("DejaVu Serif", kNormalFace);
	const auto systemBold = width ("DejaVu Sans", kBoldFace);
	// If both widths were equal, nothing below could show which font had been picked, so the test
	// stops here.
	ASSERT_NE (systemSerif, systemBold) << "the system's serif font is needed to tell them apart";

	CBitmap::setResourceBasePath (folder.string ());
	EXPECT_EQ (width ("DejaVu Serif", kNormalFace), systemBold);
	EXPECT_EQ (width ("DejaVu Sans", kBoldFace), systemBold);
	// Even a family that exists nowhere resolves to the bundled bold font.
	EXPECT_EQ (width ("No Such Family", kNormalFace), systemBold);

	// a folder without fonts: the system's again
	CBitmap::setResourceBasePath ((folder / "fonts").string ());
	// This path has no fonts subfolder of its own, so lookup falls back to the system and the
	// serif width returns.
	EXPECT_EQ (width ("DejaVu Serif", kNormalFace), systemSerif);
}

//------------------------------------------------------------------------
TEST (PlatformFactoryTest, BitmapsFromFilesAndBlankOnes)
{
	const auto& factory = getPlatformFactory ();
	// A missing file and an existing file that is not an image both yield no bitmap.
	EXPECT_FALSE (factory.createBitmapFromPath ("/no/such/file.png"));
	EXPECT_FALSE (factory.createBitmapFromPath (VSTGUI_TEST_FONT_DIR "/DejaVuSans.ttf"));
	auto blank = factory.createBitmap (CPoint (3, 2));
	ASSERT_TRUE (blank);
	EXPECT_EQ (blank->getSize (), CPoint (3, 2));
	auto pixels = blank->lockPixels ();
	ASSERT_TRUE (pixels);
	EXPECT_TRUE (pixels->hasAlpha ());
	// Three pixels of four bytes each need at least 12 bytes per row; a row may be padded beyond
	// that.
	EXPECT_GE (pixels->getBytesPerRow (), 12u);
	EXPECT_EQ (pixels->getAddress ()[0], 0); // transparent
}

//------------------------------------------------------------------------
} // anonymous
} // VSTGUI
