// IPlatformOptionMenu: the platform's pop-up menu, shown for a COptionMenu.
#pragma once

#include "vstgui/lib/vstguibase.h"

#include <cstdint>
#include <functional>

namespace VSTGUI {

class COptionMenu;

//------------------------------------------------------------------------
// The chosen entry: the menu that holds it (the popped-up menu or one of its
// submenus) and its index there; menu is nullptr when nothing was chosen.
struct PlatformOptionMenuResult
{
	COptionMenu* menu {nullptr};
	int32_t index {-1};
};

//------------------------------------------------------------------------
using PlatformOptionMenuCallback =
    std::function<void (COptionMenu* menu, PlatformOptionMenuResult result)>;

//------------------------------------------------------------------------
// Made by the frame's platform frame (IPlatformFrame::createPlatformOptionMenu).
// popup shows the menu's entries and calls the callback exactly once, when the user
// has chosen an entry or dismissed the menu; it may call it before it returns.
class IPlatformOptionMenu : public AtomicReferenceCounted
{
public:
	virtual void popup (COptionMenu* optionMenu, const PlatformOptionMenuCallback& callback) = 0;
};

//------------------------------------------------------------------------
} // VSTGUI
