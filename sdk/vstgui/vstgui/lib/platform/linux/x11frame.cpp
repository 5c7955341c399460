// The X11 platform frame.
#include "x11frame.h"

namespace VSTGUI {
namespace X11 {

//------------------------------------------------------------------------
SharedPointer<IPlatformFrame> createFrame (IPlatformFrameCallback* callback, const CRect& size,
                                           uint32_t parent, FrameConfig* config)
{
	(void)callback;
	(void)size;
	(void)parent;
	(void)config;
	return nullptr;
}

//------------------------------------------------------------------------
} // X11
} // VSTGUI
