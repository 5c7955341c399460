// UIDescription: reading .uidesc files, resources, templates, failures.
#include "uidesc_testutil.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cfont.h"
#include "vstgui/lib/controls/cknob.h"
#include "vstgui/lib/controls/ctextlabel.h"
#include "vstgui/lib/cviewcontainer.h"
#include "vstgui/uidescription/uiviewfactory.h"

#include <gtest/gtest.h>

namespace VSTGUI {
namespace {

using namespace TestUtil;

//------------------------------------------------------------------------
bool contains (const std::string& text, const std::string& part)
{
	// Tests match a fragment of an error text this way instead of comparing the whole message.
	return text.find (part) != std::string::npos;
}

//------------------------------------------------------------------------
TEST (UIDescription, ReadsBitmapsColorsFontsAndTags)
{
	auto folder = scratchFolder ("resources");
	// The bitmap read back below is 24 pixels tall, which is three images of height 8 stacked.
	ASSERT_TRUE (writeFilmStripPNG (folder + "/strip.png", 3, 8, 8));
	bool parsed = false;
	// The XML goes into folder and is parsed, and parsed reports whether that succeeded. On
	// failure the error text is printed.
	auto desc = writeDescription (folder, descriptionXml (R"(
	  <bitmaps><bitmap name="strip" path="strip.png"/></bitmaps>
	  <colors>
	    <color name="hex" rgba="#102030"/>
	    <color name="parts" red="1" green="2" blue="3" alpha="4"/>
	  </colors>
	  <fonts><font name="big" font-name="Sans" size="20" bold="true" italic="true"/></fonts>
	  <control-tags><control-tag name="Gain" tag="7"/></control-tags>
	  <template name="a" size="10, 10"/>
	  <template name="b" size="10, 10"/>)"),
	                              parsed);
	ASSERT_TRUE (parsed) << desc->getLastError ();
	// A clean parse leaves no error text behind.
	EXPECT_TRUE (desc->getLastError ().empty ());

	auto strip = desc->getBitmap ("strip");
	ASSERT_NE (strip, nullptr);
	EXPECT_EQ (strip->getHeight (), 24.);
	// The second lookup returns the same pointer, so the description keeps the one loaded bitmap.
	EXPECT_EQ (desc->getBitmap ("strip"), strip); // loaded once, kept by the description
	EXPECT_STREQ (desc->lookupBitmapName (strip), "strip");

	CColor c;
	// A color comes from an rgba hex string, where no alpha gives 255, or from separate channel
	// attributes. getColor also accepts a literal "#RRGGBBAA" and a stock color name prefixed with
	// "~ ", neither of which is declared in the file.
	EXPECT_TRUE (desc->getColor ("hex", c));
	EXPECT_EQ (c, CColor (0x10, 0x20, 0x30, 255));
	EXPECT_TRUE (desc->getColor ("parts", c));
	EXPECT_EQ (c, CColor (1, 2, 3, 4));
	EXPECT_TRUE (desc->getColor ("#AABBCC80", c));
	EXPECT_EQ (c, CColor (0xaa, 0xbb, 0xcc, 0x80));
	EXPECT_TRUE (desc->getColor ("~ RedCColor", c));
	EXPECT_EQ (c, kRedCColor);
	EXPECT_FALSE (desc->getColor ("nope", c));
	// The reverse lookup finds the declared name from the color value alone.
	EXPECT_STREQ (desc->lookupColorName (CColor (1, 2, 3, 4)), "parts");

	auto font = desc->getFont ("big");
	ASSERT_NE (font, nullptr);
	EXPECT_EQ (font->getName (), "Sans");
	EXPECT_EQ (font->getSize (), 20.);
	// bold and italic combine into one style mask.
	EXPECT_EQ (font->getStyle (), kBoldFace | kItalicFace);
	EXPECT_EQ (desc->getFont ("~ NormalFont"), kNormalFont);
	EXPECT_EQ (desc->getFont ("nope"), nullptr);

	EXPECT_EQ (desc->getTagForName ("Gain"), 7);
	// A name that is not declared yields -1 rather than a tag.
	EXPECT_EQ (desc->getTagForName ("nope"), -1);
	EXPECT_STREQ (desc->lookupControlTagName (7), "Gain");

	std::list<const std::string*> names;
	// Template names come back in file order, "a" before "b".
	desc->collectTemplateViewNames (names);
	ASSERT_EQ (names.size (), 2u);
	EXPECT_EQ (*names.front (), "a");
	EXPECT_EQ (*names.back (), "b");
}

//------------------------------------------------------------------------
TEST (UIDescription, MissingOrMalformedFilesFailClearly)
{
	struct Case
	{
		const char* name;
		const char* content; // nullptr: no file at all
		const char* errorPart;
	};
	const Case cases[] = {
	    {"missing", nullptr, "cannot read"},
	    {"empty", "", "malformed XML"},
	    {"unclosed", "<vstgui-ui-description version=\"1\"><template name=\"v\">", "malformed XML"},
	    {"mismatched", "<vstgui-ui-description><a></b></vstgui-ui-description>", "line 1"},
	    {"not xml", "just some text", "malformed XML"},
	    {"wrong root", "<ui-description><template name=\"v\"/></ui-description>",
	     "vstgui-ui-description"},
	    {"two roots", "<vstgui-ui-description/><vstgui-ui-description/>", "malformed XML"},
	};
	for (auto& c : cases)
	{
		auto folder = scratchFolder ("failure");
		auto path = folder + "/broken.uidesc";
		// With content nullptr no file is written, so the "missing" case, which runs first, reads
		// a path that does not exist.
		if (c.content)
			writeTextFile (path, c.content);
		auto desc = makeOwned<UIDescription> (CResourceDescription (path));
		EXPECT_FALSE (desc->parse ()) << c.name;
		EXPECT_TRUE (contains (desc->getLastError (), c.errorPart))
		    << c.name << ": " << desc->getLastError ();
		// A description that failed to parse still answers createView, returning nullptr and
		// keeping an error text.
		EXPECT_EQ (desc->createView ("v", nullptr), nullptr) << c.name;
		EXPECT_FALSE (desc->getLastError ().empty ()) << c.name;
	}

	// A description made from a numeric resource id instead of a path also fails to parse and
	// reports why.
	auto byId = makeOwned<UIDescription> (CResourceDescription (12));
	EXPECT_FALSE (byId->parse ());
	EXPECT_FALSE (byId->getLastError ().empty ());
}

//------------------------------------------------------------------------
TEST (UIDescription, RefusesElementsNestedTooDeep)
{
	// The XML is well formed, but 300 nested view elements must be refused with an error that
	// mentions nesting.
	std::string body = "<template name=\"deep\">";
	for (int i = 0; i < 300; ++i)
		body += "<view class=\"CViewContainer\">";
	for (int i = 0; i < 300; ++i)
		body += "</view>";
	body += "</template>";
	// parsed starts true, so the check below sees it set to false.
	bool parsed = true;
	auto desc = writeDescription (scratchFolder ("deep"), descriptionXml (body), parsed);
	EXPECT_FALSE (parsed);
	EXPECT_TRUE (contains (desc->getLastError (), "nested")) << desc->getLastError ();
}

//------------------------------------------------------------------------
TEST (UIDescription, CreateViewBuildsTheTemplateTree)
{
	bool parsed = false;
	auto desc = writeDescription (scratchFolder ("tree"), descriptionXml (R"(
	  <template name="view" class="CViewContainer" size="300, 200" background-color="#ff0000ff">
	    <view class="CViewContainer" origin="10, 10" size="100, 100">
	      <view class="CTextLabel" origin="5, 6" size="50, 20" title="inner"/>
	    </view>
	    <view class="CTextLabel" origin="150, 10" size="60, 20" title="outer"/>
	  </template>
	  <template name="plain" size="40, 30"/>)"),
	                              parsed);
	ASSERT_TRUE (parsed) << desc->getLastError ();

	// owned takes the returned view so that it is released when the test ends.
	auto view = owned (desc->createView ("view", nullptr));
	ASSERT_TRUE (view) << desc->getLastError ();
	auto root = view->asViewContainer ();
	ASSERT_NE (root, nullptr);
	// The template size gives the root a rect at origin 0, 0.
	EXPECT_EQ (root->getViewSize (), CRect (0, 0, 300, 200));
	// "#ff0000ff" is red with full alpha, which equals kRedCColor.
	EXPECT_EQ (root->getBackgroundColor (), kRedCColor);
	ASSERT_EQ (root->getNbViews (), 2u);
	auto inner = root->getView (0)->asViewContainer ();
	ASSERT_NE (inner, nullptr);
	ASSERT_EQ (inner->getNbViews (), 1u);
	auto innerLabel = dynamic_cast<CTextLabel*> (inner->getView (0));
	ASSERT_NE (innerLabel, nullptr);
	EXPECT_EQ (innerLabel->getText ().getString (), "inner");
	// Origin 5, 6 plus size 50, 20 gives the rect 5, 6, 55, 26. The rect is relative to the inner
	// container, not to the root at 10, 10.
	EXPECT_EQ (innerLabel->getViewSize (), CRect (5, 6, 55, 26));
	auto outerLabel = dynamic_cast<CTextLabel*> (root->getView (1));
	ASSERT_NE (outerLabel, nullptr);
	EXPECT_EQ (outerLabel->getText ().getString (), "outer");

	// each call builds a new tree
	auto again = owned (desc->createView ("view", nullptr));
	EXPECT_NE (again.get (), view.get ());

	// a template without a class is a plain container
	auto plain = owned (desc->createView ("plain", nullptr));
	ASSERT_TRUE (plain);
	EXPECT_NE (plain->asViewContainer (), nullptr);
	EXPECT_EQ (plain->getViewSize (), CRect (0, 0, 40, 30));
}

//------------------------------------------------------------------------
TEST (UIDescription, UnknownTemplatesAndClasses)
{
	bool parsed = false;
	auto desc = writeDescription (scratchFolder ("unknown"), descriptionXml (R"(
	  <template name="badroot" class="NoSuchView" size="10, 10"/>
	  <template name="badchild" class="CViewContainer" size="100, 100">
	    <view class="CTextLabel" title="kept"/>
	    <view class="NoSuchView"><view class="CTextLabel" title="lost with its parent"/></view>
	    <view title="no class"/>
	    <view class="CControl"/>
	    <view class="CTextLabel" title="holds no views"><view class="CTextLabel"/></view>
	  </template>)"),
	                              parsed);
	ASSERT_TRUE (parsed) << desc->getLastError ();

	// An unknown template name fails and quotes the name in the error. A null name also yields
	// nullptr.
	EXPECT_EQ (desc->createView ("nothere", nullptr), nullptr);
	EXPECT_TRUE (contains (desc->getLastError (), "no template named 'nothere'"));
	EXPECT_EQ (desc->createView (nullptr, nullptr), nullptr);

	// When the template's own class is unknown, no view is made at all.
	EXPECT_EQ (desc->createView ("badroot", nullptr), nullptr);
	EXPECT_TRUE (contains (desc->getLastError (), "unknown view class 'NoSuchView'"));

	// views that cannot be made are left out, and named in the error text
	auto view = owned (desc->createView ("badchild", nullptr));
	ASSERT_TRUE (view);
	// Two of the five children remain. The unknown class is dropped together with its nested
	// label, and the classless and CControl elements are skipped. The fifth element's nested view
	// is refused because its parent is a CTextLabel.
	ASSERT_EQ (view->asViewContainer ()->getNbViews (), 2u);
	auto kept = dynamic_cast<CTextLabel*> (view->asViewContainer ()->getView (0));
	ASSERT_NE (kept, nullptr);
	EXPECT_EQ (kept->getText ().getString (), "kept");
	EXPECT_TRUE (contains (desc->getLastError (), "unknown view class 'NoSuchView'"));
	EXPECT_TRUE (contains (desc->getLastError (), "view element without class"));
	EXPECT_TRUE (contains (desc->getLastError (), "unknown view class 'CControl'"));
	EXPECT_TRUE (contains (desc->getLastError (), "inside a 'CTextLabel'"));
}

//------------------------------------------------------------------------
TEST (UIDescription, MissingBitmapsAndBadValuesLeaveDefaults)
{
	auto folder = scratchFolder ("badvalues");
	// The file has a .png name but holds text, so loading it fails at decoding instead of at
	// opening.
	writeTextFile (folder + "/notapng.png", "this is no PNG");
	bool parsed = false;
	auto desc = writeDescription (folder, descriptionXml (R"(
	  <bitmaps>
	    <bitmap name="gone" path="gone.png"/>
	    <bitmap name="broken" path="notapng.png"/>
	    <bitmap name="nopath"/>
	  </bitmaps>
	  <colors>
	    <color name="bad" rgba="#12"/>
	    <color name="range" red="300" green="0" blue="0"/>
	  </colors>
	  <control-tags><control-tag name="BadTag" tag="seven"/></control-tags>
	  <template name="view" size="100, 100" background-color="bad">
	    <view class="CAnimKnob" origin="x, 1" size="-5, 10" bitmap="gone" control-tag="BadTag"
	          min-value="abc" max-value="nan" default-value="0.25" inverse-bitmap="yes"
	          transparent="1" wants-focus="maybe" opacity="2"/>
	    <view class="CTextLabel" font="nope" font-color="#GG0000" text-alignment="middle"
	          size="10, 10"/>
	  </template>)"),
	                              parsed);
	// Bad resource entries do not fail the parse. Each one is reported and skipped.
	ASSERT_TRUE (parsed) << desc->getLastError ();
	// the broken resource entries are named, the rest of the file is read
	EXPECT_TRUE (contains (desc->getLastError (), "bitmap element without name"));
	EXPECT_TRUE (contains (desc->getLastError (), "'bad'"));
	// red="300" lies outside the 0 to 255 channel range.
	EXPECT_TRUE (contains (desc->getLastError (), "'range'"));
	EXPECT_TRUE (contains (desc->getLastError (), "'BadTag'"));
	CColor c;
	// A refused color or tag is not registered under its name.
	EXPECT_FALSE (desc->getColor ("bad", c));
	EXPECT_EQ (desc->getTagForName ("BadTag"), -1);

	// A missing file, undecodable content and a missing path all leave the name without a bitmap.
	EXPECT_EQ (desc->getBitmap ("gone"), nullptr);
	EXPECT_EQ (desc->getBitmap ("broken"), nullptr);
	EXPECT_EQ (desc->getBitmap ("nopath"), nullptr);

	auto view = owned (desc->createView ("view", nullptr));
	ASSERT_TRUE (view) << desc->getLastError ();
	// Using the missing bitmap while building the view adds its own error.
	EXPECT_TRUE (contains (desc->getLastError (), "bitmap 'gone': cannot load"));
	auto root = view->asViewContainer ();
	// A background color that names the refused "bad" entry leaves the container's default, which
	// is taken from a freshly made container.
	EXPECT_EQ (root->getBackgroundColor (), CViewContainer (CRect ()).getBackgroundColor ());
	ASSERT_EQ (root->getNbViews (), 2u);

	auto knob = dynamic_cast<CAnimKnob*> (root->getView (0));
	ASSERT_NE (knob, nullptr);
	// A freshly made knob supplies the defaults that each bad attribute must leave in place. The
	// unreadable origin and the negative size leave the same rect the fresh knob has.
	CAnimKnob fresh (CRect (0, 0, 70, 70), nullptr, -1, nullptr);
	EXPECT_EQ (knob->getViewSize (), fresh.getViewSize ());
	EXPECT_EQ (knob->getBackground (), nullptr);
	EXPECT_EQ (knob->getTag (), fresh.getTag ());
	EXPECT_EQ (knob->getMin (), fresh.getMin ());
	EXPECT_EQ (knob->getMax (), fresh.getMax ());
	EXPECT_EQ (knob->getDefaultValue (), 0.25f); // the one good value is taken
	EXPECT_EQ (knob->getInverseBitmap (), fresh.getInverseBitmap ());
	EXPECT_EQ (knob->getTransparency (), fresh.getTransparency ());
	EXPECT_EQ (knob->wantsFocus (), fresh.wantsFocus ());
	// opacity="2" lies outside 0 to 1, so the alpha stays 1.
	EXPECT_EQ (knob->getAlphaValue (), 1.f);

	auto label = dynamic_cast<CTextLabel*> (root->getView (1));
	ASSERT_NE (label, nullptr);
	// The unknown font, the invalid hex "#GG0000" and the unknown alignment "middle" each leave
	// the label's default.
	CTextLabel freshLabel (CRect (0, 0, 100, 20));
	EXPECT_EQ (label->getFont (), freshLabel.getFont ());
	EXPECT_EQ (label->getFontColor (), freshLabel.getFontColor ());
	EXPECT_EQ (label->getHoriAlign (), freshLabel.getHoriAlign ());
}

//------------------------------------------------------------------------
// A controller that remaps a tag, makes one custom view and counts verifyView.
class TemplateController : public RecordingController
{
public:
	// "Remapped" always answers 42, whatever tag the file registers. Any other name keeps the
	// registered tag, so "Gain" stays 3.
	int32_t getTagForName (UTF8StringPtr name, int32_t registeredTag) const override
	{
		return std::string (name) == "Remapped" ? 42 : registeredTag;
	}
	// Only a custom view name of "MyKnob" gets a controller-made 1x1 knob. Any other name returns
	// nullptr, and the test below shows the element's class is then used instead.
	CView* createView (const UIAttributes& attributes, const IUIDescription*) override
	{
		auto name = attributes.getAttributeValue (IUIDescription::kCustomViewName);
		if (name && *name == "MyKnob")
			return new CAnimKnob (CRect (0, 0, 1, 1), nullptr, -1, nullptr);
		return nullptr;
	}
	// Each call is counted, and the view is passed on unchanged.
	CView* verifyView (CView* view, const UIAttributes&, const IUIDescription*) override
	{
		++verified;
		return view;
	}
	int32_t verified {0};
};

//------------------------------------------------------------------------
TEST (UIDescription, ControllerBindsTagsAndMakesCustomViews)
{
	bool parsed = false;
	auto desc = writeDescription (scratchFolder ("controller"), descriptionXml (R"(
	  <control-tags>
	    <control-tag name="Gain" tag="3"/>
	    <control-tag name="Remapped" tag="4"/>
	  </control-tags>
	  <template name="view" size="100, 100">
	    <view class="CAnimKnob" control-tag="Gain" size="20, 20"/>
	    <view class="CAnimKnob" control-tag="Remapped" size="20, 20"/>
	    <view class="CAnimKnob" custom-view-name="MyKnob" control-tag="Gain" origin="5, 5"
	          size="30, 30"/>
	    <view class="CAnimKnob" custom-view-name="Unknown" size="20, 20"/>
	  </template>)"),
	                              parsed);
	ASSERT_TRUE (parsed) << desc->getLastError ();

	TemplateController controller;
	auto view = owned (desc->createView ("view", &controller));
	ASSERT_TRUE (view) << desc->getLastError ();
	EXPECT_EQ (controller.verified, 5); // four views and the template
	EXPECT_EQ (desc->getController (), nullptr); // only during the call

	auto root = view->asViewContainer ();
	ASSERT_EQ (root->getNbViews (), 4u);
	auto knob = [&] (uint32_t i) { return dynamic_cast<CAnimKnob*> (root->getView (i)); };
	EXPECT_EQ (knob (0)->getTag (), 3);
	// When a controller is given, it becomes the knob's listener.
	EXPECT_EQ (knob (0)->getListener (), &controller);
	EXPECT_EQ (knob (1)->getTag (), 42);
	// the controller's view got the element's attributes through the CAnimKnob chain
	EXPECT_EQ (knob (2)->getViewSize (), CRect (5, 5, 35, 35));
	// The custom knob still takes the tag of "Gain", 3, from the element.
	EXPECT_EQ (knob (2)->getTag (), 3);
	// a custom name the controller does not know falls back to the class
	EXPECT_EQ (knob (3)->getViewSize ().getSize (), CPoint (20, 20));

	// without a controller the tag is bound and no listener is set
	auto bare = owned (desc->createView ("view", nullptr));
	auto bareKnob = dynamic_cast<CAnimKnob*> (bare->asViewContainer ()->getView (0));
	EXPECT_EQ (bareKnob->getTag (), 3);
	EXPECT_EQ (bareKnob->getListener (), nullptr);
}

//------------------------------------------------------------------------
TEST (UIDescription, StockAttributesReadBackThroughTheFactory)
{
	auto folder = scratchFolder ("readback");
	// Four images of 16 pixels make the factory report sub-pixmaps 4 and height-of-one-image 16,
	// although the file sets neither.
	ASSERT_TRUE (writeFilmStripPNG (folder + "/strip.png", 4, 16, 16));
	bool parsed = false;
	auto desc = writeDescription (folder, descriptionXml (R"(
	  <bitmaps><bitmap name="strip" path="strip.png"/></bitmaps>
	  <colors><color name="ink" rgba="#10203040"/></colors>
	  <fonts><font name="f" font-name="Sans" size="9"/></fonts>
	  <control-tags><control-tag name="Gain" tag="0"/></control-tags>
	  <template name="view" size="100, 100">
	    <view class="CAnimKnob" origin="1, 2" size="16, 16" bitmap="strip" control-tag="Gain"
	          min-value="-1" max-value="3" default-value="2" wheel-inc-value="0.05"
	          inverse-bitmap="true" angle-start="30" autosize="left bottom"/>
	    <view class="CTextLabel" size="10, 10" title="T" font="f" font-color="ink"
	          back-color="#ffffff00" text-alignment="right" style-no-frame="true"
	          truncate-mode="tail"/>
	    <view class="COptionMenu" size="10, 10" menu-check-style="true"/>
	  </template>)"),
	                              parsed);
	ASSERT_TRUE (parsed) << desc->getLastError ();
	auto view = owned (desc->createView ("view", nullptr));
	ASSERT_TRUE (view) << desc->getLastError ();
	// getAttributeValue is called on the concrete UIViewFactory, cast from the description's
	// factory.
	auto factory = static_cast<const UIViewFactory*> (desc->getViewFactory ());
	auto root = view->asViewContainer ();

	struct Case
	{
		uint32_t child;
		const char* attribute;
		const char* value;
	};
	// Each case gives a child index, an attribute and the text expected back, where nullptr means
	// the attribute is not reported, as for "class". Resources come back by their declared names,
	// a literal back color stays hex, and the option menu reports menu-popup-style "false"
	// although the file sets only the check style.
	const Case cases[] = {
	    {0, "class", nullptr},  {0, "origin", "1, 2"},       {0, "size", "16, 16"},
	    {0, "bitmap", "strip"}, {0, "control-tag", "Gain"},  {0, "min-value", "-1"},
	    {0, "max-value", "3"},  {0, "default-value", "2"},   {0, "wheel-inc-value", "0.05"},
	    {0, "inverse-bitmap", "true"}, {0, "sub-pixmaps", "4"}, {0, "height-of-one-image", "16"},
	    {0, "angle-start", "30"}, {0, "autosize", "left bottom"},
	    {1, "title", "T"},      {1, "font", "f"},            {1, "font-color", "ink"},
	    {1, "back-color", "#ffffff00"}, {1, "text-alignment", "right"},
	    {1, "style-no-frame", "true"}, {1, "truncate-mode", "tail"},
	    {2, "menu-check-style", "true"}, {2, "menu-popup-style", "false"},
	};
	for (auto& c : cases)
	{
		std::string value;
		// The view's current state is turned back into text, and desc maps bitmaps, colors, fonts
		// and tags to their names.
		bool found = factory->getAttributeValue (root->getView (c.child), c.attribute, value, desc);
		EXPECT_EQ (found, c.value != nullptr) << c.attribute;
		if (c.value)
		{
			EXPECT_EQ (value, c.value) << c.attribute;
		}
	}
	// getViewName gives the class name the view was made from.
	EXPECT_STREQ (factory->getViewName (root->getView (0)), "CAnimKnob");
	EXPECT_STREQ (factory->getViewName (root->getView (2)), "COptionMenu");
}

//------------------------------------------------------------------------
} // namespace
} // VSTGUI
