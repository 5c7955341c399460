// UIAttributes: storage order and the text readers.
#include "vstgui/uidescription/uiattributes.h"

#include <gtest/gtest.h>

#include <clocale>

namespace VSTGUI {
namespace {

//------------------------------------------------------------------------
TEST (UIAttributes, KeepsFirstSetOrderAndReplacesInPlace)
{
	// Entries iterate in the order their names were first set. Setting an existing name replaces
	// the value without moving it, so "size" stays ahead of "class" after its second set.
	UIAttributes a;
	a.setAttribute ("size", "1, 2");
	a.setAttribute ("class", "CView");
	a.setAttribute ("size", "3, 4");
	std::vector<std::string> names;
	for (auto& entry : a)
		names.push_back (entry.first);
	EXPECT_EQ (names, (std::vector<std::string> {"size", "class"}));
	ASSERT_NE (a.getAttributeValue ("size"), nullptr);
	EXPECT_EQ (*a.getAttributeValue ("size"), "3, 4");
	EXPECT_EQ (a.getAttributeValue ("Size"), nullptr); // names are case sensitive
	// Removing drops the entry itself, so hasAttribute fails and the count falls from 2 to 1.
	a.removeAttribute ("size");
	EXPECT_FALSE (a.hasAttribute ("size"));
	EXPECT_EQ (a.size (), 1u);
}

//------------------------------------------------------------------------
TEST (UIAttributes, IntegerReader)
{
	// Each case gives the text, whether the reader must accept it, and the value expected when it
	// does.
	struct Case
	{
		const char* text;
		bool accepted;
		int32_t value;
	};
	// Surrounding blanks and one leading sign are accepted. "2147483648" is one past the int32_t
	// maximum and is refused, as are empty or blank text, hex, fractions, doubled signs and
	// trailing characters.
	const Case cases[] = {
	    {"12", true, 12},          {" -3 ", true, -3},        {"+7", true, 7},
	    {"0", true, 0},            {"2147483647", true, 2147483647},
	    {"2147483648", false, 0},  {"", false, 0},            {"  ", false, 0},
	    {"12abc", false, 0},       {"1.5", false, 0},         {"0x10", false, 0},
	    {"+-1", false, 0},         {"--1", false, 0},         {"1 2", false, 0},
	};
	for (auto& c : cases)
	{
		UIAttributes a;
		a.setAttribute ("n", c.text);
		// The 99 sentinel shows that refused text leaves the output untouched.
		int32_t value = 99;
		EXPECT_EQ (a.getIntegerAttribute ("n", value), c.accepted) << c.text;
		EXPECT_EQ (value, c.accepted ? c.value : 99) << c.text;
	}
	int32_t untouched = 5;
	// A name that was never set also returns false without writing to the output.
	EXPECT_FALSE (UIAttributes ().getIntegerAttribute ("absent", untouched));
	EXPECT_EQ (untouched, 5);
}

//------------------------------------------------------------------------
TEST (UIAttributes, DoubleReaderIgnoresTheCLocale)
{
	// a decimal comma locale must not change how "0.5" reads
	const char* previous = std::setlocale (LC_NUMERIC, nullptr);
	// setlocale may overwrite the string it returns on the next call, so the name of the current
	// locale is copied first; a null result falls back to "C".
	std::string saved = previous ? previous : "C";
	// If this locale is not installed, setlocale fails and leaves the locale as it was, and the
	// cases then run under the saved locale.
	std::setlocale (LC_NUMERIC, "de_DE.UTF-8");

	struct Case
	{
		const char* text;
		bool accepted;
		double value;
	};
	// Under the comma locale "0,5" is still refused. Non-finite results ("nan", "inf", and
	// "1e999", which overflows a double) are refused, as is trailing text such as "3.5px".
	const Case cases[] = {
	    {"0.5", true, 0.5},  {"-2", true, -2.},    {" 1e3 ", true, 1000.}, {"+.25", true, 0.25},
	    {"0,5", false, 0.},  {"nan", false, 0.},   {"inf", false, 0.},     {"1e999", false, 0.},
	    {"", false, 0.},     {"abc", false, 0.},   {"3.5px", false, 0.},
	};
	for (auto& c : cases)
	{
		UIAttributes a;
		a.setAttribute ("d", c.text);
		double value = 99.;
		EXPECT_EQ (a.getDoubleAttribute ("d", value), c.accepted) << c.text;
		EXPECT_EQ (value, c.accepted ? c.value : 99.) << c.text;
	}
	// The saved locale is restored so that later tests in the same process read numbers as before.
	std::setlocale (LC_NUMERIC, saved.c_str ());
}

//------------------------------------------------------------------------
TEST (UIAttributes, BooleanPointAndRectReaders)
{
	UIAttributes a;
	a.setAttribute ("t", "true");
	a.setAttribute ("f", "false");
	// Only the lowercase words are accepted. "TRUE" fails, and presetting b to true shows that the
	// failed read left b as it was.
	a.setAttribute ("bad", "TRUE");
	bool b = false;
	EXPECT_TRUE (a.getBooleanAttribute ("t", b) && b);
	EXPECT_TRUE (a.getBooleanAttribute ("f", b) && !b);
	b = true;
	EXPECT_FALSE (a.getBooleanAttribute ("bad", b));
	EXPECT_TRUE (b);

	// A point needs exactly two comma-separated numbers, with blanks allowed. Three numbers or a
	// semicolon fail, and p keeps the last good value.
	a.setAttribute ("p", " 10, 20.5 ");
	a.setAttribute ("p3", "1, 2, 3");
	a.setAttribute ("pbad", "1; 2");
	CPoint p;
	EXPECT_TRUE (a.getPointAttribute ("p", p));
	EXPECT_EQ (p, CPoint (10, 20.5));
	EXPECT_FALSE (a.getPointAttribute ("p3", p));
	EXPECT_FALSE (a.getPointAttribute ("pbad", p));
	EXPECT_EQ (p, CPoint (10, 20.5));

	// A rect needs exactly four numbers, and three are refused.
	a.setAttribute ("r", "0, 1, 2, 3");
	a.setAttribute ("rbad", "0, 1, 2");
	CRect r;
	EXPECT_TRUE (a.getRectAttribute ("r", r));
	EXPECT_EQ (r, CRect (0, 1, 2, 3));
	EXPECT_FALSE (a.getRectAttribute ("rbad", r));
}

//------------------------------------------------------------------------
TEST (UIAttributes, WrittenValuesReadBack)
{
	UIAttributes a;
	// Each writer's text reads back exactly through the matching reader: 0.1 returns the same
	// double, and the whole 3.0 is written as "3" with no fraction.
	a.setDoubleAttribute ("d", 0.1);
	a.setDoubleAttribute ("whole", 3.);
	a.setIntegerAttribute ("i", -42);
	a.setPointAttribute ("p", CPoint (1.25, -2));
	a.setRectAttribute ("r", CRect (1, 2, 3, 4.5));
	// An element containing a blank, "b c", still comes back as one of two elements.
	a.setStringArrayAttribute ("s", {"a", "b c"});
	EXPECT_EQ (*a.getAttributeValue ("whole"), "3");
	double d = 0.;
	int32_t i = 0;
	CPoint p;
	CRect r;
	UIAttributes::StringArray s;
	EXPECT_TRUE (a.getDoubleAttribute ("d", d));
	EXPECT_EQ (d, 0.1);
	EXPECT_TRUE (a.getIntegerAttribute ("i", i));
	EXPECT_EQ (i, -42);
	EXPECT_TRUE (a.getPointAttribute ("p", p));
	EXPECT_EQ (p, CPoint (1.25, -2));
	EXPECT_TRUE (a.getRectAttribute ("r", r));
	EXPECT_EQ (r, CRect (1, 2, 3, 4.5));
	EXPECT_TRUE (a.getStringArrayAttribute ("s", s));
	EXPECT_EQ (s, (UIAttributes::StringArray {"a", "b c"}));
}

//------------------------------------------------------------------------
} // namespace
} // VSTGUI
