// Knobs: the stock drag, wheel and keys of CKnobBase; CKnob and CAnimKnob drawing.
#include "cknob.h"
#include "../cbitmap.h"
#include "../cdrawcontext.h"
#include "../cframe.h"
#include <cmath>

namespace VSTGUI {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2.f * kPi;
// pixels of linear mouse travel for the whole range
constexpr float kKnobRange = 200.f;
// wheel and key steps with the zoom modifier held are this much of the wheel increment
constexpr float kFineStepScale = 0.1f;
} // anonymous

//------------------------------------------------------------------------
// CKnobBase
//------------------------------------------------------------------------
CKnobBase::CKnobBase (const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background)
: CControl (size, listener, tag, background), startAngle (0.f), rangeAngle (1.f)
{
	// Angles are in radians with y growing downward. The defaults start at 3π/4 (lower left) and
	// sweep 3π/2 clockwise, ending at 9π/4, which is the lower right.
	setStartAngle (3.f * kPi / 4.f);
	setRangeAngle (3.f * kPi / 2.f);
}

//------------------------------------------------------------------------
CKnobBase::CKnobBase (const CKnobBase& k)
: CControl (k)
, startAngle (k.startAngle)
, rangeAngle (k.rangeAngle)
, zoomFactor (k.zoomFactor)
, inset (k.inset)
{
	// halfAngle, aCoef and bCoef are not copied, so they are derived again from the copied angles.
	compute ();
}

//------------------------------------------------------------------------
void CKnobBase::setStartAngle (float val)
{
	startAngle = val;
	compute ();
}

//------------------------------------------------------------------------
void CKnobBase::setRangeAngle (float val)
{
	rangeAngle = val;
	compute ();
}

//------------------------------------------------------------------------
void CKnobBase::compute ()
{
	// Example with the default angles and range [0, 1]: halfAngle = (2π - 3π/2) / 2 = π/4. aCoef =
	// 1 / (3π/2) ≈ 0.212, and bCoef = 0 - 0.212 x 3π/4 = -0.5, so aCoef x angle + bCoef gives min
	// at startAngle. A zero range gives aCoef 0.
	halfAngle = (kTwoPi - std::fabs (rangeAngle)) * 0.5f;
	aCoef = rangeAngle != 0.f ? (getMax () - getMin ()) / rangeAngle : 0.f;
	bCoef = getMin () - aCoef * startAngle;
	// Each change of angles or size marks the knob for a redraw.
	setDirty ();
}

//------------------------------------------------------------------------
void CKnobBase::setViewSize (const CRect& rect, bool doInvalid)
{
	CControl::setViewSize (rect, doInvalid);
	compute ();
}

//------------------------------------------------------------------------
bool CKnobBase::sizeToFit ()
{
	auto bitmap = getDrawBackground ();
	if (!bitmap)
		return false;
	CRect r (getViewSize ());
	r.setWidth (bitmap->getWidth ());
	// The knob takes the whole bitmap size, unlike COnOffButton, which halves the height.
	r.setHeight (bitmap->getHeight ());
	setViewSize (r);
	setMouseableArea (r);
	return true;
}

//------------------------------------------------------------------------
void CKnobBase::valueToPoint (CPoint& point) const
{
	const CCoord w = getViewSize ().getWidth ();
	const CCoord h = getViewSize ().getHeight ();
	// The result is view-local. Radius is half the smaller side minus inset, never below 0: a
	// 60x40 view with inset 3 gives 17. At min with the default angles, the point is about (17.98,
	// 32.02).
	const double radius = std::max (0., std::min (w, h) / 2. - inset);
	const double alpha = startAngle + getValueNormalized () * rangeAngle;
	point.x = w / 2. + std::cos (alpha) * radius;
	point.y = h / 2. + std::sin (alpha) * radius;
}

