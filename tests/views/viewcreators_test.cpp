// The three view creators through the view factory (names, attribute types and
// values, the creator chain, unknown and malformed attributes) and their one-time
// registration, also through two controllers.
#include "views/viewcreators.h"

#include "controller/controller.h"
#include "views/braskknob.h"
#include "views/ledmeterview.h"
#include "views/selectorstack.h"

#include "lib_testhelpers.h"
#include "uidesc_testutil.h"

#include "vstgui/uidescription/uiviewfactory.h"

#include <gtest/gtest.h>

namespace Talven {
namespace {

using namespace VSTGUI;
using Attrs = std::vector<std::pair<std::string, std::string>>;

//------------------------------------------------------------------------
struct CreatorTest : ::testing::Test
{
	// The creators are registered before each factory is made; calling registerCustomViews again
	// adds nothing, as the first test checks.
	CreatorTest ()
	{
		registerCustomViews ();
		factory = makeOwned<UIViewFactory> ();
	}

	/** A view made by the factory from an element with these attributes. */
	SharedPointer<CView> make (const Attrs& attrs, const IUIDescription* desc = nullptr)
	{
		// Attributes are set in the given order; "class" picks the creator that builds the view.
		UIAttributes attributes;
		for (const auto& [name, value] : attrs)
			attributes.setAttribute (name, value);
		// The factory's new view is adopted with owned, so the test holds the only reference;
		// tests ASSERT it is not null before using it.
		return owned (factory->createView (attributes, desc));
	}
	std::string value (CView* view, const std::string& name)
	{
		std::string text = "<none>";
		factory->getAttributeValue (view, name, text, nullptr);
		return text;
	}

