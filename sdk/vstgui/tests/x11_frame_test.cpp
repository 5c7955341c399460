// The X11 platform frame on a real display: the child window, drawing, input, sizes,
// the run loop hand-over, and hosts that open, close and misuse it.
#include "x11_testsupport.h"

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cframe.h"
#include "vstgui/lib/cvstguitimer.h"
#include "vstgui/lib/platform/iplatformframe.h"

#include <gtest/gtest.h>
#include <dirent.h>

namespace VSTGUI {
namespace {

using namespace X11Test;

//------------------------------------------------------------------------
/** A view filled with one colour, counting its draws. */
struct ColorView : CView
{
	// Each call to `draw` fills the whole view with `color`, adds one to `draws` and marks the
	// view clean. Tests use `draws` to tell a real redraw from a copy of the back buffer.
	ColorView (const CRect& r, CColor c) : CView (r), color (c) {}
	void draw (CDrawContext* context) override
	{
		++draws;
		context->setFillColor (color);
		context->drawRect (getViewSize (), kDrawFilled);
		setDirty (false);
	}
	CColor color;
	int draws {0};
};

//------------------------------------------------------------------------
std::string modifierText (const Modifiers& m)
{
	// The letters are added in a fixed order: S, then C, then A. Shift with Control therefore
	// always reads "SC", and any other modifier adds nothing.
	std::string s;
	if (m.has (ModifierKey::Shift))
		s += "S";
	if (m.has (ModifierKey::Control))
		s += "C";
	if (m.has (ModifierKey::Alt))
		s += "A";
	return s;
}

//------------------------------------------------------------------------
/** Records the events it gets, in its own coordinates. */
struct InputView : CView
{
	// Without wanting focus the view could not become the focus view, and no key events would
	// reach it.
	explicit InputView (const CRect& r) : CView (r) { setWantsFocus (true); }

