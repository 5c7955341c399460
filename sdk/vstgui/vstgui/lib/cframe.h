// CFrame: the root container of a view tree.
//
// The frame receives input from its platform frame (or from a test) in its own
// coordinates, which are the template's coordinates times the zoom factor, and
// dispatches it:
//  - mouse down, move and up go first to the mouse observers; an event that an
//    observer consumes reaches no view. Then a mouse down goes to the topmost
//    mouse-enabled view under the mouse (a view that wants focus becomes the focus
//    view first), and that view gets the move and up events until the button is
//    released. A move with no button captured goes to the view under the mouse and
//    its parents.
//  - a wheel event goes to the view under the mouse, then its parents, until consumed.
//  - a key event goes to the keyboard hooks, then to the focus view and its parents;
//    an unconsumed Tab moves the focus to the next view that wants it.
// Work queued with doAfterEventProcessing runs when the outermost dispatch is done.
// Main thread only, like every view.
#pragma once

#include "cviewcontainer.h"
#include "platform/iplatformframecallback.h"
#include <functional>
#include <memory>

namespace VSTGUI {

//------------------------------------------------------------------------
/** Sees every mouse event of a frame before any view does. */
class IMouseObserver
{
public:
	virtual ~IMouseObserver () noexcept = default;
	virtual void onMouseEntered (CView* view, CFrame* frame) = 0;
	virtual void onMouseExited (CView* view, CFrame* frame) = 0;
	/** A mouse down, move or up event in frame coordinates; mark it consumed to keep it
	    from the views. */
	virtual void onMouseEvent (MouseEvent& event, CFrame* frame) = 0;
};

class MouseObserverAdapter : public IMouseObserver
{
public:
	void onMouseEntered (CView*, CFrame*) override {}
	void onMouseExited (CView*, CFrame*) override {}
	void onMouseEvent (MouseEvent&, CFrame*) override {}
};

//------------------------------------------------------------------------
/** Sees every keyboard event of a frame before the focus view does. */
class IKeyboardHook
{
public:
	virtual ~IKeyboardHook () noexcept = default;
	virtual void onKeyboardEvent (KeyboardEvent& event, CFrame* frame) = 0;
};

//------------------------------------------------------------------------
class IFocusViewObserver
{
public:
	virtual ~IFocusViewObserver () noexcept = default;
	virtual void onFocusViewChanged (CFrame* frame, CView* newFocusView, CView* oldFocusView) = 0;
};

//------------------------------------------------------------------------
class IViewAddedRemovedObserver
{
public:
	virtual ~IViewAddedRemovedObserver () noexcept = default;
	virtual void onViewAdded (CFrame* frame, CView* view) = 0;
	virtual void onViewRemoved (CFrame* frame, CView* view) = 0;
};

//------------------------------------------------------------------------
/** The editor that owns a frame. */
class VSTGUIEditorInterface
{
public:
	virtual ~VSTGUIEditorInterface () noexcept = default;
	virtual void doIdleStuff () {}
	/** The knob mode (CKnobMode) the host asks for, or -1 for the default. */
	virtual int32_t getKnobMode () const { return -1; }
	virtual bool beforeSizeChange (const CRect& newSize, const CRect& oldSize)
	{
		(void)newSize;
		(void)oldSize;
		return true;
	}
	virtual CFrame* getFrame () const { return frame; }
	/** The frame's window now has newScaleFactor device pixels per frame unit (its DPI on
	    Windows): sizes told to a host in device pixels change with it. */
	virtual void onScaleFactorChanged (double newScaleFactor) { (void)newScaleFactor; }
	/** The user starts (ends) editing the parameter index: the editor tells its host. */
	virtual void beginEdit (int32_t index) { (void)index; }
	virtual void endEdit (int32_t index) { (void)index; }

protected:
	VSTGUIEditorInterface () = default;
	CFrame* frame {nullptr};
};

//------------------------------------------------------------------------
class CFrame : public CViewContainer, public IPlatformFrameCallback
{
public:
	using EventProcessingFunction = std::function<void ()>;

	/** A frame of the given size at zoom 1. It is attached from the start, so views added
	    to it are attached at once; without a platform frame it draws only offscreen. */
	CFrame (const CRect& size, VSTGUIEditorInterface* editor = nullptr);

	/** Opens the frame in a native parent window: on Linux, parent is the X11 window id cast
	    to void* and type kX11EmbedWindowID (or kDefaultNative), with an X11::FrameConfig.
	    False, and the frame stays closed, when the window cannot be made. */
	bool open (void* parent, PlatformType type = PlatformType::kDefaultNative,
	           IPlatformFrameConfig* config = nullptr);
	/** Detaches the platform frame, removes all views and drops the creator's reference. */
	virtual void close ();

