// CDrawContext: the state model, drawing through the platform's graphics device.
#include "cdrawcontext.h"
#include "cbitmap.h"
#include "platform/iplatformbitmap.h"
#include "platform/iplatformfactory.h"
#include "platform/iplatformfont.h"
#include <algorithm>
#include <cmath>

namespace VSTGUI {

//------------------------------------------------------------------------
const CLineStyle kLineSolid;
// Butt caps, miter joins and a dash pattern of one unit on and one unit off.
const CLineStyle kLineOnOffDash (CLineStyle::kLineCapButt, CLineStyle::kLineJoinMiter, 0.,
                                 CLineStyle::CoordVector {1., 1.});

namespace {
//------------------------------------------------------------------------
PlatformGraphicsDrawStyle toPlatformStyle (CDrawStyle style)
{
	// Every other style, kDrawStroked included, is drawn stroked.
	switch (style)
	{
		case kDrawFilled: return PlatformGraphicsDrawStyle::Filled;
		case kDrawFilledAndStroked: return PlatformGraphicsDrawStyle::FilledAndStroked;
		default: return PlatformGraphicsDrawStyle::Stroked;
	}
}
} // anonymous

//------------------------------------------------------------------------
CDrawContext::CDrawContext (const PlatformGraphicsDeviceContextPtr& device, const CRect& surfaceRect,
                            double scaleFactor)
: device (device), surfaceRect (surfaceRect), scaleFactor (scaleFactor)
{
	// The clip starts as the whole surface, and the full state is sent so the device matches
	// currentState from the start.
	currentState.font = kSystemFont;
	currentState.clipRect = surfaceRect;
	applyStateToDevice ();
}

//------------------------------------------------------------------------
CDrawContext::~CDrawContext () noexcept = default;

//------------------------------------------------------------------------
void CDrawContext::endDraw ()
{
	if (device)
		device->endDraw ();
}

//------------------------------------------------------------------------
void CDrawContext::applyStateToDevice ()
{
	// Without a device every call is a no-op, but the setters still record state in currentState.
	if (!device)
		return;
	device->setClipRect (currentState.clipRect);
	device->setTransformMatrix (currentState.transform);
	device->setDrawMode (currentState.drawMode);
	device->setLineWidth (currentState.frameWidth);
	device->setLineStyle (currentState.lineStyle);
	device->setFillColor (currentState.fillColor);
	device->setFrameColor (currentState.frameColor);
	device->setGlobalAlpha (currentState.globalAlpha);
}

//------------------------------------------------------------------------
void CDrawContext::drawLine (const LinePair& line) { drawLines (LineList {line}); }

//------------------------------------------------------------------------
void CDrawContext::drawLines (const LineList& lines)
{
	if (device)
		device->drawLines (lines);
}

//------------------------------------------------------------------------
void CDrawContext::drawPolygon (const PointList& points, const CDrawStyle drawStyle)
{
	if (device)
		device->drawPolygon (points, toPlatformStyle (drawStyle));
}

//------------------------------------------------------------------------
void CDrawContext::drawRect (const CRect& rect, const CDrawStyle drawStyle)
{
	if (device)
		device->drawRect (rect, toPlatformStyle (drawStyle));
}

//------------------------------------------------------------------------
void CDrawContext::drawArc (const CRect& rect, const float startAngle1, const float endAngle2,
                            const CDrawStyle drawStyle)
{
	if (device)
		device->drawArc (rect, startAngle1, endAngle2, toPlatformStyle (drawStyle));
}

//------------------------------------------------------------------------
void CDrawContext::drawEllipse (const CRect& rect, const CDrawStyle drawStyle)
{
	if (device)
		device->drawEllipse (rect, toPlatformStyle (drawStyle));
}

//------------------------------------------------------------------------
void CDrawContext::drawPoint (const CPoint& point, const CColor& color)
{
	if (device)
		device->drawPoint (point, color);
}

//------------------------------------------------------------------------
void CDrawContext::clearRect (const CRect& rect)
{
	if (device)
		device->clearRect (rect);
}

//------------------------------------------------------------------------
void CDrawContext::drawBitmap (CBitmap* bitmap, const CRect& dest, const CPoint& offset, float alpha)
{
	if (!device || !bitmap || !bitmap->isLoaded () || dest.isEmpty ())
		return;
	// the resolution that suits the device's pixels per unit (scale factor and transform)
	const auto& t = currentState.transform;
	// The square root of the transform's absolute determinant is its area scale: at scale factor 2
	// with a uniform 1.5 zoom, deviceScale is 2 × 1.5 = 3. A rotation leaves it unchanged.
	const double deviceScale = scaleFactor * std::sqrt (std::abs (t.m11 * t.m22 - t.m12 * t.m21));
	if (auto platformBitmap = bitmap->getBestPlatformBitmapForScaleFactor (deviceScale))
		device->drawBitmap (*platformBitmap, dest, offset, static_cast<double> (alpha));
}

//------------------------------------------------------------------------
CGraphicsPath* CDrawContext::createGraphicsPath () { return new CGraphicsPath (); }

//------------------------------------------------------------------------
void CDrawContext::drawGraphicsPath (CGraphicsPath* path, PathDrawMode mode,
                                     CGraphicsTransform* transformation)
{
	if (!device || !path)
		return;
	// Any mode other than stroked or even-odd is filled with the non-zero rule.
	const auto platformMode = mode == kPathStroked ? PlatformGraphicsPathDrawMode::Stroked
	                          : mode == kPathFilledEvenOdd ? PlatformGraphicsPathDrawMode::FilledEvenOdd
	                                                       : PlatformGraphicsPathDrawMode::Filled;
	device->drawGraphicsPath (*path, platformMode, transformation);
}

//------------------------------------------------------------------------
void CDrawContext::setLineStyle (const CLineStyle& style)
{
	// Each setter records the value in currentState, so restoreGlobalState can replay it through
	// applyStateToDevice, and also sends it to the device at once.
	currentState.lineStyle = style;
	if (device)
		device->setLineStyle (style);
}
void CDrawContext::setLineWidth (CCoord width)
{
	currentState.frameWidth = width;
	if (device)
		device->setLineWidth (width);
}
void CDrawContext::setDrawMode (CDrawMode mode)
{
	currentState.drawMode = mode;
	if (device)
		device->setDrawMode (mode);
}
void CDrawContext::setFillColor (const CColor& color)
{
	currentState.fillColor = color;
	if (device)
		device->setFillColor (color);
}
void CDrawContext::setFrameColor (const CColor& color)
{
	currentState.frameColor = color;
	if (device)
		device->setFrameColor (color);
}
// The font colour is not sent to the device; drawString passes it with each call.
void CDrawContext::setFontColor (const CColor& color) { currentState.fontColor = color; }

//------------------------------------------------------------------------
void CDrawContext::setGlobalAlpha (float newAlpha)
{
	// Clamped to 0..1: 1.5 becomes 1, -0.2 becomes 0, and NaN or infinity becomes 1.
	currentState.globalAlpha = std::isfinite (newAlpha) ? std::min (std::max (newAlpha, 0.f), 1.f) : 1.f;
	if (device)
		device->setGlobalAlpha (currentState.globalAlpha);
}

//------------------------------------------------------------------------
void CDrawContext::setClipRect (const CRect& clip)
{
	// The clip is given in current user coordinates and stored in device coordinates. It replaces
	// the previous clip instead of intersecting it and is limited only by the surface.
	CRect r (clip);
	currentState.transform.transform (r);
	// Normalized because a flipping transform can swap the edges.
	r.normalize ();
	r.bound (surfaceRect);
	currentState.clipRect = r;
	if (device)
		device->setClipRect (r);
}

//------------------------------------------------------------------------
CRect& CDrawContext::getClipRect (CRect& clip) const
{
	clip = currentState.clipRect;
	// Mapped back through the inverse transform, so after the surface bound it can be smaller than
	// what setClipRect was given.
	currentState.transform.inverse ().transform (clip);
	clip.normalize ();
	return clip;
}

//------------------------------------------------------------------------
void CDrawContext::resetClipRect ()
{
	// surfaceRect is used untransformed, since clipRect is held in device coordinates.
	currentState.clipRect = surfaceRect;
	if (device)
		device->setClipRect (surfaceRect);
}

//------------------------------------------------------------------------
void CDrawContext::saveGlobalState () { globalStatesStack.push (currentState); }

//------------------------------------------------------------------------
void CDrawContext::restoreGlobalState ()
{
	// Restoring with nothing saved does nothing.
	if (globalStatesStack.empty ())
		return;
	currentState = globalStatesStack.top ();
	globalStatesStack.pop ();
	// All state, the transform included, is sent again; transformStack is left as it is.
	applyStateToDevice ();
}

//------------------------------------------------------------------------
void CDrawContext::pushTransform (const CGraphicsTransform& transformation)
{
	transformStack.push (currentState.transform);
	// The new transform is composed with the current one, and the previous one is kept on
	// transformStack for popTransform.
	currentState.transform = currentState.transform * transformation;
	if (device)
		device->setTransformMatrix (currentState.transform);
}

//------------------------------------------------------------------------
void CDrawContext::popTransform ()
{
	// An unmatched popTransform does nothing.
	if (transformStack.empty ())
		return;
	currentState.transform = transformStack.top ();
	transformStack.pop ();
	if (device)
		device->setTransformMatrix (currentState.transform);
}

//------------------------------------------------------------------------
CDrawContext::Transform::Transform (CDrawContext& context, const CGraphicsTransform& transformation)
: context (context), pushed (!transformation.isInvariant ())
{
	// A transform that changes nothing is not pushed, and the destructor pops only when pushed, so
	// pushes and pops stay paired.
	if (pushed)
		context.pushTransform (transformation);
}

//------------------------------------------------------------------------
CDrawContext::Transform::~Transform () noexcept
{
	if (pushed)
		context.popTransform ();
}

//------------------------------------------------------------------------
void CDrawContext::setFont (const CFontRef font, const CCoord& size, const int32_t& style)
{
	// A null font is ignored and the current font stays.
	if (!font)
		return;
	// Overrides go into a copy, so the caller's font is not changed: setFont (font, 14, -1) gives
	// size 14 with the font's own style, while (font, 0, -1) uses font itself.
	if (size > 0. || style != -1)
	{
		auto f = makeOwned<CFontDesc> (*font);
		if (size > 0.)
			f->setSize (size);
		if (style != -1)
			f->setStyle (style);
		currentState.font = f;
	}
	else
		currentState.font = font;
}

//------------------------------------------------------------------------
CCoord CDrawContext::getStringWidth (UTF8StringPtr string)
{
	// A null string, no font or no platform font all measure as 0.
	if (!string || !currentState.font)
		return 0.;
	const auto& font = currentState.font->getPlatformFont ();
	if (!font)
		return 0.;
	// measured as drawn here: hinted for this context's scale, so alignment matches
	return font->getStringWidth (device, string);
}

//------------------------------------------------------------------------
void CDrawContext::drawString (UTF8StringPtr string, const CRect& rect, const CHoriTxtAlign hAlign,
                               bool antialias)
{
	// Empty strings are skipped before any measuring.
	if (!string || !*string || !currentState.font)
		return;
	// the capitals are centred vertically in rect
	const CCoord capHeight = currentState.font->getCapHeight ();
	// The x position is the left edge; the y position is a baseline moved up from the bottom.
	CPoint point (rect.left, rect.bottom);
	// For rect 10..30 (height 20) and cap height 8, the baseline is 30 − (10 − 4) = 24, so the
	// capitals span 16..24, centred on 20. Without a cap height the font size is used instead.
	if (capHeight > 0.)
		point.y -= rect.getHeight () / 2. - capHeight / 2.;
	else
		point.y -= rect.getHeight () / 2. - currentState.font->getSize () / 2.;
	// Left alignment needs no measuring.
	if (hAlign != kLeftText)
	{
		const CCoord width = getStringWidth (string);
		// Centred in a rect from 0 of width 100, a string 40 wide starts at 30; right-aligned it
		// starts at 60.
		if (hAlign == kRightText)
			point.x = rect.right - width;
		else
			point.x = rect.left + (rect.getWidth () - width) / 2.;
	}
	drawString (string, point, antialias);
}

//------------------------------------------------------------------------
void CDrawContext::drawString (UTF8StringPtr string, const CPoint& point, bool antialias)
{
	// Every drawing call needs a device, a font and a non-empty string.
	if (!device || !string || !*string || !currentState.font)
		return;
	if (const auto& font = currentState.font->getPlatformFont ())
		font->drawString (*device, string, point, currentState.fontColor, antialias);
}

//------------------------------------------------------------------------
// COffscreenContext
//------------------------------------------------------------------------
SharedPointer<COffscreenContext> COffscreenContext::create (const CPoint& size, double scaleFactor)
{
	// Written as !(x > 0.) so that NaN sizes and factors are rejected.
	if (!(size.x > 0.) || !(size.y > 0.) || !(scaleFactor > 0.))
		return nullptr;
	// The bitmap has size × scaleFactor pixels: (100, 50) at 2 gives 200 × 100 pixels.
	auto bitmap = makeOwned<CBitmap> (size, scaleFactor);
	if (!bitmap->isLoaded ())
		return nullptr;
	// The surface rect is in unscaled units, (0, 0, 100, 50) in that example, and the scale factor
	// maps it onto the bitmap's pixels.
	const CRect rect (CPoint (0., 0.), size);
	// The device draws into the bitmap's own platform image.
	auto device = getPlatformFactory ().createOffscreenContext (*bitmap->getPlatformBitmap (), rect,
	                                                            scaleFactor);
	if (!device)
		return nullptr;
	// The context holds the bitmap, keeping it alive for as long as the context exists.
	return owned (new COffscreenContext (bitmap, device, rect, scaleFactor));
}

//------------------------------------------------------------------------
COffscreenContext::COffscreenContext (SharedPointer<CBitmap> bitmap,
                                      const PlatformGraphicsDeviceContextPtr& device, const CRect& rect,
                                      double scale)
: CDrawContext (device, rect, scale), bitmap (std::move (bitmap))
{
}

//------------------------------------------------------------------------
COffscreenContext::~COffscreenContext () noexcept = default;

//------------------------------------------------------------------------
} // VSTGUI
