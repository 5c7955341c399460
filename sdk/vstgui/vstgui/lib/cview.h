// CView: the base of every view.
//
// A view's size is a rectangle in the coordinates of its parent container. It
// handles the mouse either through the event objects (onMouseDownEvent ...) or
// through the classic handlers (onMouseDown ...) that the default event handlers
// call. All views live on the main thread.
#pragma once

#include "cbuttonstate.h"
#include "crect.h"
#include "events.h"
#include "vstguibase.h"
#include <cstdint>
#include <map>
#include <vector>

namespace VSTGUI {

//------------------------------------------------------------------------
enum CViewAutosizing
{
	kAutosizeNone = 0,
	kAutosizeLeft = 1 << 0,
	kAutosizeTop = 1 << 1,
	kAutosizeRight = 1 << 2,
	kAutosizeBottom = 1 << 3,
	kAutosizeColumn = 1 << 4,
	kAutosizeRow = 1 << 5,
	kAutosizeAll = kAutosizeLeft | kAutosizeTop | kAutosizeRight | kAutosizeBottom,
};

//------------------------------------------------------------------------
/** Told about changes of a view it is registered with. */
class IViewListener
{
public:
	virtual ~IViewListener () noexcept = default;
	virtual void viewSizeChanged (CView* view, const CRect& oldSize) = 0;
	virtual void viewAttached (CView* view) = 0;
	virtual void viewRemoved (CView* view) = 0;
	virtual void viewLostFocus (CView* view) = 0;
	virtual void viewTookFocus (CView* view) = 0;
	virtual void viewWillDelete (CView* view) = 0;
};

class ViewListenerAdapter : public IViewListener
{
public:
	void viewSizeChanged (CView*, const CRect&) override {}
	void viewAttached (CView*) override {}
	void viewRemoved (CView*) override {}
	void viewLostFocus (CView*) override {}
	void viewTookFocus (CView*) override {}
	void viewWillDelete (CView*) override {}
};

//------------------------------------------------------------------------
class CView : public CBaseObject
{
public:
	explicit CView (const CRect& size);
	/** A copy keeps size, flags, alpha, autosize flags, background and attributes, but no
	    parent, frame or listeners. */
	CView (const CView& view);

	//-- drawing
	/** Draws the view (by default its background bitmap over the view size). */
	virtual void draw (CDrawContext* context);
	/** Called by the parent with the part that needs drawing; applies the alpha value. */
	virtual void drawRect (CDrawContext* context, const CRect& updateRect);
	/** True when updateRect touches the view. */
	virtual bool checkUpdate (const CRect& updateRect) const { return updateRect.rectOverlap (size); }
	virtual bool isDirty () const { return (viewFlags & kDirty) != 0; }
	virtual void setDirty (bool val = true);
	/** Asks for rect (in the parent's coordinates) to be redrawn. */
	virtual void invalidRect (const CRect& rect);
	/** Clears the dirty state and asks for the whole view to be redrawn. */
	virtual void invalid ()
	{
		setDirty (false);
		invalidRect (size);
	}
	virtual void setVisible (bool state);
	bool isVisible () const { return (viewFlags & kVisible) != 0 && alphaValue > 0.f; }

	//-- events (positions in the parent's coordinates)
	virtual void dispatchEvent (Event& event);
	virtual void onMouseDownEvent (MouseDownEvent& event);
	virtual void onMouseMoveEvent (MouseMoveEvent& event);
	virtual void onMouseUpEvent (MouseUpEvent& event);
	virtual void onMouseCancelEvent (MouseCancelEvent& event);
	virtual void onMouseEnterEvent (MouseEnterEvent& event);
	virtual void onMouseExitEvent (MouseExitEvent& event);
	virtual void onMouseWheelEvent (MouseWheelEvent& event);
	virtual void onKeyboardEvent (KeyboardEvent& event);

