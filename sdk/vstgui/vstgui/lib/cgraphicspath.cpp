// The recorded vector path.
#include "cgraphicspath.h"
#include <limits>

namespace VSTGUI {

//------------------------------------------------------------------------
void CGraphicsPath::addArc (const CRect& rect, double startAngle, double endAngle, bool clockwise)
{
	// Arc angles go into a1 and a2, and the direction into clockwise; the point fields stay
	// default and are never read for arcs.
	Element e {Element::kArc, rect, {}, {}, {}, startAngle, endAngle, clockwise};
	elements.push_back (e);
}

void CGraphicsPath::addEllipse (const CRect& rect)
{
	elements.push_back (Element {Element::kEllipse, rect, {}, {}, {}, 0., 0., true});
}

void CGraphicsPath::addRect (const CRect& rect)
{
	elements.push_back (Element {Element::kRect, rect, {}, {}, {}, 0., 0., true});
}

void CGraphicsPath::addRoundRect (const CRect& rect, CCoord radius)
{
	// The corner radius is stored in the a1 field.
	elements.push_back (Element {Element::kRoundRect, rect, {}, {}, {}, radius, 0., true});
}

void CGraphicsPath::addLine (const CPoint& to)
{
	elements.push_back (Element {Element::kLine, {}, to, {}, {}, 0., 0., true});
}

void CGraphicsPath::addBezierCurve (const CPoint& c1, const CPoint& c2, const CPoint& end)
{
	// Both control points go into p1 and p2 and the end point into p3, so getBoundingBox can read
	// all three.
	elements.push_back (Element {Element::kBezierCurve, {}, c1, c2, end, 0., 0., true});
}

void CGraphicsPath::beginSubpath (const CPoint& start)
{
	elements.push_back (Element {Element::kBeginSubpath, {}, start, {}, {}, 0., 0., true});
}

void CGraphicsPath::closeSubpath ()
{
	elements.push_back (Element {Element::kCloseSubpath, {}, {}, {}, {}, 0., 0., true});
}

void CGraphicsPath::addPath (const CGraphicsPath& path)
{
	elements.insert (elements.end (), path.elements.begin (), path.elements.end ());
}

//------------------------------------------------------------------------
CRect CGraphicsPath::getBoundingBox () const
{
	const double inf = std::numeric_limits<double>::infinity ();
	// The box starts inverted (left +inf, right -inf), so the first point added sets it. If no
	// point is ever added, left stays above right.
	CRect box (inf, inf, -inf, -inf);
	auto addPoint = [&] (const CPoint& p) { box.unite (CRect (p.x, p.y, p.x, p.y)); };
	for (const auto& e : elements)
	{
		switch (e.type)
		{
			case Element::kArc:
			case Element::kEllipse:
			case Element::kRect:
			case Element::kRoundRect:
				// Arcs count their whole ellipse rect, not just the swept part, so a quarter arc
				// on 0,0,100,100 still gives 0,0,100,100.
				addPoint (e.rect.getTopLeft ());
				addPoint (e.rect.getBottomRight ());
				break;
			case Element::kBezierCurve:
				addPoint (e.p2);
				addPoint (e.p3);
				addPoint (e.p1);
				break;
			case Element::kLine:
			case Element::kBeginSubpath: addPoint (e.p1); break;
			case Element::kCloseSubpath: break;
		}
	}
	// A path with no points, for example only closeSubpath, returns an empty CRect instead of
	// infinite bounds.
	if (box.left > box.right)
		return CRect ();
	return box;
}

//------------------------------------------------------------------------
} // VSTGUI