//------------------------------------------------------------------------
float CKnobBase::valueFromPoint (CPoint& point) const
{
	// the angle of the point around the centre, clockwise from 3 o'clock on screen
	const double dx = point.x - getViewSize ().getWidth () / 2.;
	const double dy = point.y - getViewSize ().getHeight () / 2.;
	// With no sweep every point maps to min, which also avoids dividing by a zero range below.
	if (rangeAngle == 0.f)
		return getMin ();
	double rel = std::atan2 (dy, dx) - startAngle;
	rel = std::fmod (rel, static_cast<double> (kTwoPi));
	// fmod keeps the sign of a negative angle, so one full turn is added to land in [0, 2π).
	if (rel < 0.)
		rel += kTwoPi;
	const double range = std::fabs (rangeAngle);
	double normalized;
	// With the default angles, a point straight up gives rel = 3π/4, so normalized = 0.5. A point
	// straight down gives rel = 7π/4, which is π/4 from either end; the tie resolves to 0, so the
	// value is min.
	if (rel <= range)
		normalized = rel / range;
	else
		// in the gap between the ends: the nearer end
		normalized = (rel - range) < (kTwoPi - rel) ? 1. : 0.;
	if (rangeAngle < 0.f)
		normalized = 1. - normalized;
	return static_cast<float> (getMin () + normalized * (getMax () - getMin ()));
}

//------------------------------------------------------------------------
CMouseEventResult CKnobBase::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	if (!buttons.isLeftButton ())
		return kMouseEventNotHandled;

	// 1. the edit gesture opens here and closes at mouse up
	beginEdit ();
	if (checkDefaultValue (buttons))
	{
		endEdit ();
		return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
	}

	// 2. the drag starts from the current value
	mouseState.firstPoint = where;
	mouseState.lastPoint = where;
	mouseState.entryState = value;
	mouseState.startValue = value;
	mouseState.range = kKnobRange;
	// In linear mode one pixel moves 1/200 of the range: with range [0, 1], coef is 0.005 per
	// pixel.
	mouseState.coef = (getMax () - getMin ()) / mouseState.range;
	mouseState.oldButton = buttons;
	mouseState.modeLinear = false;
	mouseState.modeRelative = false;

	// 3. linear or circular, as the host asks; Alt swaps linear and circular
	const int32_t frameMode = getFrame () ? getFrame ()->getKnobMode () : kCircularMode;
	// Without a frame the mode is circular. Alt sends every non-linear mode, including relative
	// circular, to linear, and sends linear to absolute circular.
	int32_t mode = frameMode;
	if (buttons & kAlt)
		mode = frameMode == kLinearMode ? kCircularMode : kLinearMode;
	if (mode == kLinearMode)
	{
		// The zoom modifier lengthens the travel: a zoomFactor of 10 would need 2000 pixels for
		// the whole range.
		if (buttons & kZoomModifier)
			mouseState.range *= zoomFactor;
		mouseState.coef = (getMax () - getMin ()) / mouseState.range;
		mouseState.modeLinear = true;
	}
	else
	{
		// Mouse points arrive in parent coordinates, while valueFromPoint measures from the centre
		// of the view, so the view origin is subtracted first.
		CPoint local (where);
		local.offset (-getViewSize ().left, -getViewSize ().top);
		mouseState.startValue = valueFromPoint (local);
		mouseState.modeRelative = mode == kRelativCircularMode;
	}

	// 4. the click itself counts as the first move
	return onMouseMoved (where, buttons);
}

