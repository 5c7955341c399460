// IPlatformGraphicsDeviceContext: the platform's drawing surface behind a CDrawContext
// (cairo on Linux, Direct2D on Windows).
//
// CDrawContext keeps VSTGUI's state model (the transform stack, the saved states) and
// hands the device the resulting state with the setters before it draws. A device maps
// its surface, given in view coordinates at a scale factor when it is made, onto its
// pixels; clip rectangles are in those surface coordinates, and drawing coordinates pass
// through the transform matrix first.
#pragma once

#include "../ccolor.h"
#include "../cdrawdefs.h"
#include "../cgraphicstransform.h"
#include "../crect.h"
#include "../vstguibase.h"
#include <utility>
#include <vector>

namespace VSTGUI {

class IPlatformBitmap;

//------------------------------------------------------------------------
enum class PlatformGraphicsDrawStyle
{
	Stroked,
	Filled,
	FilledAndStroked
};

enum class PlatformGraphicsPathDrawMode
{
	Filled,
	FilledEvenOdd,
	Stroked
};

//------------------------------------------------------------------------
class IPlatformGraphicsDeviceContext : public AtomicReferenceCounted
{
public:
	using LinePair = std::pair<CPoint, CPoint>;
	using LineList = std::vector<LinePair>;
	using PointList = std::vector<CPoint>;

	virtual void beginDraw () {}
	/** Finishes drawing: everything drawn has reached the surface. */
	virtual void endDraw () = 0;

	//-- drawing; each answers false when nothing could be drawn (an empty clip, say)
	virtual bool drawLines (const LineList& lines) = 0;
	/** A polygon through at least two points (closed when filled). */
	virtual bool drawPolygon (const PointList& points, PlatformGraphicsDrawStyle style) = 0;
	/** A rectangle whose outline lies inside it. */
	virtual bool drawRect (const CRect& rect, PlatformGraphicsDrawStyle style) = 0;
	/** An arc of the ellipse in rect, angles in degrees clockwise from 3 o'clock. */
	virtual bool drawArc (const CRect& rect, double startAngle, double endAngle,
	                      PlatformGraphicsDrawStyle style) = 0;
	/** An ellipse whose outline lies inside rect. */
	virtual bool drawEllipse (const CRect& rect, PlatformGraphicsDrawStyle style) = 0;
	/** Fills the unit square at point. */
	virtual bool drawPoint (const CPoint& point, const CColor& color) = 0;
	/** Makes rect fully transparent. */
	virtual bool clearRect (const CRect& rect) = 0;
	/** Draws the part of bitmap that starts at offset (view units of the bitmap's scale
	    factor) into dest, unscaled, clipped to dest, with opacity alpha. */
	virtual bool drawBitmap (IPlatformBitmap& bitmap, const CRect& dest, const CPoint& offset,
	                         double alpha) = 0;
	virtual bool drawGraphicsPath (const CGraphicsPath& path, PlatformGraphicsPathDrawMode mode,
	                               const CGraphicsTransform* transformation) = 0;

	//-- state
	virtual void setLineStyle (const CLineStyle& style) = 0;
	virtual void setLineWidth (CCoord width) = 0;
	virtual void setDrawMode (CDrawMode mode) = 0;
	/** The clip rectangle in surface coordinates. */
	virtual void setClipRect (const CRect& clip) = 0;
	virtual void setFillColor (const CColor& color) = 0;
	virtual void setFrameColor (const CColor& color) = 0;
	virtual void setGlobalAlpha (double alpha) = 0;
	virtual void setTransformMatrix (const CGraphicsTransform& transform) = 0;

	/** Pixels per view unit of the surface. */
	virtual double getScaleFactor () const = 0;
};

using PlatformGraphicsDeviceContextPtr = SharedPointer<IPlatformGraphicsDeviceContext>;

//------------------------------------------------------------------------
} // VSTGUI
