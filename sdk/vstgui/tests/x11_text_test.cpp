// Text in an X11 window at the editor's zoom factors: glyphs sit on device pixels and are
// hinted for the final scale, so small labels stay legible at 0.75.
#include "x11_testsupport.h"

#include "vstgui/lib/cfont.h"
#include "vstgui/lib/controls/ctextlabel.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace VSTGUI {
namespace {

using namespace X11Test;
using X11TextTest = FrameFixture;

const CColor kPanel (28, 30, 34);
const CColor kInk (235, 235, 235);

//------------------------------------------------------------------------
CFrame* makeLabels ()
{
	auto frame = new CFrame (CRect (0, 0, 360, 150));
	frame->setBackgroundColor (kPanel);
	struct Line
	{
		CCoord top;
		CCoord size;
		int32_t style;
		const char* text;
	};
	// tops at odd fractions, so that a zoom puts them between device pixels
	const Line lines[] = {{5.3, 9., 0, "LOW CUT 120 Hz  -3.5 dB"},
	                      {25.7, 11., 0, "Drive 0.75  Ratio 4:1  Mix 100 %"},
	                      {50.1, 13., kBoldFace, "LumBrask Master"},
	                      {78.4, 16., 0, "Ceiling -0.3 dBTP"},
	                      {110.6, 11., kBoldFace, "GAIN REDUCTION"}};
	for (auto& l : lines)
	{
		auto label = new CTextLabel (CRect (8.4, l.top, 230, l.top + l.size + 8), l.text);
		auto font = makeOwned<CFontDesc> ("DejaVu Sans", l.size, l.style);
		label->setFont (font);
		label->setFontColor (kInk);
		label->setBackColor (kPanel);
		label->setHoriAlign (kLeftText);
		frame->addView (label);
		// capitals beside it, in the same font at the same height, without a frame
		auto capitals = new CTextLabel (CRect (235.3, l.top, 355, l.top + l.size + 8), "H H H H H");
		capitals->setFont (font);
		capitals->setFontColor (kInk);
		capitals->setBackColor (kPanel);
		capitals->setFrameColor (kPanel);
		capitals->setHoriAlign (kLeftText);
		frame->addView (capitals);
	}
	return frame;
}

//------------------------------------------------------------------------
// Rows of a run of capital H that are only partly inked. For each row, the strongest ink
// over the columns (a stem's middle); the stems' rows are the typical strength (at small
// sizes a stem narrower than a pixel is grey). A row between 0.3 and 0.7 of that is a
// horizontal edge spread over two pixels: the baseline or the cap height is not on a
// device pixel.
int blurredRows (const Image& img, int left, int top, int right, int bottom)
{
	std::vector<double> rows;
	for (int y = top; y < bottom; ++y)
	{
		double strongest = 0.;
		for (int x = left; x < right; ++x)
			strongest = std::max (strongest, (img.pixel (x, y).green - kPanel.green) /
			                                     static_cast<double> (kInk.green - kPanel.green));
		rows.push_back (strongest);
	}
	std::vector<double> inked;
	for (auto r : rows)
		if (r > 0.1)
			inked.push_back (r);
	if (inked.empty ())
		return -1;
	std::nth_element (inked.begin (), inked.begin () + inked.size () / 2, inked.end ());
	const double typical = inked[inked.size () / 2];
	int blurred = 0;
	for (auto r : rows)
		if (r > 0.3 * typical && r < 0.7 * typical)
			++blurred;
	return blurred;
}

//------------------------------------------------------------------------
// The distances from one capital to the next in "H H H H H" (from the starts of the
// inked column groups). Glyphs are placed on whole device pixels; unless their advances are
// whole pixels too, these distances differ by a pixel here and there and small text
// looks ragged.
std::vector<int> pitches (const Image& img, int left, int top, int right, int bottom)
{
	std::vector<double> columns;
	for (int x = left; x < right; ++x)
	{
		double ink = 0.;
		for (int y = top; y < bottom; ++y)
			ink += img.pixel (x, y).green - kPanel.green;
		columns.push_back (ink);
	}
	const double threshold = 0.05 * *std::max_element (columns.begin (), columns.end ());
	std::vector<int> starts;
	for (size_t i = 1; i < columns.size (); ++i)
		if (columns[i] > threshold && columns[i - 1] <= threshold)
			starts.push_back (static_cast<int> (i));
	std::vector<int> result;
	for (size_t i = 1; i < starts.size (); ++i)
		result.push_back (starts[i] - starts[i - 1]);
	return result;
}

//------------------------------------------------------------------------
TEST_F (X11TextTest, LabelsAreCrispAtEveryZoom)
{
	auto frame = makeLabels ();
	ASSERT_TRUE (open (frame));
	for (double zoom : {0.75, 1., 1.25, 1.5, 2.})
	{
		ASSERT_TRUE (frame->setZoom (zoom));
		const auto w = windowOf (frame);
		// wait until the whole window is drawn at this size
		runLoop->runFor (60);
		Image img (display.capture (w));
		ASSERT_TRUE (img);
		ASSERT_EQ (img.width (), std::lround (360 * zoom));
		char name[64];
		snprintf (name, sizeof (name), "text-zoom-%.2f.png", zoom);
		img.writePNG (name);

		// every run of capitals has sharp top and bottom edges
		for (auto top : {5.3, 25.7, 50.1, 78.4, 110.6})
		{
			const int y0 = static_cast<int> (std::floor (top * zoom)) + 1;
			const int y1 = static_cast<int> (std::ceil ((top + 24) * zoom));
			EXPECT_EQ (blurredRows (img, static_cast<int> (std::ceil (237 * zoom)), y0,
			                        static_cast<int> (std::floor (354 * zoom)), std::min (y1, img.height ())),
			           0)
			    << "zoom " << zoom << ", line at " << top;
			const auto p = pitches (img, static_cast<int> (std::floor (231 * zoom)), y0,
			                        static_cast<int> (std::floor (354 * zoom)), std::min (y1, img.height ()));
			ASSERT_EQ (p.size (), 4u) << "zoom " << zoom << ", line at " << top;
			EXPECT_EQ (*std::min_element (p.begin (), p.end ()), *std::max_element (p.begin (), p.end ()))
			    << "uneven spacing at zoom " << zoom << ", line at " << top;
		}
	}
	frame->close ();
}

} // anonymous
} // VSTGUI
