//------------------------------------------------------------------------
// LumBrask DSP: the stage states and their per-sample operations.
//
// Everything here is single precision and written so that each expression
// is evaluated in one fixed order: the output must be bit-exact from build
// to build (the project builds with -ffp-contract=off and no fast-math).
// The transcendental functions are the chain's own exactTanh, exactLog10
// and exactExp (exactmath.h), the same bits with every C library and CPU;
// the square root is std::sqrt, which IEEE 754 rounds exactly everywhere.
//------------------------------------------------------------------------
#pragma once

#include "dsp/exactmath.h"
#include "params.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Talven {

//------------------------------------------------------------------------
// Constants of the chain
//------------------------------------------------------------------------
/** Fraction of the other channel mixed into a stage's input. */
inline constexpr float kCrosstalk = 0.00001f;
/** Scale of the white noise that each stage adds. */
inline constexpr float kNoiseLevel = 0.0000013f;
/** Gain of the low-passed hiss added before the output stage. */
inline constexpr float kHissLevel = 0.000011f;
/** Recursive states closer to 0 than this are stored as 0 (no subnormals). */
inline constexpr float kFlushThreshold = 1e-25f;
/** A smoothed value closer than this to its target takes the target. */
inline constexpr float kSnapThreshold = 1e-9f;
/** 2^-31: turns a signed 32-bit noise output into [-1, 1). */
inline constexpr float kNoiseScale = 1.0f / 2147483648.0f;

/** Soft-clip limit of the input and output stages, times the tolerance. */
inline constexpr float kClipFactor = 12.0f;
/** State saturation limit of the high-pass, times the tolerance. */
inline constexpr float kHighPassSaturation = 10.0f;
/** State saturation limit of the shelves, times the tolerance. */
inline constexpr float kShelfSaturation = 8.0f;

/** Color shaper: 1 - 0.76 in single precision (one ulp above 0.24f). */
inline constexpr float kColorAsymmetry = 0.24000001f;
/** Shave knee slope: 1 - 1/3 in single precision (one ulp below 2/3). */
inline constexpr float kKneeSlope = 0.6666666f;
/** ln (10) / 20: dB to natural-log gain. */
inline constexpr float kDbToLog = 0.115129255f;

//------------------------------------------------------------------------
// Building blocks
//------------------------------------------------------------------------
/** Bit patterns of kFlushThreshold and of the largest finite float. */
inline constexpr std::uint32_t kFlushThresholdBits = 0x15f79688u;
inline constexpr std::uint32_t kMaxFiniteBits = 0x7f7fffffu;

/** Stores a recursive state: values within +-1e-25 become 0 so silence never
    reaches the slow subnormal range, and a value that is not finite becomes 0
    so that one bad input sample cannot poison the filters for good.
    It keeps v when kFlushThreshold <= |v| <= the largest finite float. For
    non-negative floats that order is the order of their bit patterns (NaN
    patterns lie above infinity's), so the test is one unsigned range check
    on the bits of |v|, and a mask selects the result: no branch, which
    keeps the processor's overlapped work going (measured faster). */
inline float flush (float v)
{
	std::uint32_t bits;
	std::memcpy (&bits, &v, sizeof bits);
	const std::uint32_t magnitude = bits & 0x7fffffffu;
	const bool keep = magnitude - kFlushThresholdBits <= kMaxFiniteBits - kFlushThresholdBits;
	bits &= 0u - static_cast<std::uint32_t> (keep);
	float result;
	std::memcpy (&result, &bits, sizeof result);
	return result;
}

/** One xorshift32 step; the output read as signed and scaled to [-1, 1). */
inline float nextNoise (std::uint32_t& state)
{
	std::uint32_t x = state;
	x ^= x << 13;
	x ^= x >> 17;
	x ^= x << 5;
	state = x;
	return static_cast<float> (static_cast<std::int32_t> (x)) * kNoiseScale;
}

/** limit x tanh (x / limit) */
inline float softClip (float x, float limit)
{
	return limit * exactTanh (x / limit);
}

