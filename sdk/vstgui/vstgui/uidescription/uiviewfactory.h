// UIViewFactory: the registry of view creators, shared by the whole module, and
// the creation of views from element attributes through the creator chain.
#pragma once

#include "vstgui/uidescription/iviewcreator.h"
#include "vstgui/uidescription/iviewfactory.h"

#include <list>
#include <string>

namespace VSTGUI {

//------------------------------------------------------------------------
// The stock creators (CView, CViewContainer, CControl, ...) enter the registry on
// its first use, before any other creator, so a stock name keeps its stock creator. All members are for the main thread; the registry
// itself is guarded, so registration from any thread is safe.
class UIViewFactory : public NonAtomicReferenceCounted, public IViewFactory
{
public:
	using StringList = IViewCreator::StringList;
	using StringPtrList = std::list<const std::string*>;
	using ConstStringPtrList = IViewCreator::ConstStringPtrList;

	UIViewFactory () = default;
	~UIViewFactory () noexcept override = default;

	// IViewFactory
	CView* createView (const UIAttributes& attributes,
	                   const IUIDescription* description) const override;
	bool applyAttributeValues (CView* view, const UIAttributes& attributes,
	                           const IUIDescription* desc) const override;
	bool applyCustomViewAttributeValues (CView* customView, IdStringPtr baseViewName,
	                                     const UIAttributes& attributes,
	                                     const IUIDescription* desc) const override;

	/** the view name of the creator that made the view (the creator's own pointer), or
	    nullptr for a view that no creator made */
	IdStringPtr getViewName (CView* view) const;
	/** whether the view's creator chain passes through baseViewName */
	bool viewIsSubViewOf (CView* view, IdStringPtr baseViewName) const;
	/** all attribute names along the view's creator chain, the view's own first */
	bool getAttributeNamesForView (CView* view, StringList& attributeNames) const;
	/** the current value of the attribute from the first creator in the chain that knows it */
	bool getAttributeValue (CView* view, const std::string& attributeName,
	                        std::string& stringValue, const IUIDescription* desc) const;
	IViewCreator::AttrType getAttributeType (CView* view, const std::string& attributeName) const;
	bool getPossibleAttributeListValues (CView* view, const std::string& attributeName,
	                                     ConstStringPtrList& values) const;
	bool getAttributeValueRange (CView* view, const std::string& attributeName, double& minValue,
	                             double& maxValue) const;
	/** names of all registered creators, or of those whose chain passes through the filter */
	void collectRegisteredViewNames (StringPtrList& viewNames,
	                                 IdStringPtr baseClassNameFilter = nullptr) const;

	/** enters the creator under its view name; a name that is already registered keeps
	    its first creator */
	static void registerViewCreator (const IViewCreator& viewCreator);
	/** removes the creator, if it is the one registered under its name */
	static void unregisterViewCreator (const IViewCreator& viewCreator);

protected:
	bool evalAttributes (CView* view, const UIAttributes& attributes,
	                     const IUIDescription* description, IdStringPtr viewName) const;
};

//------------------------------------------------------------------------
} // VSTGUI
