//------------------------------------------------------------------------
// The built Windows bundle's editor in a real HWND (under wine on the X
// display that the test script starts): the test host loads the module,
// opens the controller's "editor" view in a top-level window of the test's
// own, and looks at what the child window shows on the screen (BitBlt from
// the screen, as PrintWindow copies nothing under wine; one picture is kept
// in the build's screenshots folder). The view's life
// cycle: platform types, size, painting, idle redraws of host values, new
// sizes through the host's IPlugFrame, and removed () taking the child window
// down, again and again.
//------------------------------------------------------------------------
#include "testhost/hostcontext.h"
#include "testhost/pluginmodule.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include "vstgui/lib/controls/cparamdisplay.h"
#include "vstgui/lib/cresourcedescription.h"
#include "vstgui/lib/cviewcontainer.h"
#include "vstgui/uidescription/iviewcreator.h"
#include "vstgui/uidescription/uidescription.h"
#include "vstgui/uidescription/uiviewfactory.h"

#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace TestHost;

// The controller's class ID in Windows (COM) byte order.
const TUID kControllerCid = {'\x24', '\xA4', '\xF1', '\x2F', '\xFD', '\x0A', '\xC8', '\xF8',
                             '\x7F', '\x62', '\x1D', '\x79', '\x9B', '\xC7', '\x06', '\xAB'};
const std::string kBundle = LUMBRASK_BUNDLE_PATH;
const std::string kShots = LUMBRASK_SCREENSHOT_DIR;
// The host window's background, which the editor must cover entirely.
constexpr COLORREF kHostColour = RGB (255, 0, 255);
constexpr uint32_t kHostPixel = 0xFF00FF;
// The zoom factor the editor opens with.
constexpr double kInitialZoom = 0.75;

//------------------------------------------------------------------------
// The template's size and its bound controls, read from the bundle's own UI
// description with the UI library.
//------------------------------------------------------------------------
/** Stands in for a custom control the test process cannot make: the stock
    base creators still read its position, size and tag. */
struct StandIn : VSTGUI::ViewCreatorAdapter
{
	explicit StandIn (const char* name) : name (name) {}
	VSTGUI::IdStringPtr getViewName () const override { return name; }
	VSTGUI::IdStringPtr getBaseViewName () const override { return "CControl"; }
	VSTGUI::CView* create (const VSTGUI::UIAttributes&, const VSTGUI::IUIDescription*) const override
	{
		return new VSTGUI::CParamDisplay (VSTGUI::CRect (0, 0, 1, 1));
	}
	VSTGUI::UTF8StringPtr getDisplayName () const override { return name; }
	const char* name;
};

struct Layout
{
	VSTGUI::CPoint size;
	std::map<int32_t, VSTGUI::CRect> controls; // tag -> first control's rect
};

void collect (VSTGUI::CView* view, VSTGUI::CPoint offset, Layout& layout)
{
	auto r = view->getViewSize ();
	r.offset (offset.x, offset.y);
	if (auto control = dynamic_cast<VSTGUI::CControl*> (view))
		if (control->getTag () >= 0 && !layout.controls.count (control->getTag ()))
			layout.controls[control->getTag ()] = r;
	if (auto container = view->asViewContainer ())
		container->forEachChild ([&] (VSTGUI::CView* child) { collect (child, r.getTopLeft (), layout); });
}

const Layout& layout ()
{
	static Layout result = [] () {
		static StandIn knob ("BraskKnob"), selector ("SelectorStack"), meter ("LEDMeterView");
		for (auto c : {&knob, &selector, &meter})
			VSTGUI::UIViewFactory::registerViewCreator (*c);
		Layout l;
		auto desc = VSTGUI::makeOwned<VSTGUI::UIDescription> (VSTGUI::CResourceDescription (
		    (kBundle + "/Contents/Resources/lumbraskeditor.uidesc").c_str ()));
		if (!desc->parse ())
			return l;
		auto root = VSTGUI::owned (desc->createView ("view", nullptr));
		if (!root)
			return l;
		l.size = VSTGUI::CPoint (root->getViewSize ().getWidth (), root->getViewSize ().getHeight ());
		if (auto container = root->asViewContainer ())
			container->forEachChild (
			    [&] (VSTGUI::CView* child) { collect (child, VSTGUI::CPoint (), l); });
		return l;
	}();
	return result;
}

