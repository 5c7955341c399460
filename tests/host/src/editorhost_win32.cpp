//------------------------------------------------------------------------
// Editor hosting on Windows: the message loop and the parent window (see
// testhost/editorhost.h).
//
// Input is posted to the window as the messages Windows would send it for
// the real device: under wine the test's pointer and keyboard are not the X
// server's, so synthesised hardware input would land wherever the X pointer
// is. Pictures come from the screen (BitBlt), PNG files go through WIC.
//------------------------------------------------------------------------
#include "testhost/editorhost.h"

#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace TestHost {

namespace {

//------------------------------------------------------------------------
// Menus: the keys typed into the next popup menu, and a watchdog that ends a
// menu nobody closes (a test waiting inside TrackPopupMenu would hang).
//------------------------------------------------------------------------
struct MenuDriver
{
	// Virtual keys posted to the next menu, in order.
	std::vector<uint32_t> keys;
	// The editor's window when the keys were armed. The keys are posted to it.
	HWND target {nullptr};
	// Set by typeInNextMenu and cleared once the keys are sent, so only one menu receives them.
	bool armed {false};
	// Becomes true once a menu was open while the driver was armed.
	bool shown {false};
	// Consecutive ticks with a menu open. The count resets when no menu is seen.
	int ticksOpen {0};
};
MenuDriver menuDriver;
constexpr UINT kMenuTickMs = 100;
// 50 ticks of 100 ms each give the 5 s limit.
constexpr int kMenuMaxTicks = 50; // 5 s

HWND openMenu ()
{
	// Takes the first top-level window of that atom's class, but only while it is visible.
	// menuTick treats it as an open menu.
	auto window = FindWindowW (reinterpret_cast<LPCWSTR> (MAKEINTATOM (32768)), nullptr);
	return window && IsWindowVisible (window) ? window : nullptr;
}

// Runs as a thread timer with no window, so any message loop on this thread that dispatches
// WM_TIMER drives it, including a menu's own loop.
void CALLBACK menuTick (HWND, UINT, UINT_PTR, DWORD)
{
	if (!openMenu ())
	{
		menuDriver.ticksOpen = 0;
		return;
	}
	// After about 5 s of a menu staying open, the menu is ended whether or not keys were sent.
	if (++menuDriver.ticksOpen > kMenuMaxTicks)
	{
		EndMenu ();
		return;
	}
	if (!menuDriver.armed)
		return;
	menuDriver.armed = false;
	menuDriver.shown = true;
	// the menu's loop reads the thread's queue: keys go to the menu's owner, Return as the
	// character the loop acts on
	for (auto key : menuDriver.keys)
	{
		if (key == VK_RETURN)
			PostMessageW (menuDriver.target, WM_CHAR, '\r', 1);
		else
			PostMessageW (menuDriver.target, WM_KEYDOWN, key, 1);
	}
}

//------------------------------------------------------------------------
// COM
//------------------------------------------------------------------------
template <typename T>
struct Com
{
	// Holds one COM reference and releases it when leaving scope.
	T* p {nullptr};
	~Com ()
	{
		if (p)
			p->Release ();
	}
	T* operator-> () const { return p; }
	// Lets creation calls fill p. It must only be used while p is still null, or the reference
	// already held would be overwritten without being released.
	T** operator& () { return &p; }
	explicit operator bool () const { return p != nullptr; }
};

struct ComScope
{
	ComScope () : hr (CoInitializeEx (nullptr, COINIT_APARTMENTTHREADED)) {}
	~ComScope ()
	{
		// Balances only a successful CoInitializeEx. S_FALSE also counts as success and needs the
		// matching call.
		if (SUCCEEDED (hr))
			CoUninitialize ();
	}
	HRESULT hr;
};

std::wstring wide (const std::string& utf8)
{
	// The first call measures the length including the terminator. For "abc", n = 4, the buffer
	// holds 4 units, and the resize trims it to 3. A failed conversion gives n = 0 and leaves an
	// empty string.
	const int n = MultiByteToWideChar (CP_UTF8, 0, utf8.c_str (), -1, nullptr, 0);
	std::wstring out (static_cast<size_t> (std::max (n, 1)), L'\0');
	MultiByteToWideChar (CP_UTF8, 0, utf8.c_str (), -1, out.data (), n);
	out.resize (static_cast<size_t> (std::max (n - 1, 0)));
	return out;
}

bool makeFactory (Com<IWICImagingFactory>& factory)
{
	return SUCCEEDED (CoCreateInstance (CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
	                                    __uuidof (IWICImagingFactory), reinterpret_cast<void**> (&factory)));
}

bool writePng (const std::string& path, int width, int height, const std::vector<uint32_t>& pixels)
{
	ComScope com;
	Com<IWICImagingFactory> factory;
	Com<IWICStream> stream;
	Com<IWICBitmapEncoder> encoder;
	Com<IWICBitmapFrameEncode> frame;
	Com<IPropertyBag2> options;
	// The chain stops at its first failure. Each Com member releases whatever was already created.
	if (!makeFactory (factory) || FAILED (factory->CreateStream (&stream)) ||
	    FAILED (stream->InitializeFromFilename (wide (path).c_str (), GENERIC_WRITE)) ||
	    FAILED (factory->CreateEncoder (GUID_ContainerFormatPng, nullptr, &encoder)) ||
	    FAILED (encoder->Initialize (stream.p, WICBitmapEncoderNoCache)) ||
	    FAILED (encoder->CreateNewFrame (&frame, &options)) || FAILED (frame->Initialize (options.p)) ||
	    FAILED (frame->SetSize (static_cast<UINT> (width), static_cast<UINT> (height))))
		return false;
	WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
	// The encoder may replace the requested format with one it supports. Only the exact 24-bit BGR
	// layout that the loop below writes is accepted.
	if (FAILED (frame->SetPixelFormat (&format)) || !IsEqualGUID (format, GUID_WICPixelFormat24bppBGR))
		return false;
	// Each row is padded to a multiple of 4 bytes. For width 5, 15 bytes round up to 16.
	const UINT stride = (static_cast<UINT> (width) * 3 + 3) & ~3u;
	std::vector<BYTE> rows (static_cast<size_t> (stride) * height);
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
		{
			// pixels must hold width × height values of 0x00RRGGBB. The low byte is blue, so the
			// bytes come out in B, G, R order.
			const uint32_t p = pixels[static_cast<size_t> (y) * width + x];
			BYTE* out = &rows[static_cast<size_t> (y) * stride + static_cast<size_t> (x) * 3];
			out[0] = static_cast<BYTE> (p);
			out[1] = static_cast<BYTE> (p >> 8);
			out[2] = static_cast<BYTE> (p >> 16);
		}
	return SUCCEEDED (frame->WritePixels (static_cast<UINT> (height), stride, static_cast<UINT> (rows.size ()),
	                                      rows.data ())) &&
	       SUCCEEDED (frame->Commit ()) && SUCCEEDED (encoder->Commit ());
}

//------------------------------------------------------------------------
const wchar_t* kParentClass = L"LumBraskTestHostParent";

LRESULT CALLBACK parentProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	// Only default handling is done. The window serves as a parent and a painted background.
	return DefWindowProcW (window, message, wParam, lParam);
}

