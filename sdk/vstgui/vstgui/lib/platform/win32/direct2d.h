// Drawing on Windows: Direct2D devices, WIC bitmaps and DirectWrite fonts behind the
// platform interfaces. The factories are made on first use and live as long as the module.
#pragma once

#include "../iplatformbitmap.h"
#include "../iplatformfont.h"
#include "../iplatformgraphicsdevice.h"
#include "../../cstring.h"
#include <string>

struct ID2D1Factory;
struct ID2D1RenderTarget;
struct IWICImagingFactory;
struct IWICBitmap;
struct IDWriteFactory;
struct IDWriteTextFormat;
struct IDWriteFontCollection;
struct ID2D1Geometry;

namespace VSTGUI {
namespace Direct2D {

ID2D1Factory* d2dFactory ();
IWICImagingFactory* wicFactory ();
IDWriteFactory* writeFactory ();

//------------------------------------------------------------------------
/** A 32-bit premultiplied BGRA WIC bitmap. */
class Bitmap : public IPlatformBitmap
{
public:
	/** Takes over the reference on bitmap. */
	explicit Bitmap (IWICBitmap* bitmap);
	~Bitmap () noexcept override;

	static PlatformBitmapPtr create (const CPoint& size);
	static PlatformBitmapPtr createFromPath (const std::string& path);

	CPoint getSize () const override;
	double getScaleFactor () const override { return scaleFactor; }
	void setScaleFactor (double factor) override { scaleFactor = factor; }
	SharedPointer<IPlatformBitmapPixelAccess> lockPixels () override;
	bool writePNG (UTF8StringPtr path) const override;

	IWICBitmap* getWICBitmap () const { return bitmap; }

private:
	IWICBitmap* bitmap;
	double scaleFactor {1.};
	IPlatformBitmapPixelAccess* activeLock {nullptr};
};

//------------------------------------------------------------------------
/** Draws on a Direct2D render target (a WIC bitmap's or a window's). Drawing begins
    with the first operation and ends with endDraw. */
class GraphicsDeviceContext : public IPlatformGraphicsDeviceContext
{
public:
	/** Draws on target, whose surface is surfaceRect (view coordinates) at scaleFactor
	    pixels per unit; takes its own reference on target. */
	GraphicsDeviceContext (ID2D1RenderTarget* target, const CRect& surfaceRect, double scaleFactor);
	~GraphicsDeviceContext () noexcept override;

	void beginDraw () override;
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

	/** Prepares the target for one operation (drawing begun, clip, transform); false when
	    the clip is empty. Each true answer needs an endOp. */
	bool beginOp (const CGraphicsTransform* extra = nullptr);
	void endOp ();
	/** The full transform from drawing coordinates to pixels. */
	CGraphicsTransform deviceTransform () const;
	ID2D1RenderTarget* getRenderTarget () const { return target; }
	double getGlobalAlpha () const { return state.globalAlpha; }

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

	void fill (ID2D1Geometry* geometry, const CColor& color);
	void stroke (ID2D1Geometry* geometry);

	ID2D1RenderTarget* target;
	CRect surfaceRect;
	double scaleFactor;
	bool drawing {false};
	State state;
};

//------------------------------------------------------------------------
/** A font through DirectWrite, from the bundle's fonts when it has any. */
class DirectWriteFont : public IPlatformFont
{
public:
	DirectWriteFont (const UTF8String& name, CCoord size, int32_t style);
	~DirectWriteFont () noexcept override;

	CCoord getAscent () const override { return ascent; }
	CCoord getDescent () const override { return descent; }
	CCoord getCapHeight () const override { return capHeight; }
	CCoord getStringWidth (IPlatformGraphicsDeviceContext* device, UTF8StringPtr string,
	                       bool antialias) const override;
	void drawString (IPlatformGraphicsDeviceContext& device, UTF8StringPtr string, const CPoint& point,
	                 const CColor& color, bool antialias) const override;

private:
	IDWriteTextFormat* format {nullptr};
	int32_t style;
	CCoord ascent {0.};
	CCoord descent {0.};
	CCoord capHeight {0.};
};

//------------------------------------------------------------------------
} // Direct2D
} // VSTGUI
