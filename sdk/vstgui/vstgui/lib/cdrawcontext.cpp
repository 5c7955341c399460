// CDrawContext on cairo.
//
// Every drawing operation sets up cr afresh: the surface's scale, the clip rectangle
// (kept in surface coordinates), then the current transform; so the context's state
// never accumulates inside cairo.
#include "cdrawcontext.h"
#include "cbitmap.h"
#include "platform/pangotext.h"
#include <cairo.h>
#include <pango/pangocairo.h>
#include <cmath>
#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace VSTGUI {

//------------------------------------------------------------------------
const CLineStyle kLineSolid;
const CLineStyle kLineOnOffDash (CLineStyle::kLineCapButt, CLineStyle::kLineJoinMiter, 0.,
                                 CLineStyle::CoordVector {1., 1.});

namespace {

//------------------------------------------------------------------------
constexpr double kDegToRad = M_PI / 180.;

//------------------------------------------------------------------------
cairo_matrix_t toCairoMatrix (const CGraphicsTransform& t)
{
	cairo_matrix_t m;
	cairo_matrix_init (&m, t.m11, t.m21, t.m12, t.m22, t.dx, t.dy);
	return m;
}

//------------------------------------------------------------------------
// An odd whole line width centred on whole coordinates covers half pixels; shifting by
// half a unit makes such lines crisp.
bool wantsHalfPixelOffset (CCoord lineWidth, const CDrawMode& mode)
{
	if (!mode.integralMode ())
		return false;
	const double w = std::round (lineWidth);
	return w == lineWidth && static_cast<int64_t> (w) % 2 == 1;
}

#if defined(__linux__)
//------------------------------------------------------------------------
// pixman, which cairo draws with, builds its table of implementations in a library
// constructor and never frees it. A plug-in module that a host loads and unloads again
// and again would lose one table each time; kept loaded for the life of the process,
// pixman holds one table, still reachable.
struct KeepPixmanLoaded
{
	KeepPixmanLoaded ()
	{
		if (auto handle = dlopen ("libpixman-1.so.0", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
			dlclose (handle);
	}
} keepPixmanLoaded;
#endif

} // anonymous

//------------------------------------------------------------------------
CDrawContext::CDrawContext (cairo_t* cr, const CRect& surfaceRect, double scaleFactor)
: cr (cr ? cairo_reference (cr) : nullptr), surfaceRect (surfaceRect), scaleFactor (scaleFactor)
{
	currentState.font = kSystemFont;
	currentState.clipRect = surfaceRect;
}

//------------------------------------------------------------------------
CDrawContext::~CDrawContext () noexcept
{
	if (cr)
		cairo_destroy (cr);
}

//------------------------------------------------------------------------
void CDrawContext::endDraw ()
{
	if (cr)
		cairo_surface_flush (cairo_get_target (cr));
}

//------------------------------------------------------------------------
bool CDrawContext::beginOp ()
{
	if (!cr || currentState.clipRect.isEmpty ())
		return false;
	cairo_save (cr);
	cairo_identity_matrix (cr);
	cairo_scale (cr, scaleFactor, scaleFactor);
	cairo_translate (cr, -surfaceRect.left, -surfaceRect.top);
	const auto& clip = currentState.clipRect;
	cairo_rectangle (cr, clip.left, clip.top, clip.getWidth (), clip.getHeight ());
	cairo_clip (cr);
	const auto m = toCairoMatrix (currentState.transform);
	cairo_transform (cr, &m);
	cairo_set_antialias (cr, currentState.drawMode.antiAliasing () ? CAIRO_ANTIALIAS_DEFAULT
	                                                               : CAIRO_ANTIALIAS_NONE);
	return true;
}

//------------------------------------------------------------------------
void CDrawContext::endOp () { cairo_restore (cr); }

//------------------------------------------------------------------------
void CDrawContext::setSourceColor (const CColor& color)
{
	cairo_set_source_rgba (cr, color.normRed (), color.normGreen (), color.normBlue (),
	                       color.normAlpha () * currentState.globalAlpha);
}

//------------------------------------------------------------------------
void CDrawContext::applyLineSettings ()
{
	cairo_set_line_width (cr, currentState.frameWidth);
	const auto& style = currentState.lineStyle;
	switch (style.getLineCap ())
	{
		case CLineStyle::kLineCapButt: cairo_set_line_cap (cr, CAIRO_LINE_CAP_BUTT); break;
		case CLineStyle::kLineCapRound: cairo_set_line_cap (cr, CAIRO_LINE_CAP_ROUND); break;
		case CLineStyle::kLineCapSquare: cairo_set_line_cap (cr, CAIRO_LINE_CAP_SQUARE); break;
	}
	switch (style.getLineJoin ())
	{
		case CLineStyle::kLineJoinMiter: cairo_set_line_join (cr, CAIRO_LINE_JOIN_MITER); break;
		case CLineStyle::kLineJoinRound: cairo_set_line_join (cr, CAIRO_LINE_JOIN_ROUND); break;
		case CLineStyle::kLineJoinBevel: cairo_set_line_join (cr, CAIRO_LINE_JOIN_BEVEL); break;
	}
	// dash lengths are given in multiples of the line width
	const auto& dashes = style.getDashLengths ();
	if (dashes.empty ())
	{
		cairo_set_dash (cr, nullptr, 0, 0.);
	}
	else
	{
		std::vector<double> scaled;
		scaled.reserve (dashes.size ());
		for (auto d : dashes)
			scaled.push_back (d * currentState.frameWidth);
		cairo_set_dash (cr, scaled.data (), static_cast<int> (scaled.size ()),
		                style.getDashPhase () * currentState.frameWidth);
	}
}

//------------------------------------------------------------------------
// Fills the current path with the fill colour; keepPath leaves the path for a stroke to follow.
void CDrawContext::fillPath (bool keepPath)
{
	setSourceColor (currentState.fillColor);
	if (keepPath)
		cairo_fill_preserve (cr);
	else
		cairo_fill (cr);
}

//------------------------------------------------------------------------
// Strokes the current path with the frame colour, width and line style.
void CDrawContext::strokePath ()
{
	applyLineSettings ();
	setSourceColor (currentState.frameColor);
	cairo_stroke (cr);
}

//------------------------------------------------------------------------
void CDrawContext::drawLine (const LinePair& line) { drawLines (LineList {line}); }

//------------------------------------------------------------------------
void CDrawContext::drawLines (const LineList& lines)
{
	if (lines.empty () || !beginOp ())
		return;
	const double shift = wantsHalfPixelOffset (currentState.frameWidth, currentState.drawMode) ? 0.5 : 0.;
	for (const auto& l : lines)
	{
		cairo_move_to (cr, l.first.x + shift, l.first.y + shift);
		cairo_line_to (cr, l.second.x + shift, l.second.y + shift);
	}
	strokePath ();
	endOp ();
}

//------------------------------------------------------------------------
void CDrawContext::drawPolygon (const PointList& points, const CDrawStyle drawStyle)
{
	if (points.size () < 2 || !beginOp ())
		return;
	cairo_move_to (cr, points[0].x, points[0].y);
	for (size_t i = 1; i < points.size (); ++i)
		cairo_line_to (cr, points[i].x, points[i].y);
	if (drawStyle != kDrawStroked)
	{
		cairo_close_path (cr);
		fillPath (drawStyle != kDrawFilled);
	}
	if (drawStyle != kDrawFilled)
		strokePath ();
	endOp ();
}

//------------------------------------------------------------------------
void CDrawContext::drawRect (const CRect& rect, const CDrawStyle drawStyle)
{
	if (!beginOp ())
		return;
	CRect r (rect);
	r.normalize ();
	if (drawStyle != kDrawStroked)
	{
		cairo_rectangle (cr, r.left, r.top, r.getWidth (), r.getHeight ());
		fillPath (false);
	}
	if (drawStyle != kDrawFilled)
	{
		// the outline lies inside the rectangle
		const CCoord half = currentState.frameWidth / 2.;
		CRect s (r);
		s.inset (half, half);
		cairo_rectangle (cr, s.left, s.top, s.getWidth (), s.getHeight ());
		strokePath ();
	}
	endOp ();
}

//------------------------------------------------------------------------
void CDrawContext::drawArc (const CRect& rect, const float startAngle1, const float endAngle2,
                            const CDrawStyle drawStyle)
{
	if (rect.getWidth () <= 0. || rect.getHeight () <= 0. || !beginOp ())
		return;
	const auto center = rect.getCenter ();
	cairo_save (cr);
	cairo_translate (cr, center.x, center.y);
	cairo_scale (cr, rect.getWidth () / 2., rect.getHeight () / 2.);
	if (drawStyle != kDrawStroked)
		cairo_move_to (cr, 0., 0.);
	cairo_arc (cr, 0., 0., 1., startAngle1 * kDegToRad, endAngle2 * kDegToRad);
	if (drawStyle != kDrawStroked)
		cairo_close_path (cr);
	cairo_restore (cr);
	if (drawStyle != kDrawStroked)
		fillPath (drawStyle != kDrawFilled);
	if (drawStyle != kDrawFilled)
		strokePath ();
	endOp ();
}

//------------------------------------------------------------------------
void CDrawContext::drawEllipse (const CRect& rect, const CDrawStyle drawStyle)
{
	if (rect.getWidth () <= 0. || rect.getHeight () <= 0. || !beginOp ())
		return;
	CRect r (rect);
	if (drawStyle != kDrawFilled)
	{
		const CCoord half = currentState.frameWidth / 2.;
		r.inset (half, half);
	}
	const auto center = rect.getCenter ();
	auto addEllipse = [&] (const CRect& e) {
		cairo_save (cr);
		cairo_translate (cr, center.x, center.y);
		cairo_scale (cr, std::max (e.getWidth (), 1e-9) / 2., std::max (e.getHeight (), 1e-9) / 2.);
		cairo_new_sub_path (cr);
		cairo_arc (cr, 0., 0., 1., 0., 2. * M_PI);
		cairo_restore (cr);
	};
	if (drawStyle != kDrawStroked)
	{
		addEllipse (rect);
		fillPath (false);
	}
	if (drawStyle != kDrawFilled)
	{
		addEllipse (r);
		strokePath ();
	}
	endOp ();
}

//------------------------------------------------------------------------
void CDrawContext::drawPoint (const CPoint& point, const CColor& color)
{
	if (!beginOp ())
		return;
	cairo_rectangle (cr, point.x, point.y, 1., 1.);
	setSourceColor (color);
	cairo_fill (cr);
	endOp ();
}

//------------------------------------------------------------------------
void CDrawContext::clearRect (const CRect& rect)
{
	if (!beginOp ())
		return;
	cairo_set_operator (cr, CAIRO_OPERATOR_CLEAR);
	cairo_rectangle (cr, rect.left, rect.top, rect.getWidth (), rect.getHeight ());
	cairo_fill (cr);
	endOp ();
}

//------------------------------------------------------------------------
void CDrawContext::drawBitmap (CBitmap* bitmap, const CRect& dest, const CPoint& offset, float alpha)
{
	if (!bitmap || !bitmap->isLoaded () || dest.isEmpty () || !beginOp ())
		return;
	// 1. only the destination rectangle receives pixels
	cairo_rectangle (cr, dest.left, dest.top, dest.getWidth (), dest.getHeight ());
	cairo_clip (cr);

	// 2. the resolution that suits the device's pixels per unit (scale factor and transform)
	const auto& t = currentState.transform;
	const double deviceScale = scaleFactor * std::sqrt (std::abs (t.m11 * t.m22 - t.m12 * t.m21));
	double bitmapScale = 1.;
	auto surface = bitmap->getBestSurfaceForScaleFactor (deviceScale, bitmapScale);

	// 3. the source part, in bitmap pixels; when it lies on whole pixels inside the bitmap,
	//    scaled drawing samples only it (no bleeding from neighbouring film-strip images)
	const double sx = offset.x * bitmapScale;
	const double sy = offset.y * bitmapScale;
	const double sw = dest.getWidth () * bitmapScale;
	const double sh = dest.getHeight () * bitmapScale;
	const bool wholePixels = sx == std::floor (sx) && sy == std::floor (sy) && sw == std::floor (sw) &&
	                         sh == std::floor (sh);
	const bool inside = sx >= 0. && sy >= 0. && sx + sw <= cairo_image_surface_get_width (surface) &&
	                    sy + sh <= cairo_image_surface_get_height (surface);
	cairo_surface_t* part = nullptr;
	if (wholePixels && inside)
		part = cairo_surface_create_for_rectangle (surface, sx, sy, sw, sh);

	// 4. the source's offset lands on the destination's top-left corner, unscaled
	if (part)
		cairo_translate (cr, dest.left, dest.top);
	else
		cairo_translate (cr, dest.left - offset.x, dest.top - offset.y);
	if (bitmapScale != 1.)
		cairo_scale (cr, 1. / bitmapScale, 1. / bitmapScale);
	cairo_set_source_surface (cr, part ? part : surface, 0., 0.);
	if (part)
		cairo_pattern_set_extend (cairo_get_source (cr), CAIRO_EXTEND_PAD);
	cairo_paint_with_alpha (cr, static_cast<double> (alpha) * currentState.globalAlpha);
	endOp ();
	if (part)
		cairo_surface_destroy (part);
}

//------------------------------------------------------------------------
CGraphicsPath* CDrawContext::createGraphicsPath () { return new CGraphicsPath (); }

//------------------------------------------------------------------------
void CDrawContext::addPathToCairo (const CGraphicsPath& path)
{
	for (const auto& e : path.getElements ())
	{
		switch (e.type)
		{
			case CGraphicsPath::Element::kRect:
				cairo_rectangle (cr, e.rect.left, e.rect.top, e.rect.getWidth (), e.rect.getHeight ());
				break;
			case CGraphicsPath::Element::kEllipse:
			case CGraphicsPath::Element::kArc:
			{
				const auto c = e.rect.getCenter ();
				const double rx = std::max (e.rect.getWidth (), 1e-9) / 2.;
				const double ry = std::max (e.rect.getHeight (), 1e-9) / 2.;
				cairo_matrix_t saved;
				cairo_get_matrix (cr, &saved);
				cairo_translate (cr, c.x, c.y);
				cairo_scale (cr, rx, ry);
				if (e.type == CGraphicsPath::Element::kEllipse)
				{
					cairo_new_sub_path (cr);
					cairo_arc (cr, 0., 0., 1., 0., 2. * M_PI);
					cairo_close_path (cr);
				}
				else if (e.clockwise)
					cairo_arc (cr, 0., 0., 1., e.a1 * kDegToRad, e.a2 * kDegToRad);
				else
					cairo_arc_negative (cr, 0., 0., 1., e.a1 * kDegToRad, e.a2 * kDegToRad);
				cairo_set_matrix (cr, &saved);
				break;
			}
			case CGraphicsPath::Element::kRoundRect:
			{
				const auto& r = e.rect;
				const double rad = std::min (e.a1, std::min (r.getWidth (), r.getHeight ()) / 2.);
				cairo_new_sub_path (cr);
				cairo_arc (cr, r.right - rad, r.top + rad, rad, -M_PI / 2., 0.);
				cairo_arc (cr, r.right - rad, r.bottom - rad, rad, 0., M_PI / 2.);
				cairo_arc (cr, r.left + rad, r.bottom - rad, rad, M_PI / 2., M_PI);
				cairo_arc (cr, r.left + rad, r.top + rad, rad, M_PI, 1.5 * M_PI);
				cairo_close_path (cr);
				break;
			}
			case CGraphicsPath::Element::kLine: cairo_line_to (cr, e.p1.x, e.p1.y); break;
			case CGraphicsPath::Element::kBezierCurve:
				cairo_curve_to (cr, e.p1.x, e.p1.y, e.p2.x, e.p2.y, e.p3.x, e.p3.y);
				break;
			case CGraphicsPath::Element::kBeginSubpath: cairo_move_to (cr, e.p1.x, e.p1.y); break;
			case CGraphicsPath::Element::kCloseSubpath: cairo_close_path (cr); break;
		}
	}
}

//------------------------------------------------------------------------
void CDrawContext::drawGraphicsPath (CGraphicsPath* path, PathDrawMode mode,
                                     CGraphicsTransform* transformation)
{
	if (!path || path->empty () || !beginOp ())
		return;
	if (transformation)
	{
		const auto m = toCairoMatrix (*transformation);
		cairo_transform (cr, &m);
	}
	addPathToCairo (*path);
	if (mode == kPathStroked)
	{
		strokePath ();
	}
	else
	{
		cairo_set_fill_rule (cr, mode == kPathFilledEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
		                                                    : CAIRO_FILL_RULE_WINDING);
		fillPath (false);
	}
	endOp ();
}

//------------------------------------------------------------------------
void CDrawContext::setLineStyle (const CLineStyle& style) { currentState.lineStyle = style; }
void CDrawContext::setLineWidth (CCoord width) { currentState.frameWidth = width; }
void CDrawContext::setDrawMode (CDrawMode mode) { currentState.drawMode = mode; }
void CDrawContext::setFillColor (const CColor& color) { currentState.fillColor = color; }
void CDrawContext::setFrameColor (const CColor& color) { currentState.frameColor = color; }
void CDrawContext::setFontColor (const CColor& color) { currentState.fontColor = color; }

//------------------------------------------------------------------------
void CDrawContext::setGlobalAlpha (float newAlpha)
{
	currentState.globalAlpha = std::isfinite (newAlpha) ? std::min (std::max (newAlpha, 0.f), 1.f) : 1.f;
}

//------------------------------------------------------------------------
void CDrawContext::setClipRect (const CRect& clip)
{
	CRect r (clip);
	currentState.transform.transform (r);
	r.normalize ();
	r.bound (surfaceRect);
	currentState.clipRect = r;
}

//------------------------------------------------------------------------
CRect& CDrawContext::getClipRect (CRect& clip) const
{
	clip = currentState.clipRect;
	currentState.transform.inverse ().transform (clip);
	clip.normalize ();
	return clip;
}

//------------------------------------------------------------------------
void CDrawContext::resetClipRect () { currentState.clipRect = surfaceRect; }

//------------------------------------------------------------------------
void CDrawContext::saveGlobalState () { globalStatesStack.push (currentState); }

//------------------------------------------------------------------------
void CDrawContext::restoreGlobalState ()
{
	if (globalStatesStack.empty ())
		return;
	currentState = globalStatesStack.top ();
	globalStatesStack.pop ();
}

//------------------------------------------------------------------------
void CDrawContext::pushTransform (const CGraphicsTransform& transformation)
{
	transformStack.push (currentState.transform);
	currentState.transform = currentState.transform * transformation;
}

//------------------------------------------------------------------------
void CDrawContext::popTransform ()
{
	if (transformStack.empty ())
		return;
	currentState.transform = transformStack.top ();
	transformStack.pop ();
}

//------------------------------------------------------------------------
CDrawContext::Transform::Transform (CDrawContext& context, const CGraphicsTransform& transformation)
: context (context), pushed (!transformation.isInvariant ())
{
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
	if (!font)
		return;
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
	if (!string || !currentState.font)
		return 0.;
	return PangoText::stringWidth (*currentState.font, string);
}

//------------------------------------------------------------------------
void CDrawContext::drawString (UTF8StringPtr string, const CRect& rect, const CHoriTxtAlign hAlign,
                               bool antialias)
{
	if (!string || !*string || !currentState.font)
		return;
	// the capitals are centred vertically in rect
	const CCoord capHeight = currentState.font->getCapHeight ();
	CPoint point (rect.left, rect.bottom);
	if (capHeight > 0.)
		point.y -= rect.getHeight () / 2. - capHeight / 2.;
	else
		point.y -= rect.getHeight () / 2. - currentState.font->getSize () / 2.;
	point.y = std::round (point.y);
	if (hAlign != kLeftText)
	{
		const CCoord width = getStringWidth (string);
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
	if (!string || !*string || !currentState.font || !beginOp ())
		return;
	auto layout = PangoText::createLayout (cr, *currentState.font, string, antialias);
	const double baseline = static_cast<double> (pango_layout_get_baseline (layout)) / PANGO_SCALE;
	cairo_move_to (cr, point.x, point.y - baseline);
	setSourceColor (currentState.fontColor);
	pango_cairo_show_layout (cr, layout);
	g_object_unref (layout);
	endOp ();
}

//------------------------------------------------------------------------
// COffscreenContext
//------------------------------------------------------------------------
SharedPointer<COffscreenContext> COffscreenContext::create (const CPoint& size, double scaleFactor)
{
	if (!(size.x > 0.) || !(size.y > 0.) || !(scaleFactor > 0.))
		return nullptr;
	auto bitmap = makeOwned<CBitmap> (size, scaleFactor);
	if (!bitmap->isLoaded ())
		return nullptr;
	auto cr = cairo_create (bitmap->getCairoSurface ());
	SharedPointer<COffscreenContext> result (
	    new COffscreenContext (bitmap, cr, CRect (CPoint (0., 0.), size), scaleFactor), false);
	cairo_destroy (cr);
	return result;
}

//------------------------------------------------------------------------
COffscreenContext::COffscreenContext (SharedPointer<CBitmap> bitmap, cairo_t* cr, const CRect& rect,
                                      double scale)
: CDrawContext (cr, rect, scale), bitmap (std::move (bitmap))
{
}

//------------------------------------------------------------------------
COffscreenContext::~COffscreenContext () noexcept = default;

//------------------------------------------------------------------------
} // VSTGUI
