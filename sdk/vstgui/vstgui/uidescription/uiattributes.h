// UIAttributes: the attributes of one element of a UI description, name to text,
// with readers that turn the text into numbers, points and rectangles.
#pragma once

#include "vstgui/lib/vstguibase.h"
#include "vstgui/lib/cpoint.h"
#include "vstgui/lib/crect.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace VSTGUI {

//------------------------------------------------------------------------
// Attribute names keep the order in which they were first set (the order of
// the element in the file). A reader answers false, leaving its output alone,
// when the attribute is absent or its text is not a well-formed value; text is
// read without regard to the C locale.
class UIAttributes : public NonAtomicReferenceCounted
{
public:
	using StringArray = std::vector<std::string>;
	using Entry = std::pair<std::string, std::string>;
	using const_iterator = std::vector<Entry>::const_iterator;

	explicit UIAttributes (size_t reserve = 0);
	~UIAttributes () noexcept override = default;

	bool hasAttribute (const std::string& name) const;
	/** the attribute's text exactly as the element holds it, or nullptr when absent */
	const std::string* getAttributeValue (const std::string& name) const;
	void setAttribute (const std::string& name, const std::string& value);
	void setAttribute (const std::string& name, std::string&& value);
	void removeAttribute (const std::string& name);
	void removeAll ();
	size_t size () const { return entries.size (); }

	/** "true" or "false" exactly */
	void setBooleanAttribute (const std::string& name, bool value);
	bool getBooleanAttribute (const std::string& name, bool& value) const;

	/** decimal integer within int32, surrounding blanks allowed */
	void setIntegerAttribute (const std::string& name, int32_t value);
	bool getIntegerAttribute (const std::string& name, int32_t& value) const;

	/** finite decimal number, surrounding blanks allowed */
	void setDoubleAttribute (const std::string& name, double value);
	bool getDoubleAttribute (const std::string& name, double& value) const;

	/** "x, y" */
	void setPointAttribute (const std::string& name, const CPoint& p);
	bool getPointAttribute (const std::string& name, CPoint& p) const;

	/** "left, top, right, bottom" */
	void setRectAttribute (const std::string& name, const CRect& r);
	bool getRectAttribute (const std::string& name, CRect& r) const;

	/** comma separated texts, blanks around each trimmed */
	void setStringArrayAttribute (const std::string& name, const StringArray& values);
	bool getStringArrayAttribute (const std::string& name, StringArray& values) const;

	const_iterator begin () const { return entries.begin (); }
	const_iterator end () const { return entries.end (); }

	// text conversions shared by the readers above and the view creators
	static std::string boolToString (bool value);
	static bool stringToBool (const std::string& str, bool& value);
	static std::string integerToString (int32_t value);
	static bool stringToInteger (const std::string& str, int32_t& value);
	static std::string doubleToString (double value);
	static bool stringToDouble (const std::string& str, double& value);
	static std::string pointToString (const CPoint& p);
	static bool stringToPoint (const std::string& str, CPoint& p);
	static std::string rectToString (const CRect& r);
	static bool stringToRect (const std::string& str, CRect& r);
	static bool stringToStringArray (const std::string& str, StringArray& values);

private:
	std::vector<Entry>::iterator find (const std::string& name);
	std::vector<Entry>::const_iterator find (const std::string& name) const;

	std::vector<Entry> entries;
};

//------------------------------------------------------------------------
} // VSTGUI
