// IController: the code behind a UI description's views; the description asks it
// for tags, listeners and custom views while it creates a template.
#pragma once

#include "vstgui/lib/controls/icontrollistener.h"

namespace VSTGUI {

class CView;
class UIAttributes;
class IUIDescription;

//------------------------------------------------------------------------
class IController : public IControlListener
{
public:
	/** lets the controller change the tag that the description has for a tag name */
	virtual int32_t getTagForName (UTF8StringPtr /*name*/, int32_t registeredTag) const
	{
		return registeredTag;
	}
	/** the listener for controls bound to the tag name */
	virtual IControlListener* getControlListener (UTF8StringPtr /*controlTagName*/) { return this; }
	/** a view for an element with a "custom-view-name" attribute, or nullptr */
	virtual CView* createView (const UIAttributes& /*attributes*/,
	                           const IUIDescription* /*description*/)
	{
		return nullptr;
	}
	/** called for every view once its children are added; returns the view to keep (a
	    controller that returns another view, or nullptr, takes care of the one given) */
	virtual CView* verifyView (CView* view, const UIAttributes& /*attributes*/,
	                           const IUIDescription* /*description*/)
	{
		return view;
	}
	virtual IController* createSubController (UTF8StringPtr /*name*/,
	                                          const IUIDescription* /*description*/)
	{
		return nullptr;
	}
};

//------------------------------------------------------------------------
} // VSTGUI
