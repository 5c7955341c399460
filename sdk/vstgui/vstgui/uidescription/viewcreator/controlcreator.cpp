// Stock creators of CControl, CParamDisplay, CTextLabel and COnOffButton.
#include "vstgui/uidescription/viewcreator/stockviewcreators.h"

#include "vstgui/lib/cfont.h"
#include "vstgui/lib/controls/cbuttons.h"
#include "vstgui/lib/controls/ccontrol.h"
#include "vstgui/lib/controls/cparamdisplay.h"
#include "vstgui/lib/controls/ctextlabel.h"
#include "vstgui/uidescription/iuidescription.h"
#include "vstgui/uidescription/uiattributes.h"
#include "vstgui/uidescription/uiviewcreatorattributes.h"

#include <cmath>

namespace VSTGUI {
namespace UIViewCreator {
namespace {

//------------------------------------------------------------------------
// a float attribute that is finite in float too
bool getFloatAttribute (const UIAttributes& attributes, const std::string& name, float& value)
{
	// Narrowing can overflow: 1e39 is finite as a double but becomes infinity as a float, so it is
	// refused and value is left untouched; NaN is refused the same way.
	double d = 0.;
	if (!attributes.getDoubleAttribute (name, d) || !std::isfinite (static_cast<float> (d)))
		return false;
	value = static_cast<float> (d);
	return true;
}

//------------------------------------------------------------------------
class CControlCreator : public ViewCreatorAdapter
{
public:
	// Concrete controls chain through this creator to CView, so CControl attributes reach every
	// control, although createView with class "CControl" answers nullptr.
	IdStringPtr getViewName () const override { return "CControl"; }
	IdStringPtr getBaseViewName () const override { return "CView"; }
	UTF8StringPtr getDisplayName () const override { return "Control"; }

	// an abstract class: the element names a concrete control
	CView* create (const UIAttributes&, const IUIDescription*) const override { return nullptr; }

	// Answers false for a view that is not a CControl, which stops the chain in evalAttributes
	// before the CView creator runs.
	bool apply (CView* view, const UIAttributes& attributes,
	            const IUIDescription* description) const override
	{
		auto control = dynamic_cast<CControl*> (view);
		if (control == nullptr)
			return false;

		// 1. range first, so that the default and the value are bounded by the final range
		float value = 0.f;
		// value is reused for each read; a failed read calls no setter, so the control keeps what
		// it had.
		if (getFloatAttribute (attributes, kAttrMinValue, value))
			control->setMin (value);
		if (getFloatAttribute (attributes, kAttrMaxValue, value))
			control->setMax (value);
		if (getFloatAttribute (attributes, kAttrDefaultValue, value))
			control->setDefaultValue (value);
		if (getFloatAttribute (attributes, kAttrWheelIncValue, value))
			control->setWheelInc (value);
		// Only set when the attribute parses as a point.
		CPoint offset;
		if (attributes.getPointAttribute (kAttrBackgroundOffset, offset))
			control->setBackOffset (offset);

		// 2. the tag: a control-tag name of the description, else a plain number; an empty
		//    text unbinds the control
		if (auto tagName = attributes.getAttributeValue (kAttrControlTag))
		{
			if (tagName->empty ())
			{
				// Clearing both listener and tag leaves the control bound to nothing.
				control->setListener (nullptr);
				control->setTag (-1);
			}
			else
			{
				// The description's tag names are tried first and a plain number only after: "42"
				// that is no tag name gives 42; without a description only the number form can
				// work.
				int32_t tag = description ? description->getTagForName (tagName->c_str ()) : -1;
				if (tag == -1)
					UIAttributes::stringToInteger (*tagName, tag);
				// Only a tag other than -1 is applied, so a text that resolves to neither leaves
				// tag and listener as they were.
				if (tag != -1)
				{
					// The listener is asked for by the attribute text, which for a numeric tag is
					// the number as written.
					control->setListener (
					    description ? description->getControlListener (tagName->c_str ()) : nullptr);
					control->setTag (tag);
				}
			}
		}
		// Absent or refused attributes do not fail the apply, so the chain goes on to the base
		// creators.
		return true;
	}

	bool getAttributeNames (StringList& names) const override
	{
		for (auto name : {&kAttrControlTag, &kAttrDefaultValue, &kAttrMinValue, &kAttrMaxValue,
		                  &kAttrWheelIncValue, &kAttrBackgroundOffset})
			names.emplace_back (*name);
		return true;
	}

