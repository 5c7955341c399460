// CFrame: event dispatch, focus, zoom and drawing of the root container.
#include "cframe.h"
#include "cdrawcontext.h"
#include "ifocusdrawing.h"
#include "platform/iplatformframe.h"
#include "platform/iplatformfactory.h"
#include <algorithm>
#include <cmath>
#include <deque>

namespace VSTGUI {

//------------------------------------------------------------------------
struct CFrame::Impl
{
	// The native frame: null before open or setPlatformFrame and after close, so every native call
	// below checks it first.
	SharedPointer<IPlatformFrame> platformFrame;
	// The observer and hook lists hold raw pointers they do not own; addUnique skips null and
	// duplicates, so one unregister removes a registration.
	std::vector<IMouseObserver*> mouseObservers;
	std::vector<IKeyboardHook*> keyboardHooks;
	std::vector<IFocusViewObserver*> focusObservers;
	IViewAddedRemovedObserver* viewAddedRemovedObserver {nullptr};
	// Work deferred by doAfterEventProcessing during dispatch, run in order by the outermost
	// EventProcessingScope.
	std::deque<EventProcessingFunction> postEventQueue;
	// The nesting count of dispatchEvent calls; above 0 means inEventProcessing.
	int32_t eventDepth {0};
	// views under the mouse, outermost first
	std::vector<CView*> mouseViews;
	// Set on every mouse and wheel dispatch; used as the fallback in getCurrentMouseLocation and
	// as the position of the exit event when the mouse leaves the frame.
	CPoint lastMousePosition;
	// The buttons of the last mouse event, the fallback for getCurrentMouseButtons.
	CButtonState lastButtons;
	// Set by platformOnActivate and platformOnWindowActivate.
	bool active {false};
	bool windowActive {false};
};

namespace {

//------------------------------------------------------------------------
template <typename T>
bool contains (const std::vector<T>& list, const T& item)
{
	return std::find (list.begin (), list.end (), item) != list.end ();
}

//------------------------------------------------------------------------
template <typename T>
void addUnique (std::vector<T>& list, const T& item)
{
	// A null item or one already listed is ignored.
	if (item && !contains (list, item))
		list.push_back (item);
}

//------------------------------------------------------------------------
template <typename T>
void removeItem (std::vector<T>& list, const T& item)
{
	// Erase-remove drops every occurrence; an item not listed leaves the list unchanged.
	list.erase (std::remove (list.begin (), list.end (), item), list.end ());
}

//------------------------------------------------------------------------
// Calls func on each item of a copy of the list that is still listed when its turn comes:
// a callback may add or remove items, itself included.
template <typename T, typename Func>
void forEachListed (const std::vector<T>& list, Func func)
{
	// The copy keeps iteration valid while callbacks change the list; the check against the live
	// list skips items removed by an earlier callback, and items added during the loop are not
	// visited this time.
	const auto items = list;
	for (auto item : items)
		if (contains (list, item))
			func (item);
}

//------------------------------------------------------------------------
// Sends a mouse enter or exit event to a view, at the mouse position in its own coordinates.
template <typename CrossingEvent>
void sendCrossingEvent (CView* view, const MouseEvent& event)
{
	CPoint local (event.mousePosition);
	// The event arrives in frame coordinates; each view gets the position in its own.
	view->frameToLocal (local);
	CrossingEvent crossing (local, event.buttonState, event.modifiers);
	view->dispatchEvent (crossing);
}

} // anonymous

//------------------------------------------------------------------------
// While alive, the frame counts as dispatching; the outermost scope runs the queued work.
struct EventProcessingScope
{
	explicit EventProcessingScope (int32_t& depth, std::deque<CFrame::EventProcessingFunction>& queue)
	: depth (depth), queue (queue)
	{
		// Every scope counts one level, nested dispatches included.
		++depth;
	}
	~EventProcessingScope () noexcept
	{
		// Inner scopes only unwind their level; only the outermost one (depth 1) drains the queue.
		if (depth > 1)
		{
			--depth;
			return;
		}
		// still counted as dispatching, so work queued by queued work runs in this loop
		while (!queue.empty ())
		{
			// The function is moved out and popped before it runs, so one that queues more work
			// does not disturb the element being run; empty functions are skipped.
			auto func = std::move (queue.front ());
			queue.pop_front ();
			if (func)
				func ();
		}
		// Depth reaches 0 only after the queue is empty. Example: a queued function calls
		// doAfterEventProcessing; depth is still 1, so the new function is queued and runs in this
		// same loop.
		--depth;
	}
	int32_t& depth;
	std::deque<CFrame::EventProcessingFunction>& queue;
};

//------------------------------------------------------------------------
CFrame::CFrame (const CRect& size, VSTGUIEditorInterface* editor)
: CViewContainer (CRect (size).originize ()), impl (new Impl), editor (editor)
{
	// The root is its own parent frame and counts as attached from construction, before any
	// platform frame exists.
	setParentFrame (this);
	viewFlags |= kIsAttached;
}

//------------------------------------------------------------------------
CFrame::~CFrame () noexcept
{
	// The qualified call skips CFrame::removeAll and its setFocusView (nullptr) step; children go
	// before the native frame is told it is closed.
	CViewContainer::removeAll ();
	if (impl->platformFrame)
		impl->platformFrame->onFrameClosed ();
}

//------------------------------------------------------------------------
bool CFrame::open (void* parent, PlatformType type, IPlatformFrameConfig* config)
{
	// Returns false with nothing changed when already open, when no parent handle is given, or
	// when the factory makes no frame.
	if (isOpen () || !parent)
		return false;
	auto platformFrame = getPlatformFactory ().createFrame (this, getViewSize (), parent, type, config);
	if (!platformFrame)
		return false;
	// setPlatformFrame stores the frame, sizes it to the view and invalidates the whole frame for
	// the first paint.
	setPlatformFrame (platformFrame);
	return true;
}

//------------------------------------------------------------------------
void CFrame::close ()
{
	// The native frame is told and dropped first, then focus is cleared and children removed;
	// forget comes last because it may release the final reference, and nothing here touches
	// members after it.
	if (impl->platformFrame)
	{
		impl->platformFrame->onFrameClosed ();
		impl->platformFrame = nullptr;
	}
	setFocusView (nullptr);
	removeAll ();
	forget ();
}

//------------------------------------------------------------------------
void CFrame::setPlatformFrame (IPlatformFrame* platformFrame)
{
	// A null frame is accepted and only clears the stored one.
	impl->platformFrame = platformFrame;
	if (platformFrame)
	{
		platformFrame->setSize (getViewSize ());
		invalid ();
	}
}

//------------------------------------------------------------------------
IPlatformFrame* CFrame::getPlatformFrame () const { return impl->platformFrame; }

//------------------------------------------------------------------------
// dispatch
//------------------------------------------------------------------------
bool CFrame::inEventProcessing () const { return impl->eventDepth > 0; }

//------------------------------------------------------------------------
bool CFrame::doAfterEventProcessing (EventProcessingFunction&& func)
{
	// An empty function is ignored; the result is true in every case.
	if (!func)
		return true;
	// During dispatch the work is deferred to the end of the outermost dispatch; otherwise it runs
	// before this call returns.
	if (inEventProcessing ())
		impl->postEventQueue.push_back (std::move (func));
	else
		func ();
	return true;
}

//------------------------------------------------------------------------
void CFrame::dispatchEvent (Event& event)
{
	// The guard keeps the frame alive if a handler releases its last reference; scope is declared
	// after it and so destroyed first, which runs the queued work while the guard still holds the
	// frame.
	SharedPointer<CFrame> guard (this);
	EventProcessingScope scope (impl->eventDepth, impl->postEventQueue);
	// Unlisted event types are ignored, and an event whose cast fails is dropped without dispatch.
	switch (event.type)
	{
		case EventType::MouseDown:
		case EventType::MouseMove:
		case EventType::MouseUp:
			if (auto e = asMouseDownUpMoveEvent (event))
				dispatchMouseEvent (*e);
			break;
		case EventType::MouseCancel:
			if (auto e = dynamic_cast<MouseCancelEvent*> (&event))
				CViewContainer::onMouseCancelEvent (*e);
			break;
		case EventType::MouseWheel:
			if (auto e = dynamic_cast<MouseWheelEvent*> (&event))
				dispatchWheelEvent (*e);
			break;
		case EventType::KeyDown:
		case EventType::KeyUp:
			if (auto e = dynamic_cast<KeyboardEvent*> (&event))
				dispatchKeyboardEvent (*e);
			break;
		// A mouse exit from the platform sends exit events to every view in the hover chain.
		case EventType::MouseExit: onMouseExitFrame (); break;
		default: break;
	}
}

//------------------------------------------------------------------------
void CFrame::platformOnEvent (Event& event) { dispatchEvent (event); }

//------------------------------------------------------------------------
void CFrame::dispatchMouseEvent (MouseDownUpMoveEvent& event)
{
	// Position and buttons are recorded before the observers run, so the fallbacks reflect this
	// event even if an observer consumes it.
	impl->lastMousePosition = event.mousePosition;
	impl->lastButtons = buttonStateFromMouseEvent (event);
	// Hover tracking runs only while no view holds the mouse from a mouse-down, so no enter or
	// exit events are sent during a drag.
	if (event.type == EventType::MouseMove && !getMouseDownView ())
		checkMouseViews (event);

	// 1. the observers see the event first and may keep it from the views
	const auto observers = impl->mouseObservers;
	// Observers run in registration order on a copy; one removed by an earlier observer is
	// skipped, and the first to consume the event keeps it from the views.
	for (auto observer : observers)
	{
		if (!contains (impl->mouseObservers, observer))
			continue;
		observer->onMouseEvent (event, this);
		if (event.consumed)
			return;
	}

	// 2. the views
	switch (event.type)
	{
		// Down and up events take the container's normal hit testing.
		case EventType::MouseDown:
			if (auto e = dynamic_cast<MouseDownEvent*> (&event))
				CViewContainer::onMouseDownEvent (*e);
			break;
		case EventType::MouseUp:
			if (auto e = dynamic_cast<MouseUpEvent*> (&event))
				CViewContainer::onMouseUpEvent (*e);
			break;
		case EventType::MouseMove:
		{
			auto e = dynamic_cast<MouseMoveEvent*> (&event);
			if (!e)
				break;
			// A view that took the mouse-down gets every move through the container, whatever is
			// under the mouse.
			if (getMouseDownView ())
			{
				CViewContainer::onMouseMoveEvent (*e);
				break;
			}
			// hover: the deepest view under the mouse, then its containers
			const auto views = impl->mouseViews;
			// Reverse order is deepest first. Example: with the chain [container A, control B], B
			// gets a hover event in its own coordinates first; only if B does not consume it does
			// A get one.
			for (auto it = views.rbegin (); it != views.rend (); ++it)
			{
				// Views removed from the chain by an earlier handler, e.g. through onViewRemoved,
				// are skipped.
				if (!contains (impl->mouseViews, *it))
					continue;
				// The reference keeps the view alive while its handler runs, even if the handler
				// removes it.
				SharedPointer<CView> view (*it);
				CPoint p (event.mousePosition);
				view->frameToLocal (p);
				MouseMoveEvent hover (p, event.buttonState, event.modifiers);
				view->dispatchEvent (hover);
				if (hover.consumed)
				{
					// Consuming the per-view event marks the frame's event consumed, which
					// onMouseMoved reports to the platform.
					event.consumed = true;
					break;
				}
			}
			break;
		}
		default: break;
	}
}

//------------------------------------------------------------------------
void CFrame::checkMouseViews (const MouseEvent& event)
{
	// 1. the views under the mouse, outermost first
	std::vector<CView*> chain;
	// Descends from the frame, taking at each level the mouse-enabled view under p; it stops at a
	// view that is not a container or at an empty spot.
	const CViewContainer* container = this;
	CPoint p (event.mousePosition);
	while (container)
	{
		CView* view = container->getViewAt (p, GetViewOptions ().mouseEnabled ());
		if (!view)
			break;
		chain.push_back (view);
		// p is carried through this container's coordinate mapping before the next level looks it
		// up.
		container->toChildCoordinates (p);
		container = view->asViewContainer ();
	}

	// 2. views left: exit, deepest first
	const auto old = impl->mouseViews;
	// The new chain is stored before any event is sent, so handlers see it.
	impl->mouseViews = chain;
	// Exit events go deepest first, and mouse observers are told of each exit after the view
	// itself.
	for (auto it = old.rbegin (); it != old.rend (); ++it)
	{
		if (contains (chain, *it))
			continue;
		SharedPointer<CView> view (*it);
		sendCrossingEvent<MouseExitEvent> (view, event);
		forEachListed (impl->mouseObservers, [&] (auto observer) { observer->onMouseExited (view, this); });
	}

	// 3. views entered: enter, outermost first
	for (auto v : chain)
	{
		// A view is skipped if it was already under the mouse, or if an exit handler has since
		// removed it from the chain.
		if (contains (old, v) || !contains (impl->mouseViews, v))
			continue;
		SharedPointer<CView> view (v);
		sendCrossingEvent<MouseEnterEvent> (view, event);
		forEachListed (impl->mouseObservers, [&] (auto observer) { observer->onMouseEntered (view, this); });
	}
}

//------------------------------------------------------------------------
void CFrame::clearMouseViews (const MouseEvent& event)
{
	// The chain is cleared before any event, and every view in it gets an exit, deepest first.
	const auto old = impl->mouseViews;
	impl->mouseViews.clear ();
	for (auto it = old.rbegin (); it != old.rend (); ++it)
	{
		SharedPointer<CView> view (*it);
		sendCrossingEvent<MouseExitEvent> (view, event);
		forEachListed (impl->mouseObservers, [&] (auto observer) { observer->onMouseExited (view, this); });
	}
}

//------------------------------------------------------------------------
void CFrame::onMouseExitFrame ()
{
	// The exit uses the last known position with no buttons and no modifiers.
	MouseExitEvent event (impl->lastMousePosition, {}, {});
	clearMouseViews (event);
}

//------------------------------------------------------------------------
void CFrame::dispatchWheelEvent (MouseWheelEvent& event)
{
	// Wheel events update the position but not the hover chain, and go through the container's hit
	// testing.
	impl->lastMousePosition = event.mousePosition;
	CViewContainer::onMouseWheelEvent (event);
}

//------------------------------------------------------------------------
void CFrame::dispatchKeyboardEvent (KeyboardEvent& event)
{
	// 1. keyboard hooks
	const auto hooks = impl->keyboardHooks;
	// Hooks see key events before any view, in registration order on a copy; the first to consume
	// the event ends dispatch.
	for (auto hook : hooks)
	{
		if (!contains (impl->keyboardHooks, hook))
			continue;
		hook->onKeyboardEvent (event, this);
		if (event.consumed)
			return;
	}

	// 2. the focus view, then its parents (not the frame itself)
	if (focusView)
	{
		// The chain holds references and is built before dispatch, focus view first and then
		// outward, so a handler that moves focus or removes views does not break the walk; a view
		// that is not mouse enabled is skipped but does not stop it.
		std::vector<SharedPointer<CView>> chain;
		for (CView* v = focusView; v && v != this; v = v->getParentView ())
			chain.emplace_back (v);
		for (auto& view : chain)
		{
			if (view->getMouseEnabled ())
				view->dispatchEvent (event);
			if (event.consumed)
				return;
		}
	}

	// 3. Tab and Shift-Tab move the focus
	if (event.type == EventType::KeyDown && event.virt == VirtualKey::Tab &&
	    (event.modifiers.empty () || event.modifiers.is (ModifierKey::Shift)))
	{
		// Only plain Tab (forward) and Shift-Tab (backward) move focus, so Ctrl-Tab passes
		// through; the event is consumed only when focus actually moved.
		if (advanceNextFocusView (focusView, event.modifiers.is (ModifierKey::Shift)))
			event.consumed = true;
	}
}

//------------------------------------------------------------------------
CMouseEventResult CFrame::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	// The older callback is wrapped in an event; a double click gives clickCount 2, otherwise 1.
	MouseDownEvent event (where, mouseButtonsFromButtonState (buttons), modifiersFromButtonState (buttons));
	event.clickCount = buttons.isDoubleClick () ? 2 : 1;
	dispatchEvent (event);
	if (!event.consumed)
		return kMouseEventNotHandled;
	// A consumed event reports handled, or handled without follow-up events when the view asked to
	// skip them.
	return event.ignoreFollowUpMoveAndUpEvents () ? kMouseDownEventHandledButDontNeedMovedOrUpEvents
	                                              : kMouseEventHandled;
}

