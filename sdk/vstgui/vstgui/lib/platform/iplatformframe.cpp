// Default answers of IPlatformFrame.
#include "iplatformframe.h"
#include "iplatformoptionmenu.h"

namespace VSTGUI {

//------------------------------------------------------------------------
SharedPointer<IPlatformOptionMenu> IPlatformFrame::createPlatformOptionMenu () { return nullptr; }

//------------------------------------------------------------------------
} // VSTGUI
