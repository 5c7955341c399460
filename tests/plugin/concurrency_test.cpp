//------------------------------------------------------------------------
// State restores racing the audio thread: the host's main thread calls
// setState and getState while its audio thread runs process. Built and run
// under ThreadSanitizer as well (label "tsan"), which checks the hand-over
// for data races; the tests themselves check that no block works with, and
// no getState writes, a torn set of steps.
//
// Two states are alternated whose ten steps are all "low" or all "high";
// every set seen must be one of them whole.
//------------------------------------------------------------------------
#include "plugintest.h"

#include "params.h"
#include "processor/processor.h"

#include <atomic>
#include <thread>

namespace LumBraskTest {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using TestHost::MemoryStream;
using TestHost::ProcessHarness;

constexpr Steps kLow = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr Steps kHigh = {48, 3, 40, 3, 48, 3, 48, 40, 40, 48};
constexpr int32 kIterations = 100000;
constexpr int32 kBlockSize = 32;

/** Runs process on its own thread, block after block, until stopped. */
class AudioThread
{
public:
	/** onBlock runs on the audio thread after each block. */
	template <typename OnBlock>
	AudioThread (IAudioProcessor* processor, OnBlock onBlock)
	: thread ([this, processor, onBlock] () {
		  ProcessHarness harness (2, 2, kBlockSize);
		  harness.setInput (0, sine (kBlockSize, 1000.0, 0.5f));
		  harness.setInput (1, sine (kBlockSize, 1500.0, 0.5f));
		  while (!stopRequested.load ())
		  {
			  if (harness.process (processor, kBlockSize) != kResultOk)
				  ++failedBlocks;
			  onBlock ();
			  ++blocks;
		  }
	  })
	{
	}
	~AudioThread () { stop (); }

	void stop ()
	{
		stopRequested = true;
		if (thread.joinable ())
			thread.join ();
	}
	/** Waits until the audio thread has run at least n more blocks. */
	void waitForBlocks (std::uint64_t n) const
	{
		const std::uint64_t target = blocks.load () + n;
		while (blocks.load () < target)
			std::this_thread::yield ();
	}

	std::atomic<std::uint64_t> blocks {0};
	std::atomic<std::uint64_t> failedBlocks {0};

private:
	std::atomic<bool> stopRequested {false};
	std::thread thread;
};

/** The main thread's side: alternate restores, each followed by getState,
    which must write exactly the set just restored (no block applies
    parameter changes here). */
void restoreWhileProcessing (IComponent* component, const AudioThread& audio)
{
	const auto lowBytes = MemoryStream::int32Bytes (stateValues (kLow));
	const auto highBytes = MemoryStream::int32Bytes (stateValues (kHigh));
	int32 tornStates = 0;
	for (int32 i = 0; i < kIterations; ++i)
	{
		const bool high = (i & 1) != 0;
		MemoryStream in (high ? highBytes : lowBytes);
		ASSERT_EQ (component->setState (&in), kResultOk);

		MemoryStream out;
		ASSERT_EQ (component->getState (&out), kResultOk);
		Steps written {};
		ASSERT_TRUE (stepsOfStream (out.int32s (), written));
		if (written != (high ? kHigh : kLow))
			++tornStates;
		// Now and then let a few blocks take the newest restore, of either state, so
		// that both reach the audio thread however the threads are scheduled.
		if (i % 1000 == 998 || i % 1000 == 999)
			audio.waitForBlocks (2);
	}
	EXPECT_EQ (tornStates, 0);
}

//------------------------------------------------------------------------
using StateRace = PluginTest;

TEST_F (StateRace, BundleRestoresWhileProcessing)
{
	auto session = startProcessor (48000.0, kBlockSize);
	{
		AudioThread audio (session->processor (), [] () {});
		audio.waitForBlocks (1);
		restoreWhileProcessing (session->component (), audio);
		audio.waitForBlocks (1);
		audio.stop ();
		EXPECT_EQ (audio.failedBlocks.load (), 0u);
	}
	// The last restore stays in force.
	EXPECT_EQ (stepsOf (*session), (kIterations & 1) ? kLow : kHigh);
}

//------------------------------------------------------------------------
/** The processor linked in, to look at the steps each block worked with. */
TEST (StateRaceLinked, NoBlockSeesATornSetOfSteps)
{
	auto* raw = new Talven::LumBraskProcessor;
	IPtr<IAudioProcessor> processor = owned (static_cast<IAudioProcessor*> (raw));
	TestHost::HostContext host;
	TestHost::ProcessorSession session;
	ASSERT_TRUE (session.attach (processor));
	ASSERT_EQ (session.start (&host, 48000.0, kBlockSize), kResultOk);

	const auto asArray = [] (const Talven::ParamSteps& s) {
		return Steps {s.inputGain, s.hpf, s.color, s.lfFreq, s.lfShape,
		              s.hfFreq, s.hfShape, s.shave, s.widen, s.outputGain};
	};
	std::atomic<std::uint64_t> tornBlocks {0};
	std::atomic<std::uint64_t> lowBlocks {0};
	std::atomic<std::uint64_t> highBlocks {0};
	{
		AudioThread audio (processor, [&] () {
			const Steps used = asArray (raw->blockSteps ());
			if (used == kLow)
				++lowBlocks;
			else if (used == kHigh)
				++highBlocks;
			else if (used != kDefaultSteps) // before the first restore
				++tornBlocks;
		});
		restoreWhileProcessing (session.component (), audio);
		audio.stop ();
		EXPECT_EQ (audio.failedBlocks.load (), 0u);
	}
	EXPECT_EQ (tornBlocks.load (), 0u);
	// Both states reached the audio thread.
	EXPECT_GT (lowBlocks.load (), 0u);
	EXPECT_GT (highBlocks.load (), 0u);
	session.release ();
}

//------------------------------------------------------------------------
} // namespace
} // namespace LumBraskTest