//------------------------------------------------------------------------
CMouseEventResult CFrame::onMouseUp (CPoint& where, const CButtonState& buttons)
{
	MouseUpEvent event (where, mouseButtonsFromButtonState (buttons), modifiersFromButtonState (buttons));
	event.clickCount = 1;
	dispatchEvent (event);
	return event.consumed ? kMouseEventHandled : kMouseEventNotHandled;
}

//------------------------------------------------------------------------
CMouseEventResult CFrame::onMouseMoved (CPoint& where, const CButtonState& buttons)
{
	MouseMoveEvent event (where, mouseButtonsFromButtonState (buttons), modifiersFromButtonState (buttons));
	dispatchEvent (event);
	if (!event.consumed)
		return kMouseEventNotHandled;
	return event.ignoreFollowUpMoveAndUpEvents () ? kMouseMoveEventHandledButDontNeedMoreEvents
	                                              : kMouseEventHandled;
}

//------------------------------------------------------------------------
CMouseEventResult CFrame::onMouseCancel ()
{
	// A cancel is always reported as handled, whether or not a view took it.
	MouseCancelEvent event;
	dispatchEvent (event);
	return kMouseEventHandled;
}

//------------------------------------------------------------------------
// observers
//------------------------------------------------------------------------
void CFrame::registerMouseObserver (IMouseObserver* observer) { addUnique (impl->mouseObservers, observer); }
// Unregistering a pointer that is not listed changes nothing; the same holds for the hook and
// focus observer lists below.
void CFrame::unregisterMouseObserver (IMouseObserver* observer) { removeItem (impl->mouseObservers, observer); }
void CFrame::registerKeyboardHook (IKeyboardHook* hook) { addUnique (impl->keyboardHooks, hook); }
void CFrame::unregisterKeyboardHook (IKeyboardHook* hook) { removeItem (impl->keyboardHooks, hook); }
void CFrame::registerFocusViewObserver (IFocusViewObserver* observer)
{
	addUnique (impl->focusObservers, observer);
}
void CFrame::unregisterFocusViewObserver (IFocusViewObserver* observer)
{
	removeItem (impl->focusObservers, observer);
}
void CFrame::setViewAddedRemovedObserver (IViewAddedRemovedObserver* observer)
{
	// There is a single slot, so a new observer replaces the old one and null clears it.
	impl->viewAddedRemovedObserver = observer;
}

