// UIViewFactory: registration and the creator chain.
#include "vstgui/lib/controls/ctextlabel.h"
#include "vstgui/lib/cview.h"
#include "vstgui/uidescription/uiattributes.h"
#include "vstgui/uidescription/uiviewfactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace VSTGUI {
namespace {

//------------------------------------------------------------------------
std::vector<std::string> gApplied;

//------------------------------------------------------------------------
class ChainView : public CView
{
public:
	// The 5 x 5 rectangle at the origin is the size a ChainView keeps when the CView creator is
	// never reached, as ChainStops checks, and it is read back as "5, 5" in the attribute test.
	ChainView () : CView (CRect (0, 0, 5, 5)) {}
	// Only apply sets this value, from the creator's own "<name>-level" attribute, and
	// getAttributeValue reads it back.
	int32_t level {0};
};

//------------------------------------------------------------------------
// A creator of ChainView that records its apply calls; accept says whether apply
// answers true.
class ChainCreator : public ViewCreatorAdapter
{
public:
	// name and base are kept as raw pointers, not copied, so the strings must outlive the creator;
	// getViewName hands back this same pointer, which the first test compares by address.
	ChainCreator (IdStringPtr name, IdStringPtr base, bool accept = true)
	: name (name), base (base), accept (accept)
	{
	}
	IdStringPtr getViewName () const override { return name; }
	IdStringPtr getBaseViewName () const override { return base; }
	// Every ChainCreator makes a fresh ChainView and ignores the attributes here; attributes reach
	// the view only later, through apply.
	CView* create (const UIAttributes&, const IUIDescription*) const override
	{
		return new ChainView;
	}
	bool apply (CView* view, const UIAttributes& attributes, const IUIDescription*) const override
	{
		// The name is recorded before anything else, so a creator that answers false still shows
		// up; gApplied is how the tests see the order in which the chain was walked.
		gApplied.push_back (name);
		int32_t level = 0;
		// Each creator reads only its own key, so in the first test ChainChild sets level 1 and
		// then ChainParent overwrites it with 2; if the key is absent, level keeps its old value.
		if (auto v = dynamic_cast<ChainView*> (view))
			if (attributes.getIntegerAttribute (std::string (name) + "-level", level))
				v->level = level;
		// Answering false ends the walk up the chain; gStopper is built with accept false for
		// this.
		return accept;
	}
	bool getAttributeNames (StringList& names) const override
	{
		// Each creator adds one name, and the factory gathers them in chain order: ChainChild's,
		// then ChainParent's, then the stock CView names, as the attribute test expects.
		names.emplace_back (std::string (name) + "-level");
		return true;
	}
	AttrType getAttributeType (const string& attr) const override
	{
		// Only the creator's own key is an integer; any other name answers unknown, which leaves
		// the factory free to ask the next creator.
		return attr == std::string (name) + "-level" ? kIntegerType : kUnknownType;
	}
	bool getAttributeValue (CView* view, const string& attr, string& value,
	                        const IUIDescription*) const override
	{
		auto v = dynamic_cast<ChainView*> (view);
		// Returning false here lets the factory go on to the base creator, and value is left as it
		// was.
		if (!v || attr != std::string (name) + "-level")
			return false;
		value = std::to_string (v->level);
		return true;
	}

	IdStringPtr name;
	IdStringPtr base;
	bool accept;
};

//------------------------------------------------------------------------
const ChainCreator gChild ("ChainChild", "ChainParent");
// gChild names ChainParent as its base, and ChainParent names "CView", so that chain ends at the
// stock CView creator, which handles origin and size.
const ChainCreator gParent ("ChainParent", "CView");
// The base is ChainParent, but apply answers false, so ChainParent is never asked.
const ChainCreator gStopper ("ChainStopper", "ChainParent", false);
// A null base name gives this creator no base at all.
const ChainCreator gRoot ("ChainRoot", nullptr);
// "NoSuchView" is never registered, so the walk finds no base creator.
const ChainCreator gOrphan ("ChainOrphan", "NoSuchView");
// ChainLoopA and ChainLoopB name each other as base; the test expects the walk to stop when a
// creator comes round again.
const ChainCreator gLoopA ("ChainLoopA", "ChainLoopB");
const ChainCreator gLoopB ("ChainLoopB", "ChainLoopA");
const ChainCreator gSecondChild ("ChainChild", nullptr); // same name, registered later
const ChainCreator gFakeLabel ("CTextLabel", nullptr);  // a stock name

//------------------------------------------------------------------------
class UIViewFactoryTest : public ::testing::Test
{
protected:
	// Registration goes through a static call and runs once for the suite; the creators are
	// globals, so each test's own factory finds them.
	static void SetUpTestSuite ()
	{
		for (auto c : {&gChild, &gParent, &gStopper, &gRoot, &gOrphan, &gLoopA, &gLoopB,
		               &gSecondChild, &gFakeLabel})
			UIViewFactory::registerViewCreator (*c);
	}
	// gApplied is global, so it is cleared before every test.
	void SetUp () override { gApplied.clear (); }

