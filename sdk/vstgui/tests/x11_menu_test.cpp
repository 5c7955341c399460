// The X11 popup menu on a real display: placement, keyboard and mouse choice, submenus,
// dismissal by Escape, by a click outside and by the frame closing; one answer each time.
#include "x11_testsupport.h"

#include "vstgui/lib/cmenuitem.h"
#include "vstgui/lib/controls/coptionmenu.h"

#include <gtest/gtest.h>

namespace VSTGUI {
namespace {

using namespace X11Test;

//------------------------------------------------------------------------
// The menu's layout in device pixels: 4 pixels of padding, entries 24 high,
// separators 9.
constexpr int kPadding = 4;
constexpr int kItemHeight = 24;
constexpr int kSeparatorHeight = 9;

//------------------------------------------------------------------------
struct Choice
{
	int calls {0};
	COptionMenu* menu {nullptr};
	int32_t index {-1};
};

//------------------------------------------------------------------------
class X11MenuTest : public FrameFixture
{
protected:
	void SetUp () override
	{
		FrameFixture::SetUp ();
		if (HasFatalFailure ())
			return;
		frame = new CFrame (CRect (0, 0, 400, 300));
		frame->setBackgroundColor (CColor (50, 54, 60));
		ASSERT_TRUE (open (frame));
		ASSERT_TRUE (waitForPixel (windowOf (frame), 0, 0, CColor (50, 54, 60)));

		// 0 Low, 1 Medium (checked), 2 -, 3 "Zoom" (title), 4 75%, 5 100%, 6 Locked
		// (disabled), 7 More > {0 Alpha, 1 Beta Ctrl+B}
		menu = makeOwned<COptionMenu> ();
		menu->addEntry ("Low");
		menu->addEntry ("Medium", -1, CMenuItem::kChecked);
		menu->addSeparator ();
		menu->addEntry ("Zoom", -1, CMenuItem::kTitle);
		menu->addEntry ("75%");
		menu->addEntry ("100%");
		menu->addEntry ("Locked", -1, CMenuItem::kDisabled);
		submenu = makeOwned<COptionMenu> ();
		submenu->addEntry ("Alpha");
		submenu->addEntry (new CMenuItem ("Beta", "b", kControl));
		menu->addEntry (submenu, "More");
	}
	void TearDown () override
	{
		if (frame)
			frame->close ();
		frame = nullptr;
	}

