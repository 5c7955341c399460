// BraskKnob: detent snapping, coarse and fine steps by wheel and keys, the snapped
// drag with and without the fine modifier, settings and copies.
#include "views/braskknob.h"

#include "lib_testhelpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace Talven {
namespace {

using namespace VSTGUI;
using LibTest::RecordingListener;
using Log = std::vector<std::string>;

const Modifiers kNoMods;
// Shift is the fine modifier here because it is the default CControl::kZoomModifier, which the
// drag fixture restores.
const Modifiers kShiftMod (ModifierKey::Shift);

//------------------------------------------------------------------------
struct KnobTest : ::testing::Test
{
	KnobTest () { knob->setListener (&listener); }

	// Checks only whether the knob consumed the turn; the cases expect one detent step whatever
	// the size of deltaY.
	void wheel (double deltaY, Modifiers mods = {}, bool expectConsumed = true)
	{
		MouseWheelEvent event (CPoint (10, 10), 0., deltaY, mods);
		knob->onMouseWheelEvent (event);
		EXPECT_EQ (event.consumed, expectConsumed);
	}
	// Returns whether the knob consumed the key, so callers can tell handled keys from ignored
	// ones.
	bool key (VirtualKey virt, Modifiers mods = {}, EventType type = EventType::KeyDown)
	{
		KeyboardEvent event (type, virt, 0, mods);
		knob->onKeyboardEvent (event);
		return event.consumed;
	}

