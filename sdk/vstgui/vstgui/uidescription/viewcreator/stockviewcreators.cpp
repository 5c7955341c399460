// Registration of the stock creators and their shared text conversions.
#include "vstgui/uidescription/viewcreator/stockviewcreators.h"

#include "vstgui/uidescription/iuidescription.h"
#include "vstgui/uidescription/uiattributes.h"
#include "vstgui/uidescription/uidescription.h"

#include <charconv>
#include <cstdio>

namespace VSTGUI {
namespace UIViewCreator {

//------------------------------------------------------------------------
std::vector<const IViewCreator*> stockViewCreators ()
{
	// Each entry is the address of a function-local static, so the pointers stay valid for as long
	// as the program runs.
	return {&viewCreator (),       &viewContainerCreator (), &controlCreator (),
	        &paramDisplayCreator (), &textLabelCreator (),    &onOffButtonCreator (),
	        &knobBaseCreator (),   &knobCreator (),          &animKnobCreator (),
	        &optionMenuCreator ()};
}

//------------------------------------------------------------------------
bool stringToColor (const std::string* value, CColor& color, const IUIDescription* desc)
{
	// A null value means the attribute is absent, so the result is false and color is not touched.
	// With a description the text is resolved by it; without one it is parsed directly.
	if (value == nullptr)
		return false;
	if (desc)
		return desc->getColor (value->c_str (), color);
	return UIDescription::parseColor (*value, color);
}

//------------------------------------------------------------------------
std::string colorToString (const CColor& color, const IUIDescription* desc)
{
	if (desc)
		if (auto name = desc->lookupColorName (color))
			return name;
	// Ten bytes hold '#', eight hex digits and the terminator. For example, red 255, green 128,
	// blue 0 and alpha 255 give "#ff8000ff".
	char buffer[10];
	std::snprintf (buffer, sizeof (buffer), "#%02x%02x%02x%02x", color.red, color.green,
	               color.blue, color.alpha);
	return buffer;
}

//------------------------------------------------------------------------
bool stringToBitmap (const std::string* value, CBitmap*& bitmap, const IUIDescription* desc)
{
	if (value == nullptr)
		return false;
	// Empty text means no bitmap and succeeds, so an attribute can clear a bitmap. A name needs a
	// description to resolve it. The call fails, leaving bitmap as it was, when no description is
	// given or the name is unknown.
	if (value->empty ())
	{
		bitmap = nullptr;
		return true;
	}
	if (desc == nullptr)
		return false;
	auto b = desc->getBitmap (value->c_str ());
	if (b == nullptr)
		return false;
	bitmap = b;
	return true;
}

//------------------------------------------------------------------------
std::string bitmapToString (CBitmap* bitmap, const IUIDescription* desc)
{
	if (bitmap && desc)
		if (auto name = desc->lookupBitmapName (bitmap))
			return name;
	// The result is empty when the bitmap has no name, and stringToBitmap reads an empty text back
	// as nullptr.
	return {};
}

//------------------------------------------------------------------------
std::string floatToString (float value)
{
	char buffer[32];
	// std::to_chars with no format gives the shortest text that parses back to the same float; for
	// example, 0.1f gives "0.1". On error the text "0" is returned.
	auto [ptr, ec] = std::to_chars (buffer, buffer + sizeof (buffer), value);
	if (ec != std::errc ())
		return "0";
	return std::string (buffer, ptr);
}

//------------------------------------------------------------------------
void applyStyleMask (const UIAttributes& attributes, const std::string& name, int32_t mask,
                     int32_t& style)
{
	bool on = false;
	// An absent or non-boolean attribute leaves style as it is. For example, style 0x5 with mask
	// 0x4 and false gives 0x1.
	if (!attributes.getBooleanAttribute (name, on))
		return;
	if (on)
		style |= mask;
	else
		style &= ~mask;
}

//------------------------------------------------------------------------
} // UIViewCreator
} // VSTGUI
