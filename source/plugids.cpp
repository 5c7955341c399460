//------------------------------------------------------------------------
// LumBrask: class IDs. Module-level constants, built when the module loads.
// The SDK's FUID lays the four words out in the platform's byte order.
//------------------------------------------------------------------------
#include "plugids.h"

namespace Talven {

const Steinberg::FUID kProcessorUID (0xDA699A85, 0xEC6F0CFD, 0x80D59DF1, 0x4D451A26);
const Steinberg::FUID kControllerUID (0x2FF1A424, 0x0AFDF8C8, 0x7F621D79, 0x9BC706AB);

//------------------------------------------------------------------------
} // namespace Talven
