// IPlatformFrame: the window behind a CFrame. The offscreen frame has none; a
// windowing backend (or a test) supplies one with CFrame::setPlatformFrame.
#pragma once

#include "../cbuttonstate.h"
#include "../crect.h"
#include "../vstguibase.h"

namespace VSTGUI {

//------------------------------------------------------------------------
/** Platform-specific settings for CFrame::open (X11::FrameConfig on Linux). */
struct IPlatformFrameConfig
{
	virtual ~IPlatformFrameConfig () noexcept = default;
};

//------------------------------------------------------------------------
class IPlatformFrame : public AtomicReferenceCounted
{
public:
	/** The area rect (frame coordinates) needs redrawing. */
	virtual void invalidRect (const CRect& rect) = 0;
	/** The frame's size changed (frame coordinates). */
	virtual bool setSize (const CRect& newSize)
	{
		(void)newSize;
		return true;
	}
	virtual bool getSize (CRect& size) const
	{
		(void)size;
		return false;
	}
	virtual bool getGlobalPosition (CPoint& pos) const
	{
		(void)pos;
		return false;
	}
	virtual bool getCurrentMousePosition (CPoint& mousePosition) const
	{
		(void)mousePosition;
		return false;
	}
	virtual bool getCurrentMouseButtons (CButtonState& buttons) const
	{
		(void)buttons;
		return false;
	}
	virtual bool setMouseCursor (CCursorType type)
	{
		(void)type;
		return false;
	}
	/** A native menu to pop up an option menu with; null when the platform has none. */
	virtual SharedPointer<IPlatformOptionMenu> createPlatformOptionMenu ();
	/** The native handle (window id), or null. */
	virtual void* getPlatformRepresentation () const { return nullptr; }
	virtual PlatformType getPlatformType () const { return PlatformType::kDefaultNative; }
	/** Whether the host scales the content itself (applied as the frame's zoom): a
	    platform frame that otherwise scales by its window's DPI draws one device pixel per
	    frame unit while it does. */
	virtual void setHostScalesContent (bool state) { (void)state; }
	/** The frame is closing; the platform frame must stop calling it. */
	virtual void onFrameClosed () {}
};

//------------------------------------------------------------------------
} // VSTGUI