//------------------------------------------------------------------------
// focus
//------------------------------------------------------------------------
static void invalidateFocusArea (CView* view, CCoord width)
{
	// A view without a parent, such as the frame itself, invalidates nothing. Example: view
	// 10,10,30,30 with width 2 invalidates 8,8,32,32 in the parent's coordinates.
	if (!view || !view->getParentView ())
		return;
	CRect r (view->getViewSize ());
	r.extend (width, width);
	view->getParentView ()->invalidRect (r);
}

//------------------------------------------------------------------------
void CFrame::setFocusView (CView* pView)
{
	// Setting the current view again does nothing; a view not attached, in another frame, or the
	// frame itself is rejected and focus stays as it was.
	if (pView == focusView)
		return;
	if (pView && (!pView->isAttached () || pView->getFrame () != this || pView == this))
		return;
	CView* old = focusView;
	focusView = pView;
	// Both the old and the new area are repainted, so the old ring is erased and the new one
	// drawn.
	if (focusDrawing)
	{
		invalidateFocusArea (old, focusWidth);
		invalidateFocusArea (focusView, focusWidth);
	}
	// The old view loses focus before the new one takes it.
	if (old)
		old->looseFocus ();
	// looseFocus may change focus itself, so takeFocus runs only if the requested view is still
	// the focus; observers are then told of whatever focus view is current.
	if (focusView && focusView == pView)
		focusView->takeFocus ();
	forEachListed (impl->focusObservers,
	               [&] (auto observer) { observer->onFocusViewChanged (this, focusView, old); });
}