	AttrType getAttributeType (const string& name) const override
	{
		if (name == kAttrControlTag)
			return kTagType;
		if (name == kAttrDefaultValue || name == kAttrMinValue || name == kAttrMaxValue ||
		    name == kAttrWheelIncValue)
			return kFloatType;
		if (name == kAttrBackgroundOffset)
			return kPointType;
		return kUnknownType;
	}

	bool getAttributeValue (CView* view, const string& name, string& value,
	                        const IUIDescription* desc) const override
	{
		auto control = dynamic_cast<CControl*> (view);
		if (control == nullptr)
			return false;
		if (name == kAttrControlTag)
		{
			// The control-tag name is written back when the description knows the tag, else the
			// number, so either form read by apply comes back in a form apply accepts.
			auto tagName = desc ? desc->lookupControlTagName (control->getTag ()) : nullptr;
			value = tagName ? tagName : UIAttributes::integerToString (control->getTag ());
		}
		else if (name == kAttrDefaultValue)
			value = floatToString (control->getDefaultValue ());
		else if (name == kAttrMinValue)
			value = floatToString (control->getMin ());
		else if (name == kAttrMaxValue)
			value = floatToString (control->getMax ());
		else if (name == kAttrWheelIncValue)
			value = floatToString (control->getWheelInc ());
		else if (name == kAttrBackgroundOffset)
			value = UIAttributes::pointToString (control->getBackOffset ());
		else
			return false;
		return true;
	}
};

//------------------------------------------------------------------------
const std::string kAlignLeft = "left";
const std::string kAlignCenter = "center";
const std::string kAlignRight = "right";

//------------------------------------------------------------------------
struct StyleAttribute
{
	// Points at an attribute name constant, which lives for the whole program.
	const std::string* name;
	// The CParamDisplay style bit that the boolean attribute sets or clears.
	int32_t mask;
};

// The one table behind apply, getAttributeNames, getAttributeType and getAttributeValue, so a new
// entry reaches all four.
const StyleAttribute kStyleAttributes[] = {
    {&kAttrStyle3DIn, k3DIn},           {&kAttrStyle3DOut, k3DOut},
    {&kAttrStyleNoFrame, kNoFrame},     {&kAttrStyleNoText, kNoTextStyle},
    {&kAttrStyleNoDraw, kNoDrawStyle},  {&kAttrStyleShadowText, kShadowText},
    {&kAttrStyleRoundRect, kRoundRectStyle},
};

//------------------------------------------------------------------------
class CParamDisplayCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName () const override { return "CParamDisplay"; }
	IdStringPtr getBaseViewName () const override { return "CControl"; }
	UTF8StringPtr getDisplayName () const override { return "Parameter Display"; }

	CView* create (const UIAttributes&, const IUIDescription*) const override
	{
		// Starts as 100 by 20 at the origin.
		return new CParamDisplay (CRect (0, 0, 100, 20));
	}

	bool apply (CView* view, const UIAttributes& attributes,
	            const IUIDescription* description) const override
	{
		// This apply also runs for every view whose chain passes through CParamDisplay, after the
		// creators nearer the view's own class.
		auto display = dynamic_cast<CParamDisplay*> (view);
		if (display == nullptr)
			return false;

		// 1. font and colours
		if (auto fontName = attributes.getAttributeValue (kAttrFont))
			if (auto font = description ? description->getFont (fontName->c_str ()) : nullptr)
				display->setFont (font);
		// One colour is reused; each setter runs only when its own attribute converts.
		CColor color;
		if (stringToColor (attributes.getAttributeValue (kAttrFontColor), color, description))
			display->setFontColor (color);
		if (stringToColor (attributes.getAttributeValue (kAttrBackColor), color, description))
			display->setBackColor (color);
		if (stringToColor (attributes.getAttributeValue (kAttrFrameColor), color, description))
			display->setFrameColor (color);
		if (stringToColor (attributes.getAttributeValue (kAttrShadowColor), color, description))
			display->setShadowColor (color);

		// 2. geometry of the text and the frame
		CPoint p;
		if (attributes.getPointAttribute (kAttrTextInset, p))
			display->setTextInset (p);
		if (attributes.getPointAttribute (kAttrTextShadowOffset, p))
			display->setShadowTextOffset (p);
		double d = 0.;
		// The test d >= 0 refuses negatives and NaN alike.
		if (attributes.getDoubleAttribute (kAttrRoundRectRadius, d) && d >= 0.)
			display->setRoundRectRadius (d);
		if (attributes.getDoubleAttribute (kAttrFrameWidth, d) && d >= 0.)
			display->setFrameWidth (d);
		if (auto align = attributes.getAttributeValue (kAttrTextAlignment))
		{
			if (*align == kAlignLeft)
				display->setHoriAlign (kLeftText);
			else if (*align == kAlignCenter)
				display->setHoriAlign (kCenterText);
			else if (*align == kAlignRight)
				display->setHoriAlign (kRightText);
		}
		int32_t precision = 0;
		// Values outside 0 to 255 are ignored instead of being wrapped into the byte.
		if (attributes.getIntegerAttribute (kAttrValuePrecision, precision) && precision >= 0 &&
		    precision <= 255)
			display->setPrecision (static_cast<uint8_t> (precision));
		bool flag = false;
		if (attributes.getBooleanAttribute (kAttrFontAntialias, flag))
			display->setAntialias (flag);

		// 3. style bits
		int32_t style = display->getStyle ();
		for (auto& entry : kStyleAttributes)
			applyStyleMask (attributes, *entry.name, entry.mask, style);
		if (style != display->getStyle ())
			display->setStyle (style);
		return true;
	}

