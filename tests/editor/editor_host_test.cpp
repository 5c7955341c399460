//------------------------------------------------------------------------
// The built bundle's editor in a real X11 window (needs $DISPLAY; the test
// script runs Xvfb): the test host loads the module, opens the controller's
// "editor" view in a parent window with its own IPlugFrame, run loop and
// component handler, and drives it through the X server: clicks, drags, wheel
// and keys, the context menu (the plug-in's own popup and the host's menu),
// zoom with the window's size, meters fed by the host, screenshots at every
// zoom factor, and the life cycle a careless host gives a view.
//
// Controls are found by their tags in the bundle's own UI description, read
// with the UI library, never by fixed coordinates.
//------------------------------------------------------------------------
#include "testhost/editorhost.h"
#include "testhost/hostcontext.h"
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

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace TestHost;

const TUID kProcessorCid = {'\xDA', '\x69', '\x9A', '\x85', '\xEC', '\x6F', '\x0C', '\xFD',
                            '\x80', '\xD5', '\x9D', '\xF1', '\x4D', '\x45', '\x1A', '\x26'};
const TUID kControllerCid = {'\x2F', '\xF1', '\xA4', '\x24', '\x0A', '\xFD', '\xF8', '\xC8',
                             '\x7F', '\x62', '\x1D', '\x79', '\x9B', '\xC7', '\x06', '\xAB'};
const std::string kBundle = LUMBRASK_BUNDLE_PATH;
const std::string kShots = LUMBRASK_SCREENSHOT_DIR;
constexpr uint32_t kKeyUp = 0xff52, kKeyReturn = 0xff0d, kKeyEscape = 0xff1b;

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
		if (!x11.ok ())
			GTEST_SKIP () << "no X display ($DISPLAY)";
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
		ASSERT_EQ (view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID), kResultTrue);
		view->setFrame (&plugFrame);
		if (contentScale != 1.f)
		{
			FUnknownPtr<IPlugViewContentScaleSupport> scale (view);
			ASSERT_TRUE (scale);
			ASSERT_EQ (scale->setContentScaleFactor (contentScale), kResultTrue);
		}
		plugFrame.inAttached = true;
		const auto result = view->attached (x11.parentHandle (), kPlatformTypeX11EmbedWindowID);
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
		x11.click (x11.child (), static_cast<int> (p.x), static_cast<int> (p.y), button);
		settle (60);
	}
	/** Pixels of the child window inside r (template coordinates). */
	std::vector<uint32_t> region (const VSTGUI::CRect& r)
	{
		int w = 0, h = 0;
		std::vector<uint32_t> px, out;
		if (!x11.pixels (x11.child (), w, h, px))
			return out;
		const double z = zoom ();
		for (int y = static_cast<int> (r.top * z); y < static_cast<int> (r.bottom * z) && y < h; ++y)
			for (int x = static_cast<int> (r.left * z); x < static_cast<int> (r.right * z) && x < w; ++x)
				out.push_back (px[static_cast<size_t> (y) * w + x]);
		return out;
	}
	void expectWindowSize (double z)
	{
		int w = 0, h = 0;
		ASSERT_TRUE (x11.size (x11.child (), w, h));
		EXPECT_EQ (w, static_cast<int> (std::lround (layout ().size.x * z)));
		EXPECT_EQ (h, static_cast<int> (std::lround (layout ().size.y * z)));
	}

	X11Host x11;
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
	const auto child = x11.child ();
	ASSERT_NE (child, 0u);
	EXPECT_EQ (x11.xembedInfo (child), (std::vector<uint32_t> {0, 1})); // version 0, mapped
	EXPECT_EQ (plugFrame.requestsInAttached, 0);
	expectWindowSize (0.75);
	EXPECT_GT (runLoop.eventHandlerCount (), 0u); // the X connection
	// something is drawn: more than one colour
	int w = 0, h = 0;
	std::vector<uint32_t> px;
	ASSERT_TRUE (x11.pixels (child, w, h, px));
	EXPECT_GT (std::set<uint32_t> (px.begin (), px.end ()).size (), 4u);
}

TEST_F (EditorHost, MouseWheelAndKeysEditParametersThroughTheHost)
{
	openEditor ();
	// drag the input gain knob
	ASSERT_TRUE (hasControl (0));
	const auto c = centreOf (0);
	const auto child = x11.child ();
	const double before = controller->getParamNormalized (0);
	x11.move (child, static_cast<int> (c.x), static_cast<int> (c.y));
	x11.press (1);
	settle (30);
	for (int i = 1; i <= 8; ++i)
	{
		x11.move (child, static_cast<int> (c.x + 3 * i), static_cast<int> (c.y - 5 * i));
		settle (15);
	}
	x11.release (1);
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
	x11.move (child, static_cast<int> (centreOf (8).x), static_cast<int> (centreOf (8).y));
	x11.press (4);
	x11.release (4);
	settle ();
	EXPECT_EQ (handler.editsOf (8), "B P E");
	EXPECT_GT (controller->getParamNormalized (8), widen);

	// keys: the module's knobs and selectors do not ask for the keyboard focus, so a click
	// leaves no focus view and an arrow key typed afterwards edits nothing
	ASSERT_TRUE (hasControl (9));
	click (centreOf (9));
	handler.edits.clear ();
	const double gain = controller->getParamNormalized (9);
	x11.key (kKeyUp);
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
	click (spot, 3);
	settle ();
	x11.key (kKeyEscape);
	settle ();
	EXPECT_TRUE (plugFrame.requests.empty ());
	// Up from no highlight lands on the last entry, UI Zoom 125%
	click (spot, 3);
	settle ();
	x11.key (kKeyUp);
	x11.key (kKeyReturn);
	settle (300);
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
		const auto file = kShots + "/editor-zoom-" + std::to_string (std::lround (factors[i] * 100)) + ".png";
		EXPECT_TRUE (x11.screenshot (x11.child (), file)) << file;
	}
	// back at 75 %: the size of the first opening, exactly
	ASSERT_FALSE (plugFrame.requests.empty ());
	EXPECT_EQ (plugFrame.requests.back ().getWidth (), std::lround (layout ().size.x * 0.75));
	EXPECT_EQ (plugFrame.requests.back ().getHeight (), std::lround (layout ().size.y * 0.75));
}

