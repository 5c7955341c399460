//------------------------------------------------------------------------
// LumBrask: the audio processor component.
//
// One input and one output bus, each mono or stereo, 32-bit samples. Keeps
// the ten stepped parameters as step indices, runs the DSP engine on every
// block (adapting mono buses to its stereo chain), holds five meters and
// reports them as output parameter changes on IDs 10..14, and saves and
// restores the steps as the processor state stream.
//------------------------------------------------------------------------
#pragma once

#include "dsp/dspengine.h"
#include "params.h"
#include "processor/latestvalue.h"

#include "public.sdk/source/vst/vstaudioeffect.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <memory>

namespace Talven {

//------------------------------------------------------------------------
/** A work buffer of zeroed samples. Growing it never throws: when memory is
    short it says so and keeps what it had. */
//------------------------------------------------------------------------
class WorkBuffer
{
public:
	std::size_t size () const { return count; }
	float* data () { return samples.get (); }
	const float* data () const { return samples.get (); }

private:
	friend bool assignWorkBuffers (WorkBuffer& a, WorkBuffer& b, std::size_t n);

	struct FreeSamples
	{
		void operator() (float* p) const { std::free (p); }
	};
	std::unique_ptr<float, FreeSamples> samples;
	std::size_t count = 0;
};

/** Sets both buffers to exactly n zeroed samples, or, when memory is short,
    leaves both as they were and returns false. */
bool assignWorkBuffers (WorkBuffer& a, WorkBuffer& b, std::size_t n);

//------------------------------------------------------------------------
/** A level meter's normalized value: (20 log10 |level| + 72) / 84 clamped to
    0..1, 0 for a level that is 0 or not a number. Any thread. */
float normalizeMeterLevel (float level);

/** The held-meter rule: a block value above the held one is taken at once;
    otherwise the held value decays, but never below the block's own value.
    A block value that is not a number counts as nothing. Any thread. */
float holdMeterValue (float held, float blockValue, float decay);

/** Folds the right channel into `output`: output[i] = (output[i] + right[i]) / 2. */
void mixToMono (float* output, const float* right, int32 numSamples);

//------------------------------------------------------------------------
/** The audio processor. process runs on the host's audio thread; every
    other entry point runs on the host's main thread. */
//------------------------------------------------------------------------
class LumBraskProcessor : public Steinberg::Vst::AudioEffect
{
public:
	/** Main thread. Default steps, engine at 44100 Hz, meters at 0. */
	LumBraskProcessor ();
	~LumBraskProcessor () SMTG_OVERRIDE;

	/** Factory creation function (context ignored). Main thread. */
	static Steinberg::FUnknown* createInstance (void* context);

	//--- IPluginBase / IComponent, main thread ---
	Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API terminate () SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API setActive (Steinberg::TBool state) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API setState (Steinberg::IBStream* state) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API getState (Steinberg::IBStream* state) SMTG_OVERRIDE;

	//--- IAudioProcessor ---
	/** Main thread, while inactive. */
	Steinberg::tresult PLUGIN_API setBusArrangements (Steinberg::Vst::SpeakerArrangement* inputs,
	                                                  Steinberg::int32 numIns,
	                                                  Steinberg::Vst::SpeakerArrangement* outputs,
	                                                  Steinberg::int32 numOuts) SMTG_OVERRIDE;
	/** Main thread. */
	Steinberg::tresult PLUGIN_API canProcessSampleSize (Steinberg::int32 symbolicSampleSize) SMTG_OVERRIDE;
	/** Main thread, while inactive. */
	Steinberg::tresult PLUGIN_API setupProcessing (Steinberg::Vst::ProcessSetup& setup) SMTG_OVERRIDE;
	/** Audio thread. */
	Steinberg::tresult PLUGIN_API process (Steinberg::Vst::ProcessData& data) SMTG_OVERRIDE;

	/** Audio thread: stores the step of a normalized value for IDs 0..9 and
	    ignores every other ID. */
	void setParamFromNormalized (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value);

	/** Audio thread only (or the main thread while no block can run): the
	    steps the last block worked with, restored state and that block's
	    parameter changes included. */
	const ParamSteps& blockSteps () const { return steps; }

private:
	friend class ProcessorProbe; // unit tests look at the meters and buffers

	/** One set of steps on its way between the threads. `generation`
	    counts the accepted setState calls the steps include. */
	struct StepsRecord
	{
		ParamSteps steps;
		Steinberg::uint32 generation = 0;
	};

	/** Takes a state restored since the last look into `steps`. Audio
	    thread, or main thread while inactive. */
	bool takeRestoredSteps ();

	WorkBuffer scratchIn;  // stands in for the right input of a mono input bus
	WorkBuffer scratchOut; // stands in for the right output of a mono output bus
	DspEngineHolder engineHolder;
	ParamSteps steps; // owned by process; by the main thread while inactive
	std::atomic<float> meterPeaks[5] = {{0.f}, {0.f}, {0.f}, {0.f}, {0.f}}; // in L, in R, out L, out R (linear), gain reduction (0..1)
	float lastSentMeters[5] = {};     // what the host last got, same order

	//--- hand-over of restored steps (see setState) ---
	LatestValue<StepsRecord> restoredToAudio; // setState -> process
	LatestValue<StepsRecord> blockToMain;     // process -> getState
	Steinberg::uint32 appliedGeneration = 0;  // owner of `steps`
	Steinberg::uint32 restoreGeneration = 0;  // main thread
	ParamSteps restoredSteps;                 // main thread: the last accepted setState
	StepsRecord lastBlockSteps;               // main thread: newest record from process
	bool active = false;                      // main thread
};

//------------------------------------------------------------------------
} // namespace Talven