//------------------------------------------------------------------------
CMouseEventResult CKnobBase::onMouseMoved (CPoint& where, const CButtonState& buttons)
{
	// Moves count only while an edit is open; after a default-value click or a cancelled drag they
	// are ignored.
	if (!buttons.isLeftButton () || !isEditing ())
		return kMouseEventNotHandled;
	// A move to the same point changes nothing.
	if (where == mouseState.lastPoint)
		return kMouseEventHandled;
	mouseState.lastPoint = where;

	if (mouseState.modeLinear)
	{
		// up and right raise the value
		const CCoord diff = (mouseState.firstPoint.y - where.y) + (where.x - mouseState.firstPoint.x);
		if (buttons != mouseState.oldButton)
		{
			// the zoom modifier changed: rebase so that the value does not jump
			mouseState.range = kKnobRange;
			if (buttons & kZoomModifier)
				mouseState.range *= zoomFactor;
			const float coef2 = (getMax () - getMin ()) / mouseState.range;
			// Continuing that example, a switch to coef2 0.0005 adds 30 x 0.0045 = 0.135 to
			// entryState. The new value, entryState + 0.135 + 30 x 0.0005, is the same as before.
			mouseState.entryState += static_cast<float> (diff * (mouseState.coef - coef2));
			mouseState.coef = coef2;
			mouseState.oldButton = buttons;
		}
		// Each step is computed from the press point, not from the last point, and only the result
		// is clamped. After dragging 40 pixels past max, the first 40 pixels back leave the value
		// at max.
		value = static_cast<float> (mouseState.entryState + diff * mouseState.coef);
		bounceValue ();
	}
	else
	{
		CPoint local (where);
		local.offset (-getViewSize ().left, -getViewSize ().top);
		const float v = valueFromPoint (local);
		// Half the value range, used to tell a real move from a jump across the gap between the
		// two ends.
		const float middle = (getMax () - getMin ()) * 0.5f;
		if (mouseState.modeRelative)
		{
			// In relative mode only the change since the last reading is applied, so pressing
			// anywhere on the knob does not make the value jump.
			float delta = v - mouseState.startValue;
			// crossing the gap between the ends is not a jump across the range
			if (delta > middle || delta < -middle)
				delta = 0.f;
			value += delta;
			mouseState.startValue = v;
			bounceValue ();
		}
		else if (mouseState.startValue - v > middle)
			value = getMax ();
		else if (v - mouseState.startValue > middle)
			value = getMin ();
		else
		{
			// Otherwise the value follows the pointer. The branches above instead pin it to max
			// when the reading fell by more than half the range, meaning the pointer passed the
			// top end into the gap, and to min when it rose by more than half.
			value = v;
			mouseState.startValue = v;
		}
	}
	// oldValue holds the value from the last setDirty (false), so listeners hear of the value only
	// when it differs from the one last drawn.
	if (value != getOldValue ())
		valueChanged ();
	if (isDirty ())
		invalid ();
	return kMouseEventHandled;
}

//------------------------------------------------------------------------
CMouseEventResult CKnobBase::onMouseUp (CPoint& where, const CButtonState& buttons)
{
	(void)where;
	(void)buttons;
	// The edit may already be closed by cancelDrag or a default-value click; endEdit is only
	// called while it is still open.
	if (isEditing ())
		endEdit ();
	return kMouseEventHandled;
}

//------------------------------------------------------------------------
CMouseEventResult CKnobBase::onMouseCancel ()
{
	cancelDrag ();
	return kMouseEventHandled;
}

//------------------------------------------------------------------------
bool CKnobBase::cancelDrag ()
{
	if (!isEditing ())
		return false;
	// The value goes back to mouseState.entryState. That is the value at mouse down, unless a
	// linear-drag rebase has shifted it.
	value = mouseState.entryState;
	if (isDirty ())
	{
		valueChanged ();
		invalid ();
	}
	endEdit ();
	return true;
}

//------------------------------------------------------------------------
void CKnobBase::onMouseWheelEvent (MouseWheelEvent& event)
{
	// The wheel event is consumed even when it does not step, so it does not reach other views.
	event.consumed = true;
	float distance = static_cast<float> (event.deltaY);
	if (distance == 0.f || std::isnan (distance))
		return;
	// The device's inversion is undone, so turning the wheel in the same physical direction always
	// moves the value the same way.
	if (event.flags & MouseWheelEvent::DirectionInvertedFromDevice)
		distance = -distance;
	stepValue (distance, event.modifiers);
}

