// The Windows popup menu: an option menu shown as a native Windows menu.
#pragma once

#include "../iplatformoptionmenu.h"
#include <vector>

namespace VSTGUI {
namespace Win32 {

//------------------------------------------------------------------------
/** A native popup menu (an HMENU) holding the entries of menu and its submenus: separators,
    check marks, disabled entries greyed, titles disabled, submenus as popups, each entry's
    key after a tab. Entry i of commands is what command id i + 1 chooses. The caller
    destroys the menu with DestroyMenu. Null when the menu cannot be made. */
void* createNativeMenu (COptionMenu* menu, std::vector<PlatformOptionMenuResult>& commands);

//------------------------------------------------------------------------
/** The option menu of the window owner (an HWND) whose device pixels are scaleFactor times
    the frame's coordinates: popup shows the native menu, modally, at the option menu's place
    and calls back with the chosen entry or nothing. */
SharedPointer<IPlatformOptionMenu> createOptionMenu (void* owner, double scaleFactor = 1.);

//------------------------------------------------------------------------
} // Win32
} // VSTGUI
