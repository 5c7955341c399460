//------------------------------------------------------------------------
// LumBrask: film-strip selector.
//------------------------------------------------------------------------
#include "views/selectorstack.h"

#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/events.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Talven {

using namespace VSTGUI;

namespace {

// Only ASCII digits count.
bool isDigit (char c) { return c >= '0' && c <= '9'; }

} // namespace

//------------------------------------------------------------------------
std::vector<double> parseHitRects (const std::string& text)
{
	// Any character that cannot start a number acts as a separator. For example, "1-2,.5e1" yields
	// 1, -2 and 5.
	std::vector<double> numbers;
	// A NUL byte ends the text as well as its end does.
	const size_t end = std::min (text.size (), text.find ('\0'));
	// Reads past the end return NUL, which no test below accepts, so lookahead needs no bounds
	// checks.
	auto at = [&] (size_t i) { return i < end ? text[i] : '\0'; };

	size_t p = 0;
	while (p < end)
	{
		// 1. sign
		double sign = 1.0;
		size_t q = p;
		if (at (q) == '+' || at (q) == '-')
		{
			sign = at (q) == '-' ? -1.0 : 1.0;
			++q;
		}
		// 2. start test: a digit, or a point followed by a digit
		if (!(isDigit (at (q)) || (at (q) == '.' && isDigit (at (q + 1)))))
		{
			// A lone sign or point moves the scan on by a single character.
			++p;
			continue;
		}
		// 3. integer part
		double v = 0.0;
		while (isDigit (at (q)))
			v = v * 10.0 + (at (q++) - '0');
		// 4. fraction
		if (at (q) == '.')
		{
			++q;
			// Each fraction digit weighs a tenth of the one before, so "2.25" is 2 + 0.2 + 0.05.
			double f = 0.1;
			while (isDigit (at (q)))
			{
				v += (at (q++) - '0') * f;
				f *= 0.1;
			}
		}
		// 5. exponent, only when digits follow the E (after an optional sign)
		if (at (q) == 'e' || at (q) == 'E')
		{
			// Without digits after the E, q stays on it and the E is skipped later as a separator;
			// "3e+x" yields only 3.
			size_t r = q + 1;
			bool negative = false;
			if (at (r) == '+' || at (r) == '-')
			{
				negative = at (r) == '-';
				++r;
			}
			if (isDigit (at (r)))
			{
				int32_t e = 0;
				while (isDigit (at (r)))
				{
					const int32_t d = at (r++) - '0';
					// a count beyond int32 saturates: the result is 0 or infinite long before
					e = e > (std::numeric_limits<int32_t>::max () - d) / 10
					        ? std::numeric_limits<int32_t>::max ()
					        : e * 10 + d;
				}
				q = r;
				// once v is 0 or infinite, further steps change nothing
				for (int32_t i = 0; i < e && v != 0.0 && !std::isinf (v); ++i)
					v = negative ? v / 10.0 : v * 10.0;
			}
		}
		// 6. the number
		numbers.push_back (v * sign);
		// The next scan starts just after the number.
		p = q;
	}
	return numbers;
}

//------------------------------------------------------------------------
SelectorStack::SelectorStack (const CRect& size) : CControl (size, nullptr, -1, nullptr)
{
	setMouseEnabled (true);
	setWantsFocus (false);
}

//------------------------------------------------------------------------
SelectorStack::SelectorStack (const SelectorStack& other)
: CControl (other)
, hitRects (other.hitRects)
, stackBitmap (other.stackBitmap)
, hitRectsText (other.hitRectsText)
{
	// The copy shares the bitmap, so it takes its own reference, which its destructor releases.
	if (stackBitmap)
		stackBitmap->remember ();
}

//------------------------------------------------------------------------
SelectorStack::~SelectorStack () noexcept
{
	if (stackBitmap)
		stackBitmap->forget ();
}

//------------------------------------------------------------------------
CView* SelectorStack::newCopy () const { return new SelectorStack (*this); }

//------------------------------------------------------------------------
void SelectorStack::setStackBitmap (CBitmap* bitmap)
{
	// Setting the same bitmap again leaves its reference count alone.
	if (bitmap != stackBitmap)
	{
		if (stackBitmap)
			stackBitmap->forget ();
		stackBitmap = bitmap;
		if (stackBitmap)
			stackBitmap->remember ();
	}
	invalid ();
}

