// End to end: a small description with a panel, two labels and two film-strip
// knobs is loaded, rendered to a PNG and driven by mouse, wheel and keys through
// the frame, as a host's window would.
#include "uidesc_testutil.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cframe.h"
#include "vstgui/lib/coffscreencontext.h"
#include "vstgui/lib/controls/cknob.h"
#include "vstgui/lib/controls/ctextlabel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace VSTGUI {
namespace {

using namespace TestUtil;

//------------------------------------------------------------------------
constexpr int32_t kStripImages = 5;
const CColor kPanel (0x20, 0x30, 0x40, 255);
const CColor kText (240, 240, 200, 255);

//------------------------------------------------------------------------
/** An editor whose host asks for the linear knob mode. */
struct LinearEditor : VSTGUIEditorInterface
{
	int32_t getKnobMode () const override { return kLinearMode; }
};

//------------------------------------------------------------------------
CColor pixel (CBitmap* bitmap, uint32_t x, uint32_t y)
{
	CColor color (0, 0, 0, 0);
	auto access = CBitmapPixelAccess::create (bitmap, false);
	if (access && access->setPosition (x, y))
		access->getColor (color);
	return color;
}

//------------------------------------------------------------------------
bool near (const CColor& a, const CColor& b, int tolerance = 2)
{
	return std::abs (a.red - b.red) <= tolerance && std::abs (a.green - b.green) <= tolerance &&
	       std::abs (a.blue - b.blue) <= tolerance && a.alpha == b.alpha;
}

//------------------------------------------------------------------------
class EndToEnd : public ::testing::Test
{
protected:
	void SetUp () override
	{
		// 1. the description from the test resources, with a generated film strip beside it
		folder = scratchFolder (std::string ("endtoend-") +
		                        ::testing::UnitTest::GetInstance ()->current_test_info ()->name ());
		auto source = std::filesystem::path (__FILE__).parent_path () / "resources" /
		              "uidesc_endtoend.uidesc";
		std::filesystem::copy_file (source, folder + "/editor.uidesc");
		ASSERT_TRUE (writeFilmStripPNG (folder + "/knobstrip.png", kStripImages, 48, 48));
		desc = makeOwned<UIDescription> (CResourceDescription (folder + "/editor.uidesc"));
		ASSERT_TRUE (desc->parse ()) << desc->getLastError ();

		// 2. the template in a frame
		auto view = desc->createView ("view", &controller);
		ASSERT_NE (view, nullptr) << desc->getLastError ();
		EXPECT_TRUE (desc->getLastError ().empty ()) << desc->getLastError ();
		frame = new CFrame (view->getViewSize (), &editor);
		frame->addView (view);
		root = view->asViewContainer ();
		ASSERT_NE (root, nullptr);
		ASSERT_EQ (root->getNbViews (), 4u);
		gainLabel = dynamic_cast<CTextLabel*> (root->getView (0));
		widthLabel = dynamic_cast<CTextLabel*> (root->getView (1));
		gain = dynamic_cast<CAnimKnob*> (root->getView (2));
		width = dynamic_cast<CAnimKnob*> (root->getView (3));
		ASSERT_TRUE (gainLabel && widthLabel && gain && width);
	}
	void TearDown () override
	{
		if (frame)
			frame->close ();
	}

	SharedPointer<CBitmap> render (const char* name)
	{
		auto path = folder + "/" + name;
		EXPECT_TRUE (renderFrameToPNG (frame, path.c_str ()));
		return owned (new CBitmap (CResourceDescription (path)));
	}
	CColor knobImageShown (CBitmap* picture, CAnimKnob* knob)
	{
		auto c = knob->getViewSize ().getCenter ();
		return pixel (picture, static_cast<uint32_t> (c.x), static_cast<uint32_t> (c.y));
	}
	void dispatch (Event& event) { frame->dispatchEvent (event); }
	void click (CPoint where, Modifiers mods = {})
	{
		MouseDownEvent down (where, MouseEventButtonState (MouseButton::Left), mods);
		dispatch (down);
		MouseUpEvent up (where, MouseEventButtonState (MouseButton::Left), mods);
		dispatch (up);
	}

