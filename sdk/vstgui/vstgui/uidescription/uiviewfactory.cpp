// UIViewFactory: creator registry and the creator chain.
#include "vstgui/uidescription/uiviewfactory.h"

#include "vstgui/lib/cview.h"
#include "vstgui/uidescription/uiattributes.h"
#include "vstgui/uidescription/viewcreator/stockviewcreators.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace VSTGUI {
namespace {

//------------------------------------------------------------------------
// The view keeps the creator's own name pointer under this attribute.
constexpr CViewAttributeID kViewCreatorNameAttribute = 0x7576636e; // "uvcn"

//------------------------------------------------------------------------
struct Registry
{
	// Every lookup and change of creators holds this mutex, one lookup at a time.
	std::mutex mutex;
	// Keys are copies of the view names; creators are held by pointer and never deleted here, and
	// only unregisterViewCreator removes an entry.
	std::map<std::string, const IViewCreator*> creators;
};

//------------------------------------------------------------------------
// The first use enters the stock creators, before any other registration or
// lookup, whatever the order of static construction: so a stock name always
// keeps its stock creator.
Registry& registry ()
{
	// The local static is built once, and call_once fills it once even if the first calls race.
	static Registry registry;
	static std::once_flag once;
	std::call_once (once, [] () {
		// emplace never replaces an entry, so a stock creator entered here keeps its name against
		// any later registration.
		for (auto creator : UIViewCreator::stockViewCreators ())
			registry.creators.emplace (creator->getViewName (), creator);
	});
	return registry;
}

//------------------------------------------------------------------------
const IViewCreator* findCreator (IdStringPtr name)
{
	// A null name is answered without a lookup, since the map key is built as a std::string from
	// it.
	if (name == nullptr)
		return nullptr;
	auto& reg = registry ();
	std::lock_guard<std::mutex> lock (reg.mutex);
	auto it = reg.creators.find (name);
	return it == reg.creators.end () ? nullptr : it->second;
}

//------------------------------------------------------------------------
// Calls proc for each creator of the chain that starts at name, until proc answers
// false, the base name is null or unknown, or a creator comes round a second time
// (a faulty registration must not hang the chain).
template <typename Proc>
void walkChain (IdStringPtr name, Proc proc)
{
	// Creators already passed, so a chain whose bases loop back is cut off: with A based on B and
	// B based on A, proc sees A, then B, then the walk ends.
	std::vector<const IViewCreator*> visited;
	auto creator = findCreator (name);
	while (creator)
	{
		if (std::find (visited.begin (), visited.end (), creator) != visited.end ())
			return;
		visited.push_back (creator);
		if (!proc (*creator))
			return;
		// A creator with a null or unregistered base name ends the walk here.
		creator = findCreator (creator->getBaseViewName ());
	}
}

//------------------------------------------------------------------------
void setViewName (CView* view, IdStringPtr name)
{
	// Stores the bytes of the pointer, not the text, so the name must stay valid as long as the
	// view; the shown creators return string literals.
	view->setAttribute (kViewCreatorNameAttribute, sizeof (IdStringPtr), &name);
}

} // anonymous

//------------------------------------------------------------------------
void UIViewFactory::registerViewCreator (const IViewCreator& viewCreator)
{
	// A creator without a name is ignored.
	auto name = viewCreator.getViewName ();
	if (name == nullptr)
		return;
	auto& reg = registry ();
	std::lock_guard<std::mutex> lock (reg.mutex);
	// emplace leaves an existing entry alone, so a second creator for "CTextLabel" is not entered
	// and the first stays.
	reg.creators.emplace (name, &viewCreator);
}

//------------------------------------------------------------------------
void UIViewFactory::unregisterViewCreator (const IViewCreator& viewCreator)
{
	auto name = viewCreator.getViewName ();
	if (name == nullptr)
		return;
	auto& reg = registry ();
	std::lock_guard<std::mutex> lock (reg.mutex);
	auto it = reg.creators.find (name);
	// Comparing pointers means a creator that never got in under this name cannot remove the one
	// that did.
	if (it != reg.creators.end () && it->second == &viewCreator)
		reg.creators.erase (it);
}

//------------------------------------------------------------------------
CView* UIViewFactory::createView (const UIAttributes& attributes,
                                  const IUIDescription* description) const
{
	auto className = attributes.getAttributeValue ("class");
	if (className == nullptr)
		return nullptr;
	auto creator = findCreator (className->c_str ());
	if (creator == nullptr)
		return nullptr;
	// A creator may make no view, as the CControl creator does, and then the call answers nullptr.
	CView* view = creator->create (attributes, description);
	if (view == nullptr)
		return nullptr;
	// The name is stored before the attributes are applied, so that later calls such as
	// getViewName and viewIsSubViewOf find the view's chain; the view is returned even if
	// evalAttributes reports an incomplete apply.
	setViewName (view, creator->getViewName ());
	evalAttributes (view, attributes, description, creator->getViewName ());
	return view;
}

//------------------------------------------------------------------------
bool UIViewFactory::applyAttributeValues (CView* view, const UIAttributes& attributes,
                                          const IUIDescription* desc) const
{
	// Works only on views that carry a creator name, which createView or
	// applyCustomViewAttributeValues store.
	auto name = getViewName (view);
	if (name == nullptr)
		return false;
	return evalAttributes (view, attributes, desc, name);
}

