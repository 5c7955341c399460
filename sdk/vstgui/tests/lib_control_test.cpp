// Controls: CControl's value, dirty state and notifications; the stock knob drag,
// wheel and keys; the film-strip knob's image selection.
#include "lib_testhelpers.h"
#include "vstgui/lib/controls/cknob.h"
#include <cmath>
#include <gtest/gtest.h>

namespace VSTGUI {
namespace {

using namespace LibTest;
using Log = std::vector<std::string>;

//------------------------------------------------------------------------
TEST (CControlTest, ValueIsClampedAndNotANumberIgnored)
{
	// The range is set to -1 to 1 before any value, so 5 clamps to the top and -5 to the bottom; a
	// NAN value is dropped and the last value, -1, stays.
	auto c = makeOwned<CControl> (CRect (0, 0, 10, 10));
	c->setMin (-1.f);
	c->setMax (1.f);
	c->setValue (5.f);
	EXPECT_EQ (c->getValue (), 1.f);
	c->setValue (-5.f);
	EXPECT_EQ (c->getValue (), -1.f);
	c->setValue (NAN);
	EXPECT_EQ (c->getValue (), -1.f);

	// A normalized value maps to min + n × (max − min): 0.25 gives -1 + 0.25 × 2 = -0.5, and
	// reading it back divides the same way; 2 clamps to the top and NAN is again dropped.
	c->setValueNormalized (0.25f);
	EXPECT_FLOAT_EQ (c->getValue (), -0.5f);
	EXPECT_FLOAT_EQ (c->getValueNormalized (), 0.25f);
	c->setValueNormalized (2.f);
	EXPECT_EQ (c->getValue (), 1.f);
	c->setValueNormalized (NAN);
	EXPECT_EQ (c->getValue (), 1.f);

	// narrowing the range pulls the value in; a zero range normalizes to 0
	c->setMax (0.f);
	// The value was 1, so a new max of 0 brings it to 0; min 0 then makes max − min zero, and the
	// expected 0 shows that normalizing gives 0 for that span.
	EXPECT_EQ (c->getValue (), 0.f);
	c->setMin (0.f);
	EXPECT_EQ (c->getValueNormalized (), 0.f);
}

//------------------------------------------------------------------------
TEST (CControlTest, DirtyAfterAChangeUntilSetDirtyFalse)
{
	auto c = makeOwned<CControl> (CRect (0, 0, 10, 10));
	// The control starts dirty, so a new control is drawn at least once.
	EXPECT_TRUE (c->isDirty ()); // never drawn
	c->setDirty (false);
	EXPECT_FALSE (c->isDirty ());
	c->setValue (0.f); // the same value
	EXPECT_FALSE (c->isDirty ());
	c->setValue (0.3f);
	EXPECT_TRUE (c->isDirty ());
	// invalid () clears the flag, while setDirty (true) raises it without a value change.
	c->invalid ();
	EXPECT_FALSE (c->isDirty ());
	c->setDirty (true);
	EXPECT_TRUE (c->isDirty ());
}

//------------------------------------------------------------------------
TEST (CControlTest, EditBracketNotifiesOnlyAtTheOutermostLevel)
{
	// One listener comes with the constructor (tag 7) and one is registered later; both must get
	// the same notifications. Nested beginEdit calls keep a depth, so only the first begin and the
	// end that closes the outermost level reach listeners.
	RecordingListener listener, second;
	auto c = makeOwned<CControl> (CRect (0, 0, 10, 10), &listener, 7);
	c->registerControlListener (&second);
	c->beginEdit ();
	c->beginEdit ();
	EXPECT_TRUE (c->isEditing ());
	// A change inside the bracket is reported once as "change", whatever the nesting depth.
	c->valueChanged ();
	c->endEdit ();
	c->endEdit ();
	c->endEdit (); // unbalanced: ignored
	EXPECT_FALSE (c->isEditing ());
	EXPECT_EQ (listener.log, (Log {"begin", "change", "end"}));
	EXPECT_EQ (second.log, listener.log);

	// After unregistering, the second listener gets nothing more: its log stays at the three
	// entries of the bracket.
	c->unregisterControlListener (&second);
	c->valueChanged ();
	EXPECT_EQ (second.log.size (), 3u);
}

//------------------------------------------------------------------------
TEST (CControlTest, TagChangeIsAnnouncedToTheListener)
{
	// The listener sees the tag on both sides of the change: the will-notification still reports
	// the old tag 3, the did-notification the new tag 9.
	struct TagListener : RecordingListener
	{
		void controlTagWillChange (CControl* c) override { log.push_back ("will " + std::to_string (c->getTag ())); }
		void controlTagDidChange (CControl* c) override { log.push_back ("did " + std::to_string (c->getTag ())); }
	} listener;
	auto c = makeOwned<CControl> (CRect (0, 0, 10, 10), &listener, 3);
	c->setTag (9);
	EXPECT_EQ (listener.log, (Log {"will 3", "did 9"}));
}

//------------------------------------------------------------------------
TEST (CControlTest, FocusDefaults)
{
	// A plain CControl takes focus while the film-strip knob does not, although it still takes the
	// mouse; the fine-drag modifier starts as Shift.
	auto control = makeOwned<CControl> (CRect (0, 0, 10, 10));
	auto anim = makeOwned<CAnimKnob> (CRect (0, 0, 10, 10), nullptr, 0, nullptr);
	EXPECT_TRUE (control->wantsFocus ());
	EXPECT_FALSE (anim->wantsFocus ());
	EXPECT_TRUE (anim->getMouseEnabled ());
	EXPECT_EQ (CControl::kZoomModifier, kShift);
}

//------------------------------------------------------------------------
// A 100 x 100 frame with a 60 x 60 knob at (20, 20), value 0.5.
struct KnobFixture : ::testing::Test
{
	// The editor passed to the frame decides the drag style: the tests show linearEditor gives the
	// linear drag and nullptr the circular one. After addView the frame holds the knob, so
	// TearDown releases only the frame.
	void build (VSTGUIEditorInterface* editor)
	{
		frame = new CFrame (CRect (0, 0, 100, 100), editor);
		knob = new KnobProbe (CRect (20, 20, 80, 80), &listener);
		knob->setValue (0.5f);
		frame->addView (knob);
	}
	void TearDown () override
	{
		// kZoomModifier is static, shared by every control, so a test that changes it would
		// otherwise carry the change into later tests.
		CControl::kZoomModifier = kShift;
		// frame is null when a test stops before build; releasing the frame also releases the knob
		// it contains.
		if (frame)
			frame->forget ();
	}

