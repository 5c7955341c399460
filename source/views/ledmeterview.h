//------------------------------------------------------------------------
// LumBrask: segmented LED meter. A passive control that shows its value as a
// row or column of rectangular segments with a soft glow around the lit ones.
//------------------------------------------------------------------------
#pragma once

#include "vstgui/lib/ccolor.h"
#include "vstgui/lib/controls/ccontrol.h"

#include <cstdint>

namespace Talven {

//------------------------------------------------------------------------
/** Level scheme (default): the value is a point on the meter scale (-72..+12 dBFS)
    and the segments span -48..0 dBFS, green, then yellow above -12 dBFS, with a red
    top segment that lights only above 0 dBFS. Reduction scheme: the value is a
    fraction of the full scale and lights that share of amber segments.
    The view takes no input and never wants the keyboard focus. */
class LEDMeterView : public VSTGUI::CControl
{
public:
	explicit LEDMeterView (const VSTGUI::CRect& size);
	LEDMeterView (const LEDMeterView& other) = default;
	~LEDMeterView () noexcept override;

	VSTGUI::CView* newCopy () const override;
	void draw (VSTGUI::CDrawContext* context) override;

	// Layout; a new setting is used as given at the next draw.
	void setNumSegments (int32_t count) { numSegments = count; }
	int32_t getNumSegments () const { return numSegments; }
	void setSegmentGap (double gap) { segmentGap = gap; }
	double getSegmentGap () const { return segmentGap; }
	void setHorizontal (bool state) { horizontal = state; }
	bool getHorizontal () const { return horizontal; }
	void setInverted (bool state) { inverted = state; }
	bool getInverted () const { return inverted; }
	void setReductionScheme (bool state) { reductionScheme = state; }
	bool getReductionScheme () const { return reductionScheme; }

	/** How many segments the current value lights (always segments 0 to count - 1). */
	int32_t litSegmentCount () const;
	/** Rectangle of segment index (0 = first to light), in the view's coordinates. */
	VSTGUI::CRect segmentRect (int32_t index) const;
	VSTGUI::CColor litColor (int32_t index) const;
	VSTGUI::CColor unlitColor (int32_t index) const;

private:
	// true: segment index uses the yellow pair (level scheme, below the top segment)
	bool isYellow (int32_t index) const;

	int32_t numSegments;
	double segmentGap;
	bool horizontal;
	bool inverted;
	bool reductionScheme;
	VSTGUI::CColor reductionOnColor;
	VSTGUI::CColor reductionOffColor;
	VSTGUI::CColor backgroundColor;
	int32_t glowSize;
	uint8_t glowAlpha;
	VSTGUI::CColor greenOnColor;
	VSTGUI::CColor greenOffColor;
	VSTGUI::CColor yellowOnColor;
	VSTGUI::CColor yellowOffColor;
	VSTGUI::CColor redOnColor;
	VSTGUI::CColor redOffColor;
};

//------------------------------------------------------------------------
} // namespace Talven
