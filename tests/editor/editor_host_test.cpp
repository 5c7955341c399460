//------------------------------------------------------------------------
// The built bundle's editor in a real window: on Linux an X11 window (needs
// $DISPLAY; the test script runs Xvfb), on Windows an HWND (under wine on the
// same display). The test host loads the module, opens the controller's
// "editor" view in a parent window with its own IPlugFrame, run loop and
// component handler, and drives it through the window system: clicks, drags,
// wheel and keys, the context menu (the plug-in's own popup and the host's
// menu), zoom with the window's size, meters fed by the host, screenshots at
// every zoom factor, and the life cycle a careless host gives a view. The
// Windows build compares its screenshots with the Linux build's when it is
// told where they are (LUMBRASK_LINUX_SCREENSHOT_DIR).
//
// Controls are found by their tags in the bundle's own UI description, read
// with the UI library, never by fixed coordinates.
//------------------------------------------------------------------------
#include "testhost/editorhost.h"
#include "testhost/hostcontext.h"
#include "testhost/picture.h"
#include "testhost/pluginmodule.h"

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include "vstgui/lib/controls/cparamdisplay.h"
#include "vstgui/lib/cviewcontainer.h"
#include "vstgui/lib/cresourcedescription.h"
#include "vstgui/uidescription/iviewcreator.h"
#include "vstgui/uidescription/uidescription.h"
#include "vstgui/uidescription/uiviewfactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#if SMTG_OS_WINDOWS
#include <windows.h>
#endif

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace TestHost;

// in the platform's byte order (COM's on Windows)
const TUID kProcessorCid = INLINE_UID (0xDA699A85, 0xEC6F0CFD, 0x80D59DF1, 0x4D451A26);
const TUID kControllerCid = INLINE_UID (0x2FF1A424, 0x0AFDF8C8, 0x7F621D79, 0x9BC706AB);
const std::string kBundle = LUMBRASK_BUNDLE_PATH;
const std::string kShots = LUMBRASK_SCREENSHOT_DIR;
#if SMTG_OS_WINDOWS
const FIDString kPlatform = kPlatformTypeHWND;
constexpr uint32_t kKeyUp = VK_UP, kKeyReturn = VK_RETURN, kKeyEscape = VK_ESCAPE;
#else
const FIDString kPlatform = kPlatformTypeX11EmbedWindowID;
constexpr uint32_t kKeyUp = 0xff52, kKeyReturn = 0xff0d, kKeyEscape = 0xff1b; // keysyms
#endif
#ifdef LUMBRASK_LINUX_SCREENSHOT_DIR
const std::string kLinuxShots = LUMBRASK_LINUX_SCREENSHOT_DIR;
#else
const std::string kLinuxShots;
#endif

//------------------------------------------------------------------------
// Where the description puts each bound control (template coordinates).
//------------------------------------------------------------------------
/** Stands in for a custom control the test process cannot make: the stock base
    creators still read its position, size and tag. */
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
	VSTGUI::CPoint size;                      // the template's size
	std::map<int32_t, VSTGUI::CRect> controls; // tag -> first control's rect
	std::vector<VSTGUI::CRect> all;           // every view's rect
};