	/** Pops the menu up at a frame point and waits until its window shows. */
	bool popupAt (CPoint where)
	{
		const bool ok = menu->popup (frame, where, [this] (COptionMenu* m) {
			++choice.calls;
			choice.menu = m->getLastItemMenu (choice.index);
		});
		return ok && runLoop->runUntil ([&] () { return display.popupWindows ().size () == 1; });
	}
	bool waitClosed ()
	{
		return runLoop->runUntil ([&] () { return choice.calls > 0 && display.popupWindows ().empty (); });
	}
	void keys (std::initializer_list<xkb_keysym_t> syms)
	{
		for (auto s : syms)
		{
			display.tap (s);
			runLoop->runFor (15);
		}
	}
	/** The root position of the centre of entry index of the first level. */
	void entryCentre (int index, int& x, int& y)
	{
		auto windows = display.popupWindows ();
		ASSERT_FALSE (windows.empty ());
		display.rootPosition (windows.front (), x, y);
		int top = kPadding;
		for (int i = 0; i < index; ++i)
			top += menu->getEntry (i)->isSeparator () ? kSeparatorHeight : kItemHeight;
		x += 40;
		y += top + kItemHeight / 2;
	}
	/** After a menu has gone, the test can take the grabs: the menu let them go. */
	bool grabsReleased ()
	{
		auto c = display.get ();
		Reply<xcb_grab_pointer_reply_t> p (xcb_grab_pointer_reply (
		    c, xcb_grab_pointer (c, 0, display.root (), 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
		                         XCB_NONE, XCB_CURRENT_TIME),
		    nullptr));
		Reply<xcb_grab_keyboard_reply_t> k (xcb_grab_keyboard_reply (
		    c, xcb_grab_keyboard (c, 0, display.root (), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
		    nullptr));
		xcb_ungrab_pointer (c, XCB_CURRENT_TIME);
		xcb_ungrab_keyboard (c, XCB_CURRENT_TIME);
		display.sync ();
		return p && p->status == XCB_GRAB_STATUS_SUCCESS && k && k->status == XCB_GRAB_STATUS_SUCCESS;
	}

	CFrame* frame {nullptr};
	SharedPointer<COptionMenu> menu;
	SharedPointer<COptionMenu> submenu;
	Choice choice;
};

//------------------------------------------------------------------------
TEST_F (X11MenuTest, OpensAtTheGivenPlaceWithGrabsAndLooksRight)
{
	ASSERT_TRUE (popupAt (CPoint (60, 40)));
	auto windows = display.popupWindows ();
	int mx = 0, my = 0, fx = 0, fy = 0;
	display.rootPosition (windows.front (), mx, my);
	display.rootPosition (windowOf (frame), fx, fy);
	EXPECT_EQ (mx - fx, 60);
	EXPECT_EQ (my - fy, 40);
	EXPECT_FALSE (grabsReleased ()) << "the menu holds pointer and keyboard";

	// open the submenu and picture both levels over the frame
	keys ({XKB_KEY_Up, XKB_KEY_Right});
	ASSERT_TRUE (runLoop->runUntil ([&] () { return display.popupWindows ().size () == 2; }));
	runLoop->runFor (50);
	Image shot (display.captureScreen (fx, fy, 400, 300));
	ASSERT_TRUE (shot);
	EXPECT_TRUE (shot.writePNG ("menu-submenu.png"));
	// dark background, lighter text somewhere on the first entry's line
	EXPECT_LT (shot.pixel (62, 40 + kPadding + 2).red, 60);
	bool text = false;
	for (int x = 60 + 26; x < 60 + 60; ++x)
		text = text || shot.pixel (x, 40 + kPadding + kItemHeight / 2).red > 150;
	EXPECT_TRUE (text);

	keys ({XKB_KEY_Escape});
	EXPECT_TRUE (runLoop->runUntil ([&] () { return display.popupWindows ().size () == 1; }));
	EXPECT_EQ (choice.calls, 0) << "Escape in a submenu closes only the submenu";
	keys ({XKB_KEY_Escape});
	ASSERT_TRUE (waitClosed ());
	EXPECT_EQ (choice.calls, 1);
	EXPECT_EQ (choice.menu, nullptr);
	EXPECT_TRUE (grabsReleased ());
}

//------------------------------------------------------------------------
TEST_F (X11MenuTest, KeysChooseSkippingSeparatorsTitlesAndDisabledEntries)
{
	struct Case
	{
		const char* name;
		std::vector<xkb_keysym_t> keys;
		bool inSubmenu;
		int32_t index;
	};
	const Case cases[] = {
	    {"first", {XKB_KEY_Down, XKB_KEY_Return}, false, 0},
	    {"past separator and title", {XKB_KEY_Down, XKB_KEY_Down, XKB_KEY_Down, XKB_KEY_Return}, false, 4},
	    {"past disabled to submenu and back round", {XKB_KEY_Up, XKB_KEY_Up, XKB_KEY_Up, XKB_KEY_Return}, false, 4},
	    {"wraps to the top", {XKB_KEY_Up, XKB_KEY_Down, XKB_KEY_Return}, false, 0},
	    {"submenu by Right", {XKB_KEY_Up, XKB_KEY_Right, XKB_KEY_Down, XKB_KEY_Return}, true, 1},
	    {"submenu by Return", {XKB_KEY_Up, XKB_KEY_Return, XKB_KEY_Return}, true, 0},
	    {"Left closes the submenu", {XKB_KEY_Up, XKB_KEY_Right, XKB_KEY_Left, XKB_KEY_Up, XKB_KEY_Return}, false, 5},
	};
	for (auto& c : cases)
	{
		choice = {};
		ASSERT_TRUE (popupAt (CPoint (20, 20))) << c.name;
		for (auto k : c.keys)
			keys ({k});
		ASSERT_TRUE (waitClosed ()) << c.name;
		EXPECT_EQ (choice.calls, 1) << c.name;
		EXPECT_EQ (choice.menu, c.inSubmenu ? submenu.get () : menu.get ()) << c.name;
		EXPECT_EQ (choice.index, c.index) << c.name;
		EXPECT_TRUE (grabsReleased ()) << c.name;
	}
}

//------------------------------------------------------------------------
TEST_F (X11MenuTest, MouseChoosesAnEntryAndAClickOutsideDismisses)
{
	// a click on the menu's border chooses nothing; a click on an entry does
	int fx = 0, fy = 0;
	display.rootPosition (windowOf (frame), fx, fy);
	display.moveTo (fx + 100, fy + 100);
	ASSERT_TRUE (popupAt (CPoint (100, 100)));
	display.click (1);
	runLoop->runFor (60);
	EXPECT_EQ (choice.calls, 0);
	int x = 0, y = 0;
	entryCentre (5, x, y);
	display.moveTo (x, y);
	runLoop->runFor (30);
	display.click (1);
	ASSERT_TRUE (waitClosed ());
	EXPECT_EQ (choice.menu, menu.get ());
	EXPECT_EQ (choice.index, 5);

	// clicks on a separator, a title or a disabled entry choose nothing
	choice = {};
	ASSERT_TRUE (popupAt (CPoint (100, 100)));
	for (int index : {2, 3, 6})
	{
		entryCentre (index, x, y);
		display.moveTo (x, y);
		display.click (1);
		runLoop->runFor (40);
	}
	EXPECT_EQ (choice.calls, 0);

	// a click outside every level closes the menu with nothing chosen
	display.moveTo (fx + 5, fy + 5);
	display.click (1);
	ASSERT_TRUE (waitClosed ());
	EXPECT_EQ (choice.calls, 1);
	EXPECT_EQ (choice.menu, nullptr);
	EXPECT_TRUE (grabsReleased ());

	// hovering the submenu entry opens it; its entry is chosen by a click
	choice = {};
	ASSERT_TRUE (popupAt (CPoint (100, 100)));
	entryCentre (7, x, y);
	display.moveTo (x, y);
	ASSERT_TRUE (runLoop->runUntil ([&] () { return display.popupWindows ().size () == 2; }));
	auto windows = display.popupWindows ();
	int sx = 0, sy = 0;
	display.rootPosition (windows.back (), sx, sy);
	display.moveTo (sx + 30, sy + kPadding + kItemHeight + kItemHeight / 2);
	runLoop->runFor (30);
	display.click (1);
	ASSERT_TRUE (waitClosed ());
	EXPECT_EQ (choice.menu, submenu.get ());
	EXPECT_EQ (choice.index, 1);
}

//------------------------------------------------------------------------
TEST_F (X11MenuTest, ZoomedFrameAndClosingFrameAnswerOnce)
{
	// the place is in frame coordinates, whatever the zoom
	ASSERT_TRUE (frame->setZoom (1.5));
	ASSERT_TRUE (popupAt (CPoint (90, 60)));
	int mx = 0, my = 0, fx = 0, fy = 0;
	display.rootPosition (display.popupWindows ().front (), mx, my);
	display.rootPosition (windowOf (frame), fx, fy);
	EXPECT_EQ (mx - fx, 90);
	EXPECT_EQ (my - fy, 60);

	// the frame closing takes the menu with it, with one answer
	frame->close ();
	frame = nullptr;
	EXPECT_EQ (choice.calls, 1);
	EXPECT_EQ (choice.menu, nullptr);
	display.sync ();
	EXPECT_TRUE (runLoop->runUntil ([&] () { return display.popupWindows ().empty (); }));
	EXPECT_TRUE (grabsReleased ());
	EXPECT_EQ (runLoop->eventHandlerCount () + runLoop->timerCount (), 0u);
}

//------------------------------------------------------------------------
TEST_F (X11MenuTest, AZoomedFrameShowsAMenuOfMatchingSizeNeverSmaller)
{
	auto menuSize = [&] (double zoom) {
		EXPECT_TRUE (frame->setZoom (zoom));
		choice = {};
		EXPECT_TRUE (popupAt (CPoint (20, 20)));
		int w = 0, h = 0;
		display.geometry (display.popupWindows ().front (), w, h);
		keys ({XKB_KEY_Escape});
		EXPECT_TRUE (waitClosed ());
		return CPoint (w, h);
	};
	const auto one = menuSize (1.);
	EXPECT_EQ (one.y, 2 * kPadding + 7 * kItemHeight + kSeparatorHeight);
	EXPECT_EQ (menuSize (0.5), one) << "a small editor keeps a readable menu";
	EXPECT_EQ (menuSize (2.), CPoint (2 * one.x, 2 * one.y));
	const auto oneAndHalf = menuSize (1.5);
	EXPECT_EQ (oneAndHalf, CPoint (std::lround (1.5 * one.x), std::lround (1.5 * one.y)));

	// at 2 the entries are twice as high: the sixth entry's centre chooses it
	ASSERT_TRUE (frame->setZoom (2.));
	choice = {};
	ASSERT_TRUE (popupAt (CPoint (20, 20)));
	int mx = 0, my = 0;
	display.rootPosition (display.popupWindows ().front (), mx, my);
	Image shot (display.captureScreen (mx, my, 2 * one.x, 2 * one.y));
	ASSERT_TRUE (shot);
	EXPECT_TRUE (shot.writePNG ("menu-zoom-2.png"));
	const int top = 2 * (kPadding + 4 * kItemHeight + kSeparatorHeight);
	display.moveTo (mx + 80, top + my + kItemHeight);
	runLoop->runFor (30);
	display.click (1);
	ASSERT_TRUE (waitClosed ());
	EXPECT_EQ (choice.menu, menu.get ());
	EXPECT_EQ (choice.index, 5);
}

} // anonymous
} // VSTGUI

namespace VSTGUI {
namespace {

//------------------------------------------------------------------------
TEST_F (X11MenuTest, AMenuKeptPastItsFrameAnswersNothingChosen)
{
	auto platformMenu = frame->getPlatformFrame ()->createPlatformOptionMenu ();
	ASSERT_TRUE (platformMenu);
	frame->close ();
	frame = nullptr;
	int calls = 0;
	platformMenu->popup (menu, [&] (COptionMenu* m, PlatformOptionMenuResult r) {
		++calls;
		EXPECT_EQ (m, menu.get ());
		EXPECT_EQ (r.menu, nullptr);
	});
	EXPECT_EQ (calls, 1);
	EXPECT_TRUE (display.popupWindows ().empty ());
}

//------------------------------------------------------------------------
TEST_F (X11MenuTest, AnOptionMenuControlOpensBelowItselfOnAClick)
{
	// a click on the control opens the menu from inside the frame's event dispatch,
	// while the pressed button still holds the pointer
	auto control = new COptionMenu (CRect (50, 60, 150, 80), nullptr, -1);
	control->addEntry ("Soft");
	control->addEntry ("Hard");
	control->addEntry ("Brick");
	frame->addView (control);
	int fx = 0, fy = 0;
	display.rootPosition (windowOf (frame), fx, fy);
	display.moveTo (fx + 100, fy + 70);
	display.click (1);
	ASSERT_TRUE (runLoop->runUntil ([&] () { return display.popupWindows ().size () == 1; }));
	int mx = 0, my = 0;
	display.rootPosition (display.popupWindows ().front (), mx, my);
	EXPECT_EQ (mx - fx, 50);
	EXPECT_EQ (my - fy, 80);

	// the release of the opening click chose nothing; keys choose the third entry
	runLoop->runFor (40);
	EXPECT_EQ (control->getValue (), 0.f);
	keys ({XKB_KEY_Down, XKB_KEY_Down, XKB_KEY_Down, XKB_KEY_Return});
	ASSERT_TRUE (runLoop->runUntil ([&] () { return display.popupWindows ().empty (); }));
	EXPECT_EQ (control->getValue (), 2.f);
	EXPECT_TRUE (grabsReleased ());
}

} // anonymous
} // VSTGUI
