// Event objects: mouse, wheel and keyboard input as the frame dispatches it.
//
// Positions are in the coordinates of the parent of the view that receives the
// event (the frame's own coordinates for the frame and its observers).
#pragma once

#include "cbuttonstate.h"
#include "cpoint.h"
#include "vstguifwd.h"
#include <cstdint>

namespace VSTGUI {

//------------------------------------------------------------------------
enum class EventType : uint32_t
{
	Unknown,
	MouseDown,
	MouseMove,
	MouseUp,
	MouseCancel,
	MouseEnter,
	MouseExit,
	MouseWheel,
	ZoomGesture,
	KeyUp,
	KeyDown,
};

//------------------------------------------------------------------------
enum class ModifierKey : uint32_t
{
	Shift = 1 << 0,
	Alt = 1 << 1,
	Control = 1 << 2,
	Super = 1 << 3,
	None = 0
};

//------------------------------------------------------------------------
enum class MouseButton : uint32_t
{
	None = 0,
	Left = 1 << 1,
	Middle = 1 << 2,
	Right = 1 << 3,
	Fourth = 1 << 4,
	Fifth = 1 << 5,
};

//------------------------------------------------------------------------
enum class VirtualKey : uint32_t
{
	None = 0,

	Back,
	Tab,
	Clear,
	Return,
	Pause,
	Escape,
	Space,
	Next,
	End,
	Home,

	Left,
	Up,
	Right,
	Down,
	PageUp,
	PageDown,

	Select,
	Print,
	Enter,
	Snapshot,
	Insert,
	Delete,
	Help,

	NumPad0,
	NumPad1,
	NumPad2,
	NumPad3,
	NumPad4,
	NumPad5,
	NumPad6,
	NumPad7,
	NumPad8,
	NumPad9,
	Multiply,
	Add,
	Separator,
	Subtract,
	Decimal,
	Divide,

	F1,
	F2,
	F3,
	F4,
	F5,
	F6,
	F7,
	F8,
	F9,
	F10,
	F11,
	F12,

	NumLock,
	Scroll,

	ShiftModifier,
	ControlModifier,
	AltModifier,

	Equals,
};

//------------------------------------------------------------------------
struct Event
{
	Event () noexcept = default;
	Event (const Event&) = default;
	Event& operator= (const Event&) = default;
	virtual ~Event () noexcept = default;

	EventType type {EventType::Unknown};
	uint64_t id {0};
	uint64_t timestamp {0};
	/** Set by whoever handles the event; a consumed event goes no further. */
	bool consumed {false};
};

//------------------------------------------------------------------------
struct Modifiers
{
	Modifiers () = default;
	Modifiers (const Modifiers&) = default;
	explicit Modifiers (ModifierKey key) : data (static_cast<uint32_t> (key)) {}

	/** True when key is among the held modifiers. */
	bool has (ModifierKey key) const { return (data & static_cast<uint32_t> (key)) != 0; }
	/** True when key is the only held modifier (None: no modifier held). */
	bool is (ModifierKey key) const { return data == static_cast<uint32_t> (key); }
	/** True when exactly the given set of modifiers is held. */
	bool is (const Modifiers& other) const { return data == other.data; }
	bool empty () const { return data == 0; }

	void add (ModifierKey key) { data |= static_cast<uint32_t> (key); }
	void remove (ModifierKey key) { data &= ~static_cast<uint32_t> (key); }
	void clear () { data = 0; }
	void set (ModifierKey key) { data = static_cast<uint32_t> (key); }

	bool operator== (const Modifiers& o) const { return data == o.data; }
	bool operator!= (const Modifiers& o) const { return data != o.data; }
	Modifiers& operator= (const Modifiers&) = default;
	Modifiers& operator= (ModifierKey key)
	{
		set (key);
		return *this;
	}

private:
	uint32_t data {0};
};

//------------------------------------------------------------------------
struct ModifierEvent : Event
{
	Modifiers modifiers;
};

//------------------------------------------------------------------------
struct MousePositionEvent : ModifierEvent
{
	CPoint mousePosition;
};

//------------------------------------------------------------------------
struct MouseEventButtonState
{
	MouseEventButtonState () = default;
	MouseEventButtonState (const MouseEventButtonState&) = default;
	MouseEventButtonState (MouseButton pos) { set (pos); }
	MouseEventButtonState& operator= (const MouseEventButtonState&) = default;

	bool isLeft () const { return is (MouseButton::Left); }
	bool isMiddle () const { return is (MouseButton::Middle); }
	bool isRight () const { return is (MouseButton::Right); }
	/** True when pos is the only button held. */
	bool is (MouseButton pos) const { return data == static_cast<uint32_t> (pos); }
	/** True when the button index (4 or 5) is the only button held. */
	bool isOther (uint32_t index) const { return data == (1u << index); }
	/** True when pos is among the held buttons. */
	bool has (MouseButton pos) const { return (data & static_cast<uint32_t> (pos)) != 0; }
	bool empty () const { return data == 0; }

	void add (MouseButton pos) { data |= static_cast<uint32_t> (pos); }
	void remove (MouseButton pos) { data &= ~static_cast<uint32_t> (pos); }
	void set (MouseButton pos) { data = static_cast<uint32_t> (pos); }
	void clear () { data = 0; }

	/** The held buttons as bits (left 2, middle 4, right 8, fourth 16, fifth 32). */
	uint32_t value () const { return data; }

