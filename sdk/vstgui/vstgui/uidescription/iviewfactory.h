// IViewFactory: what a UI description needs to turn its elements into views.
#pragma once

#include "vstgui/lib/vstguibase.h"

namespace VSTGUI {

class CView;
class UIAttributes;
class IUIDescription;

//------------------------------------------------------------------------
class IViewFactory
{
public:
	virtual ~IViewFactory () noexcept = default;

	/** the view named by the "class" attribute, with all attributes applied; nullptr when
	    the class is missing or unknown */
	virtual CView* createView (const UIAttributes& attributes,
	                           const IUIDescription* description) const = 0;
	/** applies the attributes along the creator chain of the view's own class */
	virtual bool applyAttributeValues (CView* view, const UIAttributes& attributes,
	                                   const IUIDescription* desc) const = 0;
	/** applies the attributes along the creator chain starting at baseViewName, for a view
	    that a controller made */
	virtual bool applyCustomViewAttributeValues (CView* customView, IdStringPtr baseViewName,
	                                             const UIAttributes& attributes,
	                                             const IUIDescription* desc) const = 0;
};

//------------------------------------------------------------------------
} // VSTGUI
