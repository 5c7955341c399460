// Bitmaps as cairo image surfaces, loaded from PNG files.
#include "cbitmap.h"
#include "cdrawcontext.h"
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace VSTGUI {

namespace {
//------------------------------------------------------------------------
std::string& resourceBasePath ()
{
	static std::string path;
	return path;
}

//------------------------------------------------------------------------
cairo_surface_t* createBlankSurface (CCoord width, CCoord height)
{
	if (!(width >= 1.) || !(height >= 1.) || width > 32767. || height > 32767.)
		return nullptr;
	auto surface = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, static_cast<int> (std::ceil (width)),
	                                           static_cast<int> (std::ceil (height)));
	if (cairo_surface_status (surface) != CAIRO_STATUS_SUCCESS)
	{
		cairo_surface_destroy (surface);
		return nullptr;
	}
	return surface;
}
} // anonymous

//------------------------------------------------------------------------
void CBitmap::setResourceBasePath (const std::string& path) { resourceBasePath () = path; }
const std::string& CBitmap::getResourceBasePath () { return resourceBasePath (); }

//------------------------------------------------------------------------
std::string CBitmap::resolveResourcePath (const std::string& name)
{
	if (name.empty () || name[0] == '/')
		return name;
	const auto& base = resourceBasePath ();
	if (base.empty ())
		return name;
	return base.back () == '/' ? base + name : base + "/" + name;
}

//------------------------------------------------------------------------
CBitmap::CBitmap (const CResourceDescription& desc) : resourceDesc (desc)
{
	std::string name;
	if (desc.type == CResourceDescription::kStringType)
		name = desc.name;
	else if (desc.type == CResourceDescription::kIntegerType)
	{
		char buffer[32];
		std::snprintf (buffer, sizeof (buffer), "bmp%05d.png", static_cast<int> (desc.id));
		name = buffer;
	}
	if (name.empty ())
		return;
	const auto path = resolveResourcePath (name);
	auto s = cairo_image_surface_create_from_png (path.c_str ());
	if (cairo_surface_status (s) != CAIRO_STATUS_SUCCESS)
	{
		cairo_surface_destroy (s);
		return;
	}
	surface = s;
	if (const double stated = scaleFactorFromName (name); stated > 0.)
		scaleFactor = stated;
}

//------------------------------------------------------------------------
namespace {
// The position of the "#<n>x" suffix at the end of name's stem and the end of the stem,
// or npos when there is none.
std::pair<size_t, size_t> findScaleSuffix (const std::string& name)
{
	const auto slash = name.find_last_of ('/');
	auto stemEnd = name.find_last_of ('.');
	if (stemEnd == std::string::npos || (slash != std::string::npos && stemEnd < slash))
		stemEnd = name.size ();
	if (stemEnd < 3 || name[stemEnd - 1] != 'x')
		return {std::string::npos, stemEnd};
	size_t digits = stemEnd - 1;
	while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
		--digits;
	if (digits == stemEnd - 1 || digits == 0 || name[digits - 1] != '#')
		return {std::string::npos, stemEnd};
	return {digits - 1, stemEnd};
}
} // anonymous

//------------------------------------------------------------------------
double CBitmap::scaleFactorFromName (const std::string& name)
{
	const auto [hash, stemEnd] = findScaleSuffix (name);
	if (hash == std::string::npos || stemEnd - hash > 6)
		return 0.;
	const double factor = std::atof (name.substr (hash + 1, stemEnd - hash - 2).c_str ());
	return factor > 0. ? factor : 0.;
}

//------------------------------------------------------------------------
std::string CBitmap::nameWithoutScaleFactor (const std::string& name)
{
	const auto [hash, stemEnd] = findScaleSuffix (name);
	if (hash == std::string::npos)
		return name;
	return name.substr (0, hash) + name.substr (stemEnd);
}

//------------------------------------------------------------------------
bool CBitmap::addBitmap (CBitmap* bitmap)
{
	if (!surface || !bitmap || !bitmap->surface || bitmap == this)
		return false;
	const double scale = bitmap->scaleFactor;
	if (scale == scaleFactor)
		return false;
	for (const auto& r : moreResolutions)
		if (r.scaleFactor == scale)
			return false;
	if (bitmap->getWidth () != getWidth () || bitmap->getHeight () != getHeight ())
		return false;
	moreResolutions.push_back ({cairo_surface_reference (bitmap->surface), scale});
	return true;
}

//------------------------------------------------------------------------
size_t CBitmap::getNumResolutions () const
{
	return surface ? 1 + moreResolutions.size () : 0;
}

//------------------------------------------------------------------------
cairo_surface_t* CBitmap::getBestSurfaceForScaleFactor (double deviceScale, double& surfaceScale) const
{
	// the smallest resolution that reaches deviceScale, else the largest
	constexpr double kTolerance = 1e-9;
	cairo_surface_t* best = surface;
	double bestScale = scaleFactor;
	for (const auto& r : moreResolutions)
	{
		const bool bestReaches = bestScale + kTolerance >= deviceScale;
		const bool reaches = r.scaleFactor + kTolerance >= deviceScale;
		if ((reaches && (!bestReaches || r.scaleFactor < bestScale)) ||
		    (!reaches && !bestReaches && r.scaleFactor > bestScale))
		{
			best = r.surface;
			bestScale = r.scaleFactor;
		}
	}
	surfaceScale = bestScale;
	return best;
}

