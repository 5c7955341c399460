// UTF8String: an owned UTF-8 text.
#pragma once

#include "vstguifwd.h"
#include <string>

namespace VSTGUI {

//------------------------------------------------------------------------
class UTF8String
{
public:
	UTF8String () = default;
	// A null pointer becomes an empty string, so the wrapped std::string is never built from null;
	// operator= and operator== for pointers follow the same rule.
	UTF8String (UTF8StringPtr str) : string (str ? str : "") {}
	UTF8String (const std::string& str) : string (str) {}
	UTF8String (std::string&& str) : string (std::move (str)) {}

	size_t length () const { return string.length (); }
	bool empty () const { return string.empty (); }
	void clear () { string.clear (); }

	UTF8StringPtr data () const { return string.data (); }
	// Returns the inner string's buffer, which stays valid only until the string is next changed
	// or this object is destroyed.
	operator UTF8StringPtr () const { return string.data (); }
	const std::string& getString () const { return string; }
	operator const std::string& () const { return string; }

	UTF8String& operator= (UTF8StringPtr str)
	{
		string = str ? str : "";
		return *this;
	}
	UTF8String& operator= (const std::string& str)
	{
		string = str;
		return *this;
	}
	UTF8String& operator+= (const UTF8String& o)
	{
		string += o.string;
		return *this;
	}
	// Builds a new object from the joined text, and neither operand changes.
	UTF8String operator+ (const UTF8String& o) const { return UTF8String (string + o.string); }

	bool operator== (const UTF8String& o) const { return string == o.string; }
	bool operator!= (const UTF8String& o) const { return string != o.string; }
	// Null compares as the empty string, so a default-built or cleared UTF8String equals nullptr.
	bool operator== (UTF8StringPtr str) const { return string == (str ? str : ""); }
	bool operator!= (UTF8StringPtr str) const { return !(*this == str); }

private:
	std::string string;
};

//------------------------------------------------------------------------
} // VSTGUI
