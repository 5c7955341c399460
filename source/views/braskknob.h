//------------------------------------------------------------------------
// LumBrask: stepped film-strip knob. Its value always rests on one of
// stepCount evenly spaced detents; drags snap to every coarseStep-th detent
// (every detent with the fine-drag modifier), and the wheel and arrow keys move
// one coarse step (one detent with Shift).
//------------------------------------------------------------------------
#pragma once

#include "vstgui/lib/controls/cknob.h"

#include <cstdint>

namespace Talven {

//------------------------------------------------------------------------
class BraskKnob : public VSTGUI::CAnimKnob
{
public:
	explicit BraskKnob (const VSTGUI::CRect& size);
	BraskKnob (const BraskKnob& other) = default;
	~BraskKnob () noexcept override;

	VSTGUI::CView* newCopy () const override;

	/** Number of detents, at least 2. Turns the inverse-bitmap setting off. */
	void setStepCount (int32_t count);
	int32_t getStepCount () const { return stepCount; }
	/** Detents per coarse step, at least 1. */
	void setCoarseStep (int32_t step);
	int32_t getCoarseStep () const { return coarseStep; }

	/** The normalized value x moved to the nearest detent of the fine grid (fine) or of
	    the coarse grid, halves upward. */
	float quantize (bool fine, float x) const;
	/** One step up (direction > 0) or down (< 0) as one edit; 0 does nothing. */
	void stepBy (int32_t direction, bool fine);

	/** Snaps v to the nearest detent of the control's range. */
	void setValue (float v) override;

	void onMouseWheelEvent (VSTGUI::MouseWheelEvent& event) override;
	VSTGUI::CMouseEventResult onMouseMoved (VSTGUI::CPoint& where,
	                                        const VSTGUI::CButtonState& buttons) override;
	void onKeyboardEvent (VSTGUI::KeyboardEvent& event) override;

private:
	int32_t stepCount;
	int32_t coarseStep;
};

//------------------------------------------------------------------------
} // namespace Talven