	//-- classic mouse handlers, called by the default event handlers
	virtual CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons);
	virtual CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons);
	virtual CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons);
	virtual CMouseEventResult onMouseCancel ();
	virtual CMouseEventResult onMouseEntered (CPoint& where, const CButtonState& buttons);
	virtual CMouseEventResult onMouseExited (CPoint& where, const CButtonState& buttons);

	/** True when where (parent coordinates) lies in the mouseable area. */
	virtual bool hitTest (const CPoint& where, const Event& event = noEvent ());

	void setMouseEnabled (bool bEnable = true);
	bool getMouseEnabled () const { return (viewFlags & kMouseEnabled) != 0; }
	void setMouseableArea (const CRect& rect) { mouseableArea = rect; }
	CRect& getMouseableArea (CRect& rect) const
	{
		rect = mouseableArea;
		return rect;
	}
	const CRect& getMouseableArea () const { return mouseableArea; }

	//-- focus
	void setWantsFocus (bool state);
	bool wantsFocus () const { return (viewFlags & kWantsFocus) != 0; }
	/** Called when the view becomes the frame's focus view. */
	virtual void takeFocus ();
	/** Called when the view stops being the frame's focus view. */
	virtual void looseFocus ();

	//-- size and position
	const CRect& getViewSize () const { return size; }
	/** Sets size and mouseable area; asks for a redraw of the old and new rects when invalid. */
	virtual void setViewSize (const CRect& rect, bool invalid = true);
	CCoord getWidth () const { return size.getWidth (); }
	CCoord getHeight () const { return size.getHeight (); }
	virtual bool sizeToFit () { return false; }
	/** The view size bounded by all of its parents, in the parent's coordinates. */
	CRect getVisibleViewSize () const;

	/** Converts a point between the view's parent coordinates and the frame's coordinates. */
	CPoint& localToFrame (CPoint& point) const;
	CPoint& frameToLocal (CPoint& point) const;
	/** Converts a rect between the view's parent coordinates and the frame's coordinates. */
	CRect& translateToGlobal (CRect& r) const;
	CRect& translateToLocal (CRect& r) const;

	void setAutosizeFlags (int32_t flags) { autosizeFlags = flags; }
	int32_t getAutosizeFlags () const { return autosizeFlags; }

	//-- look
	void setTransparency (bool val);
	bool getTransparency () const { return (viewFlags & kTransparencyEnabled) != 0; }
	virtual void setAlphaValue (float alpha);
	float getAlphaValue () const { return alphaValue; }
	/** Sets the background bitmap (may be null); the view keeps a reference. */
	virtual void setBackground (CBitmap* background);
	CBitmap* getBackground () const { return background; }
	virtual void setDisabledBackground (CBitmap* background);
	CBitmap* getDisabledBackground () const { return disabledBackground; }
	/** The bitmap to draw: the disabled one while the mouse is disabled, if there is one. */
	CBitmap* getDrawBackground () const;

	//-- hierarchy
	CView* getParentView () const { return parentView; }
	virtual CFrame* getFrame () const { return parentFrame; }
	bool isAttached () const { return (viewFlags & kIsAttached) != 0; }
	/** Called when the view is added to an attached parent. */
	virtual bool attached (CView* parent);
	/** Called when the view is taken out of an attached parent. */
	virtual bool removed (CView* parent);
	virtual CViewContainer* asViewContainer () { return nullptr; }
	virtual const CViewContainer* asViewContainer () const { return nullptr; }

	//-- attributes: small blobs stored by id
	bool setAttribute (const CViewAttributeID id, uint32_t inSize, const void* inData);
	bool getAttributeSize (const CViewAttributeID id, uint32_t& outSize) const;
	bool getAttribute (const CViewAttributeID id, uint32_t inSize, void* outData,
	                   uint32_t& outSize) const;
	bool removeAttribute (const CViewAttributeID id);
	template <typename T>
	bool setAttribute (const CViewAttributeID id, const T& data)
	{
		return setAttribute (id, sizeof (T), &data);
	}
	template <typename T>
	bool getAttribute (const CViewAttributeID id, T& data) const
	{
		uint32_t outSize = 0;
		return getAttribute (id, sizeof (T), &data, outSize) && outSize == sizeof (T);
	}

	//-- listeners
	void registerViewListener (IViewListener* listener);
	void unregisterViewListener (IViewListener* listener);

	/** A new view equal to this one, or null when the class cannot be copied. */
	virtual CView* newCopy () const { return nullptr; }

	~CView () noexcept override;

protected:
	friend class CViewContainer;
	friend class CFrame;

	enum Flags : uint32_t
	{
		kMouseEnabled = 1 << 0,
		kTransparencyEnabled = 1 << 1,
		kWantsFocus = 1 << 2,
		kIsAttached = 1 << 3,
		kVisible = 1 << 4,
		kDirty = 1 << 5,
	};

	void setParentView (CView* parent) { parentView = parent; }
	void setParentFrame (CFrame* frame) { parentFrame = frame; }
	void beforeDelete () override;

	// converts a classic handler result into the state of the event
	static void applyMouseResult (CMouseEventResult result, MouseDownUpMoveEvent& event);

	uint32_t viewFlags {0};

private:
	CRect size;
	CRect mouseableArea;
	CView* parentView {nullptr};
	CFrame* parentFrame {nullptr};
	SharedPointer<CBitmap> background;
	SharedPointer<CBitmap> disabledBackground;
	float alphaValue {1.f};
	int32_t autosizeFlags {kAutosizeNone};
	std::map<CViewAttributeID, std::vector<uint8_t>> attributes;
	std::vector<IViewListener*> viewListeners;
};

//------------------------------------------------------------------------
} // VSTGUI
