// IViewCreator: makes one class of view from a UI description element and
// reads and writes that class's own attributes.
#pragma once

#include "vstgui/lib/vstguibase.h"

#include <list>
#include <string>

namespace VSTGUI {

class CView;
class UIAttributes;
class IUIDescription;

//------------------------------------------------------------------------
// Register an instance with UIViewFactory::registerViewCreator; the instance
// must outlive every use of the factory. getViewName's pointer is kept with
// every view that the creator made.
class IViewCreator
{
public:
	virtual ~IViewCreator () noexcept = default;

	enum AttrType
	{
		kUnknownType,
		kBooleanType,
		kIntegerType,
		kFloatType,
		kStringType,
		kColorType,
		kFontType,
		kBitmapType,
		kPointType,
		kRectType,
		kTagType,
		kListType,
		kGradientType
	};

	using string = std::string;
	using StringList = std::list<string>;
	using ConstStringPtrList = std::list<const string*>;

	virtual IdStringPtr getViewName () const = 0;
	/** the creator applied after this one, or nullptr to end the chain */
	virtual IdStringPtr getBaseViewName () const = 0;
	/** a new view with one reference for the caller */
	virtual CView* create (const UIAttributes& attributes, const IUIDescription* description) const = 0;
	/** false when the view is not of this creator's class: the chain then stops */
	virtual bool apply (CView* view, const UIAttributes& attributes,
	                    const IUIDescription* description) const = 0;
	/** appends this creator's own attribute names */
	virtual bool getAttributeNames (StringList& attributeNames) const = 0;
	virtual AttrType getAttributeType (const string& attributeName) const = 0;
	virtual bool getAttributeValue (CView* view, const string& attributeName, string& stringValue,
	                                const IUIDescription* desc) const = 0;
	virtual bool getPossibleListValues (const string& attributeName,
	                                    ConstStringPtrList& values) const = 0;
	virtual bool getAttributeValueRange (const string& attributeName, double& minValue,
	                                     double& maxValue) const = 0;
	virtual UTF8StringPtr getDisplayName () const = 0;
};

//------------------------------------------------------------------------
// Default answers for everything but the names and create.
class ViewCreatorAdapter : public IViewCreator
{
public:
	bool apply (CView*, const UIAttributes&, const IUIDescription*) const override { return true; }
	bool getAttributeNames (StringList&) const override { return true; }
	AttrType getAttributeType (const string&) const override { return kUnknownType; }
	bool getAttributeValue (CView*, const string&, string&, const IUIDescription*) const override
	{
		return false;
	}
	bool getPossibleListValues (const string&, ConstStringPtrList&) const override { return false; }
	bool getAttributeValueRange (const string&, double&, double&) const override { return false; }
	UTF8StringPtr getDisplayName () const override { return getViewName (); }
};

//------------------------------------------------------------------------
} // VSTGUI
