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
/** Where frames learn the DPI of a window (an HWND): 0 when it is unknown. */
using DpiQuery = unsigned (*) (void* window);
/** Frames ask query from now on; null restores the system's (GetDpiForWindow, where the
    system has it, else the screen's logical DPI). For tests, which cannot change the DPI
    of the screen. */
void setDpiQuery (DpiQuery query);

//------------------------------------------------------------------------
} // Win32
} // VSTGUI
