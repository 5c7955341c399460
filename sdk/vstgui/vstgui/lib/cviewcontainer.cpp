// CViewContainer: children, drawing in order, and mouse dispatch to the topmost
// child under the mouse.
#include "cviewcontainer.h"
#include "cbitmap.h"
#include "cdrawcontext.h"
#include "cframe.h"
#include "controls/ccontrol.h"
#include <algorithm>
#include <vector>

namespace VSTGUI {
namespace {

//------------------------------------------------------------------------
// Sends a mouse event to a child at a position in the children's coordinates, then gives the
// event its position in ours back.
void dispatchAtChildPosition (CView* child, MousePositionEvent& event, const CPoint& childPosition)
{
	// The container's own position is put back after the child handles the event, so later
	// children and the caller see it again. Other changes the child makes, such as consumed,
	// remain.
	const CPoint where (event.mousePosition);
	event.mousePosition = childPosition;
	child->dispatchEvent (event);
	event.mousePosition = where;
}

} // anonymous

//------------------------------------------------------------------------
CViewContainer::CViewContainer (const CRect& size) : CView (size) {}

//------------------------------------------------------------------------
CViewContainer::CViewContainer (const CViewContainer& other)
: CView (other)
, backgroundColor (other.backgroundColor)
, backgroundOffset (other.backgroundOffset)
, backgroundColorDrawStyle (other.backgroundColorDrawStyle)
, transform (other.transform)
{
	// Children whose newCopy returns null are skipped; the rest are added in the same order,
	// keeping their relative z-order.
	for (const auto& child : other.children)
		if (auto copy = child->newCopy ())
			addView (copy);
}

//------------------------------------------------------------------------
CViewContainer::~CViewContainer () noexcept
{
	// normally empty by now (beforeDelete); a container destroyed without forget lands here
	for (auto& child : children)
		child->setParentView (nullptr);
	// Clearing releases the container's SharedPointer references to the children.
	children.clear ();
}

//------------------------------------------------------------------------
void CViewContainer::beforeDelete ()
{
	// Children are removed first, so they are detached before this container's listeners get
	// viewWillDelete.
	removeAll ();
	CView::beforeDelete ();
}

//------------------------------------------------------------------------
// children
//------------------------------------------------------------------------
bool CViewContainer::addView (CView* pView, CView* pBefore)
{
	// Refuses null, this container itself, and any view that already has a parent. That includes
	// children of a detached container, which keep their parent link.
	if (!pView || pView->getParentView () || pView == this)
		return false;
	auto pos = children.end ();
	// If pBefore is not a child, find_if yields end and the view is appended on top.
	if (pBefore)
		pos = std::find_if (children.begin (), children.end (),
		                    [&] (const SharedPointer<CView>& v) { return v.get () == pBefore; });
	// List order is z-order: the last entry is drawn last and hit-tested first.
	children.insert (pos, owned (pView));
	// an unattached container remembers its children's parent for coordinate conversions
	pView->setParentView (this);
	// Attached only when this container is; otherwise the child is attached later through
	// CViewContainer::attached.
	if (isAttached ())
		pView->attached (this);
	auto listeners = containerListeners;
	for (auto l : listeners)
		l->viewContainerViewAdded (this, pView);
	// Invalidated after attaching, because invalidRect drops requests from detached views.
	pView->invalid ();
	return true;
}

//------------------------------------------------------------------------
bool CViewContainer::removeView (CView* pView, bool withForget)
{
	auto it = std::find_if (children.begin (), children.end (),
	                        [&] (const SharedPointer<CView>& v) { return v.get () == pView; });
	if (it == children.end ())
		return false;
	// keep holds the view alive through erase, the listener calls and the remember below.
	SharedPointer<CView> keep (*it);
	// Invalidated before detaching, since a detached view's invalidRect does nothing.
	pView->invalid ();
	// Clearing the target stops later move and up events from reaching a removed view.
	if (mouseDownView == pView)
		mouseDownView = nullptr;
	if (isAttached ())
		pView->removed (this);
	pView->setParentView (nullptr);
	children.erase (it);
	auto listeners = containerListeners;
	for (auto l : listeners)
		l->viewContainerViewRemoved (this, pView);
	// Without forget, the view gains a reference before keep releases its own, so it outlives
	// removal. With forget, keep's release may drop the last reference.
	if (!withForget)
		pView->remember ();
	return true;
}

//------------------------------------------------------------------------
bool CViewContainer::removeAll (bool withForget)
{
	// Removes from the top down until the list is empty.
	while (!children.empty ())
		removeView (children.back ().get (), withForget);
	return true;
}

//------------------------------------------------------------------------
bool CViewContainer::changeViewZOrder (CView* view, uint32_t newIndex)
{
	// newIndex must be below the current count; size-1 puts the view on top. With 3 children,
	// moving the first to index 2 erases it, leaving 2, and inserts at position 2, the end.
	if (newIndex >= children.size ())
		return false;
	auto it = std::find_if (children.begin (), children.end (),
	                        [&] (const SharedPointer<CView>& v) { return v.get () == view; });
	if (it == children.end ())
		return false;
	SharedPointer<CView> keep (*it);
	children.erase (it);
	auto pos = children.begin ();
	std::advance (pos, newIndex);
	children.insert (pos, keep);
	view->invalid ();
	return true;
}

//------------------------------------------------------------------------
bool CViewContainer::isChild (CView* pView, bool deep) const
{
	// A deep search goes depth-first through nested containers in z-order.
	for (const auto& child : children)
	{
		if (child.get () == pView)
			return true;
		if (deep)
			if (auto container = child->asViewContainer ())
				if (container->isChild (pView, true))
					return true;
	}
	return false;
}

//------------------------------------------------------------------------
CView* CViewContainer::getView (uint32_t index) const
{
	// Index 0 is the bottom of the z-order, the first child drawn.
	if (index >= children.size ())
		return nullptr;
	auto it = children.begin ();
	std::advance (it, index);
	return *it;
}

//------------------------------------------------------------------------
void CViewContainer::forEachChild (const std::function<void (CView*)>& f) const
{
	// Iterating a copy lets f add or remove children without disturbing the loop.
	auto copy = children;
	for (auto& child : copy)
		f (child);
}

//------------------------------------------------------------------------
CView* CViewContainer::getViewAt (const CPoint& where, const GetViewOptions& options) const
{
	// where is in this container's parent coordinates. It is converted once, so it compares
	// directly with the children's sizes.
	CPoint p (where);
	toChildCoordinates (p);
	// Topmost first, so the first match wins.
	for (auto it = children.rbegin (); it != children.rend (); ++it)
	{
		CView* view = *it;
		if (!options.getIncludeInvisible () && !view->isVisible ())
			continue;
		if (options.getMouseEnabled () && !view->getMouseEnabled ())
			continue;
		// Compares with the view size, not hitTest or the mouseable area.
		if (!view->getViewSize ().pointInside (p))
			continue;
		// A container under the point is searched inside. If nothing matches there, the container
		// itself is returned only when view containers are included; otherwise the search goes on
		// to the children below.
		if (options.getDeep ())
		{
			if (auto container = view->asViewContainer ())
			{
				if (auto inner = container->getViewAt (p, options))
					return inner;
				if (options.getIncludeViewContainer ())
					return container;
				continue;
			}
		}
		return view;
	}
	return nullptr;
}

//------------------------------------------------------------------------
CViewContainer* CViewContainer::getContainerAt (const CPoint& where, const GetViewOptions& options) const
{
	CPoint p (where);
	toChildCoordinates (p);
	// Only container children are considered; other views never stop the search.
	for (auto it = children.rbegin (); it != children.rend (); ++it)
	{
		CView* view = *it;
		auto container = view->asViewContainer ();
		if (!container)
			continue;
		if (!options.getIncludeInvisible () && !view->isVisible ())
			continue;
		if (options.getMouseEnabled () && !view->getMouseEnabled ())
			continue;
		if (!view->getViewSize ().pointInside (p))
			continue;
		if (options.getDeep ())
			return container->getContainerAt (p, options);
		return container;
	}
	// Returns this container when no child container holds the point, so the result is never null.
	// A deep search likewise ends at the deepest container.
	return const_cast<CViewContainer*> (this);
}

//------------------------------------------------------------------------
// coordinates
//------------------------------------------------------------------------
CPoint& CViewContainer::toChildCoordinates (CPoint& p) const
{
	// Offset first, then the inverse transform, mirroring fromChildCoordinates. With an identity
	// transform and a container at (10,10), (15,20) becomes (5,10).
	p.offset (-getViewSize ().left, -getViewSize ().top);
	// The inverse is skipped when the transform changes nothing.
	if (!transform.isInvariant ())
		transform.inverse ().transform (p);
	return p;
}

//------------------------------------------------------------------------
CRect& CViewContainer::fromChildCoordinates (CRect& r) const
{
	// Transform, then offset, so the rect goes from the children's space to this container's
	// parent space.
	transform.transform (r);
	return r.offset (getViewSize ().left, getViewSize ().top);
}

//------------------------------------------------------------------------
CRect CViewContainer::getLocalExtent () const
{
	// The container's area in the children's coordinates. A container 100 by 50 with a scale of 2
	// covers (0,0,50,25) there.
	CRect r (0., 0., getViewSize ().getWidth (), getViewSize ().getHeight ());
	transform.inverse ().transform (r);
	return r;
}

//------------------------------------------------------------------------
void CViewContainer::setTransform (const CGraphicsTransform& t)
{
	// An equal transform causes no redraw.
	if (t == transform)
		return;
	transform = t;
	invalid ();
}

//------------------------------------------------------------------------
// drawing
//------------------------------------------------------------------------
void CViewContainer::setBackgroundColor (const CColor& color)
{
	// The color only marks the container dirty; the redraw waits for invalidateDirtyViews.
	if (color == backgroundColor)
		return;
	backgroundColor = color;
	setDirty (true);
}

//------------------------------------------------------------------------
void CViewContainer::setBackgroundColorDrawStyle (CDrawStyle style)
{
	if (style == backgroundColorDrawStyle)
		return;
	backgroundColorDrawStyle = style;
	setDirty (true);
}

//------------------------------------------------------------------------
void CViewContainer::drawBackgroundRect (CDrawContext* context, const CRect& rect)
{
	// A bitmap takes precedence over the color and is drawn over the whole local extent with
	// backgroundOffset, while the color fills only the clip rect. A transparent container without
	// a bitmap paints nothing.
	if (auto bitmap = getDrawBackground ())
	{
		bitmap->draw (context, getLocalExtent (), backgroundOffset);
	}
	else if (!getTransparency ())
	{
		context->setFillColor (backgroundColor);
		context->setFrameColor (backgroundColor);
		context->setLineWidth (1.);
		context->setDrawMode (kAliasing);
		context->drawRect (rect, backgroundColorDrawStyle);
	}
}

//------------------------------------------------------------------------
void CViewContainer::draw (CDrawContext* context) { drawRect (context, getViewSize ()); }

//------------------------------------------------------------------------
void CViewContainer::drawRect (CDrawContext* context, const CRect& updateRect)
{
	// Hidden or zero-alpha containers draw nothing and stay dirty.
	if (!isVisible ())
		return;

	// 1. into the children's coordinates, with the alpha of this container
	context->saveGlobalState ();
	// Set once here, the alpha covers the background and every child. t combines a translation to
	// this container's top-left with its own transform, so the drawing below is in the children's
	// coordinates.
	if (getAlphaValue () < 1.f)
		context->setGlobalAlpha (context->getGlobalAlpha () * getAlphaValue ());
	CDrawContext::Transform t (*context,
	                           CGraphicsTransform ().translate (getViewSize ().getTopLeft ()) * transform);

	// 2. clip to the part of this container that needs drawing
	CRect update (updateRect);
	// updateRect is in the parent's coordinates, so it is cut to this view, shifted to the origin
	// and inverse-transformed. A container at (100,100,300,200) with update (150,120,400,400)
	// gives (150,120,300,200), then (50,20,200,100).
	update.bound (getViewSize ());
	update.offset (-getViewSize ().left, -getViewSize ().top);
	transform.inverse ().transform (update);
	CRect oldClip;
	context->getClipRect (oldClip);
	CRect clip (oldClip);
	// The clip is the intersection of the existing clip, the local extent and the update area.
	clip.bound (getLocalExtent ());
	clip.bound (update);
	// With an empty clip the background and children are skipped, but the state is still restored
	// and the dirty flag cleared.
	if (!clip.isEmpty ())
	{
		context->setClipRect (clip);
		drawBackgroundRect (context, clip);

		// 3. the children in order, each clipped to itself
		auto copy = children;
		for (auto& child : copy)
		{
			// checkUpdate compares the clip with the child's size, both in the children's
			// coordinates.
			if (!child->isVisible () || !child->checkUpdate (clip))
				continue;
			CRect childClip (clip);
			childClip.bound (child->getViewSize ());
			if (childClip.isEmpty ())
				continue;
			// A save and restore around each child keeps its clip and context changes from
			// reaching its siblings.
			context->saveGlobalState ();
			context->setClipRect (childClip);
			child->drawRect (context, childClip);
			context->restoreGlobalState ();
		}
	}
	context->restoreGlobalState ();
	setDirty (false);
}

//------------------------------------------------------------------------
void CViewContainer::invalidRect (const CRect& rect)
{
	// Dropped unless attached and visible. The child-space rect is mapped out and cut to this
	// container's size, so a child partly outside redraws only its visible part.
	if (!isAttached () || !isVisible ())
		return;
	CRect r (rect);
	fromChildCoordinates (r);
	r.bound (getViewSize ());
	if (r.isEmpty ())
		return;
	// r is now in this container's parent coordinates, which is what CView::invalidRect forwards.
	CView::invalidRect (r);
}

//------------------------------------------------------------------------
void CViewContainer::invalid ()
{
	// The view size is already in parent coordinates, so it goes straight to CView::invalidRect;
	// this class's invalidRect would map it a second time.
	setDirty (false);
	CView::invalidRect (getViewSize ());
}

//------------------------------------------------------------------------
void CViewContainer::setViewSize (const CRect& rect, bool doInvalid)
{
	CView::setViewSize (rect, doInvalid);
}

//------------------------------------------------------------------------
bool CViewContainer::invalidateDirtyViews ()
{
	// A hidden container skips the whole pass for itself and its subtree.
	if (!isVisible ())
		return true;
	// A dirty container redraws as a whole, which covers its children, so they are not visited.
	if (CView::isDirty ())
	{
		invalid ();
		return true;
	}
	auto copy = children;
	for (auto& child : copy)
	{
		// Nested containers run the same pass. Dirty, visible leaf views are invalidated, and
		// invalid() clears their dirty flag.
		if (auto container = child->asViewContainer ())
			container->invalidateDirtyViews ();
		else if (child->isDirty () && child->isVisible ())
			child->invalid ();
	}
	return true;
}

//------------------------------------------------------------------------
// hierarchy
//------------------------------------------------------------------------
bool CViewContainer::attached (CView* parent)
{
	// Children are attached only when this attach succeeded. They get this container as parent and
	// take its frame.
	if (!CView::attached (parent))
		return false;
	auto copy = children;
	for (auto& child : copy)
		child->attached (this);
	return true;
}

//------------------------------------------------------------------------
bool CViewContainer::removed (CView* parent)
{
	if (!isAttached ())
		return false;
	// The pending mouse-down target is dropped.
	mouseDownView = nullptr;
	auto copy = children;
	// Children are detached first, while this container still holds its own parent and frame
	// links.
	for (auto& child : copy)
		child->removed (this);
	// children keep this container as their parent while it is detached
	for (auto& child : copy)
		child->setParentView (this);
	// This container is detached last.
	return CView::removed (parent);
}

//------------------------------------------------------------------------
void CViewContainer::registerViewContainerListener (IViewContainerListener* listener)
{
	// Null and already registered listeners are ignored.
	if (listener &&
	    std::find (containerListeners.begin (), containerListeners.end (), listener) == containerListeners.end ())
		containerListeners.push_back (listener);
}

//------------------------------------------------------------------------
void CViewContainer::unregisterViewContainerListener (IViewContainerListener* listener)
{
	containerListeners.erase (std::remove (containerListeners.begin (), containerListeners.end (), listener),
	                          containerListeners.end ());
}

//------------------------------------------------------------------------
// focus
//------------------------------------------------------------------------
void CViewContainer::collectFocusViews (std::vector<CView*>& list) const
{
	// Depth-first in z-order. A hidden or mouse-disabled child is skipped along with its whole
	// subtree. A container wanting focus is listed before its own children.
	for (const auto& child : children)
	{
		if (!child->isVisible () || !child->getMouseEnabled ())
			continue;
		if (child->wantsFocus ())
			list.push_back (child);
		if (auto container = child->asViewContainer ())
			container->collectFocusViews (list);
	}
}

//------------------------------------------------------------------------
bool CViewContainer::advanceNextFocusView (CView* oldFocus, bool reverse)
{
	// A detached container has no frame, so focus cannot move.
	auto frame = getFrame ();
	if (!frame)
		return false;
	std::vector<CView*> list;
	collectFocusViews (list);
	if (list.empty ())
		return false;
	auto it = std::find (list.begin (), list.end (), oldFocus);
	CView* next = nullptr;
	// If the old focus is not in the list, the search starts at the first view, or the last in
	// reverse. There is no wrap: with [a,b,c], moving forward from c gives null and returns false.
	if (it == list.end ())
		next = reverse ? list.back () : list.front ();
	else if (reverse)
		next = it == list.begin () ? nullptr : *(it - 1);
	else
		next = (it + 1) == list.end () ? nullptr : *(it + 1);
	if (!next)
		return false;
	frame->setFocusView (next);
	return true;
}

//------------------------------------------------------------------------
// mouse
//------------------------------------------------------------------------
void CViewContainer::onMouseDownEvent (MouseDownEvent& event)
{
	// The position is converted once to the children's coordinates for the hit tests.
	CPoint p (event.mousePosition);
	toChildCoordinates (p);

	// topmost first; a child that does not take the click passes it to the ones below
	std::vector<SharedPointer<CView>> hits (children.rbegin (), children.rend ());
	for (auto& child : hits)
	{
		if (!child->isVisible () || !child->getMouseEnabled () || !child->hitTest (p, event))
			continue;
		// Skips children that an earlier handler in this loop moved out of this container.
		if (child->getParentView () != this)
			continue;

		// 1. a modifier click or a right click may be taken by the control's listener
		if (auto control = child.cast<CControl> ())
		{
			// Only a control with a listener is asked, and only for a click with modifiers or the
			// right button. A nonzero answer consumes the click, and no mouse-down target is kept.
			if (control->getListener () &&
			    (!event.modifiers.empty () || event.buttonState.has (MouseButton::Right)))
			{
				if (control->getListener ()->controlModifierClicked (control, buttonStateFromMouseEvent (event)) != 0)
				{
					event.consumed = true;
					return;
				}
			}
		}
		// 2. a view that wants focus gets it on click
		if (child->wantsFocus ())
			if (auto frame = getFrame ())
				frame->setFocusView (child);

		// 3. the view itself, in its parent's (our children's) coordinates
		dispatchAtChildPosition (child, event, p);
		// A consumed click stops the loop. Otherwise the next child below is tried, though a focus
		// change already made stays.
		if (event.consumed)
		{
			// The child becomes the target only if it wants follow-up events and is still a child
			// here.
			if (!event.ignoreFollowUpMoveAndUpEvents () && child->getParentView () == this)
				mouseDownView = child;
			return;
		}
	}
}

//------------------------------------------------------------------------
void CViewContainer::onMouseMoveEvent (MouseMoveEvent& event)
{
	// Move events go only to the view that took the mouse down; moves with no such view are
	// dropped here.
	if (!mouseDownView)
		return;
	SharedPointer<CView> view (mouseDownView);
	CPoint p (event.mousePosition);
	// toChildCoordinates converts p in place and returns it.
	dispatchAtChildPosition (view, event, toChildCoordinates (p));
	// The target is released as soon as it asks for no more events.
	if (event.ignoreFollowUpMoveAndUpEvents ())
		mouseDownView = nullptr;
}

//------------------------------------------------------------------------
void CViewContainer::onMouseUpEvent (MouseUpEvent& event)
{
	if (!mouseDownView)
		return;
	// The reference keeps the target alive even if its handler removes it.
	SharedPointer<CView> view (mouseDownView);
	CPoint p (event.mousePosition);
	dispatchAtChildPosition (view, event, toChildCoordinates (p));
	// Every up event ends the press, whether the target consumed it or not.
	mouseDownView = nullptr;
}

//------------------------------------------------------------------------
void CViewContainer::onMouseCancelEvent (MouseCancelEvent& event)
{
	if (!mouseDownView)
		return;
	SharedPointer<CView> view (mouseDownView);
	// Cleared before dispatch, and the cancel goes to the view as it is, without a position
	// change.
	mouseDownView = nullptr;
	view->dispatchEvent (event);
}

//------------------------------------------------------------------------
void CViewContainer::onMouseWheelEvent (MouseWheelEvent& event)
{
	CPoint p (event.mousePosition);
	toChildCoordinates (p);
	// the deepest view under the mouse first, then back out through its containers
	std::vector<SharedPointer<CView>> hits (children.rbegin (), children.rend ());
	// A container child runs this same loop over its own children. The first child that consumes
	// the wheel ends the search, and no mouse-down target is involved.
	for (auto& child : hits)
	{
		if (!child->isVisible () || !child->getMouseEnabled () || !child->hitTest (p, event))
			continue;
		dispatchAtChildPosition (child, event, p);
		if (event.consumed)
			return;
	}
}

//------------------------------------------------------------------------
} // VSTGUI
