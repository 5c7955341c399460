//------------------------------------------------------------------------
// LumBrask tests: the literal model of the DSP engine (see the header).
// Every expression keeps the evaluation order of the chain's definition;
// float is single precision, double is double precision, nothing else.
// Its tanh, log10 and exp are the chain's own (exactmath.h): the model
// states the arithmetic, not which C library the machine has.
//------------------------------------------------------------------------
#include "reference_engine.h"

#include "dsp/exactmath.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace Talven {
namespace Reference {

namespace {

//------------------------------------------------------------------------
// Constants of the chain, single precision.
constexpr float kCrosstalk = 0.00001f;
// Each stage's "+ noise" term is one white-noise value times this level; hiss (kHissLevel) is
// low-passed noise added once, before the output stage.
constexpr float kNoiseLevel = 0.0000013f;
constexpr float kHissLevel = 0.000011f;
// flush stores any magnitude strictly below this as exactly 0, so decaying filter states and
// envelopes end at 0.
constexpr float kFlushThreshold = 1e-25f;
// When a smoothed value is closer than this to its target, it is set to the target, so every ramp
// ends exactly on it.
constexpr float kSnapThreshold = 1e-9f;
// Times a stage tolerance this gives the soft-clip limit of the input and output stages, e.g. 12 ×
// 1.005 = 12.06.
constexpr float kClipFactor = 12.f;
constexpr float kHighPassSaturation = 10.f;
constexpr float kShelfSaturation = 8.f;
// Scales the noise word read as a signed 32-bit integer to about ±1, e.g. 0x80000000 gives -1.
constexpr float kTwoToMinus31 = 1.f / 2147483648.f;

// Constants written as their exact single-precision values.
constexpr float kColorAsymmetry = 0.24000000953674316f; // 1 - 0.76 in float
constexpr float kKneeSlope = 0.66666662693023682f;      // 1 - 1/3 in float
// exp (-dB × this) turns a reduction in dB into a linear gain, e.g. 6 dB gives exp (-0.6908) ≈
// 0.501.
constexpr float kDbToNeper = 0.115129255f;              // ln (10) / 20
// These asserts keep the written literals equal to the float expressions they stand for, so the
// two forms cannot drift apart.
static_assert (kColorAsymmetry == 1.f - 0.76f, "color asymmetry constant");
static_assert (kKneeSlope == 1.f - 1.f / 3.f, "knee slope constant");

constexpr double kPi = 3.14159265358979323846;
// With this fixed seed, every call to setSampleRate draws the same sixteen tolerances, whatever
// the rate.
constexpr std::uint32_t kToleranceSeed = 5904357u;

// Noise seeds; consecutive rows differ by 0x9E3779B9.
constexpr std::uint32_t kSeedInputL = 0xFD2499DFu;
constexpr std::uint32_t kSeedInputR = 0x9B5C1398u;
constexpr std::uint32_t kSeedHighPassL = 0x39938D51u;
constexpr std::uint32_t kSeedHighPassR = 0xD7CB070Au;
constexpr std::uint32_t kSeedColorL = 0x760280C3u;
constexpr std::uint32_t kSeedColorR = 0x1439FA7Cu;
constexpr std::uint32_t kSeedLowShelfL = 0xB2717435u;
constexpr std::uint32_t kSeedLowShelfR = 0x50A8EDEEu;
constexpr std::uint32_t kSeedHighShelfL = 0xEEE067A7u;
constexpr std::uint32_t kSeedHighShelfR = 0x8D17E160u;
constexpr std::uint32_t kSeedShaveR = 0x2B4F5B19u; // right before left
constexpr std::uint32_t kSeedShaveL = 0xC986D4D2u;
constexpr std::uint32_t kSeedWidenSide = 0x67BE4E8Bu; // side before mid
constexpr std::uint32_t kSeedWidenMid = 0x05F5C844u;
constexpr std::uint32_t kSeedOutputL = 0xA42D41FDu;
constexpr std::uint32_t kSeedOutputR = 0x4264BBB6u;
constexpr std::uint32_t kSeedHissL = 0xE09C356Fu;
constexpr std::uint32_t kSeedHissR = 0x7ED3AF28u;

//------------------------------------------------------------------------
/** One tolerance multiplier from two Mersenne Twister outputs. */
double drawTolerance (std::mt19937& generator)
{
	// The two 32-bit outputs form b × 2^32 + a, with b as the high word; the sum is rounded to
	// double and then scaled by 2^-64.
	const double a = static_cast<double> (generator ());
	const double b = static_cast<double> (generator ());
	// Rounding can reach 2^64: with a = b = 0xFFFFFFFF the sum rounds up, u becomes 1.0, and the
	// clamp below steps it back.
	const double s = b * 4294967296.0 + a;
	double u = s * std::ldexp (1.0, -64);
	if (u >= 1.0)
		u = 1.0 - std::ldexp (1.0, -53); // the largest double below 1
	// Maps u in [0, 1) to a multiplier in [0.99, 1.01); u = 0.5 gives exactly 1.0.
	return (u * 0.02 - 0.01) + 1.0;
}

/** 10^(dB / 20) in double, dB the table's float widened. */
double gainOfDb (float db)
{
	// Example: -6 dB gives 0.501 and +6 dB gives 1.995.
	return std::pow (10.0, static_cast<double> (db) / 20.0);
}

// Keeps an out-of-range step inside its table, e.g. step 60 with high 48 gives 48 and step -3
// gives 0.
int32 clampStep (int32 step, int32 low, int32 high)
{
	return std::min (std::max (step, low), high);
}

/** Crosstalk input of one channel: own + kCrosstalk x other. */
float crosstalk (float own, float other)
{
	// Example: own 1 and other 1 give 1.00001.
	return own + kCrosstalk * other;
}

/** The "+ noise" term of a stage. */
float stageNoise (std::uint32_t& state)
{
	// Each call advances the given state, so the number and order of calls per sample fix every
	// later noise value.
	return whiteNoise (state) * kNoiseLevel;
}

} // namespace

//------------------------------------------------------------------------
// Building blocks
//------------------------------------------------------------------------
float flush (float v)
{
	// NaN fails both comparisons below and infinity lies outside them, so non-finite values are
	// caught here first.
	if (!std::isfinite (v))
		return 0.f;
	// The bounds are strict, so ±1e-25 itself is kept.
	if (-kFlushThreshold < v && v < kFlushThreshold)
		return 0.f;
	return v;
}

float whiteNoise (std::uint32_t& state)
{
	// Xorshift with shifts 13, 17 and 5; a state of 0 would stay 0, which is why every seed in
	// setSampleRate is nonzero.
	std::uint32_t x = state;
	x = x ^ (x << 13);
	x = x ^ (x >> 17);
	x = x ^ (x << 5);
	state = x;
	// The word is read as signed and rounded to float's 24 bits before it is scaled.
	const float n = static_cast<float> (static_cast<std::int32_t> (x));
	return n * kTwoToMinus31;
}

float softClip (float x, float limit)
{
	// Almost linear for small x and bounded by ±limit; x = limit gives about 0.762 × limit.
	return limit * exactTanh (x / limit);
}

float onePoleStep (float x, float G, float& s, bool saturate, float limit)
{
	// Trapezoidal one-pole: v is the step toward x, lp = s + v, and the state moves on to s + 2v.
	// For example, G = 0.5, s = 0 and x = 1 give lp = 0.5 and s = 1.
	float v = G * (x - s);
	if (saturate)
		v = limit * exactTanh (v / limit);
	const float lp = s + v;
	// Callers form the high-pass as x - lp from the returned low-pass.
	s = flush (v + lp);
	return lp;
}

SvfOutput tickSvf (float& ic1, float& ic2, float x, float g, bool saturate, float limit)
{
	// a1 = 1 / (g² + g + 1) is the damping-1 solve; g = 1 gives a1 = 1/3.
	const float a1 = 1.f / ((g + 1.f) * g + 1.f);
	const float ga1 = g * a1;
	float band = a1 * ic1 + ga1 * (x - ic2);
	float low = (ga1 * ic1 + ic2) + (g * ga1) * (x - ic2);
	// Both outputs are saturated before the states are updated, so the saturation also shapes the
	// filter memory.
	if (saturate)
	{
		band = limit * exactTanh (band / limit);
		low = limit * exactTanh (low / limit);
	}
	// Each state moves to twice its output minus itself, as the trapezoidal integrator does.
	ic1 = flush (2.f * band - ic1);
	ic2 = flush (2.f * low - ic2);
	// high = x - band - low, because the damping is 1.
	return {band, low, (x - band) - low};
}

double prewarpedTangent (double frequency, double sampleRate)
{
	// The frequency is clamped to [1 Hz, 0.49 × fs] so tan stays away from its pole at fs / 2; at
	// 44100 the ceiling is 21609 Hz, and 30 Hz gives about 0.002137.
	const double ceiling = (0.5 * sampleRate) * 0.98;
	const double m = std::min (ceiling, std::max (1.0, frequency));
	return std::tan (kPi * m / sampleRate);
}

float onePoleGainOfTangent (double tangent)
{
	// The tangent is narrowed to float before t / (1 + t), so the division is done in single
	// precision.
	const float t = static_cast<float> (tangent);
	return t / (1.f + t);
}

float timeConstantCoefficient (double seconds, double sampleRate)
{
	// n is the time constant in samples; 0.02 s at 44100 gives n = 882 and about 0.001133. Under
	// one sample the coefficient is 1, which means a jump.
	const double n = seconds * sampleRate;
	if (n < 1.0)
		return 1.f;
	return static_cast<float> (1.0 - std::exp (-1.0 / n));
}

//------------------------------------------------------------------------
// ReferenceEngine: set-up
//------------------------------------------------------------------------
ReferenceEngine::ReferenceEngine ()
{
	// A new engine therefore matches one that has been set to 44100 by setSampleRate.
	setSampleRate (44100.0);
}

//------------------------------------------------------------------------
void ReferenceEngine::setSampleRate (double rate)
{
	// 1. Rate
	const double fs = rate > 0.0 ? rate : 44100.0;
	// A rate that is zero or negative falls back to 44100.
	sampleRate = fs;

	// 2. Tolerances, drawn 0, 8, 1, 9, ..., 7, 15
	std::mt19937 generator (kToleranceSeed);
	for (int k = 0; k < 8; ++k)
	{
		// Index k is the left channel and k + 8 the right, by stage: 0 input, 1 high-pass, 2
		// color, 3 low shelf, 4 high shelf, 5 shave, 6 widen, 7 output.
		tolerances[k] = drawTolerance (generator);
		tolerances[k + 8] = drawTolerance (generator);
	}

	// 3. Noise seeds
	inputNoise[0] = kSeedInputL;
	inputNoise[1] = kSeedInputR;
	hpNoise[0] = kSeedHighPassL;
	hpNoise[1] = kSeedHighPassR;
	colorNoise[0] = kSeedColorL;
	colorNoise[1] = kSeedColorR;
	lowShelfNoise[0] = kSeedLowShelfL;
	lowShelfNoise[1] = kSeedLowShelfR;
	highShelfNoise[0] = kSeedHighShelfL;
	highShelfNoise[1] = kSeedHighShelfR;
	shaveNoise[0] = kSeedShaveL;
	shaveNoise[1] = kSeedShaveR;
	widenSideNoise = kSeedWidenSide;
	widenMidNoise = kSeedWidenMid;
	outputNoise[0] = kSeedOutputL;
	outputNoise[1] = kSeedOutputR;
	hissNoise[0] = kSeedHissL;
	hissNoise[1] = kSeedHissR;

	// 4. Color
	for (int ch = 0; ch < 2; ++ch)
	{
		const double tol = tolerances[ch == 0 ? 2 : 10];
		// The color high-pass corner is 150 Hz times the channel's color tolerance.
		colorHighPassCoef[ch] = onePoleGainOfTangent (prewarpedTangent (150.0 * tol, fs));
		colorAttackCoef[ch] = timeConstantCoefficient (0.012, fs);
		colorReleaseCoef[ch] = timeConstantCoefficient (0.22, fs);
		colorHighPassState[ch] = 0.f;
		colorEnvelope[ch] = 0.f;
	}

	// 5. Shave
	for (int ch = 0; ch < 2; ++ch)
	{
		const double tol = tolerances[ch == 0 ? 5 : 13];
		// The raw tangent is used as the detector SVF's g; the cut tangent is later scaled by r in
		// processSample.
		shaveDetectorCoef[ch] = static_cast<float> (prewarpedTangent (8000.0 * tol, fs));
		shaveCutCoef[ch] = static_cast<float> (prewarpedTangent (5500.0 * tol, fs));
		shaveDetector1[ch] = 0.f;
		shaveDetector2[ch] = 0.f;
		shaveCutState[ch] = 0.f;
	}
	// One set of shave coefficients serves both channels, because detection is linked.
	shaveAttackCoef = timeConstantCoefficient (0.001, fs);
	shaveFastReleaseCoef = timeConstantCoefficient (0.02, fs);
	shaveSlowReleaseCoef = timeConstantCoefficient (0.08, fs);
	shaveFastEnvelope = 0.f;
	shaveSlowEnvelope = 0.f;
	shaveGainReductionDb = 0.f;

	// 6. Widen
	widenSideLowPassState = 0.f;
	widenSideLowPassCoef = onePoleGainOfTangent (prewarpedTangent (120.0, fs));
	// The tolerance's deviation is shrunk a hundredfold, e.g. 1.01 becomes 1.0001.
	widenGain[0] = static_cast<float> ((tolerances[6] - 1.0) * 0.01 + 1.0);
	widenGain[1] = static_cast<float> ((tolerances[14] - 1.0) * 0.01 + 1.0);

	// 7. Hiss
	hissLowPassCoef = onePoleGainOfTangent (prewarpedTangent (1800.0, fs));

	// 8. Smoothing coefficient
	const float smoothing = timeConstantCoefficient (0.02, fs);
	// All fifteen values share one 20 ms smoothing coefficient.
	for (Smoothed& value : smoothed)
		value.coefficient = smoothing;

	// 9. Targets that stay while their stage is off
	const float hpf30 = static_cast<float> (prewarpedTangent (30.0, fs));
	// updateTargets writes these only while their stage is on, so hpf step 0 keeps the 30 Hz
	// tangent.
	smoothed[kHpfCoef].current = hpf30;
	smoothed[kHpfCoef].target = hpf30;
	// -13.875 is what the shave formula gives for step 1.
	smoothed[kShaveThresholdDb].current = -13.875f;
	smoothed[kShaveThresholdDb].target = -13.875f;

	// 10.
	updateTargets ();

	// 11. Clear and settle
	for (int ch = 0; ch < 2; ++ch)
	{
		hpOnePole[ch] = 0.f;
		hpSvf1[ch] = 0.f;
		hpSvf2[ch] = 0.f;
	}
	// Values start at their targets, so the first block after a rate change has no ramp.
	for (Smoothed& value : smoothed)
		value.current = value.target;
	for (int ch = 0; ch < 2; ++ch)
	{
		lowShelfState[ch] = 0.f;
		highShelfState[ch] = 0.f;
		hissLowPassState[ch] = 0.f;
	}
	for (float& peak : blockPeaks)
		peak = 0.f;
	blockGainReductionDb = 0.f;
}

//------------------------------------------------------------------------
void ReferenceEngine::updateTargets ()
{
	const double fs = sampleRate;

	// Input and output gain
	const double inGain = gainOfDb (kGainSteps[clampStep (steps.inputGain, 0, 48)]);
	// Exactly one of cut and boost differs from 1, e.g. +6 dB gives cut 1 and boost 1.995. Boost
	// also scales the input noise.
	smoothed[kInGainCut].target = static_cast<float> (inGain < 1.0 ? inGain : 1.0);
	smoothed[kInGainBoost].target = static_cast<float> (inGain > 1.0 ? inGain : 1.0);
	const double outGain = gainOfDb (kGainSteps[clampStep (steps.outputGain, 0, 48)]);
	smoothed[kOutGainCut].target = static_cast<float> (outGain < 1.0 ? outGain : 1.0);
	smoothed[kOutGainBoost].target = static_cast<float> (outGain > 1.0 ? outGain : 1.0);

	// High-pass
	if (steps.hpf <= 0)
	{
		smoothed[kHpfOn].target = 0.f;
	}
	else
	{
		smoothed[kHpfOn].target = 1.f;
		// Steps above 3 use entry 3; steps of 0 or below turn off only kHpfOn and leave the
		// coefficient target as it was.
		const float frequency = kHpfFrequencies[std::min (steps.hpf, 3)];
		smoothed[kHpfCoef].target = static_cast<float> (prewarpedTangent (frequency, fs));
	}

	// Color
	const float a = (static_cast<float> (clampStep (steps.color, 0, 40)) * 0.25f) / 10.f;
	smoothed[kColorAmount].target = a;
	const float a3 = a * 3.f;
	// Make-up gain of 3 × amount dB, e.g. amount 1 gives 3 dB ≈ 1.413.
	smoothed[kColorGain].target = static_cast<float> (std::pow (10.0, static_cast<double> (a3) / 20.0));

	// Low shelf
	const double lfGain = gainOfDb (kGainSteps[clampStep (steps.lfShape, 0, 48)]);
	smoothed[kLfGain].target = static_cast<float> (lfGain);
	const float lfTangent =
	    static_cast<float> (prewarpedTangent (kLfFrequencies[clampStep (steps.lfFreq, 0, 3)], fs));
	// Shelf tangent divided by √gain, with the gain floored at 1e-6; a gain of 4 halves the
	// tangent.
	smoothed[kLfCoef].target =
	    static_cast<float> (static_cast<double> (lfTangent) / std::sqrt (std::max (lfGain, 0.000001)));

	// High shelf
	const double hfGain = gainOfDb (kGainSteps[clampStep (steps.hfShape, 0, 48)]);
	smoothed[kHfGain].target = static_cast<float> (hfGain);
	const float hfTangent =
	    static_cast<float> (prewarpedTangent (kHfFrequencies[clampStep (steps.hfFreq, 0, 3)], fs));
	// Unlike the low shelf, the high shelf multiplies its tangent by √gain.
	smoothed[kHfCoef].target =
	    static_cast<float> (static_cast<double> (hfTangent) * std::sqrt (std::max (hfGain, 0.000001)));

	// Shave
	if (steps.shave <= 0)
	{
		smoothed[kShaveOn].target = 0.f;
	}
	else if (steps.shave <= 40)
	{
		smoothed[kShaveOn].target = 1.f;
		// Step 4 gives -15 dB and step 40 gives -28.5 dB; steps 1 to 3 lie above -15.
		smoothed[kShaveThresholdDb].target = -15.f - static_cast<float> (steps.shave - 4) * 0.375f;
	}
	else
	{
		smoothed[kShaveOn].target = 1.f;
		// Steps above 40 hold the step-40 threshold.
		smoothed[kShaveThresholdDb].target = -28.5f;
	}

	// Widen
	smoothed[kWidth].target = ((static_cast<float> (clampStep (steps.widen, 0, 40)) * 0.25f) - 5.f) / 5.f + 1.f;
}

//------------------------------------------------------------------------
void ReferenceEngine::setParams (const ParamSteps& newSteps)
{
	// When every step is unchanged, targets are not recomputed; updateTargets stays public for a
	// direct call.
	const bool same = newSteps.inputGain == steps.inputGain && newSteps.hpf == steps.hpf &&
	                  newSteps.color == steps.color && newSteps.lfFreq == steps.lfFreq &&
	                  newSteps.lfShape == steps.lfShape && newSteps.hfFreq == steps.hfFreq &&
	                  newSteps.hfShape == steps.hfShape && newSteps.shave == steps.shave &&
	                  newSteps.widen == steps.widen && newSteps.outputGain == steps.outputGain;
	if (same)
		return;
	steps = newSteps;
	updateTargets ();
}

//------------------------------------------------------------------------
void ReferenceEngine::reset ()
{
	// Clears filter states, envelopes and meters only; tolerances, coefficients, smoothed values
	// and noise states stay as they are.
	for (int ch = 0; ch < 2; ++ch)
	{
		hpOnePole[ch] = 0.f;
		hpSvf1[ch] = 0.f;
		hpSvf2[ch] = 0.f;
		colorHighPassState[ch] = 0.f;
		colorEnvelope[ch] = 0.f;
		lowShelfState[ch] = 0.f;
		highShelfState[ch] = 0.f;
		shaveDetector1[ch] = 0.f;
		shaveDetector2[ch] = 0.f;
		shaveCutState[ch] = 0.f;
		hissLowPassState[ch] = 0.f;
	}
	shaveFastEnvelope = 0.f;
	shaveSlowEnvelope = 0.f;
	shaveGainReductionDb = 0.f;
	widenSideLowPassState = 0.f;
	for (float& peak : blockPeaks)
		peak = 0.f;
	blockGainReductionDb = 0.f;
}

//------------------------------------------------------------------------
// ReferenceEngine: the chain
//------------------------------------------------------------------------
void ReferenceEngine::process (const float* inL, const float* inR, float* outL, float* outR,
                               int32 numSamples)
{
	// An invalid call returns before touching the outputs or the meters.
	if (inL == nullptr || inR == nullptr || outL == nullptr || outR == nullptr || numSamples <= 0)
		return;

	// Tolerances are narrowed once per block, because the stages multiply in float.
	float tol[16];
	for (int k = 0; k < 16; ++k)
		tol[k] = static_cast<float> (tolerances[k]);

	// [0], [1] are the input peaks and [2], [3] the output peaks; each block replaces the meters
	// instead of adding to them.
	float peaks[4] = {0.f, 0.f, 0.f, 0.f};
	float maxGainReduction = 0.f;
	for (int32 i = 0; i < numSamples; ++i)
	{
		// Both inputs are read before either output is written, which keeps in-place buffers
		// correct.
		const float l = inL[i];
		const float r = inR[i];
		float yl = 0.f;
		float yr = 0.f;
		processSample (l, r, yl, yr, tol, peaks, maxGainReduction);
		outL[i] = yl;
		outR[i] = yr;
	}
	for (int k = 0; k < 4; ++k)
		blockPeaks[k] = peaks[k];
	blockGainReductionDb = maxGainReduction;
}

//------------------------------------------------------------------------
void ReferenceEngine::processSample (float inL, float inR, float& outL, float& outR,
                                     const float tol[16], float peaks[4], float& maxGainReduction)
{
	// 2. Smoothing
	for (Smoothed& value : smoothed)
	{
		// Every value advances before any stage reads one: current += d × coefficient, so a step
		// from 0 to 1 at 0.001133 first reaches 0.001133.
		const float d = value.target - value.current;
		if (-kSnapThreshold < d && d < kSnapThreshold)
			value.current = value.target;
		else
			value.current = d * value.coefficient + value.current;
	}
	const float inGainCut = smoothed[kInGainCut].current;
	const float inGainBoost = smoothed[kInGainBoost].current;
	const float outGainCut = smoothed[kOutGainCut].current;
	const float outGainBoost = smoothed[kOutGainBoost].current;
	const float hpfCoef = smoothed[kHpfCoef].current;
	const float hpfOn = smoothed[kHpfOn].current;
	const float colorAmount = smoothed[kColorAmount].current;
	const float colorGain = smoothed[kColorGain].current;
	const float lfCoef = smoothed[kLfCoef].current;
	const float lfGain = smoothed[kLfGain].current;
	const float hfCoef = smoothed[kHfCoef].current;
	const float hfGain = smoothed[kHfGain].current;
	const float shaveOn = smoothed[kShaveOn].current;
	const float shaveThresholdDb = smoothed[kShaveThresholdDb].current;
	const float width = smoothed[kWidth].current;

	// 3. Input stage
	float in[2];
	// Both channels are mixed from the original inputs before either one changes.
	in[0] = (crosstalk (inL, inR) * inGainCut) * inGainBoost;
	in[1] = (crosstalk (inR, inL) * inGainCut) * inGainBoost;
	in[0] = softClip (in[0], kClipFactor * tol[0]);
	in[1] = softClip (in[1], kClipFactor * tol[8]);
	for (int ch = 0; ch < 2; ++ch)
	{
		// Input noise grows with the boost: at unity it is 1.5 × kNoiseLevel. The peak is taken
		// after the noise.
		in[ch] = in[ch] + stageNoise (inputNoise[ch]) * (0.5f + inGainBoost);
		peaks[ch] = std::max (peaks[ch], std::fabs (in[ch]));
	}

	// 4. High-pass
	float hp[2];
	for (int ch = 0; ch < 2; ++ch)
	{
		// Every stage up to the shave reads crosstalk from the previous stage's untouched array,
		// so the order of the channels does not matter.
		const float x = crosstalk (in[ch], in[1 - ch]);
		const float t = tol[ch == 0 ? 1 : 9];
		const float g = hpfCoef * t;
		const float S = kHighPassSaturation * t;
		const float G = g / (g + 1.f);
		// The one-pole and the SVF both run whether the stage is on or not, so their states stay
		// current.
		const float lp = onePoleStep (x, G, hpOnePole[ch], true, S);
		const float hp1 = x - lp;
		const SvfOutput svf = tickSvf (hpSvf1[ch], hpSvf2[ch], hp1, g, true, S);
		// The first term is the SVF's high output minus x; hpfOn crossfades from dry x to the
		// filtered signal, so switching fades smoothly.
		hp[ch] = (((hp1 - svf.band) - svf.low) - x) * hpfOn + x + stageNoise (hpNoise[ch]);
	}

	// 5. Color
	float colored[2];
	for (int ch = 0; ch < 2; ++ch)
	{
		const float x = crosstalk (hp[ch], hp[1 - ch]);
		const float A = colorAmount;
		const float env = colorEnvelope[ch];
		float& s = colorHighPassState[ch];
		// With the color off, the high-pass state still decays toward 0 and the envelope still
		// releases.
		if (A <= 0.f)
		{
			// One noise value is still drawn, so the noise sequence stays in step with the active
			// path.
			colored[ch] = x + stageNoise (colorNoise[ch]);
			const float v = (0.f - s) * colorHighPassCoef[ch];
			s = flush (s + v + v);
			colorEnvelope[ch] = flush (env - colorReleaseCoef[ch] * env);
			continue;
		}
		const float t = tol[ch == 0 ? 2 : 10];
		// Positive inputs are scaled by p before the inner tanh and divided by p after it, which
		// makes the curve asymmetric. A = 1 gives p = 0.76, k1 = 2.2 and k2 = 2.
		const float p = -kColorAsymmetry * A + 1.f;
		const float k1 = -6.8f * A + 9.f;
		const float k2 = -6.f * A + 8.f;
		// bw rises with the envelope: env 1 and A 1 give 0.17, and the scale becomes 0.915 × t.
		const float bw = (env / (env + 1.f)) * (0.34f * A);
		const float scale = (1.f - 0.5f * bw) * t;
		const float A1 = scale * k1;
		const float A2 = scale * k2;
		float u = x;
		float q = 1.f;
		if (x > 0.f)
		{
			u = p * x;
			q = p;
		}
		// An inner and an outer tanh stage with limits A1 and A2.
		const float shaped = A2 * exactTanh (((exactTanh (u / A1) * A1) / q) / A2);
		const float h = shaped - x;
		// Only the part of the distortion residue h above the color high-pass corner is mixed back
		// in.
		const float v = (h - s) * colorHighPassCoef[ch];
		const float lp = s + v;
		s = flush (v + lp);
		const float hpPart = h - lp;
		const float magnitude = std::fabs (shaped);
		// The envelope uses attack while the level rises and release otherwise.
		const float c = magnitude > env ? colorAttackCoef[ch] : colorReleaseCoef[ch];
		colorEnvelope[ch] = flush (env + (magnitude - env) * c);
		// (1 - bw) lowers the level as the envelope grows; colorGain makes up the level.
		colored[ch] = ((hpPart * A + x) * (1.f - bw)) * colorGain + stageNoise (colorNoise[ch]);
	}

	// 6. Low shelf
	float lowShelved[2];
	for (int ch = 0; ch < 2; ++ch)
	{
		const float x = crosstalk (colored[ch], colored[1 - ch]);
		const float t = tol[ch == 0 ? 3 : 11];
		const float g = lfCoef * t;
		const float G = g / (g + 1.f);
		const float lp = onePoleStep (x, G, lowShelfState[ch], true, kShelfSaturation * t);
		// Lows are scaled by lfGain and the rest passes unchanged; a gain of 1 leaves x as it is.
		lowShelved[ch] = lp * (lfGain - 1.f) + x + stageNoise (lowShelfNoise[ch]);
	}

	// 7. High shelf
	float highShelved[2];
	for (int ch = 0; ch < 2; ++ch)
	{
		const float x = crosstalk (lowShelved[ch], lowShelved[1 - ch]);
		const float t = tol[ch == 0 ? 4 : 12];
		const float g = hfCoef * t;
		const float G = g / (g + 1.f);
		const float lp = onePoleStep (x, G, highShelfState[ch], true, kShelfSaturation * t);
		// The high shelf works on x - lp, the high part.
		highShelved[ch] = (x - lp) * (hfGain - 1.f) + x + stageNoise (highShelfNoise[ch]);
	}

	// 8. Shave
	float shaved[2];
	{
		float x[2];
		x[0] = crosstalk (highShelved[0], highShelved[1]);
		x[1] = crosstalk (highShelved[1], highShelved[0]);

		// 8.1 Detectors
		const SvfOutput detL = tickSvf (shaveDetector1[0], shaveDetector2[0], x[0], shaveDetectorCoef[0], false, 0.f);
		const SvfOutput detR = tickSvf (shaveDetector1[1], shaveDetector2[1], x[1], shaveDetectorCoef[1], false, 0.f);
		// The detection is linked: the louder band output of the two channels drives one reduction
		// for both.
		const float det = std::max (std::fabs (detL.band), std::fabs (detR.band));

		// 8.2 Over-threshold level through the knee
		float c = 0.f;
		// Quiet signals keep c at 0, so log10 never sees 0.
		if (det > 1e-7f)
		{
			const float o = 20.f * exactLog10 (det) - shaveThresholdDb;
			// The quadratic knee meets its ends: o = -5 gives 0 and o = 5 gives 5 × slope, which
			// is the linear branch's value there.
			if (o >= 5.f)
				c = kKneeSlope * o;
			else if (o > -5.f)
				c = ((o + 5.f) * (kKneeSlope * (o + 5.f))) / 20.f;
			else
				c = 0.f;
		}

		// 8.3 Envelopes
		const float fast = shaveFastEnvelope;
		const float slow = shaveSlowEnvelope;
		// Both envelopes share the 1 ms attack; their releases are 20 ms and 80 ms. They run even
		// while the stage is off.
		shaveFastEnvelope = flush (fast + (c - fast) * (c > fast ? shaveAttackCoef : shaveFastReleaseCoef));
		shaveSlowEnvelope = flush (slow + (c - slow) * (c > slow ? shaveAttackCoef : shaveSlowReleaseCoef));

		// 8.4 Gain reduction
		const float mix = 0.85f * shaveFastEnvelope + 0.15f * shaveSlowEnvelope;
		float gr = 0.f;
		// The reduction stays below 6 dB: a mix of 6 gives about 4.57 dB.
		if (mix > 0.0001f)
			gr = 6.f * exactTanh (mix / 6.f);
		// The smoothed shaveOn fades the reduction in and out instead of switching it.
		gr = gr * shaveOn;
		shaveGainReductionDb = gr;
		maxGainReduction = std::max (maxGainReduction, gr);

		// 8.5 Cut depth
		float r = 1.f;
		float m1 = 0.f;
		float m2 = 0.f;
		if (gr > 0.f)
		{
			// gr = 6 dB gives D ≈ 0.501, r ≈ 0.708, m1 ≈ -0.499 and m2 ≈ 0.015.
			const float D = exactExp (-gr * kDbToNeper);
			r = std::sqrt (D);
			m1 = D - 1.f;
			m2 = (1.f - D) * 0.03f;
		}

		// 8.6, 8.7 Dynamic cut
		for (int ch = 0; ch < 2; ++ch)
		{
			// r < 1 lowers the cut corner as the reduction deepens; with gr = 0, r = 1 and the
			// filter still runs.
			const float g = shaveCutCoef[ch] * r;
			const float G = g / (g + 1.f);
			const float lp = onePoleStep (x[ch], G, shaveCutState[ch], false, 0.f);
			const float hpPart = x[ch] - lp;
			const float t = hpPart / (std::fabs (hpPart) + 1.f);
			// x + m1 × hpPart × (1 + m2 × t²), with t bounded inside (-1, 1); with m1 = 0 only x
			// and the noise remain.
			shaved[ch] = ((t * (t * m2) + 1.f) * hpPart) * m1 + x[ch] + stageNoise (shaveNoise[ch]);
		}
	}

	// 9. Widen (no crosstalk)
	float L = 0.f;
	float R = 0.f;
	{
		const float yL = shaved[0];
		const float yR = shaved[1];
		// The mid noise is drawn before the side noise.
		const float mid = (yL + yR) * 0.5f + stageNoise (widenMidNoise);
		const float side = (yL * widenGain[0] - yR * widenGain[1]) * 0.5f + stageNoise (widenSideNoise);
		// Side content below 120 Hz is split off here.
		const float v = (side - widenSideLowPassState) * widenSideLowPassCoef;
		const float lp = widenSideLowPassState + v;
		widenSideLowPassState = flush (v + lp);
		// Lows of the side follow the width only when narrowing; widening scales the part above
		// 120 Hz alone. Width 0 gives mono.
		const float side2 = (side - lp) * width + (width < 1.f ? width * lp : lp);
		// With width 1, unity widenGain and no noise, L = yL and R = yR.
		L = mid + side2;
		R = mid - side2;
	}

	// 10. Hiss
	float hissed[2] = {L, R};
	for (int ch = 0; ch < 2; ++ch)
	{
		// Hiss is added on every sample whatever the settings, from full-scale noise low-passed at
		// 1800 Hz.
		const float w = whiteNoise (hissNoise[ch]);
		float& s = hissLowPassState[ch];
		const float v = (w - s) * hissLowPassCoef;
		const float lp = s + v;
		s = flush (v + lp);
		// The level is applied after the low-pass, so the filter state holds unscaled noise.
		hissed[ch] = hissed[ch] + lp * kHissLevel;
	}

	// 11. Output stage
	float out[2];
	// The output stage mirrors the input stage, with tolerances 7 and 15.
	out[0] = (crosstalk (hissed[0], hissed[1]) * outGainCut) * outGainBoost;
	out[1] = (crosstalk (hissed[1], hissed[0]) * outGainCut) * outGainBoost;
	out[0] = softClip (out[0], kClipFactor * tol[7]);
	out[1] = softClip (out[1], kClipFactor * tol[15]);
	for (int ch = 0; ch < 2; ++ch)
	{
		out[ch] = out[ch] + stageNoise (outputNoise[ch]) * (0.5f + outGainBoost);
		// Output peaks include the output noise.
		peaks[2 + ch] = std::max (peaks[2 + ch], std::fabs (out[ch]));
	}
	outL = out[0];
	outR = out[1];
}

//------------------------------------------------------------------------
} // namespace Reference
} // namespace Talven