HWND asWindow (uintptr_t window) { return reinterpret_cast<HWND> (window); }

// These keys get bit 24 (extended key) in the lParam that key posts.
bool isExtendedKey (uint32_t key)
{
	switch (key)
	{
		case VK_UP:
		case VK_DOWN:
		case VK_LEFT:
		case VK_RIGHT:
		case VK_HOME:
		case VK_END:
		case VK_PRIOR:
		case VK_NEXT:
		case VK_INSERT:
		case VK_DELETE: return true;
		default: return false;
	}
}

} // namespace

//------------------------------------------------------------------------
// RunLoop
//------------------------------------------------------------------------
void RunLoop::run (int ms)
{
	runUntil ([] () { return false; }, ms);
}

bool RunLoop::runUntil (const std::function<bool ()>& pred, int ms)
{
	// A negative ms counts as 0: the queue is drained once and pred is checked once.
	const ULONGLONG end = GetTickCount64 () + static_cast<ULONGLONG> (std::max (ms, 0));
	for (;;)
	{
		MSG msg;
		while (PeekMessageW (&msg, nullptr, 0, 0, PM_REMOVE))
		{
			TranslateMessage (&msg);
			DispatchMessageW (&msg);
		}
		if (pred ())
			return true;
		const ULONGLONG now = GetTickCount64 ();
		if (now >= end)
			return pred ();
		// Sleeps until input arrives or at most 10 ms, so pred is checked at least every 10 ms
		// even with no messages.
		MsgWaitForMultipleObjects (0, nullptr, FALSE, static_cast<DWORD> (std::min<ULONGLONG> (end - now, 10)),
		                           QS_ALLINPUT);
	}
}

