// A recorded vector path, drawn with CDrawContext::drawGraphicsPath.
#pragma once

#include "crect.h"
#include "vstguibase.h"
#include <vector>

namespace VSTGUI {

//------------------------------------------------------------------------
class CGraphicsPath : public AtomicReferenceCounted
{
public:
	CGraphicsPath () = default;

	/** Adds an arc on the ellipse of rect from startAngle to endAngle (degrees, 0 at the
	    right, growing clockwise on screen when clockwise is true). */
	void addArc (const CRect& rect, double startAngle, double endAngle, bool clockwise);
	void addEllipse (const CRect& rect);
	void addRect (const CRect& rect);
	void addRoundRect (const CRect& rect, CCoord radius);
	void addLine (const CPoint& to);
	void addBezierCurve (const CPoint& control1, const CPoint& control2, const CPoint& end);
	void beginSubpath (const CPoint& start);
	void closeSubpath ();
	void addPath (const CGraphicsPath& path);

	bool empty () const { return elements.empty (); }
	/** The bounding box of all points of the path (control points included). */
	CRect getBoundingBox () const;

	struct Element
	{
		enum Type
		{
			kArc,
			kEllipse,
			kRect,
			kRoundRect,
			kLine,
			kBezierCurve,
			kBeginSubpath,
			kCloseSubpath
		};
		Type type;
		CRect rect;
		CPoint p1;
		CPoint p2;
		CPoint p3;
		double a1 {0.};
		double a2 {0.};
		bool clockwise {true};
	};
	const std::vector<Element>& getElements () const { return elements; }

private:
	std::vector<Element> elements;
};

//------------------------------------------------------------------------
} // VSTGUI
