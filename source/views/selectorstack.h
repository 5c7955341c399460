//------------------------------------------------------------------------
// LumBrask: film-strip selector. Shows one frame of a vertical strip and picks
// one of several positions by click (nearest hit rectangle by its vertical
// centre), mouse wheel or arrow keys.
//------------------------------------------------------------------------
#pragma once

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/controls/ccontrol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Talven {

//------------------------------------------------------------------------
/** The numbers in text, in order: optional sign, digits with an optional fraction,
    an optional exponent; every byte that cannot start a number separates. */
std::vector<double> parseHitRects (const std::string& text);

//------------------------------------------------------------------------
/** One position per hit rectangle (given as text, four numbers each: left, top,
    right, bottom in view-local coordinates); the normalized value spreads evenly
    over the positions. The strip holds one frame per position, top to bottom. */
class SelectorStack : public VSTGUI::CControl
{
public:
	explicit SelectorStack (const VSTGUI::CRect& size);
	SelectorStack (const SelectorStack& other);
	~SelectorStack () noexcept override;

	VSTGUI::CView* newCopy () const override;

	/** Holds bitmap (may be null) and requests a redraw. */
	void setStackBitmap (VSTGUI::CBitmap* bitmap);
	VSTGUI::CBitmap* getStackBitmap () const { return stackBitmap; }
	/** Replaces the rectangles with those read from text; keeps the text as given. */
	void setHitRects (const std::string& text);
	const std::string& getHitRectsText () const { return hitRectsText; }
	const std::vector<VSTGUI::CRect>& getHitRects () const { return hitRects; }

	int32_t positionCount () const;
	/** The position that the current value selects. */
	int32_t selectedIndex () const;
	/** The rectangle whose vertical centre is nearest to where.y (earliest on a tie);
	    -1 without rectangles. */
	int32_t nearestIndex (const VSTGUI::CPoint& where) const;
	/** Makes position index current as one edit; ignored outside 0..N-1 or for N < 2. */
	void selectIndex (int32_t index);

	void draw (VSTGUI::CDrawContext* context) override;
	void onMouseWheelEvent (VSTGUI::MouseWheelEvent& event) override;
	VSTGUI::CMouseEventResult onMouseDown (VSTGUI::CPoint& where,
	                                       const VSTGUI::CButtonState& buttons) override;
	void onKeyboardEvent (VSTGUI::KeyboardEvent& event) override;

private:
	std::vector<VSTGUI::CRect> hitRects;
	VSTGUI::CBitmap* stackBitmap {nullptr};
	std::string hitRectsText;
};

//------------------------------------------------------------------------
} // namespace Talven
