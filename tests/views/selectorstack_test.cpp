// SelectorStack: the hit-rects scanner's grammar, positions and frames, the click,
// wheel and keys as edits, and the bitmap's reference counting.
#include "views/selectorstack.h"

#include "lib_testhelpers.h"

#include <gtest/gtest.h>

namespace Talven {
namespace {

using namespace VSTGUI;
using LibTest::RecordingListener;
using Log = std::vector<std::string>;
using Numbers = std::vector<double>;

// Three 43 x 43 rectangles stacked down one column, four numbers each (left, top, right, bottom);
// their vertical centres are 21.5, 64.5 and 107.5, and they fill the fixture's 43 x 129 view
// exactly.
const std::string kThreeRects = "0 0 43 43 0 43 43 86 0 86 43 129";

//------------------------------------------------------------------------
TEST (SelectorStackScan, Grammar)
{
	struct Case
	{
		const char* text;
		Numbers expected;
	};
	// The cases show the grammar: any character that cannot continue a number separates numbers; a
	// sign counts only when a digit or point follows it at once, so "- 5" is 5 and "--5" is -5; a
	// second point starts a new fraction; an "e" without digits after it is dropped; a sign or
	// point with no digit makes no number.
	const Case cases[] = {
	    {"", {}},
	    {"no numbers here", {}},
	    {"10,20,30,40,50", {10, 20, 30, 40, 50}},
	    {"- 5", {5}},
	    {"--5", {-5}},
	    {"+-5", {-5}},
	    {"1-2", {1, -2}},
	    {"1.2.3", {1 + 2 * 0.1, 3 * 0.1}}, // 0.30000000000000004, not 0.3
	    {"1..5", {1, 0.5}},
	    {"5.", {5}},
	    {".5", {0.5}},
	    {"-.5", {-0.5}},
	    {"5.e2", {500}},
	    {"1e", {1}},
	    {"1e+", {1}},
	    {"1ex", {1}},
	    {"2E3", {2. * 10 * 10 * 10}},
	    {"15e-1", {15. / 10}},
	    {"3e0", {3}},
	    {"x+.y", {}},
	    {"[7;8]", {7, 8}},
	    {"4e999999999999", {std::numeric_limits<double>::infinity ()}}, // ends, saturates
	    {"4e-999999999999", {0}},
	};
	// The text is printed with each failure so the input that broke is named.
	for (const auto& c : cases)
		EXPECT_EQ (parseHitRects (c.text), c.expected) << "'" << c.text << "'";

	// the value is accumulated digit by digit, not rounded from the decimal text
	double expected = 0.;
	// f is the place value of the next fraction digit, made by repeated multiplication (0.1, then
	// 0.1 * 0.1, ...), and expected sums 1 * 0.1 + 2 * 0.01 + 3 * 0.001 in that order; EXPECT_EQ
	// needs the scanner to take the same steps bit for bit.
	double f = 0.1;
	for (int d : {1, 2, 3})
	{
		expected += d * f;
		f *= 0.1;
	}
	// The result is a one-element vector, compared exactly, not within a tolerance.
	EXPECT_EQ (parseHitRects ("0.123"), Numbers {expected});
	// a NUL byte ends the text
	EXPECT_EQ (parseHitRects (std::string ("1 2\0 3", 6)), (Numbers {1, 2}));
}

//------------------------------------------------------------------------
struct SelectorTest : ::testing::Test
{
	// Each test starts from a selector holding kThreeRects with the recording listener attached,
	// so the log collects begin, change and end notifications from its edits.
	SelectorTest ()
	{
		selector->setListener (&listener);
		selector->setHitRects (kThreeRects);
	}
	// KeyDown is the default; tests name the type only to show that other event types are left
	// unconsumed.
	bool key (VirtualKey virt, EventType type = EventType::KeyDown)
	{
		KeyboardEvent event (type, virt);
		selector->onKeyboardEvent (event);
		return event.consumed;
	}
	// The wheel point is fixed at (5, 5) and only deltaY varies; the cases below step one position
	// for a delta of 0.25 in either direction.
	bool wheel (double deltaY)
	{
		MouseWheelEvent event (CPoint (5, 5), 0., deltaY);
		selector->onMouseWheelEvent (event);
		return event.consumed;
	}
	// x is 5 inside the view's left edge and y is in the parent's coordinates, so callers add the
	// view's top of 200 to a y inside the view.
	CMouseEventResult click (CCoord y, int32_t buttons = kLButton)
	{
		CPoint where (selector->getViewSize ().left + 5, y);
		return selector->onMouseDown (where, CButtonState (buttons));
	}
	// Sets the value outside any edit, then clears the dirty flag and the log so each check sees
	// only what the action under test produces.
	void select (float value)
	{
		selector->setValueNormalized (value);
		selector->setDirty (false);
		listener.clear ();
	}