	SharedPointer<BraskKnob> knob = makeOwned<BraskKnob> (CRect (0, 0, 60, 60));
	RecordingListener listener;
};

//------------------------------------------------------------------------
TEST_F (KnobTest, ConstructionAndSettings)
{
	EXPECT_EQ (knob->getStepCount (), 11);
	EXPECT_EQ (knob->getCoarseStep (), 1);
	EXPECT_FLOAT_EQ (knob->getWheelInc (), 0.1f);
	EXPECT_FALSE (knob->getInverseBitmap ());
	EXPECT_EQ (knob->getTag (), -1);
	EXPECT_EQ (knob->getBackground (), nullptr);

	struct Case
	{
		int32_t requested;
		int32_t stored;
	};
	// Step counts below 2 are raised to 2, so the wheel increment 1 / (stored - 1) never divides
	// by zero: 2 steps give 1.0, 49 give 1 / 48.
	for (const Case& c : {Case {1, 2}, Case {0, 2}, Case {-7, 2}, Case {2, 2}, Case {49, 49}})
	{
		knob->setInverseBitmap (true);
		knob->setStepCount (c.requested);
		EXPECT_EQ (knob->getStepCount (), c.stored) << c.requested;
		EXPECT_FLOAT_EQ (knob->getWheelInc (), 1.f / (c.stored - 1));
		EXPECT_FALSE (knob->getInverseBitmap ()); // setStepCount turns it off
	}
	// Coarse steps below 1 are raised to 1, which makes the coarse grid match the fine one.
	for (const Case& c : {Case {0, 1}, Case {-3, 1}, Case {1, 1}, Case {4, 4}})
	{
		knob->setCoarseStep (c.requested);
		EXPECT_EQ (knob->getCoarseStep (), c.stored) << c.requested;
	}

	knob->setStepCount (41);
	knob->setCoarseStep (4);
	// newCopy returns a raw pointer; owned adopts its reference so the copy is released when the
	// test ends.
	auto copy = owned (static_cast<BraskKnob*> (knob->newCopy ()));
	EXPECT_EQ (copy->getStepCount (), 41);
	EXPECT_EQ (copy->getCoarseStep (), 4);
}

//------------------------------------------------------------------------
TEST_F (KnobTest, QuantizeAndSetValueSnapToDetents)
{
	struct Case
	{
		int32_t steps;
		int32_t coarse;
		bool fine;
		float x;
		float expected;
	};
	// With 11 steps the detents are 0.1 apart and coarse 4 keeps every fourth: 0.3 is 3 detents, 3
	// / 4 rounds to 1, so 0.4; 0.95 gives 9.5 / 4, about 2.4, so 0.8; 1.0 gives 2.5, rounded to 3
	// and capped at the top, so 1.0; coarse 3 gives 10 / 3, so 0.9; coarse 21 rounds 10 / 21 to 0,
	// and coarse 20 rounds 0.5 up and caps.
	const Case cases[] = {
	    {11, 1, false, 0.53f, 0.5f}, {11, 1, false, 0.55f, 0.6f}, {11, 1, true, -0.3f, 0.f},
	    {11, 1, true, 7.f, 1.f},     {11, 4, false, 0.3f, 0.4f},  {11, 4, false, 0.95f, 0.8f},
	    {11, 4, false, 1.f, 1.f},    {11, 4, true, 0.33f, 0.3f},  {11, 3, false, 1.f, 0.9f},
	    {11, 21, false, 1.f, 0.f},   {11, 20, false, 1.f, 1.f},   {2, 1, false, 0.49f, 0.f},
	    {2, 1, false, 0.5f, 1.f},    {2, 3, false, 1.f, 0.f},
	    // extreme settings from a description stay defined
	    {std::numeric_limits<int32_t>::max (), 1, true, 1.f, 1.f},
	    {11, std::numeric_limits<int32_t>::max (), false, 1.f, 0.f},
	};
	for (const auto& c : cases)
	{
		knob->setStepCount (c.steps);
		knob->setCoarseStep (c.coarse);
		EXPECT_FLOAT_EQ (knob->quantize (c.fine, c.x), c.expected)
		    << c.steps << " steps, coarse " << c.coarse << ", fine " << c.fine << ", x " << c.x;
	}

	// setValue (and so setValueNormalized) always uses the fine grid
	knob->setStepCount (11);
	knob->setCoarseStep (4);
	// Coarse 4 is ignored here: 0.3 stays 0.3 where the coarse grid would give 0.4, and 2.0 is
	// clamped to the top.
	for (auto [v, expected] : {std::pair {0.53f, 0.5f}, {0.55f, 0.6f}, {0.3f, 0.3f}, {2.f, 1.f}})
	{
		knob->setValue (v);
		EXPECT_FLOAT_EQ (knob->getValue (), expected) << v;
	}
	// a range other than 0..1: detents at min + k / 10 x range
	knob->setMin (-1.f);
	knob->setMax (1.f);
	// Detents are 0.2 apart over this range: 0.13 lies 1.13 above -1, which is 5.65 detents,
	// rounded to 6, giving 0.2.
	knob->setValue (0.13f);
	EXPECT_FLOAT_EQ (knob->getValue (), 0.2f);
	// no range: values pass through, and a step stays at the minimum
	knob->setMin (0.25f);
	knob->setMax (0.25f);
	knob->setValue (0.25f);
	EXPECT_EQ (knob->getValue (), 0.25f);
	// With max equal to min there is no span, so a step leaves the value in place.
	knob->stepBy (1, false);
	EXPECT_EQ (knob->getValue (), 0.25f);
}

//------------------------------------------------------------------------
TEST_F (KnobTest, WheelAndKeysStepCoarseOrFineAsOneEdit)
{
	struct Case
	{
		int32_t steps;
		int32_t coarse;
		float start;
		int direction;
		bool shift;
		float expected;
	};
	// Down from 0.3 with coarse 4 snaps to 0.4, then drops to 0.0; with coarse 3 the grid stops at
	// 0.9, so from 1.0 down lands on 0.6; with 2 detents and coarse 3 only 0 is on the grid.
	const Case cases[] = {
	    {11, 1, 0.5f, +1, false, 0.6f}, {11, 1, 1.f, +1, false, 1.f},
	    {11, 4, 0.3f, +1, false, 0.8f}, // to coarse detent 0.4 first, then one coarse step
	    {11, 4, 0.3f, -1, false, 0.f},  {11, 4, 0.3f, +1, true, 0.4f},
	    {11, 4, 0.3f, -1, true, 0.2f},  {11, 4, 1.f, -1, false, 0.8f},
	    {11, 4, 1.f, +1, false, 1.f},   {11, 3, 1.f, +1, false, 0.9f}, // lowers the value
	    {11, 3, 1.f, -1, false, 0.6f},  {2, 1, 0.f, +1, false, 1.f},
	    {2, 2, 1.f, -1, false, 0.f},    {2, 3, 0.f, +1, false, 0.f},
	    {2, 3, 1.f, +1, false, 0.f},    {2, 3, 1.f, -1, false, 0.f},
	};
	for (const auto& c : cases)
	{
		const auto mods = c.shift ? kShiftMod : kNoMods;
		const auto label = ::testing::Message ()
		                   << c.steps << " steps, coarse " << c.coarse << ", from " << c.start
		                   << ", direction " << c.direction << ", shift " << c.shift;
		knob->setStepCount (c.steps);
		knob->setCoarseStep (c.coarse);
		// wheel
		knob->setValue (c.start);
		knob->setDirty (false);
		listener.clear ();
		wheel (c.direction * 3.5, mods); // one step whatever the size of deltaY
		EXPECT_FLOAT_EQ (knob->getValue (), c.expected) << label;
		// Each turn is wrapped in begin and end even when nothing moves; change appears only when
		// the value differs from the start.
		const bool moved = c.expected != c.start;
		EXPECT_EQ (listener.log, moved ? (Log {"begin", "change", "end"}) : (Log {"begin", "end"}))
		    << label;
		// the arrow keys do the same
		for (auto virt : c.direction > 0 ? std::vector {VirtualKey::Up, VirtualKey::Right}
		                                 : std::vector {VirtualKey::Down, VirtualKey::Left})
		{
			knob->setValue (c.start);
			EXPECT_TRUE (key (virt, mods)) << label;
			EXPECT_FLOAT_EQ (knob->getValue (), c.expected) << label;
		}
	}
}

//------------------------------------------------------------------------
TEST_F (KnobTest, EventsThatDoNotStep)
{
	knob->setValue (0.5f);
	listener.clear ();
	// A zero deltaY is still expected to be consumed, yet it leaves no begin or end in the log.
	wheel (0.); // sideways scroll: consumed, nothing else
	knob->stepBy (0, false);
	// Only arrow key-downs step: the key-up and the other keys listed must come back unconsumed.
	EXPECT_FALSE (key (VirtualKey::Up, {}, EventType::KeyUp));
	for (auto virt : {VirtualKey::Home, VirtualKey::PageUp, VirtualKey::Return, VirtualKey::Escape})
		EXPECT_FALSE (key (virt));
	EXPECT_TRUE (listener.log.empty ());
	EXPECT_EQ (knob->getValue (), 0.5f);
}

//------------------------------------------------------------------------
// A linear-mode frame with the knob at (20, 20) - (80, 80).
struct KnobDragTest : KnobTest
{
	KnobDragTest ()
	{
		frame = new CFrame (CRect (0, 0, 100, 300), &editor);
		knob->setViewSize (CRect (20, 120, 80, 180));
		// addView takes over one reference, so an extra one balances the fixture's SharedPointer,
		// which also releases the knob.
		knob->remember ();
		frame->addView (knob);
	}
	~KnobDragTest () override
	{
		// kZoomModifier is a global that the drag test sets to kAlt; restoring kShift keeps later
		// tests from seeing Alt as the fine modifier.
		CControl::kZoomModifier = kShift;
		frame->forget ();
	}
	void down (CCoord y, Modifiers mods = {})
	{
		MouseDownEvent e (CPoint (50, y), LibTest::leftButton (), mods);
		e.clickCount = 1;
		frame->dispatchEvent (e);
	}
	void move (CCoord y, Modifiers mods = {})
	{
		MouseMoveEvent e (CPoint (50, y), LibTest::leftButton (), mods);
		frame->dispatchEvent (e);
	}
	void up (CCoord y)
	{
		MouseUpEvent e (CPoint (50, y), LibTest::leftButton ());
		frame->dispatchEvent (e);
	}

