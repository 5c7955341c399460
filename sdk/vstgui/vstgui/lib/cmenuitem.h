// Menu entries: CMenuItem, CCommandMenuItem and the command target interface.
#pragma once

#include "cbitmap.h"
#include "cstring.h"
#include "events.h"
#include "vstguibase.h"

#include <functional>

namespace VSTGUI {

class COptionMenu;
class CCommandMenuItem;

//------------------------------------------------------------------------
/** Handles the command entries that name it as their target. Reference counted: a
    command entry keeps its target alive. */
class ICommandMenuItemTarget : virtual public IReference
{
public:
	/** called before the entry is shown, to update its state (enabled, checked, title) */
	virtual bool validateCommandMenuItem (CCommandMenuItem* item) = 0;
	/** called when the user has chosen the entry */
	virtual bool onCommandMenuItemSelected (CCommandMenuItem* item) = 0;
};

//------------------------------------------------------------------------
/** Answers false to both; the reference counting comes from the class that derives
    from it (for example through CBaseObject). */
class CommandMenuItemTargetAdapter : public ICommandMenuItemTarget
{
public:
	bool validateCommandMenuItem (CCommandMenuItem*) override { return false; }
	bool onCommandMenuItemSelected (CCommandMenuItem*) override { return false; }
};

//------------------------------------------------------------------------
/** One entry of a COptionMenu: a title with optional key, icon and submenu, and the
    flags disabled, title, checked and separator. Main thread only. */
class CMenuItem : public CBaseObject
{
public:
	enum Flags
	{
		kNoFlags = 0,
		kDisabled = 1 << 0,
		kTitle = 1 << 1,
		kChecked = 1 << 2,
		kSeparator = 1 << 3
	};

	CMenuItem (const UTF8String& title, const UTF8String& keycode = "", int32_t keyModifiers = 0,
	           CBitmap* icon = nullptr, int32_t flags = kNoFlags);
	/** an entry that opens submenu; the entry keeps a reference to it */
	CMenuItem (const UTF8String& title, COptionMenu* submenu, CBitmap* icon = nullptr);
	CMenuItem (const UTF8String& title, int32_t tag);
	/** copies all settings; the submenu and icon are shared */
	CMenuItem (const CMenuItem& item);
	~CMenuItem () noexcept override;

	virtual void setTitle (const UTF8String& title);
	virtual void setSubmenu (COptionMenu* submenu);
	/** keyModifiers: CButton modifier bits (kShift, kControl, kAlt, kApple) */
	virtual void setKey (const UTF8String& keyCode, int32_t keyModifiers = 0);
	virtual void setVirtualKey (VirtualKey virtualKey, int32_t keyModifiers = 0);
	virtual void setEnabled (bool state = true);
	virtual void setChecked (bool state = true);
	virtual void setIsTitle (bool state = true);
	virtual void setIsSeparator (bool state = true);
	virtual void setIcon (CBitmap* icon);
	virtual void setTag (int32_t tag);

	bool isEnabled () const { return !(flags & kDisabled); }
	bool isChecked () const { return (flags & kChecked) != 0; }
	bool isTitle () const { return (flags & kTitle) != 0; }
	bool isSeparator () const { return (flags & kSeparator) != 0; }
	int32_t getFlags () const { return flags; }

	const UTF8String& getTitle () const { return title; }
	COptionMenu* getSubmenu () const;
	const UTF8String& getKeycode () const { return keycode; }
	int32_t getKeyModifiers () const { return keyModifiers; }
	VirtualKey getVirtualKey () const { return virtualKey; }
	CBitmap* getIcon () const { return icon; }
	int32_t getTag () const { return tag; }

protected:
	UTF8String title;
	UTF8String keycode;
	VirtualKey virtualKey {VirtualKey::None};
	int32_t keyModifiers {0};
	int32_t flags {kNoFlags};
	int32_t tag {-1};
	SharedPointer<COptionMenu> submenu;
	SharedPointer<CBitmap> icon;
};

//------------------------------------------------------------------------
/** An entry that names a command (category and name) and tells its target, or its
    own selected action, when it is chosen. */
class CCommandMenuItem : public CMenuItem
{
public:
	struct Desc
	{
		UTF8String title;
		UTF8String commandCategory;
		UTF8String commandName;
		UTF8String keycode;
		int32_t keyModifiers {0};
		SharedPointer<CBitmap> icon;
		int32_t flags {kNoFlags};
		SharedPointer<ICommandMenuItemTarget> target;
		int32_t tag {-1};

		Desc () = default;
		~Desc () noexcept = default;
		Desc (const UTF8String& title, const UTF8String& keycode = nullptr,
		      int32_t keyModifiers = 0, CBitmap* icon = nullptr, int32_t flags = kNoFlags,
		      ICommandMenuItemTarget* target = nullptr,
		      const UTF8String& commandCategory = nullptr,
		      const UTF8String& commandName = nullptr)
		: title (title)
		, commandCategory (commandCategory)
		, commandName (commandName)
		, keycode (keycode)
		, keyModifiers (keyModifiers)
		, icon (icon)
		, flags (flags)
		, target (target)
		{
		}
		Desc (const UTF8String& title, int32_t tag, ICommandMenuItemTarget* target = nullptr,
		      const UTF8String& commandCategory = nullptr,
		      const UTF8String& commandName = nullptr)
		: title (title)
		, commandCategory (commandCategory)
		, commandName (commandName)
		, target (target)
		, tag (tag)
		{
		}
		Desc (const UTF8String& title, ICommandMenuItemTarget* target,
		      const UTF8String& commandCategory = nullptr,
		      const UTF8String& commandName = nullptr)
		: title (title), commandCategory (commandCategory), commandName (commandName), target (target)
		{
		}
	};

	explicit CCommandMenuItem (Desc&& args);
	explicit CCommandMenuItem (const Desc& args);
	CCommandMenuItem (const CCommandMenuItem& item);
	~CCommandMenuItem () noexcept override = default;

	void setCommandCategory (const UTF8String& category) { commandCategory = category; }
	const UTF8String& getCommandCategory () const { return commandCategory; }
	bool isCommandCategory (const UTF8String& category) const { return commandCategory == category; }
	void setCommandName (const UTF8String& name) { commandName = name; }
	const UTF8String& getCommandName () const { return commandName; }
	bool isCommandName (const UTF8String& name) const { return commandName == name; }

	using ValidateCallbackFunction = std::function<void (CCommandMenuItem* item)>;
	using SelectedCallbackFunction = std::function<void (CCommandMenuItem* item)>;
	/** actions that take the place of the target's calls */
	void setActions (SelectedCallbackFunction&& selected,
	                 ValidateCallbackFunction&& validate = [] (CCommandMenuItem*) {});

	void setItemTarget (ICommandMenuItemTarget* target);
	ICommandMenuItemTarget* getItemTarget () const { return itemTarget; }

	/** the entry was chosen: runs the selected action, else tells the target */
	virtual void execute ();
	/** the entry is about to be shown: runs the validate action, else asks the target */
	virtual void validate ();

protected:
	UTF8String commandCategory;
	UTF8String commandName;
	SharedPointer<ICommandMenuItemTarget> itemTarget;
	SelectedCallbackFunction selectedFunc;
	ValidateCallbackFunction validateFunc;
};

//------------------------------------------------------------------------
} // VSTGUI