	//-- platform
	/** Connects the frame to a window; null disconnects it. The frame keeps a reference. */
	void setPlatformFrame (IPlatformFrame* platformFrame);
	IPlatformFrame* getPlatformFrame () const;
	bool isOpen () const { return getPlatformFrame () != nullptr; }

	//-- input (positions in frame coordinates)
	/** Dispatches a platform event as described at the top of this file. */
	void dispatchEvent (Event& event) override;
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseCancel () override;
	/** The mouse left the frame: ends hover states. */
	void onMouseExitFrame ();

	/** True while an event is being dispatched. */
	bool inEventProcessing () const;
	/** Queues func to run after the current dispatch, or runs it at once when no dispatch is
	    in progress. Always true: func has been or will be run. */
	bool doAfterEventProcessing (EventProcessingFunction&& func);

	//-- observers and hooks
	void registerMouseObserver (IMouseObserver* observer);
	void unregisterMouseObserver (IMouseObserver* observer);
	void registerKeyboardHook (IKeyboardHook* hook);
	void unregisterKeyboardHook (IKeyboardHook* hook);
	void registerFocusViewObserver (IFocusViewObserver* observer);
	void unregisterFocusViewObserver (IFocusViewObserver* observer);
	void setViewAddedRemovedObserver (IViewAddedRemovedObserver* observer);

	//-- focus
	/** Makes pView (null: none) the focus view; the old one loses focus first. */
	virtual void setFocusView (CView* pView);
	CView* getFocusView () const { return focusView; }
	bool advanceNextFocusView (CView* oldFocus, bool reverse = false) override;
	void setFocusDrawingEnabled (bool state);
	bool focusDrawingEnabled () const { return focusDrawing; }
	void setFocusColor (const CColor& color);
	CColor getFocusColor () const { return focusColor; }
	void setFocusWidth (CCoord width);
	CCoord getFocusWidth () const { return focusWidth; }

	//-- zoom and size
	/** Scales drawing and input by zoomFactor (above 0); the frame's size follows. */
	bool setZoom (double zoomFactor);
	double getZoom () const { return zoom; }
	/** Sets the frame's size in frame (zoomed) coordinates. */
	virtual bool setSize (CCoord width, CCoord height);

	//-- mouse state
	/** The last mouse position seen (frame coordinates). */
	bool getCurrentMouseLocation (CPoint& where) const;
	CButtonState getCurrentMouseButtons () const;
	int32_t getKnobMode () const;
	VSTGUIEditorInterface* getEditor () const { return editor; }

	//-- IPlatformFrameCallback (what the platform frame calls)
	/** Draws the part rect (frame coordinates) of the frame into context. */
	void platformDrawRect (CDrawContext* context, const CRect& rect) override;
	/** Dispatches input; same as dispatchEvent. */
	void platformOnEvent (Event& event) override;
	void platformOnActivate (bool state) override;
	void platformOnWindowActivate (bool state) override;
	void platformScaleFactorChanged (double newScaleFactor) override;
	/** The platform's scale factor (device pixels per frame unit); 1 unless told. */
	double getScaleFactor () const { return scaleFactor; }

	//-- drawing
	void drawRect (CDrawContext* context, const CRect& updateRect) override;
	void invalidRect (const CRect& rect) override;
	void invalid () override;
	/** Asks the dirty views to redraw and gives the editor its idle call. */
	virtual void idle ();

	//-- hierarchy
	CFrame* getFrame () const override { return const_cast<CFrame*> (this); }
	/** Called by views leaving the tree: drops focus, capture and hover references. */
	void onViewRemoved (CView* pView);
	void onViewAdded (CView* pView);
	bool removeView (CView* pView, bool withForget = true) override;
	bool removeAll (bool withForget = true) override;

	~CFrame () noexcept override;

private:
	struct Impl;
	void dispatchMouseEvent (MouseDownUpMoveEvent& event);
	void dispatchWheelEvent (MouseWheelEvent& event);
	void dispatchKeyboardEvent (KeyboardEvent& event);
	void checkMouseViews (const MouseEvent& event);
	void clearMouseViews (const MouseEvent& event);
	void drawFocus (CDrawContext* context);

	std::unique_ptr<Impl> impl;
	VSTGUIEditorInterface* editor;
	CView* focusView {nullptr};
	double zoom {1.};
	bool focusDrawing {false};
	CColor focusColor {100, 100, 255, 200};
	CCoord focusWidth {2.};
	double scaleFactor {1.};
};

//------------------------------------------------------------------------
} // VSTGUI
