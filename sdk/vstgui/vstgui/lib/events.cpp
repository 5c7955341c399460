// Conversions between event objects and classic button states.
#include "events.h"

namespace VSTGUI {

//------------------------------------------------------------------------
CButtonState buttonStateFromEventModifiers (const Modifiers& mods)
{
	// Builds the classic modifier bits one key at a time; other bits in mods are dropped.
	int32_t state = 0;
	if (mods.has (ModifierKey::Shift))
		state |= kShift;
	if (mods.has (ModifierKey::Control))
		state |= kControl;
	if (mods.has (ModifierKey::Alt))
		state |= kAlt;
	// The Super key has no own classic bit and maps to kApple.
	if (mods.has (ModifierKey::Super))
		state |= kApple;
	return CButtonState (state);
}

//------------------------------------------------------------------------
CButtonState buttonStateFromMouseEvent (const MouseEvent& event)
{
	// Starts from the modifier bits, read out through CButtonState's call operator, then adds the
	// buttons on top.
	int32_t state = buttonStateFromEventModifiers (event.modifiers) ();
	const auto& b = event.buttonState;
	if (b.has (MouseButton::Left))
		state |= kLButton;
	if (b.has (MouseButton::Middle))
		state |= kMButton;
	if (b.has (MouseButton::Right))
		state |= kRButton;
	if (b.has (MouseButton::Fourth))
		state |= kButton4;
	if (b.has (MouseButton::Fifth))
		state |= kButton5;
	// Only down, move and up events carry a click count; enter and exit fail this cast and never
	// get kDoubleClick. A clickCount of 2 sets it, 1 does not.
	if (auto e = dynamic_cast<const MouseDownUpMoveEvent*> (&event))
	{
		if (e->clickCount > 1)
			state |= kDoubleClick;
	}
	return CButtonState (state);
}

//------------------------------------------------------------------------
Modifiers modifiersFromButtonState (const CButtonState& buttons)
{
	// The reverse of buttonStateFromEventModifiers; button and double-click bits are ignored here.
	Modifiers mods;
	if (buttons & kShift)
		mods.add (ModifierKey::Shift);
	if (buttons & kControl)
		mods.add (ModifierKey::Control);
	if (buttons & kAlt)
		mods.add (ModifierKey::Alt);
	if (buttons & kApple)
		mods.add (ModifierKey::Super);
	return mods;
}

//------------------------------------------------------------------------
MouseEventButtonState mouseButtonsFromButtonState (const CButtonState& buttons)
{
	// Modifier bits and kDoubleClick are ignored, so a round trip through CButtonState loses the
	// click count.
	MouseEventButtonState state;
	if (buttons & kLButton)
		state.add (MouseButton::Left);
	if (buttons & kMButton)
		state.add (MouseButton::Middle);
	if (buttons & kRButton)
		state.add (MouseButton::Right);
	if (buttons & kButton4)
		state.add (MouseButton::Fourth);
	if (buttons & kButton5)
		state.add (MouseButton::Fifth);
	return state;
}

//------------------------------------------------------------------------
MouseEvent* asMouseEvent (Event& event)
{
	// The type is checked before the cast, so cancel and wheel events, and any object whose type
	// field names another kind, give null.
	switch (event.type)
	{
		case EventType::MouseDown:
		case EventType::MouseMove:
		case EventType::MouseUp:
		case EventType::MouseEnter:
		case EventType::MouseExit:
			return dynamic_cast<MouseEvent*> (&event);
		default:
			return nullptr;
	}
}

//------------------------------------------------------------------------
MouseDownUpMoveEvent* asMouseDownUpMoveEvent (Event& event)
{
	switch (event.type)
	{
		case EventType::MouseDown:
		case EventType::MouseMove:
		case EventType::MouseUp:
			return dynamic_cast<MouseDownUpMoveEvent*> (&event);
		default:
			return nullptr;
	}
}

//------------------------------------------------------------------------
KeyboardEvent* asKeyboardEvent (Event& event)
{
	// Only key-down and key-up types are cast; an Unknown type gives null.
	if (event.type == EventType::KeyDown || event.type == EventType::KeyUp)
		return dynamic_cast<KeyboardEvent*> (&event);
	return nullptr;
}

//------------------------------------------------------------------------
ModifierEvent* asModifierEvent (Event& event) { return dynamic_cast<ModifierEvent*> (&event); }

//------------------------------------------------------------------------
const Event& noEvent ()
{
	// Built once on first use with type Unknown; callers get it only as const, so they cannot mark
	// it consumed.
	static const Event event;
	return event;
}

//------------------------------------------------------------------------
} // VSTGUI
