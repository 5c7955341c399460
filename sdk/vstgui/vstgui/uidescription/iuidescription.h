// IUIDescription: the resources of a UI description (bitmaps, colours, fonts,
// control tags) and its templates, as the view creators see them.
#pragma once

#include "vstgui/lib/vstguibase.h"
#include "vstgui/lib/vstguifwd.h"

#include <list>
#include <string>

namespace VSTGUI {

class IController;
class IControlListener;
class IViewFactory;

//------------------------------------------------------------------------
class IUIDescription
{
public:
	virtual ~IUIDescription () noexcept = default;

	/** a new view built from the named template, one reference for the caller; nullptr when
	    the template is unknown or its root view cannot be made */
	virtual CView* createView (UTF8StringPtr name, IController* controller) const = 0;
	/** the description keeps its ownership; nullptr for an unknown name or a bitmap file
	    that cannot be loaded */
	virtual CBitmap* getBitmap (UTF8StringPtr name) const = 0;
	virtual CFontRef getFont (UTF8StringPtr name) const = 0;
	/** a colour name, a stock colour name ("~ BlackCColor") or "#RRGGBB[AA]" */
	virtual bool getColor (UTF8StringPtr name, CColor& color) const = 0;
	/** the tag of a control-tag name, as the controller remaps it; -1 when unknown */
	virtual int32_t getTagForName (UTF8StringPtr name) const = 0;
	virtual IControlListener* getControlListener (UTF8StringPtr name) const = 0;
	virtual IController* getController () const = 0;

	virtual UTF8StringPtr lookupColorName (const CColor& color) const = 0;
	virtual UTF8StringPtr lookupFontName (const CFontRef font) const = 0;
	virtual UTF8StringPtr lookupBitmapName (const CBitmap* bitmap) const = 0;
	virtual UTF8StringPtr lookupControlTagName (const int32_t tag) const = 0;

	virtual void collectTemplateViewNames (std::list<const std::string*>& names) const = 0;
	virtual void collectColorNames (std::list<const std::string*>& names) const = 0;
	virtual void collectFontNames (std::list<const std::string*>& names) const = 0;
	virtual void collectBitmapNames (std::list<const std::string*>& names) const = 0;
	virtual void collectControlTagNames (std::list<const std::string*>& names) const = 0;

	virtual const IViewFactory* getViewFactory () const = 0;

	static IdStringPtr kCustomViewName;
};

//------------------------------------------------------------------------
} // VSTGUI
