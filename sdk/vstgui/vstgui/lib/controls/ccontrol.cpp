// CControl: value, range, edit gestures and listener notifications.
#include "ccontrol.h"
#include "../cframe.h"
#include "../cgraphicspath.h"
#include <algorithm>
#include <cmath>

namespace VSTGUI {

//------------------------------------------------------------------------
int32_t CControl::kZoomModifier = kShift;
// These static modifiers are shared by every control, so changing one changes what all controls
// check.
int32_t CControl::kDefaultValueModifier = kControl;

//------------------------------------------------------------------------
CControl::CControl (const CRect& size, IControlListener* listener, int32_t tag, CBitmap* pBackground)
: CView (size), listener (listener), tag (tag)
{
	// The control takes mouse input and keyboard focus by default; CAnimKnob turns focus off
	// again.
	setMouseEnabled (true);
	setWantsFocus (true);
	CView::setBackground (pBackground);
}

//------------------------------------------------------------------------
CControl::CControl (const CControl& c)
: CView (c)
, listener (c.listener)
, tag (c.tag)
, oldValue (c.oldValue)
, defaultValue (c.defaultValue)
, value (c.value)
, vmin (c.vmin)
, vmax (c.vmax)
, wheelInc (c.wheelInc)
, backOffset (c.backOffset)
{
}

//------------------------------------------------------------------------
CControl::~CControl () noexcept = default;

//------------------------------------------------------------------------
void CControl::setValue (float val)
{
	// a value that is not a number is ignored
	if (std::isnan (val))
		return;
	// The NaN check above is needed because comparisons with NaN are false, so NaN would pass
	// these clamps. Example with range [0, 1]: 1.5 becomes 1 and -0.2 becomes 0.
	if (val < getMin ())
		val = getMin ();
	else if (val > getMax ())
		val = getMax ();
	// Only value is written. oldValue stays behind, so isDirty () reports true until the next
	// setDirty (false); no listener is told.
	if (val != value)
		value = val;
}

//------------------------------------------------------------------------
void CControl::setValueNormalized (float val)
{
	if (std::isnan (val))
		return;
	if (val > 1.f)
		val = 1.f;
	else if (val < 0.f)
		val = 0.f;
	// Example with min 20 and max 120: val 0.25 gives 100 x 0.25 + 20 = 45, which setValue then
	// clamps again.
	setValue (getRange () * val + getMin ());
}

//------------------------------------------------------------------------
float CControl::getValueNormalized () const
{
	const float range = getRange ();
	// A zero range (min equal to max) would otherwise divide by zero.
	if (range == 0.f)
		return 0.f;
	return (value - getMin ()) / range;
}

//------------------------------------------------------------------------
void CControl::setMin (float val)
{
	vmin = val;
	// The value is pulled into the new range right away, without notifying listeners or
	// invalidating: value 0.8 with setMax (0.5) becomes 0.5.
	bounceValue ();
}

//------------------------------------------------------------------------
void CControl::setMax (float val)
{
	vmax = val;
	bounceValue ();
}

//------------------------------------------------------------------------
void CControl::bounceValue ()
{
	if (value > getMax ())
		value = getMax ();
	else if (value < getMin ())
		value = getMin ();
}

//------------------------------------------------------------------------
bool CControl::checkDefaultValue (CButtonState button)
{
	// The modifier state must equal kDefaultValueModifier exactly, so Ctrl+Shift does not count. A
	// matching click returns true even when the value is already the default, so the click is
	// still treated as handled.
	if (!button.isLeftButton () || button.getModifierState () != kDefaultValueModifier)
		return false;
	const float defValue = getDefaultValue ();
	if (defValue != getValue ())
	{
		beginEdit ();
		setValue (defValue);
		// Clamping can bring the default back to the current value; then isDirty () may be false
		// and listeners are not told.
		if (isDirty ())
		{
			valueChanged ();
			invalid ();
		}
		endEdit ();
	}
	return true;
}

//------------------------------------------------------------------------
void CControl::setTag (int32_t val)
{
	// The listener is told before and after the change, so it can see both the old tag and the new
	// one.
	if (listener)
		listener->controlTagWillChange (this);
	tag = val;
	if (listener)
		listener->controlTagDidChange (this);
}

//------------------------------------------------------------------------
void CControl::registerControlListener (IControlListener* l)
{
	// Null and already registered listeners are ignored, so each listener is told at most once per
	// event.
	if (l && std::find (subListeners.begin (), subListeners.end (), l) == subListeners.end ())
		subListeners.push_back (l);
}

//------------------------------------------------------------------------
void CControl::unregisterControlListener (IControlListener* l)
{
	// Every occurrence is removed; a listener that is not registered is a no-op.
	subListeners.erase (std::remove (subListeners.begin (), subListeners.end (), l), subListeners.end ());
}

//------------------------------------------------------------------------
void CControl::beginEdit ()
{
	// Calls nest, and only the first one notifies: CKnobBase::onMouseDown opens an edit and
	// checkDefaultValue opens another, which makes editing 2 with a single controlBeginEdit.
	if (++editing != 1)
		return;
	if (listener)
		listener->controlBeginEdit (this);
	// The loop runs over a copy, so a listener may register or unregister during the callback
	// without breaking the loop.
	const auto others = subListeners;
	for (auto l : others)
		l->controlBeginEdit (this);
}

//------------------------------------------------------------------------
void CControl::endEdit ()
{
	// an end without a begin is ignored
	if (editing <= 0 || --editing != 0)
		return;
	if (listener)
		listener->controlEndEdit (this);
	const auto others = subListeners;
	for (auto l : others)
		l->controlEndEdit (this);
}

//------------------------------------------------------------------------
void CControl::valueChanged ()
{
	// The main listener is told first, then the registered ones in the order they were registered.
	if (listener)
		listener->valueChanged (this);
	const auto others = subListeners;
	for (auto l : others)
		l->valueChanged (this);
}

//------------------------------------------------------------------------
bool CControl::isDirty () const { return oldValue != value || CView::isDirty (); }

//------------------------------------------------------------------------
void CControl::setDirty (bool val)
{
	CView::setDirty (val);
	// Forcing dirty puts oldValue at a number that differs from value: -1 normally, or 0 when
	// value is itself -1. Clearing dirty records the current value as the last one drawn.
	if (val)
		oldValue = value != -1.f ? -1.f : 0.f;
	else
		oldValue = value;
}

//------------------------------------------------------------------------
bool CControl::getFocusPath (CGraphicsPath& outPath)
{
	auto frame = getFrame ();
	// Without a frame, a focus width of 2 is used.
	const CCoord width = frame ? frame->getFocusWidth () : 2.;
	CRect r (getVisibleViewSize ());
	if (r.isEmpty ())
		return false;
	// The path holds the visible rect and the same rect grown by the focus width, so the focus
	// ring lies between the two.
	outPath.addRect (r);
	r.extend (width, width);
	outPath.addRect (r);
	return true;
}

//------------------------------------------------------------------------
void IMultiBitmapControl::autoComputeHeightOfOneImage ()
{
	// IMultiBitmapControl is not a view itself; only a class that also derives from CView gets a
	// height, and any other class is left unchanged.
	if (auto view = dynamic_cast<CView*> (this))
		setHeightOfOneImage (view->getViewSize ().getHeight ());
}

//------------------------------------------------------------------------
} // VSTGUI