	bool operator== (const MouseEventButtonState& o) const { return data == o.data; }
	bool operator!= (const MouseEventButtonState& o) const { return data != o.data; }

private:
	uint32_t data {0};
};

//------------------------------------------------------------------------
struct MouseEvent : MousePositionEvent
{
	MouseEventButtonState buttonState;
};

//------------------------------------------------------------------------
struct MouseEnterEvent : MouseEvent
{
	MouseEnterEvent () { type = EventType::MouseEnter; }
	MouseEnterEvent (CPoint pos, MouseEventButtonState buttons, Modifiers mods) : MouseEnterEvent ()
	{
		mousePosition = pos;
		buttonState = buttons;
		modifiers = mods;
	}
};

//------------------------------------------------------------------------
struct MouseExitEvent : MouseEvent
{
	MouseExitEvent () { type = EventType::MouseExit; }
	MouseExitEvent (CPoint pos, MouseEventButtonState buttons, Modifiers mods) : MouseExitEvent ()
	{
		mousePosition = pos;
		buttonState = buttons;
		modifiers = mods;
	}
};

//------------------------------------------------------------------------
struct MouseDownUpMoveEvent : MouseEvent
{
	/** 1 for a single click, 2 for a double click. */
	uint32_t clickCount {0};

	/** A handler sets this to say it wants no move or up events of this gesture. */
	void ignoreFollowUpMoveAndUpEvents (bool state) { ignoreFollowUp = state; }
	bool ignoreFollowUpMoveAndUpEvents () const { return ignoreFollowUp; }

protected:
	MouseDownUpMoveEvent () = default;
	MouseDownUpMoveEvent (const CPoint& pos, MouseEventButtonState buttons, Modifiers mods = {})
	{
		mousePosition = pos;
		buttonState = buttons;
		modifiers = mods;
	}

private:
	bool ignoreFollowUp {false};
};

//------------------------------------------------------------------------
struct MouseDownEvent : MouseDownUpMoveEvent
{
	MouseDownEvent () { type = EventType::MouseDown; }
	MouseDownEvent (const CPoint& pos, MouseEventButtonState buttons, Modifiers mods = {})
	: MouseDownUpMoveEvent (pos, buttons, mods)
	{
		type = EventType::MouseDown;
	}
};

//------------------------------------------------------------------------
struct MouseMoveEvent : MouseDownUpMoveEvent
{
	MouseMoveEvent () { type = EventType::MouseMove; }
	MouseMoveEvent (const CPoint& pos, MouseEventButtonState buttons = {}, Modifiers mods = {})
	: MouseDownUpMoveEvent (pos, buttons, mods)
	{
		type = EventType::MouseMove;
	}
};

//------------------------------------------------------------------------
struct MouseUpEvent : MouseDownUpMoveEvent
{
	MouseUpEvent () { type = EventType::MouseUp; }
	MouseUpEvent (const CPoint& pos, MouseEventButtonState buttons = {}, Modifiers mods = {})
	: MouseDownUpMoveEvent (pos, buttons, mods)
	{
		type = EventType::MouseUp;
	}
};

//------------------------------------------------------------------------
struct MouseCancelEvent : Event
{
	MouseCancelEvent () { type = EventType::MouseCancel; }
};

//------------------------------------------------------------------------
struct MouseWheelEvent : MousePositionEvent
{
	enum Flags : uint32_t
	{
		DirectionInvertedFromDevice = 1 << 0,
		PreciseDeltas = 1 << 1,
	};

	MouseWheelEvent () { type = EventType::MouseWheel; }
	MouseWheelEvent (const CPoint& pos, CCoord dx, CCoord dy, Modifiers mods = {})
	: MouseWheelEvent ()
	{
		mousePosition = pos;
		deltaX = dx;
		deltaY = dy;
		modifiers = mods;
	}

	CCoord deltaX {0.};
	CCoord deltaY {0.};
	uint32_t flags {0};
};

//------------------------------------------------------------------------
struct KeyboardEvent : ModifierEvent
{
	KeyboardEvent () { type = EventType::KeyDown; }
	KeyboardEvent (EventType t, VirtualKey v, char32_t c = 0, Modifiers mods = {})
	{
		type = t;
		virt = v;
		character = c;
		modifiers = mods;
	}

	/** The character the key gives (UTF-32), 0 for a key without one. */
	char32_t character {0};
	/** The key when it is not a character key. */
	VirtualKey virt {VirtualKey::None};
	bool isRepeat {false};
};

//------------------------------------------------------------------------
// helpers between the event objects and the classic button-state handlers

/** The CButtonState of a mouse event: its buttons, modifiers and double-click flag. */
CButtonState buttonStateFromMouseEvent (const MouseEvent& event);
/** The modifier bits of a CButtonState for the given modifiers (Super maps to kApple). */
CButtonState buttonStateFromEventModifiers (const Modifiers& mods);
/** The modifiers held in a CButtonState. */
Modifiers modifiersFromButtonState (const CButtonState& buttons);
/** The event buttons held in a CButtonState. */
MouseEventButtonState mouseButtonsFromButtonState (const CButtonState& buttons);

/** The event as a mouse event, or null when it is none (down, move, up, enter, exit). */
MouseEvent* asMouseEvent (Event& event);
/** The event as a mouse down, move or up event, or null. */
MouseDownUpMoveEvent* asMouseDownUpMoveEvent (Event& event);
/** The event as a keyboard event, or null. */
KeyboardEvent* asKeyboardEvent (Event& event);
/** The event as an event with modifiers, or null. */
ModifierEvent* asModifierEvent (Event& event);

/** An unknown event, used as a neutral argument. */
const Event& noEvent ();

//------------------------------------------------------------------------
} // VSTGUI