	LibTest::LinearKnobEditor editor;
	CFrame* frame {nullptr};
};

//------------------------------------------------------------------------
TEST_F (KnobDragTest, DragSnapsToTheCoarseGridOrEveryDetentWhenFine)
{
	knob->setCoarseStep (4);
	knob->setValue (0.5f);
	listener.clear ();

	// the click itself snaps to the coarse grid: 0.5 -> 0.4
	down (150);
	EXPECT_FLOAT_EQ (knob->getValue (), 0.4f);
	// 30 pixels up: the stock drag gives 0.65, the snap 0.8; the listener hears both
	move (120);
	EXPECT_FLOAT_EQ (knob->getValue (), 0.8f);
	// The click's snap plus the move's stock and snapped values give at least three entries, so
	// the second-to-last is the unsnapped 0.65.
	ASSERT_GE (listener.values.size (), 3u);
	EXPECT_NEAR (listener.values[listener.values.size () - 2], 0.65f, 1e-6);
	// near but below the top still lands on 0.8; only the very top gives 1.0
	move (61);
	EXPECT_FLOAT_EQ (knob->getValue (), 0.8f);
	move (50);
	EXPECT_FLOAT_EQ (knob->getValue (), 1.f);
	up (50);
	EXPECT_EQ (listener.log.front (), "begin");
	EXPECT_EQ (listener.log.back (), "end");
	// The snaps made inside the drag stay within one edit: a single begin, closed by the release.
	EXPECT_EQ (std::count (listener.log.begin (), listener.log.end (), "begin"), 1);

	// with the fine modifier every detent is reachable: 0.5 + 20 / 300 -> 0.6
	knob->setValue (0.5f);
	down (150, kShiftMod);
	// 0.5 is a detent of the fine grid, so the fine click leaves it in place instead of snapping
	// to 0.4.
	EXPECT_FLOAT_EQ (knob->getValue (), 0.5f);
	move (130, kShiftMod);
	EXPECT_FLOAT_EQ (knob->getValue (), 0.6f);
	up (130);

	// the fine modifier is the library's modifiable one
	CControl::kZoomModifier = kAlt;
	knob->setValue (0.5f);
	down (150, Modifiers (ModifierKey::Alt));
	// Alt now takes Shift's role: the click keeps 0.5 rather than snapping to the coarse 0.4.
	EXPECT_FLOAT_EQ (knob->getValue (), 0.5f);
	up (150);
}

} // namespace
} // namespace Talven
