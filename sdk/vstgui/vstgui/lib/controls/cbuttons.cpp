// COnOffButton.
#include "cbuttons.h"
#include "../cbitmap.h"

namespace VSTGUI {

//------------------------------------------------------------------------
COnOffButton::COnOffButton (const CRect& size, IControlListener* listener, int32_t tag,
                            CBitmap* background, int32_t style)
: CControl (size, listener, tag, background), style (style)
{
}

//------------------------------------------------------------------------
COnOffButton::COnOffButton (const COnOffButton& b) : CControl (b), style (b.style) {}

//------------------------------------------------------------------------
void COnOffButton::draw (CDrawContext* context)
{
	if (auto bitmap = getDrawBackground ())
	{
		// The bottom half of the bitmap is used when the value is above half its range. For a
		// 20-pixel-tall view, "on" draws from y = 20 of a 40-pixel bitmap.
		const CCoord offset = getValueNormalized () > 0.5f ? getViewSize ().getHeight () : 0.;
		bitmap->draw (context, getViewSize (), CPoint (0., offset));
	}
	setDirty (false);
}

//------------------------------------------------------------------------
void COnOffButton::toggle ()
{
	beginEdit ();
	// Any value other than max, including one between min and max, goes to max. The value is
	// written directly, without setValue's clamping.
	value = (value == getMax ()) ? getMin () : getMax ();
	// The order of invalid () and valueChanged () follows the style. Both run inside one beginEdit
	// and endEdit pair, so listeners see a single gesture.
	if (style == kPreListenerUpdate)
	{
		invalid ();
		valueChanged ();
	}
	else
	{
		valueChanged ();
		invalid ();
	}
	endEdit ();
}

//------------------------------------------------------------------------
CMouseEventResult COnOffButton::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	(void)where;
	if (!buttons.isLeftButton ())
		return kMouseEventNotHandled;
	toggle ();
	// A single press completes the change, so no move or up events are requested.
	return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

//------------------------------------------------------------------------
void COnOffButton::onKeyboardEvent (KeyboardEvent& event)
{
	// Only plain key presses count; any modifier, for example Shift+Space, leaves the event
	// unconsumed.
	if (event.type != EventType::KeyDown || !event.modifiers.empty ())
		return;
	if (event.virt == VirtualKey::Return || event.virt == VirtualKey::Enter ||
	    event.virt == VirtualKey::Space || (event.virt == VirtualKey::None && event.character == U' '))
	{
		toggle ();
		event.consumed = true;
	}
}

//------------------------------------------------------------------------
bool COnOffButton::sizeToFit ()
{
	auto bitmap = getDrawBackground ();
	if (!bitmap)
		return false;
	CRect r (getViewSize ());
	r.setWidth (bitmap->getWidth ());
	// Half the bitmap height, because the bitmap stacks the off and on images: a 40x80 bitmap
	// gives a 40x40 view.
	r.setHeight (bitmap->getHeight () / 2.);
	setViewSize (r);
	setMouseableArea (r);
	return true;
}

//------------------------------------------------------------------------
} // VSTGUI
