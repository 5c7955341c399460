//------------------------------------------------------------------------
// LumBrask: the audio processor component.
//------------------------------------------------------------------------
#include "processor/processor.h"

#include "plugids.h"
#include "processor/processorstate.h"
#include "dsp/exactmath.h"
#include "dsp/exactmathdouble.h"

#include "base/source/fstreamer.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Talven {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

/** Work buffer length when the host announces no maximum block size. */
constexpr int32 kDefaultWorkBufferLength = 4096;

// Per-sample decay of the held meters (raised to the block length).
constexpr float kLevelDecayPerSample = 0.9995f;
constexpr float kGainReductionDecayPerSample = 0.999f;

// meterPeaks / lastSentMeters elements.
constexpr int32 kMeterInL = 0;
constexpr int32 kMeterInR = 1;
constexpr int32 kMeterOutL = 2;
constexpr int32 kMeterOutR = 3;
constexpr int32 kMeterGainReduction = 4;

/** The meters in the order they are reported, with their element. */
struct MeterReport
{
	ParamID id;
	int32 element;
};
constexpr MeterReport kMeterReports[5] = {
    {kParamInputMeterL, kMeterInL},
    {kParamInputMeterR, kMeterInR},
    {kParamGainReduction, kMeterGainReduction},
    {kParamOutputMeterL, kMeterOutL},
    {kParamOutputMeterR, kMeterOutR},
};

} // namespace

//------------------------------------------------------------------------
// Free helpers
//------------------------------------------------------------------------
bool assignWorkBuffers (WorkBuffer& a, WorkBuffer& b, std::size_t n)
{
	// calloc: zeroed, and a failure is a null pointer rather than an exception.
	float* newA = nullptr;
	float* newB = nullptr;
	if (n > 0)
	{
		newA = static_cast<float*> (std::calloc (n, sizeof (float)));
		newB = static_cast<float*> (std::calloc (n, sizeof (float)));
		if (!newA || !newB)
		{
			std::free (newA);
			std::free (newB);
			return false;
		}
	}
	a.samples.reset (newA);
	a.count = n;
	b.samples.reset (newB);
	b.count = n;
	return true;
}

//------------------------------------------------------------------------
float normalizeMeterLevel (float level)
{
	const double p = std::fabs (static_cast<double> (level));
	if (!(p > 0.0)) // silence, or not a number
		return 0.f;
	double x = (20.0 * exactLog10 (p) - kMeterFloorDb) / kMeterRangeDb;
	if (x < 0.0)
		x = 0.0;
	if (x > 1.0)
		x = 1.0;
	return static_cast<float> (x);
}

//------------------------------------------------------------------------
float holdMeterValue (float held, float blockValue, float decay)
{
	if (blockValue > held)
		return blockValue;
	const float decayed = held * decay;
	// Never below what this block measured: a steady signal holds steady.
	return blockValue > decayed ? blockValue : decayed;
}

//------------------------------------------------------------------------
void mixToMono (float* output, const float* right, int32 numSamples)
{
	for (int32 i = 0; i < numSamples; ++i)
		output[i] = (output[i] + right[i]) * 0.5f;
}

//------------------------------------------------------------------------
// LumBraskProcessor
//------------------------------------------------------------------------
LumBraskProcessor::LumBraskProcessor ()
{
	setControllerClass (kControllerUID);
}

//------------------------------------------------------------------------
LumBraskProcessor::~LumBraskProcessor () = default;

//------------------------------------------------------------------------
FUnknown* LumBraskProcessor::createInstance (void* /*context*/)
{
	return static_cast<IAudioProcessor*> (new LumBraskProcessor);
}

