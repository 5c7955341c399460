// Knobs: CKnobBase (the drag, wheel and key handling), CKnob (a drawn knob) and
// CAnimKnob (a film-strip knob drawn from its background bitmap).
//
// The drag: mouse down with the left button opens an edit gesture (closed at mouse
// up) and ends by calling onMouseMoved. In linear mode (the frame's knob mode, or
// circular mode with Alt held) the value follows the vertical and horizontal mouse
// movement, the full range over 200 pixels, zoomFactor times slower while
// CControl::kZoomModifier is held. In circular mode the value follows the angle of
// the mouse around the knob's centre; in relative circular mode it follows the
// change of that angle.
#pragma once

#include "../ccolor.h"
#include "ccontrol.h"

namespace VSTGUI {

//------------------------------------------------------------------------
class CKnobBase : public CControl
{
public:
	CKnobBase (const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background);
	CKnobBase (const CKnobBase& knob);

	/** Start angle and range of the knob's travel, in radians (clockwise from 3 o'clock). */
	virtual void setStartAngle (float val);
	virtual float getStartAngle () const { return startAngle; }
	virtual void setRangeAngle (float val);
	virtual float getRangeAngle () const { return rangeAngle; }

	/** The point (relative to the view) on the circle of the knob for the current value. */
	virtual void valueToPoint (CPoint& point) const;
	/** The value for a point relative to the view. */
	virtual float valueFromPoint (CPoint& point) const;

	virtual CCoord getInsetValue () const { return inset; }
	virtual void setInsetValue (CCoord val) { inset = val; }

	/** How much slower the linear drag is with kZoomModifier held. */
	virtual void setZoomFactor (float val) { zoomFactor = val; }
	virtual float getZoomFactor () const { return zoomFactor; }

	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseCancel () override;
	/** Moves the normalized value by deltaY x wheel increment (a tenth of it with
	    kZoomModifier) as one edit; consumes the event. */
	void onMouseWheelEvent (MouseWheelEvent& event) override;
	/** Key down of an arrow key: one wheel increment up (Up, Right) or down (Down, Left),
	    a tenth with kZoomModifier, as one edit; Escape during a drag restores the value the
	    drag started with. */
	void onKeyboardEvent (KeyboardEvent& event) override;

	void setViewSize (const CRect& rect, bool invalid = true) override;
	bool sizeToFit () override;

protected:
	void compute ();

	struct MouseEditingState
	{
		CPoint firstPoint;
		CPoint lastPoint;
		float startValue {0.f};
		float entryState {0.f};
		float range {0.f};
		float coef {0.f};
		CButtonState oldButton;
		bool modeLinear {false};
		bool modeRelative {false};
	};

	float startAngle;
	float rangeAngle;
	float zoomFactor {1.5f};
	CCoord inset {3.};
	float halfAngle {0.f};
	float aCoef {0.f};
	float bCoef {0.f};
	MouseEditingState mouseState;

private:
	// One wheel or arrow-key move of distance wheel increments (a tenth of one with the zoom
	// modifier held), as one edit.
	void stepValue (float distance, const Modifiers& modifiers);
	// Puts back the value the drag started with and closes its edit; false when no drag runs.
	bool cancelDrag ();
};

//------------------------------------------------------------------------
/** A knob drawn as a handle line (and an optional corona) over its background. */
class CKnob : public CKnobBase
{
public:
	enum DrawStyle
	{
		kLegacyHandleLineDrawing = 0,
		kHandleCircleDrawing = 1 << 0,
		kCoronaDrawing = 1 << 1,
		kCoronaFromCenter = 1 << 2,
		kCoronaInverted = 1 << 3,
		kCoronaLineDashDot = 1 << 4,
		kCoronaOutline = 1 << 5,
		kCoronaLineCapButt = 1 << 6,
		kSkipHandleDrawing = 1 << 7,
	};

	CKnob (const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
	       CBitmap* handle, const CPoint& offset = CPoint (0, 0),
	       int32_t drawStyle = kLegacyHandleLineDrawing);
	CKnob (const CKnob& knob);

	void draw (CDrawContext* context) override;
	CView* newCopy () const override { return new CKnob (*this); }

	virtual void setDrawStyle (int32_t style);
	int32_t getDrawStyle () const { return drawStyle; }
	virtual void setHandleLineWidth (CCoord width);
	CCoord getHandleLineWidth () const { return handleLineWidth; }
	virtual void setCoronaInset (CCoord inset);
	CCoord getCoronaInset () const { return coronaInset; }
	virtual void setCoronaColor (CColor color);
	CColor getCoronaColor () const { return coronaColor; }
	virtual void setColorShadowHandle (CColor color);
	CColor getColorShadowHandle () const { return colorShadowHandle; }
	virtual void setColorHandle (CColor color);
	CColor getColorHandle () const { return colorHandle; }
	virtual void setHandleBitmap (CBitmap* bitmap);
	CBitmap* getHandleBitmap () const { return pHandle; }

protected:
	void drawHandle (CDrawContext* context);
	void drawCorona (CDrawContext* context);

	CPoint offset;
	int32_t drawStyle;
	CColor colorHandle {kWhiteCColor};
	CColor colorShadowHandle {kGreyCColor};
	CColor coronaColor {kWhiteCColor};
	CCoord handleLineWidth {1.};
	CCoord coronaInset {0.};
	SharedPointer<CBitmap> pHandle;
};

//------------------------------------------------------------------------
/** A film-strip knob: its background bitmap holds getNumSubPixmaps images of
    getHeightOfOneImage each, stacked from top to bottom; the value picks one. */
class CAnimKnob : public CKnobBase, public IMultiBitmapControl
{
public:
	/** The image height is the view's height; the image count follows from the bitmap. */
	CAnimKnob (const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
	           const CPoint& offset = CPoint (0, 0));
	CAnimKnob (const CRect& size, IControlListener* listener, int32_t tag, int32_t subPixmaps,
	           CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint (0, 0));
	CAnimKnob (const CAnimKnob& knob);

	/** Draws image k of the strip, k = the normalized value x (count - 1), rounded down (a
	    value within 1e-4 image below a whole image counts as that image); with the inverse
	    setting the strip is read from its last image back. */
	void draw (CDrawContext* context) override;
	CView* newCopy () const override { return new CAnimKnob (*this); }

	/** Sets the background and recounts the images (bitmap height / image height), unless
	    a count was set explicitly. */
	void setBackground (CBitmap* background) override;
	/** Sets the image height and recounts the images, unless a count was set explicitly. */
	void setHeightOfOneImage (const CCoord& height) override;
	/** Sets the image count explicitly; later bitmap or height changes keep it. */
	void setNumSubPixmaps (int32_t numSubPixmaps) override;

	void setInverseBitmap (bool val) { bInverseBitmap = val; }
	bool getInverseBitmap () const { return bInverseBitmap; }

	/** The index of the image that draw shows for the current value. */
	int32_t getFrameIndex () const;

protected:
	void recountSubPixmaps ();

	CPoint offset;
	bool bInverseBitmap {false};
	bool subPixmapsExplicit {false};
};

//------------------------------------------------------------------------
} // VSTGUI
