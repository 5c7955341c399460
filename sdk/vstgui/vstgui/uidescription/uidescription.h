// UIDescription: reads a .uidesc file (XML) and builds views from its templates.
#pragma once

#include "vstgui/uidescription/iuidescription.h"

#include <memory>
#include <string>

namespace VSTGUI {

class CResourceDescription;

//------------------------------------------------------------------------
// The file: a root element "vstgui-ui-description" holding the sections
// "bitmaps" (bitmap: name, path), "fonts" (font: name, font-name, size, bold,
// italic, underline, strike-through), "colors" (color: name, rgba "#RRGGBBAA" or
// red/green/blue/alpha), "control-tags" (control-tag: name, tag) and any number of
// "template" elements whose nested "view" elements name their view class with the
// attribute "class".
//
// A relative file name is looked up in the resource folder
// (CBitmap::setResourceBasePath); a bitmap's relative path is resolved against
// the folder of the description file, which is the resource folder unless the
// description was given by an absolute path. A bitmap entry named like another
// with a scale suffix ("knob#2x", path "knob#2x.png", beside "knob") is a higher
// resolution of it: getBitmap ("knob") answers a bitmap holding both, and drawing
// picks the one that suits the zoom and content scale. Failures never throw: parse and
// createView answer false or nullptr and getLastError says why. A view element
// whose class is unknown is left out, with its children, and noted in
// getLastError; only an unknown template or a template root that cannot be made
// fails createView.
//
// Main thread only.
class UIDescription : public NonAtomicReferenceCounted, public IUIDescription
{
public:
	/** viewFactory may be nullptr: the module's shared UIViewFactory is used */
	explicit UIDescription (const CResourceDescription& uidescFile,
	                        IViewFactory* viewFactory = nullptr);
	~UIDescription () noexcept override;

	/** reads the file; false (with getLastError) when it is missing or malformed */
	virtual bool parse ();
	/** the path of the description file as resolved by parse, or empty */
	UTF8StringPtr getFilePath () const;
	/** the reason of the last failure of parse or createView, and every view element that
	    createView left out; empty when the last call went well */
	const std::string& getLastError () const;

	/** the controller used while no createView call is running */
	void setController (IController* controller) const;

	// IUIDescription
	CView* createView (UTF8StringPtr name, IController* controller) const override;
	CBitmap* getBitmap (UTF8StringPtr name) const override;
	CFontRef getFont (UTF8StringPtr name) const override;
	bool getColor (UTF8StringPtr name, CColor& color) const override;
	int32_t getTagForName (UTF8StringPtr name) const override;
	IControlListener* getControlListener (UTF8StringPtr name) const override;
	IController* getController () const override;
	UTF8StringPtr lookupColorName (const CColor& color) const override;
	UTF8StringPtr lookupFontName (const CFontRef font) const override;
	UTF8StringPtr lookupBitmapName (const CBitmap* bitmap) const override;
	UTF8StringPtr lookupControlTagName (const int32_t tag) const override;
	void collectTemplateViewNames (std::list<const std::string*>& names) const override;
	void collectColorNames (std::list<const std::string*>& names) const override;
	void collectFontNames (std::list<const std::string*>& names) const override;
	void collectBitmapNames (std::list<const std::string*>& names) const override;
	void collectControlTagNames (std::list<const std::string*>& names) const override;
	const IViewFactory* getViewFactory () const override;

	/** "#RRGGBB" or "#RRGGBBAA" (hex digits of either case) */
	static bool parseColor (const std::string& colorString, CColor& color);

private:
	struct Impl;
	std::unique_ptr<Impl> impl;
};

//------------------------------------------------------------------------
} // VSTGUI
