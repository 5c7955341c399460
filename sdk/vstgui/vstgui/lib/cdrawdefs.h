// The drawing settings shared by CDrawContext and the platform's graphics devices:
// draw mode and line style.
#pragma once

#include "vstguibase.h"
#include <vector>

namespace VSTGUI {

//------------------------------------------------------------------------
enum CDrawModeFlags : uint32_t
{
	// kNonIntegralMode is a bit mask that CDrawMode keeps apart from the aliasing choice:
	// modeIgnoringIntegralMode clears these bits and integralMode tests them.
	kAliasing = 0,
	kAntiAliasing = 1,
	kNonIntegralMode = 0xF000000
};

class CDrawMode
{
public:
	// The constructor is implicit, so a plain flag such as kAntiAliasing can be passed wherever a
	// CDrawMode is expected, as setDrawMode (kAntiAliasing) does in CFrame::drawFocus.
	constexpr CDrawMode (uint32_t mode = kAliasing) : mode (mode) {}
	constexpr CDrawMode (const CDrawMode&) = default;
	CDrawMode& operator= (const CDrawMode&) = default;

	// Example: for kAntiAliasing | kNonIntegralMode this returns kAntiAliasing, integralMode () is
	// false and antiAliasing () is true.
	uint32_t modeIgnoringIntegralMode () const { return mode & ~kNonIntegralMode; }
	bool integralMode () const { return (mode & kNonIntegralMode) == 0; }
	// True only when the bits left after masking equal exactly kAntiAliasing, so any other low bit
	// set as well makes it false.
	bool antiAliasing () const { return modeIgnoringIntegralMode () == kAntiAliasing; }
	uint32_t operator() () const { return mode; }
	// Equality compares the raw bits, non-integral mask included, so kAntiAliasing and
	// kAntiAliasing | kNonIntegralMode are unequal.
	bool operator== (const CDrawMode& o) const { return mode == o.mode; }
	bool operator!= (const CDrawMode& o) const { return mode != o.mode; }

private:
	uint32_t mode;
};

//------------------------------------------------------------------------
class CLineStyle
{
public:
	enum LineCap
	{
		kLineCapButt = 0,
		kLineCapRound,
		kLineCapSquare
	};
	enum LineJoin
	{
		kLineJoinMiter = 0,
		kLineJoinRound,
		kLineJoinBevel
	};
	using CoordVector = std::vector<CCoord>;

	CLineStyle (LineCap cap = kLineCapButt, LineJoin join = kLineJoinMiter, CCoord dashPhase = 0.,
	            const CoordVector& dashLengths = {})
	: cap (cap), join (join), dashPhase (dashPhase), dashLengths (dashLengths)
	{
	}

	LineCap getLineCap () const { return cap; }
	LineJoin getLineJoin () const { return join; }
	CCoord getDashPhase () const { return dashPhase; }
	const CoordVector& getDashLengths () const { return dashLengths; }
	void setLineCap (LineCap c) { cap = c; }
	void setLineJoin (LineJoin j) { join = j; }
	void setDashPhase (CCoord p) { dashPhase = p; }
	void setDashLengths (const CoordVector& d) { dashLengths = d; }

	bool operator== (const CLineStyle& o) const
	{
		// The dash vectors are compared element by element, so two styles with the same dash
		// lengths but a different phase or cap are unequal.
		return cap == o.cap && join == o.join && dashPhase == o.dashPhase &&
		       dashLengths == o.dashLengths;
	}
	bool operator!= (const CLineStyle& o) const { return !(*this == o); }

private:
	LineCap cap;
	LineJoin join;
	CCoord dashPhase;
	CoordVector dashLengths;
};

extern const CLineStyle kLineSolid;
extern const CLineStyle kLineOnOffDash;

//------------------------------------------------------------------------
} // VSTGUI
