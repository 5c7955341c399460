// Text layout with pango on cairo.
#include "pangotext.h"
#include "../cfont.h"
#include <cairo.h>
#include <pango/pangocairo.h>
#include <cstring>
#include <memory>

namespace VSTGUI {
namespace PangoText {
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
PangoFontDescription* createFontDescription (const CFontDesc& font)
{
	auto desc = pango_font_description_new ();
	const char* family = font.getName ().empty () ? "Sans" : font.getName ().data ();
	pango_font_description_set_family (desc, family);
	const CCoord size = font.getSize () > 0. ? font.getSize () : 12.;
	pango_font_description_set_absolute_size (desc, size * PANGO_SCALE);
	const int32_t style = font.getStyle ();
	pango_font_description_set_weight (desc, (style & kBoldFace) ? PANGO_WEIGHT_BOLD
	                                                            : PANGO_WEIGHT_NORMAL);
	pango_font_description_set_style (desc, (style & kItalicFace) ? PANGO_STYLE_ITALIC
	                                                              : PANGO_STYLE_NORMAL);
	return desc;
}

//------------------------------------------------------------------------
} // anonymous

//------------------------------------------------------------------------
PangoLayout* createLayout (cairo_t* cr, const CFontDesc& font, UTF8StringPtr text, bool antialias)
{
	auto layout = pango_cairo_create_layout (cr ? cr : measuringContext ());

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
	auto desc = createFontDescription (font);
	pango_layout_set_font_description (layout, desc);
	pango_font_description_free (desc);
	const int32_t style = font.getStyle ();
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
CCoord stringWidth (const CFontDesc& font, UTF8StringPtr text)
{
	auto layout = createLayout (nullptr, font, text, true);
	PangoRectangle logical;
	pango_layout_get_extents (layout, nullptr, &logical);
	g_object_unref (layout);
	return static_cast<CCoord> (logical.width) / PANGO_SCALE;
}

//------------------------------------------------------------------------
CCoord capHeight (const CFontDesc& font)
{
	auto layout = createLayout (nullptr, font, "H", true);
	PangoRectangle ink;
	pango_layout_get_extents (layout, &ink, nullptr);
	g_object_unref (layout);
	return static_cast<CCoord> (ink.height) / PANGO_SCALE;
}

//------------------------------------------------------------------------
static CCoord metric (const CFontDesc& font, bool wantAscent)
{
	auto layout = createLayout (nullptr, font, "", true);
	auto context = pango_layout_get_context (layout);
	auto metrics = pango_context_get_metrics (context, pango_layout_get_font_description (layout),
	                                          nullptr);
	const int value = wantAscent ? pango_font_metrics_get_ascent (metrics)
	                             : pango_font_metrics_get_descent (metrics);
	pango_font_metrics_unref (metrics);
	g_object_unref (layout);
	return static_cast<CCoord> (value) / PANGO_SCALE;
}

CCoord ascent (const CFontDesc& font) { return metric (font, true); }
CCoord descent (const CFontDesc& font) { return metric (font, false); }

//------------------------------------------------------------------------
} // PangoText
} // VSTGUI