	// A fresh factory per test, over the registrations made before it.
	SharedPointer<UIViewFactory> factory;
};

//------------------------------------------------------------------------
TEST_F (CreatorTest, RegisteredOnceUnderTheirNames)
{
	// Counts how many times a name appears among all registered view names.
	auto countOf = [&] (const std::string& name) {
		UIViewFactory::StringPtrList names;
		factory->collectRegisteredViewNames (names);
		return std::count_if (names.begin (), names.end (),
		                      [&] (const std::string* n) { return *n == name; });
	};
	auto meter = make ({{"class", "LEDMeterView"}});
	// The name pointer is kept to compare by address later, which tells whether the same creator
	// object still serves, not just the same spelling.
	const IdStringPtr firstName = factory->getViewName (meter);
	ASSERT_NE (firstName, nullptr);

	// Two more registration calls must leave each name registered once.
	registerCustomViews ();
	registerCustomViews ();
	for (const char* name : {"LEDMeterView", "BraskKnob", "SelectorStack"})
		EXPECT_EQ (countOf (name), 1) << name;
	// the creator that serves is still the one of the first call
	EXPECT_EQ (factory->getViewName (make ({{"class", "LEDMeterView"}})), firstName);

	// the custom controls sit in the stock chains
	UIViewFactory::StringPtrList controls;
	// Listing with base "CControl" collects the views whose creator chain reaches CControl.
	factory->collectRegisteredViewNames (controls, "CControl");
	for (const char* name : {"LEDMeterView", "BraskKnob", "SelectorStack"})
		EXPECT_EQ (std::count_if (controls.begin (), controls.end (),
		                          [&] (const std::string* n) { return *n == name; }),
		           1)
		    << name;
	// The knob's chain passes through CAnimKnob.
	EXPECT_TRUE (factory->viewIsSubViewOf (make ({{"class", "BraskKnob"}}), "CAnimKnob"));
}

//------------------------------------------------------------------------
TEST_F (CreatorTest, TwoControllersAndReinitialisationKeepOneCreatorEach)
{
	// Made before the controllers run, so its creator can be compared with the one that serves
	// afterwards.
	auto first = make ({{"class", "BraskKnob"}});
	for (int round = 0; round < 2; ++round)
	{
		// Two controllers live at once and one is initialised twice; the second round repeats
		// everything after all were terminated and released.
		auto* a = new LumBraskController;
		auto* b = new LumBraskController;
		// Initialising with no host context still returns kResultOk.
		EXPECT_EQ (a->initialize (nullptr), Steinberg::kResultOk);
		EXPECT_EQ (b->initialize (nullptr), Steinberg::kResultOk);
		a->terminate ();
		EXPECT_EQ (a->initialize (nullptr), Steinberg::kResultOk);
		a->terminate ();
		b->terminate ();
		// release drops the reference that new gave each controller.
		a->release ();
		b->release ();
	}
	// After both rounds, the knob must still be registered once.
	UIViewFactory::StringPtrList names;
	factory->collectRegisteredViewNames (names);
	EXPECT_EQ (std::count_if (names.begin (), names.end (),
	                          [] (const std::string* n) { return *n == "BraskKnob"; }),
	           1);
	// The same name pointer before and after means the first creator still serves.
	EXPECT_EQ (factory->getViewName (make ({{"class", "BraskKnob"}})), factory->getViewName (first));
}

//------------------------------------------------------------------------
TEST_F (CreatorTest, CreatedViewsAndTheirDefaults)
{
	struct Case
	{
		const char* className;
		CRect size;
		// A fresh view's values, in the order its creator lists its own attribute names.
		Attrs reported; // attribute values of a new view
	};
	const Case cases[] = {
	    {"LEDMeterView",
	     CRect (0, 0, 20, 200),
	     {{"num-segments", "12"},
	      {"segment-gap", "2"},
	      {"horizontal", "true"},
	      {"inverted", "false"},
	      {"reduction-scheme", "false"}}},
	    {"BraskKnob", CRect (0, 0, 60, 60), {{"step-count", "11"}, {"coarse-step", "1"}}},
	    {"SelectorStack", CRect (0, 0, 43, 129), {{"hit-rects", ""}, {"stack-bitmap", "<none>"}}},
	};
	for (const auto& c : cases)
	{
		auto view = make ({{"class", c.className}});
		ASSERT_NE (view, nullptr) << c.className;
		EXPECT_EQ (view->getViewSize (), c.size) << c.className;
		// Each of the three is a CControl with the default tag of -1.
		auto control = dynamic_cast<CControl*> (view.get ());
		ASSERT_NE (control, nullptr);
		EXPECT_EQ (control->getTag (), -1);
		for (const auto& [name, expected] : c.reported)
			EXPECT_EQ (value (view, name), expected) << c.className << " " << name;

		// the names in order, the custom ones first, then the stock chain's
		UIViewFactory::StringList names;
		// The view's own attribute names come first, in the order of reported; "control-tag" from
		// the stock chain must appear among the rest.
		factory->getAttributeNamesForView (view, names);
		auto it = names.begin ();
		for (const auto& attr : c.reported)
			EXPECT_EQ (*it++, attr.first) << c.className;
		EXPECT_NE (std::find (names.begin (), names.end (), "control-tag"), names.end ());
	}
	// Each class name builds an object of the matching C++ class.
	EXPECT_NE (dynamic_cast<LEDMeterView*> (make ({{"class", "LEDMeterView"}}).get ()), nullptr);
	EXPECT_NE (dynamic_cast<BraskKnob*> (make ({{"class", "BraskKnob"}}).get ()), nullptr);
	EXPECT_NE (dynamic_cast<SelectorStack*> (make ({{"class", "SelectorStack"}}).get ()), nullptr);
}

//------------------------------------------------------------------------
TEST_F (CreatorTest, AttributeTypes)
{
	struct Case
	{
		const char* className;
		const char* attribute;
		IViewCreator::AttrType type;
	};
	// One case for each attribute that a custom creator adds, with the type that the factory
	// reports for it.
	const Case cases[] = {
	    {"LEDMeterView", "num-segments", IViewCreator::kIntegerType},
	    {"LEDMeterView", "segment-gap", IViewCreator::kFloatType},
	    {"LEDMeterView", "horizontal", IViewCreator::kBooleanType},
	    {"LEDMeterView", "inverted", IViewCreator::kBooleanType},
	    {"LEDMeterView", "reduction-scheme", IViewCreator::kBooleanType},
	    {"BraskKnob", "step-count", IViewCreator::kIntegerType},
	    {"BraskKnob", "coarse-step", IViewCreator::kIntegerType},
	    {"SelectorStack", "hit-rects", IViewCreator::kStringType},
	    {"SelectorStack", "stack-bitmap", IViewCreator::kBitmapType},
	};
	// The factory answers through the view's creator chain.
	for (const auto& c : cases)
	{
		auto view = make ({{"class", c.className}});
		EXPECT_EQ (factory->getAttributeType (view, c.attribute), c.type) << c.attribute;
	}
	// each creator knows only its own attributes, exactly as spelled
	LEDMeterViewCreator meterCreator; // a second instance: the registry keeps the first
	// An unregistered instance answers alone: names are matched exactly, case included, and an
	// attribute of another creator is unknown.
	EXPECT_EQ (meterCreator.getAttributeType ("stack-bitmap"), IViewCreator::kUnknownType);
	EXPECT_EQ (meterCreator.getAttributeType ("Num-Segments"), IViewCreator::kUnknownType);
	BraskKnobCreator knobCreator;
	EXPECT_EQ (knobCreator.getAttributeType ("num-segments"), IViewCreator::kUnknownType);
	SelectorStackCreator selectorCreator;
	EXPECT_EQ (selectorCreator.getAttributeType ("step-count"), IViewCreator::kUnknownType);
}

//------------------------------------------------------------------------
TEST_F (CreatorTest, CreatorIdentity)
{
	// Local creators are asked directly; each Case refers to one of them.
	LEDMeterViewCreator meter;
	BraskKnobCreator knob;
	SelectorStackCreator selector;
	struct Case
	{
		const IViewCreator& creator;
		const char* name;
		const char* base;
		const char* display;
	};
	for (const Case& c : {Case {meter, "LEDMeterView", "CControl", "LED Meter View"},
	                      Case {knob, "BraskKnob", "CAnimKnob", "Brask Knob"},
	                      Case {selector, "SelectorStack", "CControl", "Selector Stack"}})
	{
		EXPECT_STREQ (c.creator.getViewName (), c.name);
		EXPECT_STREQ (c.creator.getBaseViewName (), c.base);
		EXPECT_STREQ (c.creator.getDisplayName (), c.display);
		std::list<const std::string*> values;
		double lo = 0., hi = 0.;
		// No creator offers list values or a value range, even for an attribute that one of them
		// owns ("horizontal" belongs to the meter, "step-count" to the knob).
		EXPECT_FALSE (c.creator.getPossibleListValues ("horizontal", values));
		EXPECT_FALSE (c.creator.getAttributeValueRange ("step-count", lo, hi));

		// names are appended after what the list holds
		IViewCreator::StringList names {"first"};
		// More than two names in all means each creator appended at least two after the one
		// already there.
		EXPECT_TRUE (c.creator.getAttributeNames (names));
		EXPECT_EQ (names.front (), "first");
		EXPECT_GT (names.size (), 2u);
	}
}

//------------------------------------------------------------------------
TEST_F (CreatorTest, MeterAttributes)
{
	struct Case
	{
		Attrs attrs;
		Attrs reported;
	};
	// Values, including 0 segments and a negative gap, are taken as given and read back as text;
	// only text that does not parse as a whole is refused.
	const Case cases[] = {
	    {{{"num-segments", "20"}, {"segment-gap", "3"}}, {{"num-segments", "20"}, {"segment-gap", "3"}}},
	    {{{"num-segments", "0"}, {"segment-gap", "-1.5"}}, {{"num-segments", "0"}, {"segment-gap", "-1.5"}}},
	    {{{"segment-gap", "0.1"}}, {{"segment-gap", "0.1"}}},
	    {{{"horizontal", "false"}, {"inverted", "true"}, {"reduction-scheme", "true"}},
	     {{"horizontal", "false"}, {"inverted", "true"}, {"reduction-scheme", "true"}}},
	    // malformed text leaves the member as it was
	    {{{"num-segments", "many"}, {"segment-gap", "2px"}, {"horizontal", "yes"}, {"inverted", ""}},
	     {{"num-segments", "12"}, {"segment-gap", "2"}, {"horizontal", "true"}, {"inverted", "false"}}},
	    {{{"num-segments", "99999999999"}}, {{"num-segments", "12"}}},
	};
	for (const auto& c : cases)
	{
		// The class comes first, then the case's attributes in their order.
		Attrs attrs {{"class", "LEDMeterView"}};
		attrs.insert (attrs.end (), c.attrs.begin (), c.attrs.end ());
		auto view = make (attrs);
		for (const auto& [name, expected] : c.reported)
			EXPECT_EQ (value (view, name), expected) << name << " from " << c.attrs.front ().second;
	}
	// "0.1" is stored as the same double as the literal 0.1, so exact equality holds.
	auto meter = make ({{"class", "LEDMeterView"}, {"segment-gap", "0.1"}});
	EXPECT_EQ (static_cast<LEDMeterView*> (meter.get ())->getSegmentGap (), 0.1);
}

//------------------------------------------------------------------------
TEST_F (CreatorTest, KnobAttributesAndTheAnimKnobChain)
{
	struct Case
	{
		Attrs attrs;
		const char* steps;
		const char* coarse;
	};
	// A step count below 2 keeps the default 11 ("1" and "-4"; "2" is taken); a coarse step below
	// 1 keeps 1; text that is not a whole integer keeps the defaults.
	const Case cases[] = {
	    {{{"step-count", "49"}, {"coarse-step", "4"}}, "49", "4"},
	    {{{"step-count", "1"}}, "11", "1"},
	    {{{"step-count", "2"}}, "2", "1"},
	    {{{"step-count", "-4"}, {"coarse-step", "0"}}, "11", "1"},
	    {{{"coarse-step", "1"}}, "11", "1"},
	    {{{"coarse-step", "-2"}}, "11", "1"},
	    {{{"step-count", "ten"}, {"coarse-step", "2.5"}}, "11", "1"},
	};
	for (const auto& c : cases)
	{
		Attrs attrs {{"class", "BraskKnob"}};
		attrs.insert (attrs.end (), c.attrs.begin (), c.attrs.end ());
		auto view = make (attrs);
		EXPECT_EQ (value (view, "step-count"), c.steps) << c.attrs.front ().second;
		EXPECT_EQ (value (view, "coarse-step"), c.coarse) << c.attrs.front ().second;
	}

	// the stock attributes come after the knob's own: the inverse setting stays, the tag
	// and the value range apply, origin and size replace the starting rectangle
	auto view = make ({{"class", "BraskKnob"},
	                   {"step-count", "41"},
	                   {"inverse-bitmap", "true"},
	                   {"control-tag", "8"},
	                   {"origin", "10, 20"},
	                   {"size", "64, 64"}});
	// The stock CAnimKnob attributes apply to the same view after the knob's own.
	auto knob = dynamic_cast<BraskKnob*> (view.get ());
	ASSERT_NE (knob, nullptr);
	EXPECT_EQ (knob->getStepCount (), 41);
	EXPECT_TRUE (knob->getInverseBitmap ());
	EXPECT_EQ (knob->getTag (), 8);
	// Origin 10, 20 with size 64 x 64 gives the rectangle 10, 20, 74, 84.
	EXPECT_EQ (knob->getViewSize (), CRect (10, 20, 74, 84));
	// 41 steps make 40 intervals, so one wheel step is 1/40 of the range.
	EXPECT_FLOAT_EQ (knob->getWheelInc (), 1.f / 40.f);
}

//------------------------------------------------------------------------
struct SelectorCreatorTest : CreatorTest
{
	SelectorCreatorTest ()
	{
		// A scratch folder holds a two-frame red and green strip and a description that names that
		// one file twice, as "strip" and "other".
		folder = TestUtil::scratchFolder ("selector-creator");
		LibTest::makeFilmStrip (43, 43, {kRedCColor, kGreenCColor})->writePNG ((folder + "/strip.png").c_str ());
		bool parsed = false;
		desc = TestUtil::writeDescription (
		    folder,
		    TestUtil::descriptionXml ("<bitmaps><bitmap name=\"strip\" path=\"strip.png\"/>"
		                              "<bitmap name=\"other\" path=\"strip.png\"/></bitmaps>"),
		    parsed);
		// A failed parse prints the description's last error.
		EXPECT_TRUE (parsed) << desc->getLastError ();
	}
	std::string folder;
	SharedPointer<UIDescription> desc;
};

//------------------------------------------------------------------------
TEST_F (SelectorCreatorTest, HitRectsAndStackBitmap)
{
	// Bitmap names are looked up in the description passed to make; the stock control-tag applies
	// too.
	auto view = make ({{"class", "SelectorStack"}, {"hit-rects", "0 0 43 43, 0 43 43 86"},
	                   {"stack-bitmap", "strip"}, {"control-tag", "3"}}, desc);
	auto selector = dynamic_cast<SelectorStack*> (view.get ());
	ASSERT_NE (selector, nullptr);
	EXPECT_EQ (selector->positionCount (), 2);
	EXPECT_EQ (value (view, "hit-rects"), "0 0 43 43, 0 43 43 86");
	EXPECT_EQ (selector->getStackBitmap (), desc->getBitmap ("strip"));
	EXPECT_EQ (selector->getTag (), 3);
	std::string text = "kept";
	// The bitmap is not reported back even with a description: false, and the text is untouched.
	EXPECT_FALSE (factory->getAttributeValue (view, "stack-bitmap", text, desc));
	EXPECT_EQ (text, "kept");

	// an empty hit-rects text is passed on as it is
	auto empty = make ({{"class", "SelectorStack"}, {"hit-rects", ""}}, desc);
	EXPECT_EQ (static_cast<SelectorStack*> (empty.get ())->positionCount (), 0);
	EXPECT_EQ (value (empty, "hit-rects"), "");

	// an unknown bitmap name leaves the selector without one, releasing an earlier one
	SelectorStackCreator creator;
	UIAttributes unknown;
	unknown.setAttribute ("stack-bitmap", "missing");
	// Applying straight through a creator to an existing selector: an unknown name clears the
	// bitmap and the call still returns true.
	EXPECT_TRUE (creator.apply (selector, unknown, desc));
	EXPECT_EQ (selector->getStackBitmap (), nullptr);
	EXPECT_EQ (selector->positionCount (), 2); // no hit-rects attribute: kept

	// without a description the rectangles apply and the bitmap does not
	view = make ({{"class", "SelectorStack"}, {"hit-rects", "1 2 3 4"}, {"stack-bitmap", "strip"}});
	selector = static_cast<SelectorStack*> (view.get ());
	EXPECT_EQ (selector->positionCount (), 1);
	EXPECT_EQ (selector->getStackBitmap (), nullptr);
}

//------------------------------------------------------------------------
TEST_F (CreatorTest, WrongClassOrNullViewChangesNothing)
{
	LEDMeterViewCreator meterCreator;
	BraskKnobCreator knobCreator;
	SelectorStackCreator selectorCreator;
	auto meter = make ({{"class", "LEDMeterView"}});
	auto knob = make ({{"class", "BraskKnob"}});

	// Attributes of all three creators in one set, so a creator that acted on a view of the wrong
	// class would show in the values below.
	UIAttributes attrs;
	attrs.setAttribute ("step-count", "5");
	attrs.setAttribute ("num-segments", "5");
	attrs.setAttribute ("hit-rects", "0 0 1 1 0 1 1 2");
	// Each creator refuses a view of another class, and every creator refuses a null view, by
	// returning false.
	EXPECT_FALSE (knobCreator.apply (meter, attrs, nullptr));
	EXPECT_FALSE (selectorCreator.apply (meter, attrs, nullptr));
	EXPECT_FALSE (meterCreator.apply (knob, attrs, nullptr));
	for (const IViewCreator* creator :
	     std::initializer_list<const IViewCreator*> {&meterCreator, &knobCreator, &selectorCreator})
		EXPECT_FALSE (creator->apply (nullptr, attrs, nullptr));
	// The defaults 12 and 11 show the refused applies changed nothing.
	EXPECT_EQ (static_cast<LEDMeterView*> (meter.get ())->getNumSegments (), 12);
	EXPECT_EQ (static_cast<BraskKnob*> (knob.get ())->getStepCount (), 11);

	// "kept" shows that each refused read leaves the text as it was.
	std::string text = "kept";
	// Reads fail for a view of another class, a null view, another creator's attribute and a name
	// in the wrong case.
	EXPECT_FALSE (knobCreator.getAttributeValue (meter, "step-count", text, nullptr));
	EXPECT_FALSE (meterCreator.getAttributeValue (nullptr, "num-segments", text, nullptr));
	EXPECT_FALSE (meterCreator.getAttributeValue (meter, "step-count", text, nullptr));
	EXPECT_FALSE (knobCreator.getAttributeValue (knob, "Step-Count", text, nullptr));
	EXPECT_EQ (text, "kept");
}

} // namespace
} // namespace Talven
