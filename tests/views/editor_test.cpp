// The editor's UI description as it ships: loaded from the built bundle's resource
// folder, every control bound to its parameter, the readouts showing the
// controller's value text, the layout fitting the screens it is made for, and
// pictures rendered at every zoom factor and at content scale 2 with the meters fed.
#include "editorsnapshot.h"

#include "controller/controller.h"
#include "params.h"
#include "views/braskknob.h"
#include "views/ledmeterview.h"
#include "views/selectorstack.h"

#include "lib_testhelpers.h"

#include "vstgui/lib/controls/cparamdisplay.h"
#include "vstgui/lib/controls/ctextlabel.h"
#include "vstgui/lib/cviewcontainer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <set>

namespace Talven {
namespace {

using namespace VSTGUI;

// Resources are read from the built bundle, so the tests see the description and bitmaps that ship
// with it.
const std::string kResources = std::string (LUMBRASK_BUNDLE_PATH) + "/Contents/Resources";

//------------------------------------------------------------------------
struct EditorTest : ::testing::Test
{
	void SetUp () override
	{
		std::string error;
		// An ASSERT in SetUp ends the test before its body runs, so no test works on a half-loaded
		// snapshot; the loader's error text is printed.
		ASSERT_TRUE (snapshot.load (kResources, error)) << error;
	}
	// Finds the one control of type T carrying a tag and skips readouts, which share their
	// parameter's tag; any count other than one is flagged, yet the last match or null is still
	// returned, so callers assert on the pointer.
	template <typename T>
	T* single (int32_t tag)
	{
		T* found = nullptr;
		int count = 0;
		for (auto control : snapshot.controlsWithTag (tag))
			if (auto t = dynamic_cast<T*> (control); t && !dynamic_cast<CParamDisplay*> (control))
			{
				found = t;
				++count;
			}
		EXPECT_EQ (count, 1) << "tag " << tag;
		return found;
	}
	CParamDisplay* readout (int32_t tag)
	{
		// Returns the first readout with the tag, or null when the panel has none.
		for (auto control : snapshot.controlsWithTag (tag))
			if (auto display = dynamic_cast<CParamDisplay*> (control))
				return display;
		return nullptr;
	}
	/** The controller's text for the value that the readout holds. */
	std::string shownText (CParamDisplay* display)
	{
		// The text comes from the controller for the readout's own normalized value, so it shows
		// whether an edit reached the readout and not only the parameter.
		return snapshot.valueText (display->getTag (), display->getValueNormalized ());
	}

