// CParamDisplay: value text over a background colour or bitmap.
#include "cparamdisplay.h"
#include "../cbitmap.h"
#include "../cdrawcontext.h"
#include <cstdio>

namespace VSTGUI {

//------------------------------------------------------------------------
CParamDisplay::CParamDisplay (const CRect& size, CBitmap* background, int32_t style)
: CControl (size, nullptr, -1, background), style (style), fontID (kNormalFont)
{
	// The display is built with no listener and tag -1, and it does not take keyboard focus.
	setWantsFocus (false);
}

//------------------------------------------------------------------------
CParamDisplay::CParamDisplay (const CParamDisplay& v)
: CControl (v)
, valueToStringFunction (v.valueToStringFunction)
, horiTxtAlign (v.horiTxtAlign)
, style (v.style)
, valuePrecision (v.valuePrecision)
, fontID (v.fontID)
, fontColor (v.fontColor)
, backColor (v.backColor)
, frameColor (v.frameColor)
, shadowColor (v.shadowColor)
, textInset (v.textInset)
, shadowTextOffset (v.shadowTextOffset)
, roundRectRadius (v.roundRectRadius)
, frameWidth (v.frameWidth)
, antialias (v.antialias)
{
}

//------------------------------------------------------------------------
void CParamDisplay::setHoriAlign (CHoriTxtAlign hAlign)
{
	// Each setter that compares first returns early on an unchanged value, so it causes no redraw.
	// Setters without the check mark the view dirty on every call.
	if (horiTxtAlign == hAlign)
		return;
	horiTxtAlign = hAlign;
	drawStyleChanged ();
}

void CParamDisplay::setFont (CFontRef font)
{
	// A null font is ignored. The check compares pointers, so a different CFontDesc object that
	// describes the same font still counts as a change.
	if (!font || font == fontID.get ())
		return;
	fontID = font;
	drawStyleChanged ();
}

void CParamDisplay::setFontColor (CColor color)
{
	if (fontColor == color)
		return;
	fontColor = color;
	drawStyleChanged ();
}

void CParamDisplay::setBackColor (CColor color)
{
	if (backColor == color)
		return;
	backColor = color;
	drawStyleChanged ();
}

void CParamDisplay::setFrameColor (CColor color)
{
	if (frameColor == color)
		return;
	frameColor = color;
	drawStyleChanged ();
}

void CParamDisplay::setShadowColor (CColor color)
{
	if (shadowColor == color)
		return;
	shadowColor = color;
	drawStyleChanged ();
}

// There is no equality check here: every call marks the view dirty, even with the same offset.
void CParamDisplay::setShadowTextOffset (const CPoint& offset)
{
	shadowTextOffset = offset;
	drawStyleChanged ();
}

void CParamDisplay::setTextInset (const CPoint& p)
{
	textInset = p;
	drawStyleChanged ();
}

void CParamDisplay::setAntialias (bool state)
{
	antialias = state;
	drawStyleChanged ();
}

// The style bits are read on each draw by drawBack and drawPlatformText, so a new style only needs
// a redraw.
void CParamDisplay::setStyle (int32_t val)
{
	style = val;
	drawStyleChanged ();
}

void CParamDisplay::setRoundRectRadius (const CCoord& radius)
{
	roundRectRadius = radius;
	drawStyleChanged ();
}

void CParamDisplay::setFrameWidth (const CCoord& width)
{
	frameWidth = width;
	drawStyleChanged ();
}

// This is the precision in draw's "%2.*f" format. For example, precision 4 with value 0.5 gives
// "0.5000".
void CParamDisplay::setPrecision (uint8_t precision)
{
	valuePrecision = precision;
	drawStyleChanged ();
}

// draw tries this function first. When it answers false, draw falls back to the formatted number.
void CParamDisplay::setValueToStringFunction2 (const ValueToStringFunction2& func)
{
	valueToStringFunction = func;
	drawStyleChanged ();
}

void CParamDisplay::setValueToStringFunction2 (ValueToStringFunction2&& func)
{
	valueToStringFunction = std::move (func);
	drawStyleChanged ();
}

//------------------------------------------------------------------------
void CParamDisplay::drawStyleChanged () { setDirty (true); }

//------------------------------------------------------------------------
void CParamDisplay::draw (CDrawContext* context)
{
	std::string text;
	// If there is no function, or it answers false, text is overwritten with the formatted value.
	// Anything the function wrote is discarded.
	if (!valueToStringFunction || !valueToStringFunction (value, text, this))
	{
		char buffer[64];
		// The minimum width is 2 and the digits come from valuePrecision. Value 0.25 gives "0.25"
		// with precision 2 and " 0" with precision 0, padded to width 2. The 64-byte buffer cuts
		// longer output at 63 characters.
		std::snprintf (buffer, sizeof (buffer), "%2.*f", static_cast<int> (valuePrecision), value);
		text = buffer;
	}
	// The background goes first so the text lies over it. Clearing the dirty flag afterwards marks
	// this state as drawn.
	drawBack (context);
	drawPlatformText (context, text.c_str ());
	setDirty (false);
}

//------------------------------------------------------------------------
void CParamDisplay::drawBack (CDrawContext* context, CBitmap* newBack)
{
	const CRect& size = getViewSize ();
	context->saveGlobalState ();
	// A bitmap passed in wins over the view's own background, drawn with backOffset. With any
	// bitmap, neither the colour fill nor the frame is drawn.
	if (auto bitmap = newBack ? newBack : getDrawBackground ())
	{
		bitmap->draw (context, size, backOffset);
	}
	else if (!getTransparency () && !(style & kNoDrawStyle))
	{
		context->setFillColor (backColor);
		// A rounded fill is drawn as an antialiased path with roundRectRadius.
		if (style & kRoundRectStyle)
		{
			context->setDrawMode (kAntiAliasing);
			auto path = owned (context->createGraphicsPath ());
			path->addRoundRect (size, roundRectRadius);
			context->drawGraphicsPath (path, CDrawContext::kPathFilled);
		}
		else
			context->drawRect (size, kDrawFilled);

		// the frame: flat unless no frame, or two-tone for the 3-D styles
		if (!(style & kNoFrame) && frameWidth > 0.)
		{
			context->setLineWidth (frameWidth);
			if (style & (k3DIn | k3DOut))
			{
				// With k3DIn the frame colour lights the top and left edges and the back colour
				// the bottom and right edges; k3DOut swaps them. If both bits are set, k3DIn
				// decides. The bottom and right lines sit one unit inside the edge.
				const CColor light = (style & k3DIn) ? frameColor : backColor;
				const CColor dark = (style & k3DIn) ? backColor : frameColor;
				context->setFrameColor (dark);
				context->drawLine (CPoint (size.left, size.bottom - 1.), CPoint (size.right - 1., size.bottom - 1.));
				context->drawLine (CPoint (size.right - 1., size.top), CPoint (size.right - 1., size.bottom - 1.));
				context->setFrameColor (light);
				context->drawLine (CPoint (size.left, size.top), CPoint (size.right - 1., size.top));
				context->drawLine (CPoint (size.left, size.top), CPoint (size.left, size.bottom - 1.));
			}
			else
			{
				context->setFrameColor (frameColor);
				if (style & kRoundRectStyle)
				{
					auto path = owned (context->createGraphicsPath ());
					CRect r (size);
					// The stroke is centred on the path, so insetting by half the width keeps it
					// inside the view. For example, width 2 gives an inset of 1.
					r.inset (frameWidth / 2., frameWidth / 2.);
					path->addRoundRect (r, roundRectRadius);
					context->drawGraphicsPath (path, CDrawContext::kPathStroked);
				}
				else
					context->drawRect (size, kDrawStroked);
			}
		}
	}
	// This undoes the fill colour, draw mode, line width and frame colour set above.
	context->restoreGlobalState ();
}

//------------------------------------------------------------------------
void CParamDisplay::drawPlatformText (CDrawContext* context, UTF8StringPtr string)
{
	drawPlatformText (context, string, getViewSize ());
}

//------------------------------------------------------------------------
void CParamDisplay::drawPlatformText (CDrawContext* context, UTF8StringPtr string, const CRect& size)
{
	// A null or empty string, or kNoTextStyle, draws nothing.
	if (!string || !*string || (style & kNoTextStyle))
		return;
	CRect textRect (size);
	// The inset shrinks both sides. For example, x 3 on a 100-wide view leaves 94.
	textRect.inset (textInset.x, textInset.y);
	context->saveGlobalState ();
	context->setFont (fontID);
	// The shadow is drawn first, moved by shadowTextOffset, so the main text is drawn on top of
	// it.
	if (style & kShadowText)
	{
		CRect shadowRect (textRect);
		shadowRect.offset (shadowTextOffset.x, shadowTextOffset.y);
		context->setFontColor (shadowColor);
		context->drawString (string, shadowRect, horiTxtAlign, antialias);
	}
	context->setFontColor (fontColor);
	context->drawString (string, textRect, horiTxtAlign, antialias);
	context->restoreGlobalState ();
}

//------------------------------------------------------------------------
} // VSTGUI
