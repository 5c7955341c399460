//------------------------------------------------------------------------
// LumBrask benchmarks: the whole process () call of the built bundle, driven
// through the test host as a host drives it (parameter queues in, meter
// changes out), stereo at 48 kHz. Set beside BM_DspProcess it shows what
// the component adds around the engine.
//
// Reports frames per second (items) and the real-time factor at 48 kHz
// (seconds of audio per second of CPU).
//------------------------------------------------------------------------
#include "testhost/testhost.h"
#include "testsignal.h"

#include <benchmark/benchmark.h>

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

//------------------------------------------------------------------------
// IAudioProcessor::process of the bundle's processor, stereo in and out, out
// of place, in blocks of range(1) frames; range(0) = 1 for every stage
// working, 0 for the default steps. The host's input channel pointers point
// into the test signal, as a host hands over its own buffers.
//------------------------------------------------------------------------
void BM_PluginProcess (benchmark::State& state)
{
	const bool busy = state.range (0) != 0;
	const int block = static_cast<int> (state.range (1));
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
	auto nextBlock = [&] () {
		if (offset + block > kSignalFrames)
			offset = 0;
		inputs[0] = left.data () + offset;
		inputs[1] = right.data () + offset;
		offset += block;
		return harness.process (processor, block);
	};

	// 3. The steps arrive through the first block's queues; the warm-up lets
	//    the engine's glides settle.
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
	session.release ();
}
BENCHMARK (BM_PluginProcess)
    ->ArgNames ({"busy", "block"})
    ->ArgsProduct ({{0, 1}, {32, 64, 512}});

//------------------------------------------------------------------------
} // namespace
} // namespace Talven
