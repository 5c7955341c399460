// The platform factory on cairo, pango and fontconfig.
#include "../iplatformfactory.h"
#include "cairobitmap.h"
#include "cairographicscontext.h"
#include "pangofont.h"
#include <cairo.h>

namespace VSTGUI {
namespace Cairo {
namespace {

//------------------------------------------------------------------------
class Factory : public IPlatformFactory
{
public:
	PlatformBitmapPtr createBitmap (const CPoint& size) const override { return Bitmap::create (size); }
	PlatformBitmapPtr createBitmapFromPath (const std::string& path) const override
	{
		return Bitmap::createFromPath (path);
	}
	PlatformFontPtr createFont (const UTF8String& name, CCoord size, int32_t style) const override
	{
		// The font only stores name, size and style; pango resolves the face later, each time text
		// is measured or drawn.
		return makeOwned<PangoFont> (name, size, style);
	}
	PlatformGraphicsDeviceContextPtr createOffscreenContext (IPlatformBitmap& bitmap,
	                                                         const CRect& surfaceRect,
	                                                         double scaleFactor) const override
	{
		// Only bitmaps of this backend carry a cairo surface; any other kind gives no context.
		auto cairoBitmap = dynamic_cast<Bitmap*> (&bitmap);
		if (!cairoBitmap)
			return nullptr;
		auto cr = cairo_create (cairoBitmap->getSurface ());
		PlatformGraphicsDeviceContextPtr device =
		    makeOwned<GraphicsDeviceContext> (cr, surfaceRect, scaleFactor);
		// The device takes its own reference on cr, so the one from cairo_create is dropped here
		// and the context lives as long as the device.
		cairo_destroy (cr);
		return device;
	}
};

} // anonymous
} // Cairo

//------------------------------------------------------------------------
const IPlatformFactory& getPlatformFactory ()
{
	// One stateless factory, built on the first call; C++ constructs a function-local static only
	// once, even with concurrent first calls.
	static const Cairo::Factory factory;
	return factory;
}

//------------------------------------------------------------------------
} // VSTGUI
