//------------------------------------------------------------------------
// LumEditor, its zoom entries and the VST3Editor it stands on, driven through
// the frame's event dispatch with a stand-in window (no display needed): the
// context menu, zoom and resize requests, content scale, parameter binding and
// the view's life cycle as a host drives it.
//------------------------------------------------------------------------
#include "controller/controller.h"
#include "controller/lumeditor.h"

#include "testhost/editorhost.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/controls/cknob.h"
#include "vstgui/lib/controls/cparamdisplay.h"
#include "vstgui/lib/platform/iplatformframe.h"
#include "vstgui/lib/platform/iplatformoptionmenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <unistd.h>

namespace Talven {
namespace {

using namespace VSTGUI;
using namespace Steinberg;
using Steinberg::Vst::ParamID;

const std::string kResources = LUMBRASK_EDITOR_TEST_RESOURCES;
const std::string kFixture = kResources + "/editor_fixture.uidesc";

//------------------------------------------------------------------------
/** The platform's popup menu: keeps the menu and its callback until the test chooses. */
struct FakeOptionMenu : IPlatformOptionMenu
{
	// Nothing is shown and the call returns at once, so the test decides later, through choose,
	// which entry is picked. Each call bumps popups, which rightClick compares before and after a
	// click to tell whether a menu appeared.
	void popup (COptionMenu* menu, const PlatformOptionMenuCallback& cb) override
	{
		shown = menu;
		callback = cb;
		++popups;
	}
	/** Chooses entry index of the shown menu (or of sub); -1 dismisses. The menu is let go. */
	void choose (int32_t index, COptionMenu* sub = nullptr)
	{
		// The callback runs on local copies after the members are cleared. A popup started from
		// inside the callback therefore finds them empty and can fill them again, while the local
		// shared pointer keeps the menu alive until the call returns.
		auto cb = callback;
		auto menu = shown;
		callback = nullptr;
		shown = nullptr; // the entries name the editor as their target
		// A null item tells the callback that nothing was chosen. Otherwise the item is the given
		// submenu when there is one, else the shown menu, so choose (0, sub) picks the first entry
		// of a submenu.
		if (cb)
			cb (menu, {index < 0 ? nullptr : (sub ? sub : menu.get ()), index});
	}
	SharedPointer<COptionMenu> shown;
	PlatformOptionMenuCallback callback;
	// Counts every popup since this FakeOptionMenu was made. Each FakePlatformFrame owns a fresh
	// one, so the count restarts with each open.
	int popups {0};
};

/** The scale a FakePlatformFrame's window has of its own (as a window's DPI on Windows). */
double fakeWindowScale = 1.;

/** The window behind the frame: records redraw requests, offers FakeOptionMenu. Its scale
    is fakeWindowScale until the host scales the content. */
struct FakePlatformFrame : IPlatformFrame
{
	// Every redraw request is kept in order, so a test can clear the list, change one value and
	// then check which rectangles were asked for.
	void invalidRect (const CRect& r) override { invalid.push_back (r); }
	SharedPointer<IPlatformOptionMenu> createPlatformOptionMenu () override { return menu; }
	// Each call is recorded. While the host scales, the frame is told the window's own scale is 1,
	// so the host's factor alone sizes the content. When the host stops scaling, the window
	// returns to fakeWindowScale.
	void setHostScalesContent (bool state) override
	{
		hostScales.push_back (state);
		if (frame)
			frame->platformScaleFactorChanged (state ? 1. : fakeWindowScale);
	}
	// Set by Offscreen::openFrame. While it is null, a change to host scaling is recorded but
	// reaches no frame.
	CFrame* frame {nullptr};
	std::vector<CRect> invalid;
	std::vector<bool> hostScales;
	// Created with the platform frame and handed out on every createPlatformOptionMenu, so all
	// popups of one open editor land in the same FakeOptionMenu.
	SharedPointer<FakeOptionMenu> menu {makeOwned<FakeOptionMenu> ()};
};

//------------------------------------------------------------------------
/** Opens its frame on a FakePlatformFrame in place of an X11 window. */
template <typename Base>
struct Offscreen : Base
{
	using Base::Base;
	// Both arguments are ignored, so any parent value opens. The frame learns fakeWindowScale
	// before it gets its platform frame. Returning true lets attached carry on as if a real window
	// had opened.
	bool openFrame (void*, PlatformType) override
	{
		platform = makeOwned<FakePlatformFrame> ();
		platform->frame = this->frame;
		this->frame->platformScaleFactorChanged (fakeWindowScale);
		this->frame->setPlatformFrame (platform);
		return true;
	}
	// These accessors expose protected members of the base editor: its delegate, its run loop and
	// its list of zoom factors. Tests use them to check that a right click leaves the delegate and
	// the list as they were.
	IVST3EditorDelegate* currentDelegate () const { return this->delegate; }
	X11::IRunLoop* hostRunLoop () const { return this->getRunLoop (); }
	void useDelegate (IVST3EditorDelegate* d) { this->delegate = d; }
	std::vector<double> currentFactors () const { return this->allowedZoomFactors; }
	// Replaced on every open. Tests reach the menu, the redraw list and the host-scale record of
	// the current window through it.
	SharedPointer<FakePlatformFrame> platform;
};
using TestEditor = Offscreen<LumEditor>;
using PlainEditor = Offscreen<VST3Editor>;

//------------------------------------------------------------------------
void* const kParent = reinterpret_cast<void*> (uintptr_t {0x1234});

// Separators come out as "-" so a whole menu can be compared as one vector. A null menu gives an
// empty list, because the loop condition checks the pointer first.
std::vector<std::string> titles (COptionMenu* menu)
{
	std::vector<std::string> result;
	for (int32_t i = 0; menu && i < menu->getNbEntries (); ++i)
		result.push_back (menu->getEntry (i)->isSeparator () ? "-" : menu->getEntry (i)->getTitle ().getString ());
	return result;
}

// The result of getSize is not checked. Tests compare the rectangle's width and height with what
// the host is told the view measures.
ViewRect sizeOf (IPlugView* view)
{
	ViewRect r;
	view->getSize (&r);
	return r;
}

//------------------------------------------------------------------------
class EditorTest : public ::testing::Test
{
protected:
	// The controller is initialised without a host context. Its component handler is the test
	// handler, which records edits and menu requests. The editor is built here but left closed, so
	// each test chooses when to call open.
	void SetUp () override
	{
		controller = new LumBraskController;
		ASSERT_EQ (controller->initialize (nullptr), kResultOk);
		controller->setComponentHandler (&handler);
		editor = makeEditor (kFixture);
	}
	// removed is called even when a test has closed the editor already. The tests show it answers
	// kResultFalse when nothing is open. The editor is released before the controller is
	// terminated and released.
	void TearDown () override
	{
		if (editor)
		{
			editor->removed ();
			editor->release ();
		}
		controller->terminate ();
		controller->release ();
	}

