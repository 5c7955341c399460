// COptionMenu: entries, check marks and the platform popup.
#include "coptionmenu.h"

#include "../cframe.h"
#include "../platform/iplatformframe.h"

#include <algorithm>
#include <memory>

namespace VSTGUI {
namespace {

//------------------------------------------------------------------------
// Submenus may, by mistake, contain their own ancestors; walks stop this deep.
constexpr int32_t kMaxMenuDepth = 32;

//------------------------------------------------------------------------
void validateCommandItems (COptionMenu& menu, int32_t depth)
{
	// Stops the walk once the depth passes kMaxMenuDepth, so a submenu that holds one of its own
	// ancestors cannot recurse without end; the top menu starts at depth 0.
	if (depth > kMaxMenuDepth)
		return;
	for (auto& item : *menu.getItems ())
	{
		// Each command item gets validate called before the menu opens; submenus are then walked
		// one level deeper.
		if (auto command = item.cast<CCommandMenuItem> ())
			command->validate ();
		if (auto submenu = item->getSubmenu ())
			validateCommandItems (*submenu, depth + 1);
	}
}

} // anonymous

//------------------------------------------------------------------------
COptionMenu::COptionMenu () : COptionMenu (CRect (0, 0, 0, 0), nullptr, -1) {}

//------------------------------------------------------------------------
COptionMenu::COptionMenu (const CRect& size, IControlListener* listener, int32_t tag,
                          CBitmap* background, CBitmap* bgWhenClick, const int32_t style)
: CParamDisplay (size, background, style), bgWhenClick (bgWhenClick)
{
	setListener (listener);
	setTag (tag);
	// The value is an entry index, so an empty menu starts with both bounds at 0; updateMax raises
	// the maximum as entries are added.
	setMin (0.f);
	setMax (0.f);
	// Focus lets onKeyboardEvent open the menu with Return or Enter.
	setWantsFocus (true);
}

//------------------------------------------------------------------------
COptionMenu::COptionMenu (const COptionMenu& menu)
: CParamDisplay (menu)
, menuItems (menu.menuItems)
, bgWhenClick (menu.bgWhenClick)
, nbItemsPerColumn (menu.nbItemsPerColumn)
{
}

//------------------------------------------------------------------------
COptionMenu::~COptionMenu () noexcept = default;

//------------------------------------------------------------------------
void COptionMenu::updateMax ()
{
	// The maximum is the last valid index, e.g. three entries give 2; an empty list gives 0.
	setMax (menuItems.empty () ? 0.f : static_cast<float> (menuItems.size () - 1));
}

//------------------------------------------------------------------------
CMenuItem* COptionMenu::addEntry (CMenuItem* item, int32_t index)
{
	// A null item is refused before the list is touched.
	if (item == nullptr)
		return nullptr;
	auto entry = owned (item);
	// An index that is negative or not below the count appends, e.g. -1 or 3 with three entries;
	// any other index inserts before the entry now at that position.
	if (index < 0 || index >= getNbEntries ())
		menuItems.push_back (std::move (entry));
	else
		menuItems.insert (menuItems.begin () + index, std::move (entry));
	updateMax ();
	return item;
}

//------------------------------------------------------------------------
CMenuItem* COptionMenu::addEntry (COptionMenu* submenu, UTF8StringPtr title)
{
	if (submenu == nullptr)
		return nullptr;
	return addEntry (new CMenuItem (title, submenu));
}

//------------------------------------------------------------------------
CMenuItem* COptionMenu::addEntry (UTF8StringPtr title, int32_t index, int32_t itemFlags)
{
	// Only a title of exactly "-" becomes a separator; "--" or "-x" stay ordinary entries.
	if (title && title[0] == '-' && title[1] == 0)
		return addSeparator (index);
	return addEntry (new CMenuItem (title, "", 0, nullptr, itemFlags), index);
}

//------------------------------------------------------------------------
CMenuItem* COptionMenu::addSeparator (int32_t index)
{
	return addEntry (new CMenuItem ("", "", 0, nullptr, CMenuItem::kSeparator), index);
}

//------------------------------------------------------------------------
int32_t COptionMenu::getNbEntries () const { return static_cast<int32_t> (menuItems.size ()); }

//------------------------------------------------------------------------
CMenuItem* COptionMenu::getEntry (int32_t index) const
{
	if (index < 0 || index >= getNbEntries ())
		return nullptr;
	return menuItems[static_cast<size_t> (index)];
}

//------------------------------------------------------------------------
CMenuItem* COptionMenu::getCurrent () const
{
	// The float value is truncated to an index, and getEntry gives null when it is out of range.
	return getEntry (static_cast<int32_t> (getValue ()));
}

//------------------------------------------------------------------------
int32_t COptionMenu::getCurrentIndex (bool countSeparator) const
{
	auto current = static_cast<int32_t> (getValue ());
	// With countSeparator false, the absolute index is turned into a count of the non-separator
	// entries before it, e.g. [A, separator, B] with value 2 gives 1; a value past the end is
	// returned unchanged.
	if (countSeparator || current >= getNbEntries ())
		return current;
	int32_t index = 0;
	for (int32_t i = 0; i < current; ++i)
		if (!menuItems[static_cast<size_t> (i)]->isSeparator ())
			++index;
	return index;
}

//------------------------------------------------------------------------
bool COptionMenu::setCurrent (int32_t index, bool countSeparator)
{
	if (!countSeparator)
	{
		// The reverse mapping: count rises only on non-separators, because && skips the increment
		// for separators. For index 1 in [A, separator, B], A makes count 0, the separator is
		// skipped, and B makes it 1, so absolute is 2; no match leaves -1 and the call fails.
		int32_t count = -1;
		int32_t absolute = -1;
		for (int32_t i = 0; i < getNbEntries () && absolute < 0; ++i)
			if (!menuItems[static_cast<size_t> (i)]->isSeparator () && ++count == index)
				absolute = i;
		index = absolute;
	}
	if (index < 0 || index >= getNbEntries ())
		return false;
	// This goes through COptionMenu::setValue, which truncates and range-checks again.
	setValue (static_cast<float> (index));
	return true;
}

//------------------------------------------------------------------------
bool COptionMenu::removeEntry (int32_t index)
{
	if (index < 0 || index >= getNbEntries ())
		return false;
	// The value is not adjusted here, so it can end up naming a different entry or none.
	menuItems.erase (menuItems.begin () + index);
	updateMax ();
	return true;
}

//------------------------------------------------------------------------
bool COptionMenu::removeAllEntry ()
{
	menuItems.clear ();
	updateMax ();
	return true;
}

//------------------------------------------------------------------------
COptionMenu* COptionMenu::getSubMenu (int32_t idx) const
{
	auto item = getEntry (idx);
	return item ? item->getSubmenu () : nullptr;
}

//------------------------------------------------------------------------
void COptionMenu::cleanupSeparators (bool deep)
{
	// Builds a new list that drops leading separators and separators following another one;
	// trailing ones are popped afterwards, e.g. [sep, A, sep, sep, B, sep] becomes [A, sep, B].
	CMenuItemList cleaned;
	for (auto& item : menuItems)
	{
		if (item->isSeparator () && (cleaned.empty () || cleaned.back ()->isSeparator ()))
			continue;
		// A deep clean reaches only direct submenus, which are cleaned shallowly, and skips a
		// submenu that is this menu itself.
		if (deep)
			if (auto submenu = item->getSubmenu ())
				if (submenu != this)
					submenu->cleanupSeparators (false);
		cleaned.push_back (item);
	}
	while (!cleaned.empty () && cleaned.back ()->isSeparator ())
		cleaned.pop_back ();
	menuItems = std::move (cleaned);
	updateMax ();
}

//------------------------------------------------------------------------
bool COptionMenu::checkEntry (int32_t index, bool state)
{
	auto item = getEntry (index);
	// Separators cannot be checked.
	if (item == nullptr || item->isSeparator ())
		return false;
	item->setChecked (state);
	return true;
}

//------------------------------------------------------------------------
bool COptionMenu::checkEntryAlone (int32_t index)
{
	if (index < 0 || index >= getNbEntries ())
		return false;
	// Sets the checked state on every entry, separators included, with only the given index
	// checked.
	for (int32_t i = 0; i < getNbEntries (); ++i)
		menuItems[static_cast<size_t> (i)]->setChecked (i == index);
	return true;
}

//------------------------------------------------------------------------
bool COptionMenu::isCheckEntry (int32_t index) const
{
	auto item = getEntry (index);
	if (item == nullptr || item->isSeparator ())
		return false;
	if (item->isChecked ())
		return true;
	// Besides an explicit check mark, check style marks the entry at the current value as checked.
	return isCheckStyle () && index == static_cast<int32_t> (getValue ());
}

//------------------------------------------------------------------------
COptionMenu* COptionMenu::getLastItemMenu (int32_t& idxInMenu) const
{
	COptionMenu* menu = lastMenuIsThis ? const_cast<COptionMenu*> (this) : lastSubmenu.get ();
	// The index is -1 when no entry was chosen in the last popup.
	idxInMenu = menu ? lastResult : -1;
	return menu;
}

//------------------------------------------------------------------------
void COptionMenu::setBackgroundWhenClick (CBitmap* bitmap)
{
	bgWhenClick = bitmap;
	invalid ();
}

//------------------------------------------------------------------------
void COptionMenu::registerOptionMenuListener (IOptionMenuListener* listener)
{
	// Null and already registered listeners are ignored, so each listener is notified once per
	// event.
	if (listener && std::find (optionMenuListeners.begin (), optionMenuListeners.end (),
	                           listener) == optionMenuListeners.end ())
		optionMenuListeners.push_back (listener);
}

//------------------------------------------------------------------------
void COptionMenu::unregisterOptionMenuListener (IOptionMenuListener* listener)
{
	optionMenuListeners.erase (
	    std::remove (optionMenuListeners.begin (), optionMenuListeners.end (), listener),
	    optionMenuListeners.end ());
}

//------------------------------------------------------------------------
void COptionMenu::setValue (float val)
{
	auto index = static_cast<int32_t> (val);
	// The negated comparison also rejects NaN; values at or beyond the entry count are dropped, so
	// an empty menu ignores every value. 2.7 is stored as 2.
	if (!(val >= 0.f) || index >= getNbEntries ())
		return;
	CParamDisplay::setValue (static_cast<float> (index));
}

//------------------------------------------------------------------------
void COptionMenu::draw (CDrawContext* context)
{
	// While the popup is open, the view draws with the clicked background.
	drawBack (context, inPopup ? bgWhenClick.get () : nullptr);
	if (!(style & kNoTextStyle))
		if (auto item = getCurrent ())
			if (!item->isSeparator ())
				drawPlatformText (context, item->getTitle ());
	setDirty (false);
}

//------------------------------------------------------------------------
CMouseEventResult COptionMenu::onMouseDown (CPoint&, const CButtonState& buttons)
{
	// Only a left or right click opens the menu.
	if (!(buttons & (kLButton | kRButton)))
		return kMouseEventNotHandled;
	auto frame = getFrame ();
	if (frame == nullptr)
		return kMouseEventNotHandled;
	// the platform menu may run its own event loop: pop up outside the dispatch
	auto self = shared (this);
	// The shared pointer keeps the menu alive until the deferred call runs, and the attachment
	// check skips the popup if the view was removed before then.
	frame->doAfterEventProcessing ([self] () {
		if (self->isAttached ())
			self->popup ();
	});
	// The popup runs later, so this view asks for no move or up events.
	return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

//------------------------------------------------------------------------
void COptionMenu::onKeyboardEvent (KeyboardEvent& event)
{
	// Only a key down with no modifiers is handled; the event is marked consumed only when the
	// popup opened.
	if (event.type != EventType::KeyDown || event.modifiers != Modifiers ())
		return;
	if (event.virt == VirtualKey::Return || event.virt == VirtualKey::Enter)
	{
		if (popup ())
			event.consumed = true;
	}
}

//------------------------------------------------------------------------
bool COptionMenu::popup ()
{
	auto frame = getFrame ();
	if (frame == nullptr || !isAttached ())
		return false;
	// Popup style opens the menu over the view's top-left corner; otherwise it opens below the
	// view, then the point is converted to frame coordinates.
	CPoint where = isPopupStyle () ? getViewSize ().getTopLeft () : getViewSize ().getBottomLeft ();
	localToFrame (where);
	return popup (frame, where);
}

//------------------------------------------------------------------------
bool COptionMenu::popup (CFrame* frame, const CPoint& frameLocation, const PopupCallback& callback)
{
	// 1. the platform's menu, if there is one
	if (frame == nullptr || inPopup)
		return false;
	// An attached menu can only pop up in its own frame.
	if (isAttached () && getFrame () != frame)
		return false;
	auto platformFrame = frame->getPlatformFrame ();
	if (platformFrame == nullptr)
		return false;
	auto platformMenu = platformFrame->createPlatformOptionMenu ();
	if (!platformMenu)
		return false;

	// 2. a free-standing menu joins the frame while it is up, so that the platform can
	//    place it
	auto self = shared (this);
	SharedPointer<CFrame> joinedFrame;
	if (!isAttached ())
	{
		// frameLocation is in frame coordinates; the view's size is in the frame's
		// children's (unzoomed) coordinates
		CPoint local (frameLocation);
		frame->toChildCoordinates (local);
		CRect where (local, CPoint (0, 0));
		// A zero-size rectangle at the click point; false skips invalidation.
		setViewSize (where, false);
		setMouseableArea (where);
		remember (); // the frame takes over this reference
		frame->addView (this);
		joinedFrame = frame;
	}

	// 3. validate the command entries, tell the listeners and pop up
	inPopup = true;
	lastResult = -1;
	lastMenuIsThis = false;
	lastSubmenu = nullptr;
	beforePopup ();
	// The flag shared by the callback lets its body run only once, even if the platform calls it
	// more than once.
	auto answered = std::make_shared<bool> (false);
	platformMenu->popup (this, [self, joinedFrame, callback, answered] (
	                               COptionMenu*, PlatformOptionMenuResult result) {
		if (*answered)
			return;
		*answered = true;
		// The result is applied before inPopup is cleared and the view redrawn, so listeners see
		// the chosen value when the post-popup notice goes out.
		self->popupResult (result);
		self->inPopup = false;
		self->invalid ();
		// A copy of the list is iterated, so a listener can unregister itself during the notice.
		auto listeners = self->optionMenuListeners;
		for (auto listener : listeners)
			listener->onOptionMenuPostPopup (self);
		// A menu that joined the frame for this popup leaves it again, but only if it is still in
		// that frame.
		if (joinedFrame && self->getFrame () == joinedFrame.get ())
			joinedFrame->removeView (self, true);
		if (callback)
			callback (self);
	});
	return true;
}

//------------------------------------------------------------------------
void COptionMenu::beforePopup ()
{
	// Command items are validated before the pre-popup listeners run.
	validateCommandItems (*this, 0);
	auto listeners = optionMenuListeners;
	for (auto listener : listeners)
		listener->onOptionMenuPrePopup (this);
}

//------------------------------------------------------------------------
bool COptionMenu::containsMenu (const COptionMenu* menu, int32_t depth) const
{
	if (menu == this)
		return true;
	// containsMenu shares the depth guard with the validation walk, so cyclic submenus end in
	// false rather than endless recursion.
	if (depth > kMaxMenuDepth)
		return false;
	for (auto& item : menuItems)
		if (auto submenu = item->getSubmenu ())
			if (submenu->containsMenu (menu, depth + 1))
				return true;
	return false;
}

//------------------------------------------------------------------------
void COptionMenu::popupResult (const PlatformOptionMenuResult& result)
{
	// 1. only an ordinary, enabled entry of this menu or one of its submenus counts
	if (result.menu == nullptr || !containsMenu (result.menu))
		return;
	// Holding the item keeps it alive through the listener calls and the command, even if a
	// listener removes it from the menu.
	SharedPointer<CMenuItem> item = result.menu->getEntry (result.index);
	// Separators, titles, disabled entries and entries that open a submenu leave the last result
	// and the value unchanged.
	if (!item || item->isSeparator () || item->isTitle () || !item->isEnabled () ||
	    item->getSubmenu ())
		return;
	lastMenuIsThis = result.menu == this;
	lastSubmenu = lastMenuIsThis ? nullptr : result.menu;
	lastResult = result.index;

	// 2. the listeners, then the value and the control listener
	bool handled = false;
	// The first listener that returns true ends the loop and skips the default handling below.
	auto listeners = optionMenuListeners;
	for (auto listener : listeners)
	{
		if (listener->onOptionMenuSetPopupResult (this, result.menu, result.index))
		{
			handled = true;
			break;
		}
	}
	if (!handled)
	{
		// In multiple check style, choosing an entry toggles its check mark.
		if (result.menu->isMultipleCheckStyle ())
			item->setChecked (!item->isChecked ());
		// The value is set on the menu the entry belongs to, which may be a submenu, while the
		// edit and valueChanged are reported by this menu.
		beginEdit ();
		result.menu->setValue (static_cast<float> (result.index));
		valueChanged ();
		invalid ();
		endEdit ();
	}

	// 3. the command
	if (auto command = item.cast<CCommandMenuItem> ())
		command->execute ();
}

//------------------------------------------------------------------------
} // VSTGUI
