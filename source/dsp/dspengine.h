//------------------------------------------------------------------------
// LumBrask DSP engine: the stereo stage chain and its state.
//
// Plain C++ with no plug-in SDK dependency. Audio and all per-sample state
// are single precision; the sample rate, the tolerance multipliers and all
// coefficient computations are double precision, rounded to single
// precision when stored. The output is bit-exact from build to build, so
// the order of every floating-point operation below matters.
//------------------------------------------------------------------------
#pragma once

#include "dsp/dspstages.h"
#include "params.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Talven {

//------------------------------------------------------------------------
/** Left and right sample pointers of one block of one bus. */
struct ChannelPair
{
	float* left = nullptr;
	float* right = nullptr;
};

//------------------------------------------------------------------------
/** A control value that moves one step toward its target on every sample. */
struct SmoothedValue
{
	float current = 0.f;
	float target = 0.f;
	float coefficient = 0.f;
};

//------------------------------------------------------------------------
/** The complete state of the stereo chain. A plain data model: the members
    are public so that tests can check every figure. Not thread-safe: every
    call must finish before the next one begins. */
//------------------------------------------------------------------------
class DspEngine
{
public:
	static constexpr int kNumTolerances = 16;
	static constexpr int kNumSmoothedValues = 15;

	/** Default steps at 44100 Hz, targets reached. Main thread. */
	DspEngine ();

	/** Full set-up and restart for a sample rate; a rate that is not above 0
	    (or NaN) means 44100. Keeps only `steps`. Main thread. */
	void setSampleRate (double rate);
	/** Clears the signal states; keeps noise, smoothing, coefficients. Main thread. */
	void reset ();
	/** Stores new steps; recomputes the targets only when one changed.
	    Main thread (state restore) or audio thread. */
	void setParams (const ParamSteps& newSteps);
	/** Derives the fifteen targets from `steps`; run by setParams and setSampleRate. */
	void updateTargets ();
	/** One block of the chain. Refuses (changing nothing) null pointers and
	    counts below 1. The output pair may be the input pair's buffers.
	    Audio thread. */
	void process (const ChannelPair& input, const ChannelPair& output, int32 numSamples);

	/** The fifteen smoothed values in declaration order. */
	std::array<SmoothedValue*, kNumSmoothedValues> smoothedValues ();
	/** True while a smoothing step would still change a smoothed value. */
	bool isGliding () const;

	//--- data model, in this order ---
	ParamSteps steps;
	float blockPeaks[4] = {}; // input stage L, R; output L, R
	float blockGainReductionDb = 0.f;
	double sampleRate = 44100.0;
	std::uint32_t inputNoise[2] = {};
	HighPassStage highPassStages[2];
	ColorStage colorStages[2];
	ShelfStage lowShelves[2];
	ShelfStage highShelves[2];
	ShaveStage shaveStage;
	WidenStage widenStage;
	std::uint32_t outputNoise[2] = {};
	HissSource hissSource;

	SmoothedValue inGainCut;
	SmoothedValue inGainBoost;
	SmoothedValue outGainCut;
	SmoothedValue outGainBoost;
	SmoothedValue hpfCoef;
	SmoothedValue hpfOn;
	SmoothedValue colorAmount;
	SmoothedValue colorGain;
	SmoothedValue lfCoef;
	SmoothedValue lfGain;
	SmoothedValue hfCoef;
	SmoothedValue hfGain;
	SmoothedValue shaveOn;
	SmoothedValue shaveThresholdDb;
	SmoothedValue width;

	double tolerances[kNumTolerances] = {}; // 0..7 left, 8..15 right

private:
	template <bool Gliding>
	void processBlock (const ChannelPair& input, const ChannelPair& output, int32 numSamples);
};

//------------------------------------------------------------------------
/** The processor's owner of one engine, allocated once here. Holds the
    meters of the last processed block. Neither copied nor moved. */
//------------------------------------------------------------------------
class DspEngineHolder
{
public:
	/** Main thread. */
	DspEngineHolder ();
	~DspEngineHolder ();
	DspEngineHolder (const DspEngineHolder&) = delete;
	DspEngineHolder& operator= (const DspEngineHolder&) = delete;

	/** Main thread. */
	void setSampleRate (double rate);
	/** Main thread. */
	void reset ();
	/** Audio thread, or main thread when no process call can run. */
	void setParams (const ParamSteps& steps);
	/** Audio thread. Copies the engine's block meters afterwards, also when
	    the engine refused the block (they are then the previous block's). */
	void process (const ChannelPair& input, const ChannelPair& output, int32 numSamples);

	DspEngine& getEngine () { return *engine; }
	const DspEngine& getEngine () const { return *engine; }

	float blockPeaks[4] = {}; // input L, R; output L, R
	float blockGainReductionDb = 0.f;

private:
	std::unique_ptr<DspEngine> engine;
};

//------------------------------------------------------------------------
} // namespace Talven