	// Builds the attributes from name/value pairs and asks the factory for a view with no
	// description; a null result becomes an empty pointer, which the tests check as a bool.
	SharedPointer<CView> make (std::initializer_list<std::pair<const char*, const char*>> attrs)
	{
		UIAttributes attributes;
		for (auto& a : attrs)
			attributes.setAttribute (a.first, a.second);
		return owned (factory.createView (attributes, nullptr));
	}

	// Each test gets its own factory instance, while the registered creators are shared by all of
	// them.
	UIViewFactory factory;
};

//------------------------------------------------------------------------
TEST_F (UIViewFactoryTest, OwnCreatorFirstThenBaseCreatorsUpToCView)
{
	// The expected walk is ChainChild's creator, then ChainParent's, then CView's; origin and size
	// only reach the view through that last one.
	auto view = make ({{"class", "ChainChild"},
	                   {"ChainChild-level", "1"},
	                   {"ChainParent-level", "2"},
	                   {"origin", "10, 20"},
	                   {"size", "30, 40"}});
	ASSERT_TRUE (view);
	// the first registration under a name holds: gSecondChild is never asked
	EXPECT_EQ (gApplied, (std::vector<std::string> {"ChainChild", "ChainParent"}));
	// An origin of (10, 20) and a size of (30, 40) give right = 10 + 30 = 40 and bottom = 20 + 40
	// = 60.
	EXPECT_EQ (view->getViewSize (), CRect (10, 20, 40, 60)); // CView's creator came last
	// getViewName is expected to return the creator's own pointer, so the pointers are compared
	// here, not the text.
	EXPECT_EQ (factory.getViewName (view), gChild.getViewName ()); // the creator's own pointer
	EXPECT_TRUE (factory.viewIsSubViewOf (view, "ChainParent"));
	EXPECT_TRUE (factory.viewIsSubViewOf (view, "CView"));
	EXPECT_FALSE (factory.viewIsSubViewOf (view, "CControl"));
}

//------------------------------------------------------------------------
TEST_F (UIViewFactoryTest, ChainStops)
{
	struct Case
	{
		const char* className;
		std::vector<std::string> applied;
	};
	// Each case lists exactly which creators apply runs on before the walk stops.
	const Case cases[] = {
	    {"ChainStopper", {"ChainStopper"}},         // apply answered false
	    {"ChainRoot", {"ChainRoot"}},               // null base name
	    {"ChainOrphan", {"ChainOrphan"}},           // unknown base name
	    {"ChainLoopA", {"ChainLoopA", "ChainLoopB"}}, // a creator coming round again
	};
	for (auto& c : cases)
	{
		gApplied.clear ();
		// The size of 30, 40 is passed on purpose; the view must still measure 5 x 5, because no
		// case reaches the CView creator.
		auto view = make ({{"class", c.className}, {"size", "30, 40"}});
		ASSERT_TRUE (view) << c.className;
		EXPECT_EQ (gApplied, c.applied) << c.className;
		// the stock CView attributes were not reached, but the view is kept
		EXPECT_EQ (view->getViewSize (), CRect (0, 0, 5, 5)) << c.className;
	}
}

//------------------------------------------------------------------------
TEST_F (UIViewFactoryTest, ApplyAttributeValuesRunsTheChainAgain)
{
	// No level is given, so level stays 0 until the second set of attributes is applied.
	auto view = make ({{"class", "ChainChild"}});
	ASSERT_TRUE (view);
	gApplied.clear ();
	UIAttributes more;
	more.setAttribute ("ChainChild-level", "7");
	more.setAttribute ("size", "8, 9");
	// The view was made under ChainChild, so applying again walks ChainChild, ChainParent and
	// CView once more: level becomes 7 and the size becomes 8 x 9.
	EXPECT_TRUE (factory.applyAttributeValues (view, more, nullptr));
	EXPECT_EQ (static_cast<ChainView*> (view.get ())->level, 7);
	EXPECT_EQ (view->getViewSize ().getSize (), CPoint (8, 9));

	// a view no creator made has no chain
	auto plain = makeOwned<CView> (CRect (0, 0, 1, 1));
	EXPECT_EQ (factory.getViewName (plain), nullptr);
	EXPECT_FALSE (factory.applyAttributeValues (plain, more, nullptr));
	// a controller's own view gets the chain of the named base
	EXPECT_TRUE (factory.applyCustomViewAttributeValues (plain, "CView", more, nullptr));
	EXPECT_EQ (plain->getViewSize ().getSize (), CPoint (8, 9));
	// An unknown base name gives no chain to run, so the call answers false.
	EXPECT_FALSE (factory.applyCustomViewAttributeValues (plain, "NoSuchView", more, nullptr));
}

//------------------------------------------------------------------------
TEST_F (UIViewFactoryTest, AttributeNamesTypesAndValuesFollowTheChain)
{
	auto view = make ({{"class", "ChainChild"}, {"ChainParent-level", "4"}});
	ASSERT_TRUE (view);
	// names starts with one entry, so the test can check that the factory appends to the list and
	// does not clear it.
	UIViewFactory::StringList names {"already"};
	EXPECT_TRUE (factory.getAttributeNamesForView (view, names));
	// There must be at least four entries: the existing one, one name from each of the two chain
	// creators, then CView's names.
	ASSERT_GE (names.size (), 4u);
	auto it = names.begin ();
	EXPECT_EQ (*it++, "already");
	EXPECT_EQ (*it++, "ChainChild-level");
	EXPECT_EQ (*it++, "ChainParent-level");
	// The stock names are searched only after the chain's own names, which confirms they come
	// later.
	EXPECT_NE (std::find (it, names.end (), "origin"), names.end ());

	std::string value = "unchanged";
	EXPECT_TRUE (factory.getAttributeValue (view, "ChainParent-level", value, nullptr));
	EXPECT_EQ (value, "4");
	// Asked about "size", ChainChild and ChainParent answer false and CView's creator answers, so
	// the existing value is overwritten with "5, 5".
	EXPECT_TRUE (factory.getAttributeValue (view, "size", value, nullptr));
	EXPECT_EQ (value, "5, 5");
	value = "unchanged";
	// If no creator knows the name, the factory answers false and leaves value untouched.
	EXPECT_FALSE (factory.getAttributeValue (view, "no-such-attribute", value, nullptr));
	EXPECT_EQ (value, "unchanged");
	EXPECT_EQ (factory.getAttributeType (view, "ChainParent-level"), IViewCreator::kIntegerType);
	EXPECT_EQ (factory.getAttributeType (view, "size"), IViewCreator::kPointType);
	EXPECT_EQ (factory.getAttributeType (view, "nothing"), IViewCreator::kUnknownType);
}

//------------------------------------------------------------------------
TEST_F (UIViewFactoryTest, MissingUnknownOrAbstractClassGivesNoView)
{
	// Without a "class" attribute, no creator is picked and no view is made.
	EXPECT_FALSE (make ({{"size", "1, 1"}}));
	EXPECT_FALSE (make ({{"class", "NoSuchView"}}));
	EXPECT_FALSE (make ({{"class", ""}}));
	EXPECT_FALSE (make ({{"class", "CControl"}})); // abstract: its creator makes nothing
	// None of the chain creators ran for any of these failed lookups.
	EXPECT_TRUE (gApplied.empty ());
}

//------------------------------------------------------------------------
TEST_F (UIViewFactoryTest, StockCreatorsAreRegisteredOnFirstUse)
{
	UIViewFactory::StringPtrList names;
	// Only creators whose chain reaches "CControl" are collected; the stock controls are listed
	// even though this file never registered them.
	factory.collectRegisteredViewNames (names, "CControl");
	std::vector<std::string> controls;
	// The list holds pointers to names, so each name is copied into a std::string so std::find can
	// compare by text.
	for (auto n : names)
		controls.push_back (*n);
	for (auto expected : {"CControl", "CParamDisplay", "CTextLabel", "COnOffButton", "CKnobBase",
	                      "CKnob", "CAnimKnob", "COptionMenu"})
		EXPECT_NE (std::find (controls.begin (), controls.end (), expected), controls.end ())
		    << expected;
	// CViewContainer does not descend from CControl, so it must not be listed.
	EXPECT_EQ (std::find (controls.begin (), controls.end (), "CViewContainer"), controls.end ());

	// the stock creator keeps its name against a later registration
	auto label = make ({{"class", "CTextLabel"}, {"title", "Hello"}, {"control-tag", "12"}});
	// gFakeLabel was registered under "CTextLabel", but the stock creator answered instead, so no
	// ChainCreator recorded anything.
	EXPECT_TRUE (gApplied.empty ());
	auto textLabel = label.cast<CTextLabel> ();
	ASSERT_NE (textLabel, nullptr);
	EXPECT_EQ (textLabel->getText ().getString (), "Hello");
	EXPECT_EQ (textLabel->getTag (), 12); // a plain number works without a description
}

//------------------------------------------------------------------------
TEST_F (UIViewFactoryTest, UnregisterRemovesOnlyTheRegisteredCreator)
{
	// This creator lives on the stack, and it is unregistered before the test ends, while it is
	// still alive.
	ChainCreator temporary ("ChainTemporary", "CView");
	UIViewFactory::registerViewCreator (temporary);
	EXPECT_TRUE (make ({{"class", "ChainTemporary"}}));
	// The impostor has the same name but is a different object; the test expects unregistering to
	// match the object, not the name.
	ChainCreator impostor ("ChainTemporary", "CView");
	UIViewFactory::unregisterViewCreator (impostor); // not the registered one: no effect
	EXPECT_TRUE (make ({{"class", "ChainTemporary"}}));
	UIViewFactory::unregisterViewCreator (temporary);
	// After the real creator is removed, the name no longer makes a view.
	EXPECT_FALSE (make ({{"class", "ChainTemporary"}}));
}

//------------------------------------------------------------------------
} // namespace
} // VSTGUI