//------------------------------------------------------------------------
tresult PLUGIN_API LumBraskProcessor::initialize (FUnknown* context)
{
	const tresult result = Component::initialize (context);
	if (result != kResultOk)
		return result;

	// The base refuses a second initialisation only when it got a host
	// context; a repeated null-context call must not add the buses twice.
	if (getBusCount (kAudio, kInput) != 0 || getBusCount (kAudio, kOutput) != 0)
		return kResultOk;

	addAudioInput (STR16 ("Stereo In"), SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
	addAudioOutput (STR16 ("Stereo Out"), SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
	return kResultOk;
}

//------------------------------------------------------------------------
tresult PLUGIN_API LumBraskProcessor::terminate ()
{
	// Steps, engine and work buffers stay; the base drops the buses.
	return Component::terminate ();
}

//------------------------------------------------------------------------
tresult PLUGIN_API LumBraskProcessor::setBusArrangements (SpeakerArrangement* inputs, int32 numIns,
                                                          SpeakerArrangement* outputs, int32 numOuts)
{
	// One input and one output bus, each mono or stereo, in any combination.
	if (numIns != 1 || numOuts != 1 || !inputs || !outputs)
		return kResultFalse;
	const auto monoOrStereo = [] (SpeakerArrangement arr) {
		return arr == SpeakerArr::kMono || arr == SpeakerArr::kStereo;
	};
	if (!monoOrStereo (inputs[0]) || !monoOrStereo (outputs[0]))
		return kResultFalse;
	return AudioEffect::setBusArrangements (inputs, numIns, outputs, numOuts);
}

//------------------------------------------------------------------------
tresult PLUGIN_API LumBraskProcessor::canProcessSampleSize (int32 symbolicSampleSize)
{
	return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

//------------------------------------------------------------------------
tresult PLUGIN_API LumBraskProcessor::setupProcessing (ProcessSetup& setup)
{
	// 1. A state restored while processing that no block took: it reaches
	//    the engine before the set-up, as if setState had applied it.
	if (takeRestoredSteps ())
		engineHolder.setParams (steps);

	// 2. The engine for the new rate, then the current steps.
	engineHolder.setSampleRate (setup.sampleRate);
	engineHolder.setParams (steps);

	// 3. Work buffers for the announced block size.
	const int32 length = setup.maxSamplesPerBlock > 0 ? setup.maxSamplesPerBlock : kDefaultWorkBufferLength;
	const bool buffersReady = assignWorkBuffers (scratchIn, scratchOut, static_cast<std::size_t> (length));

	// 4. The base stores the setup and checks the sample size.
	const tresult result = AudioEffect::setupProcessing (setup);
	if (result == kResultOk && !buffersReady)
		return kOutOfMemory;
	return result;
}

//------------------------------------------------------------------------
tresult PLUGIN_API LumBraskProcessor::setActive (TBool state)
{
	if (state)
	{
		engineHolder.reset ();
		for (auto& peak : meterPeaks)
			peak.exchange (0.f);
		for (auto& sent : lastSentMeters)
			sent = 0.f;
	}
	active = state != 0;
	return Component::setActive (state);
}

//------------------------------------------------------------------------
// State and its hand-over to the audio thread.
//
// setState/getState run on the main thread while process may run on the
// audio thread. Nothing is locked and the audio thread never waits:
//
// - setState reads the stream into a local set, counts the restore
//   (restoreGeneration) and publishes {steps, generation} through the
//   wait-free mailbox `restoredToAudio`.
// - process takes the newest restore at the very start of a block, before
//   that block's parameter changes, and hands it to the engine there. So a
//   restore is in force from the first block starting after setState
//   answered, the block's own changes on top, never as a partial set, and
//   the engine never recomputes for setState while a block runs.
// - After the parameter intake, process publishes the steps it works with,
//   and the generation it has applied, through `blockToMain`.
// - getState writes that newest block's steps, unless a restore came after
//   the block's generation: then the restored steps, which are what the
//   next block will start from.
// - While inactive no block can run (the host calls process only between
//   setActive (true) and setActive (false)), so setState then applies the
//   restore at once on the main thread; setupProcessing takes a restore
//   that arrived while active but was never taken by a block.
//------------------------------------------------------------------------
bool LumBraskProcessor::takeRestoredSteps ()
{
	const StepsRecord* restored = restoredToAudio.take ();
	if (!restored)
		return false;
	steps = restored->steps;
	appliedGeneration = restored->generation;
	return true;
}

//------------------------------------------------------------------------
tresult PLUGIN_API LumBraskProcessor::setState (IBStream* state)
{
	// 1. No stream, nothing to read.
	if (!state)
		return kResultFalse;

	// 2.-3. Read into a set of defaults; a refused stream changes nothing.
	IBStreamer streamer (state, kLittleEndian);
	ParamSteps restored;
	if (!readProcessorState (streamer, restored))
		return kResultFalse;

	// 4. Hand all ten steps over (see above); the meters stay.
	++restoreGeneration;
	restoredSteps = restored;
	restoredToAudio.publish ({restored, restoreGeneration});
	if (!active && takeRestoredSteps ())
		engineHolder.setParams (steps);
	return kResultOk;
}

//------------------------------------------------------------------------
tresult PLUGIN_API LumBraskProcessor::getState (IBStream* state)
{
	if (!state)
		return kResultFalse;

	if (const StepsRecord* newest = blockToMain.take ())
		lastBlockSteps = *newest;
	const ParamSteps& current =
	    lastBlockSteps.generation == restoreGeneration ? lastBlockSteps.steps : restoredSteps;

	// A stream that refuses a write or takes fewer bytes holds no usable
	// state: the host must not store it as one.
	IBStreamer streamer (state, kLittleEndian);
	return writeProcessorState (streamer, current) ? kResultOk : kResultFalse;
}

//------------------------------------------------------------------------
void LumBraskProcessor::setParamFromNormalized (ParamID id, ParamValue value)
{
	if (id >= static_cast<ParamID> (kNumSteppedParams))
		return; // meters and unknown ids
	if (int32* step = steps.stepFor (id))
		*step = normalizedToStep (value, kParamSpecs[id].stepCount);
}

//------------------------------------------------------------------------
tresult PLUGIN_API LumBraskProcessor::process (ProcessData& data)
{
	// 0. Only 32-bit samples: a block of any other size (which setupProcessing
	//    refused) is not read as floats; nothing of it is touched.
	if (data.symbolicSampleSize != kSample32)
		return kResultFalse;

	// 1. A state restored since the last block, before this block's changes.
	if (takeRestoredSteps ())
		engineHolder.setParams (steps);

	// 2. Parameter intake: the last point of each queue governs the block.
	if (IParameterChanges* changes = data.inputParameterChanges)
	{
		const int32 queueCount = changes->getParameterCount ();
		for (int32 i = 0; i < queueCount; ++i)
		{
			IParamValueQueue* queue = changes->getParameterData (i);
			if (!queue)
				continue;
			const int32 pointCount = queue->getPointCount ();
			if (pointCount <= 0)
				continue;
			int32 sampleOffset = 0;
			ParamValue value = 0.;
			if (queue->getPoint (pointCount - 1, sampleOffset, value) != kResultOk)
				continue;
			setParamFromNormalized (queue->getParameterId (), value);
		}
	}
	blockToMain.publish ({steps, appliedGeneration});

	// 3. The engine follows the steps on every call.
	engineHolder.setParams (steps);

	// 4. Only a block with samples and channels on both first buses carries audio.
	if (data.numInputs == 0 || data.numOutputs == 0 || data.numSamples <= 0 || !data.inputs ||
	    !data.outputs)
		return kResultOk;
	AudioBusBuffers& inBus = data.inputs[0];
	AudioBusBuffers& outBus = data.outputs[0];
	if (inBus.numChannels <= 0 || outBus.numChannels <= 0 || !inBus.channelBuffers32 ||
	    !outBus.channelBuffers32)
		return kResultOk;

	const int32 numSamples = data.numSamples;
	const bool monoIn = inBus.numChannels == 1;
	const bool monoOut = outBus.numChannels == 1;
	float* inL = inBus.channelBuffers32[0];
	float* inR = monoIn ? nullptr : inBus.channelBuffers32[1];
	float* outL = outBus.channelBuffers32[0];
	float* outR = monoOut ? nullptr : outBus.channelBuffers32[1];
	if (!inL || (!monoIn && !inR) || !outL || (!monoOut && !outR))
		return kResultOk; // a host without sample memory gets nothing done

	// 5. Work buffers grow for a block longer than announced. When memory is
	//    short, mono buses go through the engine in pieces that fit (the
	//    chain works sample by sample, so the result is the same), and with
	//    no work buffer at all the block is silent.
	int32 pieceLength = numSamples;
	if (scratchIn.size () < static_cast<std::size_t> (numSamples) &&
	    !assignWorkBuffers (scratchIn, scratchOut, static_cast<std::size_t> (numSamples)) &&
	    (monoIn || monoOut))
		pieceLength = static_cast<int32> (scratchIn.size ());
	if (pieceLength <= 0)
	{
		std::memset (outL, 0, sizeof (float) * static_cast<std::size_t> (numSamples));
		if (outR)
			std::memset (outR, 0, sizeof (float) * static_cast<std::size_t> (numSamples));
		outBus.silenceFlags = monoOut ? 1 : 3;
		return kResultOk;
	}

	// 6.-7. Engine, with the mono sides standing in for a stereo pair; 12. a
	//       mono output gets the mean of the processed channels.
	float blockPeaks[4] = {};
	float blockGainReductionDb = 0.f;
	for (int32 offset = 0; offset < numSamples; offset += pieceLength)
	{
		const int32 length = std::min (pieceLength, numSamples - offset);
		ChannelPair input {inL + offset, monoIn ? scratchIn.data () : inR + offset};
		ChannelPair output {outL + offset, monoOut ? scratchOut.data () : outR + offset};
		if (monoIn)
			std::memcpy (scratchIn.data (), inL + offset, sizeof (float) * static_cast<std::size_t> (length));

		engineHolder.process (input, output, length);

		for (int32 k = 0; k < 4; ++k)
		{
			const float peak = std::fabs (engineHolder.blockPeaks[k]);
			if (offset == 0 || peak > blockPeaks[k])
				blockPeaks[k] = peak;
		}
		if (offset == 0 || engineHolder.blockGainReductionDb > blockGainReductionDb)
			blockGainReductionDb = engineHolder.blockGainReductionDb;

		if (monoOut)
			mixToMono (output.left, output.right, length);
	}

	// 8. Decay over this block's length.
	const float levelDecay = exactPow (kLevelDecayPerSample, static_cast<float> (numSamples));
	const float grDecay = exactPow (kGainReductionDecayPerSample, static_cast<float> (numSamples));

	// 9. Level meters.
	for (int32 k = kMeterInL; k <= kMeterOutR; ++k)
	{
		const float held = meterPeaks[k].load ();
		meterPeaks[k].exchange (holdMeterValue (held, blockPeaks[k], levelDecay));
	}

	// 10. Gain-reduction meter, as a fraction of its ceiling.
	float reduction = blockGainReductionDb / kMaxGainReductionDb;
	if (reduction < 0.f)
		reduction = 0.f;
	if (reduction > 1.f)
		reduction = 1.f;
	const float heldReduction = meterPeaks[kMeterGainReduction].load ();
	meterPeaks[kMeterGainReduction].exchange (holdMeterValue (heldReduction, reduction, grDecay));

	// 11. Report the meters whose value changed since the host last got them.
	if (IParameterChanges* outChanges = data.outputParameterChanges)
	{
		for (const MeterReport& meter : kMeterReports)
		{
			const float held = meterPeaks[meter.element].load ();
			const float value = meter.element == kMeterGainReduction ? held : normalizeMeterLevel (held);
			if (value == lastSentMeters[meter.element])
				continue;
			int32 queueIndex = 0;
			if (IParamValueQueue* queue = outChanges->addParameterData (meter.id, queueIndex))
			{
				int32 pointIndex = 0;
				queue->addPoint (0, static_cast<ParamValue> (value), pointIndex);
			}
			// Counted as sent even without a queue: offered again only on change.
			lastSentMeters[meter.element] = value;
		}
	}

	// 13.-14.
	outBus.silenceFlags = 0;
	return kResultOk;
}

//------------------------------------------------------------------------
} // namespace Talven
