// CParamDisplay: shows a control's value as text over a background.
#pragma once

#include "../ccolor.h"
#include "../cfont.h"
#include "ccontrol.h"
#include <functional>
#include <string>

namespace VSTGUI {

//------------------------------------------------------------------------
class CParamDisplay : public CControl
{
public:
	using ValueToStringFunction2 =
	    std::function<bool (float value, std::string& result, CParamDisplay* display)>;

	// The style is a set of bit flags read while drawing. Style 0 fills with the back colour and
	// strokes a flat frame.
	CParamDisplay (const CRect& size, CBitmap* background = nullptr, int32_t style = 0);
	CParamDisplay (const CParamDisplay& paramDisplay);

	// Draws the background, then the value as text from valueToStringFunction or as a number with
	// valuePrecision digits.
	void draw (CDrawContext* context) override;
	CView* newCopy () const override { return new CParamDisplay (*this); }

	virtual void setHoriAlign (CHoriTxtAlign hAlign);
	CHoriTxtAlign getHoriAlign () const { return horiTxtAlign; }
	/** Sets the font (the display keeps a reference). */
	virtual void setFont (CFontRef fontID);
	CFontRef getFont () const { return fontID; }
	virtual void setFontColor (CColor color);
	CColor getFontColor () const { return fontColor; }
	virtual void setBackColor (CColor color);
	CColor getBackColor () const { return backColor; }
	virtual void setFrameColor (CColor color);
	CColor getFrameColor () const { return frameColor; }
	virtual void setShadowColor (CColor color);
	CColor getShadowColor () const { return shadowColor; }
	virtual void setShadowTextOffset (const CPoint& offset);
	CPoint getShadowTextOffset () const { return shadowTextOffset; }
	virtual void setTextInset (const CPoint& p);
	CPoint getTextInset () const { return textInset; }
	virtual void setAntialias (bool state);
	bool getAntialias () const { return antialias; }
	virtual void setStyle (int32_t val);
	int32_t getStyle () const { return style; }
	virtual void setRoundRectRadius (const CCoord& radius);
	CCoord getRoundRectRadius () const { return roundRectRadius; }
	virtual void setFrameWidth (const CCoord& width);
	CCoord getFrameWidth () const { return frameWidth; }
	/** Digits after the point of the default value text. */
	virtual void setPrecision (uint8_t precision);
	uint8_t getPrecision () const { return valuePrecision; }
	void setValueToStringFunction2 (const ValueToStringFunction2& func);
	void setValueToStringFunction2 (ValueToStringFunction2&& func);

protected:
	/** Draws the background (bitmap, or back colour unless transparent or kNoDrawStyle)
	    and the frame. */
	virtual void drawBack (CDrawContext* context, CBitmap* newBack = nullptr);
	/** Draws string with the display's font, colours, alignment and inset. */
	virtual void drawPlatformText (CDrawContext* context, UTF8StringPtr string);
	// Draws into size instead of the view size, with textInset still applied.
	virtual void drawPlatformText (CDrawContext* context, UTF8StringPtr string, const CRect& size);
	// Every setter calls this after a change. Here it only marks the view dirty.
	virtual void drawStyleChanged ();

	// This is empty by default, and draw then formats the number itself.
	ValueToStringFunction2 valueToStringFunction;
	CHoriTxtAlign horiTxtAlign {kCenterText};
	int32_t style;
	// The default is 4 digits after the point.
	uint8_t valuePrecision {4};
	// The display keeps a shared reference. setFont never stores null, but the one shown
	// constructor starts with kNormalFont.
	SharedPointer<CFontDesc> fontID;
	CColor fontColor {kWhiteCColor};
	CColor backColor {kBlackCColor};
	CColor frameColor {kBlackCColor};
	CColor shadowColor {kRedCColor};
	CPoint textInset;
	// The default of (1, 1) puts the shadow one unit right and down.
	CPoint shadowTextOffset {1., 1.};
	// This is used only with kRoundRectStyle, for both fill and frame.
	CCoord roundRectRadius {6.};
	// A value of 0 or less draws no frame.
	CCoord frameWidth {1.};
	bool antialias {true};
};

//------------------------------------------------------------------------
} // VSTGUI
