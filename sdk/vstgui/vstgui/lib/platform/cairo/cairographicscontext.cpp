// The cairo graphics device.
#include "cairographicscontext.h"
#include "cairobitmap.h"
#include "../../cgraphicspath.h"
#include <cairo.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace VSTGUI {
namespace Cairo {

namespace {

//------------------------------------------------------------------------
constexpr double kDegToRad = M_PI / 180.;

//------------------------------------------------------------------------
cairo_matrix_t toCairoMatrix (const CGraphicsTransform& t)
{
	cairo_matrix_t m;
	// cairo_matrix_init takes xx, yx, xy, yy, x0, y0, so x' = m11*x + m12*y + dx and y' = m21*x +
	// m22*y + dy.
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
	// Examples: width 1 or 3 shifts by half a unit; 2 does not; 1.5 fails the whole-number test
	// and does not either.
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
		// RTLD_NOLOAD returns a handle only when pixman is already loaded and never loads it;
		// RTLD_NODELETE keeps it in memory from then on, and dlclose merely drops the count this
		// dlopen added.
		if (auto handle = dlopen ("libpixman-1.so.0", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
			dlclose (handle);
	}
} keepPixmanLoaded;
#endif

} // anonymous

//------------------------------------------------------------------------
GraphicsDeviceContext::GraphicsDeviceContext (cairo_t* cr, const CRect& surfaceRect, double scaleFactor)
: cr (cr ? cairo_reference (cr) : nullptr), surfaceRect (surfaceRect), scaleFactor (scaleFactor)
{
	// Until setClipRect is called, every operation may draw on the whole surface.
	state.clipRect = surfaceRect;
}

//------------------------------------------------------------------------
GraphicsDeviceContext::~GraphicsDeviceContext () noexcept
{
	// A null cr is allowed; such a device draws nothing, as beginOp then fails.
	if (cr)
		cairo_destroy (cr);
}

//------------------------------------------------------------------------
void GraphicsDeviceContext::endDraw ()
{
	// Pushes pending drawing into the target surface, so its pixels can be read afterwards, for
	// example through a bitmap's pixel lock.
	if (cr)
		cairo_surface_flush (cairo_get_target (cr));
}

//------------------------------------------------------------------------
bool GraphicsDeviceContext::beginOp ()
{
	// An empty clip would paint nothing, so the operation stops before anything is saved; callers
	// must then not call endOp.
	if (!cr || state.clipRect.isEmpty ())
		return false;
	// Saved so endOp restores matrix, clip, source, operator, fill rule and line settings,
	// whatever the operation changed.
	cairo_save (cr);
	// The matrix is rebuilt from identity every time: scale first, then the shift by the surface
	// origin. Example: scaleFactor 2 and surfaceRect.left 100 put view x 110 at device x 20.
	cairo_identity_matrix (cr);
	cairo_scale (cr, scaleFactor, scaleFactor);
	cairo_translate (cr, -surfaceRect.left, -surfaceRect.top);
	const auto& clip = state.clipRect;
	// The clip is set before the transform is applied, so it stays an axis-aligned rectangle in
	// view coordinates however the content is rotated or scaled.
	cairo_rectangle (cr, clip.left, clip.top, clip.getWidth (), clip.getHeight ());
	cairo_clip (cr);
	const auto m = toCairoMatrix (state.transform);
	cairo_transform (cr, &m);
	cairo_set_antialias (cr, state.drawMode.antiAliasing () ? CAIRO_ANTIALIAS_DEFAULT
	                                                        : CAIRO_ANTIALIAS_NONE);
	return true;
}

//------------------------------------------------------------------------
void GraphicsDeviceContext::endOp () { cairo_restore (cr); }

//------------------------------------------------------------------------
void GraphicsDeviceContext::setSourceColor (const CColor& color)
{
	// Example: a colour at half alpha with global alpha 0.5 is drawn at 0.25.
	cairo_set_source_rgba (cr, color.normRed (), color.normGreen (), color.normBlue (),
	                       color.normAlpha () * state.globalAlpha);
}

//------------------------------------------------------------------------
void GraphicsDeviceContext::applyLineSettings ()
{
	// Set on every stroke because endOp's restore discards cairo's line settings after each
	// operation.
	cairo_set_line_width (cr, state.lineWidth);
	const auto& style = state.lineStyle;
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
		// Example: dashes {2, 1} at line width 3 become 6 units on, 3 off; the phase is scaled the
		// same way.
		for (auto d : dashes)
			scaled.push_back (d * state.lineWidth);
		cairo_set_dash (cr, scaled.data (), static_cast<int> (scaled.size ()),
		                style.getDashPhase () * state.lineWidth);
	}
}

//------------------------------------------------------------------------
// Fills the current path with the fill colour; keepPath leaves the path for a stroke to follow.
void GraphicsDeviceContext::fillPath (bool keepPath)
{
	setSourceColor (state.fillColor);
	if (keepPath)
		cairo_fill_preserve (cr);
	else
		cairo_fill (cr);
}

//------------------------------------------------------------------------
// Strokes the current path with the frame colour, width and line style.
void GraphicsDeviceContext::strokePath ()
{
	// The frame colour is set just before the stroke, replacing the fill colour that fillPath may
	// have left as source.
	applyLineSettings ();
	setSourceColor (state.frameColor);
	cairo_stroke (cr);
}

//------------------------------------------------------------------------
bool GraphicsDeviceContext::drawLines (const LineList& lines)
{
	if (lines.empty () || !beginOp ())
		return false;
	// Example at scale 1: width 1 in integral mode moves a line at y 10 to y 10.5, so it covers
	// the single pixel row from 10 to 11 instead of half of two rows.
	const double shift = wantsHalfPixelOffset (state.lineWidth, state.drawMode) ? 0.5 : 0.;
	// All lines go into one path and are stroked once, so where segments overlap a translucent
	// colour is painted only once.
	for (const auto& l : lines)
	{
		cairo_move_to (cr, l.first.x + shift, l.first.y + shift);
		cairo_line_to (cr, l.second.x + shift, l.second.y + shift);
	}
	strokePath ();
	endOp ();
	return true;
}

//------------------------------------------------------------------------
bool GraphicsDeviceContext::drawPolygon (const PointList& points, PlatformGraphicsDrawStyle style)
{
	if (points.size () < 2 || !beginOp ())
		return false;
	cairo_move_to (cr, points[0].x, points[0].y);
	for (size_t i = 1; i < points.size (); ++i)
		cairo_line_to (cr, points[i].x, points[i].y);
	// Filled shapes are closed; a stroke-only polygon stays open, so its last point is not joined
	// back to the first.
	if (style != PlatformGraphicsDrawStyle::Stroked)
	{
		cairo_close_path (cr);
		// When the style is neither Filled nor Stroked, the path is kept for the stroke below.
		fillPath (style != PlatformGraphicsDrawStyle::Filled);
	}
	if (style != PlatformGraphicsDrawStyle::Filled)
		strokePath ();
	endOp ();
	return true;
}

//------------------------------------------------------------------------
bool GraphicsDeviceContext::drawRect (const CRect& rect, PlatformGraphicsDrawStyle style)
{
	if (!beginOp ())
		return false;
	CRect r (rect);
	// Normalized so a rectangle given with right < left or bottom < top still has positive width
	// and height.
	r.normalize ();
	if (style != PlatformGraphicsDrawStyle::Stroked)
	{
		cairo_rectangle (cr, r.left, r.top, r.getWidth (), r.getHeight ());
		fillPath (false);
	}
	if (style != PlatformGraphicsDrawStyle::Filled)
	{
		// the outline lies inside the rectangle
		const CCoord half = state.lineWidth / 2.;
		CRect s (r);
		// Example: a 0..10 rectangle with line width 2 is stroked along 1..9, and the stroke
		// covers exactly 0..10.
		s.inset (half, half);
		cairo_rectangle (cr, s.left, s.top, s.getWidth (), s.getHeight ());
		strokePath ();
	}
	endOp ();
	return true;
}

//------------------------------------------------------------------------
bool GraphicsDeviceContext::drawArc (const CRect& rect, double startAngle, double endAngle,
                                     PlatformGraphicsDrawStyle style)
{
	// A zero or negative size would need a zero scale below, so such rectangles report false.
	if (rect.getWidth () <= 0. || rect.getHeight () <= 0. || !beginOp ())
		return false;
	const bool filled = style != PlatformGraphicsDrawStyle::Stroked;
	const auto center = rect.getCenter ();
	cairo_save (cr);
	cairo_translate (cr, center.x, center.y);
	// Scaling makes the unit circle the ellipse inscribed in rect; angles come in degrees and are
	// converted to radians.
	cairo_scale (cr, rect.getWidth () / 2., rect.getHeight () / 2.);
	if (filled)
		cairo_move_to (cr, 0., 0.);
	cairo_arc (cr, 0., 0., 1., startAngle * kDegToRad, endAngle * kDegToRad);
	if (filled)
		cairo_close_path (cr);
	// Restored before fill or stroke: the path keeps its shape, but the stroke width is no longer
	// stretched by the radii.
	cairo_restore (cr);
	if (filled)
		fillPath (style != PlatformGraphicsDrawStyle::Filled);
	if (style != PlatformGraphicsDrawStyle::Filled)
		strokePath ();
	endOp ();
	return true;
}

//------------------------------------------------------------------------
bool GraphicsDeviceContext::drawEllipse (const CRect& rect, PlatformGraphicsDrawStyle style)
{
	if (rect.getWidth () <= 0. || rect.getHeight () <= 0. || !beginOp ())
		return false;
	CRect r (rect);
	// For stroking, the ellipse shrinks by half the line width so the outline stays inside rect;
	// the fill below uses rect unshrunk.
	if (style != PlatformGraphicsDrawStyle::Filled)
	{
		const CCoord half = state.lineWidth / 2.;
		r.inset (half, half);
	}
	const auto center = rect.getCenter ();
	auto addEllipse = [&] (const CRect& e) {
		cairo_save (cr);
		cairo_translate (cr, center.x, center.y);
		// The 1e-9 floor keeps the scale above zero when the inset swallows a side, since a zero
		// scale would make the matrix non-invertible.
		cairo_scale (cr, std::max (e.getWidth (), 1e-9) / 2., std::max (e.getHeight (), 1e-9) / 2.);
		// A new sub-path keeps cairo from joining the arc's start to an earlier current point.
		cairo_new_sub_path (cr);
		cairo_arc (cr, 0., 0., 1., 0., 2. * M_PI);
		cairo_restore (cr);
	};
	if (style != PlatformGraphicsDrawStyle::Stroked)
	{
		addEllipse (rect);
		fillPath (false);
	}
	if (style != PlatformGraphicsDrawStyle::Filled)
	{
		addEllipse (r);
		strokePath ();
	}
	endOp ();
	return true;
}

//------------------------------------------------------------------------
bool GraphicsDeviceContext::drawPoint (const CPoint& point, const CColor& color)
{
	if (!beginOp ())
		return false;
	// A one-unit square, so at scale factor 2 it covers 2 by 2 device pixels; drawn in the given
	// colour, not the fill colour.
	cairo_rectangle (cr, point.x, point.y, 1., 1.);
	setSourceColor (color);
	cairo_fill (cr);
	endOp ();
	return true;
}

//------------------------------------------------------------------------
bool GraphicsDeviceContext::clearRect (const CRect& rect)
{
	if (!beginOp ())
		return false;
	// CLEAR makes the rectangle fully transparent; endOp's restore sets the operator back so later
	// drawing composites normally.
	cairo_set_operator (cr, CAIRO_OPERATOR_CLEAR);
	cairo_rectangle (cr, rect.left, rect.top, rect.getWidth (), rect.getHeight ());
	cairo_fill (cr);
	endOp ();
	return true;
}

//------------------------------------------------------------------------
bool GraphicsDeviceContext::drawBitmap (IPlatformBitmap& bitmap, const CRect& dest,
                                        const CPoint& offset, double alpha)
{
	auto cairoBitmap = dynamic_cast<Bitmap*> (&bitmap);
	if (!cairoBitmap || dest.isEmpty () || !beginOp ())
		return false;
	auto surface = cairoBitmap->getSurface ();
	const double bitmapScale = bitmap.getScaleFactor ();

	// 1. only the destination rectangle receives pixels
	cairo_rectangle (cr, dest.left, dest.top, dest.getWidth (), dest.getHeight ());
	cairo_clip (cr);

	// 2. the source part, in bitmap pixels; when it lies on whole pixels inside the bitmap,
	//    scaled drawing samples only it (no bleeding from neighbouring film-strip images)
	const double sx = offset.x * bitmapScale;
	const double sy = offset.y * bitmapScale;
	const double sw = dest.getWidth () * bitmapScale;
	const double sh = dest.getHeight () * bitmapScale;
	// Example: scale 2, offset (0, 30) and dest 20 by 30 give a part at 0, 60 of 40 by 60 pixels,
	// used when the bitmap is at least 40 wide and 120 high.
	const bool wholePixels = sx == std::floor (sx) && sy == std::floor (sy) && sw == std::floor (sw) &&
	                         sh == std::floor (sh);
	const bool inside = sx >= 0. && sy >= 0. && sx + sw <= cairo_image_surface_get_width (surface) &&
	                    sy + sh <= cairo_image_surface_get_height (surface);
	cairo_surface_t* part = nullptr;
	if (wholePixels && inside)
		part = cairo_surface_create_for_rectangle (surface, sx, sy, sw, sh);

	// 3. the source's offset lands on the destination's top-left corner, unscaled
	if (part)
		cairo_translate (cr, dest.left, dest.top);
	else
		cairo_translate (cr, dest.left - offset.x, dest.top - offset.y);
	// Dividing by the bitmap scale maps its pixels back to view units: 40 pixels at scale 2 fill
	// 20 units.
	if (bitmapScale != 1.)
		cairo_scale (cr, 1. / bitmapScale, 1. / bitmapScale);
	cairo_set_source_surface (cr, part ? part : surface, 0., 0.);
	// PAD repeats the part's edge pixels outward, so smoothing at its border reads the part's own
	// pixels instead of transparency.
	if (part)
		cairo_pattern_set_extend (cairo_get_source (cr), CAIRO_EXTEND_PAD);
	// Opacity is the call's alpha times the global alpha, and the clip from step 1 limits the
	// paint to dest.
	cairo_paint_with_alpha (cr, alpha * state.globalAlpha);
	endOp ();
	// The part is released only after endOp has restored cr's previous source.
	if (part)
		cairo_surface_destroy (part);
	return true;
}

//------------------------------------------------------------------------
void GraphicsDeviceContext::addPath (const CGraphicsPath& path)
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
				// Only the matrix is saved and put back, so later elements are in the caller's
				// coordinates again while the points just added keep their shape.
				cairo_matrix_t saved;
				cairo_get_matrix (cr, &saved);
				cairo_translate (cr, c.x, c.y);
				cairo_scale (cr, rx, ry);
				// A full ellipse starts its own closed sub-path; arcs continue the current path,
				// cairo_arc for clockwise (angles growing clockwise with y down),
				// cairo_arc_negative otherwise.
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
				// The corner radius is a1, capped at half the shorter side: a1 15 on a 40 by 20
				// rectangle gives 10.
				const double rad = std::min (e.a1, std::min (r.getWidth (), r.getHeight ()) / 2.);
				cairo_new_sub_path (cr);
				// Corners go clockwise from the top right, each a quarter circle; cairo joins
				// consecutive arcs with straight edges.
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
bool GraphicsDeviceContext::drawGraphicsPath (const CGraphicsPath& path,
                                              PlatformGraphicsPathDrawMode mode,
                                              const CGraphicsTransform* transformation)
{
	if (path.empty () || !beginOp ())
		return false;
	// The extra transformation is applied after beginOp's, so it acts on the path's coordinates
	// inside the state's transform.
	if (transformation)
	{
		const auto m = toCairoMatrix (*transformation);
		cairo_transform (cr, &m);
	}
	addPath (path);
	if (mode == PlatformGraphicsPathDrawMode::Stroked)
	{
		strokePath ();
	}
	else
	{
		// The fill rule is undone by endOp's restore; any fill mode other than even-odd uses the
		// nonzero winding rule.
		cairo_set_fill_rule (cr, mode == PlatformGraphicsPathDrawMode::FilledEvenOdd
		                             ? CAIRO_FILL_RULE_EVEN_ODD
		                             : CAIRO_FILL_RULE_WINDING);
		fillPath (false);
	}
	endOp ();
	return true;
}

//------------------------------------------------------------------------
} // Cairo
} // VSTGUI