/** One-pole low-pass step with gain G; returns the low-pass output. */
inline float onePoleStep (float x, float G, float& s)
{
	const float v = G * (x - s);
	const float lp = s + v;
	s = flush (v + lp);
	return lp;
}

/** One-pole gain G = g / (g + 1) from a tangent g. */
inline float onePoleGain (float g)
{
	return g / (g + 1.0f);
}

/** The terms of a state-variable filter step (damping 1) that depend only on
    its tangent g; computed per sample while g glides, else once per block. */
struct SvfCoefficients
{
	float g;
	float a1;  // 1 / ((g + 1) g + 1)
	float ga1; // g a1
	float gga1; // g (g a1)

	static SvfCoefficients of (float g)
	{
		const float a1 = 1.0f / ((g + 1.0f) * g + 1.0f);
		const float ga1 = g * a1;
		return {g, a1, ga1, g * ga1};
	}
};

/** Band-pass and low-pass outputs of one state-variable filter step. */
struct SvfOutput
{
	float band;
	float low;
};

/** State-variable filter step, damping 1. */
inline SvfOutput tickSvf (float x, const SvfCoefficients& k, float& ic1, float& ic2)
{
	const float band = k.a1 * ic1 + k.ga1 * (x - ic2);
	const float low = (k.ga1 * ic1 + ic2) + k.gga1 * (x - ic2);
	ic1 = flush (2.0f * band - ic1);
	ic2 = flush (2.0f * low - ic2);
	return {band, low};
}

//------------------------------------------------------------------------
// Stages. Each per-channel stage takes its input with the crosstalk already
// mixed in and adds its own noise last.
//
// Every tanh of the chain is a soft clip, limit x tanh (drive / limit). A
// stage whose sample needs one runs in two halves around it: the first half
// gives the drive and changes nothing, the second takes the clipped value
// and finishes the sample. The engine collects the drives of several stages
// and channels and clips them in four-lane vectors; every value is the one
// that softClip in the middle of the stage would give.
//------------------------------------------------------------------------
struct HighPassStage
{
	float onePoleState = 0.f; // first-order section
	float svfState1 = 0.f;    // state-variable section, integrators
	float svfState2 = 0.f;
	std::uint32_t noise = 0;

	/** Coefficients from the tangent g (the smoothed tangent times the tolerance). */
	struct Coefficients
	{
		float gain; // of the one-pole section
		SvfCoefficients svf;
	};
	static Coefficients coefficients (float g) { return {onePoleGain (g), SvfCoefficients::of (g)}; }

	/** Third-order high-pass (one-pole then state-variable), crossfaded
	    with the dry input by `on`; the filters always run. One whole sample
	    with scalar tanh calls; the engine runs the halves below. */
	float process (float own, float other, const Coefficients& k, float on, float limit)
	{
		const float x = own + kCrosstalk * other;
		const float hp1 = firstOrderFinish (x, softClip (firstOrderDrive (x, k.gain), limit));
		float band, low;
		secondOrderDrives (hp1, k.svf, band, low);
		return secondOrderFinish (x, hp1, softClip (band, limit), softClip (low, limit), on);
	}

	/** First-order section (one-pole gain G, its step soft-clipped at the
	    stage's limit) on the stage input x: the drive of its clip... */
	float firstOrderDrive (float x, float G) const { return G * (x - onePoleState); }
	/** ...and, given the clipped step v, the section's high-pass output. */
	float firstOrderFinish (float x, float v)
	{
		const float lp = onePoleState + v;
		onePoleState = flush (v + lp);
		return x - lp;
	}

	/** State-variable section on hp1, the first section's output: the
	    drives of its two clipped outputs (band, low)... */
	void secondOrderDrives (float hp1, const SvfCoefficients& k, float& band, float& low) const
	{
		band = k.a1 * svfState1 + k.ga1 * (hp1 - svfState2);
		low = (k.ga1 * svfState1 + svfState2) + k.gga1 * (hp1 - svfState2);
	}
	/** ...and, given them clipped, the crossfade of the high-pass with the
	    stage input x, plus noise. */
	float secondOrderFinish (float x, float hp1, float band, float low, float on)
	{
		svfState1 = flush (2.0f * band - svfState1);
		svfState2 = flush (2.0f * low - svfState2);
		const float y = (((hp1 - band) - low) - x) * on + x;
		return y + nextNoise (noise) * kNoiseLevel;
	}
};

