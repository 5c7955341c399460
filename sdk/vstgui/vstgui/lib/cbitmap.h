// Bitmaps: PNG files from the resource folder, or blank images to draw into.
#pragma once

#include "ccolor.h"
#include "crect.h"
#include "cresourcedescription.h"
#include "platform/iplatformbitmap.h"
#include "vstguibase.h"
#include <string>
#include <vector>

namespace VSTGUI {

//------------------------------------------------------------------------
/** An image held by the platform (IPlatformBitmap). Main thread only.

    A bitmap may hold the same image at several resolutions: the one it was made with and
    more added with addBitmap (a "knob#2x.png" beside "knob.png"). Drawing picks the one
    that suits the device: the smallest whose scale factor reaches the device's pixels per
    unit (zoom times content scale), else the largest; so above 1 a 2x image is chosen. */
class CBitmap : public CBaseObject
{
public:
	/** Loads a PNG: an absolute path as it is, any other name inside the resource folder.
	    A file that is missing or not a PNG gives an empty bitmap (isLoaded () is false, size 0).
	    A file name whose stem ends in "#<n>x" ("knob#2x.png") holds an image of scale
	    factor n: its size in view coordinates is its pixel size divided by n. */
	explicit CBitmap (const CResourceDescription& desc);
	/** A blank (transparent) bitmap of the given size in pixels. */
	CBitmap (CCoord width, CCoord height);
	explicit CBitmap (CPoint size, double scaleFactor = 1.);
	~CBitmap () noexcept override;

	CBitmap (const CBitmap&) = delete;
	CBitmap& operator= (const CBitmap&) = delete;

	/** Draws the part of the bitmap that starts at offset into rect, unscaled, clipped to
	    rect, with the given opacity. The offset may be fractional. */
	virtual void draw (CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint (0, 0),
	                   float alpha = 1.f);

	/** Size in view coordinates (pixels divided by the scale factor). */
	CCoord getWidth () const;
	CCoord getHeight () const;
	CPoint getSize () const { return CPoint (getWidth (), getHeight ()); }
	double getScaleFactor () const { return scaleFactor; }

	/** True when the bitmap holds an image. */
	bool isLoaded () const { return platformBitmap != nullptr; }
	const CResourceDescription& getResourceDescription () const { return resourceDesc; }

	/** Adds the image of bitmap as another resolution of this one; false (nothing added) when
	    either holds no image, a resolution of that scale factor is already held, or its size
	    in view coordinates differs from this bitmap's. */
	bool addBitmap (CBitmap* bitmap);
	/** The resolution to draw at deviceScale pixels per unit (null without an image). */
	PlatformBitmapPtr getBestPlatformBitmapForScaleFactor (double deviceScale) const;
	/** The number of resolutions held (0 without an image). */
	size_t getNumResolutions () const;

	/** The scale factor that a resource name states ("knob#2x.png", "knob#2x"), or 0 when
	    it states none. */
	static double scaleFactorFromName (const std::string& name);
	/** The name without its "#<n>x" scale suffix (the extension kept). */
	static std::string nameWithoutScaleFactor (const std::string& name);

	/** Writes the bitmap as a PNG file; false when it has no image or the file cannot be written. */
	bool writePNG (UTF8StringPtr path) const;

	/** The platform's image of the bitmap's own resolution, or null when it holds none. */
	const PlatformBitmapPtr& getPlatformBitmap () const { return platformBitmap; }

	/** The folder that relative resource names are resolved against (the module's resource
	    folder). Set once at start-up; empty means the working directory. */
	static void setResourceBasePath (const std::string& path);
	static const std::string& getResourceBasePath ();
	/** The file path a resource name resolves to. */
	static std::string resolveResourcePath (const std::string& name);

private:
	CResourceDescription resourceDesc;
	PlatformBitmapPtr platformBitmap;
	double scaleFactor {1.};
	std::vector<PlatformBitmapPtr> moreResolutions;
};

//------------------------------------------------------------------------
/** Reads and writes single pixels of a bitmap. */
class CBitmapPixelAccess : public CBaseObject
{
public:
	/** Access to the pixels of bitmap; null when it holds no image. With alphaPremultiplied
	    false, colours are read and written unpremultiplied. */
	static SharedPointer<CBitmapPixelAccess> create (CBitmap* bitmap, bool alphaPremultiplied = true);

	/** Moves to pixel (x, y); false when it lies outside the bitmap. */
	bool setPosition (uint32_t x, uint32_t y);
	uint32_t getX () const { return x; }
	uint32_t getY () const { return y; }
	void getColor (CColor& color) const;
	void setColor (const CColor& color);
	uint32_t getBitmapWidth () const { return width; }
	uint32_t getBitmapHeight () const { return height; }

	~CBitmapPixelAccess () noexcept override;

private:
	CBitmapPixelAccess (CBitmap* bitmap, bool alphaPremultiplied);

	SharedPointer<CBitmap> bitmap;
	SharedPointer<IPlatformBitmapPixelAccess> pixels;
	bool premultiplied;
	uint32_t width {0};
	uint32_t height {0};
	uint32_t x {0};
	uint32_t y {0};
};

//------------------------------------------------------------------------
} // VSTGUI