	EditorSnapshot snapshot;
};

//------------------------------------------------------------------------
TEST_F (EditorTest, EveryParameterHasItsControlReadoutAndLabel)
{
	struct Case
	{
		ParamID id;
		const char* label;
		bool selector;
		const char* defaultText;
	};
	const Case cases[] = {
	    {kParamInputGain, "INPUT GAIN", false, "0 dB"}, {kParamHpf, "HPF", true, "OFF"},
	    {kParamColor, "COLOR", false, "0"},             {kParamLfFreq, "LF FREQ", true, "50 Hz"},
	    {kParamLfShape, "LF SHAPE", false, "0 dB"},     {kParamHfFreq, "HF FREQ", true, "12 kHz"},
	    {kParamHfShape, "HF SHAPE", false, "0 dB"},     {kParamShave, "SHAVE", false, "0"},
	    {kParamWiden, "WIDEN", false, "0"},             {kParamOutputGain, "OUTPUT GAIN", false, "0 dB"},
	};
	std::set<std::string> titles;
	for (auto control : snapshot.allControls ())
		if (auto label = dynamic_cast<CTextLabel*> (control))
			titles.insert (label->getText ().getString ());

	for (const auto& c : cases)
	{
		const auto tag = static_cast<int32_t> (c.id);
		// Step counts come from kParamSpecs, so each control is checked against the parameter it
		// is bound to rather than against a number kept here.
		const int32_t steps = kParamSpecs[c.id].stepCount;
		if (c.selector)
		{
			auto selector = single<SelectorStack> (tag);
			ASSERT_NE (selector, nullptr) << c.label;
			EXPECT_EQ (selector->positionCount (), steps) << c.label;
			auto strip = selector->getStackBitmap ();
			ASSERT_NE (strip, nullptr) << c.label;
			// one frame of the control's size per position
			EXPECT_EQ (strip->getHeight (), selector->getViewSize ().getHeight () * steps) << c.label;
			EXPECT_EQ (strip->getWidth (), selector->getViewSize ().getWidth ()) << c.label;
			// Two resolutions means the plain strip and its twice-sized twin were both attached.
			EXPECT_EQ (strip->getNumResolutions (), 2u) << c.label;
			EXPECT_EQ (selector->selectedIndex (), kParamSpecs[c.id].defaultStep) << c.label;
		}
		else
		{
			auto knob = single<BraskKnob> (tag);
			ASSERT_NE (knob, nullptr) << c.label;
			EXPECT_EQ (knob->getStepCount (), steps) << c.label;
			// The coarse step must divide steps - 1 so the top detent lies on the coarse grid;
			// with 11 steps and coarse 3 the knob caps at 0.9, and coarse steps could never reach
			// 1.0.
			EXPECT_GT (knob->getCoarseStep (), 1) << c.label;
			EXPECT_EQ ((steps - 1) % knob->getCoarseStep (), 0) << c.label << ": top off the coarse grid";
			auto strip = knob->getBackground ();
			ASSERT_NE (strip, nullptr) << c.label;
			// One sub-pixmap per step keeps the frame index equal to the detent index, which the
			// default-step check relies on.
			EXPECT_EQ (knob->getNumSubPixmaps (), steps) << c.label;
			EXPECT_EQ (strip->getNumResolutions (), 2u) << c.label;
			EXPECT_EQ (knob->getFrameIndex (), kParamSpecs[c.id].defaultStep) << c.label;
		}
		auto display = readout (tag);
		ASSERT_NE (display, nullptr) << c.label;
		EXPECT_EQ (shownText (display), c.defaultText) << c.label;
		EXPECT_EQ (titles.count (c.label), 1u) << c.label;
	}

	// the five meters: level scheme for input and output, reduction for the gain reduction
	for (ParamID id = kParamInputMeterL; id <= kParamOutputMeterR; ++id)
	{
		auto meter = single<LEDMeterView> (static_cast<int32_t> (id));
		ASSERT_NE (meter, nullptr) << id;
		EXPECT_EQ (meter->getReductionScheme (), id == kParamGainReduction) << id;
		EXPECT_FALSE (meter->getHorizontal ()) << id;
		EXPECT_GE (meter->getNumSegments (), 12) << id;
	}
	// and nothing else carries a tag of the module's parameters twice or an unknown tag
	for (auto control : snapshot.allControls ())
	{
		// Labels are skipped; every other control's tag must lie below kNumParams.
		if (!dynamic_cast<CTextLabel*> (control))
		{
			EXPECT_LT (control->getTag (), static_cast<int32_t> (kNumParams));
		}
	}
}

//------------------------------------------------------------------------
TEST_F (EditorTest, ControlTagNamesAreTheParameterIds)
{
	const char* names[] = {"InputGain", "HPF",        "Color",       "LFFreq",        "LFShape",
	                       "HFFreq",    "HFShape",    "Shave",       "Widen",         "OutputGain",
	                       "InputMeterL", "InputMeterR", "GainReduction", "OutputMeterL", "OutputMeterR"};
	// names is indexed by tag, so its order must follow the parameter ids from 0 up.
	for (int32_t tag = 0; tag < static_cast<int32_t> (kNumParams); ++tag)
		EXPECT_EQ (snapshot.getDescription ()->getTagForName (names[tag]), tag) << names[tag];
}

//------------------------------------------------------------------------
TEST_F (EditorTest, EveryBitmapHasItsTwiceSizedTwin)
{
	std::list<const std::string*> names;
	snapshot.getDescription ()->collectBitmapNames (names);
	int plain = 0;
	for (auto name : names)
	{
		// Names carrying a scale factor are the twins; only plain names are checked here, each
		// against its #2x twin.
		if (CBitmap::scaleFactorFromName (*name) != 0.)
			continue;
		++plain;
		auto bitmap = snapshot.getDescription ()->getBitmap (name->c_str ());
		ASSERT_NE (bitmap, nullptr) << *name;
		EXPECT_EQ (bitmap->getNumResolutions (), 2u) << *name;
		auto twin = snapshot.getDescription ()->getBitmap ((*name + "#2x").c_str ());
		ASSERT_NE (twin, nullptr) << *name;
		EXPECT_EQ (twin->getScaleFactor (), 2.) << *name;
		// CBitmap sizes are in points, so the twin holds twice the pixels at the same size.
		EXPECT_EQ (twin->getSize (), bitmap->getSize ()) << *name;
	}
	// Since each plain name has a twin, equal counts leave no extra scaled bitmap.
	EXPECT_EQ (plain * 2, static_cast<int> (names.size ()));
	// the panel is the template's background
	EXPECT_EQ (snapshot.getRoot ()->getBackground (), snapshot.getDescription ()->getBitmap ("panel"));
}

//------------------------------------------------------------------------
TEST_F (EditorTest, LayoutFitsItsScreensAndNothingOverlaps)
{
	const CRect panel = snapshot.getRoot ()->getViewSize ();
	// opening zoom 75% on 1366 x 768 and 125% on 1920 x 1080, with room for the host's
	// window frame, menu bar and task bar
	EXPECT_LE (panel.getWidth () * 0.75, 1366 - 160);
	EXPECT_LE (panel.getHeight () * 0.75, 768 - 200);
	EXPECT_LE (panel.getWidth () * 1.25, 1920 - 100);
	EXPECT_LE (panel.getHeight () * 1.25, 1080 - 200);

	std::vector<CControl*> placed;
	for (auto control : snapshot.allControls ())
	{
		const CRect r = control->getViewSize ();
		EXPECT_TRUE (r.left >= 0 && r.top >= 0 && r.right <= panel.getWidth () &&
		             r.bottom <= panel.getHeight ())
		    << "tag " << control->getTag () << " outside the panel";
		for (auto other : placed)
		{
			// bound leaves the intersection; controls that only share an edge give an empty one
			// and pass.
			CRect overlap = r;
			overlap.bound (other->getViewSize ());
			EXPECT_TRUE (overlap.isEmpty ())
			    << "tags " << control->getTag () << " and " << other->getTag () << " overlap";
		}
		// Each control is compared with all the ones placed before it, so every pair is checked
		// once.
		placed.push_back (control);
	}
}

//------------------------------------------------------------------------
TEST_F (EditorTest, EditsReachTheParameterAndTheReadout)
{
	auto frame = snapshot.getFrame ();
	auto hpf = single<SelectorStack> (kParamHpf);
	ASSERT_NE (hpf, nullptr);
	// a click on the third row (50 Hz) of the high-pass selector
	const CRect r = hpf->getViewSize ();
	const auto& rows = hpf->getHitRects ();
	// Hit rects are relative to the selector, so the row's vertical middle is offset by the view's
	// top; row index 2 of four positions is 2 / 3 normalized.
	MouseDownEvent down (CPoint (r.left + 20, r.top + (rows[2].top + rows[2].bottom) / 2),
	                     LibTest::leftButton ());
	down.clickCount = 1;
	frame->dispatchEvent (down);
	MouseUpEvent up (down.mousePosition, LibTest::leftButton ());
	frame->dispatchEvent (up);
	EXPECT_EQ (hpf->selectedIndex (), 2);
	EXPECT_FLOAT_EQ (static_cast<float> (snapshot.getController ()->getParamNormalized (kParamHpf)),
	                 2.f / 3.f);
	EXPECT_EQ (shownText (readout (kParamHpf)), "50 Hz");

	// the wheel over the output knob: one coarse step of 1 dB
	auto knob = single<BraskKnob> (kParamOutputGain);
	// deltaY 1 at the knob's centre, dispatched through the frame so hit-testing finds the knob.
	MouseWheelEvent wheel (knob->getViewSize ().getCenter (), 0., 1.);
	frame->dispatchEvent (wheel);
	EXPECT_EQ (shownText (readout (kParamOutputGain)), "+1 dB");
	// The first dispatch marked the event consumed; it is reset so the second dispatch is handled
	// again, now with Shift for the fine step of 0.5 dB.
	wheel.consumed = false;
	wheel.modifiers = Modifiers (ModifierKey::Shift);
	frame->dispatchEvent (wheel);
	EXPECT_EQ (shownText (readout (kParamOutputGain)), "+1.5 dB");

	// parameter changes from the host show on the controls
	snapshot.setParameter (kParamWiden, 1.0);
	EXPECT_EQ (shownText (readout (kParamWiden)), "+5");
	EXPECT_EQ (single<BraskKnob> (kParamWiden)->getFrameIndex (), 40);
}

//------------------------------------------------------------------------
// The colour of the pixel at view point p of a picture rendered at zoom x scale.
CColor pixelAtView (CBitmap* picture, CPoint p, double pixelsPerUnit)
{
	return LibTest::pixelAt (picture, static_cast<uint32_t> (p.x * pixelsPerUnit),
	                         static_cast<uint32_t> (p.y * pixelsPerUnit));
}

//------------------------------------------------------------------------
TEST_F (EditorTest, RendersAtEveryZoomAndAtContentScaleTwo)
{
	// The meters are fed before rendering so the colour checks find both lit and unlit segments.
	feedMeters (snapshot);
	const auto folder = std::filesystem::path (VSTGUI_TEST_OUTPUT_DIR) / "editor";
	std::filesystem::create_directories (folder);

	auto inputMeter = single<LEDMeterView> (kParamInputMeterL);
	auto gr = single<LEDMeterView> (kParamGainReduction);
	ASSERT_TRUE (inputMeter && gr);
	// More than 8 lit input segments and more than 2 lit reduction segments make segment 0 of each
	// lit, while the top input segment is expected to stay dark.
	EXPECT_GT (inputMeter->litSegmentCount (), 8);
	EXPECT_GT (gr->litSegmentCount (), 2);
	const CPoint litLevel = inputMeter->segmentRect (0).getCenter ();
	const CPoint litReduction = gr->segmentRect (0).getCenter ();
	const CPoint unlitLevel = inputMeter->segmentRect (inputMeter->getNumSegments () - 1).getCenter ();

	struct Case
	{
		double zoom;
		double scale;
		const char* name;
	};
	for (const Case& c : {Case {0.5, 1., "editor-50.png"}, Case {0.75, 1., "editor-75.png"},
	                      Case {1., 1., "editor-100.png"}, Case {1.25, 1., "editor-125.png"},
	                      Case {1., 2., "editor-100-scale2.png"}, Case {0.75, 2., "editor-75-scale2.png"}})
	{
		const auto path = (folder / c.name).string ();
		// Each picture is written to disk and loaded back, so the checks read the file as it was
		// saved.
		ASSERT_TRUE (snapshot.render (path, c.zoom, c.scale)) << path;
		auto picture = makeOwned<CBitmap> (CResourceDescription (path));
		ASSERT_TRUE (picture->isLoaded ());
		// Pixels per view unit: zoom 0.75 at scale 2 gives 1.5, so a width of 100 points becomes
		// 150 pixels.
		const double ppu = c.zoom * c.scale;
		const CRect panel = snapshot.getRoot ()->getViewSize ();
		EXPECT_EQ (picture->getWidth (), std::round (panel.getWidth () * ppu)) << c.name;

		// the meters glow: green and amber where lit, dark where not
		const auto green = pixelAtView (picture, litLevel, ppu);
		EXPECT_GT (green.green, 200) << c.name;
		EXPECT_LT (green.red, 60) << c.name;
		const auto amber = pixelAtView (picture, litReduction, ppu);
		EXPECT_GT (amber.red, 200) << c.name;
		EXPECT_GT (amber.green, 120) << c.name;
		const auto dark = pixelAtView (picture, unlitLevel, ppu);
		EXPECT_LT (dark.red + dark.green + dark.blue, 150) << c.name;

		// every readout shows text: bright pixels inside its dark window
		for (int32_t tag = 0; tag < static_cast<int32_t> (kNumSteppedParams); ++tag)
		{
			const CRect r = readout (tag)->getViewSize ();
			const CRect pixels (r.left * ppu, r.top * ppu, r.right * ppu, r.bottom * ppu);
			int bright = 0;
			// The scan stays 2 pixels clear of each edge so the window's border is not counted as
			// text.
			for (auto y = static_cast<uint32_t> (pixels.top + 2); y + 2 < pixels.bottom; ++y)
				for (auto x = static_cast<uint32_t> (pixels.left + 2); x + 2 < pixels.right; ++x)
					if (LibTest::pixelAt (picture, x, y).red > 200)
						++bright;
			EXPECT_GT (bright, 3) << c.name << ", readout " << tag;
		}
	}
}

} // namespace
} // namespace Talven