struct ColorStage
{
	float highPassState = 0.f; // harmonics high-pass
	std::uint32_t noise = 0;
	float highPassCoef = 0.f; // one-pole gain G = t / (1 + t) of the 150 Hz high-pass
	float attackCoef = 0.f;
	float releaseCoef = 0.f;
	float envelope = 0.f;

	// Asymmetric saturation; only the harmonics above ~150 Hz are added to
	// the dry signal, scaled by `amount`. Two soft clips in a row, so three
	// steps: shape (the first clip's drive, limit a1), reshape (the second's,
	// limit a2), finish. With `amount` at 0 neither clip is used.

	/** One whole sample with scalar tanh calls; the engine runs the steps. */
	float process (float own, float other, float amount, float makeupGain, float tolerance)
	{
		Shaping s;
		const float u = shape (own + kCrosstalk * other, amount, tolerance, s);
		if (amount <= 0.f)
			return finish (s, 0.f, amount, makeupGain);
		return finish (s, softClip (reshape (s, softClip (u, s.a1)), s.a2), amount, makeupGain);
	}

	/** The shaper's values from one step to the next. */
	struct Shaping
	{
		float x = 0.f;  // stage input
		float bw = 0.f; // envelope-driven reduction of the limits and the output
		float a1 = 0.f; // first limit
		float a2 = 0.f; // second limit
		float q = 1.f;  // divisor of the positive half
	};

	/** 1.-5.: the limits from the envelope and the drive u of the first
	    clip (limit a1) of the stage input x. Changes nothing. */
	float shape (float x, float amount, float tolerance, Shaping& s) const
	{
		s.x = x;
		if (amount <= 0.f)
			return 0.f;
		// 1.-4. Shaper limits, lowered as the envelope grows.
		const float env = envelope;
		const float p = -kColorAsymmetry * amount + 1.0f;
		const float k1 = -6.8f * amount + 9.0f;
		const float k2 = -6.0f * amount + 8.0f;
		s.bw = (env / (env + 1.0f)) * (0.34f * amount);
		const float scale = (1.0f - 0.5f * s.bw) * tolerance;
		s.a1 = scale * k1;
		s.a2 = scale * k2;
		// 5. The positive half reaches the first limit earlier: asymmetric.
		const bool positive = x > 0.f;
		const float u = positive ? p * x : x;
		s.q = positive ? p : 1.0f;
		return u;
	}

	/** 6.: the drive of the second clip (limit a2), from the first clip. */
	static float reshape (const Shaping& s, float firstClipped) { return firstClipped / s.q; }

	/** 6.-9.: from the second clip (the shaped signal), the harmonics
	    high-pass, the envelope and the output with noise. With `amount` at
	    0 the memory runs on silence, so that it decays while the stage is off. */
	float finish (const Shaping& s, float shaped, float amount, float makeupGain)
	{
		const float x = s.x;
		const float env = envelope;
		if (amount <= 0.f)
		{
			const float h = highPassState;
			const float v = (0.f - h) * highPassCoef;
			highPassState = flush (h + v + v);
			envelope = flush (env - releaseCoef * env);
			return x + nextNoise (noise) * kNoiseLevel;
		}
		// 7. High-pass the added harmonics.
		const float h = shaped - x;
		const float hp = h - onePoleStep (h, highPassCoef, highPassState);
		// 8. Envelope of the shaped signal.
		const float mag = std::fabs (shaped);
		envelope = flush (env + (mag - env) * (mag > env ? attackCoef : releaseCoef));
		// 9.
		return ((hp * amount + x) * (1.0f - s.bw)) * makeupGain + nextNoise (noise) * kNoiseLevel;
	}
};

struct ShelfStage
{
	float state = 0.f;
	std::uint32_t noise = 0;