//------------------------------------------------------------------------
// Win32Host
//------------------------------------------------------------------------
struct Win32Host::Impl
{
	HWND window {nullptr}; // where the pointer is
	POINT position {0, 0}; // in window's client coordinates
	WPARAM buttons {0};    // MK_ flags held
	UINT_PTR menuTimer {0};
	// the last button press, for double clicks
	int lastButton {0};
	// lastButton, lastWindow, lastPosition and lastTime are compared with the next press to decide
	// whether it is a double click.
	HWND lastWindow {nullptr};
	POINT lastPosition {0, 0};
	ULONGLONG lastTime {0};
};

Win32Host::Win32Host () : impl (std::make_unique<Impl> ())
{
	const auto instance = GetModuleHandleW (nullptr);
	WNDCLASSW wc {};
	// The class is registered once per process. Later hosts find it already registered and reuse
	// it.
	if (!GetClassInfoW (instance, kParentClass, &wc))
	{
		wc = {};
		wc.lpfnWndProc = parentProc;
		wc.hInstance = instance;
		wc.lpszClassName = kParentClass;
		// The background brush is built from kBackground read as 0xRRGGBB.
		wc.hbrBackground = CreateSolidBrush (RGB ((kBackground >> 16) & 0xFF, (kBackground >> 8) & 0xFF, kBackground & 0xFF));
		wc.hCursor = LoadCursorW (nullptr, reinterpret_cast<LPCWSTR> (IDC_ARROW));
		RegisterClassW (&wc);
	}
	// Large enough for the biggest editor the tests open (125 % zoom, or content scale 2),
	// so that a screenshot of the child window is never clipped by its parent.
	auto window = CreateWindowExW (0, kParentClass, L"LumBrask test host", WS_POPUP | WS_CLIPCHILDREN | WS_VISIBLE,
	                               0, 0, 2400, 1000, nullptr, nullptr, instance, nullptr);
	parentWindow = window;
	if (!window)
		return;
	SetForegroundWindow (window);
	UpdateWindow (window);
	// The timer is started only when the window exists, and the destructor kills it.
	impl->menuTimer = SetTimer (nullptr, 0, kMenuTickMs, &menuTick);
}

Win32Host::~Win32Host ()
{
	if (impl->menuTimer)
		KillTimer (nullptr, impl->menuTimer);
	// Clears any armed keys and target so that a later host does not inherit them.
	menuDriver = {};
	if (parentWindow)
		DestroyWindow (static_cast<HWND> (parentWindow));
}

// IsWindow is checked as well as the handle, so a window destroyed elsewhere counts as not ok.
bool Win32Host::ok () const { return parentWindow && IsWindow (static_cast<HWND> (parentWindow)); }

void* Win32Host::parentHandle () const { return parentWindow; }

uintptr_t Win32Host::child () const
{
	if (!ok ())
		return 0;
	// This is the first child in the parent's Z order, or 0 when there is none.
	return reinterpret_cast<uintptr_t> (GetWindow (static_cast<HWND> (parentWindow), GW_CHILD));
}

bool Win32Host::size (uintptr_t window, int& width, int& height) const
{
	RECT r;
	if (!window || !IsWindow (asWindow (window)) || !GetClientRect (asWindow (window), &r))
		return false;
	width = r.right - r.left;
	height = r.bottom - r.top;
	return true;
}

