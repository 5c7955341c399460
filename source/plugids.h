//------------------------------------------------------------------------
// LumBrask: the class IDs of the two components. The processor names the
// controller's ID to the host; the factory registers both.
//------------------------------------------------------------------------
#pragma once

#include "pluginterfaces/base/funknown.h"

namespace Talven {

//------------------------------------------------------------------------
/** {DA699A85-EC6F-0CFD-80D5-9DF14D451A26}: the audio processor. */
extern const Steinberg::FUID kProcessorUID;
/** {2FF1A424-0AFD-F8C8-7F62-1D799BC706AB}: the edit controller. */
extern const Steinberg::FUID kControllerUID;

//------------------------------------------------------------------------
} // namespace Talven
