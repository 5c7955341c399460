// The stock view creators and the text conversions they share.
#pragma once

#include "vstgui/lib/ccolor.h"
#include "vstgui/uidescription/iviewcreator.h"

#include <string>
#include <vector>

namespace VSTGUI {

class UIAttributes;

namespace UIViewCreator {

//------------------------------------------------------------------------
/** The creators of the stock views: CView, CViewContainer, CControl, CParamDisplay,
    CTextLabel, COnOffButton, CKnobBase, CKnob, CAnimKnob and COptionMenu. UIViewFactory
    enters them into its registry once, before any other registration or lookup. */
std::vector<const IViewCreator*> stockViewCreators ();

//------------------------------------------------------------------------
// one instance of each stock creator, made on first use
const IViewCreator& viewCreator ();
const IViewCreator& viewContainerCreator ();
const IViewCreator& controlCreator ();
const IViewCreator& paramDisplayCreator ();
const IViewCreator& textLabelCreator ();
const IViewCreator& onOffButtonCreator ();
const IViewCreator& knobBaseCreator ();
const IViewCreator& knobCreator ();
const IViewCreator& animKnobCreator ();
const IViewCreator& optionMenuCreator ();

//------------------------------------------------------------------------
// conversions between attribute text and values; the description (may be null)
// resolves and looks up names

/** a colour name of the description or "#RRGGBB[AA]" */
bool stringToColor (const std::string* value, CColor& color, const IUIDescription* desc);
/** the colour's name in the description, else "#RRGGBBAA" */
std::string colorToString (const CColor& color, const IUIDescription* desc);
/** the bitmap of that name; an empty text gives nullptr and true, an unknown name false */
bool stringToBitmap (const std::string* value, CBitmap*& bitmap, const IUIDescription* desc);
/** the bitmap's name in the description, else empty */
std::string bitmapToString (CBitmap* bitmap, const IUIDescription* desc);

/** the shortest text that reads back as the same float */
std::string floatToString (float value);

/** reads a boolean attribute and sets or clears a style bit by it */
void applyStyleMask (const UIAttributes& attributes, const std::string& name, int32_t mask,
                     int32_t& style);

//------------------------------------------------------------------------
} // UIViewCreator
} // VSTGUI
