// Text layout with pango on cairo.
#include "pangofont.h"
#include "cairographicscontext.h"
#include "../../cbitmap.h"
#include "../../cfont.h"
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <cctype>
#include <dirent.h>
#include <sys/stat.h>

namespace VSTGUI {
namespace Cairo {
namespace {

//------------------------------------------------------------------------
// A 1x1 surface to measure text on when no drawing context is at hand; destroyed
// when the module is unloaded.
cairo_t* measuringContext ()
{
	static std::unique_ptr<cairo_t, decltype (&cairo_destroy)> cr ([] () {
		auto surface = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, 1, 1);
		auto result = cairo_create (surface);
		cairo_surface_destroy (surface);
		return result;
	}(), &cairo_destroy);
	return cr.get ();
}

//------------------------------------------------------------------------
// The font map of the bundle's own fonts, made again when the resource folder changes.
class BundleFontMap
{
public:
	~BundleFontMap () noexcept { reset (); }

	// The map for the current resource folder; null when it has no fonts folder with fonts.
	PangoFontMap* get ()
	{
		const auto& base = CBitmap::getResourceBasePath ();
		auto folder = base.empty () ? std::string () : CBitmap::resolveResourcePath ("fonts");
		if (folder == loadedFolder)
			return fontMap;
		reset ();
		loadedFolder = folder;
		fontMap = load (folder);
		return fontMap;
	}

private:
	static PangoFontMap* load (const std::string& folder)
	{
		struct stat info {};
		if (folder.empty () || stat (folder.c_str (), &info) != 0 || !S_ISDIR (info.st_mode))
			return nullptr;
		// a configuration of our own: only these fonts, none of the system's rules
		auto config = FcConfigCreate ();
		if (!config)
			return nullptr;
		// file by file: a folder would be cached, and the configuration has no cache folder
		if (auto dir = opendir (folder.c_str ()))
		{
			while (auto entry = readdir (dir))
			{
				const std::string name = entry->d_name;
				if (isFontFile (name))
				{
					const auto path = folder + "/" + name;
					FcConfigAppFontAddFile (config, reinterpret_cast<const FcChar8*> (path.c_str ()));
				}
			}
			closedir (dir);
		}
		auto fonts = FcConfigGetFonts (config, FcSetApplication);
		if (!fonts || fonts->nfont == 0)
		{
			FcConfigDestroy (config);
			return nullptr;
		}
		auto map = pango_cairo_font_map_new_for_font_type (CAIRO_FONT_TYPE_FT);
		if (map)
			pango_fc_font_map_set_config (PANGO_FC_FONT_MAP (map), config);
		FcConfigDestroy (config); // the font map holds its own reference
		return map;
	}

	static bool isFontFile (const std::string& name)
	{
		const auto dot = name.find_last_of ('.');
		if (dot == std::string::npos || name[0] == '.')
			return false;
		auto ext = name.substr (dot + 1);
		for (auto& c : ext)
			c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
		return ext == "ttf" || ext == "otf" || ext == "ttc";
	}

	void reset ()
	{
		if (fontMap)
			g_object_unref (fontMap);
		fontMap = nullptr;
	}

