// Menu entries.
#include "cmenuitem.h"

#include "controls/coptionmenu.h"

namespace VSTGUI {

//------------------------------------------------------------------------
CMenuItem::CMenuItem (const UTF8String& title, const UTF8String& keycode, int32_t keyModifiers,
                      CBitmap* icon, int32_t flags)
: title (title), keycode (keycode), keyModifiers (keyModifiers), flags (flags), icon (icon)
{
}

//------------------------------------------------------------------------
CMenuItem::CMenuItem (const UTF8String& title, COptionMenu* submenu, CBitmap* icon)
: title (title), submenu (submenu), icon (icon)
{
}

//------------------------------------------------------------------------
CMenuItem::CMenuItem (const UTF8String& title, int32_t tag) : title (title), tag (tag) {}

//------------------------------------------------------------------------
CMenuItem::CMenuItem (const CMenuItem& item)
: CBaseObject (item)
, title (item.title)
, keycode (item.keycode)
, virtualKey (item.virtualKey)
, keyModifiers (item.keyModifiers)
, flags (item.flags)
, tag (item.tag)
, submenu (item.submenu)
, icon (item.icon)
{
}

//------------------------------------------------------------------------
CMenuItem::~CMenuItem () noexcept = default;

//------------------------------------------------------------------------
void CMenuItem::setTitle (const UTF8String& inTitle) { title = inTitle; }

//------------------------------------------------------------------------
void CMenuItem::setSubmenu (COptionMenu* menu) { submenu = menu; }

//------------------------------------------------------------------------
COptionMenu* CMenuItem::getSubmenu () const { return submenu; }

//------------------------------------------------------------------------
void CMenuItem::setKey (const UTF8String& keyCode, int32_t modifiers)
{
	// Setting a text key clears the virtual key, so the entry carries at most one kind of
	// shortcut; setVirtualKey below does the reverse by clearing keycode.
	keycode = keyCode;
	virtualKey = VirtualKey::None;
	keyModifiers = modifiers;
}

//------------------------------------------------------------------------
void CMenuItem::setVirtualKey (VirtualKey key, int32_t modifiers)
{
	virtualKey = key;
	keycode.clear ();
	keyModifiers = modifiers;
}

//------------------------------------------------------------------------
void CMenuItem::setEnabled (bool state)
{
	// Only the kDisabled bit changes and the other flags are kept: with flags kChecked | kDisabled
	// (5), setEnabled (true) leaves 4 and setEnabled (false) leaves 5.
	flags = state ? (flags & ~kDisabled) : (flags | kDisabled);
}

//------------------------------------------------------------------------
void CMenuItem::setChecked (bool state)
{
	// kChecked is set or cleared and every other bit is left as it was; setIsTitle and
	// setIsSeparator below work the same way on their own bits.
	flags = state ? (flags | kChecked) : (flags & ~kChecked);
}

//------------------------------------------------------------------------
void CMenuItem::setIsTitle (bool state)
{
	flags = state ? (flags | kTitle) : (flags & ~kTitle);
}

//------------------------------------------------------------------------
void CMenuItem::setIsSeparator (bool state)
{
	flags = state ? (flags | kSeparator) : (flags & ~kSeparator);
}

//------------------------------------------------------------------------
void CMenuItem::setIcon (CBitmap* inIcon) { icon = inIcon; }

//------------------------------------------------------------------------
void CMenuItem::setTag (int32_t inTag) { tag = inTag; }

//------------------------------------------------------------------------
CCommandMenuItem::CCommandMenuItem (Desc&& args)
: CMenuItem (args.title, args.keycode, args.keyModifiers, args.icon, args.flags)
, commandCategory (std::move (args.commandCategory))
, commandName (std::move (args.commandName))
, itemTarget (std::move (args.target))
{
	// The base constructor used here has no tag parameter, so the tag from the description is
	// applied afterwards; a description that gives no tag leaves -1.
	setTag (args.tag);
}

//------------------------------------------------------------------------
CCommandMenuItem::CCommandMenuItem (const Desc& args)
: CMenuItem (args.title, args.keycode, args.keyModifiers, args.icon, args.flags)
, commandCategory (args.commandCategory)
, commandName (args.commandName)
, itemTarget (args.target)
{
	setTag (args.tag);
}

//------------------------------------------------------------------------
CCommandMenuItem::CCommandMenuItem (const CCommandMenuItem& item)
: CMenuItem (item)
, commandCategory (item.commandCategory)
, commandName (item.commandName)
, itemTarget (item.itemTarget)
, selectedFunc (item.selectedFunc)
, validateFunc (item.validateFunc)
{
}

//------------------------------------------------------------------------
void CCommandMenuItem::setActions (SelectedCallbackFunction&& selected,
                                   ValidateCallbackFunction&& validate)
{
	// Both actions are replaced together. Because the default validate action is an empty lambda,
	// passing only a selected action also stops validate () from reaching the target.
	selectedFunc = std::move (selected);
	validateFunc = std::move (validate);
}

//------------------------------------------------------------------------
void CCommandMenuItem::setItemTarget (ICommandMenuItemTarget* target) { itemTarget = target; }

//------------------------------------------------------------------------
void CCommandMenuItem::execute ()
{
	// the target may drop the last outside reference to this entry
	CBaseObjectGuard guard (this);
	// A selected action takes precedence, and the target is asked only when no action is set. The
	// target's bool result is not used.
	if (selectedFunc)
		selectedFunc (this);
	else if (itemTarget)
	{
		// A local SharedPointer copy holds a reference to the target for the whole call, so it
		// stays alive even if the handler replaces or clears this entry's target.
		auto target = itemTarget;
		target->onCommandMenuItemSelected (this);
	}
}

//------------------------------------------------------------------------
void CCommandMenuItem::validate ()
{
	// The entry is guarded for the same reason as in execute; the validate action or the target
	// may change its title, flags or target while this runs.
	CBaseObjectGuard guard (this);
	if (validateFunc)
		validateFunc (this);
	else if (itemTarget)
	{
		auto target = itemTarget;
		target->validateCommandMenuItem (this);
	}
}

//------------------------------------------------------------------------
} // VSTGUI