	/** As the controller's createView does it, with the stand-in window. */
	TestEditor* makeEditor (const std::string& file)
	{
		// The "view" template of the fixture, the module's zoom list and the initial zoom are all
		// set before any window exists. Opening then already has the right size and sends the host
		// no resize request. setFrame routes resize requests to plugFrame, which records them.
		auto e = new TestEditor (controller, "view", file.c_str ());
		e->setAllowedZoomFactors (kZoomFactors);
		e->setZoomFactor (kInitialZoomFactor);
		e->setFrame (&plugFrame);
		return e;
	}
	// Both a parent and the X11 platform type are needed; UnsupportedPlatformOrNoParentIsRefused
	// shows that either one missing is refused.
	void open () { ASSERT_EQ (editor->attached (kParent, kPlatformTypeX11EmbedWindowID), kResultOk); }
	CFrame* frame () const { return editor->getFrame (); }

	// Searches the whole view tree and returns the first view of type T with the tag, or null. The
	// fixture has a CKnob and a CParamDisplay that share tag 0, so the type picks between them.
	template <typename T>
	T* control (int32_t tag) const
	{
		std::vector<T*> all;
		frame ()->getChildViewsOfType<T> (all, true);
		for (auto c : all)
			if (c->getTag () == tag)
				return c;
		return nullptr;
	}
	/** Centre of a view in frame coordinates. */
	CPoint centre (CView* view) const
	{
		// getViewSize is unzoomed and relative to the view's parent. Scaling by the frame zoom
		// gives frame coordinates only for views whose parent sits at the frame origin. At zoom
		// 0.75, a centre of (100, 80) becomes (75, 60).
		CPoint p (view->getViewSize ().getCenter ());
		const double z = frame ()->getZoom ();
		return CPoint (p.x * z, p.y * z);
	}
	// Any type other than down or up is sent as a move, so one helper covers the three events the
	// tests need.
	void mouse (EventType type, CPoint where, MouseEventButtonState buttons, Modifiers mods = {})
	{
		if (type == EventType::MouseDown)
		{
			MouseDownEvent e (where, buttons, mods);
			frame ()->dispatchEvent (e);
		}
		else if (type == EventType::MouseUp)
		{
			MouseUpEvent e (where, buttons, mods);
			frame ()->dispatchEvent (e);
		}
		else
		{
			MouseMoveEvent e (where, buttons, mods);
			frame ()->dispatchEvent (e);
		}
	}
	/** A right click; answers the menu that popped up (or null). */
	COptionMenu* rightClick (CPoint where, Modifiers mods = {})
	{
		// Comparing popup counts means a menu left in shown from an earlier click is not mistaken
		// for a new one. The up carries no buttons, as a host sends the release. The returned
		// pointer stays valid while shown holds it, which is until choose.
		auto menu = editor->platform->menu;
		const int before = menu->popups;
		mouse (EventType::MouseDown, where, MouseButton::Right, mods);
		mouse (EventType::MouseUp, where, {}, mods);
		return menu->popups > before ? menu->shown.get () : nullptr;
	}