	/** First-order shelf with one-pole gain G (see onePoleGain) and its
	    step soft-clipped at the stage's limit: a low shelf boosts the
	    low-passed part by `gain`, a high shelf the rest. The clip's drive... */
	float drive (float x, float G) const { return G * (x - state); }
	/** ...and, given the clipped step v, the output with noise. */
	float finish (float x, float v, float gain, bool highShelf)
	{
		const float lp = state + v;
		state = flush (v + lp);
		const float y = (highShelf ? (x - lp) : lp) * (gain - 1.0f) + x;
		return y + nextNoise (noise) * kNoiseLevel;
	}

	/** One whole sample with a scalar tanh call. */
	float process (float own, float other, float G, float gain, float limit, bool highShelf)
	{
		const float x = own + kCrosstalk * other;
		return finish (x, softClip (drive (x, G), limit), gain, highShelf);
	}
};

struct ShaveStage
{
	float detectorCoef[2] = {}; // tangent of the 8 kHz detectors, left, right
	float cutCoef[2] = {};      // tangent of the 5.5 kHz cut filters, left, right
	float detectorStates[2][2] = {};
	float cutState[2] = {};
	float attackCoef = 0.f;
	float fastReleaseCoef = 0.f;
	float slowReleaseCoef = 0.f;
	float fastEnvelope = 0.f;
	float slowEnvelope = 0.f;
	std::uint32_t noise[2] = {}; // left, right
	float gainReductionDb = 0.f; // of the last sample

	/** Soft knee 10 dB wide, slope 2/3 above it: level over the threshold
	    (dB) to the wanted reduction (dB). */
	static float knee (float overDb)
	{
		if (overDb >= 5.0f)
			return kKneeSlope * overDb;
		if (overDb > -5.0f)
			return ((overDb + 5.0f) * (kKneeSlope * (overDb + 5.0f))) / 20.0f;
		return 0.f;
	}

	/** The terms that depend only on the fixed tangents: once per block. */
	struct Coefficients
	{
		SvfCoefficients detector[2];
		float cutGain[2]; // one-pole gains of the cut filters without reduction
	};
	Coefficients coefficients () const
	{
		return {{SvfCoefficients::of (detectorCoef[0]), SvfCoefficients::of (detectorCoef[1])},
		        {onePoleGain (cutCoef[0]), onePoleGain (cutCoef[1])}};
	}

	/** Dynamic high-frequency reducer on both channels; sets
	    gainReductionDb. One whole sample with a scalar tanh call; the
	    engine runs the three steps below (detect, reduce around its tanh,
	    cut), in that order for each sample. */
	void process (float inL, float inR, const Coefficients& k, float on, float thresholdDb, float& outL,
	              float& outR)
	{
		const float x[2] = {inL + kCrosstalk * inR, inR + kCrosstalk * inL};
		const float mix = detect (x[0], x[1], k, thresholdDb);
		const bool saturates = reduces (mix, on);
		const Reduction reduction = reduce (saturates ? softClip (mix, kMaxGainReductionDb) : 0.f, on);
		outL = cut (0, x[0], reduction, k);
		outR = cut (1, x[1], reduction, k);
	}

	/** 1.-4. Detectors and envelopes on the stage inputs x (with crosstalk):
	    the mix of the two envelopes. */
	float detect (float xL, float xR, const Coefficients& k, float thresholdDb)
	{
		// 1. Detectors: the louder 8 kHz band of the two channels.
		const SvfOutput dl = tickSvf (xL, k.detector[0], detectorStates[0][0], detectorStates[0][1]);
		const SvfOutput dr = tickSvf (xR, k.detector[1], detectorStates[1][0], detectorStates[1][1]);
		const float bandL = std::fabs (dl.band);
		const float bandR = std::fabs (dr.band);
		const float det = bandL < bandR ? bandR : bandL;

		// 2. Wanted reduction from the level over the threshold.
		const float c = det > 1e-7f ? knee (20.0f * exactLog10 (det) - thresholdDb) : 0.f;

		// 3. Fast and slow envelopes share the attack.
		const float fast = fastEnvelope;
		fastEnvelope = flush (fast + (c - fast) * (c > fast ? attackCoef : fastReleaseCoef));
		const float slow = slowEnvelope;
		slowEnvelope = flush (slow + (c - slow) * (c > slow ? attackCoef : slowReleaseCoef));
		return 0.85f * fastEnvelope + 0.15f * slowEnvelope;
	}

