// Bitmaps as cairo image surfaces.
#include "cairobitmap.h"
#include <cairo.h>

namespace VSTGUI {
namespace Cairo {

namespace {
//------------------------------------------------------------------------
// The pixels of a surface: flushed when locked, marked dirty when released.
class PixelAccess : public IPlatformBitmapPixelAccess
{
public:
	// Takes its own reference, so the pixels stay valid even if the Bitmap is destroyed while this
	// lock is still held.
	explicit PixelAccess (cairo_surface_t* s) : surface (cairo_surface_reference (s))
	{
		// Finishes any drawing cairo still holds back, so the bytes read through getAddress are
		// current.
		cairo_surface_flush (surface);
	}
	~PixelAccess () noexcept override
	{
		// Tells cairo the pixels may have been written directly, so it drops anything it cached
		// about them; then the reference taken in the constructor is released.
		cairo_surface_mark_dirty (surface);
		cairo_surface_destroy (surface);
	}

	uint8_t* getAddress () const override { return cairo_image_surface_get_data (surface); }
	uint32_t getBytesPerRow () const override
	{
		// Stride in bytes, which cairo may pad beyond width times four.
		return static_cast<uint32_t> (cairo_image_surface_get_stride (surface));
	}
	bool hasAlpha () const override
	{
		return cairo_image_surface_get_format (surface) == CAIRO_FORMAT_ARGB32;
	}

private:
	cairo_surface_t* surface;
};
} // anonymous

//------------------------------------------------------------------------
Bitmap::Bitmap (cairo_surface_t* surface) : surface (surface) {}

//------------------------------------------------------------------------
Bitmap::~Bitmap () noexcept { cairo_surface_destroy (surface); }

//------------------------------------------------------------------------
PlatformBitmapPtr Bitmap::create (const CPoint& size)
{
	auto surface = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, static_cast<int> (size.x),
	                                           static_cast<int> (size.y));
	// On failure cairo returns an error surface rather than null, so the status decides; such a
	// surface is destroyed and the caller gets a null bitmap.
	if (cairo_surface_status (surface) != CAIRO_STATUS_SUCCESS)
	{
		cairo_surface_destroy (surface);
		return nullptr;
	}
	return makeOwned<Bitmap> (surface);
}

//------------------------------------------------------------------------
PlatformBitmapPtr Bitmap::createFromPath (const std::string& path)
{
	auto surface = cairo_image_surface_create_from_png (path.c_str ());
	// Same status check: a missing file or non-PNG data gives an error surface, which is released
	// here.
	if (cairo_surface_status (surface) != CAIRO_STATUS_SUCCESS)
	{
		cairo_surface_destroy (surface);
		return nullptr;
	}
	return makeOwned<Bitmap> (surface);
}

//------------------------------------------------------------------------
CPoint Bitmap::getSize () const
{
	// Size in surface pixels; the scale factor is not applied here.
	return CPoint (cairo_image_surface_get_width (surface), cairo_image_surface_get_height (surface));
}

//------------------------------------------------------------------------
SharedPointer<IPlatformBitmapPixelAccess> Bitmap::lockPixels ()
{
	return makeOwned<PixelAccess> (surface);
}

//------------------------------------------------------------------------
bool Bitmap::writePNG (UTF8StringPtr path) const
{
	if (!path)
		return false;
	// Flushes pending drawing so the file holds what was drawn.
	cairo_surface_flush (surface);
	return cairo_surface_write_to_png (surface, path) == CAIRO_STATUS_SUCCESS;
}

//------------------------------------------------------------------------
} // Cairo
} // VSTGUI