	// The handler counts context-menu requests and records begin, perform and end edits. plugFrame
	// records resize requests and chooses whether to accept them.
	TestHost::ComponentHandler handler;
	TestHost::PlugFrame plugFrame;
	LumBraskController* controller {nullptr};
	TestEditor* editor {nullptr};
};

//------------------------------------------------------------------------
// context menu
//------------------------------------------------------------------------
TEST_F (EditorTest, RightClickShowsTheFourFlatZoomEntriesWithTheCurrentOneChecked)
{
	// Each modifier state must give the same flat menu. Entry 1, 75%, is checked because
	// makeEditor sets the initial zoom of 0.75.
	open ();
	for (auto mods : {Modifiers (), Modifiers (ModifierKey::Shift), Modifiers (ModifierKey::Control),
	                  Modifiers (ModifierKey::Alt)})
	{
		auto menu = rightClick (CPoint (280, 140), mods);
		ASSERT_NE (menu, nullptr);
		EXPECT_EQ (titles (menu), (std::vector<std::string> {"UI Zoom 50%", "UI Zoom 75%",
		                                                       "UI Zoom 100%", "UI Zoom 125%"}));
		for (int32_t i = 0; i < 4; ++i)
		{
			auto item = dynamic_cast<CCommandMenuItem*> (menu->getEntry (i));
			ASSERT_NE (item, nullptr);
			EXPECT_EQ (item->getTag (), i);
			EXPECT_TRUE (item->isCommandCategory ("Zoom"));
			EXPECT_EQ (item->getCommandName (), item->getTitle ());
			EXPECT_EQ (item->isChecked (), i == 1) << i;
			EXPECT_EQ (item->getSubmenu (), nullptr);
		}
		// -1 dismisses the menu. The checks that follow hold for every pass of the loop, not just
		// the first.
		editor->platform->menu->choose (-1);
		// the delegate and the list are back
		EXPECT_EQ (editor->currentDelegate (), static_cast<IVST3EditorDelegate*> (controller));
		EXPECT_EQ (editor->currentFactors (), kZoomFactors);
	}
}

TEST_F (EditorTest, OtherMouseEventsShowNoMenuAndTouchNothing)
{
	open ();
	// Right and left held together is not a plain right click, so no menu is expected.
	MouseEventButtonState rightAndLeft (MouseButton::Right);
	rightAndLeft.add (MouseButton::Left);
	const CPoint where (280, 140);
	struct Case
	{
		const char* name;
		EventType type;
		MouseEventButtonState buttons;
	} cases[] = {
	    {"right and left down", EventType::MouseDown, rightAndLeft},
	    {"left down", EventType::MouseDown, MouseButton::Left},
	    {"right up", EventType::MouseUp, MouseButton::Right},
	    {"move", EventType::MouseMove, {}},
	};
	// Every down is followed by an up, so no button stays held into the next case.
	for (auto& c : cases)
	{
		mouse (c.type, where, c.buttons);
		if (c.type == EventType::MouseDown)
			mouse (EventType::MouseUp, where, {});
		EXPECT_EQ (editor->platform->menu->popups, 0) << c.name;
		EXPECT_EQ (editor->currentDelegate (), static_cast<IVST3EditorDelegate*> (controller)) << c.name;
		EXPECT_EQ (editor->currentFactors (), kZoomFactors) << c.name;
	}
	// Nor is the host asked for its menu by any of these events.
	EXPECT_EQ (handler.menuRequests, 0);
}

// The 300×200 template at 1.25 gives 375×250. Exactly one resize request is expected, and getSize
// must agree with it.
TEST_F (EditorTest, ChoosingAZoomEntryZoomsAsksTheHostAndChecksThatEntryNext)
{
	open ();
	plugFrame.requests.clear ();
	rightClick (CPoint (280, 140));
	editor->platform->menu->choose (3);
	EXPECT_EQ (editor->getZoomFactor (), 1.25);
	EXPECT_EQ (frame ()->getZoom (), 1.25);
	EXPECT_EQ (frame ()->getViewSize (), CRect (0, 0, 375, 250));
	ASSERT_EQ (plugFrame.requests.size (), 1u);
	EXPECT_EQ (plugFrame.requests[0].getWidth (), 375);
	EXPECT_EQ (plugFrame.requests[0].getHeight (), 250);
	EXPECT_EQ (sizeOf (editor).getWidth (), 375);

	// (350, 240) lies inside the enlarged 375×250 frame.
	auto menu = rightClick (CPoint (350, 240));
	ASSERT_NE (menu, nullptr);
	for (int32_t i = 0; i < 4; ++i)
		EXPECT_EQ (menu->getEntry (i)->isChecked (), i == 3) << i;
	// the checked entry changes nothing
	editor->platform->menu->choose (3);
	// The request count stays at 1, so choosing the current zoom again sends nothing to the host.
	EXPECT_EQ (plugFrame.requests.size (), 1u);
	EXPECT_EQ (editor->getZoomFactor (), 1.25);
}

// With offerMenus set, the handler answers with a host menu. The zoom entries go into that menu
// and no popup of our own appears.
TEST_F (EditorTest, HostMenuGetsOurEntriesAppendedAndPopsUpAfterTheClick)
{
	handler.offerMenus = true;
	open ();
	auto knob = control<CKnob> (0);
	ASSERT_NE (knob, nullptr);
	const auto where = centre (knob);
	mouse (EventType::MouseDown, where, MouseButton::Right);
	mouse (EventType::MouseUp, where, {});
	// One request per click, and it names parameter 0, the knob's tag.
	ASSERT_EQ (handler.menuRequests, 1);
	EXPECT_TRUE (handler.menuHadParam);
	EXPECT_EQ (handler.menuParam, 0u);
	auto hostMenu = handler.lastMenu;
	ASSERT_TRUE (hostMenu);
	EXPECT_EQ (hostMenu->popups, 1);
	// The host menu opens at the click's x in frame coordinates.
	EXPECT_EQ (hostMenu->popupX, static_cast<UCoord> (where.x));
	EXPECT_EQ (editor->platform->menu->popups, 0); // not our own popup as well
	ASSERT_EQ (hostMenu->entries.size (), 4u);
	const char* expected[] = {"UI Zoom 50%", "UI Zoom 75%", "UI Zoom 100%", "UI Zoom 125%"};
	for (size_t i = 0; i < 4; ++i)
	{
		EXPECT_EQ (hostMenu->entries[i].title, expected[i]);
		EXPECT_EQ ((hostMenu->entries[i].item.flags & Vst::IContextMenuItem::kIsChecked) != 0, i == 1);
	}
	// the host's menu runs our entry: zoom 100 %
	EXPECT_TRUE (hostMenu->choose ("UI Zoom 100%"));
	EXPECT_EQ (editor->getZoomFactor (), 1.0);
	EXPECT_EQ (sizeOf (editor).getWidth (), 300);

	// a click on no parameter asks for a menu without one
	mouse (EventType::MouseDown, CPoint (290, 190), MouseButton::Right);
	mouse (EventType::MouseUp, CPoint (290, 190), {});
	// The frame is now 300×200, so (290, 190) is inside it but off every parameter control, and a
	// second request is made without a parameter.
	EXPECT_EQ (handler.menuRequests, 2);
	EXPECT_FALSE (handler.menuHadParam);
}

TEST_F (EditorTest, ViewControllersAddTheirEntriesAfterTheZoomEntries)
{
	// Through IContextMenuController2, a view controller can add entries for the clicked view.
	struct Extra : IController, IContextMenuController2
	{
		void valueChanged (CControl*) override {}
		void appendContextMenuItems (COptionMenu& menu, CView*, const CPoint& where) override
		{
			menu.addEntry ("Extra");
			local = where;
		}
		CPoint local {-1, -1};
	} extra;
	open ();
	auto knob = control<CKnob> (0);
	ASSERT_NE (knob, nullptr);
	IController* asController = &extra;
	// The knob holds a raw pointer to the local extra, so the attribute is removed at the end of
	// the test before extra goes out of scope.
	knob->setAttribute (kCViewControllerAttribute, asController);
	auto menu = rightClick (centre (knob));
	ASSERT_NE (menu, nullptr);
	EXPECT_EQ (titles (menu), (std::vector<std::string> {"UI Zoom 50%", "UI Zoom 75%", "UI Zoom 100%",
	                                                       "UI Zoom 125%", "-", "Extra"}));
	EXPECT_EQ (extra.local, knob->getViewSize ().getCenter ()); // in the knob's coordinates, unzoomed
	editor->platform->menu->choose (-1);
	knob->removeAttribute (kCViewControllerAttribute);
}

TEST_F (EditorTest, ParameterFinderAnswersTheBoundControlUnderTheMouse)
{
	open ();
	// The finder interface is queried through the IPlugView the host holds.
	FUnknownPtr<Vst::IParameterFinder> finder (static_cast<IPlugView*> (editor));
	ASSERT_TRUE (finder);
	// The id starts at 77, so writing 0 is visible as a change.
	ParamID id = 77;
	const auto p = centre (control<CKnob> (0));
	EXPECT_EQ (finder->findParameter (static_cast<int32> (p.x), static_cast<int32> (p.y), id), kResultTrue);
	EXPECT_EQ (id, 0u);
	const auto q = centre (control<CKnob> (99)); // a tag that names no parameter
	EXPECT_EQ (finder->findParameter (static_cast<int32> (q.x), static_cast<int32> (q.y), id), kResultFalse);
	// At zoom 0.75 the frame is 225×150, so (290, 190) lies outside it and finds nothing.
	EXPECT_EQ (finder->findParameter (290, 190, id), kResultFalse);
}

//------------------------------------------------------------------------
// zoom entries on their own
//------------------------------------------------------------------------
struct MenuDelegate : VST3EditorDelegate
{
	int entries {0};
	// Builds a new menu with `entries` entries, so zero gives an empty menu. The caller takes
	// ownership.
	COptionMenu* createContextMenu (const CPoint&, VST3Editor*) override
	{
		auto menu = new COptionMenu ();
		for (int i = 0; i < entries; ++i)
			menu->addEntry (("Own " + std::to_string (i)).c_str ());
		return menu;
	}
};

// Each case wraps a delegate, or none, around a factor list and a current zoom. It gives the
// expected titles and the index of the checked entry.
TEST (ZoomEntries, MenusFromWrappedDelegatesFactorsAndCurrentZoom)
{
	const std::vector<double> module = kZoomFactors;
	const std::vector<double> third = {2. / 3.};
	MenuDelegate two;
	two.entries = 2;
	MenuDelegate none;
	VST3EditorDelegate plain;
	const double nan = std::numeric_limits<double>::quiet_NaN ();
	// In "two own entries", the two own entries and a separator come first, so the zoom entries
	// start at index 3, and 0.75, factor 1, is checked at 3 + 1 = 4. 2/3 gives 66.67, shown as 67.
	// A zoom of 0.8 or NaN equals no factor, so nothing is checked.
	struct Case
	{
		const char* name;
		IVST3EditorDelegate* wrapped;
		const std::vector<double>* factors;
		double current;
		std::vector<std::string> titles;
		int checked; // index of the checked entry, -1 none
	} cases[] = {
	    {"two own entries", &two, &module, 0.75,
	     {"Own 0", "Own 1", "-", "UI Zoom 50%", "UI Zoom 75%", "UI Zoom 100%", "UI Zoom 125%"}, 4},
	    {"empty own menu", &none, &module, 0.5,
	     {"UI Zoom 50%", "UI Zoom 75%", "UI Zoom 100%", "UI Zoom 125%"}, 0},
	    {"no own menu", &plain, &module, 1.25,
	     {"UI Zoom 50%", "UI Zoom 75%", "UI Zoom 100%", "UI Zoom 125%"}, 3},
	    {"no wrapped delegate", nullptr, &module, 1.0,
	     {"UI Zoom 50%", "UI Zoom 75%", "UI Zoom 100%", "UI Zoom 125%"}, 2},
	    {"two thirds round to 67", nullptr, &third, 2. / 3., {"UI Zoom 67%"}, 0},
	    {"zoom in no entry", nullptr, &module, 0.8,
	     {"UI Zoom 50%", "UI Zoom 75%", "UI Zoom 100%", "UI Zoom 125%"}, -1},
	    {"NaN zoom", nullptr, &module, nan,
	     {"UI Zoom 50%", "UI Zoom 75%", "UI Zoom 100%", "UI Zoom 125%"}, -1},
	};
	for (auto& c : cases)
	{
		// ZoomEntries keeps a pointer to the factor list, so the list must outlive it; here both
		// live through the loop body.
		LumEditor::ZoomEntries entries (c.wrapped, c.factors, c.current);
		// owned takes the returned menu, so each pass releases its menu.
		auto menu = VSTGUI::owned (entries.createContextMenu (CPoint (), nullptr));
		ASSERT_TRUE (menu) << c.name;
		EXPECT_EQ (titles (menu), c.titles) << c.name;
		// The index of the first zoom entry is the title count minus the factor count: 7 − 4 = 3
		// with two own entries, 0 otherwise. Entries before it are the wrapped delegate's and are
		// not checked as commands.
		const int32_t first = static_cast<int32_t> (c.titles.size () - c.factors->size ());
		for (int32_t i = 0; i < menu->getNbEntries (); ++i)
		{
			auto item = menu->getEntry (i);
			EXPECT_EQ (item->isChecked (), i == c.checked) << c.name << " " << i;
			if (i < first)
				continue;
			auto command = dynamic_cast<CCommandMenuItem*> (item);
			ASSERT_NE (command, nullptr) << c.name;
			EXPECT_EQ (command->getTag (), i - first) << c.name;
			EXPECT_EQ (command->getItemTarget (), nullptr) << c.name; // a null editor: no target
		}
	}
}

TEST (ZoomEntries, ForwardsTheParameterLookupToTheWrappedDelegate)
{
	struct Finder : VST3EditorDelegate
	{
		bool findParameter (const CPoint&, ParamID& id, VST3Editor*) override
		{
			id = 5;
			return true;
		}
		bool isPrivateParameter (const ParamID id) override { return id == 7; }
	} finder;
	// wrapped passes both lookups to the delegate; bare has none, so it answers false to both.
	LumEditor::ZoomEntries wrapped (&finder, &kZoomFactors, 1.);
	LumEditor::ZoomEntries bare (nullptr, &kZoomFactors, 1.);
	ParamID id = 0;
	EXPECT_TRUE (wrapped.findParameter (CPoint (), id, nullptr));
	EXPECT_EQ (id, 5u);
	EXPECT_TRUE (wrapped.isPrivateParameter (7));
	EXPECT_FALSE (wrapped.isPrivateParameter (8));
	EXPECT_FALSE (bare.findParameter (CPoint (), id, nullptr));
	EXPECT_FALSE (bare.isPrivateParameter (7));
}

// A VST3Editor with no initial zoom opens at 1.0, so "100%" is checked in its "UI Zoom" submenu.
// 2/3 is shown as 66%, while ZoomEntries shows 67% for the same factor.
TEST_F (EditorTest, PlainVST3EditorShowsTruncatedPercentagesInItsSubmenu)
{
	auto plain = new PlainEditor (controller, "view", kFixture.c_str ());
	plain->setAllowedZoomFactors ({2. / 3., 1.});
	plain->setFrame (&plugFrame);
	ASSERT_EQ (plain->attached (kParent, kPlatformTypeX11EmbedWindowID), kResultOk);
	EXPECT_EQ (plain->canResize (), kResultTrue);
	// A down alone is enough for this editor's menu to pop up.
	MouseDownEvent down (CPoint (290, 190), MouseButton::Right);
	plain->getFrame ()->dispatchEvent (down);
	auto menu = plain->platform->menu->shown;
	ASSERT_TRUE (menu);
	ASSERT_EQ (titles (menu), (std::vector<std::string> {"UI Zoom"}));
	auto sub = menu->getEntry (0)->getSubmenu ();
	ASSERT_NE (sub, nullptr);
	EXPECT_EQ (titles (sub), (std::vector<std::string> {"66%", "100%"}));
	EXPECT_TRUE (sub->getEntry (1)->isChecked ());
	// choosing 66% from the submenu zooms to 2/3 and tells the delegate
	struct ZoomWatcher : VST3EditorDelegate
	{
		std::vector<double> zooms;
		void onZoomChanged (VST3Editor*, double z) override { zooms.push_back (z); }
	} watcher;
	// The watcher replaces the controller as delegate, so onZoomChanged can be seen when the
	// submenu entry is chosen.
	plain->useDelegate (&watcher);
	plain->platform->menu->choose (0, sub);
	EXPECT_EQ (plain->getZoomFactor (), 2. / 3.);
	EXPECT_EQ (watcher.zooms, std::vector<double> {2. / 3.});
	// The controller is put back before removed and release, since the watcher is a local of this
	// test.
	plain->useDelegate (controller);
	plain->removed ();
	plain->release ();
}

// When a host menu is offered, the plain editor's own entries, separator, submenu and check marks
// are turned into host menu items. The submenu becomes a group-start item, its entries, and an
// empty group-end item.
TEST_F (EditorTest, HostMenuKeepsSeparatorsChecksAndSubmenusAsGroups)
{
	handler.offerMenus = true;
	auto plain = new PlainEditor (controller, "view", kFixture.c_str ());
	plain->setAllowedZoomFactors ({0.5, 1.});
	plain->setFrame (&plugFrame);
	// The delegate's two entries come first, and the separator follows them.
	MenuDelegate own;
	own.entries = 2;
	plain->useDelegate (&own);
	ASSERT_EQ (plain->attached (kParent, kPlatformTypeX11EmbedWindowID), kResultOk);
	MouseDownEvent down (CPoint (290, 190), MouseButton::Right);
	plain->getFrame ()->dispatchEvent (down);
	ASSERT_TRUE (handler.lastMenu);
	using Item = Vst::IContextMenuItem;
	struct Row
	{
		std::string title;
		int32 flags;
	};
	std::vector<Row> rows;
	for (auto& e : handler.lastMenu->entries)
		rows.push_back ({e.title, e.item.flags});
	const std::vector<std::pair<std::string, int32>> expected = {
	    {"Own 0", 0},          {"Own 1", 0},   {"", Item::kIsSeparator}, {"UI Zoom", Item::kIsGroupStart},
	    {"50%", 0},            {"100%", Item::kIsChecked}, {"", Item::kIsGroupEnd}};
	ASSERT_EQ (rows.size (), expected.size ());
	for (size_t i = 0; i < rows.size (); ++i)
	{
		EXPECT_EQ (rows[i].title, expected[i].first) << i;
		EXPECT_EQ (rows[i].flags, expected[i].second) << i;
	}
	// A submenu entry is chosen on the host menu by its title.
	EXPECT_TRUE (handler.lastMenu->choose ("50%"));
	EXPECT_EQ (plain->getZoomFactor (), 0.5);
	plain->useDelegate (controller);
	plain->removed ();
	// The test's reference to the host menu is let go before the editor is released.
	handler.lastMenu = nullptr;
	plain->release ();
}

//------------------------------------------------------------------------
// size, zoom and content scale
//------------------------------------------------------------------------
TEST_F (EditorTest, CanResizeIsFalseBeforeWhileAndAfterOpen)
{
	// The editor keeps a fixed size at every stage, so it never lets the host resize it.
	EXPECT_EQ (editor->canResize (), kResultFalse);
	open ();
	EXPECT_EQ (editor->canResize (), kResultFalse);
	editor->removed ();
	EXPECT_EQ (editor->canResize (), kResultFalse);
}

TEST_F (EditorTest, OpensAtTheInitialZoomWithoutAskingTheHost)
{
	// 300×200 at the initial 0.75 is 225×150, and it is reported before any window exists.
	EXPECT_EQ (sizeOf (editor).getWidth (), 225); // asked before attached
	EXPECT_EQ (sizeOf (editor).getHeight (), 150);
	open ();
	// The size is right from the start, so opening asks the host for nothing.
	EXPECT_TRUE (plugFrame.requests.empty ());
	EXPECT_EQ (frame ()->getViewSize (), CRect (0, 0, 225, 150));
	EXPECT_EQ (frame ()->getZoom (), 0.75);
	// a host that asks for another size gets the fixed one back
	ViewRect wish (0, 0, 800, 600);
	// checkSizeConstraint rewrites the wish to 225×150 and still answers kResultTrue. onSize with
	// that size leaves the frame as it was.
	EXPECT_EQ (editor->checkSizeConstraint (&wish), kResultTrue);
	EXPECT_EQ (wish.getWidth (), 225);
	EXPECT_EQ (wish.getHeight (), 150);
	EXPECT_EQ (editor->onSize (&wish), kResultTrue);
	EXPECT_EQ (frame ()->getViewSize (), CRect (0, 0, 225, 150));
}

TEST_F (EditorTest, ZoomThereAndBackGivesExactlyTheFirstSize)
{
	open ();
	const auto first = sizeOf (editor);
	const CRect firstFrame = frame ()->getViewSize ();
	// Each path ends at 0.75 and passes through factors inside and outside the list (1.1, 0.3,
	// 2/3). Coming back must give exactly 225×150, so no rounding is left behind by the steps on
	// the way.
	const std::vector<std::vector<double>> paths = {
	    {1.25, 0.75}, {0.5, 0.75}, {1.0, 1.25, 0.5, 0.75}, {2. / 3., 0.75}, {1.1, 0.3, 0.75}};
	for (auto& path : paths)
	{
		for (auto z : path)
			editor->setZoomFactor (z);
		EXPECT_EQ (sizeOf (editor).getWidth (), first.getWidth ());
		EXPECT_EQ (sizeOf (editor).getHeight (), first.getHeight ());
		EXPECT_EQ (frame ()->getViewSize (), firstFrame);
	}
}

TEST_F (EditorTest, RefusedResizeKeepsZoomAndSizeTogether)
{
	open ();
	// From here the host refuses every resize request.
	plugFrame.answer = kResultFalse;
	editor->setZoomFactor (1.25);
	EXPECT_EQ (plugFrame.requests.size (), 1u);
	// After the refused request, zoom and size both stay at 0.75 and 225×150, so the editor never
	// shows one zoom at another size.
	EXPECT_EQ (editor->getZoomFactor (), 0.75);
	EXPECT_EQ (frame ()->getZoom (), 0.75);
	EXPECT_EQ (frame ()->getViewSize (), CRect (0, 0, 225, 150));
	EXPECT_EQ (sizeOf (editor).getWidth (), 225);
	// content scale refused too
	EXPECT_EQ (editor->setContentScaleFactor (2.f), kResultFalse);
	EXPECT_EQ (frame ()->getZoom (), 0.75);
	// the host accepts again
	plugFrame.answer = kResultTrue;
	// Once the host accepts, the same zoom goes through: 375×250.
	editor->setZoomFactor (1.25);
	EXPECT_EQ (frame ()->getViewSize (), CRect (0, 0, 375, 250));
}

TEST_F (EditorTest, SynchronousOnSizeInsideResizeViewDoesNotRecurse)
{
	open ();
	// plugFrame now calls onSize from inside its resizeView.
	plugFrame.syncOnSize = true;
	editor->setZoomFactor (0.5);
	// A depth of 1 means onSize did not lead to another resizeView. 300 × 0.5 gives 150×100.
	EXPECT_EQ (plugFrame.maxDepth, 1);
	EXPECT_EQ (plugFrame.requests.size (), 1u);
	EXPECT_EQ (sizeOf (editor).getWidth (), 150);
	EXPECT_EQ (frame ()->getViewSize (), CRect (0, 0, 150, 100));
}

TEST_F (EditorTest, ContentScaleBeforeOrAfterAttachedGivesTheSameWindow)
{
	// before attached
	EXPECT_EQ (editor->setContentScaleFactor (2.f), kResultTrue);
	// Content scale 2 times zoom 0.75 gives 1.5, and 300 × 1.5 = 450. That is the width reported
	// before open.
	EXPECT_EQ (sizeOf (editor).getWidth (), 450);
	open ();
	// The window opens at the scaled size, so no request is needed.
	EXPECT_TRUE (plugFrame.requests.empty ());
	EXPECT_EQ (frame ()->getZoom (), 1.5);
	EXPECT_EQ (frame ()->getViewSize (), CRect (0, 0, 450, 300));
	// the window is told that the host scales, so that its DPI does not scale again
	EXPECT_EQ (editor->platform->hostScales, std::vector<bool> {true});
	editor->removed ();

	// after attached
	auto other = makeEditor (kFixture);
	ASSERT_EQ (other->attached (kParent, kPlatformTypeX11EmbedWindowID), kResultOk);
	EXPECT_EQ (other->setContentScaleFactor (2.f), kResultTrue);
	EXPECT_EQ (other->getFrame ()->getZoom (), 1.5);
	EXPECT_EQ (other->getFrame ()->getViewSize (), CRect (0, 0, 450, 300));
	// Scaling an open editor asks the host for the new 450 width.
	ASSERT_FALSE (plugFrame.requests.empty ());
	EXPECT_EQ (plugFrame.requests.back ().getWidth (), 450);
	EXPECT_EQ (other->platform->hostScales, std::vector<bool> {true});
	// bad factors change nothing
	for (float bad : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN (),
	                  std::numeric_limits<float>::infinity ()})
		EXPECT_EQ (other->setContentScaleFactor (bad), kResultFalse);
	// None of the refused factors moved the zoom from 1.5.
	EXPECT_EQ (other->getFrame ()->getZoom (), 1.5);
	other->removed ();
	other->release ();
}

TEST_F (EditorTest, AWindowScaleOfItsOwnSizesTheHostsWindowUntilTheHostScales)
{
	// the window opens at 1.5 device pixels per frame unit (a 144 DPI monitor, a host that
	// gives no content scale): the host hears of the window's size in device pixels
	fakeWindowScale = 1.5;
	open ();
	// Reset right after open: the open frame already has 1.5, and later windows start at 1.
	fakeWindowScale = 1.;
	EXPECT_EQ (frame ()->getViewSize (), CRect (0, 0, 225, 150));
	ASSERT_EQ (plugFrame.requests.size (), 1u);
	EXPECT_EQ (plugFrame.requests.back ().getWidth (), 338); // 337.5, rounded as the window is
	EXPECT_EQ (plugFrame.requests.back ().getHeight (), 225);
	EXPECT_EQ (sizeOf (editor).getWidth (), 338);

	// on to a 2x monitor, then zoomed: always the device pixels
	frame ()->platformScaleFactorChanged (2.);
	EXPECT_EQ (plugFrame.requests.back ().getWidth (), 450);
	// Zoom 1 on the 2× window: a 300×200 frame and a 600×400 request.
	editor->setZoomFactor (1.);
	EXPECT_EQ (frame ()->getViewSize (), CRect (0, 0, 300, 200));
	EXPECT_EQ (plugFrame.requests.back ().getWidth (), 600);
	EXPECT_EQ (plugFrame.requests.back ().getHeight (), 400);
	EXPECT_EQ (sizeOf (editor).getWidth (), 600);

	// the host sets a content scale: its scale alone counts, and it hears of the size once
	const auto before = plugFrame.requests.size ();
	// The host's 1.5 makes the window scale 1 through setHostScalesContent. The frame zoom 1 × 1.5
	// gives a 450×300 frame, and exactly one more request.
	EXPECT_EQ (editor->setContentScaleFactor (1.5f), kResultTrue);
	EXPECT_EQ (frame ()->getScaleFactor (), 1.);
	EXPECT_EQ (frame ()->getViewSize (), CRect (0, 0, 450, 300));
	ASSERT_EQ (plugFrame.requests.size (), before + 1);
	EXPECT_EQ (plugFrame.requests.back ().getWidth (), 450);
	EXPECT_EQ (sizeOf (editor).getWidth (), 450);
}

//------------------------------------------------------------------------
// parameter binding
//------------------------------------------------------------------------
TEST_F (EditorTest, ControlsShowAndFollowTheirParameters)
{
	// Set before open, so the check is on the value shown when the view is built.
	controller->setParamNormalized (0, 0.25);
	open ();
	auto knob = control<CKnob> (0);
	auto display = control<CParamDisplay> (0);
	// Tag 12 is the meter, a parameter whose value comes from the host.
	auto meter = control<CParamDisplay> (12);
	ASSERT_TRUE (knob && display && meter);
	EXPECT_FLOAT_EQ (knob->getValueNormalized (), 0.25f); // shown at open
	EXPECT_FLOAT_EQ (display->getValueNormalized (), 0.25f);

	controller->setParamNormalized (0, 1.0);
	EXPECT_FLOAT_EQ (knob->getValueNormalized (), 1.f);
	EXPECT_FLOAT_EQ (display->getValueNormalized (), 1.f);

	// a meter value from the host redraws the meter and nothing else
	editor->platform->invalid.clear ();
	controller->setParamNormalized (12, 0.5);
	EXPECT_FLOAT_EQ (meter->getValueNormalized (), 0.5f);
	ASSERT_FALSE (editor->platform->invalid.empty ());
	CRect meterRect = meter->getViewSize ();
	// The meter rectangle is unzoomed. Scaling by the frame zoom of 0.75 brings it to frame
	// coordinates, and the two-pixel margin allows for rounding to whole pixels.
	meterRect.left *= 0.75, meterRect.top *= 0.75, meterRect.right *= 0.75, meterRect.bottom *= 0.75;
	meterRect.extend (2, 2);
	for (auto& r : editor->platform->invalid)
		EXPECT_TRUE (meterRect.rectInside (r)) << r.left << "," << r.top << " " << r.right << "," << r.bottom;
}

TEST_F (EditorTest, UserEditsReachTheHostAsBeginPerformEnd)
{
	open ();
	auto knob = control<CKnob> (0);
	ASSERT_NE (knob, nullptr);
	knob->beginEdit ();
	knob->setValueNormalized (0.8f);
	knob->valueChanged ();
	knob->endEdit ();
	// editsOf lists parameter 0's edits in order: B for begin, P for perform, E for end.
	EXPECT_EQ (handler.editsOf (0), "B P E");
	// the parameter snaps to its detent (38 of 48) and the host gets that value
	const double snapped = 38. / 48.;
	ASSERT_EQ (handler.edits.size (), 3u);
	EXPECT_DOUBLE_EQ (handler.edits[1].value, snapped);
	EXPECT_DOUBLE_EQ (controller->getParamNormalized (0), snapped);
	EXPECT_FLOAT_EQ (knob->getValueNormalized (), static_cast<float> (snapped));
	EXPECT_FLOAT_EQ (control<CParamDisplay> (0)->getValueNormalized (), static_cast<float> (snapped));

	// a change outside a gesture is wrapped in one
	handler.edits.clear ();
	// setValueNormalized and valueChanged with no beginEdit.
	knob->setValueNormalized (0.f);
	knob->valueChanged ();
	EXPECT_EQ (handler.editsOf (0), "B P E");

	// a drag through the frame
	handler.edits.clear ();
	// A drag of 40 up from the knob's centre. How many performs it sends is not fixed, so only the
	// first and last letters are checked exactly.
	const auto c = centre (knob);
	mouse (EventType::MouseDown, c, MouseButton::Left);
	mouse (EventType::MouseMove, c + CPoint (0, -40), MouseButton::Left);
	mouse (EventType::MouseUp, c + CPoint (0, -40), {});
	const auto text = handler.editsOf (0);
	EXPECT_EQ (text.front (), 'B');
	EXPECT_EQ (text.back (), 'E');
	EXPECT_NE (text.find ('P'), std::string::npos) << text;

	// a control whose tag names no parameter edits nothing
	handler.edits.clear ();
	// Tag 99 is a knob bound to no parameter.
	auto loose = control<CKnob> (99);
	ASSERT_NE (loose, nullptr);
	loose->setValueNormalized (0.3f);
	loose->valueChanged ();
	EXPECT_TRUE (handler.edits.empty ());
}

//------------------------------------------------------------------------
// life cycle
//------------------------------------------------------------------------
TEST_F (EditorTest, OpensAndClosesManyTimes)
{
	for (int i = 0; i < 50; ++i)
	{
		ASSERT_EQ (editor->attached (kParent, kPlatformTypeX11EmbedWindowID), kResultOk) << i;
		// A second attach while open is refused.
		EXPECT_EQ (editor->attached (kParent, kPlatformTypeX11EmbedWindowID), kResultFalse) << i;
		// (i % 5) / 4 steps through 0, 0.25, 0.5, 0.75 and 1. Each is a multiple of 1/48, so no
		// snapping changes it.
		controller->setParamNormalized (0, (i % 5) / 4.); // on a detent
		EXPECT_FLOAT_EQ (control<CKnob> (0)->getValueNormalized (), (i % 5) / 4.f);
		EXPECT_EQ (editor->removed (), kResultOk);
		// Every removed drops the frame, so the next pass builds a new one.
		EXPECT_EQ (editor->getFrame (), nullptr);
	}
	EXPECT_EQ (editor->removed (), kResultFalse);
	// a change while closed goes nowhere and breaks nothing
	controller->setParamNormalized (0, 0.5);
}

TEST_F (EditorTest, RunLoopHandlersMayUnregisterThemselvesAndGoWithTheView)
{
	TestHost::RunLoop hostLoop;
	// This PlugFrame hands the editor the host's run loop.
	TestHost::PlugFrame frameWithLoop (&hostLoop);
	editor->setFrame (&frameWithLoop);
	open ();
	// The run loop the editor got from its frame, through which the UI library registers timers
	// and descriptors.
	auto loop = editor->hostRunLoop ();
	ASSERT_NE (loop, nullptr);

	// a timer and a file-descriptor handler that unregister themselves in their call
	struct SelfTimer : X11::ITimerHandler
	{
		X11::IRunLoop* loop {nullptr};
		int calls {0};
		void onTimer () override
		{
			++calls;
			loop->unregisterTimer (this);
		}
	} timer;
	struct SelfEvents : X11::IEventHandler
	{
		X11::IRunLoop* loop {nullptr};
		int calls {0};
		void onEvent () override
		{
			++calls;
			loop->unregisterEventHandler (this);
		}
	} events;
	timer.loop = events.loop = loop;
	int fds[2];
	ASSERT_EQ (pipe (fds), 0);
	// One byte makes the read end readable. It is never read, so the descriptor stays ready for
	// the second registration below.
	ASSERT_EQ (write (fds[1], "x", 1), 1);
	ASSERT_TRUE (loop->registerTimer (1, &timer));
	ASSERT_TRUE (loop->registerEventHandler (fds[0], &events));
	EXPECT_FALSE (loop->registerTimer (1, &timer)); // once only
	hostLoop.run (30);
	EXPECT_EQ (timer.calls, 1);
	EXPECT_EQ (events.calls, 1);
	EXPECT_EQ (hostLoop.timerCount (), 0u);
	EXPECT_EQ (hostLoop.eventHandlerCount (), 0u);
	// The timer already unregistered itself, so a second unregister fails.
	EXPECT_FALSE (loop->unregisterTimer (&timer));

	// what the UI library leaves registered goes with removed ()
	struct Counting : X11::ITimerHandler
	{
		int calls {0};
		void onTimer () override { ++calls; }
	} left;
	ASSERT_TRUE (loop->registerTimer (1, &left));
	ASSERT_TRUE (loop->registerEventHandler (fds[0], &events));
	hostLoop.run (10);
	EXPECT_GT (left.calls, 0);
	// removed must unregister what is still registered, and later runs must call nothing.
	EXPECT_EQ (editor->removed (), kResultOk);
	EXPECT_EQ (hostLoop.timerCount (), 0u);
	EXPECT_EQ (hostLoop.eventHandlerCount (), 0u);
	const int calls = left.calls;
	hostLoop.run (10);
	EXPECT_EQ (left.calls, calls);
	close (fds[0]);
	close (fds[1]);
}

// Each broken case must fail attached, leave no frame and refuse removed. getSize must still
// answer kResultTrue.
TEST_F (EditorTest, BrokenDescriptionsFailToOpenCleanly)
{
	struct Case
	{
		const char* name;
		std::string file;
		const char* templateName;
	} cases[] = {
	    {"missing file", kResources + "/no-such-file.uidesc", "view"},
	    {"malformed file", kResources + "/malformed.uidesc", "view"},
	    {"unknown template", kFixture, "nothing"},
	    {"empty name", "", "view"},
	};
	for (auto& c : cases)
	{
		// Each broken editor gets no zoom list or initial zoom, unlike makeEditor.
		auto broken = new TestEditor (controller, c.templateName, c.file.c_str ());
		broken->setFrame (&plugFrame);
		EXPECT_EQ (broken->attached (kParent, kPlatformTypeX11EmbedWindowID), kResultFalse) << c.name;
		EXPECT_EQ (broken->getFrame (), nullptr) << c.name;
		EXPECT_EQ (broken->removed (), kResultFalse) << c.name;
		ViewRect r;
		EXPECT_EQ (broken->getSize (&r), kResultTrue) << c.name;
		broken->release ();
	}
}

TEST_F (EditorTest, UnsupportedPlatformOrNoParentIsRefused)
{
	EXPECT_EQ (editor->attached (kParent, "HWND"), kResultFalse);
	EXPECT_EQ (editor->attached (nullptr, kPlatformTypeX11EmbedWindowID), kResultFalse);
	EXPECT_EQ (editor->attached (kParent, nullptr), kResultFalse);
	EXPECT_EQ (editor->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID), kResultTrue);
	EXPECT_NE (editor->isPlatformTypeSupported ("NSView"), kResultTrue);
	EXPECT_NE (editor->isPlatformTypeSupported (nullptr), kResultTrue);
	EXPECT_EQ (editor->getFrame (), nullptr);
	// null arguments get a defined answer, open or not
	for (int pass = 0; pass < 2; ++pass)
	{
		// On the first pass the editor is closed; after open the second pass repeats the same
		// calls.
		EXPECT_EQ (editor->getSize (nullptr), kInvalidArgument);
		EXPECT_EQ (editor->onSize (nullptr), kInvalidArgument);
		EXPECT_EQ (editor->checkSizeConstraint (nullptr), kInvalidArgument);
		ParamID id = 0;
		EXPECT_EQ (editor->findParameter (-5, 100000, id), kResultFalse);
		if (pass == 0)
			open ();
	}
	// a frame taken away while open: zoom goes on without asking anyone
	editor->setFrame (nullptr);
	editor->setZoomFactor (1.0);
	EXPECT_EQ (sizeOf (editor).getWidth (), 300);
}