void collect (VSTGUI::CView* view, VSTGUI::CPoint offset, Layout& layout)
{
	auto r = view->getViewSize ();
	r.offset (offset.x, offset.y);
	layout.all.push_back (r);
	if (auto control = dynamic_cast<VSTGUI::CControl*> (view))
		if (control->getTag () >= 0 && !layout.controls.count (control->getTag ()))
			layout.controls[control->getTag ()] = r;
	if (auto container = view->asViewContainer ())
		container->forEachChild ([&] (VSTGUI::CView* child) {
			collect (child, VSTGUI::CPoint (r.left, r.top), layout);
		});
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

/** A point of the template inside no view at all, for a click on the background. */
VSTGUI::CPoint emptySpot ()
{
	auto& l = layout ();
	for (double y = l.size.y - 4; y > 4; y -= 6)
		for (double x = l.size.x - 4; x > 4; x -= 6)
		{
			bool free = true;
			for (auto& r : l.all)
				free = free && !r.pointInside (VSTGUI::CPoint (x, y));
			if (free)
				return VSTGUI::CPoint (x, y);
		}
	return VSTGUI::CPoint (2, 2);
}

//------------------------------------------------------------------------
class EditorHost : public ::testing::Test
{
protected:
	void SetUp () override
	{
		if (!host.ok ())
			GTEST_SKIP () << "no window system (X11: $DISPLAY)";
		ASSERT_TRUE (module.load (kBundle)) << module.error ();
		ASSERT_GT (layout ().size.x, 0.) << "the bundle's UI description has no template \"view\"";
		controller = module.createInstance<IEditController> (kControllerCid);
		ASSERT_TRUE (controller);
		ASSERT_EQ (controller->initialize (&context), kResultOk);
		controller->setComponentHandler (&handler);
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
		handler.lastMenu = nullptr; // its targets are the module's objects
		if (controller)
		{
			controller->setComponentHandler (nullptr);
			controller->terminate ();
			controller = nullptr;
		}
		module.unload ();
	}

	/** createView ("editor") and attached () in the parent window, as a host does. */
	void openEditor (float contentScale = 1.f)
	{
		view = owned (controller->createView ("editor"));
		ASSERT_TRUE (view);
		ASSERT_EQ (view->isPlatformTypeSupported (kPlatform), kResultTrue);
		view->setFrame (&plugFrame);
		if (contentScale != 1.f)
		{
			FUnknownPtr<IPlugViewContentScaleSupport> scale (view);
			ASSERT_TRUE (scale);
			ASSERT_EQ (scale->setContentScaleFactor (contentScale), kResultTrue);
		}
		plugFrame.inAttached = true;
		const auto result = view->attached (host.parentHandle (), kPlatform);
		plugFrame.inAttached = false;
		ASSERT_EQ (result, kResultOk);
		open = true;
		settle ();
	}
	void closeEditor ()
	{
		ASSERT_EQ (view->removed (), kResultOk);
		open = false;
		settle ();
	}
	/** Lets the editor handle input and redraw. */
	void settle (int ms = 150) { runLoop.run (ms); }
	/** Nothing of a closed view is left with the host: no window, and on Linux no
	    file descriptor or timer in the run loop. */
	bool nothingLeft () const
	{
#if SMTG_OS_LINUX
		if (runLoop.eventHandlerCount () != 0 || runLoop.timerCount () != 0)
			return false;
#endif
		return host.child () == 0;
	}
	/** Opens the editor's own popup menu with a right click at p and types keys into it.
	    (A Windows menu runs its loop inside the click: the keys are typed from there.) */
	void typeInPopupMenu (VSTGUI::CPoint p, const std::vector<uint32_t>& keys)
	{
#if SMTG_OS_WINDOWS
		host.typeInNextMenu (keys);
		click (p, 3);
		settle (300);
		EXPECT_TRUE (host.menuShown ());
#else
		click (p, 3);
		settle ();
		for (auto k : keys)
			host.key (k);
		settle (300);
#endif
	}

	double zoom () const
	{
		ViewRect r;
		view->getSize (&r);
		return r.getWidth () / layout ().size.x;
	}
	/** A template point in the child window's pixels. */
	VSTGUI::CPoint at (VSTGUI::CPoint p) const { return VSTGUI::CPoint (p.x * zoom (), p.y * zoom ()); }
	VSTGUI::CPoint centreOf (int32_t tag) const
	{
		return at (layout ().controls.at (tag).getCenter ());
	}
	bool hasControl (int32_t tag) const { return layout ().controls.count (tag) > 0; }

	void click (VSTGUI::CPoint p, int button = 1)
	{
		host.click (host.child (), static_cast<int> (p.x), static_cast<int> (p.y), button);
		settle (60);
	}
	/** Pixels of the child window inside r (template coordinates). */
	std::vector<uint32_t> region (const VSTGUI::CRect& r)
	{
		int w = 0, h = 0;
		std::vector<uint32_t> px, out;
		if (!host.pixels (host.child (), w, h, px))
			return out;
		const double z = zoom ();
		for (int y = static_cast<int> (r.top * z); y < static_cast<int> (r.bottom * z) && y < h; ++y)
			for (int x = static_cast<int> (r.left * z); x < static_cast<int> (r.right * z) && x < w; ++x)
				out.push_back (px[static_cast<size_t> (y) * w + x]);
		return out;
	}
#if SMTG_OS_WINDOWS
	/** The Linux build's screenshot of this name and this build's; false when either is missing. */
	static bool readShots (const std::string& name, Picture& onLinux, Picture& here)
	{
		return WindowHost::readPng (kLinuxShots + "/" + name, onLinux.width, onLinux.height, onLinux.pixels) &&
		       WindowHost::readPng (kShots + "/" + name, here.width, here.height, here.pixels);
	}
	/** This build's screenshot looks like the Linux build's (when their folder is known). */
	void expectLikeLinux (const std::string& name)
	{
		if (kLinuxShots.empty ())
			return;
		Picture onLinux, here;
		ASSERT_TRUE (readShots (name, onLinux, here)) << name << " (run the Linux build's tests first)";
		const auto result = comparePictures (here, onLinux);
		EXPECT_TRUE (result.alike ()) << name << ": " << result.describe ();
		std::printf ("%s against Linux: %s\n", name.c_str (), result.describe ().c_str ());
	}
#else
	void expectLikeLinux (const std::string&) {}
#endif
	void expectWindowSize (double z)
	{
		int w = 0, h = 0;
		ASSERT_TRUE (host.size (host.child (), w, h));
		EXPECT_EQ (w, static_cast<int> (std::lround (layout ().size.x * z)));
		EXPECT_EQ (h, static_cast<int> (std::lround (layout ().size.y * z)));
	}

	WindowHost host;
	RunLoop runLoop;
	PlugFrame plugFrame {&runLoop};
	ComponentHandler handler;
	HostContext context;
	PluginModule module;
	IPtr<IEditController> controller;
	IPtr<IPlugView> view;
	bool open {false};
};

//------------------------------------------------------------------------
TEST_F (EditorHost, OpensAsAnEmbeddedChildWithoutResizeRequests)
{
	openEditor ();
	const auto child = host.child ();
	ASSERT_NE (child, 0u);
#if SMTG_OS_WINDOWS
	const auto window = reinterpret_cast<HWND> (child);
	EXPECT_EQ (GetParent (window), host.parentHandle ());
	EXPECT_TRUE (GetWindowLongPtrW (window, GWL_STYLE) & WS_CHILD);
	EXPECT_TRUE (IsWindowVisible (window));
	EXPECT_EQ (GetWindow (window, GW_HWNDNEXT), nullptr); // the only child
#else
	EXPECT_EQ (host.xembedInfo (child), (std::vector<uint32_t> {0, 1})); // version 0, mapped
	EXPECT_GT (runLoop.eventHandlerCount (), 0u); // the X connection
#endif
	EXPECT_EQ (plugFrame.requestsInAttached, 0);
	expectWindowSize (0.75);
	// something is drawn: more than one colour
	int w = 0, h = 0;
	std::vector<uint32_t> px;
	ASSERT_TRUE (host.pixels (child, w, h, px));
	EXPECT_GT (std::set<uint32_t> (px.begin (), px.end ()).size (), 4u);
#if SMTG_OS_WINDOWS
	// and all of it: nothing of the parent's background shows through
	EXPECT_EQ (std::count (px.begin (), px.end (), Win32Host::kBackground), 0);
#endif
}

TEST_F (EditorHost, MouseWheelAndKeysEditParametersThroughTheHost)
{
	openEditor ();
	// drag the input gain knob
	ASSERT_TRUE (hasControl (0));
	const auto c = centreOf (0);
	const auto child = host.child ();
	const double before = controller->getParamNormalized (0);
	host.move (child, static_cast<int> (c.x), static_cast<int> (c.y));
	host.press (1);
	settle (30);
	for (int i = 1; i <= 8; ++i)
	{
		host.move (child, static_cast<int> (c.x + 3 * i), static_cast<int> (c.y - 5 * i));
		settle (15);
	}
	host.release (1);
	settle ();
	auto text = handler.editsOf (0);
	ASSERT_FALSE (text.empty ());
	EXPECT_EQ (text.front (), 'B') << text;
	EXPECT_EQ (text.back (), 'E') << text;
	EXPECT_NE (text.find ('P'), std::string::npos) << text;
	EXPECT_NE (controller->getParamNormalized (0), before);
	EXPECT_EQ (handler.edits.back ().kind, ComponentHandler::Kind::End);

	// the wheel over Widen
	ASSERT_TRUE (hasControl (8));
	handler.edits.clear ();
	const double widen = controller->getParamNormalized (8);
	host.move (child, static_cast<int> (centreOf (8).x), static_cast<int> (centreOf (8).y));
	host.press (4);
	host.release (4);
	settle ();
	EXPECT_EQ (handler.editsOf (8), "B P E");
	EXPECT_GT (controller->getParamNormalized (8), widen);

	// keys: the module's knobs and selectors do not ask for the keyboard focus, so a click
	// leaves no focus view and an arrow key typed afterwards edits nothing
	ASSERT_TRUE (hasControl (9));
	click (centreOf (9));
	handler.edits.clear ();
	const double gain = controller->getParamNormalized (9);
	host.key (kKeyUp);
	settle ();
	EXPECT_TRUE (handler.edits.empty ()) << handler.editsOf (9);
	EXPECT_EQ (controller->getParamNormalized (9), gain);
}

TEST_F (EditorHost, HostValuesAndMetersRepaintTheirControls)
{
	openEditor ();
	ASSERT_TRUE (hasControl (12));
	const auto meter = layout ().controls.at (12);
	const auto quiet = region (meter);
	ASSERT_FALSE (quiet.empty ());
	controller->setParamNormalized (12, 0.9);
	settle ();
	EXPECT_NE (region (meter), quiet);
	// a host change of a knob's parameter shows as well
	const auto knob = layout ().controls.at (0);
	const auto atDefault = region (knob);
	controller->setParamNormalized (0, 1.0);
	settle ();
	EXPECT_NE (region (knob), atDefault);
	EXPECT_TRUE (handler.edits.empty ()); // host changes are not edits
}

TEST_F (EditorHost, OwnPopupMenuChoosesAZoomEntryByKeyboard)
{
	openEditor ();
	plugFrame.requests.clear ();
	const auto spot = at (emptySpot ());
	// Escape dismisses: nothing changes
	typeInPopupMenu (spot, {kKeyEscape});
	EXPECT_TRUE (plugFrame.requests.empty ());
	// Up from no highlight lands on the last entry, UI Zoom 125%
	typeInPopupMenu (spot, {kKeyUp, kKeyReturn});
	ASSERT_EQ (plugFrame.requests.size (), 1u);
	EXPECT_EQ (plugFrame.requests[0].getWidth (), std::lround (layout ().size.x * 1.25));
	expectWindowSize (1.25);
	EXPECT_EQ (handler.menuRequests, 2); // the host was asked and offered none
}

TEST_F (EditorHost, HostMenuCarriesTheZoomEntriesAndEveryZoomLooksRight)
{
	handler.offerMenus = true;
	openEditor ();
	std::filesystem::create_directories (kShots);
	const char* entries[] = {"UI Zoom 50%", "UI Zoom 75%", "UI Zoom 100%", "UI Zoom 125%"};
	const double factors[] = {0.5, 0.75, 1.0, 1.25};
	for (int i : {2, 0, 3, 1})
	{
		click (centreOf (0), 3);
		ASSERT_TRUE (handler.lastMenu);
		EXPECT_TRUE (handler.menuHadParam);
		EXPECT_EQ (handler.menuParam, 0u);
		EXPECT_EQ (handler.lastMenu->popups, 1);
		for (auto title : entries)
			EXPECT_NE (handler.lastMenu->find (title), nullptr) << title;
		ASSERT_TRUE (handler.lastMenu->choose (entries[i]));
		settle (300);
		expectWindowSize (factors[i]);
		const auto name = "editor-zoom-" + std::to_string (std::lround (factors[i] * 100)) + ".png";
		EXPECT_TRUE (host.screenshot (host.child (), kShots + "/" + name)) << name;
		expectLikeLinux (name);
	}
	// back at 75 %: the size of the first opening, exactly
	ASSERT_FALSE (plugFrame.requests.empty ());
	EXPECT_EQ (plugFrame.requests.back ().getWidth (), std::lround (layout ().size.x * 0.75));
	EXPECT_EQ (plugFrame.requests.back ().getHeight (), std::lround (layout ().size.y * 0.75));
#if SMTG_OS_WINDOWS
	// the comparison sees a fault: the Linux picture with the input gain knob painted over
	// in the background's colour is not alike
	Picture onLinux, here;
	if (!kLinuxShots.empty () && readShots ("editor-zoom-75.png", onLinux, here))
	{
		const auto knob = layout ().controls.at (0);
		const auto spot = emptySpot ();
		const auto background = onLinux.at (static_cast<int> (spot.x * .75), static_cast<int> (spot.y * .75));
		for (int y = static_cast<int> (knob.top * .75); y < static_cast<int> (knob.bottom * .75); ++y)
			for (int x = static_cast<int> (knob.left * .75); x < static_cast<int> (knob.right * .75); ++x)
				onLinux.pixels[static_cast<size_t> (y) * onLinux.width + x] = background;
		const auto result = comparePictures (here, onLinux);
		EXPECT_FALSE (result.alike ()) << "without the knob: " << result.describe ();
		std::printf ("against Linux without the input gain knob: %s\n", result.describe ().c_str ());
	}
#endif
}

TEST_F (EditorHost, ContentScaleBeforeAttachedSizesTheWindow)
{
	openEditor (2.f);
	expectWindowSize (1.5);
	EXPECT_EQ (plugFrame.requestsInAttached, 0);
	// a HiDPI screen: the opening zoom at twice the pixels, drawn from the 2x artwork
	settle (300);
	std::filesystem::create_directories (kShots);
	const std::string name = "editor-zoom-75-scale-200.png";
	EXPECT_TRUE (host.screenshot (host.child (), kShots + "/" + name)) << name;
	expectLikeLinux (name);
}

TEST_F (EditorHost, RemovedLeavesNothingRegisteredAndReopens)
{
	openEditor ();
#if SMTG_OS_LINUX
	ASSERT_GT (runLoop.registrationsMade (), 0u);
#endif
	closeEditor ();
	EXPECT_TRUE (nothingLeft ());
	ASSERT_EQ (view->attached (host.parentHandle (), kPlatform), kResultOk);
	open = true;
	settle ();
	EXPECT_NE (host.child (), 0u);
	expectWindowSize (0.75);
}

TEST_F (EditorHost, OpensAndClosesAHundredTimes)
{
	for (int i = 0; i < 100; ++i)
	{
		view = owned (controller->createView ("editor"));
		ASSERT_TRUE (view);
		view->setFrame (&plugFrame);
		ASSERT_EQ (view->attached (host.parentHandle (), kPlatform), kResultOk) << i;
		runLoop.run (i % 10 == 0 ? 40 : 2);
		controller->setParamNormalized (12, (i % 7) / 7.);
		ASSERT_EQ (view->removed (), kResultOk) << i;
		ASSERT_TRUE (nothingLeft ()) << i;
		view->setFrame (nullptr);
		view = nullptr;
	}
	runLoop.run (20);
	EXPECT_EQ (host.child (), 0u);
}

TEST_F (EditorHost, CarelessHostsBreakNothing)
{
	// a view made only to see that there is one, released unopened
	for (int i = 0; i < 3; ++i)
		EXPECT_TRUE (owned (controller->createView ("editor")));
	// the other platform's window type, or no parent: the view does not open, and says so
	{
#if SMTG_OS_WINDOWS
		const FIDString otherPlatform = kPlatformTypeX11EmbedWindowID;
#else
		const FIDString otherPlatform = kPlatformTypeHWND;
#endif
		auto lonely = owned (controller->createView ("editor"));
		lonely->setFrame (&plugFrame);
		for (auto type : {otherPlatform, kPlatformTypeNSView, "", "hwnd", static_cast<FIDString> (nullptr)})
			EXPECT_NE (lonely->isPlatformTypeSupported (type), kResultTrue) << (type ? type : "null");
		EXPECT_EQ (lonely->attached (host.parentHandle (), otherPlatform), kResultFalse);
		EXPECT_EQ (lonely->attached (nullptr, kPlatform), kResultFalse);
		EXPECT_EQ (lonely->attached (host.parentHandle (), nullptr), kResultFalse);
		EXPECT_EQ (host.child (), 0u);
		EXPECT_EQ (lonely->removed (), kResultFalse);
		lonely->setFrame (nullptr);
	}
#if SMTG_OS_LINUX
	// a host without a run loop: the view does not open, and says so
	{
		PlugFrame noRunLoop;
		auto lonely = owned (controller->createView ("editor"));
		lonely->setFrame (&noRunLoop);
		EXPECT_EQ (lonely->attached (host.parentHandle (), kPlatform), kResultFalse);
		EXPECT_EQ (host.child (), 0u);
		EXPECT_EQ (lonely->removed (), kResultFalse);
		lonely->setFrame (nullptr);
	}
#endif
	// a view released while its window is open, without removed ()
	{
		auto dropped = owned (controller->createView ("editor"));
		dropped->setFrame (&plugFrame);
		ASSERT_EQ (dropped->attached (host.parentHandle (), kPlatform), kResultOk);
		settle ();
		EXPECT_NE (host.child (), 0u);
	}
	settle ();
	EXPECT_TRUE (nothingLeft ());
	// removed () without attached (), attached () twice
	view = owned (controller->createView ("editor"));
	EXPECT_EQ (view->removed (), kResultFalse);
	view->setFrame (&plugFrame);
	ASSERT_EQ (view->attached (host.parentHandle (), kPlatform), kResultOk);
	open = true;
	EXPECT_EQ (view->attached (host.parentHandle (), kPlatform), kResultFalse);
	settle ();
	// the component released before everything else, the controller terminated while the
	// view is open: the view still closes cleanly
	{
		auto processor = module.createInstance<IComponent> (kProcessorCid);
		ASSERT_TRUE (processor);
		ASSERT_EQ (processor->initialize (&context), kResultOk);
		processor->terminate ();
	}
	controller->setComponentHandler (nullptr);
	controller->terminate ();
	settle ();
	EXPECT_EQ (view->removed (), kResultOk);
	EXPECT_EQ (view->removed (), kResultFalse); // once only
	open = false;
	view = nullptr;
	controller = nullptr;
	EXPECT_TRUE (nothingLeft ());
}

TEST_F (EditorHost, ContentScaleAfterOpeningGoesThroughTheHostsFrame)
{
	openEditor ();
	ViewRect first;
	ASSERT_EQ (view->getSize (&first), kResultOk);
	FUnknownPtr<IPlugViewContentScaleSupport> scale (view);
	ASSERT_TRUE (scale);
	plugFrame.requests.clear ();
	// granted: twice the size, and the child window follows
	ASSERT_EQ (scale->setContentScaleFactor (2.f), kResultTrue);
	settle (200);
	ASSERT_EQ (plugFrame.requests.size (), 1u);
	EXPECT_EQ (plugFrame.requests.back ().getWidth (), first.getWidth () * 2);
	EXPECT_EQ (plugFrame.requests.back ().getHeight (), first.getHeight () * 2);
	expectWindowSize (1.5);
	// refused: nothing changes
	plugFrame.answer = kResultFalse;
	EXPECT_NE (scale->setContentScaleFactor (1.f), kResultTrue);
	settle (100);
	EXPECT_EQ (plugFrame.requests.size (), 2u);
	expectWindowSize (1.5);
	// granted again: back to the first size
	plugFrame.answer = kResultTrue;
	ASSERT_EQ (scale->setContentScaleFactor (1.f), kResultTrue);
	settle (200);
	expectWindowSize (0.75);
}

#if SMTG_OS_WINDOWS
TEST_F (EditorHost, WindowsHostsParentsComeAndGo)
{
	view = owned (controller->createView ("editor"));
	ASSERT_TRUE (view);
	view->setFrame (&plugFrame);
	// a parent that is no window
	EXPECT_NE (view->attached (reinterpret_cast<void*> (static_cast<uintptr_t> (0x1234)), kPlatform), kResultOk);
	// the host's window destroyed before removed (): the child went with it
	{
		Win32Host doomed;
		ASSERT_EQ (view->attached (doomed.parentHandle (), kPlatform), kResultOk);
		settle (200);
		ASSERT_NE (doomed.child (), 0u);
		DestroyWindow (static_cast<HWND> (doomed.parentHandle ()));
		settle (100);
		EXPECT_EQ (view->removed (), kResultOk);
		EXPECT_NE (view->removed (), kResultOk);
	}
	// and the same view opens again in another window
	ASSERT_EQ (view->attached (host.parentHandle (), kPlatform), kResultOk);
	open = true;
	settle ();
	expectWindowSize (0.75);
}

TEST_F (EditorHost, LeavesNoWindowClassBehindAndOpensAfterAReload)
{
	// Windows keeps a DLL's window classes when the DLL is unloaded: one left behind
	// would point into code that is gone once the module is loaded again.
	openEditor ();
	const auto window = reinterpret_cast<HWND> (host.child ());
	wchar_t name[256] = {};
	ASSERT_GT (GetClassNameW (window, name, 256), 0);
	const auto instance = reinterpret_cast<HINSTANCE> (GetWindowLongPtrW (window, GWLP_HINSTANCE));
	closeEditor ();
	WNDCLASSEXW info {};
	info.cbSize = sizeof (info);
	EXPECT_FALSE (GetClassInfoExW (instance, name, &info));
	EXPECT_FALSE (GetClassInfoExW (GetModuleHandleW (nullptr), name, &info));

	view->setFrame (nullptr);
	view = nullptr;
	controller->setComponentHandler (nullptr);
	controller->terminate ();
	controller = nullptr;
	ASSERT_TRUE (module.unload ());
	ASSERT_TRUE (module.load (kBundle)) << module.error ();
	controller = module.createInstance<IEditController> (kControllerCid);
	ASSERT_TRUE (controller);
	ASSERT_EQ (controller->initialize (&context), kResultOk);
	controller->setComponentHandler (&handler);
	openEditor ();
	expectWindowSize (0.75);
}
#endif

//------------------------------------------------------------------------
} // namespace
