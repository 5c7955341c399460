// IPlatformFactory: makes the platform's windows, timers, bitmaps, fonts and offscreen
// drawing surfaces. Each platform builds one (X11, cairo and pango on Linux; Win32,
// Direct2D, DirectWrite and WIC on Windows); getPlatformFactory answers it.
#pragma once

#include "iplatformbitmap.h"
#include "iplatformfont.h"
#include "iplatformframe.h"
#include "iplatformgraphicsdevice.h"
#include "iplatformtimer.h"
#include "../cstring.h"
#include <string>

namespace VSTGUI {

//------------------------------------------------------------------------
class IPlatformFactory
{
public:
	virtual ~IPlatformFactory () noexcept = default;

	/** A window of size (frame coordinates) inside the host's window parent, of type
	    parentType (kDefaultNative: the platform's own), calling back through frame until
	    its onFrameClosed; null when the type is not the platform's or the window cannot be
	    made. */
	virtual SharedPointer<IPlatformFrame> createFrame (IPlatformFrameCallback* frame, const CRect& size,
	                                                   void* parent, PlatformType parentType,
	                                                   IPlatformFrameConfig* config) const = 0;
	/** A stopped timer that calls callback. */
	virtual PlatformTimerPtr createTimer (IPlatformTimerCallback* callback) const = 0;

	/** A transparent bitmap of size pixels; null when it cannot be made. */
	virtual PlatformBitmapPtr createBitmap (const CPoint& size) const = 0;
	/** A bitmap from a PNG file; null when the file is missing or not a PNG. */
	virtual PlatformBitmapPtr createBitmapFromPath (const std::string& path) const = 0;
	/** The font for name (an empty name is the sans-serif font), size in pixels and
	    CTxtFace style bits; never null (a missing family falls back). */
	virtual PlatformFontPtr createFont (const UTF8String& name, CCoord size, int32_t style) const = 0;
	/** A device that draws into bitmap, whose surface is surfaceRect (view coordinates)
	    at scaleFactor pixels per unit; null when bitmap cannot be drawn into. */
	virtual PlatformGraphicsDeviceContextPtr createOffscreenContext (IPlatformBitmap& bitmap,
	                                                                 const CRect& surfaceRect,
	                                                                 double scaleFactor) const = 0;
};

/** The platform's factory; it lives as long as the module. */
const IPlatformFactory& getPlatformFactory ();

//------------------------------------------------------------------------
} // VSTGUI