TEST_F (EditorTest, CreateViewMakesAnEditorOnlyForTheNameEditor)
{
	// The real description needs its bitmaps, found under the module's resource directory.
	CBitmap::setResourceBasePath (LUMBRASK_RESOURCE_DIR);
	// Only the exact name "editor" gives a view; case, a trailing space and other names give null.
	for (auto name : {"Editor", "editor ", "", "view"})
		EXPECT_EQ (controller->createView (name), nullptr) << name;
	EXPECT_EQ (controller->createView (nullptr), nullptr);
	auto view = controller->createView ("editor");
	ASSERT_NE (view, nullptr);
	auto lum = dynamic_cast<LumEditor*> (view);
	ASSERT_NE (lum, nullptr);
	EXPECT_EQ (lum->getZoomFactor (), kInitialZoomFactor);
	// built from the module's own description, at 75 % of its template
	ASSERT_NE (lum->getUIDescription (), nullptr);
	ASSERT_GT (lum->getTemplateSize ().x, 0.);
	// The width is lround of the template width × 0.75, the initial zoom.
	EXPECT_EQ (sizeOf (view).getWidth (), std::lround (lum->getTemplateSize ().x * 0.75));
	EXPECT_EQ (lum->canResize (), kResultFalse);
	// a second call makes a second, independent editor
	auto second = controller->createView ("editor");
	// Each call makes a new editor, and each must be released on its own.
	EXPECT_NE (second, view);
	view->release ();
	second->release ();
}

//------------------------------------------------------------------------
} // namespace
} // namespace Talven
