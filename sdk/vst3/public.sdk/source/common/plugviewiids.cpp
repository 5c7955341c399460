//------------------------------------------------------------------------
// Project     : VST SDK layer
// Filename    : public.sdk/source/common/plugviewiids.cpp
// Description : Interface IDs of the plug-in view interfaces, which the
//               packaged SDK declares but never defines (the SDK's own
//               CPluginView and EditController refer to them)
//------------------------------------------------------------------------
#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/gui/iplugview.h"

namespace Steinberg {

DEF_CLASS_IID (IPlugView)
DEF_CLASS_IID (IPlugFrame)

} // namespace Steinberg
