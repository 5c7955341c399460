//------------------------------------------------------------------------
// Helpers for the DSP engine tests: engines in zeroed storage (so that two
// engines can be compared byte for byte, padding included), byte snapshots,
// a deterministic test input and a hash of output bits.
//------------------------------------------------------------------------
#pragma once

#include "dsp/dspengine.h"
#include "dsp/floatbits.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace Talven {
namespace DspTest {

static_assert (std::is_trivially_copyable_v<DspEngine>, "engine snapshots are byte copies");

//------------------------------------------------------------------------
/** A DspEngine constructed in zero-filled storage. */
class EngineBox
{
public:
	EngineBox ()
	{
		std::memset (storage, 0, sizeof (storage));
		engine = new (storage) DspEngine ();
	}
	~EngineBox () { engine->~DspEngine (); }
	EngineBox (const EngineBox&) = delete;
	EngineBox& operator= (const EngineBox&) = delete;

	DspEngine& operator* () { return *engine; }
	DspEngine* operator-> () { return engine; }

private:
	alignas (DspEngine) unsigned char storage[sizeof (DspEngine)];
	DspEngine* engine;
};

/** The engine's bytes. */
using EngineBytes = std::vector<unsigned char>;
inline EngineBytes snapshot (const DspEngine& engine)
{
	EngineBytes bytes (sizeof (DspEngine));
	std::memcpy (bytes.data (), &engine, sizeof (DspEngine));
	return bytes;
}

//------------------------------------------------------------------------
using Talven::bitsOf;

//------------------------------------------------------------------------
/** FNV-1a (64-bit) over the bit patterns of floats. */
class Fnv1a
{
public:
	void add (float v)
	{
		const std::uint32_t bits = bitsOf (v);
		for (int byte = 0; byte < 4; ++byte)
		{
			hash ^= (bits >> (8 * byte)) & 0xFFu;
			hash *= 0x100000001B3ull;
		}
	}
	void add (const float* values, int count)
	{
		for (int i = 0; i < count; ++i)
			add (values[i]);
	}
	std::uint64_t value () const { return hash; }

private:
	std::uint64_t hash = 0xCBF29CE484222325ull;
};

//------------------------------------------------------------------------
/** A stereo test input: two sines, a decaying low burst and white noise
    from a fixed LCG, around -10 dBFS; fully deterministic. */
struct StereoBuffer
{
	std::vector<float> left, right;

	explicit StereoBuffer (int frames, float level = 1.0f) : left (frames), right (frames)
	{
		std::uint32_t lcg = 12345u;
		auto white = [&lcg] () {
			lcg = lcg * 1664525u + 1013904223u;
			return static_cast<float> (static_cast<std::int32_t> (lcg)) * (1.0f / 2147483648.0f);
		};
		for (int i = 0; i < frames; ++i)
		{
			const double t = i / 48000.0;
			const double burst = std::exp (-double (i % 12000) / 2000.0) * std::sin (2.0 * 3.14159265 * 55.0 * t);
			const float l = static_cast<float> (0.2 * std::sin (2.0 * 3.14159265 * 220.0 * t) +
			                                    0.15 * std::sin (2.0 * 3.14159265 * 7040.0 * t) + 0.3 * burst);
			const float r = static_cast<float> (0.2 * std::sin (2.0 * 3.14159265 * 331.0 * t) +
			                                    0.1 * std::sin (2.0 * 3.14159265 * 9100.0 * t) + 0.3 * burst);
			left[i] = level * (l + 0.05f * white ());
			right[i] = level * (r + 0.05f * white ());
		}
	}

	ChannelPair pair (int offset = 0) { return {left.data () + offset, right.data () + offset}; }
	int frames () const { return static_cast<int> (left.size ()); }
};

//------------------------------------------------------------------------
/** Steps with every stage working. */
inline ParamSteps busySteps ()
{
	ParamSteps steps;
	steps.hpf = 3;      // 70 Hz
	steps.color = 40;   // 10
	steps.lfShape = 36; // +6 dB
	steps.hfShape = 36; // +6 dB
	steps.shave = 40;   // 10
	steps.widen = 40;   // +5
	return steps;
}

//------------------------------------------------------------------------
} // namespace DspTest
} // namespace Talven
