// Stock creators of CView and CViewContainer.
#include "vstgui/uidescription/viewcreator/stockviewcreators.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cview.h"
#include "vstgui/lib/cviewcontainer.h"
#include "vstgui/uidescription/uiattributes.h"
#include "vstgui/uidescription/uiviewcreatorattributes.h"

#include <sstream>

namespace VSTGUI {
namespace UIViewCreator {
namespace {

//------------------------------------------------------------------------
const std::pair<const char*, int32_t> kAutosizeWords[] = {
    {"left", kAutosizeLeft},   {"top", kAutosizeTop},       {"right", kAutosizeRight},
    {"bottom", kAutosizeBottom}, {"row", kAutosizeRow}, {"column", kAutosizeColumn},
};

//------------------------------------------------------------------------
// words separated by blanks or commas; false for an unknown word
bool stringToAutosize (const std::string& str, int32_t& flags)
{
	// Commas become blanks, so "left,top" and "left top" split the same way. The stream then
	// yields one word per blank-separated run.
	std::string text = str;
	for (auto& c : text)
		if (c == ',')
			c = ' ';
	std::istringstream words (text);
	std::string word;
	// Flags build up in a local and reach flags only when every word is known, so an unknown word
	// leaves the caller's flags untouched. Empty text succeeds with kAutosizeNone.
	int32_t result = kAutosizeNone;
	while (words >> word)
	{
		bool known = false;
		for (auto& entry : kAutosizeWords)
		{
			// Words are matched exactly and case-sensitively. Repeating a word only ORs the same
			// bit again.
			if (word == entry.first)
			{
				result |= entry.second;
				known = true;
			}
		}
		if (!known)
			return false;
	}
	flags = result;
	return true;
}

//------------------------------------------------------------------------
std::string autosizeToString (int32_t flags)
{
	// Writes the known bits as words in table order, separated by one blank. For example, left
	// plus bottom gives "left bottom", and flags with no listed bit give an empty string.
	std::string result;
	for (auto& entry : kAutosizeWords)
	{
		if (flags & entry.second)
		{
			if (!result.empty ())
				result += ' ';
			result += entry.first;
		}
	}
	return result;
}

//------------------------------------------------------------------------
class CViewCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName () const override { return "CView"; }
	IdStringPtr getBaseViewName () const override { return nullptr; }
	UTF8StringPtr getDisplayName () const override { return "View"; }

	CView* create (const UIAttributes&, const IUIDescription*) const override
	{
		// Zero-sized view; the origin and size attributes give it its place.
		return new CView (CRect (0, 0, 0, 0));
	}

	bool apply (CView* view, const UIAttributes& attributes,
	            const IUIDescription* description) const override
	{
		if (view == nullptr)
			return false;

		// 1. placement: a size with a negative side is refused
		CRect r = view->getViewSize ();
		CPoint p;
		bool placed = false;
		// Starts from the current rect, so origin moves the view and keeps its size, while size
		// resizes it and keeps its origin. For example, a view at (0, 0, 70, 70) given only origin
		// "10, 20" becomes (10, 20, 80, 90).
		if (attributes.getPointAttribute (kAttrOrigin, p))
		{
			r.moveTo (p);
			placed = true;
		}
		if (attributes.getPointAttribute (kAttrSize, p) && p.x >= 0. && p.y >= 0.)
		{
			r.setSize (p);
			placed = true;
		}
		if (placed)
		{
			// The rect is written only if origin or size was given, and the mouseable area is set
			// to the same new rect.
			view->setViewSize (r, false);
			view->setMouseableArea (r);
		}

		// 2. flags
		bool flag = false;
		if (attributes.getBooleanAttribute (kAttrTransparent, flag))
			view->setTransparency (flag);
		if (attributes.getBooleanAttribute (kAttrMouseEnabled, flag))
			view->setMouseEnabled (flag);
		if (attributes.getBooleanAttribute (kAttrWantsFocus, flag))
			view->setWantsFocus (flag);
		double opacity = 1.;
		// An opacity outside 0 to 1 is ignored and the view keeps its alpha.
		if (attributes.getDoubleAttribute (kAttrOpacity, opacity) && opacity >= 0. && opacity <= 1.)
			view->setAlphaValue (static_cast<float> (opacity));
		int32_t autosize = 0;
		// An autosize text with any unknown word changes nothing.
		if (auto value = attributes.getAttributeValue (kAttrAutosize))
			if (stringToAutosize (*value, autosize))
				view->setAutosizeFlags (autosize);

		// 3. bitmaps last: a film strip counts its images from the final size
		CBitmap* bitmap = nullptr;
		// An empty bitmap name clears the background; an unknown name leaves it as it is.
		if (stringToBitmap (attributes.getAttributeValue (kAttrBitmap), bitmap, description))
			view->setBackground (bitmap);
		if (stringToBitmap (attributes.getAttributeValue (kAttrDisabledBitmap), bitmap,
		                    description))
			view->setDisabledBackground (bitmap);
		return true;
	}

	bool getAttributeNames (StringList& names) const override
	{
		for (auto name : {&kAttrOrigin, &kAttrSize, &kAttrOpacity, &kAttrTransparent,
		                  &kAttrMouseEnabled, &kAttrWantsFocus, &kAttrBitmap,
		                  &kAttrDisabledBitmap, &kAttrAutosize})
			names.emplace_back (*name);
		return true;
	}