bool Win32Host::pixels (uintptr_t window, int& width, int& height, std::vector<uint32_t>& out) const
{
	// A zero-sized client area fails before any GDI object is made.
	if (!size (window, width, height) || width <= 0 || height <= 0)
		return false;
	auto hwnd = asWindow (window);
	UpdateWindow (hwnd); // paint what is pending first
	POINT origin {0, 0};
	// The copy is taken from the screen at the client area's position, so anything drawn over that
	// area is captured as well.
	ClientToScreen (hwnd, &origin);
	BITMAPINFO info {};
	info.bmiHeader.biSize = sizeof (info.bmiHeader);
	info.bmiHeader.biWidth = width;
	// A negative height makes the DIB top-down, so row 0 is the top row, matching the order of
	// out.
	info.bmiHeader.biHeight = -height; // top-down
	info.bmiHeader.biPlanes = 1;
	info.bmiHeader.biBitCount = 32;
	info.bmiHeader.biCompression = BI_RGB;
	auto screen = GetDC (nullptr);
	auto memory = CreateCompatibleDC (screen);
	void* bits = nullptr;
	auto bitmap = CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
	bool copied = false;
	if (memory && bitmap && bits)
	{
		auto old = SelectObject (memory, bitmap);
		copied = BitBlt (memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY) != FALSE;
		// Makes sure GDI has finished writing into the DIB before bits is read.
		GdiFlush ();
		if (copied)
		{
			out.resize (static_cast<size_t> (width) * height);
			std::memcpy (out.data (), bits, out.size () * 4);
			for (auto& p : out)
				p &= 0xFFFFFF; // BGRA in memory: 0x00RRGGBB as a number
		}
		// The original bitmap is selected back before the bitmap is deleted.
		SelectObject (memory, old);
	}
	if (bitmap)
		DeleteObject (bitmap);
	if (memory)
		DeleteDC (memory);
	ReleaseDC (nullptr, screen);
	return copied;
}

bool Win32Host::screenshot (uintptr_t window, const std::string& pngPath) const
{
	int width = 0, height = 0;
	std::vector<uint32_t> px;
	// Any pixel or encoding failure gives false. The PNG holds the window's client area without
	// alpha.
	return pixels (window, width, height, px) && writePng (pngPath, width, height, px);
}

bool Win32Host::readPng (const std::string& pngPath, int& width, int& height, std::vector<uint32_t>& out)
{
	ComScope com;
	Com<IWICImagingFactory> factory;
	Com<IWICBitmapDecoder> decoder;
	Com<IWICBitmapFrameDecode> frame;
	Com<IWICFormatConverter> converter;
	// Only the first frame is read, converted to 32-bit BGRA so that it has the same in-memory
	// layout as pixels.
	if (!makeFactory (factory) ||
	    FAILED (factory->CreateDecoderFromFilename (wide (pngPath).c_str (), nullptr, GENERIC_READ,
	                                                WICDecodeMetadataCacheOnDemand, &decoder)) ||
	    FAILED (decoder->GetFrame (0, &frame)) || FAILED (factory->CreateFormatConverter (&converter)) ||
	    FAILED (converter->Initialize (frame.p, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.,
	                                   WICBitmapPaletteTypeCustom)))
		return false;
	UINT w = 0, h = 0;
	if (FAILED (converter->GetSize (&w, &h)) || w == 0 || h == 0)
		return false;
	std::vector<uint32_t> px (static_cast<size_t> (w) * h);
	if (FAILED (converter->CopyPixels (nullptr, w * 4, static_cast<UINT> (px.size () * 4),
	                                   reinterpret_cast<BYTE*> (px.data ()))))
		return false;
	// Alpha is dropped so that decoded images compare equal to screen pixels.
	for (auto& p : px)
		p &= 0xFFFFFF;
	width = static_cast<int> (w);
	height = static_cast<int> (h);
	// width, height and out are set only on success and stay untouched on any failure.
	out = std::move (px);
	return true;
}

void Win32Host::move (uintptr_t window, int x, int y)
{
	// The position is kept even for a null window, but nothing is posted until a window is set.
	impl->window = asWindow (window);
	impl->position = {x, y};
	if (impl->window)
		PostMessageW (impl->window, WM_MOUSEMOVE, impl->buttons, MAKELPARAM (x, y));
}

