// The attribute names of the stock view creators, as the .uidesc format spells them.
#pragma once

#include <string>

namespace VSTGUI {
namespace UIViewCreator {

//------------------------------------------------------------------------
// CView
inline const std::string kAttrClass = "class";
// Being inline, each of these constants is a single object for the whole program, so a pointer to
// one, as the creators hand out in list values and style tables, names the same string in every
// file that includes this header.
inline const std::string kAttrOrigin = "origin";
inline const std::string kAttrSize = "size";
inline const std::string kAttrOpacity = "opacity";
inline const std::string kAttrTransparent = "transparent";
inline const std::string kAttrMouseEnabled = "mouse-enabled";
inline const std::string kAttrWantsFocus = "wants-focus";
inline const std::string kAttrBitmap = "bitmap";
inline const std::string kAttrDisabledBitmap = "disabled-bitmap";
inline const std::string kAttrAutosize = "autosize";

// CViewContainer
inline const std::string kAttrBackgroundColor = "background-color";
inline const std::string kAttrBackgroundColorDrawStyle = "background-color-draw-style";

// CControl
inline const std::string kAttrControlTag = "control-tag";
// The CControl creator reads default-value, min-value, max-value and wheel-inc-value as doubles
// and takes each only if it stays finite once narrowed to float; a value that fails this leaves
// the control's setting as it was.
inline const std::string kAttrDefaultValue = "default-value";
inline const std::string kAttrMinValue = "min-value";
inline const std::string kAttrMaxValue = "max-value";
inline const std::string kAttrWheelIncValue = "wheel-inc-value";
// Read and written as a point, then applied with setBackOffset.
inline const std::string kAttrBackgroundOffset = "background-offset";

// CParamDisplay
inline const std::string kAttrFont = "font";
// The four colour attributes from here to shadow-color are resolved with stringToColor against the
// description; a colour is set only when that succeeds.
inline const std::string kAttrFontColor = "font-color";
inline const std::string kAttrBackColor = "back-color";
inline const std::string kAttrFrameColor = "frame-color";
inline const std::string kAttrShadowColor = "shadow-color";
// A boolean; the style-* names that follow are booleans too, each tied to one style bit of
// CParamDisplay through the creator's style table.
inline const std::string kAttrFontAntialias = "font-antialias";
inline const std::string kAttrStyle3DIn = "style-3D-in";
inline const std::string kAttrStyle3DOut = "style-3D-out";
inline const std::string kAttrStyleNoFrame = "style-no-frame";
inline const std::string kAttrStyleNoText = "style-no-text";
inline const std::string kAttrStyleNoDraw = "style-no-draw";
inline const std::string kAttrStyleShadowText = "style-shadow-text";
inline const std::string kAttrStyleRoundRect = "style-round-rect";
// round-rect-radius and frame-width are ignored when negative or not a number.
inline const std::string kAttrRoundRectRadius = "round-rect-radius";
inline const std::string kAttrFrameWidth = "frame-width";
// Only left, center and right are taken; any other text leaves the alignment unchanged, and
// reading it back gives center for any alignment that is neither left nor right.
inline const std::string kAttrTextAlignment = "text-alignment";
inline const std::string kAttrTextInset = "text-inset";
inline const std::string kAttrTextShadowOffset = "text-shadow-offset";
// Taken only in the range 0 to 255, as the precision is stored in a byte; values outside it are
// ignored.
inline const std::string kAttrValuePrecision = "value-precision";

// CTextLabel
inline const std::string kAttrTitle = "title";
// none, head or tail; any other text leaves the label's mode as it was.
inline const std::string kAttrTruncateMode = "truncate-mode";

// CKnobBase
inline const std::string kAttrAngleStart = "angle-start";
inline const std::string kAttrAngleRange = "angle-range";
inline const std::string kAttrValueInset = "value-inset";
inline const std::string kAttrZoomFactor = "zoom-factor";

// CKnob
inline const std::string kAttrHandleColor = "handle-color";
inline const std::string kAttrHandleShadowColor = "handle-shadow-color";
inline const std::string kAttrHandleBitmap = "handle-bitmap";
inline const std::string kAttrHandleLineWidth = "handle-line-width";
inline const std::string kAttrCoronaColor = "corona-color";
inline const std::string kAttrCoronaInset = "corona-inset";
inline const std::string kAttrCircleDrawing = "circle-drawing";
inline const std::string kAttrCoronaDrawing = "corona-drawing";
inline const std::string kAttrCoronaFromCenter = "corona-from-center";
inline const std::string kAttrCoronaInverted = "corona-inverted";
inline const std::string kAttrCoronaDashDot = "corona-dash-dot";
inline const std::string kAttrCoronaOutline = "corona-outline";
inline const std::string kAttrCoronaLineCapButt = "corona-line-cap-butt";
inline const std::string kAttrSkipHandleDrawing = "skip-handle-drawing";

// film strips (IMultiBitmapControl) and CAnimKnob
inline const std::string kAttrHeightOfOneImage = "height-of-one-image";
inline const std::string kAttrSubPixmaps = "sub-pixmaps";
inline const std::string kAttrInverseBitmap = "inverse-bitmap";

// COptionMenu
inline const std::string kAttrMenuPopupStyle = "menu-popup-style";
inline const std::string kAttrMenuCheckStyle = "menu-check-style";

//------------------------------------------------------------------------
} // UIViewCreator
} // VSTGUI
