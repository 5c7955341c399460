//------------------------------------------------------------------------
// Project     : VST SDK layer
// Filename    : public.sdk/source/common/plugviewiids.cpp
// Description : Interface IDs of the plug-in view interfaces (and, on Linux,
//               of the host run loop), which the
//               packaged SDK declares but never defines (the SDK's own
//               CPluginView and EditController refer to them)
//------------------------------------------------------------------------
#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

namespace Steinberg {

DEF_CLASS_IID (IPlugView)
DEF_CLASS_IID (IPlugFrame)
DEF_CLASS_IID (IPlugViewContentScaleSupport)

#if SMTG_OS_LINUX
// The host's run loop on Linux and the handlers registered with it.
DEF_CLASS_IID (Linux::IEventHandler)
DEF_CLASS_IID (Linux::ITimerHandler)
DEF_CLASS_IID (Linux::IRunLoop)
#endif

} // namespace Steinberg
