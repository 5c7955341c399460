// Font descriptions. The platform resolves them (IPlatformFont): pango and fontconfig
// on Linux.
#pragma once

#include "cstring.h"
#include "platform/iplatformfont.h"
#include "vstguibase.h"

namespace VSTGUI {

//------------------------------------------------------------------------
enum CTxtFace
{
	kNormalFace = 0,
	kBoldFace = 1 << 1,
	kItalicFace = 1 << 2,
	kUnderlineFace = 1 << 3,
	kStrikethroughFace = 1 << 4
};

//------------------------------------------------------------------------
/** A font by family name, pixel size and style bits (CTxtFace). */
class CFontDesc : public CBaseObject
{
public:
	CFontDesc (const UTF8String& name = "", const CCoord& size = 0, const int32_t style = 0);
	CFontDesc (const CFontDesc& font);
	~CFontDesc () noexcept override = default;

	const UTF8String& getName () const { return name; }
	const CCoord& getSize () const { return size; }
	const int32_t& getStyle () const { return style; }

	virtual void setName (const UTF8String& newName);
	virtual void setSize (CCoord newSize);
	virtual void setStyle (int32_t newStyle);

	CFontDesc& operator= (const CFontDesc&);
	bool operator== (const CFontDesc&) const;
	bool operator!= (const CFontDesc& other) const { return !(*this == other); }

	/** Cap height in pixels of the resolved font (height of a capital H). */
	CCoord getCapHeight () const;
	/** Ascent and descent in pixels of the resolved font. */
	CCoord getAscent () const;
	CCoord getDescent () const;
	/** Width in pixels of string laid out in this font. */
	CCoord getStringWidth (UTF8StringPtr string) const;

	/** The platform's font for this description (made on first use); null only when the
	    platform could not make one. */
	const PlatformFontPtr& getPlatformFont () const;

private:
	UTF8String name;
	CCoord size;
	int32_t style;
	mutable PlatformFontPtr platformFont;
};

//------------------------------------------------------------------------
// the standard fonts (the family "Sans" resolves to the system's sans-serif font)
extern const CFontRef kSystemFont;
extern const CFontRef kNormalFontVeryBig;
extern const CFontRef kNormalFontBig;
extern const CFontRef kNormalFont;
extern const CFontRef kNormalFontSmall;
extern const CFontRef kNormalFontSmaller;
extern const CFontRef kNormalFontVerySmall;
extern const CFontRef kSymbolFont;

//------------------------------------------------------------------------
} // VSTGUI
