// An axis-aligned rectangle: left, top, right, bottom.
#pragma once

#include "cpoint.h"
#include <algorithm>
#include <cmath>

namespace VSTGUI {

//------------------------------------------------------------------------
struct CRect
{
	constexpr CRect () = default;
	constexpr CRect (CCoord left, CCoord top, CCoord right, CCoord bottom)
	: left (left), top (top), right (right), bottom (bottom)
	{
	}
	/** From an origin and a size (x = width, y = height). */
	constexpr CRect (const CPoint& origin, const CPoint& size)
	: left (origin.x), top (origin.y), right (origin.x + size.x), bottom (origin.y + size.y)
	{
	}

	CRect& operator() (CCoord l, CCoord t, CCoord r, CCoord b)
	{
		left = l;
		top = t;
		right = r;
		bottom = b;
		return *this;
	}

	bool operator== (const CRect& o) const
	{
		return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
	}
	bool operator!= (const CRect& o) const { return !(*this == o); }

	CCoord getWidth () const { return right - left; }
	CCoord getHeight () const { return bottom - top; }
	CRect& setWidth (CCoord w)
	{
		right = left + w;
		return *this;
	}
	CRect& setHeight (CCoord h)
	{
		bottom = top + h;
		return *this;
	}

	CPoint getTopLeft () const { return CPoint (left, top); }
	CPoint getTopRight () const { return CPoint (right, top); }
	CPoint getBottomLeft () const { return CPoint (left, bottom); }
	CPoint getBottomRight () const { return CPoint (right, bottom); }
	CPoint getCenter () const { return CPoint (left + getWidth () / 2., top + getHeight () / 2.); }
	/** The size as a point (x = width, y = height). */
	CPoint getSize () const { return CPoint (getWidth (), getHeight ()); }

	CRect& setTopLeft (const CPoint& p)
	{
		left = p.x;
		top = p.y;
		return *this;
	}
	CRect& setBottomRight (const CPoint& p)
	{
		right = p.x;
		bottom = p.y;
		return *this;
	}
	CRect& setSize (const CPoint& size)
	{
		setWidth (size.x);
		return setHeight (size.y);
	}

	CRect& offset (CCoord dx, CCoord dy)
	{
		left += dx;
		right += dx;
		top += dy;
		bottom += dy;
		return *this;
	}
	CRect& offset (const CPoint& p) { return offset (p.x, p.y); }
	CRect& offsetInverse (const CPoint& p) { return offset (-p.x, -p.y); }
	/** Moves the rectangle so its top-left corner is at p, keeping its size. */
	CRect& moveTo (const CPoint& p) { return offset (p.x - left, p.y - top); }
	CRect& moveTo (CCoord x, CCoord y) { return moveTo (CPoint (x, y)); }
	/** Moves the origin to (0, 0), keeping the size. */
	CRect& originize () { return offset (-left, -top); }

	CRect& inset (CCoord dx, CCoord dy)
	{
		left += dx;
		right -= dx;
		top += dy;
		bottom -= dy;
		return *this;
	}
	CRect& inset (const CPoint& p) { return inset (p.x, p.y); }
	CRect& extend (CCoord dx, CCoord dy) { return inset (-dx, -dy); }
	CRect& extend (const CPoint& p) { return extend (p.x, p.y); }

	CRect& normalize ()
	{
		if (left > right)
			std::swap (left, right);
		if (top > bottom)
			std::swap (top, bottom);
		return *this;
	}

	bool isEmpty () const { return right <= left || bottom <= top; }

	/** True when p lies inside: left and top inclusive, right and bottom exclusive. */
	bool pointInside (const CPoint& p) const
	{
		return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
	}
	bool rectOverlap (const CRect& o) const
	{
		return right > o.left && left < o.right && bottom > o.top && top < o.bottom;
	}
	/** True when o lies completely inside this rectangle. */
	bool rectInside (const CRect& o) const
	{
		return o.left >= left && o.right <= right && o.top >= top && o.bottom <= bottom;
	}

	/** Intersects with o (an empty result keeps left <= right, top <= bottom). */
	CRect& bound (const CRect& o)
	{
		left = std::max (left, o.left);
		top = std::max (top, o.top);
		right = std::min (right, o.right);
		bottom = std::min (bottom, o.bottom);
		if (right < left)
			right = left;
		if (bottom < top)
			bottom = top;
		return *this;
	}
	/** Grows to include o. */
	CRect& unite (const CRect& o)
	{
		left = std::min (left, o.left);
		top = std::min (top, o.top);
		right = std::max (right, o.right);
		bottom = std::max (bottom, o.bottom);
		return *this;
	}

	/** Rounds the edges outward to whole pixels. */
	CRect& makeIntegral ()
	{
		left = std::floor (left);
		top = std::floor (top);
		right = std::ceil (right);
		bottom = std::ceil (bottom);
		return *this;
	}

	CCoord left {0.};
	CCoord top {0.};
	CCoord right {0.};
	CCoord bottom {0.};
};

//------------------------------------------------------------------------
} // VSTGUI