//------------------------------------------------------------------------
void CKnobBase::stepValue (float distance, const Modifiers& modifiers)
{
	// Steps are in normalized units. With wheelInc 0.1 and the zoom modifier held, one wheel unit
	// from 0.5 gives 0.51; setValueNormalized clamps the result to [0, 1].
	float inc = getWheelInc ();
	if (buttonStateFromEventModifiers (modifiers) & kZoomModifier)
		inc *= kFineStepScale;
	// Each step is its own edit gesture, and listeners hear of it only when the value changed.
	beginEdit ();
	setValueNormalized (getValueNormalized () + distance * inc);
	if (isDirty ())
	{
		invalid ();
		valueChanged ();
	}
	endEdit ();
}

//------------------------------------------------------------------------
void CKnobBase::onKeyboardEvent (KeyboardEvent& event)
{
	// Key releases are ignored.
	if (event.type != EventType::KeyDown)
		return;
	switch (event.virt)
	{
		case VirtualKey::Up:
		case VirtualKey::Right:
		case VirtualKey::Down:
		case VirtualKey::Left:
		{
			// Each arrow press is one wheel unit (Up and Right +1, Down and Left -1); the event's
			// modifiers are passed on, so the zoom modifier gives the fine step here too.
			const float distance =
			    (event.virt == VirtualKey::Down || event.virt == VirtualKey::Left) ? -1.f : 1.f;
			stepValue (distance, event.modifiers);
			event.consumed = true;
			break;
		}
		// Escape is consumed only while a drag is open.
		case VirtualKey::Escape:
			// during a drag: back to where the drag started
			if (cancelDrag ())
				event.consumed = true;
			break;
		default: break;
	}
}

//------------------------------------------------------------------------
// CKnob
//------------------------------------------------------------------------
CKnob::CKnob (const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
              CBitmap* handle, const CPoint& offset, int32_t drawStyle)
: CKnobBase (size, listener, tag, background), offset (offset), drawStyle (drawStyle), pHandle (handle)
{
	// The handle path is kept inside the view: a 12-pixel-wide handle gives an inset of 8, and no
	// handle gives 3.
	inset = handle ? handle->getWidth () / 2. + 2. : 3.;
	compute ();
}

//------------------------------------------------------------------------
CKnob::CKnob (const CKnob& k)
: CKnobBase (k)
, offset (k.offset)
, drawStyle (k.drawStyle)
, colorHandle (k.colorHandle)
, colorShadowHandle (k.colorShadowHandle)
, coronaColor (k.coronaColor)
, handleLineWidth (k.handleLineWidth)
, coronaInset (k.coronaInset)
, pHandle (k.pHandle)
{
}

//------------------------------------------------------------------------
void CKnob::setDrawStyle (int32_t style)
{
	// Each drawing setter stores its value and marks the knob dirty, so the next redraw uses it.
	drawStyle = style;
	setDirty ();
}

void CKnob::setHandleLineWidth (CCoord width)
{
	handleLineWidth = width;
	setDirty ();
}

void CKnob::setCoronaInset (CCoord i)
{
	coronaInset = i;
	setDirty ();
}

void CKnob::setCoronaColor (CColor color)
{
	coronaColor = color;
	setDirty ();
}

void CKnob::setColorShadowHandle (CColor color)
{
	colorShadowHandle = color;
	setDirty ();
}

void CKnob::setColorHandle (CColor color)
{
	colorHandle = color;
	setDirty ();
}

void CKnob::setHandleBitmap (CBitmap* bitmap)
{
	pHandle = bitmap;
	setDirty ();
}

//------------------------------------------------------------------------
void CKnob::draw (CDrawContext* context)
{
	// Drawn in this order: background, then corona, then the handle on top.
	if (auto bitmap = getDrawBackground ())
		bitmap->draw (context, getViewSize (), offset);
	if (drawStyle & kCoronaDrawing)
		drawCorona (context);
	if (!(drawStyle & kSkipHandleDrawing))
		drawHandle (context);
	// Clearing dirty also records the drawn value as oldValue, which onMouseMoved compares
	// against.
	setDirty (false);
}

