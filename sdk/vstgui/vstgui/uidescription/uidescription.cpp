// UIDescription: the .uidesc reader and template view creation.
#include "vstgui/uidescription/uidescription.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/ccolor.h"
#include "vstgui/lib/cfont.h"
#include "vstgui/lib/cresourcedescription.h"
#include "vstgui/lib/cview.h"
#include "vstgui/lib/cviewcontainer.h"
#include "vstgui/uidescription/icontroller.h"
#include "vstgui/uidescription/uiattributes.h"
#include "vstgui/uidescription/uinode.h"
#include "vstgui/uidescription/uiviewfactory.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace VSTGUI {

// Name of the attribute that makes createViewFromNode offer an element to the controller's
// createView before the view factory.
IdStringPtr IUIDescription::kCustomViewName = "custom-view-name";

namespace {

//------------------------------------------------------------------------
constexpr const char* kRootElement = "vstgui-ui-description";

//------------------------------------------------------------------------
struct StockColor
{
	const char* name;
	CColor color;
};

// Names that getColor falls back on after the document's own colors; lookupColorName does not
// search them.
const StockColor kStockColors[] = {
    {"~ BlackCColor", kBlackCColor},     {"~ WhiteCColor", kWhiteCColor},
    {"~ GreyCColor", kGreyCColor},       {"~ RedCColor", kRedCColor},
    {"~ GreenCColor", kGreenCColor},     {"~ BlueCColor", kBlueCColor},
    {"~ YellowCColor", kYellowCColor},   {"~ MagentaCColor", kMagentaCColor},
    {"~ CyanCColor", kCyanCColor},       {"~ TransparentCColor", kTransparentCColor},
};

//------------------------------------------------------------------------
struct StockFont
{
	const char* name;
	const CFontRef* font;
};

// Holds pointers to the stock font references, so getFont hands out their current value and
// lookupFontName compares against it by identity.
const StockFont kStockFonts[] = {
    {"~ SystemFont", &kSystemFont},
    {"~ NormalFontVeryBig", &kNormalFontVeryBig},
    {"~ NormalFontBig", &kNormalFontBig},
    {"~ NormalFont", &kNormalFont},
    {"~ NormalFontSmall", &kNormalFontSmall},
    {"~ NormalFontSmaller", &kNormalFontSmaller},
    {"~ NormalFontVerySmall", &kNormalFontVerySmall},
    {"~ SymbolFont", &kSymbolFont},
};

//------------------------------------------------------------------------
int hexValue (char c)
{
	// A hex digit of either case becomes 0..15; anything else gives -1, which makes parseColor
	// fail.
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

//------------------------------------------------------------------------
bool isAbsolutePath (const std::string& path) { return !path.empty () && path[0] == '/'; }

//------------------------------------------------------------------------
std::string folderOf (const std::string& path)
{
	// Keeps the trailing slash so a relative bitmap path can be appended directly:
	// "/res/ui/main.uidesc" gives "/res/ui/"; a path without '/' gives an empty folder, leaving
	// bitmap paths as written.
	auto slash = path.find_last_of ('/');
	return slash == std::string::npos ? std::string () : path.substr (0, slash + 1);
}

//------------------------------------------------------------------------
bool readFile (const std::string& path, std::string& content)
{
	// Binary mode passes the bytes to the XML parser unchanged; only a stream error counts as
	// failure, so an empty file reads as empty content.
	std::ifstream stream (path, std::ios::binary);
	if (!stream)
		return false;
	content.assign (std::istreambuf_iterator<char> (stream), std::istreambuf_iterator<char> ());
	return !stream.bad ();
}

//------------------------------------------------------------------------
// 0..255 from an attribute; false when present but not a byte
bool readByte (const UIAttributes& attributes, const char* name, uint8_t& value)
{
	// An absent component keeps the caller's default and counts as success; "256", "-1" or "ten"
	// fail.
	if (!attributes.hasAttribute (name))
		return true;
	int32_t v = 0;
	if (!attributes.getIntegerAttribute (name, v) || v < 0 || v > 255)
		return false;
	value = static_cast<uint8_t> (v);
	return true;
}

//------------------------------------------------------------------------
struct BitmapEntry
{
	std::string name;
	std::string path;
	SharedPointer<CBitmap> bitmap;
	// Set on the first getBitmap call whatever the outcome, so a bitmap that failed to load is not
	// tried again until parse builds new entries.
	bool loadTried {false};
};

struct FontEntry
{
	std::string name;
	SharedPointer<CFontDesc> font;
};

struct ColorEntry
{
	std::string name;
	CColor color;
};

struct TagEntry
{
	std::string name;
	int32_t tag;
};

//------------------------------------------------------------------------
template <typename Entry>
const Entry* findEntry (const std::vector<Entry>& list, UTF8StringPtr name)
{
	// A null name matches nothing; otherwise the first entry with that name wins, and the section
	// readers never add a second one.
	if (name == nullptr)
		return nullptr;
	for (auto& entry : list)
		if (entry.name == name)
			return &entry;
	return nullptr;
}

//------------------------------------------------------------------------
template <typename Entry>
void collectNames (const std::vector<Entry>& list, std::list<const std::string*>& names)
{
	// The pointers stay valid only until the next parse clears the vector.
	for (auto& entry : list)
		names.push_back (&entry.name);
}

} // anonymous

//------------------------------------------------------------------------
struct UIDescription::Impl
{
	CResourceDescription fileDesc;
	std::string filePath;
	std::string bitmapFolder;
	// Either the caller's factory, not owned here, or the one held by ownFactory, which keeps the
	// default factory alive as long as this object.
	IViewFactory* viewFactory {nullptr};
	SharedPointer<UIViewFactory> ownFactory;

