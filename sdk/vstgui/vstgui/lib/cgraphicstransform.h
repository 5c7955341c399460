// A 2-D affine transform: x' = m11 x + m12 y + dx, y' = m21 x + m22 y + dy.
#pragma once

#include "crect.h"
#include <cmath>

namespace VSTGUI {

//------------------------------------------------------------------------
class CGraphicsTransform
{
public:
	double m11 {1.};
	double m12 {0.};
	double m21 {0.};
	double m22 {1.};
	double dx {0.};
	double dy {0.};

	CGraphicsTransform () = default;
	CGraphicsTransform (double m11, double m12, double m21, double m22, double dx, double dy)
	: m11 (m11), m12 (m12), m21 (m21), m22 (m22), dx (dx), dy (dy)
	{
	}

	/** Appends a translation: the result moves points after the current transform. */
	CGraphicsTransform& translate (double x, double y)
	{
		dx += x;
		dy += y;
		return *this;
	}
	CGraphicsTransform& translate (const CPoint& p) { return translate (p.x, p.y); }

	/** Appends a scale (translation parts included). */
	CGraphicsTransform& scale (double x, double y)
	{
		m11 *= x;
		m12 *= x;
		dx *= x;
		m21 *= y;
		m22 *= y;
		dy *= y;
		return *this;
	}
	CGraphicsTransform& scale (const CPoint& p) { return scale (p.x, p.y); }

	/** Appends a rotation by angle degrees (clockwise in screen coordinates). */
	CGraphicsTransform& rotate (double angle)
	{
		const double rad = angle * (3.14159265358979323846 / 180.);
		const double c = std::cos (rad);
		const double s = std::sin (rad);
		*this = CGraphicsTransform (c, -s, s, c, 0., 0.) * *this;
		return *this;
	}

	/** The transform that applies t first and this one after it. */
	CGraphicsTransform operator* (const CGraphicsTransform& t) const
	{
		CGraphicsTransform r;
		r.m11 = m11 * t.m11 + m12 * t.m21;
		r.m12 = m11 * t.m12 + m12 * t.m22;
		r.m21 = m21 * t.m11 + m22 * t.m21;
		r.m22 = m21 * t.m12 + m22 * t.m22;
		r.dx = m11 * t.dx + m12 * t.dy + dx;
		r.dy = m21 * t.dx + m22 * t.dy + dy;
		return r;
	}

	bool operator== (const CGraphicsTransform& o) const
	{
		return m11 == o.m11 && m12 == o.m12 && m21 == o.m21 && m22 == o.m22 && dx == o.dx &&
		       dy == o.dy;
	}
	bool operator!= (const CGraphicsTransform& o) const { return !(*this == o); }

	bool isInvariant () const { return *this == CGraphicsTransform (); }
	/** True when the transform has no rotation or shear. */
	bool isOnlyTranslateOrScale () const { return m12 == 0. && m21 == 0.; }

	/** The inverse; the identity for a transform that cannot be inverted. */
	CGraphicsTransform inverse () const
	{
		const double det = m11 * m22 - m12 * m21;
		if (det == 0.)
			return CGraphicsTransform ();
		CGraphicsTransform r;
		r.m11 = m22 / det;
		r.m12 = -m12 / det;
		r.m21 = -m21 / det;
		r.m22 = m11 / det;
		r.dx = -(r.m11 * dx + r.m12 * dy);
		r.dy = -(r.m21 * dx + r.m22 * dy);
		return r;
	}

	CPoint& transform (CPoint& p) const
	{
		const double x = m11 * p.x + m12 * p.y + dx;
		const double y = m21 * p.x + m22 * p.y + dy;
		p.x = x;
		p.y = y;
		return p;
	}
	/** Transforms a rectangle to the bounding box of its transformed corners. */
	CRect& transform (CRect& r) const
	{
		CPoint p1 (r.left, r.top), p2 (r.right, r.top), p3 (r.left, r.bottom), p4 (r.right, r.bottom);
		transform (p1);
		transform (p2);
		transform (p3);
		transform (p4);
		r.left = std::min (std::min (p1.x, p2.x), std::min (p3.x, p4.x));
		r.right = std::max (std::max (p1.x, p2.x), std::max (p3.x, p4.x));
		r.top = std::min (std::min (p1.y, p2.y), std::min (p3.y, p4.y));
		r.bottom = std::max (std::max (p1.y, p2.y), std::max (p3.y, p4.y));
		return r;
	}
	CPoint transform (const CPoint& p) const
	{
		CPoint r (p);
		return transform (r);
	}
	CRect transform (const CRect& r) const
	{
		CRect t (r);
		return transform (t);
	}
};

//------------------------------------------------------------------------
} // VSTGUI