//------------------------------------------------------------------------
CBitmap::CBitmap (CCoord width, CCoord height) : surface (createBlankSurface (width, height)) {}

//------------------------------------------------------------------------
CBitmap::CBitmap (CPoint size, double scale)
: surface (scale > 0. ? createBlankSurface (size.x * scale, size.y * scale) : nullptr)
, scaleFactor (scale > 0. ? scale : 1.)
{
}

//------------------------------------------------------------------------
CBitmap::~CBitmap () noexcept
{
	for (auto& r : moreResolutions)
		cairo_surface_destroy (r.surface);
	if (surface)
		cairo_surface_destroy (surface);
}

//------------------------------------------------------------------------
void CBitmap::draw (CDrawContext* context, const CRect& rect, const CPoint& offset, float alpha)
{
	if (context)
		context->drawBitmap (this, rect, offset, alpha);
}

//------------------------------------------------------------------------
CCoord CBitmap::getWidth () const
{
	return surface ? cairo_image_surface_get_width (surface) / scaleFactor : 0.;
}

//------------------------------------------------------------------------
CCoord CBitmap::getHeight () const
{
	return surface ? cairo_image_surface_get_height (surface) / scaleFactor : 0.;
}

//------------------------------------------------------------------------
bool CBitmap::writePNG (UTF8StringPtr path) const
{
	if (!surface || !path)
		return false;
	cairo_surface_flush (surface);
	return cairo_surface_write_to_png (surface, path) == CAIRO_STATUS_SUCCESS;
}

//------------------------------------------------------------------------
// CBitmapPixelAccess
//------------------------------------------------------------------------
SharedPointer<CBitmapPixelAccess> CBitmapPixelAccess::create (CBitmap* bitmap, bool alphaPremultiplied)
{
	if (!bitmap || !bitmap->isLoaded ())
		return nullptr;
	return owned (new CBitmapPixelAccess (bitmap, alphaPremultiplied));
}

//------------------------------------------------------------------------
CBitmapPixelAccess::CBitmapPixelAccess (CBitmap* bitmap, bool alphaPremultiplied)
: bitmap (bitmap), premultiplied (alphaPremultiplied)
{
	auto surface = bitmap->getCairoSurface ();
	cairo_surface_flush (surface);
	width = static_cast<uint32_t> (cairo_image_surface_get_width (surface));
	height = static_cast<uint32_t> (cairo_image_surface_get_height (surface));
}

//------------------------------------------------------------------------
CBitmapPixelAccess::~CBitmapPixelAccess () noexcept = default;

//------------------------------------------------------------------------
bool CBitmapPixelAccess::setPosition (uint32_t newX, uint32_t newY)
{
	if (newX >= width || newY >= height)
		return false;
	x = newX;
	y = newY;
	return true;
}

//------------------------------------------------------------------------
void CBitmapPixelAccess::getColor (CColor& color) const
{
	auto surface = bitmap->getCairoSurface ();
	const auto data = cairo_image_surface_get_data (surface);
	const auto stride = cairo_image_surface_get_stride (surface);
	uint32_t pixel;
	std::memcpy (&pixel, data + static_cast<size_t> (y) * static_cast<size_t> (stride) + x * 4u, 4);
	const bool hasAlpha = cairo_image_surface_get_format (surface) == CAIRO_FORMAT_ARGB32;
	uint32_t a = hasAlpha ? (pixel >> 24) & 0xFF : 255;
	uint32_t r = (pixel >> 16) & 0xFF;
	uint32_t g = (pixel >> 8) & 0xFF;
	uint32_t b = pixel & 0xFF;
	if (!premultiplied && a != 0 && a != 255)
	{
		r = std::min (255u, (r * 255 + a / 2) / a);
		g = std::min (255u, (g * 255 + a / 2) / a);
		b = std::min (255u, (b * 255 + a / 2) / a);
	}
	color = CColor (static_cast<uint8_t> (r), static_cast<uint8_t> (g), static_cast<uint8_t> (b),
	                static_cast<uint8_t> (a));
}

//------------------------------------------------------------------------
void CBitmapPixelAccess::setColor (const CColor& color)
{
	auto surface = bitmap->getCairoSurface ();
	const auto data = cairo_image_surface_get_data (surface);
	const auto stride = cairo_image_surface_get_stride (surface);
	uint32_t a = color.alpha, r = color.red, g = color.green, b = color.blue;
	if (!premultiplied)
	{
		r = (r * a + 127) / 255;
		g = (g * a + 127) / 255;
		b = (b * a + 127) / 255;
	}
	const uint32_t pixel = (a << 24) | (r << 16) | (g << 8) | b;
	std::memcpy (data + static_cast<size_t> (y) * static_cast<size_t> (stride) + x * 4u, &pixel, 4);
	cairo_surface_mark_dirty (surface);
}

//------------------------------------------------------------------------
} // VSTGUI