//------------------------------------------------------------------------
// The host's side: a top-level window, its message loop, an IPlugFrame.
//------------------------------------------------------------------------
/** Runs the thread's messages (paints, timers) for about ms milliseconds. */
void pump (int ms)
{
	const auto end = GetTickCount64 () + static_cast<ULONGLONG> (ms);
	do
	{
		MSG msg;
		while (PeekMessageW (&msg, nullptr, 0, 0, PM_REMOVE))
		{
			TranslateMessage (&msg);
			DispatchMessageW (&msg);
		}
		Sleep (5);
	} while (GetTickCount64 () < end);
}

class HostWindow
{
public:
	HostWindow ()
	{
		WNDCLASSW wc {};
		wc.lpfnWndProc = DefWindowProcW;
		wc.hInstance = GetModuleHandleW (nullptr);
		wc.hbrBackground = brush;
		wc.lpszClassName = kClassName;
		RegisterClassW (&wc);
		hwnd = CreateWindowExW (0, wc.lpszClassName, L"LumBrask test host",
		                        WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1800, 600, nullptr,
		                        nullptr, wc.hInstance, nullptr);
		pump (50);
	}
	~HostWindow ()
	{
		if (hwnd)
			DestroyWindow (hwnd);
		pump (20);
		UnregisterClassW (kClassName, GetModuleHandleW (nullptr));
		DeleteObject (brush);
	}
	HostWindow (const HostWindow&) = delete;
	HostWindow& operator= (const HostWindow&) = delete;

	/** The window's child windows (the editor's frame, when open). */
	std::vector<HWND> children () const
	{
		std::vector<HWND> result;
		for (HWND c = GetWindow (hwnd, GW_CHILD); c; c = GetWindow (c, GW_HWNDNEXT))
			result.push_back (c);
		return result;
	}

	HWND hwnd {nullptr};

private:
	static constexpr const wchar_t* kClassName = L"LumBraskTestHostWindow";
	HBRUSH brush {CreateSolidBrush (kHostColour)};
};

/** What the screen shows of window's client area (0xRRGGBB, rows top down). */
bool capture (HWND window, int& width, int& height, std::vector<uint32_t>& pixels)
{
	RECT client;
	if (!GetClientRect (window, &client))
		return false;
	POINT origin {0, 0};
	ClientToScreen (window, &origin);
	width = client.right - client.left;
	height = client.bottom - client.top;
	if (width <= 0 || height <= 0)
		return false;
	HDC screen = GetDC (nullptr);
	HDC memory = CreateCompatibleDC (screen);
	BITMAPINFO info {};
	info.bmiHeader.biSize = sizeof (info.bmiHeader);
	info.bmiHeader.biWidth = width;
	info.bmiHeader.biHeight = -height;
	info.bmiHeader.biPlanes = 1;
	info.bmiHeader.biBitCount = 32;
	info.bmiHeader.biCompression = BI_RGB;
	void* bits = nullptr;
	HBITMAP dib = CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
	bool ok = false;
	if (dib && bits)
	{
		auto old = SelectObject (memory, dib);
		ok = BitBlt (memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY) != 0;
		GdiFlush ();
		SelectObject (memory, old);
		const auto* p = static_cast<const uint32_t*> (bits);
		pixels.assign (p, p + static_cast<size_t> (width) * static_cast<size_t> (height));
		for (auto& px : pixels)
			px &= 0xFFFFFF;
	}
	if (dib)
		DeleteObject (dib);
	DeleteDC (memory);
	ReleaseDC (nullptr, screen);
	return ok;
}

