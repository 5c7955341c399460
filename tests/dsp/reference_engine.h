//------------------------------------------------------------------------
// LumBrask tests: a literal, test-only model of the DSP engine.
//
// Written independently of source/dsp, one sample at a time and one
// operation per line, in the order the chain defines, so that the shipped
// engine (chunked, stage by stage, with hoisted terms) can be compared with
// it bit for bit. Nothing here is optimised and nothing here ships.
//------------------------------------------------------------------------
#pragma once

#include "params.h"

#include <cstdint>

namespace Talven {
namespace Reference {

//------------------------------------------------------------------------
// Building blocks, each one sample. Exposed for the model's own checks.
//------------------------------------------------------------------------
/** A state value close to 0 (or not finite) is stored as 0. */
float flush (float v);
/** One xorshift step of `state`; the output as a value in [-1, 1). */
float whiteNoise (std::uint32_t& state);
/** limit x tanh (x / limit). */
float softClip (float x, float limit);
/** One-pole low-pass step with gain G on state s, optionally saturated; returns lp. */
float onePoleStep (float x, float G, float& s, bool saturate, float limit);

/** Outputs of one state-variable filter step (damping 1). */
struct SvfOutput
{
	float band;
	float low;
	float high;
};
SvfOutput tickSvf (float& ic1, float& ic2, float x, float g, bool saturate, float limit);

/** Double-precision helpers of the set-up. */
double prewarpedTangent (double frequency, double sampleRate);
float onePoleGainOfTangent (double tangent);
float timeConstantCoefficient (double seconds, double sampleRate);

//------------------------------------------------------------------------
struct Smoothed
{
	float current = 0.f;
	float target = 0.f;
	float coefficient = 0.f;
};

/** Index of each smoothed value, in the engine's declaration order. */
enum SmoothedIndex
{
	kInGainCut,
	kInGainBoost,
	kOutGainCut,
	kOutGainBoost,
	kHpfCoef,
	kHpfOn,
	kColorAmount,
	kColorGain,
	kLfCoef,
	kLfGain,
	kHfCoef,
	kHfGain,
	kShaveOn,
	kShaveThresholdDb,
	kWidth,
	kNumSmoothed
};

//------------------------------------------------------------------------
/** The whole chain as a plain model; the members mirror the engine's state
    one for one, per channel in [0] left and [1] right. */
//------------------------------------------------------------------------
class ReferenceEngine
{
public:
	ReferenceEngine ();

	void setSampleRate (double rate);
	void reset ();
	void setParams (const ParamSteps& newSteps);
	void updateTargets ();
	/** One block; refuses null pointers and counts below 1. In place is fine. */
	void process (const float* inL, const float* inR, float* outL, float* outR, int32 numSamples);

	ParamSteps steps;
	float blockPeaks[4] = {};
	float blockGainReductionDb = 0.f;
	double sampleRate = 44100.0;
	double tolerances[16] = {};
	Smoothed smoothed[kNumSmoothed];

	// Input stage
	std::uint32_t inputNoise[2] = {};
	// High-pass
	float hpOnePole[2] = {};
	float hpSvf1[2] = {};
	float hpSvf2[2] = {};
	std::uint32_t hpNoise[2] = {};
	// Color
	float colorHighPassState[2] = {};
	float colorHighPassCoef[2] = {};
	float colorAttackCoef[2] = {};
	float colorReleaseCoef[2] = {};
	float colorEnvelope[2] = {};
	std::uint32_t colorNoise[2] = {};
	// Shelves
	float lowShelfState[2] = {};
	std::uint32_t lowShelfNoise[2] = {};
	float highShelfState[2] = {};
	std::uint32_t highShelfNoise[2] = {};
	// Shave
	float shaveDetectorCoef[2] = {};
	float shaveCutCoef[2] = {};
	float shaveDetector1[2] = {};
	float shaveDetector2[2] = {};
	float shaveCutState[2] = {};
	float shaveAttackCoef = 0.f;
	float shaveFastReleaseCoef = 0.f;
	float shaveSlowReleaseCoef = 0.f;
	float shaveFastEnvelope = 0.f;
	float shaveSlowEnvelope = 0.f;
	std::uint32_t shaveNoise[2] = {};
	float shaveGainReductionDb = 0.f;
	// Widen
	float widenSideLowPassState = 0.f;
	float widenSideLowPassCoef = 0.f;
	float widenGain[2] = {};
	std::uint32_t widenMidNoise = 0;
	std::uint32_t widenSideNoise = 0;
	// Output stage and hiss
	std::uint32_t outputNoise[2] = {};
	float hissLowPassState[2] = {};
	float hissLowPassCoef = 0.f;
	std::uint32_t hissNoise[2] = {};

private:
	void processSample (float inL, float inR, float& outL, float& outR, const float tol[16],
	                    float peaks[4], float& maxGainReduction);
};

//------------------------------------------------------------------------
} // namespace Reference
} // namespace Talven
