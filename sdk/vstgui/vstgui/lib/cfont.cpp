// Font descriptions and the standard fonts.
#include "cfont.h"
#include "platform/iplatformfactory.h"

namespace VSTGUI {

//------------------------------------------------------------------------
CFontDesc::CFontDesc (const UTF8String& name, const CCoord& size, const int32_t style)
: name (name), size (size), style (style)
{
}

//------------------------------------------------------------------------
CFontDesc::CFontDesc (const CFontDesc& font)
: CBaseObject (), name (font.name), size (font.size), style (font.style)
{
}

//------------------------------------------------------------------------
CFontDesc& CFontDesc::operator= (const CFontDesc& font)
{
	// Only the description is copied; the cached platform font is dropped so the next
	// getPlatformFont resolves the copied name, size and style rather than keeping the old one.
	name = font.name;
	size = font.size;
	style = font.style;
	platformFont = nullptr;
	return *this;
}

//------------------------------------------------------------------------
bool CFontDesc::operator== (const CFontDesc& font) const
{
	// The cached platform font plays no part, so a resolved and an unresolved description of the
	// same font compare equal.
	return name == font.name && size == font.size && style == font.style;
}

//------------------------------------------------------------------------
void CFontDesc::setName (const UTF8String& newName)
{
	name = newName;
	// Each setter drops the cached font so the next query resolves the new description instead of
	// using the stale one.
	platformFont = nullptr;
}

void CFontDesc::setSize (CCoord newSize)
{
	size = newSize;
	platformFont = nullptr;
}

void CFontDesc::setStyle (int32_t newStyle)
{
	style = newStyle;
	platformFont = nullptr;
}

//------------------------------------------------------------------------
const PlatformFontPtr& CFontDesc::getPlatformFont () const
{
	// Resolution happens on first use; when the factory returns null the member stays null, so
	// each later call asks the factory again.
	if (!platformFont)
		platformFont = getPlatformFactory ().createFont (name, size, style);
	return platformFont;
}

//------------------------------------------------------------------------
CCoord CFontDesc::getCapHeight () const
{
	const auto& font = getPlatformFont ();
	// Each metric falls back to 0 when no platform font could be made, so callers get a zero
	// height or width rather than a failure.
	return font ? font->getCapHeight () : 0.;
}

CCoord CFontDesc::getAscent () const
{
	const auto& font = getPlatformFont ();
	return font ? font->getAscent () : 0.;
}

CCoord CFontDesc::getDescent () const
{
	const auto& font = getPlatformFont ();
	return font ? font->getDescent () : 0.;
}

CCoord CFontDesc::getStringWidth (UTF8StringPtr string) const
{
	const auto& font = getPlatformFont ();
	return font ? font->getStringWidth (nullptr, string) : 0.;
}

//------------------------------------------------------------------------
// The standard fonts live as long as the module; their first reference is never dropped.
namespace {
// These descriptions are namespace-scope objects with static storage, not heap objects; CFontRef
// values below are their addresses.
CFontDesc gSystemFont ("Sans", 12);
CFontDesc gNormalFontVeryBig ("Sans", 18);
CFontDesc gNormalFontBig ("Sans", 14);
CFontDesc gNormalFont ("Sans", 12);
CFontDesc gNormalFontSmall ("Sans", 11);
CFontDesc gNormalFontSmaller ("Sans", 10);
CFontDesc gNormalFontVerySmall ("Sans", 9);
CFontDesc gSymbolFont ("Symbol", 12);
} // anonymous

// kSystemFont and kNormalFont share name, size and style but are distinct objects: operator==
// calls them equal while a pointer comparison tells them apart.
const CFontRef kSystemFont = &gSystemFont;
const CFontRef kNormalFontVeryBig = &gNormalFontVeryBig;
const CFontRef kNormalFontBig = &gNormalFontBig;
const CFontRef kNormalFont = &gNormalFont;
const CFontRef kNormalFontSmall = &gNormalFontSmall;
const CFontRef kNormalFontSmaller = &gNormalFontSmaller;
const CFontRef kNormalFontVerySmall = &gNormalFontVerySmall;
const CFontRef kSymbolFont = &gSymbolFont;

//------------------------------------------------------------------------
} // VSTGUI
