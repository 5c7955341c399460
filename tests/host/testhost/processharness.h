//------------------------------------------------------------------------
// ProcessHarness and ProcessorSession: driving an IAudioProcessor.
//
// ProcessHarness owns what a host hands to process (): the channel buffers
// and AudioBusBuffers of one input and one output bus, the ProcessData and
// the two ParameterChanges lists. Everything is allocated by the constructor
// and by configure (); process () itself allocates nothing.
//
//   ProcessHarness h (2, 2, 4096);          // stereo in, stereo out, up to 4096 samples
//   h.fillInput (0, 0.5f);
//   h.inputChanges ().addChange (8, 1.0);
//   h.process (processor, 512);             // numSamples 512, 32-bit
//   h.output (1)[0]; h.outputChanges ().lastValue (10, v);
//
// Per block, process () first empties outputChanges (), then calls
// IAudioProcessor::process, then empties inputChanges () (a block's input
// changes are one-shot, as in a host). Call with keepInputChanges to send
// the same input changes again.
//
// Layout switches (kept until changed):
//   configure (in, out, max)      channel counts (0 allowed: a bus with no channels)
//   setBusCounts (nIn, nOut)      numInputs / numOutputs (0 or 1; 0 gives a null bus pointer)
//   setNullChannelBuffers (true)  channelBuffers32 null on both buses
//   setInPlace (true)             output channels share the input channels' memory
//   setSendInputChanges (false)   inputParameterChanges null
//   setSendOutputChanges (false)  outputParameterChanges null
//   setSymbolicSampleSize (s)     ProcessData::symbolicSampleSize (default kSample32)
//
// ProcessorSession holds one component (IComponent + IAudioProcessor) and
// runs the VST3 call order: initialize, setBusArrangements, setupProcessing,
// setActive (true), setProcessing (true) ... and back. Each step answers the
// plug-in's result. The destructor stops and releases; it must run before the
// PluginModule that made the component unloads.
//
// Thread: the harness may be driven from any one thread at a time (the audio
// thread in concurrency tests); the session's calls are main-thread calls.
//------------------------------------------------------------------------
#pragma once

#include "testhost/parameterchanges.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <string>
#include <vector>

namespace TestHost {

class PluginModule;

//------------------------------------------------------------------------
class ProcessHarness
{
public:
	ProcessHarness (Steinberg::int32 inputChannels = 2, Steinberg::int32 outputChannels = 2,
	                Steinberg::int32 maxSamples = 4096, Steinberg::int32 maxQueues = 32,
	                Steinberg::int32 maxPointsPerQueue = 64);
	ProcessHarness (const ProcessHarness&) = delete;
	ProcessHarness& operator= (const ProcessHarness&) = delete;

	/** New channel counts and capacity; buffers are zeroed. Allocates. */
	void configure (Steinberg::int32 inputChannels, Steinberg::int32 outputChannels,
	                Steinberg::int32 maxSamples);

	Steinberg::int32 inputChannels () const { return static_cast<Steinberg::int32> (inChannels.size ()); }
	Steinberg::int32 outputChannels () const { return static_cast<Steinberg::int32> (outChannels.size ()); }
	Steinberg::int32 maxSamples () const { return capacity; }

	/** Channel memory (maxSamples () floats). With setInPlace, output (c) is input (c)
	    for the channels both buses have. */
	float* input (Steinberg::int32 channel);
	float* output (Steinberg::int32 channel);

	void fillInput (Steinberg::int32 channel, float value);
	void fillInputs (float value);
	/** Copies samples into an input channel from position 0 (clipped to maxSamples). */
	void setInput (Steinberg::int32 channel, const std::vector<float>& samples);
	/** Fills every output channel with the value (to see what process wrote). */
	void fillOutputs (float value);
	/** The first n samples of an output channel. */
	std::vector<float> outputSamples (Steinberg::int32 channel, Steinberg::int32 n);

	ParameterChanges& inputChanges () { return inChanges; }
	ParameterChanges& outputChanges () { return outChanges; }

	void setBusCounts (Steinberg::int32 numInputs, Steinberg::int32 numOutputs);
	void setNullChannelBuffers (bool state);
	void setInPlace (bool state);
	void setSendInputChanges (bool state) { sendInputChanges = state; }
	void setSendOutputChanges (bool state) { sendOutputChanges = state; }
	void setSymbolicSampleSize (Steinberg::int32 size) { data.symbolicSampleSize = size; }
	void setProcessMode (Steinberg::int32 mode) { data.processMode = mode; }

