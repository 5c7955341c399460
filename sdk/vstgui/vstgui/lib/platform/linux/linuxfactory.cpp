// The platform factory on Linux: X11 windows and run loop timers; drawing with cairo,
// pango and fontconfig.
#include "../iplatformfactory.h"
#include "../cairo/cairobitmap.h"
#include "../cairo/cairographicscontext.h"
#include "../cairo/pangofont.h"
#include "x11frame.h"
#include <cairo.h>

namespace VSTGUI {
namespace X11 {
namespace {

//------------------------------------------------------------------------
// A timer on the module's current run loop.
class Timer : public IPlatformTimer, ITimerHandler
{
public:
	// callback is not owned and is called with no null check, so it must outlive the timer.
	explicit Timer (IPlatformTimerCallback* callback) : callback (callback) {}
	~Timer () noexcept override { stop (); }

	// Stopping first means a running timer is registered again with the new period rather than
	// added twice; answers true in every case.
	bool start (uint32_t periodMs) override
	{
		stop ();
		RunLoop::addTimer (this, periodMs);
		running = true;
		return true;
	}
	bool stop () override
	{
		// False when not running, so a second stop, or the destructor after a stop, does not
		// remove it from the run loop again.
		if (!running)
			return false;
		running = false;
		RunLoop::removeTimer (this);
		return true;
	}
	void onTimer () override { callback->fire (); }

private:
	IPlatformTimerCallback* callback;
	bool running {false};
};

//------------------------------------------------------------------------
class Factory : public IPlatformFactory
{
public:
	SharedPointer<IPlatformFrame> createFrame (IPlatformFrameCallback* frame, const CRect& size,
	                                           void* parent, PlatformType parentType,
	                                           IPlatformFrameConfig* config) const override
	{
		// Only an X11 embed window id or the default type is accepted; the pointer carries the
		// window id as an integer, narrowed to X11's 32-bit id below.
		if (parentType != PlatformType::kX11EmbedWindowID && parentType != PlatformType::kDefaultNative)
			return nullptr;
		const auto window = static_cast<uint32_t> (reinterpret_cast<uintptr_t> (parent));
		// A config that is not an X11 FrameConfig becomes null here, and X11::createFrame then
		// makes no frame, since it needs the config's run loop.
		return X11::createFrame (frame, size, window, dynamic_cast<FrameConfig*> (config));
	}
	PlatformTimerPtr createTimer (IPlatformTimerCallback* callback) const override
	{
		return makeOwned<Timer> (callback);
	}
	PlatformBitmapPtr createBitmap (const CPoint& size) const override
	{
		return Cairo::Bitmap::create (size);
	}
	PlatformBitmapPtr createBitmapFromPath (const std::string& path) const override
	{
		return Cairo::Bitmap::createFromPath (path);
	}
	PlatformFontPtr createFont (const UTF8String& name, CCoord size, int32_t style) const override
	{
		return makeOwned<Cairo::PangoFont> (name, size, style);
	}
	PlatformGraphicsDeviceContextPtr createOffscreenContext (IPlatformBitmap& bitmap,
	                                                         const CRect& surfaceRect,
	                                                         double scaleFactor) const override
	{
		// Only cairo bitmaps can be drawn into; any other bitmap gives null.
		auto cairoBitmap = dynamic_cast<Cairo::Bitmap*> (&bitmap);
		if (!cairoBitmap)
			return nullptr;
		auto cr = cairo_create (cairoBitmap->getSurface ());
		PlatformGraphicsDeviceContextPtr device =
		    makeOwned<Cairo::GraphicsDeviceContext> (cr, surfaceRect, scaleFactor);
		cairo_destroy (cr);
		return device;
	}
};

} // anonymous
} // X11

//------------------------------------------------------------------------
const IPlatformFactory& getPlatformFactory ()
{
	// Made on the first call and destroyed with the module's other statics.
	static const X11::Factory factory;
	return factory;
}

//------------------------------------------------------------------------
} // VSTGUI
