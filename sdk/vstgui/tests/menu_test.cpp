// COptionMenu, CMenuItem and CCommandMenuItem: entries, check marks, command
// targets and choosing through the platform's menu.
#include "uidesc_testutil.h"

#include "vstgui/lib/cframe.h"
#include "vstgui/lib/cmenuitem.h"
#include "vstgui/lib/coffscreencontext.h"
#include "vstgui/lib/controls/coptionmenu.h"

#include <gtest/gtest.h>

namespace VSTGUI {
namespace {

using namespace TestUtil;

//------------------------------------------------------------------------
/** A command target that is reference counted the way an editor is (CBaseObject plus
    the adapter), recording what it is told. */
class RecordingTarget : public CBaseObject, public CommandMenuItemTargetAdapter
{
public:
	// Records the title and approves the entry; the popup test shows this is called before the
	// menu is shown.
	bool validateCommandMenuItem (CCommandMenuItem* item) override
	{
		validated.push_back (item->getTitle ().getString ());
		return true;
	}
	// Joins category, name and tag into one string, so one comparison checks all three.
	bool onCommandMenuItemSelected (CCommandMenuItem* item) override
	{
		selected.push_back (item->getCommandCategory ().getString () + "/" +
		                    item->getCommandName ().getString () + "/" +
		                    std::to_string (item->getTag ()));
		return true;
	}
	std::vector<std::string> validated;
	std::vector<std::string> selected;
};

//------------------------------------------------------------------------
std::vector<std::string> titles (COptionMenu& menu)
{
	// Separators become "--" and other entries become their titles, so a whole menu can be
	// compared with one vector.
	std::vector<std::string> result;
	for (int32_t i = 0; i < menu.getNbEntries (); ++i)
		result.push_back (menu.getEntry (i)->isSeparator () ? "--"
		                                                    : menu.getEntry (i)->getTitle ().getString ());
	return result;
}

//------------------------------------------------------------------------
TEST (COptionMenu, EntriesSeparatorsAndCurrentIndex)
{
	auto menu = makeOwned<COptionMenu> ();
	EXPECT_EQ (menu->getNbEntries (), 0);
	EXPECT_EQ (menu->getCurrent (), nullptr);
	menu->addEntry ("A");
	// A title of "-" is stored as a separator, which titles () shows as "--".
	menu->addEntry ("-"); // a separator
	menu->addEntry ("C");
	menu->addSeparator ();
	// Index 1 puts B between A and the "-" separator, giving A, B, --, C, --, then E appended.
	menu->addEntry ("B", 1); // inserted before the first separator
	menu->addEntry ("E", 99); // past the end: appended
	EXPECT_EQ (titles (*menu), (std::vector<std::string> {"A", "B", "--", "C", "--", "E"}));
	// A null item is refused and the count stays at six.
	EXPECT_EQ (menu->addEntry (static_cast<CMenuItem*> (nullptr)), nullptr);
	EXPECT_EQ (menu->getNbEntries (), 6);
	EXPECT_EQ (menu->getEntry (6), nullptr);
	EXPECT_EQ (menu->getEntry (-1), nullptr);
	// Six entries give values 0 to 5, so the maximum is 5.
	EXPECT_EQ (menu->getMax (), 5.f); // the value runs over the entries

	EXPECT_TRUE (menu->setCurrent (3)); // counting separators: C
	EXPECT_EQ (menu->getCurrent ()->getTitle ().getString (), "C");
	EXPECT_EQ (menu->getCurrentIndex (true), 3);
	// Without true, separators are skipped: A, B, C puts C at 2.
	EXPECT_EQ (menu->getCurrentIndex (), 2); // among the non-separators
	// The non-separators are A, B, C and E, so index 3 is E.
	EXPECT_TRUE (menu->setCurrent (3, false)); // the fourth non-separator: E
	EXPECT_EQ (menu->getCurrent ()->getTitle ().getString (), "E");
	// Only four non-separators exist, so index 4 fails; with six entries in all, index 6 fails
	// too.
	EXPECT_FALSE (menu->setCurrent (4, false));
	EXPECT_FALSE (menu->setCurrent (6));
	// 9 lies past the maximum of 5, so the current entry stays E.
	menu->setValue (9.f); // outside the entries: ignored
	EXPECT_EQ (menu->getCurrent ()->getTitle ().getString (), "E");

	// Removing A leaves B, --, C, --, E, five entries, so index 5 no longer exists.
	EXPECT_TRUE (menu->removeEntry (0));
	EXPECT_FALSE (menu->removeEntry (5));
	menu->addSeparator (0);
	menu->addSeparator ();
	// The separators just added at the front and the end are removed, and the inner ones stay.
	menu->cleanupSeparators (false);
	EXPECT_EQ (titles (*menu), (std::vector<std::string> {"B", "--", "C", "--", "E"}));
	EXPECT_TRUE (menu->removeAllEntry ());
	EXPECT_EQ (menu->getNbEntries (), 0);
}

//------------------------------------------------------------------------
TEST (COptionMenu, CheckMarks)
{
	auto menu = makeOwned<COptionMenu> ();
	for (auto t : {"a", "b", "c"})
		menu->addEntry (t);
	menu->addSeparator ();
	EXPECT_TRUE (menu->checkEntry (1, true));
	EXPECT_FALSE (menu->checkEntry (3, true)); // a separator takes no check mark
	EXPECT_FALSE (menu->isCheckEntry (0));
	EXPECT_TRUE (menu->isCheckEntry (1));
	// Checking entry 2 alone clears the check on entry 1.
	EXPECT_TRUE (menu->checkEntryAlone (2));
	EXPECT_FALSE (menu->getEntry (1)->isChecked ());
	EXPECT_TRUE (menu->getEntry (2)->isChecked ());

	// with the check style the current entry counts as checked
	menu->setStyle (kCheckStyle);
	// Under kCheckStyle, isCheckEntry reports the current entry as checked even though the item's
	// own flag stays unset.
	menu->setCurrent (0);
	EXPECT_TRUE (menu->isCheckEntry (0));
	EXPECT_FALSE (menu->getEntry (0)->isChecked ());
}

//------------------------------------------------------------------------
TEST (CCommandMenuItem, BuiltFromDescKeepsEveryFieldAndItsTarget)
{
	auto target = makeOwned<RecordingTarget> ();
	auto icon = makeOwned<CBitmap> (4., 4.);
	CCommandMenuItem::Desc desc;
	desc.title = "UI Zoom 75%";
	desc.commandCategory = "Zoom";
	desc.commandName = "UI Zoom 75%";
	desc.keycode = "z";
	desc.keyModifiers = kShift;
	desc.icon = icon;
	desc.flags = CMenuItem::kChecked;
	desc.target = target.get ();
	desc.tag = 1;
	auto item = makeOwned<CCommandMenuItem> (std::move (desc));
	EXPECT_EQ (item->getTitle ().getString (), "UI Zoom 75%");
	EXPECT_TRUE (item->isCommandCategory ("Zoom"));
	EXPECT_TRUE (item->isCommandName ("UI Zoom 75%"));
	EXPECT_EQ (item->getKeycode ().getString (), "z");
	EXPECT_EQ (item->getKeyModifiers (), kShift);
	EXPECT_EQ (item->getIcon (), icon.get ());
	EXPECT_TRUE (item->isChecked ());
	EXPECT_TRUE (item->isEnabled ());
	EXPECT_EQ (item->getTag (), 1);
	EXPECT_EQ (item->getItemTarget (), target.get ());

	// the entry keeps its target alive
	RecordingTarget* raw = target.get ();
	// The item holds its own reference, so after reset the object still lives and the count drops
	// by exactly one; execute and validate then reach the target through that reference.
	auto before = raw->getNbReference ();
	target.reset ();
	EXPECT_EQ (raw->getNbReference (), before - 1);
	item->execute ();
	item->validate ();
	EXPECT_EQ (raw->selected, (std::vector<std::string> {"Zoom/UI Zoom 75%/1"}));
	EXPECT_EQ (raw->validated, (std::vector<std::string> {"UI Zoom 75%"}));

	// the constructor forms of Desc
	CCommandMenuItem byTag (CCommandMenuItem::Desc ("t", 3, raw, "Cat", "Name"));
	EXPECT_EQ (byTag.getTag (), 3);
	EXPECT_EQ (byTag.getCommandName ().getString (), "Name");
	EXPECT_EQ (byTag.getItemTarget (), raw);
	CCommandMenuItem plain (CCommandMenuItem::Desc ("p"));
	// A title-only Desc leaves the tag at -1 and sets no target.
	EXPECT_EQ (plain.getTag (), -1);
	EXPECT_EQ (plain.getItemTarget (), nullptr);
	plain.execute (); // no target: nothing happens

	// actions take the place of the target
	int actions = 0;
	// This Desc form takes a title and a target; once actions are set, execute runs them instead,
	// so the target's selected list stays at its earlier single entry.
	auto withActions = makeOwned<CCommandMenuItem> (CCommandMenuItem::Desc ("a", raw));
	withActions->setActions ([&] (CCommandMenuItem*) { ++actions; });
	withActions->execute ();
	EXPECT_EQ (actions, 1);
	EXPECT_EQ (raw->selected.size (), 1u);
}

//------------------------------------------------------------------------
// A menu in a frame whose platform frame offers the fake platform menu.
class PopupFixture : public ::testing::Test
{
protected:
	// The menu gets the recording listener and tag 5; its entries are plain (0), a separator (1),
	// the command (2, tag 7) and a disabled entry (3).
	void SetUp () override
	{
		frame = new CFrame (CRect (0, 0, 200, 100));
		platform = makeOwned<FakePlatformFrame> ();
		frame->setPlatformFrame (platform);
		menu = makeOwned<COptionMenu> (CRect (0, 0, 50, 20), &listener, 5);
		target = makeOwned<RecordingTarget> ();
		menu->addEntry ("plain");
		menu->addSeparator ();
		menu->addEntry (new CCommandMenuItem (CCommandMenuItem::Desc ("cmd", 7, target, "Cat", "Go")));
		menu->addEntry ("disabled", -1, CMenuItem::kDisabled);
	}
	void TearDown () override
	{
		frame->close ();
	}

