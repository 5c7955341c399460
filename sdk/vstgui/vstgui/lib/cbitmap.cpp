// Bitmaps: the platform's images, loaded from PNG files.
#include "cbitmap.h"
#include "cdrawcontext.h"
#include "platform/iplatformfactory.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace VSTGUI {

namespace {
//------------------------------------------------------------------------
std::string& resourceBasePath ()
{
	// A function-local static, so the path is built on first use whatever order static objects
	// start in; it stays empty until setResourceBasePath is called.
	static std::string path;
	return path;
}

//------------------------------------------------------------------------
PlatformBitmapPtr createBlankBitmap (CCoord width, CCoord height, double scaleFactor)
{
	// Written as !(x >= 1.) so that a NaN size is rejected along with anything below one pixel;
	// sizes above 32767 pixels are rejected too.
	if (!(width >= 1.) || !(height >= 1.) || width > 32767. || height > 32767.)
		return nullptr;
	// Fractional sizes round up to whole pixels: 150.75 pixels becomes 151.
	auto bitmap = getPlatformFactory ().createBitmap (CPoint (std::ceil (width), std::ceil (height)));
	if (bitmap)
		bitmap->setScaleFactor (scaleFactor);
	return bitmap;
}

//------------------------------------------------------------------------
bool isAbsolutePath (const std::string& path)
{
	// Callers must pass a non-empty name, since path[0] is read unchecked; resolveResourcePath
	// tests for empty first.
	if (path[0] == '/')
		return true;
#if defined(_WIN32)
	// "C:\...", "C:/..." and "\\server\..."
	if (path[0] == '\\')
		return true;
	// Needs at least three characters, so "C:x" (drive-relative) counts as relative.
	return path.size () > 2 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
#else
	return false;
#endif
}
} // anonymous

//------------------------------------------------------------------------
void CBitmap::setResourceBasePath (const std::string& path) { resourceBasePath () = path; }
// Returns a reference to the shared string, so a later setResourceBasePath changes what an earlier
// caller sees.
const std::string& CBitmap::getResourceBasePath () { return resourceBasePath (); }

//------------------------------------------------------------------------
std::string CBitmap::resolveResourcePath (const std::string& name)
{
	// An empty name is returned unchanged before isAbsolutePath, which would otherwise read its
	// first character.
	if (name.empty () || isAbsolutePath (name))
		return name;
	const auto& base = resourceBasePath ();
	if (base.empty ())
		return name;
	// A separator is added only when missing: base "/res" or "/res/" with "knob.png" both give
	// "/res/knob.png".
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
		// An integer id becomes a numbered file name, zero-padded to five digits: id 42 gives
		// "bmp00042.png".
		std::snprintf (buffer, sizeof (buffer), "bmp%05d.png", static_cast<int> (desc.id));
		name = buffer;
	}
	if (name.empty ())
		return;
	// The suffix check below reads the unresolved name, not the full path, but both end in the
	// same stem.
	const auto path = resolveResourcePath (name);
	platformBitmap = getPlatformFactory ().createBitmapFromPath (path);
	// On a failed load the bitmap stays empty and scaleFactor keeps its default of 1.
	if (!platformBitmap)
		return;
	if (const double stated = scaleFactorFromName (name); stated > 0.)
		scaleFactor = stated;
	// The platform image gets the same factor, so its view size matches getWidth and getHeight: 64
	// pixels at 2x is 32 units.
	platformBitmap->setScaleFactor (scaleFactor);
}

//------------------------------------------------------------------------
namespace {
// The position of the "#<n>x" suffix at the end of name's stem and the end of the stem,
// or npos when there is none.
std::pair<size_t, size_t> findScaleSuffix (const std::string& name)
{
	// A dot before the last slash ("res.v2/knob") is in a folder name, so the stem then runs to
	// the end of the name.
	const auto slash = name.find_last_of ('/');
	auto stemEnd = name.find_last_of ('.');
	if (stemEnd == std::string::npos || (slash != std::string::npos && stemEnd < slash))
		stemEnd = name.size ();
	// At least "#", one digit and "x" must fit before stemEnd, hence the minimum of 3.
	if (stemEnd < 3 || name[stemEnd - 1] != 'x')
		return {std::string::npos, stemEnd};
	size_t digits = stemEnd - 1;
	// Walks back over the digits; for "knob#2x.png" (stemEnd 7) it stops at index 5 with name[4]
	// == '#'.
	while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
		--digits;
	// Rejects "knobx" (no digits), digits reaching the start (no room for '#') and digits not
	// preceded by '#'.
	if (digits == stemEnd - 1 || digits == 0 || name[digits - 1] != '#')
		return {std::string::npos, stemEnd};
	return {digits - 1, stemEnd};
}
} // anonymous