	std::string loadedFolder {"\n"}; // no folder is named so: the first get loads
	PangoFontMap* fontMap {nullptr};
};

//------------------------------------------------------------------------
PangoFontDescription* createFontDescription (const UTF8String& name, CCoord size, int32_t style)
{
	auto desc = pango_font_description_new ();
	const char* family = name.empty () ? "Sans" : name.data ();
	pango_font_description_set_family (desc, family);
	const CCoord pixels = size > 0. ? size : 12.;
	pango_font_description_set_absolute_size (desc, pixels * PANGO_SCALE);
	pango_font_description_set_weight (desc, (style & kBoldFace) ? PANGO_WEIGHT_BOLD
	                                                            : PANGO_WEIGHT_NORMAL);
	pango_font_description_set_style (desc, (style & kItalicFace) ? PANGO_STYLE_ITALIC
	                                                              : PANGO_STYLE_NORMAL);
	return desc;
}

//------------------------------------------------------------------------
/** A layout of text in the font for drawing on cr, hinted for cr's current matrix; with a
    null cr, an unhinted layout for measuring. Release with g_object_unref. */
PangoLayout* createLayout (cairo_t* cr, const UTF8String& name, CCoord size, int32_t style,
                           UTF8StringPtr text, bool antialias)
{
	auto layout = createPangoLayout (cr ? cr : measuringContext ());

	// 1. measuring: no hinting of metrics, so that widths scale linearly with the zoom.
	//    Drawing: the font is hinted for the context's final scale (its matrix at this
	//    point): vertical-only outline hinting keeps stems and the baseline on whole
	//    device pixels, and whole-pixel advances keep small text evenly spaced, as glyphs
	//    are placed on whole device pixels.
	const bool measuring = cr == nullptr;
	if (measuring)
		cr = measuringContext ();
	auto options = cairo_font_options_create ();
	cairo_font_options_set_hint_metrics (options, measuring ? CAIRO_HINT_METRICS_OFF
	                                                        : CAIRO_HINT_METRICS_ON);
	cairo_font_options_set_hint_style (options, measuring ? CAIRO_HINT_STYLE_NONE
	                                                      : CAIRO_HINT_STYLE_SLIGHT);
	cairo_font_options_set_antialias (options,
	                                  antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
	auto context = pango_layout_get_context (layout);
	pango_cairo_context_set_font_options (context, options);
	cairo_font_options_destroy (options);
	pango_layout_context_changed (layout);

	// 2. font and decorations
	auto desc = createFontDescription (name, size, style);
	pango_layout_set_font_description (layout, desc);
	pango_font_description_free (desc);
	if (style & (kUnderlineFace | kStrikethroughFace))
	{
		auto attrs = pango_attr_list_new ();
		if (style & kUnderlineFace)
			pango_attr_list_insert (attrs, pango_attr_underline_new (PANGO_UNDERLINE_SINGLE));
		if (style & kStrikethroughFace)
			pango_attr_list_insert (attrs, pango_attr_strikethrough_new (TRUE));
		pango_layout_set_attributes (layout, attrs);
		pango_attr_list_unref (attrs);
	}

	// 3. text, invalid UTF-8 replaced by pango itself
	pango_layout_set_text (layout, text ? text : "", -1);
	return layout;
}

//------------------------------------------------------------------------
CCoord logicalWidth (PangoLayout* layout)
{
	PangoRectangle logical;
	pango_layout_get_extents (layout, nullptr, &logical);
	g_object_unref (layout);
	return static_cast<CCoord> (logical.width) / PANGO_SCALE;
}

//------------------------------------------------------------------------
} // anonymous

//------------------------------------------------------------------------
PangoLayout* createPangoLayout (cairo_t* cr)
{
	static BundleFontMap bundleFonts;
	auto fontMap = bundleFonts.get ();
	if (!fontMap)
		return pango_cairo_create_layout (cr);
	auto context = pango_font_map_create_context (fontMap);
	pango_cairo_update_context (cr, context);
	auto layout = pango_layout_new (context);
	g_object_unref (context);
	return layout;
}

//------------------------------------------------------------------------
PangoFont::PangoFont (const UTF8String& name, CCoord size, int32_t style)
: name (name), size (size), style (style)
{
}

//------------------------------------------------------------------------
CCoord PangoFont::getStringWidth (IPlatformGraphicsDeviceContext* device, UTF8StringPtr string,
                                  bool antialias) const
{
	// measured as drawn on the device: hinted for its scale, so alignment matches
	auto cairoDevice = dynamic_cast<GraphicsDeviceContext*> (device);
	if (!string || !*string || !cairoDevice || !cairoDevice->beginOp ())
		return logicalWidth (createLayout (nullptr, name, size, style, string, true));
	const auto width =
	    logicalWidth (createLayout (cairoDevice->getCairo (), name, size, style, string, antialias));
	cairoDevice->endOp ();
	return width;
}

//------------------------------------------------------------------------
void PangoFont::drawString (IPlatformGraphicsDeviceContext& device, UTF8StringPtr string,
                            const CPoint& point, const CColor& color, bool antialias) const
{
	auto cairoDevice = dynamic_cast<GraphicsDeviceContext*> (&device);
	if (!string || !*string || !cairoDevice || !cairoDevice->beginOp ())
		return;
	auto cr = cairoDevice->getCairo ();
	auto layout = createLayout (cr, name, size, style, string, antialias);
	const double baseline = static_cast<double> (pango_layout_get_baseline (layout)) / PANGO_SCALE;
	// the origin and the baseline on whole device pixels, whatever the zoom
	double x = point.x;
	double y = point.y;
	cairo_user_to_device (cr, &x, &y);
	x = std::round (x);
	y = std::round (y);
	cairo_device_to_user (cr, &x, &y);
	cairo_move_to (cr, x, y - baseline);
	cairoDevice->setSourceColor (color);
	pango_cairo_show_layout (cr, layout);
	g_object_unref (layout);
	cairoDevice->endOp ();
}

//------------------------------------------------------------------------
CCoord PangoFont::getCapHeight () const
{
	auto layout = createLayout (nullptr, name, size, style, "H", true);
	PangoRectangle ink;
	pango_layout_get_extents (layout, &ink, nullptr);
	g_object_unref (layout);
	return static_cast<CCoord> (ink.height) / PANGO_SCALE;
}

//------------------------------------------------------------------------
CCoord PangoFont::metric (bool wantAscent) const
{
	auto layout = createLayout (nullptr, name, size, style, "", true);
	auto context = pango_layout_get_context (layout);
	auto metrics = pango_context_get_metrics (context, pango_layout_get_font_description (layout),
	                                          nullptr);
	const int value = wantAscent ? pango_font_metrics_get_ascent (metrics)
	                             : pango_font_metrics_get_descent (metrics);
	pango_font_metrics_unref (metrics);
	g_object_unref (layout);
	return static_cast<CCoord> (value) / PANGO_SCALE;
}

CCoord PangoFont::getAscent () const { return metric (true); }
CCoord PangoFont::getDescent () const { return metric (false); }

//------------------------------------------------------------------------
} // Cairo
} // VSTGUI