	/** One block of numSamples (not checked against maxSamples: a test may send a
	    longer count only with buffers that hold it). Answers process ()'s result. */
	Steinberg::tresult process (Steinberg::Vst::IAudioProcessor* processor,
	                            Steinberg::int32 numSamples, bool keepInputChanges = false);

	/** The ProcessData of the last (or next) block, for inspection or tweaks. */
	Steinberg::Vst::ProcessData& processData () { return data; }
	Steinberg::Vst::AudioBusBuffers& inputBus () { return inBus; }
	Steinberg::Vst::AudioBusBuffers& outputBus () { return outBus; }

private:
	void rewire ();

	std::vector<std::vector<float>> inChannels;
	std::vector<std::vector<float>> outChannels;
	std::vector<float*> inPointers;
	std::vector<float*> outPointers;
	Steinberg::Vst::AudioBusBuffers inBus;
	Steinberg::Vst::AudioBusBuffers outBus;
	Steinberg::Vst::ProcessData data;
	ParameterChanges inChanges;
	ParameterChanges outChanges;
	Steinberg::int32 capacity {0};
	Steinberg::int32 numInputBuses {1};
	Steinberg::int32 numOutputBuses {1};
	bool nullChannelBuffers {false};
	bool inPlace {false};
	bool sendInputChanges {true};
	bool sendOutputChanges {true};
};

//------------------------------------------------------------------------
class ProcessorSession
{
public:
	ProcessorSession () = default;
	~ProcessorSession ();
	ProcessorSession (const ProcessorSession&) = delete;
	ProcessorSession& operator= (const ProcessorSession&) = delete;

	/** Creates the component of classId from the module's factory. False, with
	    error (), when it cannot be created or lacks IComponent or IAudioProcessor. */
	bool create (const PluginModule& module, const Steinberg::TUID classId);
	/** Takes an existing object (adds its own references). */
	bool attach (Steinberg::FUnknown* object);
	const std::string& error () const { return errorText; }

	Steinberg::Vst::IComponent* component () const { return comp.get (); }
	Steinberg::Vst::IAudioProcessor* processor () const { return proc.get (); }

	//--- single steps (each answers the plug-in's result; kNotInitialized when empty) ---
	Steinberg::tresult initialize (Steinberg::FUnknown* context);
	Steinberg::tresult setBusArrangements (Steinberg::Vst::SpeakerArrangement input,
	                                       Steinberg::Vst::SpeakerArrangement output);
	Steinberg::tresult setupProcessing (double sampleRate, Steinberg::int32 maxSamplesPerBlock,
	                                    Steinberg::int32 symbolicSampleSize = Steinberg::Vst::kSample32,
	                                    Steinberg::int32 processMode = Steinberg::Vst::kRealtime);
	Steinberg::tresult setActive (bool state);
	Steinberg::tresult setProcessing (bool state);
	Steinberg::tresult terminate ();

	/** initialize, setBusArrangements, setupProcessing, setActive (true), setProcessing (true);
	    stops at the first step that fails (setProcessing's kNotImplemented counts as
	    success) and answers that step's result, else kResultOk. */
	Steinberg::tresult start (Steinberg::FUnknown* context, double sampleRate,
	                          Steinberg::int32 maxSamplesPerBlock,
	                          Steinberg::Vst::SpeakerArrangement input = Steinberg::Vst::SpeakerArr::kStereo,
	                          Steinberg::Vst::SpeakerArrangement output = Steinberg::Vst::SpeakerArr::kStereo);
	/** The way back from whatever start () reached: setProcessing (false), setActive (false),
	    terminate. Safe to call at any time. */
	void stop ();
	/** stop (), then drops the references. */
	void release ();

	bool isInitialized () const { return initialized; }
	bool isActive () const { return active; }

private:
	Steinberg::IPtr<Steinberg::Vst::IComponent> comp;
	Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> proc;
	std::string errorText;
	bool initialized {false};
	bool active {false};
	bool processing {false};
};

//------------------------------------------------------------------------
} // namespace TestHost