/** Writes pixels (0xRRGGBB, rows top down) as a 24-bit BMP file. */
bool writeBmp (const std::string& path, int width, int height, const std::vector<uint32_t>& pixels)
{
	const int stride = (width * 3 + 3) & ~3;
	const uint32_t dataSize = static_cast<uint32_t> (stride * height);
	std::vector<uint8_t> file (54 + dataSize, 0);
	auto put = [&] (size_t at, uint32_t value, int bytes) {
		for (int i = 0; i < bytes; ++i)
			file[at + i] = static_cast<uint8_t> (value >> (8 * i));
	};
	file[0] = 'B';
	file[1] = 'M';
	put (2, static_cast<uint32_t> (file.size ()), 4);
	put (10, 54, 4);
	put (14, 40, 4);
	put (18, static_cast<uint32_t> (width), 4);
	put (22, static_cast<uint32_t> (-height), 4); // top-down rows
	put (26, 1, 2);
	put (28, 24, 2);
	put (34, dataSize, 4);
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
			put (54 + static_cast<size_t> (y) * stride + static_cast<size_t> (x) * 3,
			     pixels[static_cast<size_t> (y) * width + x], 3);
	auto f = std::fopen (path.c_str (), "wb");
	if (!f)
		return false;
	const bool ok = std::fwrite (file.data (), 1, file.size (), f) == file.size ();
	return std::fclose (f) == 0 && ok;
}

class PlugFrame : public IPlugFrame
{
public:
	std::vector<ViewRect> requests;
	/** What resizeView answers; the view's onSize is called first when it is true. */
	tresult answer {kResultTrue};

	tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override
	{
		if (!view || !newSize)
			return kInvalidArgument;
		requests.push_back (*newSize);
		if (answer != kResultTrue)
			return answer;
		return view->onSize (newSize);
	}
	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
	{
		if (FUnknownPrivate::iidEqual (iid, IPlugFrame::iid) ||
		    FUnknownPrivate::iidEqual (iid, FUnknown::iid))
		{
			*obj = this;
			return kResultOk;
		}
		*obj = nullptr;
		return kNoInterface;
	}
	uint32 PLUGIN_API addRef () override { return 1; }
	uint32 PLUGIN_API release () override { return 1; }
};

//------------------------------------------------------------------------
class Win32EditorHost : public ::testing::Test
{
protected:
	void SetUp () override
	{
		ASSERT_TRUE (window.hwnd);
		ASSERT_TRUE (module.load (kBundle)) << module.error ();
		ASSERT_GT (layout ().size.x, 0.) << "the bundle's UI description has no template \"view\"";
		controller = module.createInstance<IEditController> (kControllerCid);
		ASSERT_TRUE (controller);
		ASSERT_EQ (controller->initialize (&context), kResultOk);
	}
	void TearDown () override
	{
		if (view)
		{
			if (open)
				view->removed ();
			view->setFrame (nullptr);
			view = nullptr;
		}
		if (controller)
		{
			controller->terminate ();
			controller = nullptr;
		}
		module.unload ();
	}

	void openEditor ()
	{
		if (!view)
			view = owned (controller->createView ("editor"));
		ASSERT_TRUE (view);
		view->setFrame (&plugFrame);
		ASSERT_EQ (view->attached (window.hwnd, kPlatformTypeHWND), kResultOk);
		open = true;
		pump (300);
	}
	void closeEditor ()
	{
		ASSERT_EQ (view->removed (), kResultOk);
		open = false;
		pump (100);
	}

	/** The editor's child window: the host window's only child. */
	HWND child () const
	{
		auto c = window.children ();
		return c.size () == 1 ? c.front () : nullptr;
	}
	/** Pixels of the child window inside r (template coordinates at the initial zoom). */
	std::vector<uint32_t> region (const VSTGUI::CRect& r)
	{
		int w = 0, h = 0;
		std::vector<uint32_t> px, out;
		if (!capture (child (), w, h, px))
			return out;
		for (int y = static_cast<int> (r.top * kInitialZoom);
		     y < static_cast<int> (r.bottom * kInitialZoom) && y < h; ++y)
			for (int x = static_cast<int> (r.left * kInitialZoom);
			     x < static_cast<int> (r.right * kInitialZoom) && x < w; ++x)
				out.push_back (px[static_cast<size_t> (y) * w + x]);
		return out;
	}
	/** The child shows the editor: its size is the view's, the host's colour shows
	    nowhere and more than a few colours are drawn. */
	void expectPaintedChild ()
	{
		const HWND c = child ();
		ASSERT_TRUE (c) << window.children ().size () << " child windows";
		EXPECT_TRUE (IsWindowVisible (c));
		ViewRect size;
		ASSERT_EQ (view->getSize (&size), kResultOk);
		int w = 0, h = 0;
		std::vector<uint32_t> px;
		ASSERT_TRUE (capture (c, w, h, px));
		EXPECT_EQ (w, size.getWidth ());
		EXPECT_EQ (h, size.getHeight ());
		EXPECT_EQ (std::count (px.begin (), px.end (), kHostPixel), 0);
		EXPECT_GT (std::set<uint32_t> (px.begin (), px.end ()).size (), 16u);
	}