//------------------------------------------------------------------------
bool CFrame::advanceNextFocusView (CView* oldFocus, bool reverse)
{
	// When the container finds no next view and something had focus, the search restarts from no
	// focus, wrapping from the last control to the first (or the reverse with Shift); with no
	// focus and nothing focusable it returns false.
	if (CViewContainer::advanceNextFocusView (oldFocus, reverse))
		return true;
	// past the last one: start again from the other end
	if (!oldFocus)
		return false;
	return CViewContainer::advanceNextFocusView (nullptr, reverse);
}

//------------------------------------------------------------------------
void CFrame::setFocusDrawingEnabled (bool state)
{
	// An unchanged setting causes no repaint.
	if (state == focusDrawing)
		return;
	focusDrawing = state;
	// The focus area is invalidated both when enabling and when disabling, so the ring appears or
	// disappears.
	invalidateFocusArea (focusView, focusWidth);
}

//------------------------------------------------------------------------
void CFrame::setFocusColor (const CColor& color)
{
	focusColor = color;
	if (focusDrawing)
		invalidateFocusArea (focusView, focusWidth);
}

//------------------------------------------------------------------------
void CFrame::setFocusWidth (CCoord width)
{
	// The area at the old width is invalidated before the change and at the new width after, so a
	// narrower ring leaves no remains.
	if (focusDrawing)
		invalidateFocusArea (focusView, focusWidth);
	focusWidth = width;
	if (focusDrawing)
		invalidateFocusArea (focusView, focusWidth);
}