//------------------------------------------------------------------------
void CKnob::drawCorona (CDrawContext* context)
{
	CRect r (getViewSize ());
	// An inset that leaves no area draws no corona.
	r.inset (coronaInset, coronaInset);
	if (r.isEmpty ())
		return;
	float from = startAngle;
	// With the default angles and value 0.5, the arc runs from 3π/4 to 3π/2. kCoronaFromCenter
	// moves the start to 3π/2, which gives an empty arc at that value.
	float to = startAngle + getValueNormalized () * rangeAngle;
	if (drawStyle & kCoronaFromCenter)
		from = startAngle + rangeAngle * 0.5f;
	if (drawStyle & kCoronaInverted)
	{
		from = to;
		to = startAngle + rangeAngle;
	}
	// The arc is swapped to run from the smaller angle, for a negative range or a value below the
	// centre.
	if (from > to)
		std::swap (from, to);
	// drawArc takes degrees: 3π/4 becomes 135.
	const float radToDeg = 180.f / kPi;
	// Drawing state is saved and restored, so line width, mode and colour do not leak into later
	// drawing.
	context->saveGlobalState ();
	context->setDrawMode (kAntiAliasing | kNonIntegralMode);
	context->setLineWidth (handleLineWidth);
	context->setLineStyle (CLineStyle ((drawStyle & kCoronaLineCapButt) ? CLineStyle::kLineCapButt
	                                                                    : CLineStyle::kLineCapRound));
	context->setFrameColor (coronaColor);
	context->drawArc (r, from * radToDeg, to * radToDeg, kDrawStroked);
	context->restoreGlobalState ();
}

//------------------------------------------------------------------------
void CKnob::drawHandle (CDrawContext* context)
{
	CPoint where;
	// valueToPoint gives view-local coordinates, which the next line moves to the view's position.
	valueToPoint (where);
	where.offset (getViewSize ().left, getViewSize ().top);
	if (pHandle)
	{
		const CCoord w = pHandle->getWidth ();
		const CCoord h = pHandle->getHeight ();
		// The handle bitmap is centred on the point: a 12x12 handle at (50, 40) fills 44,34 to
		// 56,46.
		CRect r (where.x - w / 2., where.y - h / 2., where.x + w / 2., where.y + h / 2.);
		pHandle->draw (context, r);
		return;
	}
	const CPoint origin = getViewSize ().getCenter ();
	context->saveGlobalState ();
	context->setDrawMode (kAntiAliasing | kNonIntegralMode);
	context->setLineWidth (handleLineWidth);
	context->setLineStyle (CLineStyle (CLineStyle::kLineCapRound));
	if (drawStyle & kHandleCircleDrawing)
	{
		// The dot's radius is twice the line width, but at least 2: width 1 gives 2, and width 3
		// gives 6.
		const CCoord radius = std::max (2., handleLineWidth * 2.);
		context->setFillColor (colorHandle);
		context->setFrameColor (colorShadowHandle);
		context->drawEllipse (CRect (where.x - radius, where.y - radius, where.x + radius, where.y + radius),
		                      kDrawFilledAndStroked);
	}
	else
	{
		context->setFrameColor (colorShadowHandle);
		// The shadow is the same line moved one pixel right and down, drawn first so the handle
		// line covers most of it.
		context->drawLine (CPoint (origin.x + 1., origin.y + 1.), CPoint (where.x + 1., where.y + 1.));
		context->setFrameColor (colorHandle);
		context->drawLine (origin, where);
	}
	context->restoreGlobalState ();
}

//------------------------------------------------------------------------
// CAnimKnob
//------------------------------------------------------------------------
CAnimKnob::CAnimKnob (const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
                      const CPoint& offset)
