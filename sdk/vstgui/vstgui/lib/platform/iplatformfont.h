// IPlatformFont: a font resolved by the platform's text library (pango and fontconfig
// on Linux, DirectWrite on Windows), behind CFontDesc; it measures and draws text.
#pragma once

#include "../ccolor.h"
#include "../cpoint.h"
#include "../vstguibase.h"

namespace VSTGUI {

class IPlatformGraphicsDeviceContext;

//------------------------------------------------------------------------
class IPlatformFont : public AtomicReferenceCounted
{
public:
	/** Ascent and descent in pixels. */
	virtual CCoord getAscent () const = 0;
	virtual CCoord getDescent () const = 0;
	/** Height of a capital H in pixels. */
	virtual CCoord getCapHeight () const = 0;

	/** Logical width of string. With a device, measured as it is drawn there (hinted for
	    the device's scale and transform); without one, unhinted, so that widths scale
	    linearly with the zoom. */
	virtual CCoord getStringWidth (IPlatformGraphicsDeviceContext* device, UTF8StringPtr string,
	                               bool antialias = true) const = 0;
	/** Draws string with its baseline starting at point (in the device's current
	    coordinates, the origin on whole device pixels), in color times the device's
	    global alpha, clipped to the device's clip rectangle. */
	virtual void drawString (IPlatformGraphicsDeviceContext& device, UTF8StringPtr string,
	                         const CPoint& point, const CColor& color, bool antialias) const = 0;
};

using PlatformFontPtr = SharedPointer<IPlatformFont>;

//------------------------------------------------------------------------
} // VSTGUI
