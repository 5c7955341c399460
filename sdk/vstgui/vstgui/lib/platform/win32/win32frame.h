// The Windows platform frame: a child window of the host's window, drawn with Direct2D.
#pragma once

#include "../iplatformframe.h"
#include "../iplatformframecallback.h"

namespace VSTGUI {
namespace Win32 {

//------------------------------------------------------------------------
/** A child window of size (frame coordinates) inside the window parent (an HWND). Null
    when parent is not a window or the window cannot be made. The frame calls back through
    callback until onFrameClosed, which destroys the window. */
SharedPointer<IPlatformFrame> createFrame (IPlatformFrameCallback* callback, const CRect& size,
                                           void* parent);

//------------------------------------------------------------------------
} // Win32
} // VSTGUI
