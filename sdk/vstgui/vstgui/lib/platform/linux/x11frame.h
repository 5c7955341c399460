// The X11 platform frame: a child window of the host's window, drawn with cairo.
#pragma once

#include "x11platform.h"
#include "../iplatformframe.h"
#include "../iplatformframecallback.h"
#include <cstdint>

namespace VSTGUI {
namespace X11 {

//------------------------------------------------------------------------
/** A window of size (frame coordinates) inside the X11 window parent, on config's run loop.
    Null when the display cannot be opened, the parent does not exist or there is no run
    loop. The frame calls back through callback until onFrameClosed. */
SharedPointer<IPlatformFrame> createFrame (IPlatformFrameCallback* callback, const CRect& size,
                                           uint32_t parent, FrameConfig* config);

//------------------------------------------------------------------------
} // X11
} // VSTGUI
