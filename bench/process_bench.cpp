//------------------------------------------------------------------------
// LumBrask benchmarks: the whole process () call of the built bundle, driven
// through the test host as a host drives it (parameter queues in, meter
// changes out), stereo at 48 kHz. Set beside BM_DspProcess it shows what
// the component adds around the engine.
//
// Reports frames per second (items), the real-time factor at 48 kHz
// (seconds of audio per second of CPU) and x_floor: the time per frame over
// that of the floor (libmfloor.h: the C library's calls that the chain
// makes per frame, alone), both measured in turn in the same run, in this
// thread's own time.
//------------------------------------------------------------------------
#include "testhost/testhost.h"
#include "libmfloor.h"
#include "testsignal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Talven {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr double kBenchRate = 48000.0;
constexpr int kSignalFrames = 2 * 48000;
/** Frames run before timing, so that every control glide has settled. */
constexpr int kWarmUpFrames = 48000;

const Bench::TestSignal& testSignal ()
{
	static const Bench::TestSignal signal (kSignalFrames, kBenchRate);
	return signal;
}

/** The bundle, loaded once for all runs; null (with the reason shown) when it
    cannot be loaded. */
TestHost::PluginModule* pluginModule (benchmark::State& state)
{
	static TestHost::PluginModule module;
	if (!module.isLoaded () && !module.load (LUMBRASK_BUNDLE_PATH))
	{
		state.SkipWithError (("cannot load the bundle: " + module.error ()).c_str ());
		return nullptr;
	}
	return &module;
}

/** Host-side changes with every stage working: HPF 70 Hz, Color 10, both
    shelves +6 dB, Shave 10, Widen +5 (as normalized values). */
void addBusyChanges (TestHost::ParameterChanges& changes)
{
	changes.addChange (1, 3.0 / 3.0);   // HPF step 3
	changes.addChange (2, 40.0 / 40.0); // Color step 40
	changes.addChange (4, 36.0 / 48.0); // LF shape step 36
	changes.addChange (6, 36.0 / 48.0); // HF shape step 36
	changes.addChange (7, 40.0 / 40.0); // Shave step 40
	changes.addChange (8, 40.0 / 40.0); // Widen step 40
}

void reportFrames (benchmark::State& state, int64_t framesPerIteration)
{
	const int64_t frames = static_cast<int64_t> (state.iterations ()) * framesPerIteration;
	state.SetItemsProcessed (frames);
	state.counters["rt_factor"] =
	    benchmark::Counter (static_cast<double> (frames) / kBenchRate, benchmark::Counter::kIsRate);
}

/** Gliding runs: every this many frames the steps change back and forth,
    so that control values glide all the time (a glide settles within about
    half a second). */
constexpr int kGlideToggleFrames = 2048;

/** The steps changed by a gliding run, and back: input and output gain by
    one dB, and with every stage working also Color, the shelves, Shave and
    Widen by a few steps and the high-pass by one corner. */
void addGlideChanges (TestHost::ParameterChanges& changes, bool busy, bool away)
{
	changes.addChange (0, (away ? 26.0 : 24.0) / 48.0); // input gain
	changes.addChange (9, (away ? 22.0 : 24.0) / 48.0); // output gain
	if (!busy)
		return;
	changes.addChange (1, (away ? 2.0 : 3.0) / 3.0);    // HPF
	changes.addChange (2, (away ? 32.0 : 40.0) / 40.0); // Color
	changes.addChange (4, (away ? 30.0 : 36.0) / 48.0); // LF shape
	changes.addChange (6, (away ? 30.0 : 36.0) / 48.0); // HF shape
	changes.addChange (7, (away ? 32.0 : 40.0) / 40.0); // Shave
	changes.addChange (8, (away ? 34.0 : 40.0) / 40.0); // Widen
}

//------------------------------------------------------------------------
// IAudioProcessor::process of the bundle's processor, stereo in and out, out
// of place, in blocks of range(1) frames; range(0) = 1 for every stage
// working, 0 for the default steps; range(2) = 1 for control values that
// glide all the time, 0 for settled ones. The host's input channel pointers
// point into the test signal, as a host hands over its own buffers.
//------------------------------------------------------------------------
void BM_PluginProcess (benchmark::State& state)
{
	const bool busy = state.range (0) != 0;
	const int block = static_cast<int> (state.range (1));
	const bool gliding = state.range (2) != 0;
	TestHost::PluginModule* module = pluginModule (state);
	if (!module)
		return;

	// 1. A processor started like a host starts it.
	static const TUID processorId = INLINE_UID (0xDA699A85, 0xEC6F0CFD, 0x80D59DF1, 0x4D451A26);
	TestHost::HostContext host;
	TestHost::ProcessorSession session;
	if (!session.create (*module, processorId) ||
	    session.start (&host, kBenchRate, block) != kResultOk)
	{
		state.SkipWithError ("cannot start the processor");
		return;
	}
	IAudioProcessor* processor = session.processor ();

	// 2. Buffers: inputs read the signal in place.
	TestHost::ProcessHarness harness (2, 2, block);
	std::vector<float> left = testSignal ().left, right = testSignal ().right; // mutable copies
	float** inputs = harness.inputBus ().channelBuffers32;
	int offset = 0;
	int sinceToggle = 0;
	bool away = false;
	auto nextBlock = [&] () {
		if (offset + block > kSignalFrames)
			offset = 0;
		inputs[0] = left.data () + offset;
		inputs[1] = right.data () + offset;
		offset += block;
		if (gliding && (sinceToggle += block) >= kGlideToggleFrames)
		{
			sinceToggle = 0;
			away = !away;
			addGlideChanges (harness.inputChanges (), busy, away);
		}
		return harness.process (processor, block);
	};

	// 3. The steps arrive through the first block's queues; the warm-up lets
	//    the engine's glides settle (or, gliding, start the back and forth).
	if (busy)
		addBusyChanges (harness.inputChanges ());
	for (int frames = 0; frames < kWarmUpFrames; frames += block)
		nextBlock ();

	for (auto _ : state)
	{
		benchmark::DoNotOptimize (nextBlock ());
		benchmark::DoNotOptimize (harness.output (0));
		benchmark::DoNotOptimize (harness.output (1));
		benchmark::ClobberMemory ();
	}
	reportFrames (state, block);

	// 4. Against the floor: short runs of each in turn, so that both see the
	//    same machine even when its load changes; the median of the ratios.
	//    Both count this thread's own time only.
	constexpr int kRounds = 21;
	const int framesPerRun = ((8192 + block - 1) / block) * block;
	std::vector<double> ratios;
	for (int round = 0; round < kRounds; ++round)
	{
		const double begin = Bench::threadNanoseconds ();
		for (int frames = 0; frames < framesPerRun; frames += block)
			benchmark::DoNotOptimize (nextBlock ());
		const double elapsed = Bench::threadNanoseconds () - begin;
		const double floorNs = Bench::libmFloorNsPerFrame (testSignal (), busy, framesPerRun);
		ratios.push_back ((elapsed / framesPerRun) / floorNs);
	}
	std::sort (ratios.begin (), ratios.end ());
	state.counters["x_floor"] = ratios[kRounds / 2];
	session.release ();
}
BENCHMARK (BM_PluginProcess)
    ->ArgNames ({"busy", "block", "glide"})
    ->ArgsProduct ({{0, 1}, {32, 64, 512}, {0, 1}});

//------------------------------------------------------------------------
} // namespace
} // namespace Talven