//------------------------------------------------------------------------
void SelectorStack::setHitRects (const std::string& text)
{
	// Each four numbers in a row form a rect as left, top, right and bottom. One to three numbers
	// left over are dropped, so 10 numbers give 2 rects.
	hitRectsText = text;
	hitRects.clear ();
	const auto numbers = parseHitRects (text);
	for (size_t k = 0; 4 * k + 3 < numbers.size (); ++k)
	{
		hitRects.emplace_back (numbers[4 * k], numbers[4 * k + 1], numbers[4 * k + 2],
		                       numbers[4 * k + 3]);
	}
}

//------------------------------------------------------------------------
int32_t SelectorStack::positionCount () const { return static_cast<int32_t> (hitRects.size ()); }

//------------------------------------------------------------------------
int32_t SelectorStack::selectedIndex () const
{
	const int32_t n = positionCount ();
	if (n < 2)
		return 0;
	// Rounds the normalized value to the nearest position. With 4 positions, 0.5 gives 3 * 0.5 +
	// 0.5 = 2, and 0.4 gives 1.7, which is 1.
	const float x = static_cast<float> (n - 1) * getValueNormalized () + 0.5f;
	const float index = std::floor (x);
	// A NaN value also selects 0.
	if (!(index >= 0.f))
		return 0;
	if (index > static_cast<float> (n - 1))
		return n - 1;
	return static_cast<int32_t> (index);
}

//------------------------------------------------------------------------
int32_t SelectorStack::nearestIndex (const CPoint& where) const
{
	if (hitRects.empty ())
		return -1;
	int32_t best = 0;
	// Only the vertical distance to each rect's centre counts; x is ignored.
	double bestDistance = std::abs (where.y - (hitRects[0].top + hitRects[0].bottom) * 0.5);
	for (size_t i = 1; i < hitRects.size (); ++i)
	{
		const double distance = std::abs (where.y - (hitRects[i].top + hitRects[i].bottom) * 0.5);
		// strictly nearer only: the earliest of equal distances stays, NaN never wins
		if (distance < bestDistance)
		{
			best = static_cast<int32_t> (i);
			bestDistance = distance;
		}
	}
	return best;
}

//------------------------------------------------------------------------
void SelectorStack::selectIndex (int32_t index)
{
	const int32_t n = positionCount ();
	// Indices outside the positions are ignored, so stepping past either end does nothing.
	if (n < 2 || index < 0 || index >= n)
		return;
	beginEdit ();
	// Positions spread evenly over 0..1; index 2 of 4 is 2 / 3.
	setValueNormalized (static_cast<float> (index) / static_cast<float> (n - 1));
	if (isDirty ())
	{
		invalid ();
		valueChanged ();
	}
	endEdit ();
}

//------------------------------------------------------------------------
void SelectorStack::draw (CDrawContext* context)
{
	if (stackBitmap)
	{
		const int32_t n = positionCount ();
		const double height = stackBitmap->getHeight ();
		// The bitmap is a vertical strip of n equal frames, and frame k starts k frame heights
		// down. With no rects, the whole bitmap is one frame.
		const double frameHeight = n >= 1 ? height / n : height;
		const int32_t k = selectedIndex ();
		stackBitmap->draw (context, getViewSize (), CPoint (0., frameHeight * k), 1.f);
	}
	setDirty (false);
}

//------------------------------------------------------------------------
CMouseEventResult SelectorStack::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	// Presses other than a left-button press are not handled.
	if (buttons.getButtonState () != kLButton)
		return kMouseEventNotHandled;
	// Converts the point to view-local coordinates, the same coordinates the rects use.
	const CPoint local (where.x - getViewSize ().left, where.y - getViewSize ().top);
	if (hitRects.empty ())
		return kMouseEventNotHandled;
	selectIndex (nearestIndex (local));
	return kMouseEventHandled;
}

//------------------------------------------------------------------------
void SelectorStack::onMouseWheelEvent (MouseWheelEvent& event)
{
	if (event.deltaY > 0.)
		selectIndex (selectedIndex () + 1);
	else if (event.deltaY < 0.)
		selectIndex (selectedIndex () - 1);
	event.consumed = true;
}

//------------------------------------------------------------------------
void SelectorStack::onKeyboardEvent (KeyboardEvent& event)
{
	// Only key-down events move the selection.
	if (event.type != EventType::KeyDown)
		return;
	switch (event.virt)
	{
		case VirtualKey::Left:
		case VirtualKey::Down:
			selectIndex (selectedIndex () - 1);
			event.consumed = true;
			break;
		case VirtualKey::Up:
		case VirtualKey::Right:
			selectIndex (selectedIndex () + 1);
			event.consumed = true;
			break;
		default: break;
	}
}

//------------------------------------------------------------------------
} // namespace Talven