//------------------------------------------------------------------------
double CBitmap::scaleFactorFromName (const std::string& name)
{
	const auto [hash, stemEnd] = findScaleSuffix (name);
	// stemEnd - hash counts '#', the digits and 'x', so more than 6 means more than four digits
	// and is treated as no suffix.
	if (hash == std::string::npos || stemEnd - hash > 6)
		return 0.;
	// Takes only the digits: for "knob#2x.png", hash 4 and stemEnd 7 give substr (5, 1) = "2", so
	// the factor is 2.
	const double factor = std::atof (name.substr (hash + 1, stemEnd - hash - 2).c_str ());
	// "#0x" reads as 0, which means no stated factor.
	return factor > 0. ? factor : 0.;
}

//------------------------------------------------------------------------
std::string CBitmap::nameWithoutScaleFactor (const std::string& name)
{
	const auto [hash, stemEnd] = findScaleSuffix (name);
	if (hash == std::string::npos)
		return name;
	// Joins what comes before '#' with everything from the stem's end: "knob#2x.png" becomes
	// "knob.png".
	return name.substr (0, hash) + name.substr (stemEnd);
}

//------------------------------------------------------------------------
bool CBitmap::addBitmap (CBitmap* bitmap)
{
	// A bitmap cannot be added to itself, and neither side may lack an image.
	if (!platformBitmap || !bitmap || !bitmap->platformBitmap || bitmap == this)
		return false;
	const double scale = bitmap->scaleFactor;
	// The primary resolution's factor counts as held too, so a duplicate factor is refused either
	// way.
	if (scale == scaleFactor)
		return false;
	for (const auto& r : moreResolutions)
		if (r->getScaleFactor () == scale)
			return false;
	// Sizes are compared in view coordinates: a 128-pixel image at 2x matches a 64-pixel one at
	// 1x. The comparison is exact on doubles.
	if (bitmap->getWidth () != getWidth () || bitmap->getHeight () != getHeight ())
		return false;
	// Only the other bitmap's platform image is kept, not the CBitmap object.
	moreResolutions.push_back (bitmap->platformBitmap);
	return true;
}

//------------------------------------------------------------------------
size_t CBitmap::getNumResolutions () const
{
	// The added resolutions are not counted without an image; addBitmap cannot add any then
	// anyway.
	return platformBitmap ? 1 + moreResolutions.size () : 0;
}

//------------------------------------------------------------------------
PlatformBitmapPtr CBitmap::getBestPlatformBitmapForScaleFactor (double deviceScale) const
{
	// the smallest resolution that reaches deviceScale, else the largest
	constexpr double kTolerance = 1e-9;
	// The primary image is the starting candidate, so it is returned when no other resolution
	// wins.
	PlatformBitmapPtr best = platformBitmap;
	double bestScale = scaleFactor;
	for (const auto& r : moreResolutions)
	{
		const double scale = r->getScaleFactor ();
		// The tolerance lets a device scale computed as 2.0000000001 still count 2x as reaching
		// it.
		const bool bestReaches = bestScale + kTolerance >= deviceScale;
		const bool reaches = scale + kTolerance >= deviceScale;
		// With 1x, 2x and 3x held: at device scale 1.5 the 2x image wins, the smallest that
		// reaches; at 4 nothing reaches and the largest, 3x, wins.
		if ((reaches && (!bestReaches || scale < bestScale)) ||
		    (!reaches && !bestReaches && scale > bestScale))
		{
			best = r;
			bestScale = scale;
		}
	}
	return best;
}

//------------------------------------------------------------------------
CBitmap::CBitmap (CCoord width, CCoord height) : platformBitmap (createBlankBitmap (width, height, 1.)) {}

//------------------------------------------------------------------------
CBitmap::CBitmap (CPoint size, double scale)
: platformBitmap (scale > 0. ? createBlankBitmap (size.x * scale, size.y * scale, scale) : nullptr)
, scaleFactor (scale > 0. ? scale : 1.)
{
}

//------------------------------------------------------------------------
CBitmap::~CBitmap () noexcept = default;

//------------------------------------------------------------------------
void CBitmap::draw (CDrawContext* context, const CRect& rect, const CPoint& offset, float alpha)
{
	// A null context draws nothing; otherwise the context picks the resolution.
	if (context)
		context->drawBitmap (this, rect, offset, alpha);
}

