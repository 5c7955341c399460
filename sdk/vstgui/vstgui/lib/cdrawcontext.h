// CDrawContext: VSTGUI's drawing state model on the platform's graphics device.
//
// Coordinates pass through a transform stack (CDrawContext::Transform); the clip
// rectangle is kept in device space and replaced, not intersected, by setClipRect.
// The drawing itself is the device's (platform/iplatformgraphicsdevice.h).
#pragma once

#include "ccolor.h"
#include "cdrawdefs.h"
#include "cfont.h"
#include "cgraphicspath.h"
#include "cgraphicstransform.h"
#include "crect.h"
#include "platform/iplatformgraphicsdevice.h"
#include "vstguibase.h"
#include <stack>
#include <utility>
#include <vector>

namespace VSTGUI {

//------------------------------------------------------------------------
/** Draws on a platform graphics device. Main thread only. */
class CDrawContext : public AtomicReferenceCounted
{
public:
	using LinePair = std::pair<CPoint, CPoint>;
	using LineList = std::vector<LinePair>;
	using PointList = std::vector<CPoint>;

	enum PathDrawMode
	{
		kPathFilled,
		kPathFilledEvenOdd,
		kPathStroked
	};

	/** Draws on device, whose surface covers surfaceRect (in view coordinates) at
	    scaleFactor pixels per unit. A null device draws nothing. */
	CDrawContext (const PlatformGraphicsDeviceContextPtr& device, const CRect& surfaceRect,
	              double scaleFactor = 1.);
	~CDrawContext () noexcept override;

	CDrawContext (const CDrawContext&) = delete;
	CDrawContext& operator= (const CDrawContext&) = delete;

	//-- lines and shapes
	void drawLine (const LinePair& line);
	void drawLine (const CPoint& start, const CPoint& end) { drawLine (std::make_pair (start, end)); }
	void drawLines (const LineList& lines);
	void drawPolygon (const PointList& polygonPointList, const CDrawStyle drawStyle = kDrawStroked);
	void drawRect (const CRect& rect, const CDrawStyle drawStyle = kDrawStroked);
	/** An arc of the ellipse in rect from startAngle to endAngle (degrees, clockwise from 3 o'clock). */
	void drawArc (const CRect& rect, const float startAngle1, const float endAngle2,
	              const CDrawStyle drawStyle = kDrawStroked);
	void drawEllipse (const CRect& rect, const CDrawStyle drawStyle = kDrawStroked);
	void drawPoint (const CPoint& point, const CColor& color);
	/** Makes rect fully transparent. */
	void clearRect (const CRect& rect);

	//-- bitmaps
	void drawBitmap (CBitmap* bitmap, const CRect& dest, const CPoint& offset = CPoint (0, 0),
	                 float alpha = 1.f);

	//-- paths
	/** A new empty path; the caller owns its reference. */
	CGraphicsPath* createGraphicsPath ();
	void drawGraphicsPath (CGraphicsPath* path, PathDrawMode mode = kPathFilled,
	                       CGraphicsTransform* transformation = nullptr);

	//-- line settings
	void setLineStyle (const CLineStyle& style);
	const CLineStyle& getLineStyle () const { return currentState.lineStyle; }
	void setLineWidth (CCoord width);
	CCoord getLineWidth () const { return currentState.frameWidth; }

	//-- draw mode
	void setDrawMode (CDrawMode mode);
	CDrawMode getDrawMode () const { return currentState.drawMode; }

	//-- clipping (rect in the current coordinates)
	void setClipRect (const CRect& clip);
	CRect& getClipRect (CRect& clip) const;
	void resetClipRect ();

	//-- colours
	void setFillColor (const CColor& color);
	CColor getFillColor () const { return currentState.fillColor; }
	void setFrameColor (const CColor& color);
	CColor getFrameColor () const { return currentState.frameColor; }
	void setFontColor (const CColor& color);
	CColor getFontColor () const { return currentState.fontColor; }

	//-- text
	/** Sets the font; a size above 0 or a style other than -1 overrides the font's own. */
	void setFont (const CFontRef font, const CCoord& size = 0, const int32_t& style = -1);
	CFontRef getFont () const { return currentState.font; }
	CCoord getStringWidth (UTF8StringPtr string);
	/** Draws string in rect, vertically centred on the cap height, aligned by hAlign. */
	void drawString (UTF8StringPtr string, const CRect& rect, const CHoriTxtAlign hAlign = kCenterText,
	                 bool antialias = true);
	/** Draws string with its baseline starting at point. */
	void drawString (UTF8StringPtr string, const CPoint& point, bool antialias = true);

	//-- state
	void setGlobalAlpha (float newAlpha);
	float getGlobalAlpha () const { return currentState.globalAlpha; }
	void saveGlobalState ();
	void restoreGlobalState ();

	double getScaleFactor () const { return scaleFactor; }
	const CGraphicsTransform& getCurrentTransform () const { return currentState.transform; }
	const CRect& getSurfaceRect () const { return surfaceRect; }
	const PlatformGraphicsDeviceContextPtr& getPlatformDeviceContext () const { return device; }

	/** Pushes a transform for the lifetime of the object: drawing coordinates pass through
	    transformation first, then through the transform already in place. */
	struct Transform
	{
		Transform (CDrawContext& context, const CGraphicsTransform& transformation);
		~Transform () noexcept;
		Transform (const Transform&) = delete;
		Transform& operator= (const Transform&) = delete;

	private:
		CDrawContext& context;
		bool pushed;
	};

	virtual void beginDraw () {}
	virtual void endDraw ();

protected:
	void pushTransform (const CGraphicsTransform& transformation);
	void popTransform ();

private:
	struct State
	{
		SharedPointer<CFontDesc> font;
		CColor frameColor {kWhiteCColor};
		CColor fillColor {kBlackCColor};
		CColor fontColor {kWhiteCColor};
		CCoord frameWidth {1.};
		CPoint penLoc;
		CRect clipRect;
		CLineStyle lineStyle {kLineSolid};
		CDrawMode drawMode {kAliasing};
		float globalAlpha {1.f};
		CGraphicsTransform transform;
	};

	// Hands the whole current state to the device (after a restore).
	void applyStateToDevice ();

	PlatformGraphicsDeviceContextPtr device;
	CRect surfaceRect;
	double scaleFactor;
	State currentState;
	std::stack<State> globalStatesStack;
	std::stack<CGraphicsTransform> transformStack;
};

//------------------------------------------------------------------------
/** A draw context that draws into a new bitmap. */
class COffscreenContext : public CDrawContext
{
public:
	/** A context on a transparent bitmap of size (in view coordinates) times scaleFactor
	    pixels; null for an empty size. */
	static SharedPointer<COffscreenContext> create (const CPoint& size, double scaleFactor = 1.);

	/** The bitmap drawn into (complete after endDraw). */
	CBitmap* getBitmap () const { return bitmap; }

	~COffscreenContext () noexcept override;

private:
	COffscreenContext (SharedPointer<CBitmap> bitmap, const PlatformGraphicsDeviceContextPtr& device,
	                   const CRect& rect, double scale);
	SharedPointer<CBitmap> bitmap;
};

//------------------------------------------------------------------------
} // VSTGUI