: CKnobBase (size, listener, tag, background), offset (offset)
{
	// a film strip does not ask for the keyboard focus
	setWantsFocus (false);
	inset = 0.;
	// By default each image is as tall as the view, and the count comes from the bitmap: a
	// 1280-pixel-tall bitmap with a 40-pixel view holds 32 images.
	heightOfOneImage = size.getHeight ();
	recountSubPixmaps ();
}

//------------------------------------------------------------------------
CAnimKnob::CAnimKnob (const CRect& size, IControlListener* listener, int32_t tag, int32_t subPixmaps,
                      CCoord height, CBitmap* background, const CPoint& offset)
: CKnobBase (size, listener, tag, background), offset (offset), subPixmapsExplicit (true)
{
	setWantsFocus (false);
	inset = 0.;
	heightOfOneImage = height;
	// The count given here is used as is, and recountSubPixmaps leaves it unchanged.
	this->subPixmaps = subPixmaps;
}

//------------------------------------------------------------------------
CAnimKnob::CAnimKnob (const CAnimKnob& k)
: CKnobBase (k)
, IMultiBitmapControl (k)
, offset (k.offset)
, bInverseBitmap (k.bInverseBitmap)
, subPixmapsExplicit (k.subPixmapsExplicit)
{
}

//------------------------------------------------------------------------
void CAnimKnob::recountSubPixmaps ()
{
	if (subPixmapsExplicit)
		return;
	auto bitmap = getDrawBackground ();
	// Truncating division drops a partial image at the bottom; with no bitmap or no image height,
	// the count is 0.
	if (bitmap && heightOfOneImage > 0.)
		subPixmaps = static_cast<int32_t> (bitmap->getHeight () / heightOfOneImage);
	else
		subPixmaps = 0;
}

//------------------------------------------------------------------------
void CAnimKnob::setBackground (CBitmap* background)
{
	CKnobBase::setBackground (background);
	// A height already set is kept; only a missing one falls back to the view height.
	if (heightOfOneImage <= 0.)
		heightOfOneImage = getViewSize ().getHeight ();
	recountSubPixmaps ();
}

//------------------------------------------------------------------------
void CAnimKnob::setHeightOfOneImage (const CCoord& height)
{
	IMultiBitmapControl::setHeightOfOneImage (height);
	recountSubPixmaps ();
	setDirty ();
}

//------------------------------------------------------------------------
void CAnimKnob::setNumSubPixmaps (int32_t numSubPixmaps)
{
	IMultiBitmapControl::setNumSubPixmaps (numSubPixmaps);
	// Once a count is set by hand, later background or height changes no longer recount it.
	subPixmapsExplicit = true;
	setDirty ();
}

//------------------------------------------------------------------------
int32_t CAnimKnob::getFrameIndex () const
{
	const int32_t count = getNumSubPixmaps ();
	if (count <= 1 || heightOfOneImage <= 0.)
		return 0;
	double v = getValueNormalized ();
	// The check is written as !(v >= 0.) so that NaN becomes 0 as well.
	if (!(v >= 0.))
		v = 0.;
	if (v > 1.)
		v = 1.;
	if (bInverseBitmap)
		v = 1. - v;
	// a float value meant to sit on an image may land a hair below it
	const double position = v * static_cast<double> (count - 1) + 1e-4;
	// With 32 images: v 0.5 gives 15.5001, so index 15, and v 1 gives 31. A value meant as 10/31
	// that lands at 9.99999 is lifted to index 10.
	const auto index = static_cast<int32_t> (std::floor (position));
	// The index is clamped to the available images.
	return std::min (std::max (index, 0), count - 1);
}

//------------------------------------------------------------------------
void CAnimKnob::draw (CDrawContext* context)
{
	if (auto bitmap = getDrawBackground ())
	{
		CPoint where (offset);
		where.y += getFrameIndex () * heightOfOneImage;
		bitmap->draw (context, getViewSize (), where);
	}
	setDirty (false);
}

//------------------------------------------------------------------------
} // VSTGUI