//------------------------------------------------------------------------
bool UIViewFactory::applyCustomViewAttributeValues (CView* customView, IdStringPtr baseViewName,
                                                    const UIAttributes& attributes,
                                                    const IUIDescription* desc) const
{
	if (customView == nullptr)
		return false;
	auto creator = findCreator (baseViewName);
	if (creator == nullptr)
		return false;
	// A view already named by its own creator keeps that name; the attributes are still applied
	// along the chain of baseViewName.
	if (getViewName (customView) == nullptr)
		setViewName (customView, creator->getViewName ());
	return evalAttributes (customView, attributes, desc, creator->getViewName ());
}

//------------------------------------------------------------------------
bool UIViewFactory::evalAttributes (CView* view, const UIAttributes& attributes,
                                    const IUIDescription* description, IdStringPtr viewName) const
{
	if (view == nullptr)
		return false;
	bool complete = true;
	// Runs from the named creator down to its bases, e.g. CTextLabel, CParamDisplay, CControl,
	// CView, and stops at the first apply that answers false, so the bases after it are skipped.
	walkChain (viewName, [&] (const IViewCreator& creator) {
		if (!creator.apply (view, attributes, description))
			complete = false;
		return complete;
	});
	return complete;
}

//------------------------------------------------------------------------
IdStringPtr UIViewFactory::getViewName (CView* view) const
{
	if (view == nullptr)
		return nullptr;
	IdStringPtr name = nullptr;
	uint32_t outSize = 0;
	// The size check refuses an attribute of that id that does not hold a pointer.
	if (view->getAttribute (kViewCreatorNameAttribute, sizeof (IdStringPtr), &name, outSize) &&
	    outSize == sizeof (IdStringPtr))
		return name;
	return nullptr;
}

//------------------------------------------------------------------------
bool UIViewFactory::viewIsSubViewOf (CView* view, IdStringPtr baseViewName) const
{
	if (baseViewName == nullptr)
		return false;
	bool found = false;
	// The view's own creator counts, so a label tested against "CTextLabel" passes; a view without
	// a creator name finds no chain and answers false.
	walkChain (getViewName (view), [&] (const IViewCreator& creator) {
		found = std::strcmp (creator.getViewName (), baseViewName) == 0;
		return !found;
	});
	return found;
}

//------------------------------------------------------------------------
bool UIViewFactory::getAttributeNamesForView (CView* view, StringList& attributeNames) const
{
	bool any = false;
	// Names are appended as each creator gives them, the view's own first, without removing
	// duplicates.
	walkChain (getViewName (view), [&] (const IViewCreator& creator) {
		creator.getAttributeNames (attributeNames);
		any = true;
		return true;
	});
	return any;
}

//------------------------------------------------------------------------
bool UIViewFactory::getAttributeValue (CView* view, const std::string& attributeName,
                                       std::string& stringValue, const IUIDescription* desc) const
{
	bool found = false;
	walkChain (getViewName (view), [&] (const IViewCreator& creator) {
		// The first creator that answers true wins, so a derived creator's answer hides a base
		// creator's for the same name.
		found = creator.getAttributeValue (view, attributeName, stringValue, desc);
		return !found;
	});
	return found;
}

//------------------------------------------------------------------------
IViewCreator::AttrType UIViewFactory::getAttributeType (CView* view,
                                                        const std::string& attributeName) const
{
	auto type = IViewCreator::kUnknownType;
	walkChain (getViewName (view), [&] (const IViewCreator& creator) {
		type = creator.getAttributeType (attributeName);
		// The walk goes on only while the type is still unknown.
		return type == IViewCreator::kUnknownType;
	});
	return type;
}

//------------------------------------------------------------------------
bool UIViewFactory::getPossibleAttributeListValues (CView* view, const std::string& attributeName,
                                                    ConstStringPtrList& values) const
{
	bool found = false;
	walkChain (getViewName (view), [&] (const IViewCreator& creator) {
		// Creators that do not know the attribute are passed over; the first that knows it
		// decides, even if it offers no list.
		if (creator.getAttributeType (attributeName) == IViewCreator::kUnknownType)
			return true;
		found = creator.getPossibleListValues (attributeName, values);
		return false;
	});
	return found;
}

//------------------------------------------------------------------------
bool UIViewFactory::getAttributeValueRange (CView* view, const std::string& attributeName,
                                            double& minValue, double& maxValue) const
{
	bool found = false;
	walkChain (getViewName (view), [&] (const IViewCreator& creator) {
		if (creator.getAttributeType (attributeName) == IViewCreator::kUnknownType)
			return true;
		found = creator.getAttributeValueRange (attributeName, minValue, maxValue);
		return false;
	});
	return found;
}

//------------------------------------------------------------------------
void UIViewFactory::collectRegisteredViewNames (StringPtrList& viewNames,
                                                IdStringPtr baseClassNameFilter) const
{
	// Creators are copied under the lock and the lock is released, since walkChain calls
	// findCreator, which locks the same std::mutex, and it cannot be locked twice by one thread.
	std::vector<const IViewCreator*> creators;
	{
		auto& reg = registry ();
		std::lock_guard<std::mutex> lock (reg.mutex);
		for (auto& entry : reg.creators)
			creators.push_back (entry.second);
	}
	for (auto creator : creators)
	{
		if (baseClassNameFilter)
		{
			bool passes = false;
			walkChain (creator->getViewName (), [&] (const IViewCreator& c) {
				passes = std::strcmp (c.getViewName (), baseClassNameFilter) == 0;
				return !passes;
			});
			if (!passes)
				continue;
		}
		// the registry's keys live as long as the entries
		auto& reg = registry ();
		std::lock_guard<std::mutex> lock (reg.mutex);
		// Looked up again under the lock, so only a name that is still registered is handed out.
		auto it = reg.creators.find (creator->getViewName ());
		if (it != reg.creators.end ())
			viewNames.push_back (&it->first);
	}
}

//------------------------------------------------------------------------
} // VSTGUI
