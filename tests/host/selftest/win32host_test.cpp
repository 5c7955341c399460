// The Windows editor host against a plain frame of the UI library in its parent
// window: the input it posts arrives as the frame's events (drags, double clicks,
// the wheel, keys), a popup menu gets the keys typed into it, and a screenshot
// holds what the frame drew, through a PNG file and back.
#include "testhost/editorhost.h"

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cframe.h"
#include "vstgui/lib/controls/coptionmenu.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace VSTGUI;
using TestHost::RunLoop;
using TestHost::Win32Host;

class Recorder : public CView
{
public:
	Recorder () : CView (CRect (10, 10, 110, 60)) { setWantsFocus (true); }
	void draw (CDrawContext* context) override
	{
		context->setFillColor (CColor (30, 160, 90));
		context->drawRect (getViewSize (), kDrawFilled);
		setDirty (false);
	}
	void onMouseDownEvent (MouseDownEvent& e) override
	{
		log += "D" + std::to_string (e.clickCount) + " ";
		e.consumed = true;
	}
	void onMouseMoveEvent (MouseMoveEvent& e) override
	{
		if (e.buttonState.isLeft ())
			log += "M ";
		e.consumed = true;
	}
	void onMouseUpEvent (MouseUpEvent& e) override
	{
		log += "U ";
		e.consumed = true;
	}
	void onMouseWheelEvent (MouseWheelEvent& e) override
	{
		log += "W" + std::to_string (static_cast<int> (e.deltaY)) + " ";
		e.consumed = true;
	}
	void onKeyboardEvent (KeyboardEvent& e) override
	{
		if (e.type == EventType::KeyDown)
			log += e.virt == VirtualKey::Up ? "K^ " : "K? ";
		e.consumed = true;
	}
	std::string log;
};

class Win32HostTest : public ::testing::Test
{
protected:
	void SetUp () override
	{
		ASSERT_TRUE (host.ok ());
		EXPECT_EQ (host.child (), 0u);
		frame = new CFrame (CRect (0, 0, 200, 100), nullptr);
		view = new Recorder;
		frame->addView (view);
		ASSERT_TRUE (frame->open (host.parentHandle (), PlatformType::kHWND));
		loop.run (200);
	}
	void TearDown () override
	{
		if (frame)
			frame->close ();
	}
	Win32Host host;
	RunLoop loop;
	CFrame* frame {nullptr};
	Recorder* view {nullptr};
};

TEST_F (Win32HostTest, InputArrivesAsTheFramesEvents)
{
	const auto child = host.child ();
	ASSERT_NE (child, 0u);
	int w = 0, h = 0;
	ASSERT_TRUE (host.size (child, w, h));
	EXPECT_EQ (w, 200);
	EXPECT_EQ (h, 100);
	// a drag, then a double click
	host.move (child, 20, 20);
	host.press (1);
	host.move (child, 30, 25);
	host.release (1);
	host.click (child, 40, 30);
	host.click (child, 40, 30);
	loop.run (100);
	EXPECT_EQ (view->log, "D1 M U D1 U D2 U ");
	// the wheel where the pointer is, and keys to the view the click focused
	view->log.clear ();
	host.press (4);
	host.press (5);
	host.key (VK_UP);
	loop.run (100);
	EXPECT_EQ (view->log, "W1 W-1 K^ ");
	// nothing outside the view
	view->log.clear ();
	host.click (child, 150, 80);
	loop.run (100);
	EXPECT_EQ (view->log, "");
}

TEST_F (Win32HostTest, KeysAreTypedIntoTheNextPopupMenu)
{
	auto menu = makeOwned<COptionMenu> ();
	menu->addEntry ("one");
	menu->addEntry ("two");
	menu->addEntry ("three");
	struct Case
	{
		std::vector<uint32_t> keys;
		int32_t chosen;
	};
	for (const auto& c : std::vector<Case> {{{VK_DOWN, VK_DOWN, VK_RETURN}, 1}, {{VK_UP, VK_RETURN}, 2}, {{VK_ESCAPE}, -1}})
	{
		host.typeInNextMenu (c.keys);
		int32_t chosen = -1;
		ASSERT_TRUE (menu->popup (frame, CPoint (20, 20), [&] (COptionMenu* m) { chosen = m->getLastResult (); }));
		EXPECT_TRUE (host.menuShown ());
		EXPECT_EQ (chosen, c.chosen);
	}
}

TEST_F (Win32HostTest, ScreenshotsHoldWhatTheFrameDrew)
{
	const auto child = host.child ();
	int w = 0, h = 0;
	std::vector<uint32_t> px;
	ASSERT_TRUE (host.pixels (child, w, h, px));
	ASSERT_EQ (px.size (), 200u * 100u);
	EXPECT_EQ (px[20 * 200 + 50], 0x1EA05Au); // inside the view
	char folder[MAX_PATH];
	ASSERT_GT (GetTempPathA (MAX_PATH, folder), 0u);
	const std::string file = std::string (folder) + "lumbrask-win32host-test.png";
	ASSERT_TRUE (host.screenshot (child, file));
	int rw = 0, rh = 0;
	std::vector<uint32_t> read;
	ASSERT_TRUE (Win32Host::readPng (file, rw, rh, read));
	EXPECT_EQ (rw, 200);
	EXPECT_EQ (rh, 100);
	EXPECT_EQ (read, px);
	std::remove (file.c_str ());
	// a closed window gives nothing
	frame->close ();
	frame = nullptr;
	EXPECT_EQ (host.child (), 0u);
	EXPECT_FALSE (host.pixels (child, w, h, px));
	EXPECT_FALSE (Win32Host::readPng (file, rw, rh, read));
}

} // namespace