	HostWindow window;
	PlugFrame plugFrame;
	HostContext context;
	PluginModule module;
	IPtr<IEditController> controller;
	IPtr<IPlugView> view;
	bool open {false};
};

//------------------------------------------------------------------------
TEST_F (Win32EditorHost, AnswersForHWNDOnly)
{
	view = owned (controller->createView ("editor"));
	ASSERT_TRUE (view);
	EXPECT_EQ (view->isPlatformTypeSupported (kPlatformTypeHWND), kResultTrue);
	for (auto type : {kPlatformTypeX11EmbedWindowID, kPlatformTypeNSView, "", "hwnd"})
		EXPECT_NE (view->isPlatformTypeSupported (type), kResultTrue) << type;
	EXPECT_NE (view->isPlatformTypeSupported (nullptr), kResultTrue);
	// a parent of another platform, or none, opens nothing
	EXPECT_NE (view->attached (window.hwnd, kPlatformTypeX11EmbedWindowID), kResultOk);
	EXPECT_NE (view->attached (nullptr, kPlatformTypeHWND), kResultOk);
	EXPECT_TRUE (window.children ().empty ());
	EXPECT_NE (view->removed (), kResultOk);
}

TEST_F (Win32EditorHost, OpensAPaintedChildOfTheTemplatesSizeAndRemovedTakesItDown)
{
	openEditor ();
	ViewRect size;
	ASSERT_EQ (view->getSize (&size), kResultOk);
	EXPECT_EQ (size.getWidth (), std::lround (layout ().size.x * kInitialZoom));
	EXPECT_EQ (size.getHeight (), std::lround (layout ().size.y * kInitialZoom));
	expectPaintedChild ();
	EXPECT_TRUE (plugFrame.requests.empty ()); // opening asks the host for nothing
	{
		// for a look at it
		int w = 0, h = 0;
		std::vector<uint32_t> px;
		ASSERT_TRUE (capture (child (), w, h, px));
		std::filesystem::create_directories (std::filesystem::u8path (kShots));
		EXPECT_TRUE (writeBmp (kShots + "/win32-editor.bmp", w, h, px));
	}
	// attached twice is refused and leaves the one child
	EXPECT_NE (view->attached (window.hwnd, kPlatformTypeHWND), kResultOk);
	EXPECT_EQ (window.children ().size (), 1u);

	const HWND c = child ();
	closeEditor ();
	EXPECT_FALSE (IsWindow (c));
	EXPECT_TRUE (window.children ().empty ());
	// the host's window shows its own colour again where the editor was
	InvalidateRect (window.hwnd, nullptr, TRUE);
	pump (100);
	int w = 0, h = 0;
	std::vector<uint32_t> px;
	ASSERT_TRUE (capture (window.hwnd, w, h, px));
	EXPECT_EQ (px[static_cast<size_t> (size.getHeight () / 2) * w + size.getWidth () / 2], kHostPixel);
}

TEST_F (Win32EditorHost, HostValuesRepaintOnTheIdleTimer)
{
	openEditor ();
	ASSERT_TRUE (layout ().controls.count (12)); // the first meter
	const auto meter = layout ().controls.at (12);
	const auto quiet = region (meter);
	ASSERT_FALSE (quiet.empty ());
	controller->setParamNormalized (12, 0.9);
	pump (400);
	EXPECT_NE (region (meter), quiet);
	ASSERT_TRUE (layout ().controls.count (0)); // a knob
	const auto knob = layout ().controls.at (0);
	const auto atDefault = region (knob);
	controller->setParamNormalized (0, 1.0);
	pump (400);
	EXPECT_NE (region (knob), atDefault);
}