	// records that mouse down ends in onMouseMoved
	struct KnobProbe : CAnimKnob
	{
		KnobProbe (const CRect& r, IControlListener* l) : CAnimKnob (r, l, 1, nullptr) {}
		// The count lets tests tell a normal mouse down, which applies the click through one
		// onMouseMoved call, from a default-value click, which makes none.
		CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons) override
		{
			++moveCalls;
			return CAnimKnob::onMouseMoved (where, buttons);
		}
		int32_t moveCalls {0};
	};

	// Sends a single left click by default and keeps whether a view consumed it; a right click is
	// sent by passing the third argument.
	void down (CPoint p, Modifiers mods = {}, MouseEventButtonState buttons = leftButton ())
	{
		MouseDownEvent e (p, buttons, mods);
		e.clickCount = 1;
		frame->dispatchEvent (e);
		consumed = e.consumed;
	}
	// Moves and ups always carry the left button, as during a drag.
	void move (CPoint p, Modifiers mods = {})
	{
		MouseMoveEvent e (p, leftButton (), mods);
		frame->dispatchEvent (e);
	}
	void up (CPoint p)
	{
		MouseUpEvent e (p, leftButton ());
		frame->dispatchEvent (e);
	}

	LinearKnobEditor linearEditor;
	// The knob holds the listener by pointer; as a fixture member it lives as long as the frame.
	RecordingListener listener;
	CFrame* frame {nullptr};
	KnobProbe* knob {nullptr};
	bool consumed {false};
};

//------------------------------------------------------------------------
TEST_F (KnobFixture, LinearDragIsOneEditAndZoomModifierMakesItSlower)
{
	build (&linearEditor);
	struct Case
	{
		Modifiers mods;
		float expected;
	};
	// 30 pixels up: a sixth of the full range over 200 pixels, 1.5 times slower when fine
	for (const Case& c : {Case {{}, 0.65f}, Case {Modifiers (ModifierKey::Shift), 0.6f}})
	{
		knob->setValue (0.5f);
		listener.clear ();
		knob->moveCalls = 0;
		// The down opens the edit and calls onMouseMoved once without a change; each of the two
		// 15-pixel moves adds a "change", and the up closes the edit.
		down (CPoint (50, 50), c.mods);
		EXPECT_TRUE (consumed);
		EXPECT_EQ (knob->moveCalls, 1);
		EXPECT_EQ (listener.log, (Log {"begin"}));
		move (CPoint (50, 35), c.mods);
		move (CPoint (50, 20), c.mods);
		// Unmodified: 30 / 200 = 0.15, so 0.5 + 0.15 = 0.65; with Shift 0.15 / 1.5 = 0.1, so 0.6.
		EXPECT_NEAR (knob->getValue (), c.expected, 1e-6);
		up (CPoint (50, 20));
		EXPECT_EQ (listener.log, (Log {"begin", "change", "change", "end"}));
	}

	// right and down count too; the value stops at the ends
	knob->setValue (0.5f);
	down (CPoint (50, 50));
	move (CPoint (70, 50));
	// 20 pixels to the right count like 20 up: 0.5 + 20 / 200 = 0.6.
	EXPECT_NEAR (knob->getValue (), 0.6f, 1e-6);
	move (CPoint (50, 400));
	// The drag now measures 350 pixels down from the click: 0.5 − 350 / 200 = -1.25, clamped to 0.
	EXPECT_EQ (knob->getValue (), 0.f);
	up (CPoint (50, 400));
}

//------------------------------------------------------------------------
TEST_F (KnobFixture, ZoomModifierPressedMidDragDoesNotJump)
{
	build (&linearEditor);
	down (CPoint (50, 50));
	// 20 pixels up at the normal rate: 0.5 + 20 / 200 = 0.6.
	move (CPoint (50, 30)); // 0.6
	move (CPoint (50, 29), Modifiers (ModifierKey::Shift));
	const float atSwitch = knob->getValue ();
	// The pixel of the switch still counts at the normal rate, 0.6 + 1 / 200 = 0.605, and the drag
	// goes on from there instead of rescaling the whole drag, which would jump to 0.5 + 21 / 300 =
	// 0.57.
	EXPECT_NEAR (atSwitch, 0.605f, 1e-6);
	move (CPoint (50, -1), Modifiers (ModifierKey::Shift)); // 30 more pixels, fine
	// 30 pixels at the fine rate: 30 / 200 / 1.5 = 0.1.
	EXPECT_NEAR (knob->getValue () - atSwitch, 0.1f, 1e-5);
	up (CPoint (50, -1));
}

//------------------------------------------------------------------------
TEST_F (KnobFixture, ZoomModifierIsModifiable)
{
	build (&linearEditor);
	// With kZoomModifier set to kApple, Shift drags at the normal rate (30 px gives 0.65) and the
	// Super key drags fine (0.6).
	CControl::kZoomModifier = kApple;
	down (CPoint (50, 50), Modifiers (ModifierKey::Shift));
	move (CPoint (50, 20), Modifiers (ModifierKey::Shift));
	EXPECT_NEAR (knob->getValue (), 0.65f, 1e-6);
	up (CPoint (50, 20));
	knob->setValue (0.5f);
	down (CPoint (50, 50), Modifiers (ModifierKey::Super));
	move (CPoint (50, 20), Modifiers (ModifierKey::Super));
	EXPECT_NEAR (knob->getValue (), 0.6f, 1e-6);
	up (CPoint (50, 20));
}

//------------------------------------------------------------------------
TEST_F (KnobFixture, CircularDragFollowsTheAngleAroundTheCentre)
{
	build (nullptr); // no host preference: circular
	knob->setValue (0.f);
	// Around the centre (50, 50), left, top and right map to 1/6, 1/2 and 5/6: a quarter turn is a
	// third of the travel, so the travel spans 270 degrees centred on straight up, with a
	// 90-degree gap at the bottom.
	down (CPoint (25, 50)); // left of the centre: a sixth of the travel
	EXPECT_EQ (knob->getValue (), 0.f); // the click alone does not move the knob
	// Once moving, the value follows the pointer's angle directly: it jumps from 0 to 0.5, not to
	// the third of the travel swept since the click.
	move (CPoint (50, 25)); // straight up: the middle
	EXPECT_NEAR (knob->getValue (), 0.5f, 1e-6);
	move (CPoint (75, 50)); // right: five sixths
	EXPECT_NEAR (knob->getValue (), 5.f / 6.f, 1e-6);
	move (CPoint (51, 78)); // in the gap, just right of straight down: the nearer end, the top
	EXPECT_EQ (knob->getValue (), 1.f);
	up (CPoint (51, 78));
	EXPECT_EQ (listener.log.back (), "end");

	// Alt swaps to the linear drag
	knob->setValue (0.5f);
	down (CPoint (50, 50), Modifiers (ModifierKey::Alt));
	move (CPoint (50, 30), Modifiers (ModifierKey::Alt));
	// 20 pixels up at 200 pixels per range: 0.5 + 0.1.
	EXPECT_NEAR (knob->getValue (), 0.6f, 1e-6);
	up (CPoint (50, 30));
}

//------------------------------------------------------------------------
TEST_F (KnobFixture, OnlyTheLeftButtonDragsAndCancelRestores)
{
	build (&linearEditor);
	// A right-button down is left unconsumed and opens no edit.
	down (CPoint (50, 50), {}, MouseEventButtonState (MouseButton::Right));
	EXPECT_FALSE (consumed);
	EXPECT_TRUE (listener.log.empty ());

	down (CPoint (50, 50));
	move (CPoint (50, 10));
	// Cancelling puts back the value from the mouse down and reports it as a last "change" before
	// "end", so listeners finish on 0.5.
	frame->onMouseCancel ();
	EXPECT_EQ (knob->getValue (), 0.5f);
	EXPECT_EQ (listener.log, (Log {"begin", "change", "change", "end"}));
	EXPECT_EQ (listener.values.back (), 0.5f);
}

//------------------------------------------------------------------------
TEST_F (KnobFixture, EscapeDuringADragRestoresTheStartValue)
{
	build (&linearEditor);
	// Keys reach only the focus view, so the knob is made the focus view before the drag.
	frame->setFocusView (knob);
	down (CPoint (50, 50));
	move (CPoint (50, 30));
	KeyboardEvent escape (EventType::KeyDown, VirtualKey::Escape);
	frame->dispatchEvent (escape);
	EXPECT_TRUE (escape.consumed);
	EXPECT_EQ (knob->getValue (), 0.5f);
	EXPECT_EQ (listener.log, (Log {"begin", "change", "change", "end"}));
	move (CPoint (50, 10)); // the drag is over
	up (CPoint (50, 10));
	EXPECT_EQ (knob->getValue (), 0.5f);
	EXPECT_EQ (listener.log.size (), 4u);

	// Escape outside a drag is not the knob's
	KeyboardEvent again (EventType::KeyDown, VirtualKey::Escape);
	frame->dispatchEvent (again);
	EXPECT_FALSE (again.consumed);
}

//------------------------------------------------------------------------
TEST_F (KnobFixture, DefaultValueModifierClickResets)
{
	build (&linearEditor);
	knob->setDefaultValue (0.25f);
	// Control-click sets the default value as one complete edit with no onMouseMoved call, and the
	// later move does not start a drag.
	down (CPoint (50, 50), Modifiers (ModifierKey::Control));
	EXPECT_EQ (knob->getValue (), 0.25f);
	EXPECT_EQ (listener.log, (Log {"begin", "change", "end"}));
	EXPECT_EQ (knob->moveCalls, 0);
	move (CPoint (50, 10)); // no drag follows
	EXPECT_EQ (knob->getValue (), 0.25f);
}

//------------------------------------------------------------------------
TEST_F (KnobFixture, WheelStepsByTheWheelIncrementAsOneEdit)
{
	build (nullptr);
	struct Case
	{
		float start;
		CCoord deltaY;
		Modifiers mods;
		float expected;
		Log log;
	};
	const Log edit {"begin", "change", "end"};
	// A wheel unit steps 0.1 (0.5 + 0.1 and 0.5 − 2 × 0.1) and Shift steps a tenth of that (0.51).
	// At the top the edit is opened and closed with no "change"; a zero delta is consumed but
	// opens no edit.
	const std::vector<Case> cases {
	    {0.5f, 1., {}, 0.6f, edit},
	    {0.5f, -2., {}, 0.3f, edit},
	    {0.5f, 1., Modifiers (ModifierKey::Shift), 0.51f, edit},
	    {1.f, 1., {}, 1.f, {"begin", "end"}},
	    {0.5f, 0., {}, 0.5f, {}},
	};
	for (const auto& c : cases)
	{
		knob->setValue (c.start);
		knob->setDirty (false); // as after a redraw
		listener.clear ();
		MouseWheelEvent e (CPoint (50, 50), 0., c.deltaY, c.mods);
		frame->dispatchEvent (e);
		EXPECT_TRUE (e.consumed);
		EXPECT_NEAR (knob->getValue (), c.expected, 1e-6) << c.deltaY;
		EXPECT_EQ (listener.log, c.log) << c.deltaY;
	}
}

//------------------------------------------------------------------------
TEST_F (KnobFixture, ArrowKeysStepTheFocusedKnob)
{
	build (nullptr);
	auto press = [&] (VirtualKey k, EventType type = EventType::KeyDown, Modifiers mods = {}) {
		KeyboardEvent e (type, k, 0, mods);
		frame->dispatchEvent (e);
		return e.consumed;
	};
	// not the focus view (the film strip does not take focus on click): no key reaches it
	down (CPoint (50, 50));
	up (CPoint (50, 50));
	EXPECT_FALSE (press (VirtualKey::Up));
	EXPECT_EQ (knob->getValue (), 0.5f);

	frame->setFocusView (knob);
	// Up and Right add 0.1, Down and Left subtract it, Shift makes it 0.01: 0.5 → 0.6 → 0.5 → 0.4
	// → 0.41. Key-up events and Home are not taken and leave the value alone.
	EXPECT_TRUE (press (VirtualKey::Up));
	EXPECT_NEAR (knob->getValue (), 0.6f, 1e-6);
	EXPECT_TRUE (press (VirtualKey::Left));
	EXPECT_TRUE (press (VirtualKey::Down));
	EXPECT_NEAR (knob->getValue (), 0.4f, 1e-6);
	EXPECT_TRUE (press (VirtualKey::Right, EventType::KeyDown, Modifiers (ModifierKey::Shift)));
	EXPECT_NEAR (knob->getValue (), 0.41f, 1e-6);
	EXPECT_FALSE (press (VirtualKey::Up, EventType::KeyUp));
	EXPECT_FALSE (press (VirtualKey::Home));
	EXPECT_NEAR (knob->getValue (), 0.41f, 1e-6);
}

//------------------------------------------------------------------------
TEST (CAnimKnobTest, ImageCountFollowsBitmapAndImageHeight)
{
	// Five 20 × 10 images make a strip 50 pixels tall; the count is that height over the height of
	// one image: 50 / 10 = 5, then 50 / 5 = 10.
	auto strip = makeFilmStrip (20., 10., std::vector<CColor> (5, kRedCColor));
	auto knob = makeOwned<CAnimKnob> (CRect (0, 0, 20, 10), nullptr, 0, strip);
	EXPECT_EQ (knob->getHeightOfOneImage (), 10.);
	EXPECT_EQ (knob->getNumSubPixmaps (), 5);
	knob->setHeightOfOneImage (5.);
	EXPECT_EQ (knob->getNumSubPixmaps (), 10);

	// an explicit count stays, whatever bitmap comes later
	knob->setNumSubPixmaps (3);
	knob->setBackground (makeFilmStrip (20., 10., std::vector<CColor> (8, kRedCColor)));
	EXPECT_EQ (knob->getNumSubPixmaps (), 3);

	// Without a bitmap the count is 0; a bitmap set later gives 5, as no count was set by hand.
	auto noBitmap = makeOwned<CAnimKnob> (CRect (0, 0, 20, 10), nullptr, 0, nullptr);
	EXPECT_EQ (noBitmap->getNumSubPixmaps (), 0);
	noBitmap->setBackground (strip);
	EXPECT_EQ (noBitmap->getNumSubPixmaps (), 5);
}

//------------------------------------------------------------------------
TEST (CAnimKnobTest, ImageIndexForValuesOnAndBetweenImages)
{
	auto strip = makeFilmStrip (10., 10., std::vector<CColor> (11, kRedCColor));
	auto knob = makeOwned<CAnimKnob> (CRect (0, 0, 10, 10), nullptr, 0, strip);
	ASSERT_EQ (knob->getNumSubPixmaps (), 11);
	// every value k / 10, as float arithmetic gives it, shows image k (0.7f lies below 0.7)
	for (int k = 0; k <= 10; ++k)
	{
		knob->setValueNormalized (static_cast<float> (k) / 10.f);
		EXPECT_EQ (knob->getFrameIndex (), k) << k;
		knob->setInverseBitmap (true);
		EXPECT_EQ (knob->getFrameIndex (), 10 - k) << k;
		knob->setInverseBitmap (false);
	}
	// Values between images go to the lower one: 0.55 × 10 = 5.5 shows image 5 and 0.999 × 10 =
	// 9.99 shows image 9.
	knob->setValueNormalized (0.55f);
	EXPECT_EQ (knob->getFrameIndex (), 5);
	knob->setValueNormalized (0.999f);
	EXPECT_EQ (knob->getFrameIndex (), 9);
}

//------------------------------------------------------------------------
TEST (CAnimKnobTest, DrawsTheSelectedImageOfTheStrip)
{
	const std::vector<CColor> colors {kRedCColor, kGreenCColor, kBlueCColor, kYellowCColor};
	auto frame = owned (new CFrame (CRect (0, 0, 40, 20)));
	frame->setBackgroundColor (kBlackCColor);
	auto knob = new CAnimKnob (CRect (10, 5, 30, 15), nullptr, 0, makeFilmStrip (20., 10., colors));
	frame->addView (knob);

	struct Case
	{
		float value;
		bool inverse;
		CColor expected;
	};
	// Four images, so index = value × 3: 2/3 gives 2 (blue) and 1 gives 3 (yellow); inverse counts
	// from the end, 3 − 2 = 1 (green) and 3 − 0 = 3 (yellow).
	for (const Case& c : {Case {0.f, false, kRedCColor}, Case {2.f / 3.f, false, kBlueCColor},
	                      Case {1.f, false, kYellowCColor}, Case {2.f / 3.f, true, kGreenCColor},
	                      Case {0.f, true, kYellowCColor}})
	{
		knob->setValue (c.value);
		knob->setInverseBitmap (c.inverse);
		auto picture = renderFrameOffscreen (frame);
		ASSERT_TRUE (picture);
		// (10, 5) and (29, 14) are the knob's first and last pixels, and the two black checks lie
		// just outside it.
		EXPECT_EQ (pixelAt (picture, 10, 5), c.expected) << c.value << " " << c.inverse;
		EXPECT_EQ (pixelAt (picture, 29, 14), c.expected) << c.value << " " << c.inverse;
		// nothing outside the knob
		EXPECT_EQ (pixelAt (picture, 9, 5), kBlackCColor);
		EXPECT_EQ (pixelAt (picture, 30, 15), kBlackCColor);
	}

	// the same at zoom 2, read back from the PNG file
	frame->setZoom (2.);
	// At zoom 2 everything doubles: 1/3 × 3 gives image 1 (green), the 40-point frame is 80 pixels
	// wide, and the knob covers pixels 20 to 59 across and 10 to 29 down.
	knob->setValue (1.f / 3.f);
	knob->setInverseBitmap (false);
	const auto path = outputPath ("animknob_zoom2.png");
	ASSERT_TRUE (renderFrameToPNG (frame, path.c_str ()));
	auto reloaded = owned (new CBitmap (CResourceDescription (path)));
	ASSERT_TRUE (reloaded->isLoaded ());
	EXPECT_EQ (reloaded->getWidth (), 80.);
	EXPECT_EQ (pixelAt (reloaded, 20, 10), kGreenCColor);
	EXPECT_EQ (pixelAt (reloaded, 59, 29), kGreenCColor);
	EXPECT_EQ (pixelAt (reloaded, 60, 30), kBlackCColor);
}

//------------------------------------------------------------------------
} // anonymous
} // VSTGUI