TEST_F (EditorHost, ContentScaleBeforeAttachedSizesTheWindow)
{
	openEditor (2.f);
	expectWindowSize (1.5);
	EXPECT_EQ (plugFrame.requestsInAttached, 0);
	// a HiDPI screen: the opening zoom at twice the pixels, drawn from the 2x artwork
	settle (300);
	std::filesystem::create_directories (kShots);
	const auto file = kShots + "/editor-zoom-75-scale-200.png";
	EXPECT_TRUE (x11.screenshot (x11.child (), file)) << file;
}

TEST_F (EditorHost, RemovedLeavesNothingRegisteredAndReopens)
{
	openEditor ();
	ASSERT_GT (runLoop.registrationsMade (), 0u);
	closeEditor ();
	EXPECT_EQ (runLoop.eventHandlerCount (), 0u);
	EXPECT_EQ (runLoop.timerCount (), 0u);
	EXPECT_EQ (x11.child (), 0u);
	ASSERT_EQ (view->attached (x11.parentHandle (), kPlatformTypeX11EmbedWindowID), kResultOk);
	open = true;
	settle ();
	EXPECT_NE (x11.child (), 0u);
	expectWindowSize (0.75);
}

TEST_F (EditorHost, OpensAndClosesAHundredTimes)
{
	for (int i = 0; i < 100; ++i)
	{
		view = owned (controller->createView ("editor"));
		ASSERT_TRUE (view);
		view->setFrame (&plugFrame);
		ASSERT_EQ (view->attached (x11.parentHandle (), kPlatformTypeX11EmbedWindowID), kResultOk) << i;
		runLoop.run (i % 10 == 0 ? 40 : 2);
		controller->setParamNormalized (12, (i % 7) / 7.);
		ASSERT_EQ (view->removed (), kResultOk) << i;
		ASSERT_EQ (runLoop.eventHandlerCount (), 0u) << i;
		ASSERT_EQ (runLoop.timerCount (), 0u) << i;
		view->setFrame (nullptr);
		view = nullptr;
	}
	runLoop.run (20);
	EXPECT_EQ (x11.child (), 0u);
}

TEST_F (EditorHost, CarelessHostsBreakNothing)
{
	// a view made only to see that there is one, released unopened
	for (int i = 0; i < 3; ++i)
		EXPECT_TRUE (owned (controller->createView ("editor")));
	// a host without a run loop: the view does not open, and says so
	{
		PlugFrame noRunLoop;
		auto lonely = owned (controller->createView ("editor"));
		lonely->setFrame (&noRunLoop);
		EXPECT_EQ (lonely->attached (x11.parentHandle (), kPlatformTypeX11EmbedWindowID), kResultFalse);
		EXPECT_EQ (x11.child (), 0u);
		EXPECT_EQ (lonely->removed (), kResultFalse);
		lonely->setFrame (nullptr);
	}
	// a view released while its window is open, without removed ()
	{
		auto dropped = owned (controller->createView ("editor"));
		dropped->setFrame (&plugFrame);
		ASSERT_EQ (dropped->attached (x11.parentHandle (), kPlatformTypeX11EmbedWindowID), kResultOk);
		settle ();
		EXPECT_NE (x11.child (), 0u);
	}
	settle ();
	EXPECT_EQ (x11.child (), 0u);
	EXPECT_EQ (runLoop.eventHandlerCount (), 0u);
	EXPECT_EQ (runLoop.timerCount (), 0u);
	// removed () without attached (), attached () twice
	view = owned (controller->createView ("editor"));
	EXPECT_EQ (view->removed (), kResultFalse);
	view->setFrame (&plugFrame);
	ASSERT_EQ (view->attached (x11.parentHandle (), kPlatformTypeX11EmbedWindowID), kResultOk);
	open = true;
	EXPECT_EQ (view->attached (x11.parentHandle (), kPlatformTypeX11EmbedWindowID), kResultFalse);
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
	open = false;
	view = nullptr;
	controller = nullptr;
	EXPECT_EQ (runLoop.eventHandlerCount (), 0u);
	EXPECT_EQ (runLoop.timerCount (), 0u);
}

//------------------------------------------------------------------------
} // namespace
