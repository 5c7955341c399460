// The Windows platform frame: a CFrame opened in a host's window (HWND), drawn on
// WM_PAINT and fed the window's mouse and keyboard messages.
#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cframe.h"
#include "vstgui/lib/controls/coptionmenu.h"
#include "vstgui/lib/controls/ctextlabel.h"
#include "vstgui/lib/platform/iplatformframe.h"
#include "vstgui/lib/platform/win32/win32frame.h"
#include <windows.h>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace VSTGUI {
namespace {

//------------------------------------------------------------------------
// A view that fills itself with a colour and records its input.
class RecordingView : public CView
{
public:
	// Asking for focus lets the click in the input test give this view the focus, so the later key
	// messages reach it.
	explicit RecordingView (const CRect& size) : CView (size) { setWantsFocus (true); }

	void draw (CDrawContext* context) override
	{
		// The paint test reads back this colour, 200, 40, 30, from the screen, allowing 3 either
		// way on each channel.
		context->setFillColor (CColor (200, 40, 30));
		context->drawRect (getViewSize (), kDrawFilled);
		setDirty (false);
	}
	void onMouseDownEvent (MouseDownEvent& e) override
	{
		// The click count tells a single click from a double click: WM_LBUTTONDBLCLK is expected
		// to arrive as 2.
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
		// Wheel steps add up; one message of two notches downward should give -2.
		wheel += e.deltaY;
		e.consumed = true;
	}
	void onKeyboardEvent (KeyboardEvent& e) override
	{
		// Only key-down is recorded; key-up is still consumed, so each press gives one entry.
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
		// Drains every queued message, then sleeps 10 ms, until the deadline; WM_PAINT and other
		// messages posted during the wait are still handled, and the loop runs at least once even
		// for 0 ms.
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
		// A visible 400 x 300 STATIC window stands in for the host's window; the frame stays
		// closed here, and each test opens it itself.
		host = CreateWindowExW (0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 40, 40, 400, 300,
		                        nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);
		ASSERT_TRUE (host);
		frame = new CFrame (CRect (0, 0, 200, 100), nullptr);
		view = new RecordingView (CRect (20, 10, 120, 60));
		// The view is added before open, so it is already in place for the first paint.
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
		// The platform frame exists only after a successful open; until then the window is null.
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
	// A platform type other than kHWND and a null parent are both expected to be refused, with the
	// frame left unopened.
	EXPECT_FALSE (frame->open (host, PlatformType::kX11EmbedWindowID));
	EXPECT_FALSE (frame->open (nullptr, PlatformType::kHWND));
	ASSERT_TRUE (frame->open (host, PlatformType::kHWND));
	auto window = child ();
	ASSERT_TRUE (window);
	EXPECT_EQ (GetParent (window), host);
	EXPECT_EQ (frame->getPlatformFrame ()->getPlatformType (), PlatformType::kHWND);
	RECT client;
	GetClientRect (window, &client);
	// The test expects the child window's client area to be the frame's 200 x 100.
	EXPECT_EQ (client.right, 200);
	EXPECT_EQ (client.bottom, 100);
	frame->close ();
	// The pointer is cleared so that TearDown does not close the frame a second time.
	frame = nullptr;
	// Closing the frame is expected to destroy its child window too.
	EXPECT_FALSE (IsWindow (window));
}

//------------------------------------------------------------------------
TEST_F (Win32FrameTest, PaintsItsViewsIntoTheWindow)
{
	ASSERT_TRUE (frame->open (host, PlatformType::kHWND));
	auto window = child ();
	UpdateWindow (host);
	// UpdateWindow sends the first paint, and pumping lets the screen settle before it is read.
	pumpMessages (500);
	// what the screen shows (PrintWindow copies nothing under wine)
	POINT origin {0, 0};
	ClientToScreen (window, &origin);
	auto screen = GetDC (nullptr);
	auto memory = CreateCompatibleDC (screen);
	auto picture = CreateCompatibleBitmap (screen, 200, 100);
	auto old = SelectObject (memory, picture);
	// The copy comes from the screen itself, so only what is visible on the screen at the window's
	// place is read.
	BitBlt (memory, 0, 0, 200, 100, screen, origin.x, origin.y, SRCCOPY);
	// Point (60, 30) lies inside the view's rectangle (20, 10, 120, 60); point (150, 80) lies
	// outside it, where no red is expected.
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
	// MAKELPARAM puts x in the low word and y in the high word, in client pixels.
	SendMessageW (window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM (30, 20));
	EXPECT_EQ (GetCapture (), window); // the gesture keeps the mouse
	SendMessageW (window, WM_LBUTTONUP, 0, MAKELPARAM (30, 20));
	EXPECT_NE (GetCapture (), window);
	// The double-click message itself is expected to count as the second click.
	SendMessageW (window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM (31, 21));
	SendMessageW (window, WM_LBUTTONUP, 0, MAKELPARAM (31, 21));
	// The click at (5, 5) lies outside the view, so it adds neither a down nor an up: the view
	// sees 2 downs and 2 ups.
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
	// -2 * WHEEL_DELTA is -240; the cast through uint16_t keeps its low 16 bits in the high word
	// of wParam, and the view is expected to get -240 / 120 = -2.
	SendMessageW (window, WM_MOUSEWHEEL, static_cast<WPARAM> (static_cast<uint16_t> (-2 * WHEEL_DELTA)) << 16, MAKELPARAM (p.x, p.y));
	EXPECT_EQ (view->wheel, -2.);

	// the click gave the view the focus: keys reach it
	SendMessageW (window, WM_KEYDOWN, VK_LEFT, 1);
	// The key-up lParam carries a repeat count of 1 with bit 30 (key was down) and bit 31 (being
	// released) set, as Windows sends for a release.
	SendMessageW (window, WM_KEYUP, VK_LEFT, 1 | (1u << 30) | (1u << 31));
	SendMessageW (window, WM_KEYDOWN, VK_F5, 1);
	// Only the two key-down messages appear; the key-up is not recorded.
	EXPECT_EQ (view->keys, (std::vector<VirtualKey> {VirtualKey::Left, VirtualKey::F5}));
}

//------------------------------------------------------------------------
// Scaled windows: the frame's DPI comes from a fake, as the test cannot change the screen's.
//------------------------------------------------------------------------
unsigned fakeDpi = 96;
// The argument is ignored; once the scale fixture installs this function, a test sets a window's
// DPI just by writing fakeDpi.
unsigned fakeDpiQuery (void*) { return fakeDpi; }

// A view of one colour that counts its draws.
class ColorView : public CView
{
public:
	ColorView (const CRect& size, const CColor& color) : CView (size), color (color) {}
	void draw (CDrawContext* context) override
	{
		context->setFillColor (color);
		context->drawRect (getViewSize (), kDrawFilled);
		setDirty (false);
	}
	void onMouseDownEvent (MouseDownEvent& e) override
	{
		// Click positions are kept in frame coordinates, so they can be compared with device
		// pixels divided by the scale.
		downs.push_back (e.mousePosition);
		e.consumed = true;
	}
	void onMouseWheelEvent (MouseWheelEvent& e) override
	{
		// The wheel position is kept so it can be checked against the click made at the same
		// device pixel.
		wheels.push_back (e.mousePosition);
		e.consumed = true;
	}
	CColor color;
	std::vector<CPoint> downs;
	std::vector<CPoint> wheels;
};

// What the screen shows of a window's client area (BitBlt from the screen's DC: wine's
// PrintWindow copies nothing).
struct Capture
{
	explicit Capture (HWND window)
	{
		RECT client;
		GetClientRect (window, &client);
		width = client.right;
		height = client.bottom;
		POINT origin {0, 0};
		ClientToScreen (window, &origin);
		auto screen = GetDC (nullptr);
		auto memory = CreateCompatibleDC (screen);
		BITMAPINFO info {};
		info.bmiHeader.biSize = sizeof (info.bmiHeader);
		info.bmiHeader.biWidth = width;
		// A negative height makes the DIB top-down, so row 0 is the top row and a pixel sits at
		// pixels[y * width + x].
		info.bmiHeader.biHeight = -height;
		info.bmiHeader.biPlanes = 1;
		info.bmiHeader.biBitCount = 32;
		info.bmiHeader.biCompression = BI_RGB;
		void* bits = nullptr;
		auto dib = CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
		auto old = SelectObject (memory, dib);
		BitBlt (memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
		// GdiFlush makes sure GDI has finished the BitBlt before the DIB's bits are read.
		GdiFlush ();
		auto words = static_cast<const uint32_t*> (bits);
		// The pixels are copied, so they stay readable after the DIB is freed below.
		pixels.assign (words, words + static_cast<size_t> (width) * static_cast<size_t> (height));
		SelectObject (memory, old);
		DeleteObject (dib);
		DeleteDC (memory);
		ReleaseDC (nullptr, screen);
	}
	CColor pixel (int x, int y) const
	{
		// A point outside the capture gives transparent black instead of reading past the buffer,
		// so tests can probe edges freely.
		if (x < 0 || y < 0 || x >= width || y >= height)
			return CColor (0, 0, 0, 0);
		const uint32_t v = pixels[static_cast<size_t> (y) * static_cast<size_t> (width) + static_cast<size_t> (x)];
		// A 32-bit BI_RGB pixel holds blue in the low byte, then green, then red; the top byte is
		// ignored and alpha is set to 255.
		return CColor ((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff, 255);
	}
	bool writePNG (const std::string& path) const
	{
		// The capture is rebuilt as a CBitmap one pixel at a time, so it can be saved for a person
		// to inspect.
		auto bitmap = makeOwned<CBitmap> (CPoint (width, height));
		auto access = CBitmapPixelAccess::create (bitmap, false);
		if (!access)
			return false;
		for (int y = 0; y < height; ++y)
			for (int x = 0; x < width; ++x)
				if (access->setPosition (static_cast<uint32_t> (x), static_cast<uint32_t> (y)))
					access->setColor (pixel (x, y));
		access = nullptr;
		return bitmap->writePNG (path.c_str ());
	}
	int width {0};
	int height {0};
	std::vector<uint32_t> pixels;
};

// Only red, green and blue are compared, each within the tolerance; alpha is ignored, so (198, 41,
// 30) counts as close to kRed.
bool closeTo (const CColor& a, const CColor& b, int tolerance = 3)
{
	return std::abs (a.red - b.red) <= tolerance && std::abs (a.green - b.green) <= tolerance &&
	       std::abs (a.blue - b.blue) <= tolerance;
}

SharedPointer<CBitmap> solidBitmap (CCoord w, CCoord h, double scale, const CColor& color)
{
	// The scale sets how many pixels back the w x h size: 40 x 40 at scale 2 gives an 80 x 80
	// representation.
	auto context = COffscreenContext::create (CPoint (w, h), scale);
	context->setFillColor (color);
	context->drawRect (CRect (0, 0, w, h), kDrawFilled);
	context->endDraw ();
	return context->getBitmap ();
}

class Win32FrameScaleTest : public ::testing::Test
{
protected:
	void SetUp () override
	{
		// The fake DPI query is installed before any frame opens, so every frame in these tests
		// reads fakeDpi.
		Win32::setDpiQuery (&fakeDpiQuery);
		host = CreateWindowExW (0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 40, 40,
		                        1000, 700, nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);
		ASSERT_TRUE (host);
	}
	void TearDown () override
	{
		if (host)
			DestroyWindow (host);
		// Restoring the default query and 96 keeps the later tests unscaled.
		Win32::setDpiQuery (nullptr);
		fakeDpi = 96;
	}
	static HWND windowOf (CFrame* frame)
	{
		return frame->getPlatformFrame () ? static_cast<HWND> (frame->getPlatformFrame ()->getPlatformRepresentation ())
		                                  : nullptr;
	}
	static CPoint clientSize (HWND window)
	{
		RECT client;
		GetClientRect (window, &client);
		return CPoint (client.right, client.bottom);
	}
	void showAndPaint ()
	{
		UpdateWindow (host);
		pumpMessages (400);
	}
	static std::filesystem::path outputDir ()
	{
		auto dir = std::filesystem::path (VSTGUI_TEST_OUTPUT_DIR) / "win32";
		std::filesystem::create_directories (dir);
		return dir;
	}

	HWND host {nullptr};
};

const CColor kGrey (60, 60, 60);
const CColor kRed (200, 40, 30);
const CColor kGreen (30, 180, 60);

struct ScaleCase
{
	double scale; // the window's DPI / 96
	double zoom;  // the frame's zoom (an editor's zoom factor)
};
// Gives text such as "scale 1.5 zoom 1.25", used both for the trace and for the names of saved
// pictures.
std::string nameOf (const ScaleCase& c)
{
	std::ostringstream s;
	s << "scale " << c.scale << " zoom " << c.zoom;
	return s.str ();
}
// Most products of scale and zoom are not whole numbers, for example 1.25, 1.5 and 0.875, so view
// edges land inside device pixels.
const ScaleCase kScaleCases[] = {{1., 1.}, {1.25, 1.}, {1.5, 1.}, {2., 1.}, {2., 0.75}, {1.5, 1.25}, {1.75, 0.5}};

//------------------------------------------------------------------------
TEST_F (Win32FrameScaleTest, WindowClicksAndRedrawsAreInDevicePixels)
{
	for (const auto& c : kScaleCases)
	{
		SCOPED_TRACE (nameOf (c));
		// 96 times the scale: for example 1.25 gives 120 and 1.75 gives 168.
		fakeDpi = static_cast<unsigned> (96 * c.scale);
		// For scale 2 and zoom 0.75, k = 1.5.
		const double k = c.scale * c.zoom; // device pixels per template unit
		// The odd 201 x 101 size makes scaled sizes fractional: at zoom 0.75 and scale 2, 201 *
		// 1.5 = 301.5.
		auto frame = new CFrame (CRect (0, 0, 201, 101), nullptr);
		frame->setBackgroundColor (kGrey);
		// edges at fractional device pixels for most cases
		auto view = new ColorView (CRect (21, 11, 121, 61), kRed);
		frame->addView (view);
		// The zoom is set before open, so the window is created at the zoomed size.
		ASSERT_TRUE (frame->setZoom (c.zoom));
		ASSERT_TRUE (frame->open (host, PlatformType::kHWND));
		const auto window = windowOf (frame);
		// The scale factor follows the DPI only; the zoom is expected to be left out of it.
		EXPECT_EQ (frame->getScaleFactor (), c.scale);

		// the window: the frame's size in whole device pixels
		EXPECT_EQ (clientSize (window), CPoint (std::lround (201 * c.zoom * c.scale), std::lround (101 * c.zoom * c.scale)));
		CRect reported;
		ASSERT_TRUE (frame->getPlatformFrame ()->getSize (reported));
		// The platform frame reports its size in device pixels divided by the scale, for example
		// 302 / 2 = 151.
		EXPECT_NEAR (reported.getWidth (), clientSize (window).x / c.scale, 1e-9);

		// a click and the wheel at a device pixel reach the view at its frame coordinate
		const POINT device {std::lround (60 * k), std::lround (33 * k)};
		SendMessageW (window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM (device.x, device.y));
		SendMessageW (window, WM_LBUTTONUP, 0, MAKELPARAM (device.x, device.y));
		POINT screen = device;
		ClientToScreen (window, &screen);
		// The wheel message carries screen coordinates, so the same device point is converted
		// first; its position must match the click's.
		SendMessageW (window, WM_MOUSEWHEEL, static_cast<WPARAM> (WHEEL_DELTA) << 16, MAKELPARAM (screen.x, screen.y));
		ASSERT_EQ (view->downs.size (), 1u);
		EXPECT_NEAR (view->downs[0].x, device.x / k, 1e-9);
		EXPECT_NEAR (view->downs[0].y, device.y / k, 1e-9);
		ASSERT_EQ (view->wheels.size (), 1u);
		EXPECT_EQ (view->wheels[0], view->downs[0]);

		// drawn at device resolution: the view's pixels
		showAndPaint ();
		Capture first (window);
		// The probes sit one pixel clear of the view's partly covered edge pixels: at k = 1.25, 21
		// * k = 26.25, so pixel 28 should be red and pixel 25 grey.
		EXPECT_TRUE (closeTo (first.pixel (static_cast<int> (std::ceil (21 * k)) + 1, static_cast<int> (30 * k)), kRed));
		EXPECT_TRUE (closeTo (first.pixel (static_cast<int> (std::floor (21 * k)) - 1, static_cast<int> (30 * k)), kGrey));
		// The bottom-right probe, floor(121k) - 1 and 60k - 1, stays inside the view, whose bottom
		// edge is at 61.
		EXPECT_TRUE (closeTo (first.pixel (static_cast<int> (std::floor (121 * k)) - 1, static_cast<int> (60 * k) - 1), kRed));
		EXPECT_TRUE (closeTo (first.pixel (static_cast<int> (std::ceil (121 * k)) + 1, static_cast<int> (30 * k)), kGrey));

		// the view alone redrawn: its partly covered edge pixels with it, exactly as a full
		// redraw has them
		view->color = kGreen;
		// Only the view is marked for redrawing, so this paint covers just its area, including the
		// edge pixels it only partly covers.
		view->invalid ();
		pumpMessages (300);
		Capture partial (window);
		EXPECT_TRUE (closeTo (partial.pixel (static_cast<int> (70 * k), static_cast<int> (30 * k)), kGreen));
		frame->invalid ();
		pumpMessages (300);
		Capture full (window);
		int differing = 0;
		// Every pixel of the partial redraw is compared with a full redraw; on any difference both
		// pictures are written out for inspection.
		for (int y = 0; y < full.height; ++y)
			for (int x = 0; x < full.width; ++x)
				differing += partial.pixel (x, y) != full.pixel (x, y);
		EXPECT_EQ (differing, 0);
		if (differing)
		{
			partial.writePNG ((outputDir () / ("partial-" + nameOf (c) + ".png")).string ());
			full.writePNG ((outputDir () / ("full-" + nameOf (c) + ".png")).string ());
		}
		frame->close ();
	}
}

//------------------------------------------------------------------------
TEST_F (Win32FrameScaleTest, BitmapsAreChosenAtTheResolutionTheyAreShownAt)
{
	// blue at 1x, green at 2x: a device scale above 1 shows the 2x pixels
	auto bitmap = solidBitmap (40, 40, 1., kBlueCColor);
	// The added 2x picture is a second representation of the same 40 x 40 bitmap, used when more
	// device pixels are available.
	ASSERT_TRUE (bitmap->addBitmap (solidBitmap (40, 40, 2., kGreen)));
	for (const auto& c : kScaleCases)
	{
		SCOPED_TRACE (nameOf (c));
		fakeDpi = static_cast<unsigned> (96 * c.scale);
		const double k = c.scale * c.zoom;
		auto frame = new CFrame (CRect (0, 0, 100, 60), nullptr);
		auto view = new CView (CRect (10, 10, 50, 50));
		view->setBackground (bitmap);
		frame->addView (view);
		// text beside it, for the eye (the picture at scale 2)
		auto label = new CTextLabel (CRect (52, 10, 100, 50), "Ag 2x");
		label->setFontColor (kWhiteCColor);
		label->setBackColor (kTransparentCColor);
		frame->addView (label);
		ASSERT_TRUE (frame->setZoom (c.zoom));
		ASSERT_TRUE (frame->open (host, PlatformType::kHWND));
		showAndPaint ();
		Capture picture (windowOf (frame));
		// The choice is expected to follow scale times zoom, not the scale alone: scale 1.75 with
		// zoom 0.5 gives k = 0.875 and blue, while scale 2 with zoom 0.75 gives 1.5 and green.
		EXPECT_TRUE (closeTo (picture.pixel (static_cast<int> (30 * k), static_cast<int> (30 * k)), k > 1. ? kGreen : kBlueCColor));
		// Only the case at scale 2 and zoom 1 is saved as a picture.
		if (c.scale == 2. && c.zoom == 1.)
		{
			EXPECT_TRUE (picture.writePNG ((outputDir () / "frame-bitmap-scale2.png").string ()));
		}
		frame->close ();
	}
}

//------------------------------------------------------------------------
TEST_F (Win32FrameScaleTest, FollowsTheWindowsDpiUnlessTheHostScales)
{
	const double scales[] = {1., 1.25, 1.5, 2., 2.5};
	// The second, odd template makes the scaled sizes fractional, so rounding is exercised.
	const CPoint templates[] = {CPoint (400, 300), CPoint (333, 211)};
	for (auto t : templates)
	{
		fakeDpi = 96;
		auto frame = new CFrame (CRect (0, 0, t.x, t.y), nullptr);
		frame->addView (new ColorView (CRect (0, 0, t.x, t.y), kRed));
		ASSERT_TRUE (frame->setZoom (0.75));
		ASSERT_TRUE (frame->open (host, PlatformType::kHWND));
		const auto window = windowOf (frame);
		// Sets the next DPI, tells the child window about it, and returns the new client size.
		auto moveTo = [&] (double scale) {
			fakeDpi = static_cast<unsigned> (96 * scale);
			// a child window hears of a new DPI after its parent
			SendMessageW (window, 0x02E3 /* WM_DPICHANGED_AFTERPARENT */, 0, 0);
			return clientSize (window);
		};
		for (auto a : scales)
		{
			for (auto b : scales)
			{
				const auto first = moveTo (a);
				EXPECT_EQ (first, CPoint (std::lround (t.x * 0.75 * a), std::lround (t.y * 0.75 * a))) << a;
				EXPECT_EQ (frame->getScaleFactor (), a);
				moveTo (b);
				// Going from a to b and back to a must give exactly the first size, with no drift
				// from rounding; for 333 x 211 at a = 1.25, the size is 312 x 198, from 312.19 and
				// 197.81.
				EXPECT_EQ (moveTo (a), first) << a << " -> " << b << " -> " << a;
			}
		}
		// a top level window is told the new DPI in the message
		SendMessageW (window, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM (144, 144), 0);
		EXPECT_EQ (frame->getScaleFactor (), 1.5);
		// the frame's size stays put in frame coordinates
		EXPECT_EQ (frame->getViewSize (), CRect (0, 0, t.x * 0.75, t.y * 0.75));
		// and a new size (a zoom) is scaled to the window
		ASSERT_TRUE (frame->setZoom (1.25));
		// At zoom 1.25 and scale 1.5, 333 * 1.875 = 624.375 rounds to 624.
		EXPECT_EQ (clientSize (window), CPoint (std::lround (t.x * 1.25 * 1.5), std::lround (t.y * 1.25 * 1.5)));
		ASSERT_TRUE (frame->setZoom (0.75));
		EXPECT_EQ (clientSize (window), CPoint (std::lround (t.x * 0.75 * 1.5), std::lround (t.y * 0.75 * 1.5)));

		// a host that scales the content itself wins: one device pixel per zoomed unit, and
		// the DPI no longer counts
		frame->getPlatformFrame ()->setHostScalesContent (true);
		EXPECT_EQ (frame->getScaleFactor (), 1.);
		EXPECT_EQ (clientSize (window), CPoint (std::lround (t.x * 0.75), std::lround (t.y * 0.75)));
		moveTo (2.);
		EXPECT_EQ (frame->getScaleFactor (), 1.);
		EXPECT_EQ (clientSize (window), CPoint (std::lround (t.x * 0.75), std::lround (t.y * 0.75)));
		// Switching back picks up the DPI last sent by moveTo, 2, so 400 x 300 at zoom 0.75
		// becomes 600 x 450.
		frame->getPlatformFrame ()->setHostScalesContent (false);
		EXPECT_EQ (frame->getScaleFactor (), 2.);
		EXPECT_EQ (clientSize (window), CPoint (std::lround (t.x * 1.5), std::lround (t.y * 1.5)));

		// drawn right after all that
		showAndPaint ();
		Capture picture (window);
		// The ColorView covers the whole frame, so even the bottom-right corner should be red
		// after all the resizing.
		EXPECT_TRUE (closeTo (picture.pixel (picture.width - 2, picture.height - 2), kRed));
		frame->close ();
	}

	// unknown or absurd DPIs count as 96
	for (unsigned dpi : {0u, 1u, 100000u})
	{
		// Each of 0, 1 and 100000 is expected to give scale 1, so the 100 x 50 frame keeps a 100 x
		// 50 window.
		fakeDpi = dpi;
		auto frame = new CFrame (CRect (0, 0, 100, 50), nullptr);
		ASSERT_TRUE (frame->open (host, PlatformType::kHWND));
		EXPECT_EQ (frame->getScaleFactor (), 1.) << dpi;
		EXPECT_EQ (clientSize (windowOf (frame)), CPoint (100, 50)) << dpi;
		frame->close ();
	}
}

//------------------------------------------------------------------------
RECT popupRect {};
// The timer is one-shot: it is killed at once, then the open popup's window rectangle is stored
// and the menu is closed; the test reads popupRect only after popup returns, so the timer must
// fire while the menu is up.
void CALLBACK closeMenu (HWND, UINT, UINT_PTR id, DWORD)
{
	KillTimer (nullptr, id);
	if (auto window = FindWindowW (reinterpret_cast<LPCWSTR> (MAKEINTATOM (32768)), nullptr))
		GetWindowRect (window, &popupRect);
	EndMenu ();
}

TEST_F (Win32FrameScaleTest, MenusPopUpAtTheirPlaceOnTheScreen)
{
	fakeDpi = 144;
	auto frame = new CFrame (CRect (0, 0, 200, 100), nullptr);
	ASSERT_TRUE (frame->open (host, PlatformType::kHWND));
	auto menu = makeOwned<COptionMenu> ();
	menu->addEntry ("one");
	menu->addEntry ("two");
	popupRect = {};
	// A timer with no window calls closeMenu after 150 ms, so the menu does not wait for a user.
	SetTimer (nullptr, 0, 150, &closeMenu);
	ASSERT_TRUE (menu->popup (frame, CPoint (30, 40)));
	POINT p {45, 60}; // (30, 40) at 1.5
	ClientToScreen (windowOf (frame), &p);
	// The popup's top-left corner is expected at the frame point scaled by 1.5 and converted to
	// screen coordinates.
	EXPECT_EQ (popupRect.left, p.x);
	EXPECT_EQ (popupRect.top, p.y);
	frame->close ();
}

//------------------------------------------------------------------------
} // anonymous
} // VSTGUI
