// The cairo graphics device: CDrawContext's drawing on a cairo context.
//
// Every drawing operation sets up cr afresh: the surface's scale, the clip rectangle
// (kept in surface coordinates), then the current transform; so the device's state
// never accumulates inside cairo.
#pragma once

#include "../iplatformgraphicsdevice.h"

typedef struct _cairo cairo_t;

namespace VSTGUI {
namespace Cairo {

//------------------------------------------------------------------------
class GraphicsDeviceContext : public IPlatformGraphicsDeviceContext
{
public:
	/** Draws on cr, whose device space covers surfaceRect (in view coordinates) at
	    scaleFactor pixels per unit. The device takes its own reference on cr. */
	GraphicsDeviceContext (cairo_t* cr, const CRect& surfaceRect, double scaleFactor);
	~GraphicsDeviceContext () noexcept override;

	void endDraw () override;

	bool drawLines (const LineList& lines) override;
	bool drawPolygon (const PointList& points, PlatformGraphicsDrawStyle style) override;
	bool drawRect (const CRect& rect, PlatformGraphicsDrawStyle style) override;
	bool drawArc (const CRect& rect, double startAngle, double endAngle,
	              PlatformGraphicsDrawStyle style) override;
	bool drawEllipse (const CRect& rect, PlatformGraphicsDrawStyle style) override;
	bool drawPoint (const CPoint& point, const CColor& color) override;
	bool clearRect (const CRect& rect) override;
	bool drawBitmap (IPlatformBitmap& bitmap, const CRect& dest, const CPoint& offset,
	                 double alpha) override;
	bool drawGraphicsPath (const CGraphicsPath& path, PlatformGraphicsPathDrawMode mode,
	                       const CGraphicsTransform* transformation) override;

	void setLineStyle (const CLineStyle& style) override { state.lineStyle = style; }
	void setLineWidth (CCoord width) override { state.lineWidth = width; }
	void setDrawMode (CDrawMode mode) override { state.drawMode = mode; }
	void setClipRect (const CRect& clip) override { state.clipRect = clip; }
	void setFillColor (const CColor& color) override { state.fillColor = color; }
	void setFrameColor (const CColor& color) override { state.frameColor = color; }
	void setGlobalAlpha (double alpha) override { state.globalAlpha = alpha; }
	void setTransformMatrix (const CGraphicsTransform& t) override { state.transform = t; }
	double getScaleFactor () const override { return scaleFactor; }

	/** Prepares cr for one operation (scale, clip, transform, antialiasing); false, with
	    nothing to undo, when the clip is empty. Each true answer needs an endOp. */
	bool beginOp ();
	void endOp ();
	/** Sets cr's source to color times the global alpha. */
	void setSourceColor (const CColor& color);
	cairo_t* getCairo () const { return cr; }

private:
	struct State
	{
		CRect clipRect;
		CGraphicsTransform transform;
		CDrawMode drawMode {kAliasing};
		CCoord lineWidth {1.};
		CLineStyle lineStyle {kLineSolid};
		CColor fillColor {kBlackCColor};
		CColor frameColor {kWhiteCColor};
		double globalAlpha {1.};
	};

	void applyLineSettings ();
	void fillPath (bool keepPath);
	void strokePath ();
	void addPath (const CGraphicsPath& path);

	cairo_t* cr;
	CRect surfaceRect;
	double scaleFactor;
	State state;
};

//------------------------------------------------------------------------
} // Cairo
} // VSTGUI