	bool getAttributeNames (StringList& names) const override
	{
		for (auto name : {&kAttrFont, &kAttrFontColor, &kAttrBackColor, &kAttrFrameColor,
		                  &kAttrShadowColor, &kAttrFontAntialias, &kAttrRoundRectRadius,
		                  &kAttrFrameWidth, &kAttrTextAlignment, &kAttrTextInset,
		                  &kAttrTextShadowOffset, &kAttrValuePrecision})
			names.emplace_back (*name);
		for (auto& entry : kStyleAttributes)
			names.emplace_back (*entry.name);
		return true;
	}

	AttrType getAttributeType (const string& name) const override
	{
		if (name == kAttrFont)
			return kFontType;
		if (name == kAttrFontColor || name == kAttrBackColor || name == kAttrFrameColor ||
		    name == kAttrShadowColor)
			return kColorType;
		if (name == kAttrRoundRectRadius || name == kAttrFrameWidth)
			return kFloatType;
		if (name == kAttrTextAlignment)
			return kListType;
		if (name == kAttrTextInset || name == kAttrTextShadowOffset)
			return kPointType;
		if (name == kAttrValuePrecision)
			return kIntegerType;
		if (name == kAttrFontAntialias)
			return kBooleanType;
		for (auto& entry : kStyleAttributes)
			if (name == *entry.name)
				return kBooleanType;
		return kUnknownType;
	}

	bool getPossibleListValues (const string& name, ConstStringPtrList& values) const override
	{
		// Only text-alignment offers a list; the pointers added refer to file-scope constants that
		// outlive any list.
		if (name != kAttrTextAlignment)
			return false;
		values.push_back (&kAlignLeft);
		values.push_back (&kAlignCenter);
		values.push_back (&kAlignRight);
		return true;
	}

	bool getAttributeValue (CView* view, const string& name, string& value,
	                        const IUIDescription* desc) const override
	{
		auto display = dynamic_cast<CParamDisplay*> (view);
		if (display == nullptr)
			return false;
		if (name == kAttrFont)
		{
			// An unknown font, or no description, gives an empty text.
			auto fontName = desc ? desc->lookupFontName (display->getFont ()) : nullptr;
			value = fontName ? fontName : "";
		}
		else if (name == kAttrFontColor)
			value = colorToString (display->getFontColor (), desc);
		else if (name == kAttrBackColor)
			value = colorToString (display->getBackColor (), desc);
		else if (name == kAttrFrameColor)
			value = colorToString (display->getFrameColor (), desc);
		else if (name == kAttrShadowColor)
			value = colorToString (display->getShadowColor (), desc);
		else if (name == kAttrRoundRectRadius)
			value = UIAttributes::doubleToString (display->getRoundRectRadius ());
		else if (name == kAttrFrameWidth)
			value = UIAttributes::doubleToString (display->getFrameWidth ());
		else if (name == kAttrTextAlignment)
			value = display->getHoriAlign () == kLeftText
			            ? kAlignLeft
			            : (display->getHoriAlign () == kRightText ? kAlignRight : kAlignCenter);
		else if (name == kAttrTextInset)
			value = UIAttributes::pointToString (display->getTextInset ());
		else if (name == kAttrTextShadowOffset)
			value = UIAttributes::pointToString (display->getShadowTextOffset ());
		else if (name == kAttrValuePrecision)
			value = UIAttributes::integerToString (display->getPrecision ());
		else if (name == kAttrFontAntialias)
			value = UIAttributes::boolToString (display->getAntialias ());
		else
		{
			// Every other name is looked up in the style table; a name in neither is not known to
			// this creator.
			for (auto& entry : kStyleAttributes)
			{
				if (name == *entry.name)
				{
					value = UIAttributes::boolToString ((display->getStyle () & entry.mask) != 0);
					return true;
				}
			}
			return false;
		}
		return true;
	}
};

//------------------------------------------------------------------------
const std::string kTruncateNone = "none";
const std::string kTruncateHead = "head";
const std::string kTruncateTail = "tail";

//------------------------------------------------------------------------
class CTextLabelCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName () const override { return "CTextLabel"; }
	// The label's chain is CTextLabel, CParamDisplay, CControl, CView, so a label also takes the
	// display, control and view attributes.
	IdStringPtr getBaseViewName () const override { return "CParamDisplay"; }
	UTF8StringPtr getDisplayName () const override { return "Label"; }

