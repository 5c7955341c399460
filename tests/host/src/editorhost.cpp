//------------------------------------------------------------------------
// Editor hosting: see testhost/editorhost.h.
//------------------------------------------------------------------------
#include "testhost/editorhost.h"
#include "editorhost_util.h"

#include <algorithm>

namespace TestHost {

using namespace Steinberg;
using namespace Steinberg::Vst;
using Detail::offer;

namespace {

// Encodes each UTF-16 unit on its own into one to three UTF-8 bytes, stopping at the first zero
// unit or after max units. For example, 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
std::string toUTF8 (const char16* s, size_t max)
{
	std::string out;
	for (size_t i = 0; i < max && s[i]; ++i)
	{
		const uint32_t c = static_cast<uint16_t> (s[i]);
		if (c < 0x80)
			out += static_cast<char> (c);
		else if (c < 0x800)
		{
			out += static_cast<char> (0xC0 | (c >> 6));
			out += static_cast<char> (0x80 | (c & 0x3F));
		}
		else
		{
			out += static_cast<char> (0xE0 | (c >> 12));
			out += static_cast<char> (0x80 | ((c >> 6) & 0x3F));
			out += static_cast<char> (0x80 | (c & 0x3F));
		}
	}
	return out;
}

} // namespace

//------------------------------------------------------------------------
// PlugFrame
//------------------------------------------------------------------------
tresult PLUGIN_API PlugFrame::resizeView (IPlugView* view, ViewRect* newSize)
{
	if (!view || !newSize)
		return kInvalidArgument;
	// Every request is logged, including refused ones, so a test can inspect what the view asked
	// for even when the frame declines.
	requests.push_back (*newSize);
	if (inAttached)
		++requestsInAttached;
	// A refusing answer is returned without touching the view, so the view keeps its old size.
	if (answer != kResultTrue)
		return answer;
	// With syncOnSize set, onSize may call resizeView again from inside this call. depth counts
	// that nesting and maxDepth records its peak. The depth < 8 guard stops a view that always
	// resizes from recursing without end: onSize runs at depths 1 to 7 only.
	++depth;
	maxDepth = std::max (maxDepth, depth);
	if (syncOnSize && depth < 8)
	{
		ViewRect r = *newSize;
		view->onSize (&r);
	}
	--depth;
	return kResultTrue;
}

tresult PLUGIN_API PlugFrame::queryInterface (const TUID iid, void** obj)
{
	if (offer<IPlugFrame> (iid, obj, this) || offer<FUnknown> (iid, obj, this))
		return kResultOk;
#if SMTG_OS_LINUX
	// The run loop is offered only on Linux and only when one was set. offer has not added a
	// reference on this path.
	if (runLoop && FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
	{
		*obj = static_cast<Linux::IRunLoop*> (runLoop);
		return kResultOk;
	}
#endif
	*obj = nullptr;
	return kNoInterface;
}

//------------------------------------------------------------------------
// ContextMenu
//------------------------------------------------------------------------
ContextMenu::ContextMenu () = default;
// Drops the references that addItem took on the targets.
ContextMenu::~ContextMenu ()
{
	for (auto& e : entries)
		if (e.target)
			e.target->release ();
}

int32 PLUGIN_API ContextMenu::getItemCount () { return static_cast<int32> (entries.size ()); }

tresult PLUGIN_API ContextMenu::getItem (int32 index, Item& item, IContextMenuTarget** target)
{
	if (index < 0 || index >= getItemCount ())
		return kInvalidArgument;
	item = entries[static_cast<size_t> (index)].item;
	// The target handed out gets its own reference, which the caller must release.
	if (target)
	{
		*target = entries[static_cast<size_t> (index)].target;
		if (*target)
			(*target)->addRef ();
	}
	return kResultTrue;
}

tresult PLUGIN_API ContextMenu::addItem (const Item& item, IContextMenuTarget* target)
{
	if (target)
		target->addRef ();
	// The title is the UTF-8 form of at most 128 units of the item's name. find and choose match
	// on it.
	entries.push_back ({item, target, toUTF8 (item.name, 128)});
	return kResultTrue;
}

tresult PLUGIN_API ContextMenu::removeItem (const Item& item, IContextMenuTarget* target)
{
	for (auto it = entries.begin (); it != entries.end (); ++it)
	{
		// Only the first entry whose tag and target pointer both match is removed, and its
		// reference is released. Adding the same pair twice needs two removals.
		if (it->item.tag == item.tag && it->target == target)
		{
			if (it->target)
				it->target->release ();
			entries.erase (it);
			return kResultTrue;
		}
	}
	return kResultFalse;
}

tresult PLUGIN_API ContextMenu::popup (UCoord x, UCoord y)
{
	// Nothing is displayed. The call is only counted and its coordinates stored for the test.
	++popups;
	popupX = x;
	popupY = y;
	return kResultTrue;
}

const ContextMenu::Entry* ContextMenu::find (const std::string& title) const
{
	for (auto& e : entries)
		if (e.title == title)
			return &e;
	return nullptr;
}

bool ContextMenu::choose (const std::string& title)
{
	// With duplicate titles, the first entry added wins. An entry without a target cannot be
	// chosen.
	auto e = find (title);
	if (!e || !e->target)
		return false;
	return e->target->executeMenuItem (e->item.tag) == kResultTrue;
}

tresult PLUGIN_API ContextMenu::queryInterface (const TUID iid, void** obj)
{
	if (offer<IContextMenu> (iid, obj, this) || offer<FUnknown> (iid, obj, this))
		return kResultOk;
	*obj = nullptr;
	return kNoInterface;
}

uint32 PLUGIN_API ContextMenu::addRef () { return ++refs; }
uint32 PLUGIN_API ContextMenu::release ()
{
	// The menu deletes itself when the last reference goes, so no member may be touched after
	// that.
	if (--refs == 0)
	{
		delete this;
		return 0;
	}
	return refs;
}

//------------------------------------------------------------------------
// ComponentHandler
//------------------------------------------------------------------------
tresult PLUGIN_API ComponentHandler::beginEdit (ParamID id)
{
	// Edits are logged in call order. Begin and End carry the value 0.
	edits.push_back ({Kind::Begin, id, 0.});
	return kResultTrue;
}

tresult PLUGIN_API ComponentHandler::performEdit (ParamID id, ParamValue value)
{
	edits.push_back ({Kind::Perform, id, value});
	return kResultTrue;
}

tresult PLUGIN_API ComponentHandler::endEdit (ParamID id)
{
	edits.push_back ({Kind::End, id, 0.});
	return kResultTrue;
}

// Gives one letter per logged edit of id, in order, separated by spaces. For example, begin, two
// performs and an end give "B P P E". An id that was never edited gives an empty string.
std::string ComponentHandler::editsOf (ParamID id) const
{
	std::string text;
	for (auto& e : edits)
	{
		if (e.id != id)
			continue;
		if (!text.empty ())
			text += ' ';
		text += e.kind == Kind::Begin ? "B" : e.kind == Kind::End ? "E" : "P";
	}
	return text;
}

IContextMenu* PLUGIN_API ComponentHandler::createContextMenu (IPlugView*, const ParamID* paramID)
{
	// The request is recorded before offerMenus is checked, so refused requests are still counted.
	++menuRequests;
	menuHadParam = paramID != nullptr;
	menuParam = paramID ? *paramID : 0;
	if (!offerMenus)
		return nullptr;
	lastMenu = owned (new ContextMenu);
	lastMenu->addRef (); // the caller's reference
	return lastMenu;
}

tresult PLUGIN_API ComponentHandler::queryInterface (const TUID iid, void** obj)
{
	if (offer<IComponentHandler> (iid, obj, this) || offer<IComponentHandler2> (iid, obj, this) ||
	    offer<IComponentHandler3> (iid, obj, this) ||
	    offer<FUnknown> (iid, obj, static_cast<IComponentHandler*> (this)))
		return kResultOk;
	*obj = nullptr;
	return kNoInterface;
}


//------------------------------------------------------------------------
} // namespace TestHost
