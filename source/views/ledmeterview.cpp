//------------------------------------------------------------------------
// LumBrask: segmented LED meter.
//------------------------------------------------------------------------
#include "views/ledmeterview.h"

#include "params.h"

#include "vstgui/lib/cdrawcontext.h"

namespace Talven {

using namespace VSTGUI;

namespace {
// The lit scale of the level scheme: segments 0 to n - 2 span -48..0 dBFS.
constexpr double kScaleSpanDb = 48.0;
// Segments whose upper end lies above -12 dBFS are yellow.
constexpr double kYellowFromDb = -11.999999999;
// Tolerance that lets a level a hair below a threshold still light its segment.
constexpr double kThresholdSlackDb = 1e-9;
// Values at or below this count as a silent meter.
constexpr float kSilentValue = 1e-6f;
} // namespace

//------------------------------------------------------------------------
LEDMeterView::LEDMeterView (const CRect& size)
: CControl (size, nullptr, -1, nullptr)
, numSegments (12)
, segmentGap (2.0)
, horizontal (true)
, inverted (false)
, reductionScheme (false)
, reductionOnColor (255, 176, 32, 255)
, reductionOffColor (44, 31, 8, 255)
, backgroundColor (0, 0, 0, 255)
, glowSize (3)
, glowAlpha (42)
, greenOnColor (0, 255, 0, 255)
, greenOffColor (10, 42, 10, 255)
, yellowOnColor (255, 255, 0, 255)
, yellowOffColor (42, 42, 10, 255)
, redOnColor (255, 0, 0, 255)
, redOffColor (42, 10, 10, 255)
{
	setWantsFocus (false);
}

//------------------------------------------------------------------------
LEDMeterView::~LEDMeterView () noexcept = default;

//------------------------------------------------------------------------
CView* LEDMeterView::newCopy () const { return new LEDMeterView (*this); }

//------------------------------------------------------------------------
int32_t LEDMeterView::litSegmentCount () const
{
	const float v = getValueNormalized ();
	const int32_t n = numSegments;
	if (reductionScheme)
	{
		// Reduction scheme: n * v rounded to the nearest count. With 12 segments, v = 0.3 gives
		// 4.1, so 4 segments light.
		const float c = static_cast<float> (n) * v + 0.5f;
		// A NaN value also returns 0, because the comparison is false for it.
		if (!(c > -1.f))
			return 0; // negative once truncated
		if (c >= static_cast<float> (n))
			return n; // the smaller of c and n; keeps the conversion below in range
		return static_cast<int32_t> (c);
	}
	// Level scheme: a near-silent value, or a meter with no segments, lights nothing.
	if (v <= kSilentValue || n <= 0)
		return 0;
	const double dB = static_cast<double> (v) * kMeterRangeDb + kMeterFloorDb;
	// Only a level above 0 dBFS lights every segment, the red top one included.
	if (dB > 0.0)
		return n;
	// A single segment is the red one, which lit only through the branch above.
	if (n == 1)
		return 0;
	const double step = kScaleSpanDb / (n - 1);
	int32_t count = 0;
	for (int32_t k = 0; k <= n - 2; ++k)
	{
		// Segment k lights from k * 48 / (n - 1) - 48 dBFS. With 12 segments, -12 dBFS lights k =
		// 0..8 (36 / 4.36 = 8.25), so 9 segments light.
		if (dB >= k * step - kScaleSpanDb - kThresholdSlackDb)
			++count;
	}
	// The count here is at most n - 1, because the red top segment lights only in the branch
	// above.
	return count;
}

//------------------------------------------------------------------------
CRect LEDMeterView::segmentRect (int32_t index) const
{
	const CRect r = getViewSize ();
	const double n = numSegments;
	const double g = segmentGap;
	const double p = inverted ? n - 1 - index : index;
	const double gaps = (n - 1) * g;
	if (horizontal)
	{
		// Each segment gets an equal share of the width left after the gaps. With width 100, 12
		// segments and gap 2: w = (100 - 22) / 12 = 6.5, and segment 3 starts 3 * 8.5 = 25.5 from
		// the left.
		const double w = (r.right - r.left - gaps) / n;
		const double left = r.left + (w + g) * p;
		return CRect (left, r.top, left + w, r.bottom);
	}
	const double h = (r.bottom - r.top - gaps) / n;
	// Vertically, index 0 sits at the bottom and the segments grow upward. Inverted layouts mirror
	// p, which puts index 0 at the right or at the top.
	const double top = r.bottom - (p + 1) * h - g * p;
	return CRect (r.left, top, r.right, top + h);
}

//------------------------------------------------------------------------
bool LEDMeterView::isYellow (int32_t index) const
{
	const double s = kScaleSpanDb / (numSegments - 1);
	// With 12 segments (s about 4.36), index 8 ends at -8.73 dBFS and is yellow, while index 7
	// ends at -13.09 dBFS and is green.
	const double upperEnd = (index + 1) * s - kScaleSpanDb;
	// An upper end of exactly -12 dBFS, as index 2 of 5 segments has, stays green, and so does any
	// value rounded to a hair above -12.
	return upperEnd > kYellowFromDb;
}

//------------------------------------------------------------------------
CColor LEDMeterView::litColor (int32_t index) const
{
	if (reductionScheme)
		return reductionOnColor;
	// The last segment always uses the red pair, whatever its dB position.
	if (index >= numSegments - 1)
		return redOnColor;
	return isYellow (index) ? yellowOnColor : greenOnColor;
}

//------------------------------------------------------------------------
CColor LEDMeterView::unlitColor (int32_t index) const
{
	if (reductionScheme)
		return reductionOffColor;
	if (index >= numSegments - 1)
		return redOffColor;
	return isYellow (index) ? yellowOffColor : greenOffColor;
}

//------------------------------------------------------------------------
void LEDMeterView::draw (CDrawContext* context)
{
	const int32_t count = litSegmentCount ();

	context->setFillColor (backgroundColor);
	// Background first, then glow, then segments on top, so the glow shows only around the
	// segments and in the gaps.
	context->drawRect (getViewSize (), kDrawFilled);

	// Glow: filled rectangles growing outward, fainter the further out.
	for (int32_t i = 0; i < count; ++i)
	{
		const CRect rect = segmentRect (i);
		CColor color = litColor (i);
		for (int32_t gr = glowSize; gr >= 1; --gr)
		{
			// Outer rings are drawn first and faintest. With glowSize 3 and glowAlpha 42, the
			// alphas are 10, 21 and 31 from the outside in.
			color.alpha = static_cast<uint8_t> ((glowAlpha * (glowSize - gr + 1)) / (glowSize + 1));
			context->setFillColor (color);
			context->drawRect (CRect (rect.left - gr, rect.top - gr, rect.right + gr, rect.bottom + gr),
			                   kDrawFilled);
		}
	}

	// Every segment is drawn; those at or past count use their unlit colour.
	for (int32_t i = 0; i < numSegments; ++i)
	{
		context->setFillColor (i < count ? litColor (i) : unlitColor (i));
		context->drawRect (segmentRect (i), kDrawFilled);
	}

	setDirty (false);
}

//------------------------------------------------------------------------
} // namespace Talven
