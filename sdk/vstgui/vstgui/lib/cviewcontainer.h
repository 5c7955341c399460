// CViewContainer: a view that holds child views, draws its background and then
// its children in order, and passes events to the topmost child under the mouse.
//
// Children's sizes are in the container's own coordinates: origin at the
// container's top-left corner, then through the container's transform.
#pragma once

#include "ccolor.h"
#include "cgraphicstransform.h"
#include "cview.h"
#include <functional>
#include <list>

namespace VSTGUI {

//------------------------------------------------------------------------
/** Told about children coming and going. */
class IViewContainerListener
{
public:
	virtual ~IViewContainerListener () noexcept = default;
	virtual void viewContainerViewAdded (CViewContainer* container, CView* view) = 0;
	virtual void viewContainerViewRemoved (CViewContainer* container, CView* view) = 0;
};

//------------------------------------------------------------------------
/** Options for getViewAt. */
struct GetViewOptions
{
	enum Flags : uint32_t
	{
		kNone = 0,
		kDeep = 1 << 0,
		kMouseEnabled = 1 << 1,
		kIncludeViewContainer = 1 << 2,
		kIncludeInvisible = 1 << 3,
	};
	GetViewOptions () = default;
	GetViewOptions& deep (bool state = true) { return set (kDeep, state); }
	GetViewOptions& mouseEnabled (bool state = true) { return set (kMouseEnabled, state); }
	GetViewOptions& includeViewContainer (bool state = true)
	{
		return set (kIncludeViewContainer, state);
	}
	GetViewOptions& includeInvisible (bool state = true) { return set (kIncludeInvisible, state); }
	bool getDeep () const { return flags & kDeep; }
	bool getMouseEnabled () const { return flags & kMouseEnabled; }
	bool getIncludeViewContainer () const { return flags & kIncludeViewContainer; }
	bool getIncludeInvisible () const { return flags & kIncludeInvisible; }

private:
	GetViewOptions& set (uint32_t f, bool state)
	{
		flags = state ? (flags | f) : (flags & ~f);
		return *this;
	}
	uint32_t flags {kNone};
};

//------------------------------------------------------------------------
class CViewContainer : public CView
{
public:
	using ViewList = std::list<SharedPointer<CView>>;

	explicit CViewContainer (const CRect& size);
	/** Copies the container's settings and a copy (newCopy) of each child that can be copied. */
	CViewContainer (const CViewContainer& other);

	//-- children
	/** Adds pView on top, or below pBefore when given; takes over the caller's reference.
	    False for a null view or one that already has a parent (the caller keeps its reference). */
	virtual bool addView (CView* pView, CView* pBefore = nullptr);
	/** Removes pView; forgets it when withForget. False when it is no child. */
	virtual bool removeView (CView* pView, bool withForget = true);
	virtual bool removeAll (bool withForget = true);
	virtual bool changeViewZOrder (CView* view, uint32_t newIndex);
	bool isChild (CView* pView, bool deep = false) const;
	bool hasChildren () const { return !children.empty (); }
	uint32_t getNbViews () const { return static_cast<uint32_t> (children.size ()); }
	/** The child at index (0 = bottom), or null. */
	CView* getView (uint32_t index) const;
	const ViewList& getChildren () const { return children; }
	/** Calls f for each child, bottom to top. */
	void forEachChild (const std::function<void (CView*)>& f) const;
	/** Collects children (and with deep their descendants) of type T. */
	template <class T>
	void getChildViewsOfType (std::vector<T*>& result, bool deep = false) const
	{
		for (const auto& child : children)
		{
			if (auto c = dynamic_cast<T*> (child.get ()))
				result.push_back (c);
			if (deep)
				if (auto container = child->asViewContainer ())
					container->getChildViewsOfType<T> (result, deep);
		}
	}

	/** The topmost child at where (this container's parent coordinates), descending into
	    containers with options.deep. */
	virtual CView* getViewAt (const CPoint& where,
	                          const GetViewOptions& options = GetViewOptions ()) const;
	virtual CViewContainer* getContainerAt (const CPoint& where,
	                                        const GetViewOptions& options = GetViewOptions ().deep ()) const;

	//-- look
	virtual void setBackgroundColor (const CColor& color);
	CColor getBackgroundColor () const { return backgroundColor; }
	void setBackgroundOffset (const CPoint& p) { backgroundOffset = p; }
	const CPoint& getBackgroundOffset () const { return backgroundOffset; }
	void setBackgroundColorDrawStyle (CDrawStyle style);
	CDrawStyle getBackgroundColorDrawStyle () const { return backgroundColorDrawStyle; }
	/** Draws the background (bitmap, else colour unless transparent) into rect (local). */
	virtual void drawBackgroundRect (CDrawContext* context, const CRect& rect);

	//-- transform from the children's coordinates to the container's local ones
	void setTransform (const CGraphicsTransform& t);
	const CGraphicsTransform& getTransform () const { return transform; }

	//-- CView
	void draw (CDrawContext* context) override;
	void drawRect (CDrawContext* context, const CRect& updateRect) override;
	void invalidRect (const CRect& rect) override;
	void invalid () override;
	void setViewSize (const CRect& rect, bool invalid = true) override;
	bool attached (CView* parent) override;
	bool removed (CView* parent) override;
	CViewContainer* asViewContainer () override { return this; }
	const CViewContainer* asViewContainer () const override { return this; }
	CView* newCopy () const override { return new CViewContainer (*this); }

	void onMouseDownEvent (MouseDownEvent& event) override;
	void onMouseMoveEvent (MouseMoveEvent& event) override;
	void onMouseUpEvent (MouseUpEvent& event) override;
	void onMouseCancelEvent (MouseCancelEvent& event) override;
	void onMouseWheelEvent (MouseWheelEvent& event) override;

	/** Asks every dirty descendant to redraw. */
	virtual bool invalidateDirtyViews ();
	/** Moves the frame's focus to the next (or previous) view that wants focus after
	    oldFocus, in tree order; false when there is none after it. */
	virtual bool advanceNextFocusView (CView* oldFocus, bool reverse = false);

	/** The child that received the current mouse-down and gets its move and up events. */
	CView* getMouseDownView () const { return mouseDownView; }
	void setMouseDownView (CView* view) { mouseDownView = view; }

	void registerViewContainerListener (IViewContainerListener* listener);
	void unregisterViewContainerListener (IViewContainerListener* listener);

	/** Converts a point from this container's parent coordinates to its children's ones. */
	CPoint& toChildCoordinates (CPoint& p) const;
	/** Converts a rect from the children's coordinates to this container's parent ones. */
	CRect& fromChildCoordinates (CRect& r) const;
	/** The container's own extent in its children's coordinates. */
	CRect getLocalExtent () const;

	~CViewContainer () noexcept override;

protected:
	void beforeDelete () override;
	// collects the focusable views in tree order
	void collectFocusViews (std::vector<CView*>& list) const;

private:
	ViewList children;
	CColor backgroundColor {kBlackCColor};
	CPoint backgroundOffset;
	CDrawStyle backgroundColorDrawStyle {kDrawFilledAndStroked};
	CGraphicsTransform transform;
	CView* mouseDownView {nullptr};
	std::vector<IViewContainerListener*> containerListeners;
};

//------------------------------------------------------------------------
} // VSTGUI