	std::string folder;
	SharedPointer<UIDescription> desc;
	RecordingController controller;
	LinearEditor editor;
	CFrame* frame {nullptr}; // close () drops its one reference
	CViewContainer* root {nullptr};
	CTextLabel* gainLabel {nullptr};
	CTextLabel* widthLabel {nullptr};
	CAnimKnob* gain {nullptr};
	CAnimKnob* width {nullptr};
};

//------------------------------------------------------------------------
TEST_F (EndToEnd, LoadsAsDescribed)
{
	EXPECT_EQ (frame->getViewSize (), CRect (0, 0, 220, 130));
	EXPECT_EQ (root->getBackgroundColor (), kPanel);
	EXPECT_EQ (gainLabel->getText ().getString (), "GAIN");
	EXPECT_EQ (widthLabel->getText ().getString (), "WIDTH");
	EXPECT_EQ (gainLabel->getFontColor (), kText);
	ASSERT_NE (gainLabel->getFont (), nullptr);
	EXPECT_EQ (gainLabel->getFont ()->getSize (), 14.);
	EXPECT_EQ (gain->getViewSize (), CRect (31, 60, 79, 108));
	EXPECT_EQ (gain->getTag (), 0);
	EXPECT_EQ (width->getTag (), 1);
	EXPECT_EQ (gain->getListener (), &controller);
	EXPECT_EQ (gain->getDefaultValue (), 0.5f);
	EXPECT_EQ (gain->getNumSubPixmaps (), kStripImages);
	EXPECT_EQ (gain->getHeightOfOneImage (), 48.);
	EXPECT_TRUE (width->getInverseBitmap ());
	EXPECT_TRUE (width->wantsFocus ());
	EXPECT_FALSE (gain->wantsFocus ());
}

//------------------------------------------------------------------------
TEST_F (EndToEnd, RendersPanelLabelsAndKnobImages)
{
	gain->setValue (0.f);
	width->setValue (0.f);
	auto picture = render ("endtoend-start.png");
	ASSERT_TRUE (picture->isLoaded ());
	EXPECT_EQ (picture->getWidth (), 220.);
	EXPECT_EQ (picture->getHeight (), 130.);

	EXPECT_TRUE (near (pixel (picture, 2, 2), kPanel));
	EXPECT_TRUE (near (pixel (picture, 110, 120), kPanel));
	// value 0 shows the first image; the inverse strip shows its last
	EXPECT_TRUE (near (knobImageShown (picture, gain), filmStripColor (0)));
	EXPECT_TRUE (near (knobImageShown (picture, width), filmStripColor (kStripImages - 1)));
	// each image's white mark sits at the knob's top-left corner
	EXPECT_TRUE (near (pixel (picture, 32, 61), kWhiteCColor));

	// the labels: text in the label colour on the panel, nothing outside them
	for (auto label : {gainLabel, widthLabel})
	{
		auto r = label->getViewSize ();
		int inked = 0;
		int brightest = 0;
		for (auto y = r.top; y < r.bottom; ++y)
		{
			for (auto x = r.left; x < r.right; ++x)
			{
				auto c = pixel (picture, static_cast<uint32_t> (x), static_cast<uint32_t> (y));
				if (!near (c, kPanel, 8))
					++inked;
				brightest = std::max (brightest, static_cast<int> (c.red));
			}
		}
		EXPECT_GT (inked, 40);
		EXPECT_GE (brightest, kText.red - 10);
	}
	EXPECT_TRUE (near (pixel (picture, 105, 20), kPanel)); // between the labels
}

//------------------------------------------------------------------------
TEST_F (EndToEnd, DragMovesTheKnobAsOneEdit)
{
	gain->setValue (0.f);
	auto centre = gain->getViewSize ().getCenter ();
	MouseDownEvent down (centre, MouseEventButtonState (MouseButton::Left));
	dispatch (down);
	// linear mode: 200 pixels for the whole range, up raises
	MouseMoveEvent move (CPoint (centre.x, centre.y - 50), MouseEventButtonState (MouseButton::Left));
	dispatch (move);
	MouseUpEvent up (CPoint (centre.x, centre.y - 50), MouseEventButtonState (MouseButton::Left));
	dispatch (up);
	EXPECT_FLOAT_EQ (gain->getValue (), 0.25f);
	EXPECT_EQ (controller.log, (std::vector<std::string> {"begin 0", "value 0 0.25", "end 0"}));
	EXPECT_EQ (gain->getFrameIndex (), 1);

	auto picture = render ("endtoend-dragged.png");
	EXPECT_TRUE (near (knobImageShown (picture, gain), filmStripColor (1)));

	// a move with no button held changes nothing
	controller.log.clear ();
	MouseMoveEvent hover (CPoint (centre.x, centre.y - 90));
	dispatch (hover);
	EXPECT_FLOAT_EQ (gain->getValue (), 0.25f);
	EXPECT_TRUE (controller.log.empty ());
}

//------------------------------------------------------------------------
TEST_F (EndToEnd, WheelStepsTheKnobUnderTheMouse)
{
	width->setValue (0.f);
	MouseWheelEvent wheel (width->getViewSize ().getCenter (), 0., 1.);
	dispatch (wheel);
	EXPECT_TRUE (wheel.consumed);
	EXPECT_FLOAT_EQ (width->getValue (), 0.1f); // one wheel increment
	EXPECT_EQ (controller.log, (std::vector<std::string> {"begin 1", "value 1 0.1", "end 1"}));

	// over the panel and over a label no control moves
	controller.log.clear ();
	MouseWheelEvent overPanel (CPoint (110, 120), 0., 1.);
	dispatch (overPanel);
	MouseWheelEvent overLabel (gainLabel->getViewSize ().getCenter (), 0., 1.);
	dispatch (overLabel);
	EXPECT_TRUE (controller.log.empty ());
	EXPECT_FLOAT_EQ (width->getValue (), 0.1f);
	EXPECT_EQ (gain->getValue (), 0.f);
}

//------------------------------------------------------------------------
TEST_F (EndToEnd, KeysReachTheFocusedKnobOnly)
{
	gain->setValue (0.f);
	width->setValue (0.5f);

	// no focus view yet: the arrows change nothing
	KeyboardEvent early (EventType::KeyDown, VirtualKey::Up);
	dispatch (early);
	EXPECT_FALSE (early.consumed);
	EXPECT_TRUE (controller.log.empty ());

	// a click on the knob that wants focus gives it the focus
	click (width->getViewSize ().getCenter ());
	EXPECT_EQ (frame->getFocusView (), width);
	controller.log.clear ();

	KeyboardEvent up (EventType::KeyDown, VirtualKey::Up);
	dispatch (up);
	EXPECT_TRUE (up.consumed);
	EXPECT_FLOAT_EQ (width->getValue (), 0.6f);
	KeyboardEvent down (EventType::KeyDown, VirtualKey::Down);
	dispatch (down);
	KeyboardEvent down2 (EventType::KeyDown, VirtualKey::Down);
	dispatch (down2);
	EXPECT_FLOAT_EQ (width->getValue (), 0.4f);
	KeyboardEvent release (EventType::KeyUp, VirtualKey::Down);
	dispatch (release);
	EXPECT_FLOAT_EQ (width->getValue (), 0.4f);
	EXPECT_EQ (controller.log.size (), 9u); // three edits of begin, value, end
	EXPECT_EQ (controller.log.front (), "begin 1");
	EXPECT_EQ (controller.log.back (), "end 1");

	// a click on the knob that does not want focus leaves the focus where it is
	click (gain->getViewSize ().getCenter ());
	EXPECT_EQ (frame->getFocusView (), width);
	EXPECT_EQ (gain->getValue (), 0.f);

	auto picture = render ("endtoend-keys.png");
	// the inverse strip reads 1 - 0.4 = 0.6 of the way: image 2 of 0..4
	EXPECT_EQ (width->getFrameIndex (), 2);
	EXPECT_TRUE (near (knobImageShown (picture, width), filmStripColor (2)));
}

//------------------------------------------------------------------------
} // namespace
} // VSTGUI