	CView* create (const UIAttributes&, const IUIDescription*) const override
	{
		return new CTextLabel (CRect (0, 0, 100, 20));
	}

	bool apply (CView* view, const UIAttributes& attributes, const IUIDescription*) const override
	{
		auto label = dynamic_cast<CTextLabel*> (view);
		if (label == nullptr)
			return false;
		// Any title present replaces the text, an empty one included.
		if (auto title = attributes.getAttributeValue (kAttrTitle))
			label->setText (*title);
		if (auto mode = attributes.getAttributeValue (kAttrTruncateMode))
		{
			if (*mode == kTruncateNone)
				label->setTextTruncateMode (CTextLabel::kTruncateNone);
			else if (*mode == kTruncateHead)
				label->setTextTruncateMode (CTextLabel::kTruncateHead);
			else if (*mode == kTruncateTail)
				label->setTextTruncateMode (CTextLabel::kTruncateTail);
		}
		return true;
	}

	bool getAttributeNames (StringList& names) const override
	{
		names.emplace_back (kAttrTitle);
		names.emplace_back (kAttrTruncateMode);
		return true;
	}

	AttrType getAttributeType (const string& name) const override
	{
		if (name == kAttrTitle)
			return kStringType;
		if (name == kAttrTruncateMode)
			return kListType;
		return kUnknownType;
	}

	bool getPossibleListValues (const string& name, ConstStringPtrList& values) const override
	{
		if (name != kAttrTruncateMode)
			return false;
		values.push_back (&kTruncateNone);
		values.push_back (&kTruncateHead);
		values.push_back (&kTruncateTail);
		return true;
	}

	bool getAttributeValue (CView* view, const string& name, string& value,
	                        const IUIDescription*) const override
	{
		auto label = dynamic_cast<CTextLabel*> (view);
		if (label == nullptr)
			return false;
		if (name == kAttrTitle)
			value = label->getText ().getString ();
		else if (name == kAttrTruncateMode)
		{
			// Each listed mode is written back with the same text apply accepts for it.
			switch (label->getTextTruncateMode ())
			{
				case CTextLabel::kTruncateNone: value = kTruncateNone; break;
				case CTextLabel::kTruncateHead: value = kTruncateHead; break;
				case CTextLabel::kTruncateTail: value = kTruncateTail; break;
			}
		}
		else
			return false;
		return true;
	}
};

//------------------------------------------------------------------------
class COnOffButtonCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName () const override { return "COnOffButton"; }
	IdStringPtr getBaseViewName () const override { return "CControl"; }
	UTF8StringPtr getDisplayName () const override { return "OnOff Button"; }

	CView* create (const UIAttributes&, const IUIDescription*) const override
	{
		return new COnOffButton (CRect (0, 0, 20, 20));
	}

	// Only checks the type; for a COnOffButton the chain goes on to the CControl creator, for any
	// other view it stops here.
	bool apply (CView* view, const UIAttributes&, const IUIDescription*) const override
	{
		return dynamic_cast<COnOffButton*> (view) != nullptr;
	}
};

} // anonymous

//------------------------------------------------------------------------
const IViewCreator& controlCreator ()
{
	// A function-local static is built on the first call and lives to the end of the program, so
	// the reference stays valid for the registry.
	static const CControlCreator instance;
	return instance;
}

//------------------------------------------------------------------------
const IViewCreator& paramDisplayCreator ()
{
	static const CParamDisplayCreator instance;
	return instance;
}

//------------------------------------------------------------------------
const IViewCreator& textLabelCreator ()
{
	static const CTextLabelCreator instance;
	return instance;
}

//------------------------------------------------------------------------
const IViewCreator& onOffButtonCreator ()
{
	static const COnOffButtonCreator instance;
	return instance;
}

//------------------------------------------------------------------------
} // UIViewCreator
} // VSTGUI