//------------------------------------------------------------------------
CCoord CBitmap::getWidth () const
{
	// Pixel size divided by the scale factor: 200 pixels at 2x is 100 units. A bitmap without an
	// image reports 0.
	return platformBitmap ? platformBitmap->getSize ().x / scaleFactor : 0.;
}

//------------------------------------------------------------------------
CCoord CBitmap::getHeight () const
{
	return platformBitmap ? platformBitmap->getSize ().y / scaleFactor : 0.;
}

//------------------------------------------------------------------------
bool CBitmap::writePNG (UTF8StringPtr path) const
{
	if (!platformBitmap || !path)
		return false;
	return platformBitmap->writePNG (path);
}

//------------------------------------------------------------------------
// CBitmapPixelAccess
//------------------------------------------------------------------------
SharedPointer<CBitmapPixelAccess> CBitmapPixelAccess::create (CBitmap* bitmap, bool alphaPremultiplied)
{
	// A bitmap without an image gives no access object.
	if (!bitmap || !bitmap->isLoaded ())
		return nullptr;
	auto access = owned (new CBitmapPixelAccess (bitmap, alphaPremultiplied));
	// Null as well when the platform could not lock the pixels.
	return access->pixels ? access : nullptr;
}

//------------------------------------------------------------------------
CBitmapPixelAccess::CBitmapPixelAccess (CBitmap* bitmap, bool alphaPremultiplied)
: bitmap (bitmap), premultiplied (alphaPremultiplied)
{
	const auto& platformBitmap = bitmap->getPlatformBitmap ();
	// The lock is held in pixels, and the SharedPointer in bitmap keeps the bitmap alive while
	// this object exists.
	pixels = platformBitmap->lockPixels ();
	const auto size = platformBitmap->getSize ();
	// Width and height are the platform image's pixel counts, not view coordinates, so a 2x bitmap
	// has twice its getWidth here.
	width = static_cast<uint32_t> (size.x);
	height = static_cast<uint32_t> (size.y);
}

//------------------------------------------------------------------------
CBitmapPixelAccess::~CBitmapPixelAccess () noexcept = default;

//------------------------------------------------------------------------
bool CBitmapPixelAccess::setPosition (uint32_t newX, uint32_t newY)
{
	// This is the only way to move, so x and y stay inside the bitmap, which getColor and setColor
	// rely on since they do not check.
	if (newX >= width || newY >= height)
		return false;
	x = newX;
	y = newY;
	return true;
}

//------------------------------------------------------------------------
void CBitmapPixelAccess::getColor (CColor& color) const
{
	const auto data = pixels->getAddress ();
	const auto stride = pixels->getBytesPerRow ();
	uint32_t pixel;
	// Each row is bytesPerRow long and each pixel four bytes; memcpy reads a whole 32-bit word
	// even when the address is unaligned.
	std::memcpy (&pixel, data + static_cast<size_t> (y) * static_cast<size_t> (stride) + x * 4u, 4);
	const bool hasAlpha = pixels->hasAlpha ();
	// The word holds alpha in the top byte, then red, green and blue; without an alpha channel
	// every pixel reads as opaque.
	uint32_t a = hasAlpha ? (pixel >> 24) & 0xFF : 255;
	uint32_t r = (pixel >> 16) & 0xFF;
	uint32_t g = (pixel >> 8) & 0xFF;
	uint32_t b = pixel & 0xFF;
	// Fully transparent and fully opaque pixels are left as stored, which also avoids dividing by
	// zero.
	if (!premultiplied && a != 0 && a != 255)
	{
		// Unpremultiplied with rounding and capped at 255: stored red 64 at alpha 128 gives (16320
		// + 64) / 128 = 128.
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
	const auto data = pixels->getAddress ();
	const auto stride = pixels->getBytesPerRow ();
	uint32_t a = color.alpha, r = color.red, g = color.green, b = color.blue;
	if (!premultiplied)
	{
		// Premultiplied with rounding: red 200 at alpha 128 stores (25600 + 127) / 255 = 100,
		// which reads back unpremultiplied as 199.
		r = (r * a + 127) / 255;
		g = (g * a + 127) / 255;
		b = (b * a + 127) / 255;
	}
	const uint32_t pixel = (a << 24) | (r << 16) | (g << 8) | b;
	// Written with the same layout and offset that getColor reads.
	std::memcpy (data + static_cast<size_t> (y) * static_cast<size_t> (stride) + x * 4u, &pixel, 4);
}

//------------------------------------------------------------------------
} // VSTGUI
