// A point in view coordinates.
#pragma once

#include "vstguifwd.h"

namespace VSTGUI {

//------------------------------------------------------------------------
struct CPoint
{
	constexpr CPoint () = default;
	constexpr CPoint (CCoord x, CCoord y) : x (x), y (y) {}

	// Sets both coordinates in place and returns the point for chaining.
	CPoint& operator() (CCoord nx, CCoord ny)
	{
		x = nx;
		y = ny;
		return *this;
	}

	// Coordinates are compared exactly as floating-point values.
	bool operator== (const CPoint& other) const { return x == other.x && y == other.y; }
	bool operator!= (const CPoint& other) const { return !(*this == other); }

	CPoint operator+ (const CPoint& other) const { return CPoint (x + other.x, y + other.y); }
	CPoint operator- (const CPoint& other) const { return CPoint (x - other.x, y - other.y); }
	CPoint operator- () const { return CPoint (-x, -y); }
	// These change the point in place through offset, unlike + and -, which return a new point.
	CPoint& operator+= (const CPoint& other) { return offset (other.x, other.y); }
	CPoint& operator-= (const CPoint& other) { return offset (-other.x, -other.y); }

	CPoint& offset (CCoord dx, CCoord dy)
	{
		x += dx;
		y += dy;
		return *this;
	}
	CPoint& offset (const CPoint& p) { return offset (p.x, p.y); }
	// Moves by minus p, which undoes offset (p).
	CPoint& offsetInverse (const CPoint& p) { return offset (-p.x, -p.y); }

	// A default-constructed point is (0, 0).
	CCoord x {0.};
	CCoord y {0.};
};

//------------------------------------------------------------------------
} // VSTGUI