	// Left 100, top 200, 43 wide and 129 tall: the top of 200 is the offset that the click tests
	// add to their y.
	SharedPointer<SelectorStack> selector = makeOwned<SelectorStack> (CRect (100, 200, 143, 329));
	RecordingListener listener;
};

//------------------------------------------------------------------------
TEST_F (SelectorTest, ConstructionAndHitRects)
{
	// A selector made without hit rects has no positions, empty text, no bitmap, tag -1, and takes
	// the mouse but not the focus.
	auto fresh = makeOwned<SelectorStack> (CRect (0, 0, 43, 129));
	EXPECT_EQ (fresh->positionCount (), 0);
	EXPECT_EQ (fresh->getHitRectsText (), "");
	EXPECT_EQ (fresh->getStackBitmap (), nullptr);
	EXPECT_EQ (fresh->getTag (), -1);
	EXPECT_TRUE (fresh->getMouseEnabled ());
	EXPECT_FALSE (fresh->wantsFocus ());

	// ASSERT stops the test before the indexed access below can run past the end.
	ASSERT_EQ (selector->positionCount (), 3);
	EXPECT_EQ (selector->getHitRects ()[1], CRect (0, 43, 43, 86));
	// y 43 lies exactly between the first two centres and goes to index 0; points far above or
	// below the rectangles go to the first or last position.
	for (auto [y, index] : {std::pair {21.5, 0}, {64.5, 1}, {107.5, 2}, {43., 0}, {-500., 0}, {900., 2}})
		EXPECT_EQ (selector->nearestIndex (CPoint (999, y)), index) << y; // x plays no part

	// left and right are never read; an upside-down rectangle keeps its centre
	selector->setHitRects ("0 30 0 10, 5 100 6 0");
	// The centres are 20 (tops and bottoms 30 and 10) and 50 (100 and 0), so y 49 is nearer the
	// second and y 21 the first.
	EXPECT_EQ (selector->nearestIndex (CPoint (0, 49)), 1);
	EXPECT_EQ (selector->nearestIndex (CPoint (0, 21)), 0);

	// Five numbers: the trailing 50 cannot complete a rectangle and is dropped, leaving one, to
	// which every point maps.
	selector->setHitRects ("10,20,30,40,50");
	ASSERT_EQ (selector->positionCount (), 1);
	EXPECT_EQ (selector->getHitRects ()[0], CRect (10, 20, 30, 40));
	EXPECT_EQ (selector->nearestIndex (CPoint (0, 1000)), 0);

	// A text without numbers gives zero positions yet is kept as written; nearestIndex answers -1
	// when there is no position at all.
	selector->setHitRects ("none");
	EXPECT_EQ (selector->positionCount (), 0);
	EXPECT_EQ (selector->getHitRectsText (), "none");
	EXPECT_EQ (selector->nearestIndex (CPoint (0, 0)), -1);
}

//------------------------------------------------------------------------
TEST_F (SelectorTest, SelectedIndexFromValue)
{
	struct Case
	{
		int32_t positions;
		float value;
		int32_t index;
	};
	// The cases fit rounding value * (positions - 1) to the nearest index with halves going up:
	// with four positions 0.17 * 3 = 0.51 gives 1 and 0.16 * 3 = 0.48 gives 0; with zero or one
	// position the index is 0.
	const Case cases[] = {
	    {3, 0.f, 0},   {3, 0.5f, 1},  {3, 1.f, 2},   {3, 0.24f, 0}, {3, 0.25f, 1},
	    {4, 0.5f, 2},  {4, 0.16f, 0}, {4, 0.17f, 1}, {1, 1.f, 0},   {0, 1.f, 0},
	};
	// texts[n] holds n rectangles, so each case picks its text by its position count.
	const char* texts[] = {"", "0 0 1 1", "0 0 1 1 0 1 1 2", kThreeRects.c_str (),
	                       "0 0 1 1 0 1 1 2 0 2 1 3 0 3 1 4"};
	for (const auto& c : cases)
	{
		selector->setHitRects (texts[c.positions]);
		selector->setValueNormalized (c.value);
		EXPECT_EQ (selector->selectedIndex (), c.index) << c.positions << " positions, " << c.value;
	}
}

//------------------------------------------------------------------------
TEST_F (SelectorTest, ClickSelectsTheNearestPositionAsOneEdit)
{
	// the click is in the parent's coordinates; the view's top is at 200
	select (0.f);
	// From value 0, y 100 inside the view is nearest the third centre 107.5, so the value becomes
	// 1 and the whole edit is bracketed.
	EXPECT_EQ (click (200 + 100), kMouseEventHandled);
	EXPECT_EQ (selector->getValueNormalized (), 1.f);
	EXPECT_EQ (listener.log, (Log {"begin", "change", "end"}));

	// the current position: an edit bracket, no change
	listener.clear ();
	// y 120 still lands on the third position: the edit is opened and closed, but no change is
	// sent.
	EXPECT_EQ (click (200 + 120), kMouseEventHandled);
	EXPECT_EQ (listener.log, (Log {"begin", "end"}));

	// exactly between two centres: the earlier rectangle of the text
	select (1.f);
	// y 43 inside the view is exactly between the centres 21.5 and 64.5.
	click (200 + 43);
	EXPECT_EQ (selector->selectedIndex (), 0);

	// modifiers and double clicks do not matter; other buttons are not handled
	for (int32_t extra : {int32_t (kShift), int32_t (kAlt), int32_t (kDoubleClick)})
	{
		select (0.f);
		// y 64 inside the view is nearest the middle centre 64.5, so index 1 is selected whatever
		// modifier comes with the left button.
		EXPECT_EQ (click (200 + 64, kLButton | extra), kMouseEventHandled) << extra;
		EXPECT_EQ (selector->selectedIndex (), 1) << extra;
	}
	select (0.f);
	// Left together with right is refused too, so only the left button alone makes a click; none
	// of these refusals opens an edit, as the empty log shows.
	for (int32_t buttons : {int32_t (kLButton | kRButton), int32_t (kMButton), int32_t (kRButton)})
		EXPECT_EQ (click (200 + 64, buttons), kMouseEventNotHandled) << buttons;
	EXPECT_TRUE (listener.log.empty ());

	// one rectangle: handled, no edit; none: not handled
	selector->setHitRects ("0 0 43 43");
	// With one rectangle there is nothing else to select: handled, but nothing is logged.
	EXPECT_EQ (click (200 + 100), kMouseEventHandled);
	selector->setHitRects ("");
	// With no rectangles there is no position to pick, so the click is not handled.
	EXPECT_EQ (click (200 + 10), kMouseEventNotHandled);
	EXPECT_TRUE (listener.log.empty ());
}

//------------------------------------------------------------------------
TEST_F (SelectorTest, WheelAndKeysStepThePosition)
{
	// A step from a start value in one direction, with the value and the notification log expected
	// after it.
	struct Case
	{
		float start;
		int direction;
		float expected;
		Log log;
	};
	// With three positions each step moves one index from the selected index, not by a fixed
	// amount of value: 0.6 selects index 1 (0.6 * 2 = 1.2), so one step up lands on 1, not 1.1.
	const Case cases[] = {
	    {0.f, +1, 0.5f, {"begin", "change", "end"}},
	    {0.5f, +1, 1.f, {"begin", "change", "end"}},
	    {0.5f, -1, 0.f, {"begin", "change", "end"}},
	    {1.f, +1, 1.f, {}}, // at the last position: refused, no edit
	    {0.f, -1, 0.f, {}},
	    {0.6f, +1, 1.f, {"begin", "change", "end"}},
	};
	for (const auto& c : cases)
	{
		select (c.start);
		// The direction sign alone decides the step; a delta of 0.25 moves a whole position, not a
		// quarter of the range.
		EXPECT_TRUE (wheel (c.direction * 0.25));
		EXPECT_FLOAT_EQ (selector->getValueNormalized (), c.expected) << c.start << " " << c.direction;
		EXPECT_EQ (listener.log, c.log) << c.start << " " << c.direction;
		// Up and Right step like a positive wheel delta, Down and Left like a negative one, each
		// from the same start value.
		for (auto virt : c.direction > 0 ? std::vector {VirtualKey::Up, VirtualKey::Right}
		                                 : std::vector {VirtualKey::Down, VirtualKey::Left})
		{
			select (c.start);
			EXPECT_TRUE (key (virt));
			EXPECT_FLOAT_EQ (selector->getValueNormalized (), c.expected);
		}
	}

	select (0.5f);
	// A zero delta is consumed but moves nothing; the empty log below covers it.
	EXPECT_TRUE (wheel (0.));
	// Only arrow key-downs step: a key-up of an arrow, and Home, End and Return, are all left
	// unconsumed.
	EXPECT_FALSE (key (VirtualKey::Up, EventType::KeyUp));
	for (auto virt : {VirtualKey::Home, VirtualKey::End, VirtualKey::Return})
		EXPECT_FALSE (key (virt));
	EXPECT_TRUE (listener.log.empty ());

	// without positions the wheel and arrows are still consumed and send nothing
	selector->setHitRects ("");
	// With no positions, the wheel and arrow key are still consumed, yet the empty log below shows
	// nothing was sent.
	EXPECT_TRUE (wheel (1.));
	EXPECT_TRUE (key (VirtualKey::Down));
	// selectIndex with no positions sends no notification either.
	selector->selectIndex (0);
	EXPECT_TRUE (listener.log.empty ());
}

//------------------------------------------------------------------------
/** A strip that records where it is asked to draw from. */
struct RecordingBitmap : CBitmap
{
	// Forwards the size to CBitmap; nothing is loaded or drawn.
	RecordingBitmap (CCoord width, CCoord height) : CBitmap (width, height) {}
	// Records the arguments of each draw instead of painting, so a test can read which part of the
	// strip the selector asked for.
	void draw (CDrawContext*, const CRect& rect, const CPoint& offset, float alpha) override
	{
		rects.push_back (rect);
		offsets.push_back (offset);
		alphas.push_back (alpha);
	}
	// Parallel lists, one entry per draw call, in call order.
	std::vector<CRect> rects;
	std::vector<CPoint> offsets;
	std::vector<float> alphas;
};

//------------------------------------------------------------------------
TEST_F (SelectorTest, DrawsTheFrameOfTheSelectedPosition)
{
	// A height of 100 over three positions gives frames 33.33... tall, so the expected offsets
	// check that the frame height is not rounded to whole pixels.
	auto strip = makeOwned<RecordingBitmap> (43, 100); // not a multiple of 3
	selector->setStackBitmap (strip);
	auto context = COffscreenContext::create (CPoint (200, 400));
	const double frameHeight = 100. / 3.;
	// Values 0, 0.5 and 1 select positions 0, 1 and 2, whose frames start at 0, 33.33... and
	// 66.66....
	for (auto [value, k] : {std::pair {0.f, 0}, {0.5f, 1}, {1.f, 2}})
	{
		selector->setValueNormalized (value);
		selector->draw (context);
		// The source offset picks the frame, while the target rectangle is always the whole view
		// and alpha stays 1.
		EXPECT_EQ (strip->offsets.back (), CPoint (0., frameHeight * k)) << value;
		EXPECT_EQ (strip->rects.back (), selector->getViewSize ());
		EXPECT_EQ (strip->alphas.back (), 1.f);
		EXPECT_FALSE (selector->isDirty ());
	}
	// without positions, or with one, the top of the strip
	for (const char* text : {"", "0 0 43 43"})
	{
		// With zero or one position the strip is drawn from frame 0.
		selector->setHitRects (text);
		selector->draw (context);
		EXPECT_EQ (strip->offsets.back (), CPoint (0., 0.)) << "'" << text << "'";
	}
	// without a bitmap nothing is drawn, and the view is clean
	selector->setStackBitmap (nullptr);
	selector->setValueNormalized (0.f);
	selector->draw (context);
	EXPECT_FALSE (selector->isDirty ());
	// Three draws in the loop and two after it make five; the draw without a bitmap added none.
	EXPECT_EQ (strip->offsets.size (), 5u);
}

//------------------------------------------------------------------------
TEST_F (SelectorTest, DrawsPixelsOfTheFrame)
{
	// a real strip: three 43 x 43 frames, red, green, blue
	auto strip = LibTest::makeFilmStrip (43, 43, {kRedCColor, kGreenCColor, kBlueCColor});
	// The view becomes one 43 x 43 frame at the origin, exactly covering the 43 x 43 offscreen
	// context.
	selector->setViewSize (CRect (0, 0, 43, 43));
	selector->setStackBitmap (strip);
	// The centre pixel and the bottom-left corner both take the frame's colour, so the whole frame
	// lands in the view and no neighbouring frame shows through.
	for (auto [value, colour] : {std::pair {0.f, kRedCColor}, {0.5f, kGreenCColor}, {1.f, kBlueCColor}})
	{
		// A fresh context for each value, so pixels from the previous frame cannot remain.
		auto context = COffscreenContext::create (CPoint (43, 43));
		context->beginDraw ();
		selector->setValueNormalized (value);
		selector->draw (context);
		context->endDraw ();
		EXPECT_EQ (LibTest::pixelAt (context->getBitmap (), 21, 21), colour) << value;
		EXPECT_EQ (LibTest::pixelAt (context->getBitmap (), 0, 42), colour) << value;
	}
}

//------------------------------------------------------------------------
TEST_F (SelectorTest, BitmapReferencesAndCopies)
{
	// makeOwned holds the first reference.
	auto strip = makeOwned<RecordingBitmap> (43, 129);
	EXPECT_EQ (strip->getNbReference (), 1);
	selector->setStackBitmap (strip);
	// The selector keeps the bitmap with a reference of its own.
	EXPECT_EQ (strip->getNbReference (), 2);
	selector->setStackBitmap (strip); // the same again: no new reference
	EXPECT_EQ (strip->getNbReference (), 2);

	// newCopy hands back a view that owned adopts; the copy takes its own reference to the same
	// bitmap and copies both the hit-rect text and the positions parsed from it.
	auto copy = owned (static_cast<SelectorStack*> (selector->newCopy ()));
	EXPECT_EQ (strip->getNbReference (), 3);
	EXPECT_EQ (copy->getStackBitmap (), strip.get ());
	EXPECT_EQ (copy->getHitRectsText (), kThreeRects);
	EXPECT_EQ (copy->positionCount (), 3);

	auto other = makeOwned<RecordingBitmap> (43, 129);
	selector->setStackBitmap (other);
	// Replacing the bitmap releases the selector's hold on the old one.
	EXPECT_EQ (strip->getNbReference (), 2);
	copy = nullptr;
	// Dropping the copy releases its reference, leaving only the test's own.
	EXPECT_EQ (strip->getNbReference (), 1);
	selector = nullptr;
	// Destroying the selector releases its hold on the bitmap it had at that moment.
	EXPECT_EQ (other->getNbReference (), 1);
}

} // namespace
} // namespace Talven