	// Tells the platform menu to answer with the given menu and index when the popup is shown.
	void choose (COptionMenu* which, int32_t index)
	{
		platform->menu->choose = [which, index] (COptionMenu*) {
			return PlatformOptionMenuResult {which, index};
		};
	}

	CFrame* frame {nullptr}; // close () drops its one reference
	SharedPointer<FakePlatformFrame> platform;
	RecordingController listener;
	SharedPointer<COptionMenu> menu;
	SharedPointer<RecordingTarget> target;
	int callbacks {0};
	// Counts popup callbacks so tests can check it ran exactly once, even when nothing was chosen.
	COptionMenu::PopupCallback countCallback = [this] (COptionMenu*) { ++callbacks; };
};

//------------------------------------------------------------------------
TEST_F (PopupFixture, NothingPopsUpWithoutAPlatformMenu)
{
	// Neither a null frame nor a frame without a platform frame can show a popup; the callback
	// does not run and nothing is validated.
	EXPECT_FALSE (menu->popup (nullptr, CPoint (1, 1), countCallback));
	auto offscreen = new CFrame (CRect (0, 0, 50, 50));
	EXPECT_FALSE (menu->popup (offscreen, CPoint (1, 1), countCallback));
	EXPECT_FALSE (menu->isAttached ());
	EXPECT_EQ (callbacks, 0);
	EXPECT_TRUE (listener.log.empty ());
	EXPECT_TRUE (target->validated.empty ());
	offscreen->close ();
}

//------------------------------------------------------------------------
TEST_F (PopupFixture, ChoosingACommandEntryTellsListenerAndTarget)
{
	// Index 2 is the command entry with tag 7.
	choose (menu, 2);
	ASSERT_TRUE (menu->popup (frame, CPoint (10, 10), countCallback));
	EXPECT_EQ (platform->menu->shown, (std::vector<COptionMenu*> {menu.get ()}));
	EXPECT_EQ (target->validated, (std::vector<std::string> {"cmd"})); // before it was shown
	// The listener sees one begin/value/end sequence, with the menu's tag 5 and the chosen index
	// 2.
	EXPECT_EQ (listener.log, (std::vector<std::string> {"begin 5", "value 5 2", "end 5"}));
	EXPECT_EQ (target->selected, (std::vector<std::string> {"Cat/Go/7"}));
	EXPECT_EQ (menu->getValue (), 2.f);
	EXPECT_EQ (menu->getLastResult (), 2);
	int32_t index = -1;
	EXPECT_EQ (menu->getLastItemMenu (index), menu.get ());
	EXPECT_EQ (index, 2);
	EXPECT_EQ (callbacks, 1);
	EXPECT_FALSE (menu->isPopupActive ());
	EXPECT_FALSE (menu->isAttached ()); // it joined the frame only while it was up
	// Only the fixture's reference is left, so the frame let go of the one it took while the menu
	// was up.
	EXPECT_EQ (menu->getNbReference (), 1);
}

//------------------------------------------------------------------------
TEST_F (PopupFixture, CancelAndInvalidAnswersChangeNothing)
{
	auto other = makeOwned<COptionMenu> ();
	other->addEntry ("foreign");
	struct Case
	{
		const char* name;
		COptionMenu* which;
		int32_t index;
	};
	// The cases cover no choice, a separator (1), a disabled entry (3), one past the last entry
	// (4), a negative index and an entry of a different menu.
	const Case cases[] = {
	    {"dismissed", nullptr, -1}, {"separator", menu, 1}, {"disabled", menu, 3},
	    {"past the end", menu, 4},  {"negative", menu, -1}, {"foreign menu", other, 0},
	};
	for (auto& c : cases)
	{
		// Only the callback count is reset per case; the listener log, the target and the value
		// are expected never to change, so a failing case also shows up in the later ones.
		callbacks = 0;
		choose (c.which, c.index);
		ASSERT_TRUE (menu->popup (frame, CPoint (0, 0), countCallback)) << c.name;
		EXPECT_EQ (callbacks, 1) << c.name; // the callback runs also when nothing was chosen
		EXPECT_TRUE (listener.log.empty ()) << c.name;
		EXPECT_TRUE (target->selected.empty ()) << c.name;
		EXPECT_EQ (menu->getLastResult (), -1) << c.name;
		EXPECT_EQ (menu->getValue (), 0.f) << c.name;
	}
}

//------------------------------------------------------------------------
TEST_F (PopupFixture, SubmenuChoiceSetsTheSubmenuAndTellsTheTopMenusListener)
{
	auto sub = makeOwned<COptionMenu> ();
	sub->addEntry ("s0");
	sub->addEntry (new CCommandMenuItem (CCommandMenuItem::Desc ("s1", 9, target, "Sub", "One")));
	// The submenu becomes entry 4 under the title "more".
	menu->addEntry (sub, "more");
	// Index 1 of the submenu is its command entry with tag 9.
	choose (sub, 1);
	ASSERT_TRUE (menu->popup (frame, CPoint (0, 0)));
	EXPECT_EQ (target->validated, (std::vector<std::string> {"cmd", "s1"})); // submenus too
	EXPECT_EQ (sub->getValue (), 1.f);
	EXPECT_EQ (menu->getValue (), 0.f);
	// The top menu's listener is told under its own tag 5, with the top menu's unchanged value 0.
	EXPECT_EQ (listener.log, (std::vector<std::string> {"begin 5", "value 5 0", "end 5"}));
	EXPECT_EQ (target->selected, (std::vector<std::string> {"Sub/One/9"}));
	int32_t index = -1;
	EXPECT_EQ (menu->getLastItemMenu (index), sub.get ());
	EXPECT_EQ (index, 1);

	// the entry that opens the submenu cannot itself be chosen
	listener.log.clear ();
	// Index 4 is the entry that opens the submenu.
	choose (menu, 4);
	ASSERT_TRUE (menu->popup (frame, CPoint (0, 0)));
	EXPECT_TRUE (listener.log.empty ());
}

//------------------------------------------------------------------------
TEST_F (PopupFixture, AnswerMayComeLaterAndOnlyOnce)
{
	// In deferred mode the platform menu keeps the callback in pending and delivers it only when
	// answer () is called.
	platform->menu->deferred = true;
	choose (menu, 0);
	ASSERT_TRUE (menu->popup (frame, CPoint (30, 40), countCallback));
	EXPECT_TRUE (menu->isPopupActive ());
	EXPECT_TRUE (menu->isAttached ()); // placed in the frame for the platform to find
	// The menu is moved to the requested popup point.
	EXPECT_EQ (menu->getViewSize ().getTopLeft (), CPoint (30, 40));
	EXPECT_FALSE (menu->popup (frame, CPoint (0, 0))); // already up
	// The callback is copied before answer () so it can be fired a second time below.
	auto callback = platform->menu->pending;
	platform->menu->answer ();
	EXPECT_EQ (callbacks, 1);
	EXPECT_FALSE (menu->isAttached ());
	EXPECT_EQ (listener.log, (std::vector<std::string> {"begin 5", "value 5 0", "end 5"}));
	// Index 2 would run the command, so an empty selected list proves the second answer was
	// dropped.
	callback (menu, PlatformOptionMenuResult {menu, 2}); // a second answer is ignored
	EXPECT_EQ (callbacks, 1);
	EXPECT_TRUE (target->selected.empty ());
}

//------------------------------------------------------------------------
TEST_F (PopupFixture, OptionMenuListenersAndMultipleCheckStyle)
{
	// keep sets what onOptionMenuSetPopupResult returns, letting the test switch between a
	// listener that lets the result through and one that keeps it.
	struct Listener : OptionMenuListenerAdapter
	{
		void onOptionMenuPrePopup (COptionMenu*) override { log.push_back ("pre"); }
		void onOptionMenuPostPopup (COptionMenu*) override { log.push_back ("post"); }
		bool onOptionMenuSetPopupResult (COptionMenu*, COptionMenu*, int32_t index) override
		{
			log.push_back ("result " + std::to_string (index));
			return keep;
		}
		std::vector<std::string> log;
		bool keep {false};
	} optionListener;
	menu->registerOptionMenuListener (&optionListener);
	// In this style, choosing an entry toggles its check mark.
	menu->setStyle (kMultipleCheckStyle);

	choose (menu, 0);
	ASSERT_TRUE (menu->popup (frame, CPoint (0, 0)));
	EXPECT_EQ (optionListener.log, (std::vector<std::string> {"pre", "result 0", "post"}));
	EXPECT_TRUE (menu->getEntry (0)->isChecked ()); // toggled on
	// The same choice, menu entry 0, is still set, so this second popup toggles the mark back.
	ASSERT_TRUE (menu->popup (frame, CPoint (0, 0)));
	EXPECT_FALSE (menu->getEntry (0)->isChecked ()); // and off again

	// a listener that keeps the result: no value, no control listener, the command still runs
	optionListener.keep = true;
	listener.log.clear ();
	choose (menu, 2);
	ASSERT_TRUE (menu->popup (frame, CPoint (0, 0)));
	EXPECT_TRUE (listener.log.empty ());
	EXPECT_EQ (menu->getValue (), 0.f);
	EXPECT_EQ (target->selected, (std::vector<std::string> {"Cat/Go/7"}));
	// Unregistered before the local listener goes out of scope, because the menu lives on in the
	// fixture.
	menu->unregisterOptionMenuListener (&optionListener);
}

//------------------------------------------------------------------------
TEST_F (PopupFixture, ClickAndReturnPopUpAnAttachedMenu)
{
	// Taking an extra reference before addView leaves the fixture's pointer and the frame each
	// holding one.
	menu->remember ();
	frame->addView (menu);
	choose (menu, 2);
	MouseDownEvent down (CPoint (10, 10), MouseEventButtonState (MouseButton::Left));
	// Down and up at (10, 10) fall inside the menu's 50 x 20 rectangle; the menu is shown once
	// after the pair.
	frame->dispatchEvent (down);
	MouseUpEvent up (CPoint (10, 10), MouseEventButtonState (MouseButton::Left));
	frame->dispatchEvent (up);
	ASSERT_EQ (platform->menu->shown.size (), 1u);
	EXPECT_EQ (menu->getValue (), 2.f);
	EXPECT_TRUE (menu->isAttached ()); // it stays where it was
	EXPECT_EQ (frame->getFocusView (), menu.get ());

	// Return while it has the focus
	KeyboardEvent key (EventType::KeyDown, VirtualKey::Return);
	frame->dispatchEvent (key);
	EXPECT_EQ (platform->menu->shown.size (), 2u);
	EXPECT_TRUE (key.consumed);
	KeyboardEvent shifted (EventType::KeyDown, VirtualKey::Return, 0, Modifiers (ModifierKey::Shift));
	frame->dispatchEvent (shifted);
	// Shift with Return does not open the menu, so the count stays at two.
	EXPECT_EQ (platform->menu->shown.size (), 2u);
}

//------------------------------------------------------------------------
TEST_F (PopupFixture, DrawsTheTitleOfTheCurrentEntry)
{
	// Renders an 80 x 24 menu in white on black to a PNG, reads it back and counts pixels whose
	// red is above 128 as text.
	auto inked = [&] (int32_t current) {
		auto local = new CFrame (CRect (0, 0, 80, 24));
		auto shown = makeOwned<COptionMenu> (CRect (0, 0, 80, 24), nullptr, -1);
		shown->setBackColor (kBlackCColor);
		shown->setFontColor (kWhiteCColor);
		shown->addEntry ("Alpha");
		shown->addEntry ("-");
		shown->addEntry ("WWWWWW");
		shown->setCurrent (current);
		// As above, the extra reference keeps shown valid once the frame takes it.
		shown->remember ();
		local->addView (shown);
		auto path = scratchFolder ("menudraw") + "/menu.png";
		EXPECT_TRUE (renderFrameToPNG (local, path.c_str ()));
		local->close ();
		auto picture = owned (new CBitmap (CResourceDescription (path)));
		auto pixels = CBitmapPixelAccess::create (picture);
		int count = 0;
		// If the PNG cannot be read, pixels is null, the loop never runs and the count is 0.
		for (uint32_t y = 0; pixels && y < 24; ++y)
			for (uint32_t x = 0; x < 80; ++x)
			{
				CColor c;
				pixels->setPosition (x, y);
				pixels->getColor (c);
				count += c.red > 128 ? 1 : 0;
			}
		return count;
	};
	const int alpha = inked (0);
	const int separator = inked (1);
	const int wide = inked (2);
	EXPECT_GT (alpha, 20);
	EXPECT_EQ (separator, 0); // a separator shows no text
	// Six W's are wider than "Alpha", so they leave more ink.
	EXPECT_GT (wide, alpha);
}

//------------------------------------------------------------------------
// The way an editor's context menu is built: command entries of category "Zoom"
// with the editor as target, the current one checked, appended after a separator.
TEST_F (PopupFixture, ContextMenuOfCommandEntries)
{
	const double factors[] = {0.5, 0.75, 1.0, 1.25};
	auto context = makeOwned<COptionMenu> ();
	context->addEntry ("Host entry");
	// A separator is added only when there is already an entry above the zoom entries.
	if (context->getNbEntries () > 0)
		context->addSeparator ();
	for (int32_t i = 0; i < 4; ++i)
	{
		char text[32];
		// Rounds the percentage: 0.75 gives 75.5, stored as 75; 1.25 gives 125.5, stored as 125.
		std::snprintf (text, sizeof (text), "UI Zoom %d%%", static_cast<int> (100 * factors[i] + 0.5));
		// Each zoom entry takes its loop index as its tag and uses its title as its command name.
		CCommandMenuItem::Desc desc (text, i, target, "Zoom", text);
		auto item = context->addEntry (new CCommandMenuItem (std::move (desc)));
		// This exact comparison holds because both values come from the same literal.
		if (factors[i] == 0.75)
			item->setChecked (true);
	}
	EXPECT_EQ (titles (*context), (std::vector<std::string> {"Host entry", "--", "UI Zoom 50%",
	                                                          "UI Zoom 75%", "UI Zoom 100%",
	                                                          "UI Zoom 125%"}));
	// Indices 2 to 5 are the zoom entries, and only index 3 (75%) is checked.
	for (int32_t i = 2; i < 6; ++i)
		EXPECT_EQ (context->isCheckEntry (i), i == 3);

	// Index 5 is "UI Zoom 125%", tag 3.
	choose (context, 5);
	ASSERT_TRUE (context->popup (frame, CPoint (20, 20)));
	EXPECT_EQ (target->selected, (std::vector<std::string> {"Zoom/UI Zoom 125%/3"}));
	// The context menu is back to only the test's reference after the popup.
	EXPECT_EQ (context->getNbReference (), 1);
}

//------------------------------------------------------------------------
} // namespace
} // VSTGUI
