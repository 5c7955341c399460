//------------------------------------------------------------------------
// LumBrask: view creators of the three custom controls, their UI-description
// attribute names, and their one-time registration with the view factory.
//------------------------------------------------------------------------
#pragma once

#include "vstgui/uidescription/iviewcreator.h"

#include <string>

namespace Talven {

//------------------------------------------------------------------------
// Attribute names of the custom controls in the UI description.
extern const std::string kAttrNumSegments;     // LEDMeterView, integer
extern const std::string kAttrSegmentGap;      // LEDMeterView, float
extern const std::string kAttrHorizontal;      // LEDMeterView, boolean
extern const std::string kAttrInverted;        // LEDMeterView, boolean
extern const std::string kAttrReductionScheme; // LEDMeterView, boolean
extern const std::string kAttrStepCount;       // BraskKnob, integer
extern const std::string kAttrCoarseStep;      // BraskKnob, integer
extern const std::string kAttrHitRects;        // SelectorStack, string
extern const std::string kAttrStackBitmap;     // SelectorStack, bitmap

//------------------------------------------------------------------------
/** "LEDMeterView", based on "CControl". */
class LEDMeterViewCreator : public VSTGUI::ViewCreatorAdapter
{
public:
	LEDMeterViewCreator ();
	~LEDMeterViewCreator () noexcept override;

	VSTGUI::IdStringPtr getViewName () const override;
	VSTGUI::IdStringPtr getBaseViewName () const override;
	VSTGUI::CView* create (const VSTGUI::UIAttributes& attributes,
	                       const VSTGUI::IUIDescription* description) const override;
	bool apply (VSTGUI::CView* view, const VSTGUI::UIAttributes& attributes,
	            const VSTGUI::IUIDescription* description) const override;
	bool getAttributeNames (StringList& attributeNames) const override;
	AttrType getAttributeType (const std::string& attributeName) const override;
	bool getAttributeValue (VSTGUI::CView* view, const std::string& attributeName,
	                        std::string& stringValue,
	                        const VSTGUI::IUIDescription* description) const override;
	VSTGUI::UTF8StringPtr getDisplayName () const override;
};

//------------------------------------------------------------------------
/** "BraskKnob", based on "CAnimKnob". */
class BraskKnobCreator : public VSTGUI::ViewCreatorAdapter
{
public:
	BraskKnobCreator ();
	~BraskKnobCreator () noexcept override;

	VSTGUI::IdStringPtr getViewName () const override;
	VSTGUI::IdStringPtr getBaseViewName () const override;
	VSTGUI::CView* create (const VSTGUI::UIAttributes& attributes,
	                       const VSTGUI::IUIDescription* description) const override;
	bool apply (VSTGUI::CView* view, const VSTGUI::UIAttributes& attributes,
	            const VSTGUI::IUIDescription* description) const override;
	bool getAttributeNames (StringList& attributeNames) const override;
	AttrType getAttributeType (const std::string& attributeName) const override;
	bool getAttributeValue (VSTGUI::CView* view, const std::string& attributeName,
	                        std::string& stringValue,
	                        const VSTGUI::IUIDescription* description) const override;
	VSTGUI::UTF8StringPtr getDisplayName () const override;
};

//------------------------------------------------------------------------
/** "SelectorStack", based on "CControl". */
class SelectorStackCreator : public VSTGUI::ViewCreatorAdapter
{
public:
	SelectorStackCreator ();
	~SelectorStackCreator () noexcept override;

	VSTGUI::IdStringPtr getViewName () const override;
	VSTGUI::IdStringPtr getBaseViewName () const override;
	VSTGUI::CView* create (const VSTGUI::UIAttributes& attributes,
	                       const VSTGUI::IUIDescription* description) const override;
	bool apply (VSTGUI::CView* view, const VSTGUI::UIAttributes& attributes,
	            const VSTGUI::IUIDescription* description) const override;
	bool getAttributeNames (StringList& attributeNames) const override;
	AttrType getAttributeType (const std::string& attributeName) const override;
	bool getAttributeValue (VSTGUI::CView* view, const std::string& attributeName,
	                        std::string& stringValue,
	                        const VSTGUI::IUIDescription* description) const override;
	VSTGUI::UTF8StringPtr getDisplayName () const override;
};

//------------------------------------------------------------------------
/** Registers the three creators with the view factory on the first call in the
    module's life; later calls do nothing. Main thread. */
void registerCustomViews ();

//------------------------------------------------------------------------
} // namespace Talven