//------------------------------------------------------------------------
// zoom and size
//------------------------------------------------------------------------
bool CFrame::setZoom (double zoomFactor)
{
	// Zero, negative, NaN (which fails the test) and infinite factors are rejected.
	if (!(zoomFactor > 0.) || !std::isfinite (zoomFactor))
		return false;
	if (zoomFactor == zoom)
		return true;
	// Dividing by the old zoom gives the unzoomed size. Example: 400x300 at zoom 2 gives 200x150;
	// zoom 1.5 then asks for 300x225.
	const CPoint templateSize (getViewSize ().getWidth () / zoom, getViewSize ().getHeight () / zoom);
	const double oldZoom = zoom;
	zoom = zoomFactor;
	setTransform (CGraphicsTransform ().scale (zoom, zoom));
	// The transform is set before the resize; if the resize is refused the old zoom and transform
	// are put back.
	if (!setSize (templateSize.x * zoom, templateSize.y * zoom))
	{
		// the editor refused the new size: keep zoom and size matching
		zoom = oldZoom;
		setTransform (CGraphicsTransform ().scale (zoom, zoom));
		return false;
	}
	invalid ();
	return true;
}

//------------------------------------------------------------------------
bool CFrame::setSize (CCoord width, CCoord height)
{
	// Negative or NaN sizes are rejected; the new size always starts at the origin.
	if (!(width >= 0.) || !(height >= 0.))
		return false;
	const CRect newSize (0., 0., width, height);
	// An unchanged size returns true without asking the editor.
	if (newSize == getViewSize ())
		return true;
	// The editor may veto the change, and then nothing is resized.
	if (editor && !editor->beforeSizeChange (newSize, getViewSize ()))
		return false;
	CView::setViewSize (newSize, false);
	// The native frame follows the view size and the whole frame is repainted.
	if (impl->platformFrame)
		impl->platformFrame->setSize (newSize);
	invalid ();
	return true;
}