void Win32Host::press (int button)
{
	auto window = impl->window;
	if (!window)
		return;
	const auto p = impl->position;
	// Buttons 4 and 5 post a single wheel step up or down and leave the held-button state
	// unchanged.
	if (button == 4 || button == 5)
	{
		POINT screen = p; // the wheel's position comes in screen coordinates
		ClientToScreen (window, &screen);
		const short delta = button == 4 ? WHEEL_DELTA : -WHEEL_DELTA;
		PostMessageW (window, WM_MOUSEWHEEL, MAKEWPARAM (impl->buttons, static_cast<WORD> (delta)),
		              MAKELPARAM (screen.x, screen.y));
		return;
	}
	// Button 2 is middle and 3 is right. Any other value is treated as left.
	UINT down = WM_LBUTTONDOWN, twice = WM_LBUTTONDBLCLK;
	WPARAM flag = MK_LBUTTON;
	if (button == 2)
		down = WM_MBUTTONDOWN, twice = WM_MBUTTONDBLCLK, flag = MK_MBUTTON;
	else if (button == 3)
		down = WM_RBUTTONDOWN, twice = WM_RBUTTONDBLCLK, flag = MK_RBUTTON;
	// a second press at the same place within the double-click time, to a window whose
	// class asks for double clicks
	const ULONGLONG now = GetTickCount64 ();
	// The position may differ from the last press by up to half the double-click rectangle on each
	// axis.
	const bool isDouble = impl->lastButton == button && impl->lastWindow == window &&
	                      now - impl->lastTime <= GetDoubleClickTime () &&
	                      std::abs (p.x - impl->lastPosition.x) <= GetSystemMetrics (SM_CXDOUBLECLK) / 2 &&
	                      std::abs (p.y - impl->lastPosition.y) <= GetSystemMetrics (SM_CYDOUBLECLK) / 2 &&
	                      (GetClassLongPtrW (window, GCL_STYLE) & CS_DBLCLKS);
	impl->buttons |= flag;
	PostMessageW (window, isDouble ? twice : down, impl->buttons, MAKELPARAM (p.x, p.y));
	// Resetting lastButton after a double click makes a third quick press a new single click.
	impl->lastButton = isDouble ? 0 : button;
	impl->lastWindow = window;
	impl->lastPosition = p;
	impl->lastTime = now;
}

void Win32Host::release (int button)
{
	auto window = impl->window;
	// Wheel and unknown buttons have no release to post.
	if (!window || button < 1 || button > 3)
		return;
	const UINT up = button == 1 ? WM_LBUTTONUP : button == 2 ? WM_MBUTTONUP : WM_RBUTTONUP;
	const WPARAM flag = button == 1 ? MK_LBUTTON : button == 2 ? MK_MBUTTON : MK_RBUTTON;
	impl->buttons &= ~flag;
	PostMessageW (window, up, impl->buttons, MAKELPARAM (impl->position.x, impl->position.y));
}

void Win32Host::click (uintptr_t window, int x, int y, int button)
{
	// The messages are only posted. A run loop must dispatch them before the editor reacts.
	move (window, x, y);
	press (button);
	release (button);
}

void Win32Host::key (uint32_t virtualKey)
{
	auto editor = asWindow (child ());
	auto focus = GetFocus ();
	// The focused window is used only when it lies inside the editor. Otherwise the keys go to the
	// editor's own window.
	auto target = focus && (focus == editor || IsChild (editor, focus)) ? focus : editor;
	if (!target)
		return;
	// lParam carries a repeat count of 1, the scan code in bits 16–23 and the extended flag in bit
	// 24.
	const LPARAM scan = static_cast<LPARAM> (MapVirtualKeyW (virtualKey, MAPVK_VK_TO_VSC)) << 16;
	const LPARAM extended = isExtendedKey (virtualKey) ? (1 << 24) : 0;
	PostMessageW (target, WM_KEYDOWN, virtualKey, 1 | scan | extended);
	// The key-up also sets bit 30 (key was down) and bit 31 (being released).
	PostMessageW (target, WM_KEYUP, virtualKey, 1 | scan | extended | (1 << 30) | (1u << 31));
}

void Win32Host::typeInNextMenu (std::vector<uint32_t> virtualKeys)
{
	menuDriver.keys = std::move (virtualKeys);
	// The target is taken now, so the editor must already be open when this is called.
	menuDriver.target = asWindow (child ());
	menuDriver.armed = true;
	menuDriver.shown = false;
}

// Becomes true only after an open menu has been seen while armed. Each typeInNextMenu call clears
// it again.
bool Win32Host::menuShown () const { return menuDriver.shown; }

//------------------------------------------------------------------------
} // namespace TestHost