	AttrType getAttributeType (const string& name) const override
	{
		if (name == kAttrOrigin || name == kAttrSize)
			return kPointType;
		if (name == kAttrOpacity)
			return kFloatType;
		if (name == kAttrTransparent || name == kAttrMouseEnabled || name == kAttrWantsFocus)
			return kBooleanType;
		if (name == kAttrBitmap || name == kAttrDisabledBitmap)
			return kBitmapType;
		// Autosize is offered as free text rather than a list, because several words combine into
		// one value.
		if (name == kAttrAutosize)
			return kStringType;
		return kUnknownType;
	}

	bool getAttributeValue (CView* view, const string& name, string& value,
	                        const IUIDescription* desc) const override
	{
		if (view == nullptr)
			return false;
		// Origin and size are read back from the view rect as points, and opacity goes through
		// floatToString.
		if (name == kAttrOrigin)
			value = UIAttributes::pointToString (view->getViewSize ().getTopLeft ());
		else if (name == kAttrSize)
			value = UIAttributes::pointToString (view->getViewSize ().getSize ());
		else if (name == kAttrOpacity)
			value = floatToString (view->getAlphaValue ());
		else if (name == kAttrTransparent)
			value = UIAttributes::boolToString (view->getTransparency ());
		else if (name == kAttrMouseEnabled)
			value = UIAttributes::boolToString (view->getMouseEnabled ());
		else if (name == kAttrWantsFocus)
			value = UIAttributes::boolToString (view->wantsFocus ());
		else if (name == kAttrBitmap)
			value = bitmapToString (view->getBackground (), desc);
		else if (name == kAttrDisabledBitmap)
			value = bitmapToString (view->getDisabledBackground (), desc);
		else if (name == kAttrAutosize)
			value = autosizeToString (view->getAutosizeFlags ());
		else
			return false;
		return true;
	}
};

//------------------------------------------------------------------------
const std::string kDrawStyleStroked = "stroked";
// These texts are shared by apply, getPossibleListValues and getAttributeValue, so each style
// reads back as the same text it was written with.
const std::string kDrawStyleFilled = "filled";
const std::string kDrawStyleFilledAndStroked = "filled and stroked";

//------------------------------------------------------------------------
class CViewContainerCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName () const override { return "CViewContainer"; }
	IdStringPtr getBaseViewName () const override { return "CView"; }
	UTF8StringPtr getDisplayName () const override { return "View Container"; }

	CView* create (const UIAttributes&, const IUIDescription*) const override
	{
		return new CViewContainer (CRect (0, 0, 100, 100));
	}

	bool apply (CView* view, const UIAttributes& attributes,
	            const IUIDescription* description) const override
	{
		// asViewContainer gives null for a view that is not a container, so such views get false.
		auto container = view ? view->asViewContainer () : nullptr;
		if (container == nullptr)
			return false;
		CColor color;
		if (stringToColor (attributes.getAttributeValue (kAttrBackgroundColor), color, description))
			container->setBackgroundColor (color);
		// Text other than the three style names is ignored and the current draw style is kept.
		if (auto style = attributes.getAttributeValue (kAttrBackgroundColorDrawStyle))
		{
			if (*style == kDrawStyleStroked)
				container->setBackgroundColorDrawStyle (kDrawStroked);
			else if (*style == kDrawStyleFilled)
				container->setBackgroundColorDrawStyle (kDrawFilled);
			else if (*style == kDrawStyleFilledAndStroked)
				container->setBackgroundColorDrawStyle (kDrawFilledAndStroked);
		}
		return true;
	}

	bool getAttributeNames (StringList& names) const override
	{
		names.emplace_back (kAttrBackgroundColor);
		names.emplace_back (kAttrBackgroundColorDrawStyle);
		return true;
	}

	AttrType getAttributeType (const string& name) const override
	{
		if (name == kAttrBackgroundColor)
			return kColorType;
		if (name == kAttrBackgroundColorDrawStyle)
			return kListType;
		return kUnknownType;
	}

	bool getPossibleListValues (const string& name, ConstStringPtrList& values) const override
	{
		// Only the draw-style attribute has a list. The pushed pointers refer to namespace-scope
		// strings, so they stay valid after the call.
		if (name != kAttrBackgroundColorDrawStyle)
			return false;
		values.push_back (&kDrawStyleStroked);
		values.push_back (&kDrawStyleFilled);
		values.push_back (&kDrawStyleFilledAndStroked);
		return true;
	}

	bool getAttributeValue (CView* view, const string& name, string& value,
	                        const IUIDescription* desc) const override
	{
		auto container = view ? view->asViewContainer () : nullptr;
		if (container == nullptr)
			return false;
		if (name == kAttrBackgroundColor)
			value = colorToString (container->getBackgroundColor (), desc);
		else if (name == kAttrBackgroundColorDrawStyle)
		{
			// Maps each draw style back to the exact text that apply accepts.
			switch (container->getBackgroundColorDrawStyle ())
			{
				case kDrawStroked: value = kDrawStyleStroked; break;
				case kDrawFilled: value = kDrawStyleFilled; break;
				case kDrawFilledAndStroked: value = kDrawStyleFilledAndStroked; break;
			}
		}
		else
			return false;
		return true;
	}
};

} // anonymous

//------------------------------------------------------------------------
const IViewCreator& viewCreator ()
{
	// Built once on first call and kept for the program's lifetime.
	static const CViewCreator instance;
	return instance;
}

//------------------------------------------------------------------------
const IViewCreator& viewContainerCreator ()
{
	// Built once on first call and kept for the program's lifetime.
	static const CViewContainerCreator instance;
	return instance;
}

//------------------------------------------------------------------------
} // UIViewCreator
} // VSTGUI
