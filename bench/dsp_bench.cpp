//------------------------------------------------------------------------
// LumBrask benchmarks: the DSP engine's stage chain, and beside it the floor
// that no exact implementation can beat: the single-precision library calls
// that the chain must make for every frame, alone.
//
// Both report frames per second (items) and the real-time factor at
// 48 kHz (seconds of audio per second of CPU).
//------------------------------------------------------------------------
#include "dsp/dspengine.h"
#include "libmfloor.h"
#include "testsignal.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace Talven {
namespace {

constexpr double kBenchRate = 48000.0;
constexpr int kSignalFrames = 2 * 48000;

const Bench::TestSignal& testSignal ()
{
	static const Bench::TestSignal signal (kSignalFrames, kBenchRate);
	return signal;
}

/** Steps with every stage working: HPF 70 Hz, Color 10, both shelves
    +6 dB, Shave 10, Widen +5. */
ParamSteps busySteps ()
{
	ParamSteps steps;
	steps.hpf = 3;
	steps.color = 40;
	steps.lfShape = 36;
	steps.hfShape = 36;
	steps.shave = 40;
	steps.widen = 40;
	return steps;
}

void reportFrames (benchmark::State& state, int64_t framesPerIteration)
{
	const int64_t frames = static_cast<int64_t> (state.iterations ()) * framesPerIteration;
	state.SetItemsProcessed (frames);
	state.counters["rt_factor"] =
	    benchmark::Counter (static_cast<double> (frames) / kBenchRate, benchmark::Counter::kIsRate);
}

//------------------------------------------------------------------------
// DspEngine::process through the holder, stereo, out of place, in blocks
// of range(1) frames; range(0) = 1 for every stage working, 0 for the
// default steps. The controls are settled (no glide), as in steady play.
//------------------------------------------------------------------------
void BM_DspProcess (benchmark::State& state)
{
	const bool busy = state.range (0) != 0;
	const int block = static_cast<int> (state.range (1));
	const Bench::TestSignal& signal = testSignal ();

	DspEngineHolder holder;
	holder.setParams (busy ? busySteps () : ParamSteps ());
	holder.setSampleRate (kBenchRate); // reaches the targets at once
	holder.reset ();

	std::vector<float> outLeft (block), outRight (block);
	std::vector<float> inLeft = signal.left, inRight = signal.right; // mutable copies
	const ChannelPair output {outLeft.data (), outRight.data ()};
	int offset = 0;
	for (auto _ : state)
	{
		if (offset + block > kSignalFrames)
			offset = 0;
		holder.process ({inLeft.data () + offset, inRight.data () + offset}, output, block);
		benchmark::DoNotOptimize (outLeft.data ());
		benchmark::DoNotOptimize (outRight.data ());
		benchmark::ClobberMemory ();
		offset += block;
	}
	reportFrames (state, block);
}
BENCHMARK (BM_DspProcess)
    ->ArgNames ({"busy", "block"})
    ->ArgsProduct ({{0, 1}, {32, 64, 512}});

//------------------------------------------------------------------------
// The set-up: a new sample rate (every coefficient: tangents, time
// constants, gains), and a parameter change (new targets: the gain tables,
// the shelf and high-pass tangents). Per call.
//------------------------------------------------------------------------
void BM_DspSetSampleRate (benchmark::State& state)
{
	DspEngineHolder holder;
	holder.setParams (busySteps ());
	const double rates[2] = {44100.0, 48000.0};
	int i = 0;
	for (auto _ : state)
	{
		holder.setSampleRate (rates[i]);
		i ^= 1;
		benchmark::ClobberMemory ();
	}
	state.SetItemsProcessed (static_cast<int64_t> (state.iterations ()));
}
BENCHMARK (BM_DspSetSampleRate);

void BM_DspSetParams (benchmark::State& state)
{
	DspEngineHolder holder;
	holder.setSampleRate (kBenchRate);
	// Every set-up parameter moves (the high-pass on, the shelves' corners
	// and gains, Color, the gains), between two settings.
	ParamSteps steps[2] = {busySteps (), ParamSteps ()};
	steps[1].hpf = 1;
	steps[1].lfFreq = 0;
	steps[1].hfFreq = 3;
	steps[1].inputGain = 30;
	steps[1].outputGain = 10;
	int i = 0;
	for (auto _ : state)
	{
		holder.setParams (steps[i]);
		i ^= 1;
		benchmark::ClobberMemory ();
	}
	state.SetItemsProcessed (static_cast<int64_t> (state.iterations ()));
}
BENCHMARK (BM_DspSetParams);

//------------------------------------------------------------------------
// The floor (libmfloor.h): per frame, the C library's calls that the chain
// makes, alone.
//------------------------------------------------------------------------
void BM_LibmFloor (benchmark::State& state)
{
	const bool busy = state.range (0) != 0;
	constexpr int kBlock = 512;
	const Bench::TestSignal& signal = testSignal ();

	int offset = 0;
	for (auto _ : state)
	{
		if (offset + kBlock > kSignalFrames)
			offset = 0;
		Bench::libmFloorFrames (signal, offset, kBlock, busy);
		offset += kBlock;
	}
	reportFrames (state, kBlock);
}
BENCHMARK (BM_LibmFloor)->ArgName ("busy")->Arg (0)->Arg (1);

//------------------------------------------------------------------------
} // namespace
} // namespace Talven

// The one main of the lumbrask_bench executable (all bench/*.cpp link into it).
BENCHMARK_MAIN ();
