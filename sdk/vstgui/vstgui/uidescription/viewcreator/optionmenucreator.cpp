// Stock creator of COptionMenu.
#include "vstgui/uidescription/viewcreator/stockviewcreators.h"

#include "vstgui/lib/controls/coptionmenu.h"
#include "vstgui/uidescription/uiattributes.h"
#include "vstgui/uidescription/uiviewcreatorattributes.h"

namespace VSTGUI {
namespace UIViewCreator {
namespace {

//------------------------------------------------------------------------
class COptionMenuCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName () const override { return "COptionMenu"; }
	IdStringPtr getBaseViewName () const override { return "CParamDisplay"; }
	UTF8StringPtr getDisplayName () const override { return "Option Menu"; }

	CView* create (const UIAttributes&, const IUIDescription*) const override
	{
		// Default 100 by 20 menu with no listener and tag -1.
		return new COptionMenu (CRect (0, 0, 100, 20), nullptr, -1);
	}

	bool apply (CView* view, const UIAttributes& attributes, const IUIDescription*) const override
	{
		auto menu = dynamic_cast<COptionMenu*> (view);
		if (menu == nullptr)
			return false;
		// Starts from the current style so an absent attribute keeps its bit. Each boolean present
		// sets or clears kPopupStyle or kCheckStyle. setStyle runs only if the result differs from
		// the current style.
		int32_t style = menu->getStyle ();
		applyStyleMask (attributes, kAttrMenuPopupStyle, kPopupStyle, style);
		applyStyleMask (attributes, kAttrMenuCheckStyle, kCheckStyle, style);
		if (style != menu->getStyle ())
			menu->setStyle (style);
		return true;
	}

	bool getAttributeNames (StringList& names) const override
	{
		names.emplace_back (kAttrMenuPopupStyle);
		names.emplace_back (kAttrMenuCheckStyle);
		return true;
	}

	AttrType getAttributeType (const string& name) const override
	{
		if (name == kAttrMenuPopupStyle || name == kAttrMenuCheckStyle)
			return kBooleanType;
		return kUnknownType;
	}

	bool getAttributeValue (CView* view, const string& name, string& value,
	                        const IUIDescription*) const override
	{
		auto menu = dynamic_cast<COptionMenu*> (view);
		if (menu == nullptr)
			return false;
		// Reads back through isPopupStyle and isCheckStyle rather than by masking getStyle. Other
		// names give false.
		if (name == kAttrMenuPopupStyle)
			value = UIAttributes::boolToString (menu->isPopupStyle ());
		else if (name == kAttrMenuCheckStyle)
			value = UIAttributes::boolToString (menu->isCheckStyle ());
		else
			return false;
		return true;
	}
};

} // anonymous

//------------------------------------------------------------------------
const IViewCreator& optionMenuCreator ()
{
	// Built once on first call and kept for the program's lifetime.
	static const COptionMenuCreator instance;
	return instance;
}

//------------------------------------------------------------------------
} // UIViewCreator
} // VSTGUI
