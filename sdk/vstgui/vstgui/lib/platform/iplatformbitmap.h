// IPlatformBitmap: an image held by the platform's graphics library (a cairo image
// surface on Linux, a WIC bitmap on Windows), behind CBitmap.
#pragma once

#include "../cpoint.h"
#include "../vstguibase.h"
#include <cstdint>

namespace VSTGUI {

class IPlatformBitmapPixelAccess;

//------------------------------------------------------------------------
/** 32-bit premultiplied pixels of one resolution of a bitmap. */
class IPlatformBitmap : public AtomicReferenceCounted
{
public:
	/** Size in pixels. */
	virtual CPoint getSize () const = 0;
	/** Pixels per view unit (2 for a "#2x" image). */
	virtual double getScaleFactor () const = 0;
	virtual void setScaleFactor (double factor) = 0;
	/** Direct access to the pixels until the returned object is released; null on failure. */
	virtual SharedPointer<IPlatformBitmapPixelAccess> lockPixels () = 0;
	/** Writes the image as a PNG file. */
	virtual bool writePNG (UTF8StringPtr path) const = 0;
};

using PlatformBitmapPtr = SharedPointer<IPlatformBitmap>;

//------------------------------------------------------------------------
/** The locked pixels of a bitmap: rows of 32-bit pixels, blue, green, red, alpha in
    memory order, premultiplied. Changes are handed back to the bitmap on release. */
class IPlatformBitmapPixelAccess : public AtomicReferenceCounted
{
public:
	virtual uint8_t* getAddress () const = 0;
	virtual uint32_t getBytesPerRow () const = 0;
	/** False for an opaque image whose alpha bytes are undefined. */
	virtual bool hasAlpha () const = 0;
};

//------------------------------------------------------------------------
} // VSTGUI