	std::unique_ptr<Detail::UINode> root;
	// These point at nodes owned by root, so they must be cleared together with it, as
	// clearResources does; templateNames runs parallel to them, index for index.
	std::vector<const Detail::UINode*> templates;
	std::vector<std::string> templateNames;
	std::vector<BitmapEntry> bitmaps;
	std::vector<FontEntry> fonts;
	std::vector<ColorEntry> colors;
	std::vector<TagEntry> tags;

	// The controller used by lookups; createView swaps it only for the duration of one call.
	IController* controller {nullptr};
	std::string lastError;

	void noteError (const std::string& message)
	{
		// Messages accumulate one per line until parse or createView clears them, so a parse that
		// succeeds can still leave notes about skipped elements.
		if (!lastError.empty ())
			lastError += '\n';
		lastError += message;
	}

	void clearResources ()
	{
		root.reset ();
		templates.clear ();
		templateNames.clear ();
		bitmaps.clear ();
		fonts.clear ();
		colors.clear ();
		tags.clear ();
	}

	void readBitmaps (const Detail::UINode& section);
	void readFonts (const Detail::UINode& section);
	void readColors (const Detail::UINode& section);
	void readTags (const Detail::UINode& section);
	CView* createViewFromNode (const Detail::UINode& node, const UIDescription& desc,
	                           bool isTemplate);
};

//------------------------------------------------------------------------
void UIDescription::Impl::readBitmaps (const Detail::UINode& section)
{
	for (auto& node : section.children)
	{
		// Other children are ignored; on a repeated name the first entry stays. Loading waits
		// until getBitmap asks for the bitmap.
		if (node->name != "bitmap")
			continue;
		auto name = node->attributes->getAttributeValue ("name");
		auto path = node->attributes->getAttributeValue ("path");
		if (!name || !path || findEntry (bitmaps, name->c_str ()))
		{
			noteError ("bitmap element without name or path, or with a repeated name");
			continue;
		}
		bitmaps.push_back ({*name, *path, nullptr, false});
	}
}

//------------------------------------------------------------------------
void UIDescription::Impl::readFonts (const Detail::UINode& section)
{
	for (auto& node : section.children)
	{
		if (node->name != "font")
			continue;
		auto& attr = *node->attributes;
		auto name = attr.getAttributeValue ("name");
		auto fontName = attr.getAttributeValue ("font-name");
		// 12 is used when size is absent; a size that is present but unreadable, zero or negative
		// rejects the whole font.
		double size = 12.;
		if (!name || !fontName || findEntry (fonts, name->c_str ()) ||
		    (attr.hasAttribute ("size") && (!attr.getDoubleAttribute ("size", size) || size <= 0.)))
		{
			noteError ("font element without name or font-name, with a repeated name or a bad "
			           "size");
			continue;
		}
		int32_t style = kNormalFace;
		const std::pair<const char*, int32_t> faces[] = {{"bold", kBoldFace},
		                                                 {"italic", kItalicFace},
		                                                 {"underline", kUnderlineFace},
		                                                 {"strike-through", kStrikethroughFace}};
		// Each face attribute must read exactly "true" to set its flag, so bold="true"
		// italic="true" gives kBoldFace | kItalicFace, while "false" or malformed text leaves the
		// flag off.
		for (auto& face : faces)
		{
			bool on = false;
			if (attr.getBooleanAttribute (face.first, on) && on)
				style |= face.second;
		}
		fonts.push_back ({*name, makeOwned<CFontDesc> (*fontName, size, style)});
	}
}

//------------------------------------------------------------------------
void UIDescription::Impl::readColors (const Detail::UINode& section)
{
	for (auto& node : section.children)
	{
		if (node->name != "color")
			continue;
		auto& attr = *node->attributes;
		auto name = attr.getAttributeValue ("name");
		// Opaque black is the base, so components left out keep it: red="255" alone gives (255, 0,
		// 0, 255).
		CColor color (0, 0, 0, 255);
		bool ok = name && !findEntry (colors, name->c_str ());
		if (ok)
		{
			// An rgba attribute takes precedence, and the separate red, green, blue and alpha
			// attributes are then not read at all.
			if (auto rgba = attr.getAttributeValue ("rgba"))
				ok = UIDescription::parseColor (*rgba, color);
			else
				ok = readByte (attr, "red", color.red) && readByte (attr, "green", color.green) &&
				     readByte (attr, "blue", color.blue) && readByte (attr, "alpha", color.alpha);
		}
		if (!ok)
		{
			noteError ("color element without name, with a repeated name or a bad value" +
			           (name ? " ('" + *name + "')" : std::string ()));
			continue;
		}
		colors.push_back ({*name, color});
	}
}

//------------------------------------------------------------------------
void UIDescription::Impl::readTags (const Detail::UINode& section)
{
	for (auto& node : section.children)
	{
		if (node->name != "control-tag")
			continue;
		auto name = node->attributes->getAttributeValue ("name");
		int32_t tag = -1;
		// The tag may be any int32, negative ones included; a missing or unreadable tag skips the
		// element.
		if (!name || findEntry (tags, name->c_str ()) ||
		    !node->attributes->getIntegerAttribute ("tag", tag))
		{
			noteError ("control-tag element without name, with a repeated name or a bad tag" +
			           (name ? " ('" + *name + "')" : std::string ()));
			continue;
		}
		tags.push_back ({*name, tag});
	}
}

//------------------------------------------------------------------------
// Makes the view of one element and, for a container, its children. The controller
// may make the view itself (custom-view-name) and may replace it (verifyView).
CView* UIDescription::Impl::createViewFromNode (const Detail::UINode& node,
                                                const UIDescription& desc, bool isTemplate)
{
	const UIAttributes* attributes = node.attributes;
	// Keeps the copy alive for the whole call, since attributes points into it until verifyView
	// has run.
	SharedPointer<UIAttributes> templateAttributes;
	if (isTemplate && !attributes->hasAttribute ("class"))
	{
		// a template without a class is a plain container
		templateAttributes = makeOwned<UIAttributes> (*node.attributes);
		templateAttributes->setAttribute ("class", "CViewContainer");
		attributes = templateAttributes;
	}
	auto className = attributes->getAttributeValue ("class");

	CView* view = nullptr;
	// A view from the controller gets the custom attribute values applied under its class, or
	// "CView" when none is given; a null result falls through to the factory, which then needs a
	// class.
	if (controller && attributes->hasAttribute (IUIDescription::kCustomViewName))
	{
		view = controller->createView (*attributes, &desc);
		if (view)
			viewFactory->applyCustomViewAttributeValues (
			    view, className ? className->c_str () : "CView", *attributes, &desc);
	}
	if (view == nullptr)
	{
		if (className == nullptr)
		{
			noteError ("view element without class");
			return nullptr;
		}
		view = viewFactory->createView (*attributes, &desc);
		if (view == nullptr)
		{
			noteError ("unknown view class '" + *className + "'");
			return nullptr;
		}
	}

	// Only view children are built; a child that fails is left out while its siblings are still
	// built.
	auto container = view->asViewContainer ();
	for (auto& child : node.children)
	{
		if (child->name != "view")
			continue;
		// Reported once, after which the remaining children are skipped as well.
		if (container == nullptr)
		{
			noteError ("view elements inside a '" + (className ? *className : std::string ()) +
			           "', which holds no views, are left out");
			break;
		}
		if (auto childView = createViewFromNode (*child, desc, false))
			container->addView (childView);
	}

	// Runs after the children are added, so children are verified before their parent and the
	// controller sees a complete subtree; whatever it returns is the view handed back.
	if (controller)
		view = controller->verifyView (view, *attributes, &desc);
	return view;
}

//------------------------------------------------------------------------
UIDescription::UIDescription (const CResourceDescription& uidescFile, IViewFactory* viewFactory)
: impl (std::make_unique<Impl> ())
{
	impl->fileDesc = uidescFile;
	impl->viewFactory = viewFactory;
	// Without a factory from the caller, a default factory is made and owned here.
	if (impl->viewFactory == nullptr)
	{
		impl->ownFactory = makeOwned<UIViewFactory> ();
		impl->viewFactory = impl->ownFactory;
	}
}

//------------------------------------------------------------------------
UIDescription::~UIDescription () noexcept = default;

//------------------------------------------------------------------------
bool UIDescription::parse ()
{
	// Everything from a previous parse is dropped first, so a failed parse leaves no root and
	// createView then reports the description as not read.
	impl->lastError.clear ();
	impl->clearResources ();
	impl->filePath.clear ();

	// 1. locate and read the file
	if (impl->fileDesc.type != CResourceDescription::kStringType || impl->fileDesc.name.empty ())
	{
		impl->lastError = "the UI description must be named by a file name";
		return false;
	}
	// Only a resource named by a string is accepted; the resolved path also gives the folder that
	// relative bitmap paths are joined to.
	auto path = CBitmap::resolveResourcePath (impl->fileDesc.name);
	std::string content;
	if (!readFile (path, content))
	{
		impl->lastError = "cannot read the UI description file '" + path + "'";
		return false;
	}

	// 2. the element tree
	std::string xmlError;
	// The tree stays in a local until the checks pass and is moved into impl only at the end.
	auto root = Detail::parseXml (content.data (), content.size (), xmlError);
	if (!root)
	{
		impl->lastError = path + ": malformed XML, " + xmlError;
		return false;
	}
	if (root->name != kRootElement)
	{
		impl->lastError =
		    path + ": the root element is '" + root->name + "', not '" + kRootElement + "'";
		return false;
	}

	// 3. resources and templates
	impl->filePath = path;
	impl->bitmapFolder = folderOf (path);
	// Sections are read in document order and unrecognised section names are ignored; several
	// sections of one kind add to the same lists.
	for (auto& section : root->children)
	{
		if (section->name == "bitmaps")
			impl->readBitmaps (*section);
		else if (section->name == "fonts")
			impl->readFonts (*section);
		else if (section->name == "colors")
			impl->readColors (*section);
		else if (section->name == "control-tags")
			impl->readTags (*section);
		else if (section->name == "template")
		{
			auto name = section->attributes->getAttributeValue ("name");
			if (!name)
			{
				impl->noteError ("template without name");
				continue;
			}
			// On a repeated name the first template stays, so createView finds one node per name.
			bool known = false;
			for (auto& n : impl->templateNames)
				known = known || n == *name;
			if (known)
			{
				impl->noteError ("repeated template name '" + *name + "'");
				continue;
			}
			// The node stays owned by root; moving the unique_ptr into impl below keeps node
			// addresses, so this pointer stays valid.
			impl->templates.push_back (section.get ());
			impl->templateNames.push_back (*name);
		}
	}
	impl->root = std::move (root);
	// True even when elements were skipped; their reasons remain in getLastError.
	return true;
}

//------------------------------------------------------------------------
UTF8StringPtr UIDescription::getFilePath () const { return impl->filePath.c_str (); }

//------------------------------------------------------------------------
const std::string& UIDescription::getLastError () const { return impl->lastError; }

//------------------------------------------------------------------------
void UIDescription::setController (IController* controller) const
{
	// Stored in impl, which is why a const object allows it; lookups made outside createView use
	// this controller.
	impl->controller = controller;
}

//------------------------------------------------------------------------
CView* UIDescription::createView (UTF8StringPtr name, IController* controller) const
{
	impl->lastError.clear ();
	if (!impl->root)
	{
		impl->lastError = "the UI description has not been read";
		return nullptr;
	}
	const Detail::UINode* node = nullptr;
	// Template names are unique after parse, so at most one index matches; a null name matches
	// none.
	for (size_t i = 0; name && i < impl->templates.size (); ++i)
		if (impl->templateNames[i] == name)
			node = impl->templates[i];
	if (node == nullptr)
	{
		impl->lastError = std::string ("no template named '") + (name ? name : "") + "'";
		return nullptr;
	}

	// the controller serves this call only; nested calls restore the outer one
	auto previousController = impl->controller;
	impl->controller = controller;
	auto view = impl->createViewFromNode (*node, *this, true);
	impl->controller = previousController;
	return view;
}

//------------------------------------------------------------------------
CBitmap* UIDescription::getBitmap (UTF8StringPtr name) const
{
	auto entry = const_cast<BitmapEntry*> (findEntry (impl->bitmaps, name));
	if (entry == nullptr)
		return nullptr;
	// A relative path is joined to the description's folder: "knob.png" beside
	// "/res/ui/main.uidesc" becomes "/res/ui/knob.png"; an absolute one is used as is.
	auto path = isAbsolutePath (entry->path) ? entry->path : impl->bitmapFolder + entry->path;
	if (!entry->loadTried)
	{
		// Set before loading, so the recursive getBitmap calls below cannot start another load of
		// this entry.
		entry->loadTried = true;
		auto bitmap = makeOwned<CBitmap> (CResourceDescription (path));
		if (bitmap->isLoaded ())
		{
			entry->bitmap = bitmap;
			// the other resolutions of this image: entries named "<name>#2x" and the like
			if (CBitmap::scaleFactorFromName (entry->name) == 0.)
			{
				for (auto& other : impl->bitmaps)
				{
					if (&other == entry || CBitmap::scaleFactorFromName (other.name) == 0. ||
					    CBitmap::nameWithoutScaleFactor (other.name) != entry->name)
						continue;
					if (auto scaled = getBitmap (other.name.c_str ()))
						bitmap->addBitmap (scaled);
				}
			}
		}
	}
	if (!entry->bitmap)
	{
		// named once in each error text that covers a use of the bitmap
		auto message = "bitmap '" + entry->name + "': cannot load '" + path + "'";
		// Searching lastError keeps one mention per error text; because createView clears
		// lastError, each view creation reports a missing bitmap once, however many views use it.
		if (impl->lastError.find (message) == std::string::npos)
			impl->noteError (message);
	}
	// Null when loading failed.
	return entry->bitmap;
}

//------------------------------------------------------------------------
CFontRef UIDescription::getFont (UTF8StringPtr name) const
{
	// Document fonts come before the stock names, so a document font may reuse a stock name and
	// hide it.
	if (auto entry = findEntry (impl->fonts, name))
		return entry->font;
	for (auto& stock : kStockFonts)
		if (name && std::strcmp (stock.name, name) == 0)
			return *stock.font;
	return nullptr;
}

//------------------------------------------------------------------------
bool UIDescription::getColor (UTF8StringPtr name, CColor& color) const
{
	if (name == nullptr)
		return false;
	// A name starting with '#' is a literal color that is parsed, not looked up.
	if (name[0] == '#')
		return parseColor (name, color);
	if (auto entry = findEntry (impl->colors, name))
	{
		color = entry->color;
		return true;
	}
	for (auto& stock : kStockColors)
	{
		if (std::strcmp (stock.name, name) == 0)
		{
			color = stock.color;
			return true;
		}
	}
	return false;
}

//------------------------------------------------------------------------
int32_t UIDescription::getTagForName (UTF8StringPtr name) const
{
	// The document's tag, or -1 when the name is unknown, is passed to the controller as its
	// default, and the controller's answer is final.
	int32_t tag = -1;
	if (auto entry = findEntry (impl->tags, name))
		tag = entry->tag;
	if (impl->controller && name)
		tag = impl->controller->getTagForName (name, tag);
	return tag;
}

//------------------------------------------------------------------------
IControlListener* UIDescription::getControlListener (UTF8StringPtr name) const
{
	if (impl->controller && name)
		return impl->controller->getControlListener (name);
	return nullptr;
}

//------------------------------------------------------------------------
IController* UIDescription::getController () const { return impl->controller; }

//------------------------------------------------------------------------
UTF8StringPtr UIDescription::lookupColorName (const CColor& color) const
{
	// The first document color equal to color wins; stock colors are not searched.
	for (auto& entry : impl->colors)
		if (entry.color == color)
			return entry.name.c_str ();
	return nullptr;
}

//------------------------------------------------------------------------
UTF8StringPtr UIDescription::lookupFontName (const CFontRef font) const
{
	if (font == nullptr)
		return nullptr;
	// A document font matches by identity or by comparing equal, and is checked before the stock
	// fonts, which match by identity only.
	for (auto& entry : impl->fonts)
		if (entry.font == font || *entry.font == *font)
			return entry.name.c_str ();
	for (auto& stock : kStockFonts)
		if (*stock.font == font)
			return stock.name;
	return nullptr;
}

//------------------------------------------------------------------------
UTF8StringPtr UIDescription::lookupBitmapName (const CBitmap* bitmap) const
{
	if (bitmap == nullptr)
		return nullptr;
	// Only bitmaps already loaded through getBitmap can match, since entries hold none before
	// that.
	for (auto& entry : impl->bitmaps)
		if (entry.bitmap.get () == bitmap)
			return entry.name.c_str ();
	return nullptr;
}

//------------------------------------------------------------------------
UTF8StringPtr UIDescription::lookupControlTagName (const int32_t tag) const
{
	for (auto& entry : impl->tags)
		if (entry.tag == tag)
			return entry.name.c_str ();
	return nullptr;
}

//------------------------------------------------------------------------
void UIDescription::collectTemplateViewNames (std::list<const std::string*>& names) const
{
	// Pointers into impl, valid until the next parse.
	for (auto& name : impl->templateNames)
		names.push_back (&name);
}

//------------------------------------------------------------------------
void UIDescription::collectColorNames (std::list<const std::string*>& names) const
{
	collectNames (impl->colors, names);
}

//------------------------------------------------------------------------
void UIDescription::collectFontNames (std::list<const std::string*>& names) const
{
	collectNames (impl->fonts, names);
}

//------------------------------------------------------------------------
void UIDescription::collectBitmapNames (std::list<const std::string*>& names) const
{
	collectNames (impl->bitmaps, names);
}

//------------------------------------------------------------------------
void UIDescription::collectControlTagNames (std::list<const std::string*>& names) const
{
	collectNames (impl->tags, names);
}

//------------------------------------------------------------------------
const IViewFactory* UIDescription::getViewFactory () const { return impl->viewFactory; }

//------------------------------------------------------------------------
bool UIDescription::parseColor (const std::string& colorString, CColor& color)
{
	// Only "#RRGGBB" or "#RRGGBBAA" are accepted; alpha defaults to 255.
	if ((colorString.size () != 7 && colorString.size () != 9) || colorString[0] != '#')
		return false;
	uint8_t bytes[4] = {0, 0, 0, 255};
	// Each pass reads one two-digit pair, three passes for 7 characters and four for 9:
	// "#FF800040" gives 255, 128, 0, 64. A bad digit returns false with color untouched.
	for (size_t i = 0; i * 2 + 1 < colorString.size (); ++i)
	{
		int hi = hexValue (colorString[i * 2 + 1]);
		int lo = hexValue (colorString[i * 2 + 2]);
		if (hi < 0 || lo < 0)
			return false;
		bytes[i] = static_cast<uint8_t> (hi * 16 + lo);
	}
	color = CColor (bytes[0], bytes[1], bytes[2], bytes[3]);
	return true;
}

//------------------------------------------------------------------------
} // VSTGUI
