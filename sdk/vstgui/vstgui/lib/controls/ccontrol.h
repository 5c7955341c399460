// CControl: a view with a value in [min, max], a tag and a listener.
//
// Dirty state: after a change of value the control reports itself dirty until
// setDirty (false) is next called (invalid () and draw () do that).
#pragma once

#include "../cview.h"
#include "../ifocusdrawing.h"
#include "icontrollistener.h"
#include <vector>

namespace VSTGUI {

//------------------------------------------------------------------------
// display and button style bits of the stock controls
enum CControlEnum
{
	kHorizontal = 1 << 0,
	kVertical = 1 << 1,
	kShadowText = 1 << 2,
	k3DIn = 1 << 3,
	k3DOut = 1 << 4,
	kPopupStyle = 1 << 5,
	kCheckStyle = 1 << 6,
	kMultipleCheckStyle = 1 << 7,
	kNoTextStyle = 1 << 11,
	kNoDrawStyle = 1 << 12,
	kDoubleClickStyle = 1 << 13,
	kNoFrame = 1 << 14,
	kRoundRectStyle = 1 << 15
};

//------------------------------------------------------------------------
class CControl : public CView, public IFocusDrawing
{
public:
	CControl (const CRect& size, IControlListener* listener = nullptr, int32_t tag = 0,
	          CBitmap* pBackground = nullptr);
	CControl (const CControl& c);

	//-- value
	/** Sets the value, clamped to [min, max]; marks the control dirty when it changes. */
	virtual void setValue (float val);
	virtual float getValue () const { return value; }
	/** Sets min + val x (max - min), val clamped to [0, 1], through setValue. */
	virtual void setValueNormalized (float val);
	/** (value - min) / (max - min), or 0 when the range is 0. */
	virtual float getValueNormalized () const;

	virtual void setMin (float val);
	virtual float getMin () const { return vmin; }
	virtual void setMax (float val);
	virtual float getMax () const { return vmax; }
	float getRange () const { return getMax () - getMin (); }

	virtual void setOldValue (float val) { oldValue = val; }
	virtual float getOldValue () const { return oldValue; }
	virtual void setDefaultValue (float val) { defaultValue = val; }
	virtual float getDefaultValue () const { return defaultValue; }

	/** Clamps the value into [min, max]. */
	virtual void bounceValue ();
	/** A left click with exactly kDefaultValueModifier sets the default value as one edit;
	    true when it did. */
	virtual bool checkDefaultValue (CButtonState button);

	//-- tag and listeners
	virtual void setTag (int32_t val);
	virtual int32_t getTag () const { return tag; }
	virtual void setListener (IControlListener* l) { listener = l; }
	IControlListener* getListener () const { return listener; }
	/** More listeners, told after the main one. */
	void registerControlListener (IControlListener* l);
	void unregisterControlListener (IControlListener* l);

	//-- edits
	/** Opens an edit gesture; only the outermost of nested calls notifies. */
	virtual void beginEdit ();
	/** Closes an edit gesture; only the outermost of nested calls notifies. */
	virtual void endEdit ();
	bool isEditing () const { return editing > 0; }
	/** Tells the listeners that the value changed. */
	virtual void valueChanged ();

	//-- dirty state
	bool isDirty () const override;
	void setDirty (bool val = true) override;

	//-- wheel
	virtual void setWheelInc (float val) { wheelInc = val; }
	virtual float getWheelInc () const { return wheelInc; }

	//-- background offset into the background bitmap
	void setBackOffset (const CPoint& offset) { backOffset = offset; }
	const CPoint& getBackOffset () const { return backOffset; }

	//-- IFocusDrawing
	bool drawFocusOnTop () override { return true; }
	bool getFocusPath (CGraphicsPath& outPath) override;

	/** The modifier that makes drags and wheel steps finer (kShift unless changed). */
	static int32_t kZoomModifier;
	/** The modifier that resets a control to its default value on click (kControl). */
	static int32_t kDefaultValueModifier;

	~CControl () noexcept override;

protected:
	IControlListener* listener;
	int32_t tag;
	float oldValue {1.f};
	float defaultValue {0.5f};
	float value {0.f};
	float vmin {0.f};
	float vmax {1.f};
	float wheelInc {0.1f};
	int32_t editing {0};
	CPoint backOffset;

private:
	std::vector<IControlListener*> subListeners;
};

//------------------------------------------------------------------------
/** A control that draws one of several images stacked in its bitmap. */
class IMultiBitmapControl
{
public:
	virtual ~IMultiBitmapControl () noexcept = default;

	virtual void setHeightOfOneImage (const CCoord& height) { heightOfOneImage = height; }
	virtual CCoord getHeightOfOneImage () const { return heightOfOneImage; }
	virtual void setNumSubPixmaps (int32_t numSubPixmaps) { subPixmaps = numSubPixmaps; }
	virtual int32_t getNumSubPixmaps () const { return subPixmaps; }
	/** Sets the image height to the height of the view. */
	void autoComputeHeightOfOneImage ();

protected:
	CCoord heightOfOneImage {0.};
	int32_t subPixmaps {0};
};

//------------------------------------------------------------------------
} // VSTGUI
