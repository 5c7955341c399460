// CTextLabel: a display of a fixed text.
#include "ctextlabel.h"
#include "../cbitmap.h"
#include "../cdrawcontext.h"

namespace VSTGUI {

namespace {
//------------------------------------------------------------------------
// Index just past the UTF-8 character that starts at i.
size_t nextCharacter (const std::string& s, size_t i)
{
	// i is taken to be a lead byte; the loop skips continuation bytes (10xxxxxx). For example, a
	// two-byte character at 0 gives 2.
	++i;
	while (i < s.size () && (static_cast<unsigned char> (s[i]) & 0xC0) == 0x80)
		++i;
	return i;
}

//------------------------------------------------------------------------
// Index of the start of the UTF-8 character that ends at i.
size_t previousCharacter (const std::string& s, size_t i)
{
	// At the start there is nothing before, so the answer is 0.
	if (i == 0)
		return 0;
	--i;
	// This walks back over continuation bytes and stops at index 0 in any case.
	while (i > 0 && (static_cast<unsigned char> (s[i]) & 0xC0) == 0x80)
		--i;
	return i;
}
} // anonymous

//------------------------------------------------------------------------
CTextLabel::CTextLabel (const CRect& size, UTF8StringPtr txt, CBitmap* background, const int32_t style)
: CParamDisplay (size, background, style)
{
	setText (UTF8String (txt));
}

//------------------------------------------------------------------------
CTextLabel::CTextLabel (const CTextLabel& label)
: CParamDisplay (label)
, textTruncateMode (label.textTruncateMode)
, text (label.text)
, truncatedText (label.truncatedText)
{
}

//------------------------------------------------------------------------
void CTextLabel::setText (const UTF8String& txt)
{
	if (text == txt)
		return;
	text = txt;
	// The shown text is reset to the whole text. draw shortens it again if needed.
	truncatedText = txt;
	setDirty (true);
}

//------------------------------------------------------------------------
void CTextLabel::setTextTruncateMode (TextTruncateMode mode)
{
	if (textTruncateMode == mode)
		return;
	textTruncateMode = mode;
	setDirty (true);
}

//------------------------------------------------------------------------
void CTextLabel::calculateTruncatedText (CDrawContext* context)
{
	truncatedText = text;
	// With no truncation mode, no font or empty text, the whole text is shown even if it
	// overflows.
	if (textTruncateMode == kTruncateNone || !fontID || text.empty ())
		return;
	// The inset counts on both sides. For example, width 100 with inset 5 leaves 90.
	const CCoord available = getViewSize ().getWidth () - textInset.x * 2.;
	if (fontID->getStringWidth (text) <= available)
		return;
	(void)context;
	// drop characters from the head or the tail until the text with "..." fits
	std::string s = text.getString ();
	const std::string dots = "...";
	// Each pass removes one whole UTF-8 character and measures the rest with "..." added. If not
	// even "..." alone fits, the label shows nothing.
	while (!s.empty ())
	{
		if (textTruncateMode == kTruncateHead)
			s.erase (0, nextCharacter (s, 0));
		else
			s.erase (previousCharacter (s, s.size ()));
		const std::string candidate = textTruncateMode == kTruncateHead ? dots + s : s + dots;
		if (fontID->getStringWidth (candidate.c_str ()) <= available)
		{
			truncatedText = candidate;
			return;
		}
	}
	truncatedText = "";
}

//------------------------------------------------------------------------
void CTextLabel::draw (CDrawContext* context)
{
	drawBack (context);
	// Truncation is redone on every draw, since the size or font can change after setText.
	calculateTruncatedText (context);
	drawPlatformText (context, truncatedText);
	setDirty (false);
}

//------------------------------------------------------------------------
bool CTextLabel::sizeToFit ()
{
	if (!fontID)
		return false;
	const CCoord width = fontID->getStringWidth (text);
	// A zero width, as with empty text, leaves the view unchanged and answers false.
	if (width <= 0.)
		return false;
	CRect r (getViewSize ());
	// The new width is the text width plus the inset on both sides plus 4. For example, text 50
	// with inset 3 gives 60. The mouseable area follows the new size.
	r.setWidth (width + textInset.x * 2. + 4.);
	setViewSize (r);
	setMouseableArea (r);
	return true;
}

//------------------------------------------------------------------------
} // VSTGUI