//------------------------------------------------------------------------
bool CFrame::getCurrentMouseLocation (CPoint& where) const
{
	// The live position from the platform is preferred, and the last dispatched position is the
	// fallback, so the result is true in every case.
	if (impl->platformFrame && impl->platformFrame->getCurrentMousePosition (where))
		return true;
	where = impl->lastMousePosition;
	return true;
}

//------------------------------------------------------------------------
CButtonState CFrame::getCurrentMouseButtons () const
{
	CButtonState buttons;
	if (impl->platformFrame && impl->platformFrame->getCurrentMouseButtons (buttons))
		return buttons;
	return impl->lastButtons;
}

//------------------------------------------------------------------------
int32_t CFrame::getKnobMode () const
{
	const int32_t mode = editor ? editor->getKnobMode () : -1;
	// An editor answering -1, or no editor at all, gives kCircularMode.
	return mode == -1 ? kCircularMode : mode;
}

//------------------------------------------------------------------------
// drawing
//------------------------------------------------------------------------
void CFrame::platformDrawRect (CDrawContext* context, const CRect& rect)
{
	// A null context draws nothing.
	if (!context)
		return;
	drawRect (context, rect);
}

//------------------------------------------------------------------------
void CFrame::drawRect (CDrawContext* context, const CRect& updateRect)
{
	CViewContainer::drawRect (context, updateRect);
	// The focus ring is drawn after the children, so it lies on top of them.
	drawFocus (context);
}

