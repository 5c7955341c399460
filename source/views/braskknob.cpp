//------------------------------------------------------------------------
// LumBrask: stepped film-strip knob.
//------------------------------------------------------------------------
#include "views/braskknob.h"

#include "vstgui/lib/events.h"

#include <cmath>

namespace Talven {

using namespace VSTGUI;

namespace {
// Returns x unchanged when it is NaN, since both comparisons are false for it.
float clamp01 (float x) { return x < 0.f ? 0.f : (x > 1.f ? 1.f : x); }
} // namespace

//------------------------------------------------------------------------
BraskKnob::BraskKnob (const CRect& size)
: CAnimKnob (size, nullptr, -1, nullptr), stepCount (11), coarseStep (1)
{
	// A wheel increment of 0.1 is one detent of the default 11 detents: 1 / (11 - 1).
	setWheelInc (0.1f);
	setInverseBitmap (false);
}

//------------------------------------------------------------------------
BraskKnob::~BraskKnob () noexcept = default;

//------------------------------------------------------------------------
CView* BraskKnob::newCopy () const { return new BraskKnob (*this); }

//------------------------------------------------------------------------
void BraskKnob::setStepCount (int32_t count)
{
	// Counts below 2 become 2, so stepCount - 1 is at least 1 in every division in this class.
	stepCount = count < 2 ? 2 : count;
	setWheelInc (1.f / static_cast<float> (stepCount - 1));
	setInverseBitmap (false);
}

//------------------------------------------------------------------------
void BraskKnob::setCoarseStep (int32_t step) { coarseStep = step <= 0 ? 1 : step; }

//------------------------------------------------------------------------
float BraskKnob::quantize (bool fine, float x) const
{
	// Example: 11 detents, coarseStep 3, x = 0.5: n1 = 10, multiple = floor(5 / 3 + 0.5) = 2, k =
	// 6, result 0.6.
	const int32_t n1 = stepCount - 1;
	const int32_t c = fine ? 1 : coarseStep;
	x = clamp01 (x);
	// 64 bits: no overflow even for step counts near the int32 limit
	const float multiple = std::floor (x * static_cast<float> (n1) / static_cast<float> (c) + 0.5f);
	int64_t k = static_cast<int64_t> (multiple) * c;
	// The clamp catches a coarse multiple past the last detent. With n1 = 10, c = 4 and x = 1,
	// multiple = floor(2.5 + 0.5) = 3, so k = 12, which becomes 10.
	if (k < 0)
		k = 0;
	else if (k > n1)
		k = n1;
	return static_cast<float> (k) / static_cast<float> (n1);
}

//------------------------------------------------------------------------
void BraskKnob::setValue (float v)
{
	const float min = getMin ();
	const float range = getMax () - min;
	// A range that is empty, reversed or NaN cannot be divided into detents, so v is stored
	// without snapping.
	if (!(range > 0.f))
	{
		CControl::setValue (v);
		return;
	}
	const float x = clamp01 ((v - min) / range);
	const int32_t n1 = stepCount - 1;
	// The nearest detent, with halves rounded up. With 11 detents over 0..1, v = 0.35 gives
	// floor(3.5 + 0.5) = 4, so the value becomes 0.4.
	auto k = static_cast<int64_t> (std::floor (x * static_cast<float> (n1) + 0.5f));
	if (k < 0)
		k = 0;
	else if (k > n1)
		k = n1;
	CControl::setValue (static_cast<float> (k) / static_cast<float> (n1) * range + min);
}

//------------------------------------------------------------------------
void BraskKnob::stepBy (int32_t direction, bool fine)
{
	if (direction == 0)
		return;
	const int32_t c = fine ? 1 : coarseStep;
	const float inc = static_cast<float> (c) / static_cast<float> (stepCount - 1);
	// Snapping first makes a value between coarse detents step from its nearest one. With 11
	// detents and coarseStep 3, 0.5 snaps to 0.6 and steps up to 0.9.
	const float current = quantize (fine, getValueNormalized ());
	const float next = current + static_cast<float> (direction) * inc;
	// A step past the end clamps to 1 and snaps back to the last reachable detent. From 0.9 with
	// coarseStep 3 it stays at 0.9.
	const float target = quantize (fine, clamp01 (next));

	// The begin and end edit calls bracket each step, so each step is one edit.
	beginEdit ();
	setValueNormalized (target);
	// valueChanged is sent only when isDirty reports that setValueNormalized moved the value.
	if (isDirty ())
	{
		invalid ();
		valueChanged ();
	}
	endEdit ();
}

//------------------------------------------------------------------------
void BraskKnob::onMouseWheelEvent (MouseWheelEvent& event)
{
	const bool fine = event.modifiers.has (ModifierKey::Shift);
	if (event.deltaY > 0.)
		stepBy (1, fine);
	else if (event.deltaY < 0.)
		stepBy (-1, fine);
	// The event is consumed even when deltaY is 0.
	event.consumed = true;
}

//------------------------------------------------------------------------
void BraskKnob::onKeyboardEvent (KeyboardEvent& event)
{
	if (event.type != EventType::KeyDown)
		return;
	const bool fine = event.modifiers.has (ModifierKey::Shift);
	// Keys not listed here are left unconsumed.
	switch (event.virt)
	{
		case VirtualKey::Left:
		case VirtualKey::Down:
			stepBy (-1, fine);
			event.consumed = true;
			break;
		case VirtualKey::Up:
		case VirtualKey::Right:
			stepBy (1, fine);
			event.consumed = true;
			break;
		default: break;
	}
}

//------------------------------------------------------------------------
CMouseEventResult BraskKnob::onMouseMoved (CPoint& where, const CButtonState& buttons)
{
	// The base class moves the value first; this only snaps the result. A move it did not handle
	// is returned untouched.
	const CMouseEventResult result = CKnobBase::onMouseMoved (where, buttons);
	if (result != kMouseEventHandled)
		return result;
	const float min = getMin ();
	const float range = getMax () - min;
	if (!(range > 0.f))
		return result;
	const bool fine = (buttons & kZoomModifier) != 0;
	const float snapped = quantize (fine, (getValue () - min) / range) * range + min;
	// When the value already sits on a detent, nothing is stored and no valueChanged goes out.
	if (snapped == getValue ())
		return result;
	CControl::setValue (snapped);
	if (isDirty ())
	{
		invalid ();
		valueChanged ();
	}
	return result;
}

//------------------------------------------------------------------------
} // namespace Talven
