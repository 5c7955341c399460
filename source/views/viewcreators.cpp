//------------------------------------------------------------------------
// LumBrask: view creators of the custom controls and their registration.
//------------------------------------------------------------------------
#include "views/viewcreators.h"

#include "views/braskknob.h"
#include "views/ledmeterview.h"
#include "views/selectorstack.h"

#include "vstgui/uidescription/iuidescription.h"
#include "vstgui/uidescription/uiattributes.h"
#include "vstgui/uidescription/uiviewfactory.h"

namespace Talven {

using namespace VSTGUI;

//------------------------------------------------------------------------
const std::string kAttrNumSegments = "num-segments";
// Each name is the key one creator uses in apply, getAttributeNames, getAttributeType and
// getAttributeValue, and it is the attribute name a UI description must spell. Changing a string
// here renames that attribute for every description that already uses it.
const std::string kAttrSegmentGap = "segment-gap";
const std::string kAttrHorizontal = "horizontal";
const std::string kAttrInverted = "inverted";
const std::string kAttrReductionScheme = "reduction-scheme";
const std::string kAttrStepCount = "step-count";
const std::string kAttrCoarseStep = "coarse-step";
const std::string kAttrHitRects = "hit-rects";
const std::string kAttrStackBitmap = "stack-bitmap";

//------------------------------------------------------------------------
// LEDMeterViewCreator
//------------------------------------------------------------------------
LEDMeterViewCreator::LEDMeterViewCreator () { UIViewFactory::registerViewCreator (*this); }
LEDMeterViewCreator::~LEDMeterViewCreator () noexcept = default;

// getViewName is the name a UI description uses to ask for this control. getBaseViewName names the
// registered creator whose attributes also apply to it, so inherited control attributes are
// handled there and not here.
IdStringPtr LEDMeterViewCreator::getViewName () const { return "LEDMeterView"; }
IdStringPtr LEDMeterViewCreator::getBaseViewName () const { return "CControl"; }
UTF8StringPtr LEDMeterViewCreator::getDisplayName () const { return "LED Meter View"; }

//------------------------------------------------------------------------
CView* LEDMeterViewCreator::create (const UIAttributes&, const IUIDescription*) const
{
	// create ignores the attributes and returns a control with a fixed starting rectangle of 20 by
	// 200. The factory then calls apply, and the base creators, to set the real values.
	return new LEDMeterView (CRect (0, 0, 20, 200));
}

//------------------------------------------------------------------------
bool LEDMeterViewCreator::apply (CView* view, const UIAttributes& attributes,
                                 const IUIDescription*) const
{
	// Any view that is not an LEDMeterView gives null here. Returning false then tells the factory
	// that nothing was applied.
	auto meter = dynamic_cast<LEDMeterView*> (view);
	if (meter == nullptr)
		return false;
	int32_t count = 0;
	// Each setter runs only when its attribute is present and parses as the asked type. A missing
	// or unreadable attribute leaves the meter's current setting. The count is passed on as read,
	// with no range check in this method.
	if (attributes.getIntegerAttribute (kAttrNumSegments, count))
		meter->setNumSegments (count);
	double gap = 0.;
	if (attributes.getDoubleAttribute (kAttrSegmentGap, gap))
		meter->setSegmentGap (gap);
	bool flag = false;
	// flag is shared by the three boolean reads. A leftover value is never applied, because each
	// setter runs only after its own read succeeded.
	if (attributes.getBooleanAttribute (kAttrHorizontal, flag))
		meter->setHorizontal (flag);
	if (attributes.getBooleanAttribute (kAttrInverted, flag))
		meter->setInverted (flag);
	if (attributes.getBooleanAttribute (kAttrReductionScheme, flag))
		meter->setReductionScheme (flag);
	return true;
}

//------------------------------------------------------------------------
bool LEDMeterViewCreator::getAttributeNames (StringList& attributeNames) const
{
	// The listed names are the attributes an editor offers for this view. getAttributeType and
	// getAttributeValue must answer for each of them.
	attributeNames.emplace_back (kAttrNumSegments);
	attributeNames.emplace_back (kAttrSegmentGap);
	attributeNames.emplace_back (kAttrHorizontal);
	attributeNames.emplace_back (kAttrInverted);
	attributeNames.emplace_back (kAttrReductionScheme);
	return true;
}

//------------------------------------------------------------------------
IViewCreator::AttrType LEDMeterViewCreator::getAttributeType (const std::string& name) const
{
	if (name == kAttrNumSegments)
		return kIntegerType;
	if (name == kAttrSegmentGap)
		return kFloatType;
	if (name == kAttrHorizontal || name == kAttrInverted || name == kAttrReductionScheme)
		return kBooleanType;
	// Any name this creator does not own gets kUnknownType.
	return kUnknownType;
}

//------------------------------------------------------------------------
bool LEDMeterViewCreator::getAttributeValue (CView* view, const std::string& name,
                                             std::string& stringValue,
                                             const IUIDescription*) const
{
	// Each name from getAttributeNames is written back as text by the matching UIAttributes
	// formatter. A foreign name returns false and leaves stringValue untouched.
	auto meter = dynamic_cast<LEDMeterView*> (view);
	if (meter == nullptr)
		return false;
	if (name == kAttrNumSegments)
		stringValue = UIAttributes::integerToString (meter->getNumSegments ());
	else if (name == kAttrSegmentGap)
		stringValue = UIAttributes::doubleToString (meter->getSegmentGap ());
	else if (name == kAttrHorizontal)
		stringValue = UIAttributes::boolToString (meter->getHorizontal ());
	else if (name == kAttrInverted)
		stringValue = UIAttributes::boolToString (meter->getInverted ());
	else if (name == kAttrReductionScheme)
		stringValue = UIAttributes::boolToString (meter->getReductionScheme ());
	else
		return false;
	return true;
}

//------------------------------------------------------------------------
// BraskKnobCreator
//------------------------------------------------------------------------
BraskKnobCreator::BraskKnobCreator () { UIViewFactory::registerViewCreator (*this); }
BraskKnobCreator::~BraskKnobCreator () noexcept = default;

IdStringPtr BraskKnobCreator::getViewName () const { return "BraskKnob"; }
IdStringPtr BraskKnobCreator::getBaseViewName () const { return "CAnimKnob"; }
UTF8StringPtr BraskKnobCreator::getDisplayName () const { return "Brask Knob"; }

//------------------------------------------------------------------------
CView* BraskKnobCreator::create (const UIAttributes&, const IUIDescription*) const
{
	// Fixed 60 by 60 starting rectangle; apply and the base creators set the real size and
	// properties.
	return new BraskKnob (CRect (0, 0, 60, 60));
}

//------------------------------------------------------------------------
bool BraskKnobCreator::apply (CView* view, const UIAttributes& attributes,
                              const IUIDescription*) const
{
	auto knob = dynamic_cast<BraskKnob*> (view);
	if (knob == nullptr)
		return false;
	int32_t steps = 0;
	// Only counts above 1 reach the knob. For example, a step-count of "1", "0" or "-3" is dropped
	// silently, and the knob keeps its own step count.
	if (attributes.getIntegerAttribute (kAttrStepCount, steps) && steps > 1)
		knob->setStepCount (steps);
	int32_t coarse = 0;
	// coarse-step follows the same rule: a value of 1 or less is ignored, not clamped.
	if (attributes.getIntegerAttribute (kAttrCoarseStep, coarse) && coarse > 1)
		knob->setCoarseStep (coarse);
	return true;
}

//------------------------------------------------------------------------
bool BraskKnobCreator::getAttributeNames (StringList& attributeNames) const
{
	attributeNames.emplace_back (kAttrStepCount);
	attributeNames.emplace_back (kAttrCoarseStep);
	return true;
}

//------------------------------------------------------------------------
IViewCreator::AttrType BraskKnobCreator::getAttributeType (const std::string& name) const
{
	if (name == kAttrStepCount || name == kAttrCoarseStep)
		return kIntegerType;
	return kUnknownType;
}

//------------------------------------------------------------------------
bool BraskKnobCreator::getAttributeValue (CView* view, const std::string& name,
                                          std::string& stringValue, const IUIDescription*) const
{
	auto knob = dynamic_cast<BraskKnob*> (view);
	if (knob == nullptr)
		return false;
	if (name == kAttrStepCount)
		stringValue = UIAttributes::integerToString (knob->getStepCount ());
	else if (name == kAttrCoarseStep)
		stringValue = UIAttributes::integerToString (knob->getCoarseStep ());
	else
		return false;
	return true;
}

//------------------------------------------------------------------------
// SelectorStackCreator
//------------------------------------------------------------------------
SelectorStackCreator::SelectorStackCreator () { UIViewFactory::registerViewCreator (*this); }
SelectorStackCreator::~SelectorStackCreator () noexcept = default;

IdStringPtr SelectorStackCreator::getViewName () const { return "SelectorStack"; }
IdStringPtr SelectorStackCreator::getBaseViewName () const { return "CControl"; }
UTF8StringPtr SelectorStackCreator::getDisplayName () const { return "Selector Stack"; }

//------------------------------------------------------------------------
CView* SelectorStackCreator::create (const UIAttributes&, const IUIDescription*) const
{
	// Fixed 43 by 129 starting rectangle; the attributes read afterwards set the real layout.
	return new SelectorStack (CRect (0, 0, 43, 129));
}

//------------------------------------------------------------------------
bool SelectorStackCreator::apply (CView* view, const UIAttributes& attributes,
                                  const IUIDescription* description) const
{
	auto selector = dynamic_cast<SelectorStack*> (view);
	if (selector == nullptr)
		return false;
	// getAttributeValue gives null when the attribute is absent. setHitRects runs only when
	// hit-rects is present, and it replaces all rectangles with the ones parsed from the text.
	if (auto text = attributes.getAttributeValue (kAttrHitRects))
		selector->setHitRects (*text);
	// Without a description, no bitmap name can be resolved. The rectangles above still apply, and
	// the call still counts as a success.
	if (description == nullptr)
		return true;
	if (auto name = attributes.getAttributeValue (kAttrStackBitmap))
		selector->setStackBitmap (description->getBitmap (name->c_str ()));
	return true;
}

//------------------------------------------------------------------------
bool SelectorStackCreator::getAttributeNames (StringList& attributeNames) const
{
	attributeNames.emplace_back (kAttrHitRects);
	attributeNames.emplace_back (kAttrStackBitmap);
	return true;
}

//------------------------------------------------------------------------
IViewCreator::AttrType SelectorStackCreator::getAttributeType (const std::string& name) const
{
	if (name == kAttrHitRects)
		return kStringType;
	if (name == kAttrStackBitmap)
		return kBitmapType;
	return kUnknownType;
}

//------------------------------------------------------------------------
bool SelectorStackCreator::getAttributeValue (CView* view, const std::string& name,
                                              std::string& stringValue,
                                              const IUIDescription*) const
{
	auto selector = dynamic_cast<SelectorStack*> (view);
	// Only hit-rects can be read back. stack-bitmap returns false, so an editor gets no bitmap
	// name from this creator.
	if (selector == nullptr || name != kAttrHitRects)
		return false;
	// The stored text is returned exactly as it was given, not rebuilt from the parsed rectangles.
	// Its original spacing and number format therefore survive a save.
	stringValue = selector->getHitRectsText ();
	return true;
}

//------------------------------------------------------------------------
void registerCustomViews ()
{
	// Function-local statics: built and registered once, on the first call, with
	// guarded construction; destroyed in reverse order when the module unloads.
	static LEDMeterViewCreator meterCreator;
	// Each creator's constructor registers itself. Declaring one of these statics is therefore all
	// it takes to register a further control.
	static BraskKnobCreator knobCreator;
	static SelectorStackCreator selectorCreator;
}

//------------------------------------------------------------------------
} // namespace Talven