//------------------------------------------------------------------------
void CFrame::drawFocus (CDrawContext* context)
{
	// A ring needs focus drawing on, a visible focus view that implements IFocusDrawing, and a
	// non-empty path from it.
	if (!focusDrawing || !focusView || !focusView->isVisible ())
		return;
	auto focusDrawer = dynamic_cast<IFocusDrawing*> (focusView);
	if (!focusDrawer)
		return;
	// owned adopts the reference the caller owns, so the path is released when this method
	// returns.
	auto path = owned (context->createGraphicsPath ());
	if (!focusDrawer->getFocusPath (*path) || path->empty ())
		return;
	// the path is in the focus view's parent coordinates: build their map to the frame
	CGraphicsTransform toFrame;
	// Each container up to the root adds its offset and transform outside the mapping so far.
	// Example: parent at (10,20) with no transform, inside the frame at origin with zoom 2: path
	// point (5,5) maps to (15,25), then (30,50).
	for (auto parent = focusView->getParentView (); parent; parent = parent->getParentView ())
	{
		if (auto container = parent->asViewContainer ())
			toFrame = CGraphicsTransform ().translate (container->getViewSize ().getTopLeft ()) *
			          container->getTransform () * toFrame;
	}
	context->saveGlobalState ();
	// The clip left by drawing the children is reset, so the ring is not cut by it.
	context->resetClipRect ();
	CDrawContext::Transform t (*context, toFrame);
	context->setFillColor (focusColor);
	context->setDrawMode (kAntiAliasing);
	// Even-odd filling of an outer and an inner outline fills only the ring between them.
	context->drawGraphicsPath (path, CDrawContext::kPathFilledEvenOdd);
	context->restoreGlobalState ();
}

//------------------------------------------------------------------------
void CFrame::invalidRect (const CRect& rect)
{
	if (!isVisible ())
		return;
	CRect r (rect);
	// The rect is mapped out of child coordinates (through the zoom transform), bounded to the
	// frame, and dropped if nothing remains.
	fromChildCoordinates (r);
	r.bound (getViewSize ());
	if (r.isEmpty ())
		return;
	if (impl->platformFrame)
		impl->platformFrame->invalidRect (r);
}

//------------------------------------------------------------------------
void CFrame::invalid ()
{
	// The dirty flag is cleared even when there is no platform frame or the frame is hidden.
	setDirty (false);
	if (impl->platformFrame && isVisible ())
		impl->platformFrame->invalidRect (getViewSize ());
}

//------------------------------------------------------------------------
void CFrame::idle ()
{
	// Dirty views are invalidated before the editor's idle work runs.
	invalidateDirtyViews ();
	if (editor)
		editor->doIdleStuff ();
}

//------------------------------------------------------------------------
void CFrame::platformOnActivate (bool state) { impl->active = state; }
void CFrame::platformOnWindowActivate (bool state) { impl->windowActive = state; }

//------------------------------------------------------------------------
void CFrame::platformScaleFactorChanged (double newScaleFactor)
{
	// Non-positive, NaN or unchanged factors are ignored; the repaint is requested before the
	// editor is told.
	if (!(newScaleFactor > 0.) || newScaleFactor == scaleFactor)
		return;
	scaleFactor = newScaleFactor;
	invalid ();
	if (editor)
		editor->onScaleFactorChanged (scaleFactor);
}

//------------------------------------------------------------------------
// hierarchy
//------------------------------------------------------------------------
void CFrame::onViewAdded (CView* pView)
{
	if (impl->viewAddedRemovedObserver)
		impl->viewAddedRemovedObserver->onViewAdded (this, pView);
}

//------------------------------------------------------------------------
void CFrame::onViewRemoved (CView* pView)
{
	// The removed view leaves the hover chain so later crossing checks no longer count it, and
	// focus is cleared if it had focus.
	removeItem (impl->mouseViews, pView);
	if (focusView == pView)
		setFocusView (nullptr);
	if (impl->viewAddedRemovedObserver)
		impl->viewAddedRemovedObserver->onViewRemoved (this, pView);
}

//------------------------------------------------------------------------
bool CFrame::removeView (CView* pView, bool withForget)
{
	return CViewContainer::removeView (pView, withForget);
}

//------------------------------------------------------------------------
bool CFrame::removeAll (bool withForget)
{
	// Focus is cleared first, so looseFocus runs while the focus view is still attached.
	setFocusView (nullptr);
	return CViewContainer::removeAll (withForget);
}

//------------------------------------------------------------------------
} // VSTGUI