TEST_F (Win32EditorHost, NewSizesGoThroughTheHostsFrame)
{
	openEditor ();
	ViewRect first;
	ASSERT_EQ (view->getSize (&first), kResultOk);
	FUnknownPtr<IPlugViewContentScaleSupport> scale (view);
	ASSERT_TRUE (scale);
	auto clientSize = [&] () {
		RECT r {};
		GetClientRect (child (), &r);
		return std::make_pair (static_cast<int32> (r.right - r.left), static_cast<int32> (r.bottom - r.top));
	};
	// a content scale of 2 asks the host for twice the size; granted, the child follows
	ASSERT_EQ (scale->setContentScaleFactor (2.f), kResultTrue);
	pump (200);
	ASSERT_EQ (plugFrame.requests.size (), 1u);
	EXPECT_EQ (plugFrame.requests.back ().getWidth (), first.getWidth () * 2);
	EXPECT_EQ (plugFrame.requests.back ().getHeight (), first.getHeight () * 2);
	EXPECT_EQ (clientSize (), std::make_pair (first.getWidth () * 2, first.getHeight () * 2));
	// refused, nothing changes
	plugFrame.answer = kResultFalse;
	EXPECT_NE (scale->setContentScaleFactor (1.f), kResultTrue);
	pump (100);
	EXPECT_EQ (plugFrame.requests.size (), 2u);
	EXPECT_EQ (clientSize (), std::make_pair (first.getWidth () * 2, first.getHeight () * 2));
	// granted again: back to the first size, painted
	plugFrame.answer = kResultTrue;
	ASSERT_EQ (scale->setContentScaleFactor (1.f), kResultTrue);
	pump (200);
	EXPECT_EQ (clientSize (), std::make_pair (first.getWidth (), first.getHeight ()));
	expectPaintedChild ();
}

TEST_F (Win32EditorHost, OpensAndClosesAgainAndAgain)
{
	// the same view, then fresh views of the same controller
	for (int i = 0; i < 4; ++i)
	{
		SCOPED_TRACE (i);
		openEditor ();
		expectPaintedChild ();
		const HWND c = child ();
		closeEditor ();
		EXPECT_FALSE (IsWindow (c));
		EXPECT_TRUE (window.children ().empty ());
		if (i >= 2)
		{
			view->setFrame (nullptr);
			view = nullptr;
		}
	}
}

TEST_F (Win32EditorHost, CarelessHostsBreakNothing)
{
	view = owned (controller->createView ("editor"));
	ASSERT_TRUE (view);
	// a parent that is no window
	EXPECT_NE (view->attached (reinterpret_cast<void*> (static_cast<uintptr_t> (0x1234)), kPlatformTypeHWND),
	           kResultOk);
	// the host's window destroyed before removed (): the child went with it
	{
		HostWindow doomed;
		ASSERT_EQ (view->attached (doomed.hwnd, kPlatformTypeHWND), kResultOk);
		pump (200);
		ASSERT_EQ (doomed.children ().size (), 1u);
		DestroyWindow (doomed.hwnd);
		doomed.hwnd = nullptr;
		pump (100);
		EXPECT_EQ (view->removed (), kResultOk);
		EXPECT_NE (view->removed (), kResultOk); // once only
	}
	// and the same view opens again in another window
	openEditor ();
	expectPaintedChild ();
}

TEST_F (Win32EditorHost, LeavesNoWindowClassBehindAndOpensAfterAReload)
{
	// Windows keeps a DLL's window classes when the DLL is unloaded: one left behind
	// would point into code that is gone once the module is loaded again.
	openEditor ();
	wchar_t name[256] = {};
	ASSERT_GT (GetClassNameW (child (), name, 256), 0);
	const auto instance = reinterpret_cast<HINSTANCE> (GetWindowLongPtrW (child (), GWLP_HINSTANCE));
	closeEditor ();
	WNDCLASSEXW info {};
	info.cbSize = sizeof (info);
	EXPECT_FALSE (GetClassInfoExW (instance, name, &info));
	EXPECT_FALSE (GetClassInfoExW (GetModuleHandleW (nullptr), name, &info));

	view->setFrame (nullptr);
	view = nullptr;
	controller->terminate ();
	controller = nullptr;
	ASSERT_TRUE (module.unload ());
	ASSERT_TRUE (module.load (kBundle)) << module.error ();
	controller = module.createInstance<IEditController> (kControllerCid);
	ASSERT_TRUE (controller);
	ASSERT_EQ (controller->initialize (&context), kResultOk);
	openEditor ();
	expectPaintedChild ();
}

//------------------------------------------------------------------------
} // namespace
