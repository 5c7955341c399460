// COptionMenu: a control that shows its current entry and pops up a menu of
// entries (CMenuItem) through the platform; also the menu object of context menus.
#pragma once

#include "../cmenuitem.h"
#include "../platform/iplatformoptionmenu.h"
#include "cparamdisplay.h"

#include <functional>
#include <vector>

namespace VSTGUI {

//------------------------------------------------------------------------
class IOptionMenuListener
{
public:
	virtual ~IOptionMenuListener () noexcept = default;
	/** before the menu pops up (after its command entries were validated) */
	virtual void onOptionMenuPrePopup (COptionMenu* menu) = 0;
	/** after the menu has gone, chosen or not */
	virtual void onOptionMenuPostPopup (COptionMenu* menu) = 0;
	/** an entry was chosen: menu is the listened menu, selectedMenu the one that holds the
	    entry; answer true to keep the other listeners and the menu's value out of it */
	virtual bool onOptionMenuSetPopupResult (COptionMenu* menu, COptionMenu* selectedMenu,
	                                         int32_t selectedIndex) = 0;
};

class OptionMenuListenerAdapter : public IOptionMenuListener
{
public:
	void onOptionMenuPrePopup (COptionMenu*) override {}
	void onOptionMenuPostPopup (COptionMenu*) override {}
	bool onOptionMenuSetPopupResult (COptionMenu*, COptionMenu*, int32_t) override { return false; }
};

//------------------------------------------------------------------------
using CMenuItemList = std::vector<SharedPointer<CMenuItem>>;

//------------------------------------------------------------------------
// The value is the index of the current entry (separators counted), in
// 0..getNbEntries () - 1. Choosing an entry in the popped-up menu, in this order:
// tells the option menu listeners; unless one of them answers true, toggles the
// entry's check mark (kMultipleCheckStyle), sets the value of the menu that holds
// the entry and tells this menu's control listener (beginEdit, valueChanged,
// endEdit); then executes the entry when it is a CCommandMenuItem.
//
// Main thread only.
class COptionMenu : public CParamDisplay
{
public:
	using PopupCallback = std::function<void (COptionMenu* menu)>;

	COptionMenu ();
	COptionMenu (const CRect& size, IControlListener* listener, int32_t tag,
	             CBitmap* background = nullptr, CBitmap* bgWhenClick = nullptr,
	             const int32_t style = 0);
	/** a copy shares the entries of the original */
	COptionMenu (const COptionMenu& menu);
	~COptionMenu () noexcept override;

	//-- entries
	/** appends (index -1 or past the end) or inserts item, taking over the caller's
	    reference; answers item, or nullptr for a null item */
	virtual CMenuItem* addEntry (CMenuItem* item, int32_t index = -1);
	/** appends an entry that opens submenu; the entry keeps its own reference */
	virtual CMenuItem* addEntry (COptionMenu* submenu, UTF8StringPtr title);
	/** a title of "-" gives a separator */
	virtual CMenuItem* addEntry (UTF8StringPtr title, int32_t index = -1,
	                             int32_t itemFlags = CMenuItem::kNoFlags);
	virtual CMenuItem* addSeparator (int32_t index = -1);
	virtual int32_t getNbEntries () const;
	virtual CMenuItem* getEntry (int32_t index) const;
	virtual CMenuItem* getCurrent () const;
	/** with countSeparator false, the index among the entries that are no separators */
	virtual int32_t getCurrentIndex (bool countSeparator = false) const;
	virtual bool setCurrent (int32_t index, bool countSeparator = true);
	virtual bool removeEntry (int32_t index);
	virtual bool removeAllEntry ();
	virtual COptionMenu* getSubMenu (int32_t idx) const;
	CMenuItemList* getItems () const { return &menuItems; }
	/** removes separators at either end and doubled ones, in submenus too when deep */
	void cleanupSeparators (bool deep);

	//-- check marks
	virtual bool checkEntry (int32_t index, bool state);
	/** checks index and unchecks every other entry */
	virtual bool checkEntryAlone (int32_t index);
	/** the entry's check mark, or with kCheckStyle whether it is the current entry */
	virtual bool isCheckEntry (int32_t index) const;

	//-- the last choice
	/** the index of the last chosen entry in its menu, or -1 */
	virtual int32_t getLastResult () const { return lastResult; }
	/** the menu that held the last chosen entry, or nullptr */
	virtual COptionMenu* getLastItemMenu (int32_t& idxInMenu) const;

	//-- popping up
	/** Pops the menu up at frameLocation (frame coordinates) through the frame's platform
	    frame; a menu that is not in a view tree joins the frame for the time of the popup.
	    The callback runs once the menu has gone. False, and nothing happens, without a
	    frame, a platform frame, a platform menu, or while this menu is already up. */
	bool popup (CFrame* frame, const CPoint& frameLocation, const PopupCallback& callback = {});
	/** pops an attached menu up at its own place */
	bool popup ();
	bool isPopupActive () const { return inPopup; }

	void registerOptionMenuListener (IOptionMenuListener* listener);
	void unregisterOptionMenuListener (IOptionMenuListener* listener);

	void setNbItemsPerColumn (int32_t val) { nbItemsPerColumn = val; }
	int32_t getNbItemsPerColumn () const { return nbItemsPerColumn; }
	bool isPopupStyle () const { return (style & kPopupStyle) != 0; }
	bool isCheckStyle () const { return (style & kCheckStyle) != 0; }
	bool isMultipleCheckStyle () const { return (style & kMultipleCheckStyle) != 0; }
	void setBackgroundWhenClick (CBitmap* bitmap);
	CBitmap* getBackgroundWhenClick () const { return bgWhenClick; }

	//-- CControl / CView
	/** an index outside the entries is ignored */
	void setValue (float val) override;
	void draw (CDrawContext* context) override;
	/** the left or right button pops the menu up once the frame's dispatch is done */
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	/** Return or Enter without modifiers pops the menu up */
	void onKeyboardEvent (KeyboardEvent& event) override;
	CView* newCopy () const override { return new COptionMenu (*this); }

protected:
	void updateMax ();
	void beforePopup ();
	void popupResult (const PlatformOptionMenuResult& result);
	bool containsMenu (const COptionMenu* menu, int32_t depth = 0) const;

	mutable CMenuItemList menuItems;
	SharedPointer<CBitmap> bgWhenClick;
	// the menu of the last choice: this one, or a submenu held here
	bool lastMenuIsThis {false};
	SharedPointer<COptionMenu> lastSubmenu;
	int32_t lastResult {-1};
	int32_t nbItemsPerColumn {-1};
	bool inPopup {false};
	std::vector<IOptionMenuListener*> optionMenuListeners;
};

//------------------------------------------------------------------------
} // VSTGUI
