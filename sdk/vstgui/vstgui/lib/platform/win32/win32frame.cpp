// The Windows platform frame: drawn with Direct2D into a back buffer, copied to the
// window on WM_PAINT for the invalid rectangles.
//
// The window lives in device pixels, the views in frame coordinates: one frame unit is
// scaleFactor device pixels, where scaleFactor is the window's DPI / 96 (followed when it
// moves to another monitor), and 1 while the host scales the content itself. A host that
// sets a content scale (VST3: IPlugViewContentScaleSupport) has it applied as the frame's
// zoom, exactly as on Linux; scaling by the DPI as well would scale twice, so the host's
// word wins: its editor tells the frame (setHostScalesContent), and the DPI counts only
// while no host has given a scale. The window's size
// is always whole device pixels (the frame's size times the scale, rounded), invalid
// rectangles are rounded outward to whole device pixels, and the back buffer has the
// window's device resolution, drawn through a context that carries the scale (so bitmaps
// are chosen at the resolution they are shown at).
#include "win32frame.h"
#include "direct2d.h"
#include "win32optionmenu.h"
#include "../../cdrawcontext.h"
#include "../devicepixels.h"
#include "../iplatformfactory.h"
#include <windows.h>
#include <windowsx.h>
#include <d2d1.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace VSTGUI {
namespace Win32 {
namespace {

constexpr wchar_t kClassName[] = L"LumBraskVSTGUIFrame";
// (declared by the system's headers only for newer Windows versions)
constexpr UINT kDpiChanged = 0x02E0;
constexpr UINT kDpiChangedAfterParent = 0x02E3;
constexpr unsigned kDefaultDpi = 96;

//------------------------------------------------------------------------
// The DPI of the monitor a window is on: GetDpiForWindow where the system has it
// (Windows 10 1607 and later; looked up at run time, older systems and wine builds may lack
// it), else the screen's logical DPI.
unsigned systemWindowDpi (void* window)
{
	using GetDpiForWindowFn = UINT (WINAPI*) (HWND);
	static const auto getDpiForWindow = [] () -> GetDpiForWindowFn {
		auto user32 = GetModuleHandleW (L"user32.dll");
		auto proc = user32 ? GetProcAddress (user32, "GetDpiForWindow") : nullptr;
		return reinterpret_cast<GetDpiForWindowFn> (reinterpret_cast<void*> (proc));
	}();
	auto hwnd = static_cast<HWND> (window);
	if (getDpiForWindow && hwnd)
	{
		if (const UINT dpi = getDpiForWindow (hwnd))
			return dpi;
	}
	unsigned dpi = 0;
	if (auto dc = GetDC (hwnd))
	{
		dpi = static_cast<unsigned> (std::max (0, GetDeviceCaps (dc, LOGPIXELSY)));
		ReleaseDC (hwnd, dc);
	}
	return dpi;
}

DpiQuery dpiQuery = &systemWindowDpi;

//------------------------------------------------------------------------
// Device pixels per frame unit at a DPI; an unknown or absurd DPI counts as 96.
double scaleOfDpi (unsigned dpi)
{
	if (dpi < 24 || dpi > 96 * 16)
		dpi = kDefaultDpi;
	return static_cast<double> (dpi) / kDefaultDpi;
}

//------------------------------------------------------------------------
Modifiers currentModifiers ()
{
	Modifiers m;
	if (GetKeyState (VK_SHIFT) < 0)
		m.add (ModifierKey::Shift);
	if (GetKeyState (VK_CONTROL) < 0)
		m.add (ModifierKey::Control);
	if (GetKeyState (VK_MENU) < 0)
		m.add (ModifierKey::Alt);
	if (GetKeyState (VK_LWIN) < 0 || GetKeyState (VK_RWIN) < 0)
		m.add (ModifierKey::Super);
	return m;
}

MouseEventButtonState buttonsOf (WPARAM wParam)
{
	MouseEventButtonState b;
	if (wParam & MK_LBUTTON)
		b.add (MouseButton::Left);
	if (wParam & MK_MBUTTON)
		b.add (MouseButton::Middle);
	if (wParam & MK_RBUTTON)
		b.add (MouseButton::Right);
	if (wParam & MK_XBUTTON1)
		b.add (MouseButton::Fourth);
	if (wParam & MK_XBUTTON2)
		b.add (MouseButton::Fifth);
	return b;
}

VirtualKey virtualKeyOf (WPARAM vk)
{
	if (vk >= VK_F1 && vk <= VK_F12)
		return static_cast<VirtualKey> (static_cast<uint32_t> (VirtualKey::F1) + (vk - VK_F1));
	if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
		return static_cast<VirtualKey> (static_cast<uint32_t> (VirtualKey::NumPad0) + (vk - VK_NUMPAD0));
	switch (vk)
	{
		case VK_BACK: return VirtualKey::Back;
		case VK_TAB: return VirtualKey::Tab;
		case VK_CLEAR: return VirtualKey::Clear;
		case VK_RETURN: return VirtualKey::Return;
		case VK_PAUSE: return VirtualKey::Pause;
		case VK_ESCAPE: return VirtualKey::Escape;
		case VK_SPACE: return VirtualKey::Space;
		case VK_END: return VirtualKey::End;
		case VK_HOME: return VirtualKey::Home;
		case VK_LEFT: return VirtualKey::Left;
		case VK_UP: return VirtualKey::Up;
		case VK_RIGHT: return VirtualKey::Right;
		case VK_DOWN: return VirtualKey::Down;
		case VK_PRIOR: return VirtualKey::PageUp;
		case VK_NEXT: return VirtualKey::PageDown;
		case VK_SELECT: return VirtualKey::Select;
		case VK_PRINT: return VirtualKey::Print;
		case VK_SNAPSHOT: return VirtualKey::Snapshot;
		case VK_INSERT: return VirtualKey::Insert;
		case VK_DELETE: return VirtualKey::Delete;
		case VK_HELP: return VirtualKey::Help;
		case VK_MULTIPLY: return VirtualKey::Multiply;
		case VK_ADD: return VirtualKey::Add;
		case VK_SEPARATOR: return VirtualKey::Separator;
		case VK_SUBTRACT: return VirtualKey::Subtract;
		case VK_DECIMAL: return VirtualKey::Decimal;
		case VK_DIVIDE: return VirtualKey::Divide;
		case VK_NUMLOCK: return VirtualKey::NumLock;
		case VK_SCROLL: return VirtualKey::Scroll;
		case VK_SHIFT: return VirtualKey::ShiftModifier;
		case VK_CONTROL: return VirtualKey::ControlModifier;
		case VK_MENU: return VirtualKey::AltModifier;
		default: return VirtualKey::None;
	}
}

//------------------------------------------------------------------------
class Frame : public IPlatformFrame
{
public:
	Frame (IPlatformFrameCallback* callback, const CRect& size) : callback (callback), size (size) {}
	~Frame () noexcept override { destroy (); }

