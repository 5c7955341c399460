//------------------------------------------------------------------------
// The hand-over between main and audio thread: the mailbox on its own, and
// setState/getState against a running process loop. Built for
// ThreadSanitizer too.
//------------------------------------------------------------------------
#include "processor/latestvalue.h"
#include "processor/processor.h"

#include "processorfixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Talven;
using namespace ProcessorTest;

namespace {

// Every field gets the same value on each publish, so a record mixed from two publishes shows
// unequal fields.
struct Record
{
	uint64 a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0, h = 0;
};

} // namespace

//------------------------------------------------------------------------
TEST (LatestValue, HandsOverOnlyTheNewestValueOnce)
{
	LatestValue<int> box;
	// An untouched box gives nothing. Two publishes before a take leave only the newer, and a
	// second take with nothing new gives nullptr again.
	EXPECT_EQ (box.take (), nullptr);
	box.publish (1);
	box.publish (2);
	const int* v = box.take ();
	ASSERT_NE (v, nullptr);
	EXPECT_EQ (*v, 2);
	EXPECT_EQ (box.take (), nullptr);
	box.publish (3);
	ASSERT_NE ((v = box.take ()), nullptr);
	EXPECT_EQ (*v, 3);
}

// Across threads: every value arrives whole and in order, and the last one arrives.
TEST (LatestValue, ValuesArriveWholeAndInOrderAcrossThreads)
{
	constexpr uint64 kCount = 200000;
	// The consumer spins on take. Values may be skipped, because only the newest is kept, but each
	// one seen must be whole and greater than the one before.
	LatestValue<Record> box;
	std::thread producer ([&] {
		for (uint64 i = 1; i <= kCount; ++i)
			box.publish ({i, i, i, i, i, i, i, i});
	});
	uint64 last = 0;
	// The loop ends only when kCount itself arrives, so a lost final publish would hang the test
	// instead of passing it.
	while (last < kCount)
	{
		if (const Record* r = box.take ())
		{
			ASSERT_TRUE (r->a == r->b && r->a == r->c && r->a == r->d && r->a == r->e &&
			             r->a == r->f && r->a == r->g && r->a == r->h)
			    << "torn record at " << r->a;
			ASSERT_GT (r->a, last);
			last = r->a;
		}
	}
	producer.join ();
}

//------------------------------------------------------------------------
// setState and getState on this thread while another runs blocks: no block
// ever sees a mix of two sets, and getState right after setState writes the
// set just restored.
TEST (ProcessorHandOver, RestoresReachRunningBlocksWholeAndGetStateSeesThem)
{
	// A bare processor with no host context, set up for 64-sample blocks and activated, so the
	// audio thread can call process at once.
	auto* processor = new LumBraskProcessor;
	processor->initialize (nullptr);
	ProcessSetup setup {kRealtime, kSample32, 64, 44100.};
	processor->setupProcessing (setup);
	processor->setActive (true);

	// Two step sets that differ in every parameter. A block that sees neither set, nor the
	// defaults, has a mix of two sets.
	const std::vector<int32> sets[2] = {{48, 3, 40, 3, 48, 3, 48, 40, 40, 48}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
	const auto stepsOf = [] (const ParamSteps& s) {
		return std::vector<int32> {s.inputGain, s.hpf,     s.color, s.lfFreq, s.lfShape,
		                           s.hfFreq,    s.hfShape, s.shave, s.widen,  s.outputGain};
	};

	std::atomic<bool> stop {false};
	std::atomic<int> tornBlocks {0};
	std::atomic<int> blocks {0};
	std::thread audio ([&] {
		// Blocks that run before the first restore see the defaults, which count as whole.
		const std::vector<int32> defaults = stepsOf (ParamSteps ());
		Block b (2, 2, 64);
		while (!stop.load ())
		{
			processor->process (b.data);
			const std::vector<int32> seen = stepsOf (processor->blockSteps ());
			if (seen != sets[0] && seen != sets[1] && seen != defaults)
				++tornBlocks;
			++blocks;
		}
	});

	for (int i = 0; i < 2000; ++i)
	{
		const std::vector<int32>& set = sets[i % 2];
		// Version 1, count 10, then each parameter's step count and step.
		std::vector<int32> values = {1, 10};
		for (size_t k = 0; k < 10; ++k)
		{
			values.push_back (kParamSpecs[k].stepCount);
			values.push_back (set[k]);
		}
		std::vector<char> bytes = stateBytes (values);
		MemoryStream in (bytes.data (), static_cast<TSize> (bytes.size ()));
		ASSERT_EQ (processor->setState (&in), kResultOk);

		MemoryStream out;
		// getState straight after setState must write exactly the stream just read, whichever
		// block the audio thread is in.
		ASSERT_EQ (processor->getState (&out), kResultOk);
		std::vector<int32> written (22);
		std::memcpy (written.data (), out.getData (), 88);
		EXPECT_EQ (written, values) << "restore " << i;
	}
	// Waits until at least 100 blocks have run, so the torn-block count covers real overlap.
	while (blocks.load () < 100)
		std::this_thread::yield ();
	stop.store (true);
	audio.join ();

	EXPECT_EQ (tornBlocks.load (), 0);
	// Deactivate, terminate, then release, the reverse of the set-up above.
	processor->setActive (false);
	processor->terminate ();
	processor->release ();
}