	static std::string pos (const CPoint& p)
	{
		return std::to_string (static_cast<int> (p.x)) + "," + std::to_string (static_cast<int> (p.y));
	}
	void onMouseDownEvent (MouseDownEvent& e) override
	{
		// An entry looks like "down <button state> x,y x<click count><modifiers>". In the tests
		// below the left button gives 2 and the right gives 8. The entry is logged before `onDown`
		// runs, so it is there even when the callback closes the frame.
		log.push_back ("down " + std::to_string (e.buttonState.value ()) + " " + pos (e.mousePosition) +
		               " x" + std::to_string (e.clickCount) + modifierText (e.modifiers));
		e.consumed = true;
		if (onDown)
			onDown ();
	}
	void onMouseMoveEvent (MouseMoveEvent& e) override
	{
		// Moves with no button pressed are not logged, so pointer positioning between checks adds
		// nothing and only drags appear.
		if (!e.buttonState.empty ())
			log.push_back ("drag " + std::to_string (e.buttonState.value ()) + " " + pos (e.mousePosition));
		e.consumed = true;
	}
	void onMouseUpEvent (MouseUpEvent& e) override
	{
		log.push_back ("up " + std::to_string (e.buttonState.value ()) + " " + pos (e.mousePosition));
		e.consumed = true;
	}
	void onMouseEnterEvent (MouseEnterEvent& e) override
	{
		// Crossings are logged only while `logCrossings` is set, because every pointer move in the
		// tests could otherwise add enter and exit entries.
		if (logCrossings)
			log.push_back ("enter");
		e.consumed = true;
	}
	void onMouseExitEvent (MouseExitEvent& e) override
	{
		if (logCrossings)
			log.push_back ("exit");
		e.consumed = true;
	}
	void onMouseWheelEvent (MouseWheelEvent& e) override
	{
		log.push_back ("wheel " + std::to_string (static_cast<int> (e.deltaX)) + " " +
		               std::to_string (static_cast<int> (e.deltaY)));
		e.consumed = true;
	}
	void onKeyboardEvent (KeyboardEvent& e) override
	{
		// Key ups are logged only with `logKeyUps` set, and are never consumed. A repeated press
		// is logged as "repeat" and returns early, so a held key gives exactly one "key" entry.
		if (logKeyUps && e.type == EventType::KeyUp)
			log.push_back ("keyup");
		if (e.type == EventType::KeyDown && e.isRepeat)
		{
			log.push_back ("repeat");
			e.consumed = true;
			return;
		}
		if (e.type != EventType::KeyDown)
			return;
		// Character keys log virtual key 0 and their character: 'a' gives "key 0 97", and Shift+a
		// gives "key 0 65S".
		log.push_back ("key " + std::to_string (static_cast<uint32_t> (e.virt)) + " " +
		               std::to_string (static_cast<uint32_t> (e.character)) + modifierText (e.modifiers));
		e.consumed = true;
	}
	std::vector<std::string> log;
	std::function<void ()> onDown;
	bool logCrossings {false};
	bool logKeyUps {false};
};

//------------------------------------------------------------------------
int openDescriptors ()
{
	// Counts entries in the process's descriptor folder. The count includes "." and ".." and the
	// descriptor `opendir` itself holds, but it is only compared with a later count, so these
	// constant extras cancel out. If the folder cannot be read, the result is 0.
	int count = 0;
	if (auto dir = opendir ("/proc/self/fd"))
	{
		while (readdir (dir))
			++count;
		closedir (dir);
	}
	return count;
}

using X11FrameTest = FrameFixture;

const CColor kRed (220, 30, 30);
const CColor kGreen (30, 200, 60);
const CColor kBlue (40, 60, 220);
const CColor kGrey (60, 60, 60);

//------------------------------------------------------------------------
TEST_F (X11FrameTest, OpensAsAnXEmbedChildDrawsAndLeavesNothingBehind)
{
	auto frame = new CFrame (CRect (0, 0, 200, 100));
	frame->setBackgroundColor (kGrey);
	frame->addView (new ColorView (CRect (20, 10, 60, 50), kRed));
	ASSERT_TRUE (open (frame));
	EXPECT_TRUE (frame->isOpen ());
	EXPECT_FALSE (open (frame)) << "an open frame does not open twice";
	const auto w = windowOf (frame);

	// a child of the host's window, with XEmbed info version 0 and the mapped flag
	EXPECT_EQ (display.parentOf (w), parent);
	EXPECT_EQ (display.property32 (w, "_XEMBED_INFO"), (std::vector<uint32_t> {0, 1}));
	int width = 0, height = 0;
	ASSERT_TRUE (display.geometry (w, width, height));
	EXPECT_EQ (width, 200);
	EXPECT_EQ (height, 100);
	EXPECT_EQ (runLoop->eventHandlerCount (), 1u);
	EXPECT_EQ (runLoop->timerCount (), 1u);
	EXPECT_EQ (X11::RunLoop::get (), runLoop.get ());

	// Drawing happens on the run loop after open, so the test waits for the red to appear before
	// capturing.
	ASSERT_TRUE (waitForPixel (w, 30, 20, kRed));
	Image img (display.capture (w));
	EXPECT_EQ (img.pixel (5, 5), kGrey);
	// The red view spans (20, 10) to (60, 50) with exclusive ends: (59, 49) is its last pixel, and
	// (60, 50) is already background.
	EXPECT_EQ (img.pixel (59, 49), kRed);
	EXPECT_EQ (img.pixel (60, 50), kGrey);
	img.writePNG ("frame-basic.png");

	// an expose is answered from the back buffer, without drawing the views again
	auto view = static_cast<ColorView*> (frame->getView (0));
	// Pending draws finish first, so `draws` is read only after they are done.
	runLoop->runFor (50);
	const int draws = view->draws;
	xcb_clear_area (display.get (), 1, w, 0, 0, 0, 0);
	display.sync ();
	runLoop->runFor (80);
	EXPECT_EQ (view->draws, draws);
	EXPECT_TRUE (waitForPixel (w, 30, 20, kRed));

	frame->close ();
	EXPECT_EQ (runLoop->eventHandlerCount (), 0u);
	EXPECT_EQ (runLoop->timerCount (), 0u);
	EXPECT_EQ (X11::RunLoop::get (), nullptr);
	display.sync ();
	EXPECT_FALSE (display.windowExists (w));
}

//------------------------------------------------------------------------
TEST_F (X11FrameTest, MouseWheelAndKeysReachTheViewsInFrameCoordinates)
{
	auto frame = new CFrame (CRect (0, 0, 300, 200));
	auto view = new InputView (CRect (50, 40, 250, 160));
	frame->addView (view);
	ASSERT_TRUE (open (frame));
	// Black at the origin means the first paint has landed, so input is sent to a window that is
	// already drawn.
	ASSERT_TRUE (waitForPixel (windowOf (frame), 0, 0, CColor (0, 0, 0)));
	int x = 0, y = 0;
	// Frame point (100, 90) lies inside the view (50, 40, 250, 160). `x` and `y` receive that
	// point in root coordinates.
	rootOf (frame, 100, 90, x, y);
	display.moveTo (x, y);
	// Runs the loop until the log holds at least `count` entries, for up to 2000 ms.
	auto settle = [&] (size_t count) {
		return runLoop->runUntil ([&] () { return view->log.size () >= count; }, 2000);
	};

	// click, then a second click within the double-click time, then a right click
	display.click (1);
	display.click (1);
	ASSERT_TRUE (settle (4));
	display.click (3);
	ASSERT_TRUE (settle (6));
	// (a view sees positions in its parent's coordinates, as VSTGUI's views do)
	EXPECT_EQ (view->log, (std::vector<std::string> {"down 2 100,90 x1", "up 2 100,90", "down 2 100,90 x2",
	                                                   "up 2 100,90", "down 8 100,90 x1", "up 8 100,90"}));
	view->log.clear ();

	// a drag keeps reporting the pressed button, beyond the view too
	display.button (1, true);
	display.moveTo (x + 30, y + 10);
	display.moveTo (x + 200, y + 10);
	display.button (1, false);
	ASSERT_TRUE (settle (4));
	// 130,100 is inside the view. 300,100 is past the view's right edge at 250 and at the frame's
	// own width, yet it is still reported while button 1 stays down.
	EXPECT_EQ (view->log, (std::vector<std::string> {"down 2 100,90 x1", "drag 2 130,100", "drag 2 300,100",
	                                                   "up 2 300,100"}));
	view->log.clear ();

	// leaving the window ends the hover; coming back starts it again
	display.moveTo (x, y);
	// Lets the move back to the start land, then clears it, so only the crossings below are
	// logged.
	runLoop->runFor (40);
	view->log.clear ();
	view->logCrossings = true;
	// Root x minus 150 is frame x -50, outside the window, which gives the exit. Moving back to
	// the start gives the enter.
	display.moveTo (x - 150, y);
	display.moveTo (x, y);
	ASSERT_TRUE (settle (2));
	EXPECT_EQ (view->log, (std::vector<std::string> {"exit", "enter"}));
	view->logCrossings = false;
	view->log.clear ();

	// Shift and Control ride along with a click (after the double-click time)
	runLoop->runFor (450);
	display.key (XKB_KEY_Shift_L, true);
	display.key (XKB_KEY_Control_L, true);
	display.click (1);
	display.key (XKB_KEY_Control_L, false);
	display.key (XKB_KEY_Shift_L, false);
	// Waiting for the "up" entry rather than a count is needed because the modifier presses add
	// entries of their own.
	ASSERT_TRUE (runLoop->runUntil ([&] () {
		return std::find (view->log.begin (), view->log.end (), "up 2 100,90") != view->log.end ();
	}));
	// (the modifier keys themselves reach the focus view as keys)
	EXPECT_NE (std::find (view->log.begin (), view->log.end (), "down 2 100,90 x1SC"), view->log.end ())
	    << ::testing::PrintToString (view->log);
	// Lets the modifier releases arrive, then clears them, before the wheel checks.
	runLoop->runFor (30);
	view->log.clear ();

	// wheel: buttons 4 to 7 are up, down, left, right; no down or up reaches the views
	display.moveTo (x, y);
	for (uint8_t b = 4; b <= 7; ++b)
		display.click (b);
	// Exactly four entries are expected: four wheel clicks, each logged as a wheel event and never
	// as a down or up.
	ASSERT_TRUE (settle (4));
	EXPECT_EQ (view->log, (std::vector<std::string> {"wheel 0 1", "wheel 0 -1", "wheel -1 0", "wheel 1 0"}));
	view->log.clear ();

	// keys: the click gave the window the focus, and the view is the focus view
	struct KeyCase
	{
		xkb_keysym_t sym;
		bool shift;
		std::string expected;
	};
	// Named keys log their virtual key with character 0. Space is the exception: it logs both
	// `VirtualKey::Space` and 32.
	const KeyCase keys[] = {
	    {XKB_KEY_a, false, "key 0 97"},
	    {XKB_KEY_a, true, "key 0 65S"},
	    {XKB_KEY_Return, false, "key " + std::to_string (static_cast<int> (VirtualKey::Return)) + " 0"},
	    {XKB_KEY_Escape, false, "key " + std::to_string (static_cast<int> (VirtualKey::Escape)) + " 0"},
	    {XKB_KEY_Up, false, "key " + std::to_string (static_cast<int> (VirtualKey::Up)) + " 0"},
	    {XKB_KEY_Down, true, "key " + std::to_string (static_cast<int> (VirtualKey::Down)) + " 0S"},
	    {XKB_KEY_space, false, "key " + std::to_string (static_cast<int> (VirtualKey::Space)) + " 32"},
	    {XKB_KEY_F5, false, "key " + std::to_string (static_cast<int> (VirtualKey::F5)) + " 0"},
	};
	for (auto& k : keys)
	{
		view->log.clear ();
		if (k.shift)
			display.key (XKB_KEY_Shift_L, true);
		display.tap (k.sym);
		if (k.shift)
			display.key (XKB_KEY_Shift_L, false);
		// The wait is not asserted. The check below reports a missing entry together with the
		// whole log, and `find` is used because a Shift press adds its own entry.
		runLoop->runUntil ([&] () {
			return std::find (view->log.begin (), view->log.end (), k.expected) != view->log.end ();
		}, 1000);
		// the Shift key itself arrives as a key too
		EXPECT_NE (std::find (view->log.begin (), view->log.end (), k.expected), view->log.end ())
		    << "keysym " << k.sym << ", got: " << ::testing::PrintToString (view->log);
	}

	// a held key repeats: presses marked as repeats, one release at the end
	view->log.clear ();
	// Holding the key for 900 ms gives the server's autorepeat time to start. Logging key ups
	// makes any release delivered between repeats visible.
	view->logKeyUps = true;
	display.key (XKB_KEY_Down, true);
	runLoop->runFor (900);
	display.key (XKB_KEY_Down, false);
	ASSERT_TRUE (runLoop->runUntil ([&] () { return !view->log.empty () && view->log.back () == "keyup"; }));
	// The log should read: the first press, then only "repeat" entries, then one "keyup". The
	// count check therefore expects every entry but the first and last to be a repeat, and at
	// least four entries means at least two repeats.
	ASSERT_GE (view->log.size (), 4u) << ::testing::PrintToString (view->log);
	EXPECT_EQ (view->log.front (), "key " + std::to_string (static_cast<int> (VirtualKey::Down)) + " 0");
	EXPECT_EQ (std::count (view->log.begin (), view->log.end (), "repeat"),
	           static_cast<std::ptrdiff_t> (view->log.size ()) - 2);
	frame->close ();
}

//------------------------------------------------------------------------
TEST_F (X11FrameTest, RedrawCoversWholeDevicePixelsAndIsCoalesced)
{
	// at zoom 0.75 the view covers device pixels 7.5 to 22.5: its partly covered edge
	// pixels must be redrawn with it, or its old colour stays there
	auto frame = new CFrame (CRect (0, 0, 100, 100));
	frame->setBackgroundColor (kGrey);
	auto view = new ColorView (CRect (10, 10, 30, 30), kRed);
	frame->addView (view);
	// The zoom is set before opening, so the window's first paint is already at 0.75.
	ASSERT_TRUE (frame->setZoom (0.75));
	ASSERT_TRUE (open (frame));
	const auto w = windowOf (frame);
	ASSERT_TRUE (waitForPixel (w, 15, 15, kRed));
	// Pixel 7 is half covered by the view, so it is a blend, neither pure red nor pure grey.
	const CColor redEdge = Image (display.capture (w)).pixel (7, 7);
	EXPECT_NE (redEdge, kRed);
	EXPECT_NE (redEdge, kGrey);

	// ten changes within one timer period are drawn in one pass
	runLoop->runFor (50);
	view->draws = 0;
	// The ten invalidations alternate colour and end on i = 9, which is odd, so the final colour
	// is green.
	for (int i = 0; i < 10; ++i)
	{
		view->color = i % 2 ? kGreen : kBlue;
		view->invalid ();
	}
	ASSERT_TRUE (waitForPixel (w, 15, 15, kGreen));
	// Running the loop a while longer after green appears catches any second draw before `draws`
	// is checked.
	runLoop->runFor (60);
	EXPECT_EQ (view->draws, 1);

	// the partly covered pixels show the new colour, exactly as a full redraw has them
	Image partial (display.capture (w));
	EXPECT_NE (partial.pixel (7, 7), redEdge) << "stale edge pixel";
	// A blend of green (30, 200, 60) with grey (60, 60, 60) has more green than red. A stale red
	// edge would have the opposite.
	EXPECT_GT (partial.pixel (7, 7).green, partial.pixel (7, 7).red);
	// A whole-frame invalidation gives a reference image. Every pixel of the top-left 30 by 30 of
	// the partial redraw must then match it exactly.
	frame->invalid ();
	runLoop->runUntil ([&] () { return view->draws == 2; });
	runLoop->runFor (40);
	Image full (display.capture (w));
	for (int y = 0; y < 30; ++y)
		for (int x = 0; x < 30; ++x)
			ASSERT_EQ (partial.pixel (x, y), full.pixel (x, y)) << x << "," << y;
	frame->close ();
}

//------------------------------------------------------------------------
TEST_F (X11FrameTest, WindowFollowsTheFrameSizeExactlyThroughZoomChanges)
{
	// zoom factors times content scales, as an editor sets them
	const double zooms[] = {0.75, 1., 1.25, 1.5, 2., 0.75 * 1.25, 1.5 * 1.75, 2. * 1.5};
	const CPoint templates[] = {CPoint (400, 300), CPoint (333, 211), CPoint (601, 397)};
	for (auto t : templates)
	{
		auto frame = new CFrame (CRect (0, 0, t.x, t.y));
		ASSERT_TRUE (open (frame));
		const auto w = windowOf (frame);
		auto windowSize = [&] () {
			display.sync ();
			int width = 0, height = 0;
			display.geometry (w, width, height);
			return CPoint (width, height);
		};
		for (auto a : zooms)
		{
			for (auto b : zooms)
			{
				ASSERT_TRUE (frame->setZoom (a));
				const auto first = windowSize ();
				// The window size is the template times the zoom, rounded: 333 by 211 at 0.75
				// gives 249.75 by 158.25, which becomes 250 by 158.
				EXPECT_EQ (first, CPoint (std::lround (t.x * a), std::lround (t.y * a)))
				    << t.x << "x" << t.y << " at " << a;
				ASSERT_TRUE (frame->setZoom (b));
				// Going to `b` and back to `a` must give exactly the first size again, so rounding
				// never drifts across zoom changes.
				ASSERT_TRUE (frame->setZoom (a));
				EXPECT_EQ (windowSize (), first) << a << " -> " << b << " -> " << a;
			}
		}
		frame->close ();
	}

	// a size beyond what X allows is held at the limit, not wrapped round
	auto frame = new CFrame (CRect (0, 0, 400, 300));
	ASSERT_TRUE (open (frame));
	// 400 × 200 = 80000 and 300 × 200 = 60000 are both past the limit, so both sides come out as
	// 32767.
	ASSERT_TRUE (frame->setZoom (200.));
	display.sync ();
	int width = 0, height = 0;
	ASSERT_TRUE (display.geometry (windowOf (frame), width, height));
	EXPECT_EQ (width, 32767);
	EXPECT_EQ (height, 32767);
	frame->close ();
}

//------------------------------------------------------------------------
TEST_F (X11FrameTest, ClosingInsideItsOwnEventCallbackUnregistersCleanly)
{
	auto frame = new CFrame (CRect (0, 0, 200, 100));
	auto view = new InputView (CRect (0, 0, 200, 100));
	frame->addView (view);
	ASSERT_TRUE (open (frame));
	ASSERT_TRUE (waitForPixel (windowOf (frame), 0, 0, CColor (0, 0, 0)));
	bool closed = false;
	view->onDown = [&] () {
		// a host tearing the editor down from a click: inside the frame's fd callback
		closed = true;
		frame->close ();
	};
	int x = 0, y = 0;
	rootOf (frame, 50, 50, x, y);
	display.moveTo (x, y);
	display.click (1);
	// The second click is sent after the first click's down has closed the frame.
	display.click (1);
	ASSERT_TRUE (runLoop->runUntil ([&] () { return closed; }));
	// Lets any events still queued after the close be handled before the counts are checked.
	runLoop->runFor (50);
	EXPECT_EQ (runLoop->eventHandlerCount (), 0u);
	EXPECT_EQ (runLoop->timerCount (), 0u);
	EXPECT_EQ (X11::RunLoop::get (), nullptr);
}

//------------------------------------------------------------------------
TEST_F (X11FrameTest, AHostDestroyingItsWindowFirstBreaksNothing)
{
	// the host destroys its window (and so ours) before it closes the editor
	auto frame = new CFrame (CRect (0, 0, 200, 100));
	frame->addView (new ColorView (CRect (10, 10, 50, 50), kRed));
	ASSERT_TRUE (open (frame));
	const auto w = windowOf (frame);
	ASSERT_TRUE (waitForPixel (w, 20, 20, kRed));
	// Destroying the parent also destroys the frame's child window, without the frame being told
	// first.
	xcb_destroy_window (display.get (), parent);
	display.sync ();
	// `windowOf` reports 0 once the frame has seen its window go. The calls after that must not
	// fail outright: `getGlobalPosition` and `setMouseCursor` return false.
	runLoop->runUntil ([&] () { return windowOf (frame) == 0; }, 1000);
	EXPECT_EQ (windowOf (frame), 0u);
	frame->invalid ();
	EXPECT_TRUE (frame->setZoom (1.5));
	auto pf = frame->getPlatformFrame ();
	CPoint p;
	EXPECT_FALSE (pf->getGlobalPosition (p));
	EXPECT_FALSE (pf->setMouseCursor (kCursorHand));
	runLoop->runFor (50);
	frame->close ();
	// The sum is zero only if both the handler count and the timer count are zero.
	EXPECT_EQ (runLoop->eventHandlerCount () + runLoop->timerCount (), 0u);
}

//------------------------------------------------------------------------
TEST_F (X11FrameTest, OpenAndCloseAHundredTimesLeavesNoHandlersOrDescriptors)
{
	auto once = [&] () {
		auto frame = new CFrame (CRect (0, 0, 120, 80));
		frame->setBackgroundColor (kGrey);
		frame->addView (new ColorView (CRect (10, 10, 40, 40), kRed));
		if (!open (frame))
			return false;
		runLoop->runFor (20);
		// Each round also changes the zoom before closing, so resizing is part of every open and
		// close.
		frame->setZoom (1.5);
		frame->close ();
		return runLoop->eventHandlerCount () == 0 && runLoop->timerCount () == 0;
	};
	// One warm-up round runs before the baseline is taken, so whatever a first open sets up and
	// keeps is already counted in it.
	ASSERT_TRUE (once ());
	const int descriptors = openDescriptors ();
	for (int i = 0; i < 100; ++i)
		ASSERT_TRUE (once ()) << "round " << i;
	EXPECT_EQ (openDescriptors (), descriptors);
	// There is one event-handler registration per open: the warm-up plus 100 rounds.
	EXPECT_EQ (runLoop->eventRegistrations, 101);
	EXPECT_EQ (X11::RunLoop::get (), nullptr);
}

//------------------------------------------------------------------------
TEST_F (X11FrameTest, BadParentsAndMissingRunLoopsLeaveTheFrameClosed)
{
	struct Case
	{
		const char* name;
		uintptr_t parent;
		PlatformType type;
		bool withConfig;
		bool withRunLoop;
	};
	const Case cases[] = {
	    {"null parent", 0, PlatformType::kX11EmbedWindowID, true, true},
	    {"window that does not exist", 0x3ffffff, PlatformType::kX11EmbedWindowID, true, true},
	    {"another platform's type", 1, PlatformType::kHWND, true, true},
	    {"no config", 1, PlatformType::kX11EmbedWindowID, false, true},
	    {"config without run loop", 1, PlatformType::kX11EmbedWindowID, true, false},
	};
	for (auto& c : cases)
	{
		auto frame = new CFrame (CRect (0, 0, 100, 100));
		X11::FrameConfig config;
		if (c.withRunLoop)
			config.runLoop = runLoop;
		// A case parent of 1 selects the fixture's real parent window. The last three cases thus
		// have a valid window and fail on their type, config or run loop instead.
		const uintptr_t p = c.parent == 1 ? parent : c.parent;
		EXPECT_FALSE (frame->open (reinterpret_cast<void*> (p), c.type, c.withConfig ? &config : nullptr))
		    << c.name;
		// A failed open leaves the frame closed, registers nothing on the loop, and sets no
		// current run loop.
		EXPECT_FALSE (frame->isOpen ()) << c.name;
		EXPECT_EQ (runLoop->eventHandlerCount () + runLoop->timerCount (), 0u) << c.name;
		EXPECT_EQ (X11::RunLoop::get (), nullptr) << c.name;
		frame->close ();
	}
	// the default native type is X11 here
	auto frame = new CFrame (CRect (0, 0, 100, 100));
	X11::FrameConfig config;
	config.runLoop = runLoop;
	EXPECT_TRUE (frame->open (reinterpret_cast<void*> (static_cast<uintptr_t> (parent)),
	                          PlatformType::kDefaultNative, &config));
	frame->close ();
}

//------------------------------------------------------------------------
TEST_F (X11FrameTest, TimersRunOnTheCurrentRunLoopAndMoveWithIt)
{
	int ticks = 0;
	auto timer = makeOwned<CVSTGUITimer> ([&] (CVSTGUITimer*) { ++ticks; }, 10, true);
	EXPECT_TRUE (timer->isRunning ());

	// no frame open: the timer waits
	runLoop->runFor (40);
	EXPECT_EQ (ticks, 0);

	// two frames on two run loops: the last opened is current; closing it hands back
	auto otherLoop = makeOwned<TestRunLoop> ();
	auto first = new CFrame (CRect (0, 0, 50, 50));
	auto second = new CFrame (CRect (0, 0, 50, 50));
	ASSERT_TRUE (open (first));
	EXPECT_EQ (runLoop->timerCount (), 2u); // redraw + our timer
	// Opening the second frame on `otherLoop` makes that loop current. The timer moves off
	// `runLoop` (2 down to 1) and onto `otherLoop` (redraw plus timer, 2).
	ASSERT_TRUE (open (second, otherLoop));
	EXPECT_EQ (X11::RunLoop::get (), otherLoop.get ());
	EXPECT_EQ (runLoop->timerCount (), 1u);
	EXPECT_EQ (otherLoop->timerCount (), 2u);
	EXPECT_TRUE (otherLoop->runUntil ([&] () { return ticks >= 3; }));
	second->close ();
	EXPECT_EQ (otherLoop->timerCount (), 0u);
	EXPECT_EQ (runLoop->timerCount (), 2u);
	ticks = 0;
	EXPECT_TRUE (runLoop->runUntil ([&] () { return ticks >= 3; }));

	// a timer that stops itself, and one that releases itself, inside the tick
	int selfStops = 0;
	// Each of these two timers acts on itself from inside its first tick. Both ran only once in 60
	// ms despite a 5 ms period, so they were taken off the loop at once.
	auto stopper = makeOwned<CVSTGUITimer> (
	    [&] (CVSTGUITimer* t) {
		    ++selfStops;
		    t->stop ();
	    },
	    5, true);
	int released = 0;
	new CVSTGUITimer (
	    [&] (CVSTGUITimer* t) {
		    ++released;
		    // `forget` drops the only reference to a timer that was never kept anywhere, inside
		    // its own tick.
		    t->forget ();
	    },
	    5, true);
	runLoop->runFor (60);
	EXPECT_EQ (selfStops, 1);
	EXPECT_EQ (released, 1);
	EXPECT_FALSE (stopper->isRunning ());

	// closing the last frame takes the timer off the host's loop; it resumes on the next
	first->close ();
	EXPECT_EQ (runLoop->timerCount (), 0u);
	ticks = 0;
	runLoop->runFor (40);
	EXPECT_EQ (ticks, 0);
	timer->stop ();
	auto third = new CFrame (CRect (0, 0, 50, 50));
	ASSERT_TRUE (open (third));
	// A stopped timer is not put on the loop of a newly opened frame, so only the redraw timer is
	// there.
	EXPECT_EQ (runLoop->timerCount (), 1u) << "a stopped timer stays off";
	timer->start ();
	// Starting the timer again and changing its fire time puts it back on the current loop.
	EXPECT_TRUE (timer->setFireTime (7));
	EXPECT_EQ (runLoop->timerCount (), 2u);
	// Dropping the last reference destroys the timer while it runs, and the count falls back to
	// the redraw timer alone.
	timer = nullptr; // destroyed while running: unregistered
	EXPECT_EQ (runLoop->timerCount (), 1u);
	third->close ();
}

//------------------------------------------------------------------------
TEST_F (X11FrameTest, CursorsAndPositionsAnswer)
{
	auto frame = new CFrame (CRect (0, 0, 200, 100));
	ASSERT_TRUE (open (frame));
	auto pf = frame->getPlatformFrame ();
	// Each cursor is accepted, and the hand comes again at the end, so a cursor already used once
	// can be set again.
	for (auto type : {kCursorHand, kCursorIBeam, kCursorWait, kCursorDefault, kCursorHand})
		EXPECT_TRUE (pf->setMouseCursor (type));
	CPoint pos;
	ASSERT_TRUE (pf->getGlobalPosition (pos));
	int rx = 0, ry = 0;
	display.rootPosition (windowOf (frame), rx, ry);
	EXPECT_EQ (pos, CPoint (rx, ry));
	// The pointer is placed 33 by 44 from the window's root position, so the frame reports it as
	// (33, 44) in its own coordinates.
	display.moveTo (rx + 33, ry + 44);
	CPoint mouse;
	ASSERT_TRUE (pf->getCurrentMousePosition (mouse));
	EXPECT_EQ (mouse, CPoint (33, 44));
	frame->close ();
}

} // anonymous
} // VSTGUI
