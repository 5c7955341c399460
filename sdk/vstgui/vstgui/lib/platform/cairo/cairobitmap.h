// Bitmaps as cairo image surfaces (32-bit premultiplied ARGB).
#pragma once

#include "../iplatformbitmap.h"
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {
namespace Cairo {

//------------------------------------------------------------------------
class Bitmap : public IPlatformBitmap
{
public:
	/** Takes over the reference on surface. */
	explicit Bitmap (cairo_surface_t* surface);
	~Bitmap () noexcept override;

	/** A transparent bitmap of size pixels; null when cairo cannot make it. */
	static PlatformBitmapPtr create (const CPoint& size);
	/** A bitmap from a PNG file; null when it is missing or not a PNG. */
	static PlatformBitmapPtr createFromPath (const std::string& path);

	CPoint getSize () const override;
	double getScaleFactor () const override { return scaleFactor; }
	void setScaleFactor (double factor) override { scaleFactor = factor; }
	SharedPointer<IPlatformBitmapPixelAccess> lockPixels () override;
	bool writePNG (UTF8StringPtr path) const override;

	cairo_surface_t* getSurface () const { return surface; }

private:
	cairo_surface_t* surface;
	double scaleFactor {1.};
};

//------------------------------------------------------------------------
} // Cairo
} // VSTGUI
