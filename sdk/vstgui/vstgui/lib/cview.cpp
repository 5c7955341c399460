// CView: size, flags, drawing of the background, and the default event handlers
// that lead to the classic mouse methods.
#include "cview.h"
#include "cbitmap.h"
#include "cdrawcontext.h"
#include "cframe.h"
#include "cviewcontainer.h"
#include <algorithm>
#include <cstring>

namespace VSTGUI {

//------------------------------------------------------------------------
CView::CView (const CRect& size)
: viewFlags (kMouseEnabled | kVisible), size (size), mouseableArea (size)
{
}

//------------------------------------------------------------------------
CView::CView (const CView& v)
: CBaseObject ()
, viewFlags (v.viewFlags & ~(kIsAttached | kDirty))
, size (v.size)
, mouseableArea (v.mouseableArea)
, background (v.background)
, disabledBackground (v.disabledBackground)
, alphaValue (v.alphaValue)
, autosizeFlags (v.autosizeFlags)
, attributes (v.attributes)
{
}

//------------------------------------------------------------------------
CView::~CView () noexcept = default;

//------------------------------------------------------------------------
void CView::beforeDelete ()
{
	// Loops over a copy, so a listener may unregister itself or others inside viewWillDelete
	// without disturbing the loop. The list is then cleared, so no listener hears from this view
	// again.
	auto listeners = viewListeners;
	for (auto l : listeners)
		l->viewWillDelete (this);
	viewListeners.clear ();
}

//------------------------------------------------------------------------
void CView::draw (CDrawContext* context)
{
	// getDrawBackground picks the disabled bitmap while the mouse is disabled. With no bitmap
	// nothing is drawn, but the dirty flag is still cleared.
	if (auto bitmap = getDrawBackground ())
		bitmap->draw (context, size);
	setDirty (false);
}

//------------------------------------------------------------------------
void CView::drawRect (CDrawContext* context, const CRect& updateRect)
{
	(void)updateRect;
	// A fully transparent view never calls draw, so it also keeps its dirty state.
	if (alphaValue <= 0.f)
		return;
	if (alphaValue < 1.f)
	{
		// The alpha multiplies into the context's current alpha, so nested views compound: 0.5
		// inside a container drawn at 0.5 gives 0.25. Save and restore keep the lowered alpha from
		// reaching views drawn afterwards.
		context->saveGlobalState ();
		context->setGlobalAlpha (context->getGlobalAlpha () * alphaValue);
		draw (context);
		context->restoreGlobalState ();
	}
	else
		draw (context);
}

//------------------------------------------------------------------------
void CView::setDirty (bool val)
{
	if (val)
		viewFlags |= kDirty;
	else
		viewFlags &= ~kDirty;
}

//------------------------------------------------------------------------
void CView::invalidRect (const CRect& rect)
{
	// The rect is forwarded unchanged because it is already in the parent's coordinates. Detached,
	// hidden or parentless views drop the request.
	if (isAttached () && isVisible () && parentView)
		parentView->invalidRect (rect);
}

//------------------------------------------------------------------------
void CView::setVisible (bool state)
{
	// If the state does not change, no redraw is requested.
	if (state == ((viewFlags & kVisible) != 0))
		return;
	if (state)
	{
		// The flag is set before invalid(), so isVisible already passes inside invalidRect.
		viewFlags |= kVisible;
		invalid ();
	}
	else
	{
		// ask for the area while still visible, then hide
		invalid ();
		viewFlags &= ~kVisible;
	}
}

//------------------------------------------------------------------------
void CView::setAlphaValue (float alpha)
{
	// The negated test also catches NaN, which fails every comparison. Values are clamped to 0..1,
	// so 1.5 becomes 1 and -0.2 becomes 0.
	if (!(alpha >= 0.f))
		alpha = 0.f;
	if (alpha > 1.f)
		alpha = 1.f;
	if (alpha == alphaValue)
		return;
	// Going to zero asks for a redraw while the view still counts as visible. Once alphaValue is
	// 0, isVisible is false, and the second invalid() below is dropped by invalidRect.
	if (alpha == 0.f)
		invalid ();
	alphaValue = alpha;
	invalid ();
}

//------------------------------------------------------------------------
// events
//------------------------------------------------------------------------
void CView::applyMouseResult (CMouseEventResult result, MouseDownUpMoveEvent& event)
{
	// Both "handled, no follow-up" results consume the event and flag it, so the container does
	// not keep this view as the mouse-down target. Not-handled results leave the event untouched,
	// so the container tries the next child below.
	switch (result)
	{
		case kMouseEventHandled: event.consumed = true; break;
		case kMouseDownEventHandledButDontNeedMovedOrUpEvents:
		case kMouseMoveEventHandledButDontNeedMoreEvents:
			event.consumed = true;
			event.ignoreFollowUpMoveAndUpEvents (true);
			break;
		case kMouseEventNotHandled:
		case kMouseEventNotImplemented: break;
	}
}

//------------------------------------------------------------------------
void CView::dispatchEvent (Event& event)
{
	// Each case casts to the concrete type its tag names, and an object of another type is
	// ignored. Key down and key up share onKeyboardEvent, and every other type is dropped.
	switch (event.type)
	{
		case EventType::MouseDown:
			if (auto e = dynamic_cast<MouseDownEvent*> (&event))
				onMouseDownEvent (*e);
			break;
		case EventType::MouseMove:
			if (auto e = dynamic_cast<MouseMoveEvent*> (&event))
				onMouseMoveEvent (*e);
			break;
		case EventType::MouseUp:
			if (auto e = dynamic_cast<MouseUpEvent*> (&event))
				onMouseUpEvent (*e);
			break;
		case EventType::MouseCancel:
			if (auto e = dynamic_cast<MouseCancelEvent*> (&event))
				onMouseCancelEvent (*e);
			break;
		case EventType::MouseEnter:
			if (auto e = dynamic_cast<MouseEnterEvent*> (&event))
				onMouseEnterEvent (*e);
			break;
		case EventType::MouseExit:
			if (auto e = dynamic_cast<MouseExitEvent*> (&event))
				onMouseExitEvent (*e);
			break;
		case EventType::MouseWheel:
			if (auto e = dynamic_cast<MouseWheelEvent*> (&event))
				onMouseWheelEvent (*e);
			break;
		case EventType::KeyDown:
		case EventType::KeyUp:
			if (auto e = dynamic_cast<KeyboardEvent*> (&event))
				onKeyboardEvent (*e);
			break;
		default: break;
	}
}

//------------------------------------------------------------------------
void CView::onMouseDownEvent (MouseDownEvent& event)
{
	// The classic handlers take a non-const point, so they get a local copy, and any change they
	// make does not reach the event.
	CPoint where (event.mousePosition);
	applyMouseResult (onMouseDown (where, buttonStateFromMouseEvent (event)), event);
}

//------------------------------------------------------------------------
void CView::onMouseMoveEvent (MouseMoveEvent& event)
{
	CPoint where (event.mousePosition);
	applyMouseResult (onMouseMoved (where, buttonStateFromMouseEvent (event)), event);
}

//------------------------------------------------------------------------
void CView::onMouseUpEvent (MouseUpEvent& event)
{
	CPoint where (event.mousePosition);
	applyMouseResult (onMouseUp (where, buttonStateFromMouseEvent (event)), event);
}

//------------------------------------------------------------------------
void CView::onMouseCancelEvent (MouseCancelEvent& event)
{
	// Cancel, enter and exit consume the event only on kMouseEventHandled. The "handled but no
	// more events" results are not honoured here.
	if (onMouseCancel () == kMouseEventHandled)
		event.consumed = true;
}

//------------------------------------------------------------------------
void CView::onMouseEnterEvent (MouseEnterEvent& event)
{
	CPoint where (event.mousePosition);
	if (onMouseEntered (where, buttonStateFromMouseEvent (event)) == kMouseEventHandled)
		event.consumed = true;
}

//------------------------------------------------------------------------
void CView::onMouseExitEvent (MouseExitEvent& event)
{
	CPoint where (event.mousePosition);
	if (onMouseExited (where, buttonStateFromMouseEvent (event)) == kMouseEventHandled)
		event.consumed = true;
}

//------------------------------------------------------------------------
void CView::onMouseWheelEvent (MouseWheelEvent& event) { (void)event; }
// Wheel and keyboard have no classic fallback, so the base view leaves them unconsumed.
void CView::onKeyboardEvent (KeyboardEvent& event) { (void)event; }

//------------------------------------------------------------------------
CMouseEventResult CView::onMouseDown (CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
// Every classic handler defaults to not implemented, which applyMouseResult treats like not
// handled.
CMouseEventResult CView::onMouseUp (CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseMoved (CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseCancel () { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseEntered (CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseExited (CPoint&, const CButtonState&) { return kMouseEventNotImplemented; }

//------------------------------------------------------------------------
bool CView::hitTest (const CPoint& where, const Event& event)
{
	(void)event;
	// The test uses the mouseable area, not the view size. setViewSize resets that area to the new
	// size, so a custom area must be set again after each resize.
	return mouseableArea.pointInside (where);
}

//------------------------------------------------------------------------
void CView::setMouseEnabled (bool bEnable)
{
	// A redraw is requested only when a disabled bitmap exists, because only then does this flag
	// change what draw paints.
	if (bEnable == getMouseEnabled ())
		return;
	if (bEnable)
		viewFlags |= kMouseEnabled;
	else
		viewFlags &= ~kMouseEnabled;
	if (disabledBackground)
		invalid ();
}

//------------------------------------------------------------------------
void CView::setWantsFocus (bool state)
{
	// Only stores the flag. CViewContainer reads it when clicked and when collecting focus views.
	if (state)
		viewFlags |= kWantsFocus;
	else
		viewFlags &= ~kWantsFocus;
}

//------------------------------------------------------------------------
void CView::takeFocus ()
{
	// Loops over a copy so listeners may unregister while being notified; looseFocus does the
	// same.
	auto listeners = viewListeners;
	for (auto l : listeners)
		l->viewTookFocus (this);
}

//------------------------------------------------------------------------
void CView::looseFocus ()
{
	auto listeners = viewListeners;
	for (auto l : listeners)
		l->viewLostFocus (this);
}

//------------------------------------------------------------------------
void CView::setTransparency (bool val)
{
	if (val == getTransparency ())
		return;
	if (val)
		viewFlags |= kTransparencyEnabled;
	else
		viewFlags &= ~kTransparencyEnabled;
	invalid ();
}

//------------------------------------------------------------------------
void CView::setBackground (CBitmap* bitmap)
{
	// Marks the view dirty instead of redrawing at once; a container's invalidateDirtyViews pass
	// later turns the flag into a redraw. The bitmap is held by a SharedPointer.
	background = bitmap;
	setDirty (true);
}

//------------------------------------------------------------------------
void CView::setDisabledBackground (CBitmap* bitmap)
{
	disabledBackground = bitmap;
	setDirty (true);
}

//------------------------------------------------------------------------
CBitmap* CView::getDrawBackground () const
{
	// Falls back to the normal background when no disabled bitmap is set, even while the mouse is
	// disabled.
	if (!getMouseEnabled () && disabledBackground)
		return disabledBackground;
	return background;
}

//------------------------------------------------------------------------
// size and coordinates
//------------------------------------------------------------------------
void CView::setViewSize (const CRect& rect, bool doInvalid)
{
	// An equal rect causes neither a redraw nor listener calls.
	if (rect == size)
		return;
	const CRect oldSize = size;
	// Invalidating before and after covers both the area the view leaves and the area it takes.
	// Moving from (0,0,10,10) to (20,0,30,10) redraws both squares.
	if (doInvalid)
		invalid ();
	size = rect;
	// Any custom mouseable area is replaced by the new size.
	mouseableArea = rect;
	if (doInvalid)
		invalid ();
	auto listeners = viewListeners;
	// Listeners get the old rect and can read the new one from the view.
	for (auto l : listeners)
		l->viewSizeChanged (this, oldSize);
}

//------------------------------------------------------------------------
CPoint& CView::localToFrame (CPoint& point) const
{
	// Walks from the direct parent outward. Each container applies its transform, then adds its
	// origin. With identity transforms, a parent at (10,20) turns (5,5) into (15,25), and a
	// grandparent at (100,0) then gives (115,25).
	for (auto parent = parentView; parent; parent = parent->getParentView ())
	{
		if (auto container = parent->asViewContainer ())
		{
			container->getTransform ().transform (point);
			point.offset (container->getViewSize ().left, container->getViewSize ().top);
		}
	}
	return point;
}

//------------------------------------------------------------------------
CPoint& CView::frameToLocal (CPoint& point) const
{
	// The chain is collected first so the conversions can run outermost first, the reverse of
	// localToFrame. Each toChildCoordinates subtracts an origin and then applies the inverse
	// transform.
	std::vector<const CViewContainer*> chain;
	for (auto parent = parentView; parent; parent = parent->getParentView ())
		if (auto container = parent->asViewContainer ())
			chain.push_back (container);
	for (auto it = chain.rbegin (); it != chain.rend (); ++it)
		(*it)->toChildCoordinates (point);
	return point;
}

//------------------------------------------------------------------------
CRect& CView::translateToGlobal (CRect& r) const
{
	// Same inner-to-outer order as localToFrame, but for rects, through fromChildCoordinates.
	for (auto parent = parentView; parent; parent = parent->getParentView ())
		if (auto container = parent->asViewContainer ())
			container->fromChildCoordinates (r);
	return r;
}

//------------------------------------------------------------------------
CRect& CView::translateToLocal (CRect& r) const
{
	// Undoes the outermost container first. Each step offsets before the inverse transform,
	// mirroring fromChildCoordinates, which transforms and then offsets.
	std::vector<const CViewContainer*> chain;
	for (auto parent = parentView; parent; parent = parent->getParentView ())
		if (auto container = parent->asViewContainer ())
			chain.push_back (container);
	for (auto it = chain.rbegin (); it != chain.rend (); ++it)
	{
		const auto* c = *it;
		r.offset (-c->getViewSize ().left, -c->getViewSize ().top);
		c->getTransform ().inverse ().transform (r);
	}
	return r;
}

//------------------------------------------------------------------------
CRect CView::getVisibleViewSize () const
{
	// bound the view by each ancestor, all in frame coordinates, then map back
	CRect result (size);
	// The view and every ancestor are compared in frame coordinates. Each ancestor's size lies in
	// its own parent's space, so it is mapped with its own translateToGlobal. A view at
	// (0,0,200,100) inside an ancestor at (0,0,150,80) yields (0,0,150,80) before mapping back.
	translateToGlobal (result);
	for (auto parent = parentView; parent; parent = parent->getParentView ())
	{
		CRect parentRect (parent->getViewSize ());
		parent->translateToGlobal (parentRect);
		result.bound (parentRect);
	}
	return translateToLocal (result);
}

//------------------------------------------------------------------------
// hierarchy
//------------------------------------------------------------------------
bool CView::attached (CView* parent)
{
	// A second attach and a null parent are refused. The false result makes
	// CViewContainer::attached skip its children.
	if (isAttached () || !parent)
		return false;
	parentView = parent;
	// The frame comes from the parent, so a parent without a frame leaves parentFrame null.
	parentFrame = parent->getFrame ();
	viewFlags |= kIsAttached;
	if (parentFrame)
		parentFrame->onViewAdded (this);
	auto listeners = viewListeners;
	for (auto l : listeners)
		l->viewAttached (this);
	return true;
}

//------------------------------------------------------------------------
bool CView::removed (CView* parent)
{
	(void)parent;
	if (!isAttached ())
		return false;
	// The frame and listeners are told while the parent and frame links still hold, and only then
	// are the links cleared.
	if (parentFrame)
		parentFrame->onViewRemoved (this);
	auto listeners = viewListeners;
	for (auto l : listeners)
		l->viewRemoved (this);
	parentView = nullptr;
	parentFrame = nullptr;
	viewFlags &= ~kIsAttached;
	return true;
}

//------------------------------------------------------------------------
// attributes
//------------------------------------------------------------------------
bool CView::setAttribute (const CViewAttributeID id, uint32_t inSize, const void* inData)
{
	// A nonzero size with null data is refused. A zero size stores an empty entry, and an existing
	// id is overwritten.
	if (inSize > 0 && !inData)
		return false;
	const auto bytes = static_cast<const uint8_t*> (inData);
	attributes[id] = std::vector<uint8_t> (bytes, bytes + inSize);
	return true;
}

//------------------------------------------------------------------------
bool CView::getAttributeSize (const CViewAttributeID id, uint32_t& outSize) const
{
	auto it = attributes.find (id);
	if (it == attributes.end ())
		return false;
	outSize = static_cast<uint32_t> (it->second.size ());
	return true;
}

//------------------------------------------------------------------------
bool CView::getAttribute (const CViewAttributeID id, uint32_t inSize, void* outData,
                          uint32_t& outSize) const
{
	auto it = attributes.find (id);
	// Fails when the id is missing, when the caller's buffer is smaller than the stored data, or
	// when the buffer is null and the data is not empty. A larger buffer is fine: stored 4 bytes
	// with inSize 8 succeeds with outSize 4.
	if (it == attributes.end () || it->second.size () > inSize || (!outData && !it->second.empty ()))
		return false;
	outSize = static_cast<uint32_t> (it->second.size ());
	// The copy is skipped for empty entries, so a null outData works for them.
	if (outSize)
		std::memcpy (outData, it->second.data (), outSize);
	return true;
}

//------------------------------------------------------------------------
bool CView::removeAttribute (const CViewAttributeID id) { return attributes.erase (id) > 0; }

//------------------------------------------------------------------------
void CView::registerViewListener (IViewListener* listener)
{
	// Null and already registered listeners are ignored, so each listener hears each notification
	// once.
	if (listener && std::find (viewListeners.begin (), viewListeners.end (), listener) == viewListeners.end ())
		viewListeners.push_back (listener);
}

//------------------------------------------------------------------------
void CView::unregisterViewListener (IViewListener* listener)
{
	// Erase-remove drops every occurrence, and an unknown listener is a no-op.
	viewListeners.erase (std::remove (viewListeners.begin (), viewListeners.end (), listener),
	                     viewListeners.end ());
}

//------------------------------------------------------------------------
} // VSTGUI
