// COnOffButton: a two-state button drawn from a bitmap of two stacked images
// (off above, on below).
#pragma once

#include "ccontrol.h"

namespace VSTGUI {

//------------------------------------------------------------------------
class COnOffButton : public CControl
{
public:
	enum Style
	{
		/** The view redraws before the listener hears of the change. */
		kPreListenerUpdate,
		/** The listener hears of the change before the view redraws. */
		kPostListenerUpdate
	};

	COnOffButton (const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
	              CBitmap* background = nullptr, int32_t style = kPreListenerUpdate);
	COnOffButton (const COnOffButton& onOffButton);

	void draw (CDrawContext* context) override;
	/** A left click toggles the value between min and max as one edit. */
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	/** Return, Enter or Space toggles the value. */
	void onKeyboardEvent (KeyboardEvent& event) override;
	bool sizeToFit () override;
	CView* newCopy () const override { return new COnOffButton (*this); }

	int32_t getStyle () const { return style; }
	virtual void setStyle (int32_t newStyle) { style = newStyle; }

protected:
	void toggle ();
	int32_t style;
};

//------------------------------------------------------------------------
} // VSTGUI