	/** The reduction of one sample and the terms the cut filters take from it. */
	struct Reduction
	{
		float db = 0.f;
		float r = 1.f;  // sqrt of the linear gain: moves the cut frequency
		float m1 = 0.f; // linear gain - 1
		float m2 = 0.f; // (1 - linear gain) * 0.03
	};

	/** 4. Whether the envelope mix saturates into a reduction, soft-clipped
	    at kMaxGainReductionDb (with `on` at 0 the product is 0 anyway, so
	    the clip is skipped). */
	static bool reduces (float mix, float on) { return mix > 0.0001f && on != 0.f; }

	/** 4.-5. The reduction from the clipped mix (0 when it does not
	    `reduce`); sets gainReductionDb. */
	Reduction reduce (float clippedMix, float on)
	{
		float gr = clippedMix;
		gr = gr * on;
		gainReductionDb = gr;

		// 5. Linear gain of -gr dB for the band above the moving cut.
		Reduction reduction;
		reduction.db = gr;
		if (gr > 0.f)
		{
			const float d = exactExp (-gr * kDbToLog);
			reduction.r = std::sqrt (d);
			reduction.m1 = d - 1.0f;
			reduction.m2 = (1.0f - d) * 0.03f;
		}
		return reduction;
	}

	/** 6.-7. Dynamic cut of channel ch on its stage input x, a little
	    stronger for large values; adds the channel's noise. Without
	    reduction r is 1 and the cut's gain is the fixed one. */
	float cut (int ch, float x, const Reduction& reduction, const Coefficients& k)
	{
		const float G = reduction.db > 0.f ? onePoleGain (cutCoef[ch] * reduction.r) : k.cutGain[ch];
		const float hp = x - onePoleStep (x, G, cutState[ch]);
		const float t = hp / (std::fabs (hp) + 1.0f);
		return ((t * (t * reduction.m2) + 1.0f) * hp) * reduction.m1 + x + nextNoise (noise[ch]) * kNoiseLevel;
	}
};

struct WidenStage
{
	float sideLowPassState = 0.f;
	std::uint32_t midNoise = 0;
	std::uint32_t sideNoise = 0;
	float sideLowPassCoef = 0.f; // one-pole gain of the 120 Hz side split
	float gainLeft = 0.f;        // tolerance gains of the side signal
	float gainRight = 0.f;

	/** Mid/side width; the side band below ~120 Hz is narrowed with the
	    width but never widened. No crosstalk here. */
	void process (float inL, float inR, float width, float& outL, float& outR)
	{
		const float mid = (inL + inR) * 0.5f + nextNoise (midNoise) * kNoiseLevel;
		const float side = (inL * gainLeft - inR * gainRight) * 0.5f + nextNoise (sideNoise) * kNoiseLevel;
		const float lp = onePoleStep (side, sideLowPassCoef, sideLowPassState);
		const float side2 = (side - lp) * width + (width < 1.0f ? width * lp : lp);
		outL = mid + side2;
		outR = mid - side2;
	}
};

struct HissSource
{
	float lowPassState[2] = {};
	std::uint32_t noise[2] = {};
	float lowPassCoef = 0.f; // one-pole gain of the 1.8 kHz low-pass

	/** Adds low-passed white noise to both channels. */
	void process (float& left, float& right)
	{
		left = left + onePoleStep (nextNoise (noise[0]), lowPassCoef, lowPassState[0]) * kHissLevel;
		right = right + onePoleStep (nextNoise (noise[1]), lowPassCoef, lowPassState[1]) * kHissLevel;
	}
};

//------------------------------------------------------------------------
} // namespace Talven
