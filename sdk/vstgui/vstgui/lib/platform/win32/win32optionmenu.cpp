// The Windows popup menu, built with CreatePopupMenu and shown with TrackPopupMenu, which
// runs its own modal loop and returns the chosen command.
#include "win32optionmenu.h"
#include "../../controls/coptionmenu.h"
#include "../platformmenutext.h"
#include <windows.h>
#include <cmath>
#include <string>

namespace VSTGUI {
namespace Win32 {
namespace {

//------------------------------------------------------------------------
// Submenus may, by mistake, contain their own ancestors; the menu stops this deep.
constexpr int32_t kMaxDepth = 32;

//------------------------------------------------------------------------
std::wstring toWide (const std::string& text)
{
	if (text.empty ())
		return {};
	const int n = MultiByteToWideChar (CP_UTF8, 0, text.data (), static_cast<int> (text.size ()), nullptr, 0);
	if (n <= 0)
		return {};
	std::wstring result (static_cast<size_t> (n), L'\0');
	MultiByteToWideChar (CP_UTF8, 0, text.data (), static_cast<int> (text.size ()), &result[0], n);
	return result;
}

//------------------------------------------------------------------------
// The entry's text: '&' doubled (it marks a mnemonic otherwise), the key after a tab.
std::wstring entryText (const CMenuItem& item)
{
	std::string text;
	for (char c : std::string (item.getTitle ().data ()))
	{
		if (c == '&')
			text += '&';
		text += c;
	}
	if (!item.getKeycode ().empty ())
	{
		text += '\t';
		text += menuItemKeyText (item, "Win");
	}
	return toWide (text);
}

//------------------------------------------------------------------------
HMENU build (COptionMenu* menu, std::vector<PlatformOptionMenuResult>& commands, int32_t depth)
{
	HMENU result = CreatePopupMenu ();
	if (!result)
		return nullptr;
	int32_t index = 0;
	for (auto& item : *menu->getItems ())
	{
		const int32_t itemIndex = index++;
		if (item->isSeparator ())
		{
			AppendMenuW (result, MF_SEPARATOR, 0, nullptr);
			continue;
		}
		const std::wstring text = entryText (*item);
		UINT flags = MF_STRING;
		if (item->isChecked ())
			flags |= MF_CHECKED;
		if (item->isTitle ())
			flags |= MF_DISABLED;
		else if (!item->isEnabled ())
			flags |= MF_GRAYED;
		if (auto submenu = item->getSubmenu ())
		{
			HMENU popup = depth < kMaxDepth ? build (submenu, commands, depth + 1) : nullptr;
			if (popup)
			{
				if (!AppendMenuW (result, flags | MF_POPUP, reinterpret_cast<UINT_PTR> (popup), text.c_str ()))
					DestroyMenu (popup);
				continue;
			}
			flags |= MF_GRAYED; // too deep: shown, but not opened
		}
		commands.push_back (PlatformOptionMenuResult {menu, itemIndex});
		AppendMenuW (result, flags, static_cast<UINT_PTR> (commands.size ()), text.c_str ());
	}
	return result;
}

//------------------------------------------------------------------------
class OptionMenu : public IPlatformOptionMenu
{
public:
	OptionMenu (HWND owner, double scaleFactor) : owner (owner), scaleFactor (scaleFactor) {}

	void popup (COptionMenu* menu, const PlatformOptionMenuCallback& callback) override
	{
		SharedPointer<OptionMenu> guard (this);
		PlatformOptionMenuResult result;
		if (menu && !active && IsWindow (owner))
		{
			active = true;
			result = track (menu);
			active = false;
		}
		if (callback)
			callback (menu, result);
	}

private:
	PlatformOptionMenuResult track (COptionMenu* menu)
	{
		std::vector<PlatformOptionMenuResult> commands;
		HMENU native = static_cast<HMENU> (createNativeMenu (menu, commands));
		if (!native)
			return {};
		// below the control, or at the place a free-standing menu was given (frame
		// coordinates, which are the window's client pixels)
		CRect where (menu->getViewSize ());
		CPoint p = menu->isPopupStyle () ? where.getTopLeft () : where.getBottomLeft ();
		menu->localToFrame (p);
		POINT screen {static_cast<LONG> (std::lround (p.x * scaleFactor)),
		              static_cast<LONG> (std::lround (p.y * scaleFactor))};
		ClientToScreen (owner, &screen);
		// the menu takes the mouse: a gesture that opened it ends here
		if (GetCapture () == owner)
			ReleaseCapture ();
		const UINT flags = TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY;
		const BOOL command = TrackPopupMenu (native, flags, screen.x, screen.y, 0, owner, nullptr);
		DestroyMenu (native);
		if (command <= 0 || static_cast<size_t> (command) > commands.size ())
			return {};
		return commands[static_cast<size_t> (command) - 1];
	}

	HWND owner;
	double scaleFactor; // device pixels per frame unit
	bool active {false};
};

} // anonymous

//------------------------------------------------------------------------
void* createNativeMenu (COptionMenu* menu, std::vector<PlatformOptionMenuResult>& commands)
{
	commands.clear ();
	return menu ? build (menu, commands, 0) : nullptr;
}

//------------------------------------------------------------------------
SharedPointer<IPlatformOptionMenu> createOptionMenu (void* owner, double scaleFactor)
{
	return makeOwned<OptionMenu> (static_cast<HWND> (owner), scaleFactor > 0. ? scaleFactor : 1.);
}

//------------------------------------------------------------------------
} // Win32
} // VSTGUI
