// Internal: text layout with pango on cairo, shared by CFontDesc and CDrawContext.
#pragma once

#include "../vstguifwd.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace VSTGUI {
namespace PangoText {

//------------------------------------------------------------------------
/** A layout of text in font for drawing on cr, hinted for cr's current matrix; with a null
    cr, an unhinted layout for measuring. Release with g_object_unref. */
PangoLayout* createLayout (cairo_t* cr, const CFontDesc& font, UTF8StringPtr text, bool antialias);

/** Logical width of text in font, in pixels. */
CCoord stringWidth (const CFontDesc& font, UTF8StringPtr text);
/** Height of a capital H in font, in pixels. */
CCoord capHeight (const CFontDesc& font);
/** Ascent and descent of font, in pixels. */
CCoord ascent (const CFontDesc& font);
CCoord descent (const CFontDesc& font);

//------------------------------------------------------------------------
} // PangoText
} // VSTGUI
