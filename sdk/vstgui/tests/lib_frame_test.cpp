// Event dispatch through a frame: mouse observers, capture, focus, key routing,
// wheel routing, zoom and work queued after a dispatch.
#include "lib_testhelpers.h"
#include <gtest/gtest.h>

namespace VSTGUI {
namespace {

using namespace LibTest;

//------------------------------------------------------------------------
struct ConsumingObserver : MouseObserverAdapter
{
	// Records each event's type and position before deciding whether to consume it, so the log
	// also holds events the observer swallows. Setting consumed is what keeps the frame from
	// passing the event on to views.
	void onMouseEvent (MouseEvent& event, CFrame*) override
	{
		seen.push_back (event.type);
		positions.push_back (event.mousePosition);
		event.consumed = consume;
	}
	// Tests flip this between dispatches to switch the observer from watching events to swallowing
	// them.
	bool consume {false};
	std::vector<EventType> seen;
	std::vector<CPoint> positions;
};

//------------------------------------------------------------------------
struct KeyHook : IKeyboardHook
{
	// Counts every keyboard event the frame routes through the hook, consumed or not, and marks it
	// consumed only while consume is set.
	void onKeyboardEvent (KeyboardEvent& event, CFrame*) override
	{
		++calls;
		event.consumed = consume;
	}
	bool consume {false};
	int32_t calls {0};
};

//------------------------------------------------------------------------
// A 200 x 100 frame with a view A at (10, 10, 60, 60) and, inside a container at
// (100, 0, 200, 100), a view B at (10, 20, 50, 60) of the container.
struct FrameFixture : ::testing::Test
{
	// B goes into the container before the container joins the frame. A is added before the
	// container, so A comes first in the tree order the Tab test relies on.
	void SetUp () override
	{
		frame = new CFrame (CRect (0, 0, 200, 100));
		a = new RecordingView (CRect (10, 10, 60, 60));
		container = new RecordingContainer (CRect (100, 0, 200, 100));
		b = new RecordingView (CRect (10, 20, 50, 60));
		frame->addView (a);
		container->addView (b);
		frame->addView (container);
	}
	void TearDown () override
	{
		// Only the frame is released here; the fixture does not release the views separately.
		if (frame)
			frame->forget ();
	}

	// Each mouse helper builds one event, dispatches it through the frame and keeps its consumed
	// flag. Buttons default to the left button, so a hover move must pass {} explicitly, and down
	// sets clickCount to 1 to make it a single click.
	void down (CPoint p, MouseEventButtonState buttons = leftButton (), Modifiers mods = {})
	{
		MouseDownEvent e (p, buttons, mods);
		e.clickCount = 1;
		frame->dispatchEvent (e);
		lastConsumed = e.consumed;
	}
	void move (CPoint p, MouseEventButtonState buttons = leftButton (), Modifiers mods = {})
	{
		MouseMoveEvent e (p, buttons, mods);
		frame->dispatchEvent (e);
		lastConsumed = e.consumed;
	}
	void up (CPoint p, MouseEventButtonState buttons = leftButton ())
	{
		MouseUpEvent e (p, buttons);
		frame->dispatchEvent (e);
		lastConsumed = e.consumed;
	}
	// Unlike the mouse helpers, key and wheel return the consumed flag instead of storing it in
	// lastConsumed.
	bool key (VirtualKey virt, EventType type = EventType::KeyDown, Modifiers mods = {})
	{
		KeyboardEvent e (type, virt, 0, mods);
		frame->dispatchEvent (e);
		return e.consumed;
	}
	bool wheel (CPoint p, CCoord dy)
	{
		// Only the vertical delta dy is set; the horizontal delta is 0.
		MouseWheelEvent e (p, 0., dy);
		frame->dispatchEvent (e);
		return e.consumed;
	}

