//------------------------------------------------------------------------
// LumBrask benchmarks: the floor, the C library's single-precision calls
// that the chain makes for every frame, alone. Every stage working: 19
// tanh (2 input clips, 6 high-pass saturations, 4 in Color, 4 shelf
// saturations, 1 gain reduction, 2 output clips), one log10 (the Shave
// detector), one exp and one sqrt (the Shave gain). Default steps: 14 tanh
// (no Color, no reduction) and one log10. The arguments come from the test
// signal, scaled to the ranges the stages see, so nothing folds.
//------------------------------------------------------------------------
#pragma once

#include "testsignal.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#if defined(__linux__)
#include <time.h>
#endif

namespace Talven {
namespace Bench {

/** The floor's calls for `frames` frames of the signal from `offset` on. */
inline void libmFloorFrames (const TestSignal& signal, int offset, int frames, bool busy)
{
	// Typical argument scales of the tanh calls, in chain order.
	static constexpr float kTanhScales[19] = {
	    1.f / 12.f, 1.f / 12.f,                   // input clips
	    1e-3f, 0.08f, 0.08f, 1e-3f, 0.08f, 0.08f, // high-pass saturations
	    1e-3f, 1e-3f, 1e-3f, 1e-3f,               // shelf saturations
	    1.f / 12.f, 1.f / 12.f,                   // output clips
	    0.45f, 0.5f, 0.45f, 0.5f,                 // Color shapers
	    0.05f};                                   // gain reduction
	const int tanhCalls = busy ? 19 : 14;

	const float* const left = signal.left.data () + offset;
	const float* const right = signal.right.data () + offset;
	for (int i = 0; i < frames; ++i)
	{
		const float x = left[i];
		const float y = right[i];
		for (int k = 0; k < tanhCalls; ++k)
			benchmark::DoNotOptimize (std::tanh ((k & 1 ? y : x) * kTanhScales[k]));
		benchmark::DoNotOptimize (std::log10 (std::fabs (x) * 0.3f + 1e-4f));
		if (busy)
		{
			const float d = std::exp ((std::fabs (y) + 0.2f) * -0.115129255f);
			benchmark::DoNotOptimize (d);
			benchmark::DoNotOptimize (std::sqrt (d));
		}
	}
}

/** The time this thread has run, ns (where the system counts it; else the
    wall clock): the other processes on a shared machine do not count. */
inline double threadNanoseconds ()
{
#if defined(__linux__)
	timespec now {};
	clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
	return static_cast<double> (now.tv_sec) * 1e9 + static_cast<double> (now.tv_nsec);
#else
	return std::chrono::duration<double, std::nano> (std::chrono::steady_clock::now ().time_since_epoch ()).count ();
#endif
}

/** The floor's time per frame (ns, threadNanoseconds), measured now over
    about `frames` frames, in runs of 512 frames across the signal. */
inline double libmFloorNsPerFrame (const TestSignal& signal, bool busy, int64_t frames)
{
	constexpr int kRun = 512;
	const int signalFrames = static_cast<int> (signal.left.size ());
	const double begin = threadNanoseconds ();
	int64_t done = 0;
	for (int offset = 0; done < frames; done += kRun)
	{
		if (offset + kRun > signalFrames)
			offset = 0;
		libmFloorFrames (signal, offset, kRun, busy);
		offset += kRun;
	}
	return (threadNanoseconds () - begin) / static_cast<double> (done);
}

} // namespace Bench
} // namespace Talven
