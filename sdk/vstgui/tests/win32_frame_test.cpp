// The Windows platform frame: a CFrame opened in a host's window (HWND), drawn on
// WM_PAINT and fed the window's mouse and keyboard messages.
#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cframe.h"
#include "vstgui/lib/platform/iplatformframe.h"
#include <windows.h>
#include <gtest/gtest.h>
#include <vector>

namespace VSTGUI {
namespace {

//------------------------------------------------------------------------
// A view that fills itself with a colour and records its input.
class RecordingView : public CView
{
public:
	explicit RecordingView (const CRect& size) : CView (size) { setWantsFocus (true); }

	void draw (CDrawContext* context) override
	{
		context->setFillColor (CColor (200, 40, 30));
		context->drawRect (getViewSize (), kDrawFilled);
		setDirty (false);
	}
	void onMouseDownEvent (MouseDownEvent& e) override
	{
		downs.push_back ({e.mousePosition, e.clickCount});
		e.consumed = true;
	}
	void onMouseUpEvent (MouseUpEvent& e) override
	{
		++ups;
		e.consumed = true;
	}
	void onMouseWheelEvent (MouseWheelEvent& e) override
	{
		wheel += e.deltaY;
		e.consumed = true;
	}
	void onKeyboardEvent (KeyboardEvent& e) override
	{
		if (e.type == EventType::KeyDown)
			keys.push_back (e.virt);
		e.consumed = true;
	}

	struct Down
	{
		CPoint where;
		uint32_t clicks;
	};
	std::vector<Down> downs;
	int ups {0};
	double wheel {0.};
	std::vector<VirtualKey> keys;
};

//------------------------------------------------------------------------
void pumpMessages (int milliseconds = 200)
{
	const auto until = GetTickCount () + static_cast<DWORD> (milliseconds);
	do
	{
		MSG msg;
		while (PeekMessageW (&msg, nullptr, 0, 0, PM_REMOVE))
		{
			TranslateMessage (&msg);
			DispatchMessageW (&msg);
		}
		Sleep (10);
	} while (GetTickCount () < until);
}

//------------------------------------------------------------------------
class Win32FrameTest : public ::testing::Test
{
protected:
	void SetUp () override
	{
		host = CreateWindowExW (0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 40, 40, 400, 300,
		                        nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);
		ASSERT_TRUE (host);
		frame = new CFrame (CRect (0, 0, 200, 100), nullptr);
		view = new RecordingView (CRect (20, 10, 120, 60));
		frame->addView (view);
	}
	void TearDown () override
	{
		if (frame)
			frame->close (); // closing releases the frame
		if (host)
			DestroyWindow (host);
	}
	HWND child () const
	{
		return frame->getPlatformFrame () ? static_cast<HWND> (frame->getPlatformFrame ()->getPlatformRepresentation ())
		                                  : nullptr;
	}

	HWND host {nullptr};
	CFrame* frame {nullptr};
	RecordingView* view {nullptr};
};

//------------------------------------------------------------------------
TEST_F (Win32FrameTest, OpensAsAChildOfTheHostsWindowAndClosesIt)
{
	EXPECT_FALSE (frame->open (host, PlatformType::kX11EmbedWindowID));
	EXPECT_FALSE (frame->open (nullptr, PlatformType::kHWND));
	ASSERT_TRUE (frame->open (host, PlatformType::kHWND));
	auto window = child ();
	ASSERT_TRUE (window);
	EXPECT_EQ (GetParent (window), host);
	EXPECT_EQ (frame->getPlatformFrame ()->getPlatformType (), PlatformType::kHWND);
	RECT client;
	GetClientRect (window, &client);
	EXPECT_EQ (client.right, 200);
	EXPECT_EQ (client.bottom, 100);
	frame->close ();
	frame = nullptr;
	EXPECT_FALSE (IsWindow (window));
}

//------------------------------------------------------------------------
TEST_F (Win32FrameTest, PaintsItsViewsIntoTheWindow)
{
	ASSERT_TRUE (frame->open (host, PlatformType::kHWND));
	auto window = child ();
	UpdateWindow (host);
	pumpMessages (500);
	// what the screen shows (PrintWindow copies nothing under wine)
	POINT origin {0, 0};
	ClientToScreen (window, &origin);
	auto screen = GetDC (nullptr);
	auto memory = CreateCompatibleDC (screen);
	auto picture = CreateCompatibleBitmap (screen, 200, 100);
	auto old = SelectObject (memory, picture);
	BitBlt (memory, 0, 0, 200, 100, screen, origin.x, origin.y, SRCCOPY);
	const auto inside = GetPixel (memory, 60, 30);
	const auto outside = GetPixel (memory, 150, 80);
	SelectObject (memory, old);
	DeleteObject (picture);
	DeleteDC (memory);
	ReleaseDC (nullptr, screen);
	EXPECT_NEAR (GetRValue (inside), 200, 3);
	EXPECT_NEAR (GetGValue (inside), 40, 3);
	EXPECT_NEAR (GetBValue (inside), 30, 3);
	EXPECT_EQ (GetRValue (outside), 0);
}

//------------------------------------------------------------------------
TEST_F (Win32FrameTest, ClicksWheelAndKeysReachTheView)
{
	ASSERT_TRUE (frame->open (host, PlatformType::kHWND));
	auto window = child ();
	SendMessageW (window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM (30, 20));
	EXPECT_EQ (GetCapture (), window); // the gesture keeps the mouse
	SendMessageW (window, WM_LBUTTONUP, 0, MAKELPARAM (30, 20));
	EXPECT_NE (GetCapture (), window);
	SendMessageW (window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM (31, 21));
	SendMessageW (window, WM_LBUTTONUP, 0, MAKELPARAM (31, 21));
	SendMessageW (window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM (5, 5)); // beside the view
	SendMessageW (window, WM_LBUTTONUP, 0, MAKELPARAM (5, 5));
	ASSERT_EQ (view->downs.size (), 2u);
	EXPECT_EQ (view->downs[0].where, CPoint (30, 20));
	EXPECT_EQ (view->downs[0].clicks, 1u);
	EXPECT_EQ (view->downs[1].clicks, 2u);
	EXPECT_EQ (view->ups, 2);

	// the wheel's position comes in screen coordinates
	POINT p {40, 30};
	ClientToScreen (window, &p);
	SendMessageW (window, WM_MOUSEWHEEL, static_cast<WPARAM> (static_cast<uint16_t> (-2 * WHEEL_DELTA)) << 16, MAKELPARAM (p.x, p.y));
	EXPECT_EQ (view->wheel, -2.);

	// the click gave the view the focus: keys reach it
	SendMessageW (window, WM_KEYDOWN, VK_LEFT, 1);
	SendMessageW (window, WM_KEYUP, VK_LEFT, 1 | (1u << 30) | (1u << 31));
	SendMessageW (window, WM_KEYDOWN, VK_F5, 1);
	EXPECT_EQ (view->keys, (std::vector<VirtualKey> {VirtualKey::Left, VirtualKey::F5}));
}

//------------------------------------------------------------------------
} // anonymous
} // VSTGUI
