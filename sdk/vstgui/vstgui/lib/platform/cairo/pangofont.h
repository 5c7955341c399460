// Fonts through pango and fontconfig, drawn on the cairo graphics device.
#pragma once

#include "../iplatformfont.h"
#include "../../cstring.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace VSTGUI {
namespace Cairo {

//------------------------------------------------------------------------
/** A pango layout for drawing on cr whose fonts come from the bundle: the font files in
    the "fonts" folder of the resource folder (CBitmap::getResourceBasePath), loaded into a
    fontconfig configuration of our own, so that no system font decides the look. Without
    such a folder, the system's fonts. Release with g_object_unref. */
PangoLayout* createPangoLayout (cairo_t* cr);

//------------------------------------------------------------------------
class PangoFont : public IPlatformFont
{
public:
	/** The font for family name (empty: "Sans"), size in pixels (0: 12) and CTxtFace bits. */
	PangoFont (const UTF8String& name, CCoord size, int32_t style);

	CCoord getAscent () const override;
	CCoord getDescent () const override;
	CCoord getCapHeight () const override;
	CCoord getStringWidth (IPlatformGraphicsDeviceContext* device, UTF8StringPtr string,
	                       bool antialias) const override;
	void drawString (IPlatformGraphicsDeviceContext& device, UTF8StringPtr string, const CPoint& point,
	                 const CColor& color, bool antialias) const override;

private:
	CCoord metric (bool wantAscent) const;

	UTF8String name;
	CCoord size;
	int32_t style;
};

//------------------------------------------------------------------------
} // Cairo
} // VSTGUI
