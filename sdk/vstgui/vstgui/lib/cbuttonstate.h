// Mouse buttons and modifier keys as one bit set, as the classic mouse handlers see them.
#pragma once

#include "vstguifwd.h"
#include <cstdint>

namespace VSTGUI {

//------------------------------------------------------------------------
enum CButton
{
	// Bit 0 is not used; the flags start at bit 1.
	kLButton = 1 << 1,
	kMButton = 1 << 2,
	kRButton = 1 << 3,
	kShift = 1 << 4,
	kControl = 1 << 5,
	kAlt = 1 << 6,
	kApple = 1 << 7,
	kButton4 = 1 << 8,
	kButton5 = 1 << 9,
	kDoubleClick = 1 << 10,
	kMouseWheelInverted = 1 << 11
};

//------------------------------------------------------------------------
struct CButtonState
{
	// Not explicit, so a plain int32_t converts to a state wherever one is expected.
	constexpr CButtonState (int32_t state = 0) : state (state) {}
	CButtonState (const CButtonState&) = default;
	CButtonState& operator= (const CButtonState&) = default;

	/** The mouse-button part of the state (mask 0x30E). */
	int32_t getButtonState () const
	{
		// kDoubleClick and kMouseWheelInverted are in neither this part nor the modifier part.
		return state & (kLButton | kMButton | kRButton | kButton4 | kButton5);
	}
	/** The modifier-key part of the state. */
	int32_t getModifierState () const { return state & (kShift | kControl | kAlt | kApple); }

	bool isLeftButton () const { return (getButtonState () & kLButton) != 0; }
	bool isRightButton () const { return (getButtonState () & kRButton) != 0; }
	bool isDoubleClick () const { return (state & kDoubleClick) != 0; }

	// Returns every bit as stored, including double-click and wheel flags.
	int32_t operator() () const { return state; }
	CButtonState& operator= (int32_t s)
	{
		state = s;
		return *this;
	}
	CButtonState& operator|= (int32_t s)
	{
		state |= s;
		return *this;
	}
	CButtonState& operator&= (int32_t s)
	{
		state &= s;
		return *this;
	}
	// Returns the masked bits as an int, so test them against 0; "state & kShift" is 16, not true.
	int32_t operator& (int32_t s) const { return state & s; }
	int32_t operator| (int32_t s) const { return state | s; }
	bool operator== (const CButtonState& o) const { return state == o.state; }
	bool operator!= (const CButtonState& o) const { return state != o.state; }
	// Compares all bits, so kLButton with a modifier held is not equal to kLButton.
	bool operator== (int32_t s) const { return state == s; }
	bool operator!= (int32_t s) const { return state != s; }

private:
	int32_t state;
};

//------------------------------------------------------------------------
} // VSTGUI
