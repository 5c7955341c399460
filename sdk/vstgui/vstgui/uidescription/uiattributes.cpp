// UIAttributes: attribute storage and the locale-independent text readers.
#include "vstgui/uidescription/uiattributes.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace VSTGUI {
namespace {

//------------------------------------------------------------------------
bool isBlank (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

//------------------------------------------------------------------------
std::pair<const char*, const char*> trimmed (const std::string& str)
{
	// Returns pointers into str's own buffer, so the pair is valid only while str lives unchanged;
	// an empty or all-blank string gives first == last.
	const char* first = str.data ();
	const char* last = first + str.size ();
	while (first < last && isBlank (*first))
		++first;
	while (last > first && isBlank (*(last - 1)))
		--last;
	return {first, last};
}

//------------------------------------------------------------------------
// from_chars takes no leading plus sign; a single one is allowed here, but not
// one followed by another sign.
const char* skipPlus (const char* first, const char* last)
{
	// For example "+5" reads as 5, while "++5" and "+-5" give nullptr, which both callers treat as
	// a failed read.
	if (first < last && *first == '+')
	{
		++first;
		if (first < last && (*first == '+' || *first == '-'))
			return nullptr;
	}
	return first;
}

//------------------------------------------------------------------------
std::vector<std::string> splitAtCommas (const std::string& str)
{
	// An empty string or one without commas gives a single part, and each comma adds one, so
	// "1,,2" gives "1", "" and "2", and a trailing comma leaves an empty last part; parts are not
	// trimmed here.
	std::vector<std::string> parts;
	std::string::size_type start = 0;
	while (true)
	{
		auto comma = str.find (',', start);
		parts.emplace_back (str.substr (start, comma == std::string::npos ? std::string::npos
		                                                                  : comma - start));
		if (comma == std::string::npos)
			break;
		start = comma + 1;
	}
	return parts;
}

//------------------------------------------------------------------------
template <size_t N>
bool stringToDoubles (const std::string& str, double (&values)[N])
{
	// The part count must match exactly: for a point "1, 2, 3" fails, and "1, " fails on its empty
	// second part; each part is trimmed inside stringToDouble. On failure values may be partly
	// written, but stringToPoint and stringToRect copy nothing out then.
	auto parts = splitAtCommas (str);
	if (parts.size () != N)
		return false;
	for (size_t i = 0; i < N; ++i)
	{
		if (!UIAttributes::stringToDouble (parts[i], values[i]))
			return false;
	}
	return true;
}

} // anonymous

//------------------------------------------------------------------------
UIAttributes::UIAttributes (size_t reserve) { entries.reserve (reserve); }

//------------------------------------------------------------------------
std::vector<UIAttributes::Entry>::iterator UIAttributes::find (const std::string& name)
{
	// Linear search for the first entry with this name; setAttribute never adds a second entry for
	// a name, so it is the only one.
	return std::find_if (entries.begin (), entries.end (),
	                     [&] (const Entry& e) { return e.first == name; });
}

//------------------------------------------------------------------------
std::vector<UIAttributes::Entry>::const_iterator UIAttributes::find (const std::string& name) const
{
	return std::find_if (entries.begin (), entries.end (),
	                     [&] (const Entry& e) { return e.first == name; });
}

//------------------------------------------------------------------------
bool UIAttributes::hasAttribute (const std::string& name) const
{
	return find (name) != entries.end ();
}

//------------------------------------------------------------------------
const std::string* UIAttributes::getAttributeValue (const std::string& name) const
{
	auto it = find (name);
	return it == entries.end () ? nullptr : &it->second;
}

//------------------------------------------------------------------------
void UIAttributes::setAttribute (const std::string& name, const std::string& value)
{
	// An existing name keeps its place and only its value changes, so the order of first setting
	// holds; a new name goes at the end.
	auto it = find (name);
	if (it != entries.end ())
		it->second = value;
	else
		entries.emplace_back (name, value);
}

//------------------------------------------------------------------------
void UIAttributes::setAttribute (const std::string& name, std::string&& value)
{
	auto it = find (name);
	if (it != entries.end ())
		it->second = std::move (value);
	else
		entries.emplace_back (name, std::move (value));
}

//------------------------------------------------------------------------
void UIAttributes::removeAttribute (const std::string& name)
{
	// Erasing from the vector keeps the remaining entries in order; a name that is not there
	// changes nothing.
	auto it = find (name);
	if (it != entries.end ())
		entries.erase (it);
}

//------------------------------------------------------------------------
void UIAttributes::removeAll () { entries.clear (); }

//------------------------------------------------------------------------
void UIAttributes::setBooleanAttribute (const std::string& name, bool value)
{
	setAttribute (name, boolToString (value));
}

//------------------------------------------------------------------------
bool UIAttributes::getBooleanAttribute (const std::string& name, bool& value) const
{
	auto str = getAttributeValue (name);
	return str && stringToBool (*str, value);
}

//------------------------------------------------------------------------
void UIAttributes::setIntegerAttribute (const std::string& name, int32_t value)
{
	setAttribute (name, integerToString (value));
}

//------------------------------------------------------------------------
bool UIAttributes::getIntegerAttribute (const std::string& name, int32_t& value) const
{
	auto str = getAttributeValue (name);
	return str && stringToInteger (*str, value);
}

//------------------------------------------------------------------------
void UIAttributes::setDoubleAttribute (const std::string& name, double value)
{
	setAttribute (name, doubleToString (value));
}

//------------------------------------------------------------------------
bool UIAttributes::getDoubleAttribute (const std::string& name, double& value) const
{
	auto str = getAttributeValue (name);
	return str && stringToDouble (*str, value);
}

//------------------------------------------------------------------------
void UIAttributes::setPointAttribute (const std::string& name, const CPoint& p)
{
	setAttribute (name, pointToString (p));
}

//------------------------------------------------------------------------
bool UIAttributes::getPointAttribute (const std::string& name, CPoint& p) const
{
	auto str = getAttributeValue (name);
	return str && stringToPoint (*str, p);
}

//------------------------------------------------------------------------
void UIAttributes::setRectAttribute (const std::string& name, const CRect& r)
{
	setAttribute (name, rectToString (r));
}

//------------------------------------------------------------------------
bool UIAttributes::getRectAttribute (const std::string& name, CRect& r) const
{
	auto str = getAttributeValue (name);
	return str && stringToRect (*str, r);
}

//------------------------------------------------------------------------
void UIAttributes::setStringArrayAttribute (const std::string& name, const StringArray& values)
{
	// Texts are joined with a bare comma and no blanks, so {"a", "b"} gives "a,b"; an empty array
	// gives an empty string, which stringToStringArray reads back as an empty array.
	std::string str;
	for (size_t i = 0; i < values.size (); ++i)
	{
		if (i > 0)
			str += ',';
		str += values[i];
	}
	setAttribute (name, std::move (str));
}

//------------------------------------------------------------------------
bool UIAttributes::getStringArrayAttribute (const std::string& name, StringArray& values) const
{
	auto str = getAttributeValue (name);
	return str && stringToStringArray (*str, values);
}

//------------------------------------------------------------------------
std::string UIAttributes::boolToString (bool value) { return value ? "true" : "false"; }

//------------------------------------------------------------------------
bool UIAttributes::stringToBool (const std::string& str, bool& value)
{
	// The comparison is exact and case-sensitive, so "True" or " true" fail and value stays
	// untouched.
	if (str == "true")
		value = true;
	else if (str == "false")
		value = false;
	else
		return false;
	return true;
}

//------------------------------------------------------------------------
std::string UIAttributes::integerToString (int32_t value) { return std::to_string (value); }

//------------------------------------------------------------------------
bool UIAttributes::stringToInteger (const std::string& str, int32_t& value)
{
	// Blanks are trimmed, one leading '+' is skipped, and from_chars must consume the rest: " 42 "
	// gives 42, "12abc" and "1.5" fail on leftover text, and "2147483648" fails as out of range.
	// value is written only after every check passes.
	auto [first, last] = trimmed (str);
	first = skipPlus (first, last);
	if (!first || first == last)
		return false;
	int32_t result = 0;
	auto [ptr, ec] = std::from_chars (first, last, result);
	if (ec != std::errc () || ptr != last)
		return false;
	value = result;
	return true;
}

//------------------------------------------------------------------------
std::string UIAttributes::doubleToString (double value)
{
	// shortest text that reads back as the same double
	char buffer[64];
	// With no format or precision given, to_chars picks the form itself, so exponent text such as
	// "1e+20" can appear; stringToDouble accepts it. A failed conversion yields "0".
	auto [ptr, ec] = std::to_chars (buffer, buffer + sizeof (buffer), value);
	if (ec != std::errc ())
		return "0";
	return std::string (buffer, ptr);
}

//------------------------------------------------------------------------
bool UIAttributes::stringToDouble (const std::string& str, double& value)
{
	auto [first, last] = trimmed (str);
	first = skipPlus (first, last);
	if (!first || first == last)
		return false;
	double result = 0.;
	auto [ptr, ec] = std::from_chars (first, last, result);
	// from_chars also accepts "inf" and "nan", so isfinite is what rejects them; the default
	// general format takes "1.5" and "2e3" but not hex text. A '-' goes straight to from_chars, so
	// "-2" works while "+-2" was already refused.
	if (ec != std::errc () || ptr != last || !std::isfinite (result))
		return false;
	value = result;
	return true;
}

//------------------------------------------------------------------------
std::string UIAttributes::pointToString (const CPoint& p)
{
	// Coordinates are separated by ", ", so (3, 4.5) gives "3, 4.5"; the reader trims each part,
	// so both this text and "3,4.5" read back.
	return doubleToString (p.x) + ", " + doubleToString (p.y);
}

//------------------------------------------------------------------------
bool UIAttributes::stringToPoint (const std::string& str, CPoint& p)
{
	double v[2];
	if (!stringToDoubles (str, v))
		return false;
	p.x = v[0];
	p.y = v[1];
	return true;
}

//------------------------------------------------------------------------
std::string UIAttributes::rectToString (const CRect& r)
{
	return doubleToString (r.left) + ", " + doubleToString (r.top) + ", " +
	       doubleToString (r.right) + ", " + doubleToString (r.bottom);
}

//------------------------------------------------------------------------
bool UIAttributes::stringToRect (const std::string& str, CRect& r)
{
	double v[4];
	if (!stringToDoubles (str, v))
		return false;
	r.left = v[0];
	r.top = v[1];
	r.right = v[2];
	r.bottom = v[3];
	return true;
}

//------------------------------------------------------------------------
bool UIAttributes::stringToStringArray (const std::string& str, StringArray& values)
{
	// Building into a local and moving at the end replaces values entirely. An empty string gives
	// an empty array rather than one empty text, while " " gives one empty text and "a, ,b" gives
	// "a", "" and "b". This reader never fails.
	StringArray result;
	if (!str.empty ())
	{
		for (auto& part : splitAtCommas (str))
		{
			auto [first, last] = trimmed (part);
			result.emplace_back (first, last);
		}
	}
	values = std::move (result);
	return true;
}

//------------------------------------------------------------------------
} // VSTGUI