	bool create (HWND parent)
	{
		acquireClass ();
		// the DPI of the monitor the host's window is on: the child has the same
		scaleFactor = scaleOfDpi (dpiQuery (parent));
		widthPx = toWindowPixels (size.getWidth (), scaleFactor);
		heightPx = toWindowPixels (size.getHeight (), scaleFactor);
		hwnd = CreateWindowExW (0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
		                        0, 0, widthPx, heightPx, parent, nullptr, moduleInstance (), this);
		if (!hwnd)
			releaseClass ();
		else if (scaleFactor != 1.)
			callback->platformScaleFactorChanged (scaleFactor);
		return hwnd != nullptr;
	}

	void invalidRect (const CRect& rect) override
	{
		if (!hwnd)
			return;
		const CRect device = toDevicePixelsOutward (rect, scaleFactor);
		RECT r {static_cast<LONG> (device.left), static_cast<LONG> (device.top), static_cast<LONG> (device.right),
		        static_cast<LONG> (device.bottom)};
		InvalidateRect (hwnd, &r, FALSE);
	}
	bool setSize (const CRect& newSize) override
	{
		size = newSize;
		if (!hwnd)
			return false;
		resizeWindow ();
		return true;
	}
	bool getSize (CRect& result) const override
	{
		if (!hwnd)
			return false;
		result = CRect (0, 0, widthPx / scaleFactor, heightPx / scaleFactor);
		return true;
	}
	/** The window's top left corner on the screen, in device pixels. */
	bool getGlobalPosition (CPoint& pos) const override
	{
		POINT p {0, 0};
		if (!hwnd || !ClientToScreen (hwnd, &p))
			return false;
		pos = CPoint (p.x, p.y);
		return true;
	}
	bool getCurrentMousePosition (CPoint& mousePosition) const override
	{
		POINT p;
		if (!hwnd || !GetCursorPos (&p) || !ScreenToClient (hwnd, &p))
			return false;
		mousePosition = toFrame (p.x, p.y);
		return true;
	}
	bool setMouseCursor (CCursorType type) override
	{
		LPCSTR id = IDC_ARROW;
		switch (type)
		{
			case kCursorWait: id = IDC_WAIT; break;
			case kCursorHSize: id = IDC_SIZEWE; break;
			case kCursorVSize: id = IDC_SIZENS; break;
			case kCursorSizeAll: id = IDC_SIZEALL; break;
			case kCursorNESWSize: id = IDC_SIZENESW; break;
			case kCursorNWSESize: id = IDC_SIZENWSE; break;
			case kCursorNotAllowed: id = IDC_NO; break;
			case kCursorHand: id = IDC_HAND; break;
			case kCursorIBeam: id = IDC_IBEAM; break;
			default: break;
		}
		cursor = LoadCursorA (nullptr, id);
		SetCursor (cursor);
		return true;
	}
	SharedPointer<IPlatformOptionMenu> createPlatformOptionMenu () override
	{
		return hwnd ? createOptionMenu (hwnd, scaleFactor) : nullptr;
	}
	void setHostScalesContent (bool state) override
	{
		if (state == hostScalesContent)
			return;
		hostScalesContent = state;
		updateScaleFactor (hwnd ? dpiQuery (hwnd) : kDefaultDpi);
	}
	void* getPlatformRepresentation () const override { return hwnd; }
	PlatformType getPlatformType () const override { return PlatformType::kHWND; }
	void onFrameClosed () override
	{
		callback = nullptr;
		destroy ();
	}

private:
	// The window class belongs to the module the library is linked into and exists only
	// while one of its windows does: Windows keeps a DLL's classes after the DLL is
	// unloaded, and a class left behind would point into code that is gone when the
	// module is loaded again.
	static HINSTANCE moduleInstance ()
	{
		HMODULE module = nullptr;
		GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
		                        GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
		                    reinterpret_cast<LPCWSTR> (&Frame::windowProc), &module);
		return module;
	}
	static int& windowCount ()
	{
		static int count = 0;
		return count;
	}
	static void acquireClass ()
	{
		if (windowCount ()++ > 0)
			return;
		WNDCLASSEXW wc {};
		wc.cbSize = sizeof (wc);
		wc.style = CS_DBLCLKS;
		wc.lpfnWndProc = &Frame::windowProc;
		wc.hInstance = moduleInstance ();
		wc.hCursor = LoadCursorA (nullptr, IDC_ARROW);
		wc.lpszClassName = kClassName;
		RegisterClassExW (&wc);
	}
	static void releaseClass ()
	{
		if (windowCount () > 0 && --windowCount () == 0)
			UnregisterClassW (kClassName, moduleInstance ());
	}

