//------------------------------------------------------------------------
// LumBrask: registration of the custom controls in a module built without
// the UI library. With no editor there is nothing to register.
//------------------------------------------------------------------------
#include "views/viewcreators.h"

namespace Talven {

//------------------------------------------------------------------------
void registerCustomViews ()
{
}

//------------------------------------------------------------------------
} // namespace Talven
