// The text that a platform's pop-up menu shows for an entry's key: the modifiers as
// "Ctrl+", "Alt+", "Shift+" and the platform's name for the system key, then the key
// (a single character in upper case), e.g. "Ctrl+Shift+Z". Empty for an entry without one.
#pragma once

#include "../controls/coptionmenu.h"

#include <cctype>
#include <cstdint>
#include <string>

namespace VSTGUI {

//------------------------------------------------------------------------
inline std::string menuItemKeyText (const CMenuItem& item, const char* systemKeyName)
{
	if (item.getKeycode ().empty ())
		return {};
	std::string text;
	const int32_t mods = item.getKeyModifiers ();
	if (mods & kControl)
		text += "Ctrl+";
	if (mods & kAlt)
		text += "Alt+";
	if (mods & kShift)
		text += "Shift+";
	if (mods & kApple)
	{
		text += systemKeyName;
		text += '+';
	}
	std::string key = item.getKeycode ().data ();
	if (key.size () == 1)
		key[0] = static_cast<char> (std::toupper (static_cast<unsigned char> (key[0])));
	return text + key;
}

//------------------------------------------------------------------------
} // VSTGUI