	CFrame* frame {nullptr};
	RecordingView* a {nullptr};
	RecordingView* b {nullptr};
	RecordingContainer* container {nullptr};
	// Each down, move and up overwrites this, so it reflects only the latest mouse dispatch.
	bool lastConsumed {false};
};

//------------------------------------------------------------------------
TEST_F (FrameFixture, MouseObserverSeesEventsFirstAndCanKeepThemFromViews)
{
	ConsumingObserver observer;
	frame->registerMouseObserver (&observer);

	// While the observer consumes, the down never reaches A, yet the frame reports it as consumed.
	observer.consume = true;
	down (CPoint (20, 20));
	EXPECT_TRUE (lastConsumed);
	EXPECT_TRUE (a->calls.empty ());

	observer.consume = false;
	// After this down and the following up, seen holds three entries: the swallowed first down,
	// this down and the up.
	down (CPoint (20, 20));
	up (CPoint (20, 20));
	EXPECT_EQ (a->calls, (std::vector<std::string> {"down", "up"}));
	ASSERT_EQ (observer.seen.size (), 3u);
	EXPECT_EQ (observer.seen[0], EventType::MouseDown);
	EXPECT_EQ (observer.seen[2], EventType::MouseUp);

	frame->unregisterMouseObserver (&observer);
	// Once the observer is unregistered, its log stays at three entries.
	down (CPoint (20, 20));
	EXPECT_EQ (observer.seen.size (), 3u);
}

//------------------------------------------------------------------------
TEST_F (FrameFixture, ObserverThatConsumesTheUpLeavesNoStuckState)
{
	ConsumingObserver observer;
	frame->registerMouseObserver (&observer);
	down (CPoint (20, 20));
	// The observer swallows the up after A accepted the down, so A never sees the release. The
	// next click on B shows the frame does not go on routing to A.
	observer.consume = true;
	up (CPoint (20, 20));
	observer.consume = false;
	// a new click starts afresh
	down (CPoint (120, 30));
	up (CPoint (120, 30));
	EXPECT_EQ (b->calls, (std::vector<std::string> {"down", "up"}));
	frame->unregisterMouseObserver (&observer);
}

//------------------------------------------------------------------------
TEST_F (FrameFixture, ViewThatTakesTheDownGetsMovesAndUpUntilRelease)
{
	down (CPoint (20, 20));
	move (CPoint (150, 50)); // over B, but A holds the mouse
	// The release far outside A still goes to A, which holds the mouse since the down.
	up (CPoint (180, 90));
	EXPECT_EQ (a->calls, (std::vector<std::string> {"down", "move", "up"}));
	// positions stay in A's parent (frame) coordinates, even outside A
	EXPECT_EQ (a->lastWhere, CPoint (180, 90));
	EXPECT_TRUE (b->calls.empty ());

	// after the release a move is a hover move of the view under the mouse
	a->calls.clear ();
	// Passing {} clears the buttons; B gets an enter before its first hover move.
	move (CPoint (120, 30), {});
	EXPECT_TRUE (a->calls.empty ());
	EXPECT_EQ (b->calls, (std::vector<std::string> {"enter", "move"}));
}

//------------------------------------------------------------------------
TEST_F (FrameFixture, HoverEntersAndExitsTheViewsUnderTheMouse)
{
	struct HoverObserver : MouseObserverAdapter
	{
		std::vector<std::string> log;
		std::vector<CView*> views;
		void onMouseEntered (CView* view, CFrame*) override
		{
			log.push_back ("entered");
			views.push_back (view);
		}
		void onMouseExited (CView* view, CFrame*) override
		{
			log.push_back ("exited");
			views.push_back (view);
		}
	} observer;
	frame->registerMouseObserver (&observer);

	move (CPoint (120, 30), {}); // over B in the container: outermost first
	move (CPoint (121, 31), {});
	// Leaving B while staying inside the container exits only B.
	move (CPoint (190, 90), {}); // still in the container, no longer over B
	// Leaving the frame exits the container last, so enters run outermost first and exits
	// innermost first: container, B, B, container.
	frame->onMouseExitFrame ();
	EXPECT_EQ (observer.log, (std::vector<std::string> {"entered", "entered", "exited", "exited"}));
	EXPECT_EQ (observer.views, (std::vector<CView*> {container, b, b, container}));
	EXPECT_EQ (b->calls, (std::vector<std::string> {"enter", "move", "move", "exit"}));
	frame->unregisterMouseObserver (&observer);
}

//------------------------------------------------------------------------
TEST_F (FrameFixture, PositionsReachNestedViewsInTheirParentsCoordinates)
{
	// Frame point (115, 25) minus the container's left edge of 100 gives (15, 25) in B's parent.
	// Shift shows up as part of the classic button state.
	down (CPoint (115, 25), leftButton (), Modifiers (ModifierKey::Shift));
	ASSERT_EQ (b->calls, (std::vector<std::string> {"down"}));
	EXPECT_EQ (b->lastWhere, CPoint (15, 25));
	EXPECT_EQ (b->lastButtons (), kLButton | kShift);
	// During the drag, (300, -5) maps to (200, -5) even though it lies outside both the frame and
	// B.
	move (CPoint (300, -5));
	EXPECT_EQ (b->lastWhere, CPoint (200, -5));
}

//------------------------------------------------------------------------
TEST_F (FrameFixture, ViewThatDeclinesTheDownPassesItToTheViewBelow)
{
	// Top is added last, covers A's rect and answers not handled, so the down goes to top first
	// and then falls through to A, which takes it.
	auto top = new RecordingView (CRect (10, 10, 60, 60), kMouseEventNotHandled);
	frame->addView (top);
	down (CPoint (20, 20));
	EXPECT_EQ (top->calls, (std::vector<std::string> {"down"}));
	EXPECT_EQ (a->calls, (std::vector<std::string> {"down"}));
	EXPECT_TRUE (lastConsumed);

	// a view with the mouse disabled is skipped altogether
	top->setMouseEnabled (false);
	top->calls.clear ();
	down (CPoint (20, 20));
	EXPECT_TRUE (top->calls.empty ());
}

//------------------------------------------------------------------------
TEST_F (FrameFixture, DownHandledWithoutFollowUpGetsNoMovesOrUp)
{
	// This answer consumes the down without setting up a capture.
	a->answer = kMouseDownEventHandledButDontNeedMovedOrUpEvents;
	down (CPoint (20, 20));
	EXPECT_TRUE (lastConsumed);
	move (CPoint (25, 25));
	up (CPoint (25, 25));
	// no capture: the move is a hover move (enter, move) and there is no up
	EXPECT_EQ (a->calls, (std::vector<std::string> {"down", "enter", "move"}));
}

//------------------------------------------------------------------------
TEST_F (FrameFixture, RemovingTheCapturingViewDuringTheDragIsSafe)
{
	down (CPoint (20, 20));
	// A is removed while it holds the mouse; the following move and up find no capturing view and
	// are not consumed.
	frame->removeView (a);
	// Clearing the pointer keeps the fixture from holding on to the removed view.
	a = nullptr;
	move (CPoint (25, 25));
	up (CPoint (25, 25));
	EXPECT_FALSE (lastConsumed);
}

//------------------------------------------------------------------------
TEST_F (FrameFixture, ClickGivesFocusOnlyToViewsThatWantIt)
{
	// Only B asks for focus. A handles clicks but is never made the focus view by them.
	b->setWantsFocus (true);
	down (CPoint (20, 20)); // A does not want focus
	EXPECT_EQ (frame->getFocusView (), nullptr);
	down (CPoint (120, 30));
	EXPECT_EQ (frame->getFocusView (), b);
	down (CPoint (20, 20)); // clicking elsewhere keeps it
	EXPECT_EQ (frame->getFocusView (), b);
}

//------------------------------------------------------------------------
TEST_F (FrameFixture, TabMovesFocusThroughViewsThatWantItAndWraps)
{
	auto c = new RecordingView (CRect (70, 10, 90, 30));
	frame->addView (c);
	a->setWantsFocus (true);
	b->setWantsFocus (true);
	c->setWantsFocus (true);
	// With consumeKeys false, the focused view lets Tab pass, so the frame's focus navigation
	// handles it.
	for (auto v : {a, b, c})
		v->consumeKeys = false;
	// tree order: A, then the container's B, then C
	EXPECT_TRUE (key (VirtualKey::Tab));
	EXPECT_EQ (frame->getFocusView (), a);
	key (VirtualKey::Tab);
	EXPECT_EQ (frame->getFocusView (), b);
	key (VirtualKey::Tab);
	EXPECT_EQ (frame->getFocusView (), c);
	key (VirtualKey::Tab);
	EXPECT_EQ (frame->getFocusView (), a);
	// Shift+Tab steps backwards from A and wraps round to C.
	key (VirtualKey::Tab, EventType::KeyDown, Modifiers (ModifierKey::Shift));
	EXPECT_EQ (frame->getFocusView (), c);

	// views that do not want focus are never reached by Tab
	b->setWantsFocus (false);
	c->setWantsFocus (false);
	key (VirtualKey::Tab);
	EXPECT_EQ (frame->getFocusView (), a);
	// A is the only view left that wants focus, so Tab wraps back to A.
	key (VirtualKey::Tab);
	EXPECT_EQ (frame->getFocusView (), a);

	// a focus view that consumes Tab keeps the focus
	a->consumeKeys = true;
	a->setWantsFocus (true);
	b->setWantsFocus (true);
	// A consumes the Tab itself, so the frame does not move focus on to B, even though B wants it
	// again.
	key (VirtualKey::Tab);
	EXPECT_EQ (frame->getFocusView (), a);
}

//------------------------------------------------------------------------
TEST_F (FrameFixture, KeysGoToHooksThenFocusViewThenItsParents)
{
	KeyHook hook;
	frame->registerKeyboardHook (&hook);

	// no focus view: only the hook sees the key
	EXPECT_FALSE (key (VirtualKey::Up));
	EXPECT_EQ (hook.calls, 1);

	// a focus view that does not want focus still gets keys once made the focus view
	frame->setFocusView (b);
	// B consumes the key, so its parent container sees nothing.
	EXPECT_TRUE (key (VirtualKey::Up));
	EXPECT_EQ (b->calls, (std::vector<std::string> {"keydown"}));
	EXPECT_TRUE (container->calls.empty ());

	// unconsumed: on to the parent container
	b->consumeKeys = false;
	// B declines a key up, so the container gets it and records it as "key". The dispatch still
	// ends unconsumed.
	EXPECT_FALSE (key (VirtualKey::Down, EventType::KeyUp));
	EXPECT_EQ (container->calls, (std::vector<std::string> {"key"}));

	// a hook that consumes keeps the key from the views
	hook.consume = true;
	b->calls.clear ();
	// With the hook consuming, the key is reported consumed and B receives nothing.
	EXPECT_TRUE (key (VirtualKey::Up));
	EXPECT_TRUE (b->calls.empty ());
	frame->unregisterKeyboardHook (&hook);
}

//------------------------------------------------------------------------
TEST_F (FrameFixture, FocusIsDroppedWhenTheFocusViewLeavesTheFrame)
{
	frame->setFocusView (b);
	// Removing B from its container clears the frame's focus, so the next key finds no focus view
	// and is not consumed.
	container->removeView (b);
	b = nullptr;
	EXPECT_EQ (frame->getFocusView (), nullptr);
	EXPECT_FALSE (key (VirtualKey::Up));

	// a view outside the frame cannot become the focus view
	auto loose = owned (new CView (CRect (0, 0, 10, 10)));
	frame->setFocusView (loose);
	EXPECT_EQ (frame->getFocusView (), nullptr);
}

//------------------------------------------------------------------------
TEST_F (FrameFixture, WheelGoesToTheViewUnderTheMouseThenItsParents)
{
	// Frame point (115, 25) is (15, 25) in the container. B takes the wheel, and neither A nor the
	// container sees it.
	EXPECT_TRUE (wheel (CPoint (115, 25), 1.));
	EXPECT_EQ (b->calls, (std::vector<std::string> {"wheel"}));
	EXPECT_EQ (b->lastWhere, CPoint (15, 25));
	EXPECT_TRUE (a->calls.empty ());
	EXPECT_TRUE (container->calls.empty ());

	b->consumeWheel = false;
	// B declines, so the container gets the wheel; it declines too, and the dispatch is not
	// consumed.
	EXPECT_FALSE (wheel (CPoint (115, 25), 1.));
	EXPECT_EQ (container->calls, (std::vector<std::string> {"wheel"}));

	// outside every view: no one
	b->calls.clear ();
	// (80, 90) lies in no view: A ends at x 60 and the container starts at x 100.
	EXPECT_FALSE (wheel (CPoint (80, 90), 1.));
	EXPECT_TRUE (a->calls.empty ());
	EXPECT_TRUE (b->calls.empty ());
}

//------------------------------------------------------------------------
TEST_F (FrameFixture, ZoomScalesFrameSizeEventsAndRedrawAreas)
{
	auto platform = makeOwned<FakePlatformFrame> ();
	frame->setPlatformFrame (platform);

	// A zoom of zero or below is refused.
	EXPECT_FALSE (frame->setZoom (0.));
	EXPECT_FALSE (frame->setZoom (-1.));
	// Zoom 2 doubles the 200 x 100 frame to 400 x 200 and pushes that size to the platform frame.
	ASSERT_TRUE (frame->setZoom (2.));
	EXPECT_EQ (frame->getZoom (), 2.);
	EXPECT_EQ (frame->getViewSize (), CRect (0, 0, 400, 200));
	EXPECT_EQ (platform->size, CRect (0, 0, 400, 200));

	// a click at frame (230, 50) is container point (15, 25)
	down (CPoint (230, 50));
	// (230, 50) divided by zoom 2 is (115, 25); subtracting the container's left edge of 100 gives
	// (15, 25).
	EXPECT_EQ (b->lastWhere, CPoint (15, 25));
	up (CPoint (230, 50));

	platform->invalidRects.clear ();
	// B's rect (10, 20, 50, 60) is (110, 20, 150, 60) in the frame, and doubling gives the
	// platform rect (220, 40, 300, 120).
	b->invalid ();
	ASSERT_EQ (platform->invalidRects.size (), 1u);
	EXPECT_EQ (platform->invalidRects[0], CRect (220, 40, 300, 120));

	// back to 0.75: the template size times the zoom
	ASSERT_TRUE (frame->setZoom (0.75));
	// 200 x 100 times 0.75 gives 150 x 75, not the current 400 x 200 times 0.75.
	EXPECT_EQ (frame->getViewSize (), CRect (0, 0, 150, 75));
	// The platform frame is detached before the fixture releases the frame.
	frame->setPlatformFrame (nullptr);
}

//------------------------------------------------------------------------
TEST_F (FrameFixture, WorkQueuedDuringDispatchRunsAfterIt)
{
	std::vector<std::string> order;
	struct QueueingObserver : MouseObserverAdapter
	{
		std::vector<std::string>* order;
		void onMouseEvent (MouseEvent& event, CFrame* frame) override
		{
			if (event.type != EventType::MouseDown)
				return;
			// The observer runs inside the dispatch, so the frame reports that event processing is
			// under way.
			EXPECT_TRUE (frame->inEventProcessing ());
			// The queued work runs only after the observer returns, so "observer" is logged before
			// "queued".
			frame->doAfterEventProcessing ([this, frame] () {
				order->push_back ("queued");
				// work queued by queued work still runs before the dispatch returns
				frame->doAfterEventProcessing ([this] () { order->push_back ("queued twice"); });
			});
			order->push_back ("observer");
		}
	} observer;
	observer.order = &order;
	frame->registerMouseObserver (&observer);
	down (CPoint (20, 20));
	// "returned" comes last, which shows both queued items ran before down returned.
	order.push_back ("returned");
	EXPECT_EQ (order, (std::vector<std::string> {"observer", "queued", "queued twice", "returned"}));

	// no dispatch in progress: at once
	EXPECT_FALSE (frame->inEventProcessing ());
	bool ran = false;
	// Outside a dispatch, the work runs at once and the call returns true.
	EXPECT_TRUE (frame->doAfterEventProcessing ([&] () { ran = true; }));
	EXPECT_TRUE (ran);
	frame->unregisterMouseObserver (&observer);
}

//------------------------------------------------------------------------
TEST_F (FrameFixture, ModifierOrRightClickOnAControlGoesToItsListenerFirst)
{
	RecordingListener listener;
	// The control lies below A at (10, 70, 40, 90), so (20, 80) hits only the control.
	auto control = new CControl (CRect (10, 70, 40, 90), &listener);
	frame->addView (control);

	down (CPoint (20, 80)); // plain left click: not asked
	EXPECT_EQ (listener.modifierClicks, 0);
	// A right click goes to the listener, which declines here.
	down (CPoint (20, 80), MouseEventButtonState (MouseButton::Right));
	EXPECT_EQ (listener.modifierClicks, 1);
	EXPECT_FALSE (lastConsumed); // the listener declined and CControl handles no clicks

	// A nonzero answer makes the listener take the Alt click, so the dispatch counts as consumed.
	listener.modifierClickAnswer = 1;
	down (CPoint (20, 80), leftButton (), Modifiers (ModifierKey::Alt));
	EXPECT_EQ (listener.modifierClicks, 2);
	EXPECT_TRUE (lastConsumed);
}

//------------------------------------------------------------------------
TEST_F (FrameFixture, ClassicFrameEntryPointsDispatchLikeEvents)
{
	CPoint p (20, 20);
	// The classic double-click flag reaches A through its recorded button state.
	EXPECT_EQ (frame->onMouseDown (p, CButtonState (kLButton | kDoubleClick)), kMouseEventHandled);
	EXPECT_TRUE (a->lastButtons.isDoubleClick ());
	p (30, 30);
	EXPECT_EQ (frame->onMouseMoved (p, CButtonState (kLButton)), kMouseEventHandled);
	// After the cancel, the up at (40, 40) is not handled.
	EXPECT_EQ (frame->onMouseCancel (), kMouseEventHandled);
	EXPECT_EQ (a->calls, (std::vector<std::string> {"down", "move", "cancel"}));
	p (40, 40);
	EXPECT_EQ (frame->onMouseUp (p, CButtonState (kLButton)), kMouseEventNotHandled);
}

//------------------------------------------------------------------------
TEST (CButtonStateTest, ButtonPartMasksTheFiveButtons)
{
	const CButtonState all (0x7FFF);
	// getButtonState keeps only the button bits; as the next case shows, modifiers and the
	// double-click flag are dropped.
	EXPECT_EQ (all.getButtonState (), 0x30E);
	EXPECT_EQ (CButtonState (kRButton | kShift | kDoubleClick).getButtonState (), kRButton);
	EXPECT_EQ (CButtonState (kLButton | kRButton).getButtonState (), kLButton | kRButton);
	EXPECT_EQ (CButtonState (kShift | kAlt | kLButton).getModifierState (), kShift | kAlt);
	EXPECT_EQ (kLButton, 2);
	EXPECT_EQ (kMButton, 4);
	EXPECT_EQ (kRButton, 8);

	// A right-button down with Control and clickCount 2 converts to the classic right-button,
	// control and double-click bits.
	MouseDownEvent e (CPoint {}, MouseEventButtonState (MouseButton::Right),
	                  Modifiers (ModifierKey::Control));
	e.clickCount = 2;
	EXPECT_EQ (buttonStateFromMouseEvent (e) (), kRButton | kControl | kDoubleClick);
	EXPECT_EQ (e.buttonState.value (), 8u);
	EXPECT_TRUE (e.buttonState.isRight ());
	// Adding the left button means the state is no longer right-only, so isRight fails.
	e.buttonState.add (MouseButton::Left);
	EXPECT_FALSE (e.buttonState.isRight ());
}

//------------------------------------------------------------------------
} // anonymous
} // VSTGUI