	static LRESULT CALLBACK windowProc (HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
	{
		if (message == WM_NCCREATE)
		{
			auto create = reinterpret_cast<CREATESTRUCTW*> (lParam);
			SetWindowLongPtrW (hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR> (create->lpCreateParams));
		}
		auto frame = reinterpret_cast<Frame*> (GetWindowLongPtrW (hwnd, GWLP_USERDATA));
		if (frame && frame->callback)
		{
			// the frame may close inside a callback
			SharedPointer<Frame> guard (frame);
			LRESULT result = 0;
			if (frame->handle (message, wParam, lParam, result))
				return result;
		}
		return DefWindowProcW (hwnd, message, wParam, lParam);
	}

	void destroy ()
	{
		backBuffer = nullptr;
		if (hwnd)
		{
			SetWindowLongPtrW (hwnd, GWLP_USERDATA, 0);
			if (GetCapture () == hwnd)
				ReleaseCapture ();
			DestroyWindow (hwnd);
			hwnd = nullptr;
			releaseClass ();
		}
	}

	CPoint toFrame (double x, double y) const { return CPoint (x / scaleFactor, y / scaleFactor); }
	CPoint pointOf (LPARAM lParam) const { return toFrame (GET_X_LPARAM (lParam), GET_Y_LPARAM (lParam)); }

	/** The window takes the frame's size at the current scale. */
	void resizeWindow ()
	{
		const int w = toWindowPixels (size.getWidth (), scaleFactor);
		const int h = toWindowPixels (size.getHeight (), scaleFactor);
		if (w == widthPx && h == heightPx)
			return;
		widthPx = w;
		heightPx = h;
		if (hwnd)
			SetWindowPos (hwnd, nullptr, 0, 0, w, h, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
	}

	/** The window is now shown at dpi (its monitor's, or a new one's). */
	void updateScaleFactor (unsigned dpi)
	{
		const double newScale = hostScalesContent ? 1. : scaleOfDpi (dpi);
		if (newScale == scaleFactor)
			return;
		scaleFactor = newScale;
		// the frame keeps its size in frame coordinates: the window grows or shrinks
		resizeWindow ();
		backBuffer = nullptr;
		if (hwnd)
			InvalidateRect (hwnd, nullptr, FALSE);
		if (callback)
			callback->platformScaleFactorChanged (scaleFactor);
	}

	bool handle (UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
	{
		switch (message)
		{
			case WM_PAINT: paint (); return true;
			case WM_ERASEBKGND: result = 1; return true;
			case WM_LBUTTONDOWN:
			case WM_LBUTTONDBLCLK: mouseDown (MouseButton::Left, message == WM_LBUTTONDBLCLK, lParam); return true;
			case WM_RBUTTONDOWN:
			case WM_RBUTTONDBLCLK: mouseDown (MouseButton::Right, message == WM_RBUTTONDBLCLK, lParam); return true;
			case WM_MBUTTONDOWN:
			case WM_MBUTTONDBLCLK: mouseDown (MouseButton::Middle, message == WM_MBUTTONDBLCLK, lParam); return true;
			case WM_LBUTTONUP: mouseUp (MouseButton::Left, wParam, lParam); return true;
			case WM_RBUTTONUP: mouseUp (MouseButton::Right, wParam, lParam); return true;
			case WM_MBUTTONUP: mouseUp (MouseButton::Middle, wParam, lParam); return true;
			case WM_MOUSEMOVE:
			{
				if (!tracking)
				{
					TRACKMOUSEEVENT track {sizeof (track), TME_LEAVE, hwnd, 0};
					tracking = TrackMouseEvent (&track) != FALSE;
				}
				MouseMoveEvent move (pointOf (lParam), buttonsOf (wParam), currentModifiers ());
				callback->platformOnEvent (move);
				return true;
			}
			case WM_MOUSELEAVE:
			{
				tracking = false;
				CPoint where;
				getCurrentMousePosition (where);
				MouseExitEvent exit (where, {}, currentModifiers ());
				callback->platformOnEvent (exit);
				return true;
			}
			case WM_MOUSEWHEEL:
			case WM_MOUSEHWHEEL:
			{
				POINT p {GET_X_LPARAM (lParam), GET_Y_LPARAM (lParam)}; // screen coordinates
				ScreenToClient (hwnd, &p);
				const double delta = static_cast<double> (GET_WHEEL_DELTA_WPARAM (wParam)) / WHEEL_DELTA;
				MouseWheelEvent wheel (toFrame (p.x, p.y), message == WM_MOUSEHWHEEL ? delta : 0.,
				                       message == WM_MOUSEWHEEL ? delta : 0., currentModifiers ());
				callback->platformOnEvent (wheel);
				return true;
			}
			case WM_KEYDOWN:
			case WM_SYSKEYDOWN:
			case WM_KEYUP:
			case WM_SYSKEYUP: return key (message == WM_KEYDOWN || message == WM_SYSKEYDOWN, wParam, lParam);
			case WM_SETFOCUS: callback->platformOnActivate (true); return false;
			case WM_KILLFOCUS: callback->platformOnActivate (false); return false;
			case WM_SETCURSOR:
				if (LOWORD (lParam) == HTCLIENT && cursor)
				{
					SetCursor (cursor);
					result = TRUE;
					return true;
				}
				return false;
			case WM_GETDLGCODE: result = DLGC_WANTALLKEYS; return true;
			// a top level window gets the new DPI in the message; a child (ours) after its
			// parent has been moved to the new DPI, and asks for it
			case kDpiChanged: updateScaleFactor (LOWORD (wParam)); return true;
			case kDpiChangedAfterParent: updateScaleFactor (dpiQuery (hwnd)); return true;
			default: return false;
		}
	}

	void mouseDown (MouseButton button, bool isDouble, LPARAM lParam)
	{
		// a click takes the keyboard focus, so that keys reach the views
		SetFocus (hwnd);
		SetCapture (hwnd);
		MouseDownEvent down (pointOf (lParam), button, currentModifiers ());
		down.clickCount = isDouble ? 2 : 1;
		callback->platformOnEvent (down);
	}

	void mouseUp (MouseButton button, WPARAM wParam, LPARAM lParam)
	{
		if (!(wParam & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)) && GetCapture () == hwnd)
			ReleaseCapture ();
		MouseUpEvent up (pointOf (lParam), button, currentModifiers ());
		up.clickCount = 1;
		callback->platformOnEvent (up);
	}

	bool key (bool press, WPARAM wParam, LPARAM lParam)
	{
		KeyboardEvent event (press ? EventType::KeyDown : EventType::KeyUp, virtualKeyOf (wParam), 0,
		                     currentModifiers ());
		event.isRepeat = press && (lParam & (1 << 30)) != 0;
		if (event.virt == VirtualKey::None || event.virt == VirtualKey::Space)
		{
			BYTE keys[256];
			wchar_t chars[4] {};
			if (GetKeyboardState (keys) &&
			    ToUnicode (static_cast<UINT> (wParam), (lParam >> 16) & 0xff, keys, chars, 4, 0) == 1)
				event.character = static_cast<char32_t> (chars[0]);
		}
		if (event.virt == VirtualKey::None && event.character == 0)
			return false;
		callback->platformOnEvent (event);
		return event.consumed;
	}

	void paint ()
	{
		// the invalid rectangles, before BeginPaint validates them
		std::vector<CRect> rects;
		if (auto region = CreateRectRgn (0, 0, 0, 0))
		{
			if (GetUpdateRgn (hwnd, region, FALSE) > NULLREGION)
			{
				const DWORD bytes = GetRegionData (region, 0, nullptr);
				std::vector<char> data (bytes);
				auto rgnData = reinterpret_cast<RGNDATA*> (data.data ());
				if (bytes && GetRegionData (region, bytes, rgnData))
				{
					auto r = reinterpret_cast<RECT*> (rgnData->Buffer);
					for (DWORD i = 0; i < rgnData->rdh.nCount; ++i)
						rects.emplace_back (r[i].left, r[i].top, r[i].right, r[i].bottom);
				}
			}
			DeleteObject (region);
		}
		PAINTSTRUCT ps;
		BeginPaint (hwnd, &ps);
		if (rects.empty ())
			rects.emplace_back (ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom);
		RECT client;
		GetClientRect (hwnd, &client);
		// drawn into a back buffer (a WIC bitmap) of the window's device pixels, then copied
		// to the window: Direct2D's own window targets do not show in child windows under
		// every system (wine's)
		const CPoint pixels (client.right, client.bottom);
		if (!backBuffer || backBuffer->getSize () != pixels)
			backBuffer = pixels.x > 0 && pixels.y > 0 ? Direct2D::Bitmap::create (pixels) : nullptr;
		const CRect surface (0, 0, client.right / scaleFactor, client.bottom / scaleFactor);
		auto device = backBuffer ? getPlatformFactory ().createOffscreenContext (*backBuffer, surface, scaleFactor)
		                         : nullptr;
		if (device && callback)
		{
			{
				auto context = makeOwned<CDrawContext> (device, surface, scaleFactor);
				context->beginDraw ();
				for (const auto& r : rects)
				{
					if (!callback)
						break;
					// the invalid device pixels, in frame coordinates
					const CRect update (r.left / scaleFactor, r.top / scaleFactor, r.right / scaleFactor,
					                    r.bottom / scaleFactor);
					context->saveGlobalState ();
					context->setClipRect (update);
					context->setFillColor (kBlackCColor);
					context->drawRect (update, kDrawFilled);
					callback->platformDrawRect (context, update);
					context->restoreGlobalState ();
				}
				context->endDraw ();
			}
			if (auto access = backBuffer->lockPixels ())
			{
				BITMAPINFO info {};
				info.bmiHeader.biSize = sizeof (info.bmiHeader);
				info.bmiHeader.biWidth = static_cast<LONG> (access->getBytesPerRow () / 4);
				info.bmiHeader.biHeight = -client.bottom; // top-down
				info.bmiHeader.biPlanes = 1;
				info.bmiHeader.biBitCount = 32;
				info.bmiHeader.biCompression = BI_RGB;
				// the paint DC is clipped to the invalid region: only that part changes
				StretchDIBits (ps.hdc, 0, 0, client.right, client.bottom, 0, 0, client.right, client.bottom,
				               access->getAddress (), &info, DIB_RGB_COLORS, SRCCOPY);
			}
		}
		EndPaint (hwnd, &ps);
	}

	IPlatformFrameCallback* callback;
	CRect size; // frame coordinates
	int widthPx {1};
	int heightPx {1};
	double scaleFactor {1.}; // device pixels per frame unit
	bool hostScalesContent {false};
	HWND hwnd {nullptr};
	PlatformBitmapPtr backBuffer;
	HCURSOR cursor {nullptr};
	bool tracking {false};
};

} // anonymous

//------------------------------------------------------------------------
void setDpiQuery (DpiQuery query) { dpiQuery = query ? query : &systemWindowDpi; }

//------------------------------------------------------------------------
SharedPointer<IPlatformFrame> createFrame (IPlatformFrameCallback* callback, const CRect& size, void* parent)
{
	auto window = static_cast<HWND> (parent);
	if (!callback || !window || !IsWindow (window))
		return nullptr;
	auto frame = makeOwned<Frame> (callback, size);
	if (!frame->create (window))
		return nullptr;
	return frame;
}

//------------------------------------------------------------------------
} // Win32
} // VSTGUI
