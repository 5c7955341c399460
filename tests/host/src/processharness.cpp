//------------------------------------------------------------------------
// ProcessHarness and ProcessorSession: driving an IAudioProcessor.
//------------------------------------------------------------------------
#include "testhost/processharness.h"

#include "testhost/pluginmodule.h"

#include <algorithm>

namespace TestHost {

using namespace Steinberg;
using namespace Steinberg::Vst;

//------------------------------------------------------------------------
// ProcessHarness
//------------------------------------------------------------------------
ProcessHarness::ProcessHarness (int32 inputChannels, int32 outputChannels, int32 maxSamples,
                                int32 maxQueues, int32 maxPointsPerQueue)
: inChanges (maxQueues, maxPointsPerQueue), outChanges (maxQueues, maxPointsPerQueue)
{
	// Every block is realtime with 32-bit samples, matching the channelBuffers32 pointers that
	// rewire sets.
	data.processMode = kRealtime;
	data.symbolicSampleSize = kSample32;
	// configure runs last because it ends in rewire, which reads data and the bus counts.
	configure (inputChannels, outputChannels, maxSamples);
}

//------------------------------------------------------------------------
void ProcessHarness::configure (int32 inputChannels, int32 outputChannels, int32 maxSamples)
{
	// Negative sizes clamp to zero. configure (2, 2, 512) gives two input and two output vectors
	// of 512 zeros each.
	capacity = std::max<int32> (maxSamples, 0);
	const auto frames = static_cast<size_t> (capacity);
	inChannels.assign (static_cast<size_t> (std::max<int32> (inputChannels, 0)),
	                   std::vector<float> (frames, 0.f));
	outChannels.assign (static_cast<size_t> (std::max<int32> (outputChannels, 0)),
	                    std::vector<float> (frames, 0.f));
	// Reassigning the channel vectors invalidates earlier pointers, so the pointer arrays are
	// resized here and refilled by rewire.
	inPointers.assign (inChannels.size (), nullptr);
	outPointers.assign (outChannels.size (), nullptr);
	rewire ();
}

//------------------------------------------------------------------------
void ProcessHarness::rewire ()
{
	// 1. Channel pointers: in place, outputs alias the inputs they have in common.
	for (size_t c = 0; c < inChannels.size (); ++c)
		inPointers[c] = inChannels[c].data ();
	// In place, output c points at input c's storage whenever that input exists. For example, with
	// 1 input and 2 outputs, output 0 aliases input 0 and output 1 uses its own buffer.
	for (size_t c = 0; c < outChannels.size (); ++c)
		outPointers[c] = (inPlace && c < inChannels.size ()) ? inChannels[c].data ()
		                                                     : outChannels[c].data ();

	// 2. Bus buffers.
	inBus = AudioBusBuffers ();
	inBus.numChannels = inputChannels ();
	// The pointer array can be forced null so tests can see how a plug-in copes. It is also null
	// when there are no channels, so a zero-channel bus never carries a pointer.
	inBus.channelBuffers32 = (nullChannelBuffers || inPointers.empty ()) ? nullptr : inPointers.data ();
	outBus = AudioBusBuffers ();
	outBus.numChannels = outputChannels ();
	outBus.channelBuffers32 = (nullChannelBuffers || outPointers.empty ()) ? nullptr : outPointers.data ();

	// 3. The block's description.
	data.numInputs = numInputBuses;
	data.numOutputs = numOutputBuses;
	// Bus counts are only 0 or 1, so each direction points at a single AudioBusBuffers or at
	// nothing.
	data.inputs = numInputBuses > 0 ? &inBus : nullptr;
	data.outputs = numOutputBuses > 0 ? &outBus : nullptr;
}

//------------------------------------------------------------------------
float* ProcessHarness::input (int32 channel)
{
	if (channel < 0 || channel >= inputChannels ())
		return nullptr;
	// Answers the channel's own storage. output answers outPointers instead, so in-place output
	// reads the aliased input.
	return inChannels[static_cast<size_t> (channel)].data ();
}

//------------------------------------------------------------------------
float* ProcessHarness::output (int32 channel)
{
	if (channel < 0 || channel >= outputChannels ())
		return nullptr;
	return outPointers[static_cast<size_t> (channel)];
}

//------------------------------------------------------------------------
void ProcessHarness::fillInput (int32 channel, float value)
{
	// Fills the whole capacity, not only one block's numSamples.
	if (float* p = input (channel))
		std::fill (p, p + capacity, value);
}

//------------------------------------------------------------------------
void ProcessHarness::fillInputs (float value)
{
	for (int32 c = 0; c < inputChannels (); ++c)
		fillInput (c, value);
}

//------------------------------------------------------------------------
void ProcessHarness::setInput (int32 channel, const std::vector<float>& samples)
{
	float* p = input (channel);
	if (!p)
		return;
	// Copies at most capacity samples; a shorter vector leaves the rest of the channel unchanged.
	const size_t n = std::min (samples.size (), static_cast<size_t> (capacity));
	std::copy (samples.begin (), samples.begin () + static_cast<std::ptrdiff_t> (n), p);
}

//------------------------------------------------------------------------
void ProcessHarness::fillOutputs (float value)
{
	for (int32 c = 0; c < outputChannels (); ++c)
	{
		float* p = output (c);
		// In place, this also overwrites the inputs that the outputs alias.
		std::fill (p, p + capacity, value);
	}
}

//------------------------------------------------------------------------
std::vector<float> ProcessHarness::outputSamples (int32 channel, int32 n)
{
	const float* p = output (channel);
	if (!p)
		return {};
	// With capacity 512, asking for 1000 samples gives 512, and a negative n gives none.
	n = std::clamp<int32> (n, 0, capacity);
	return std::vector<float> (p, p + n);
}

//------------------------------------------------------------------------
void ProcessHarness::setBusCounts (int32 numInputs, int32 numOutputs)
{
	// Any other count is clamped to 0 or 1; rewire then updates data.numInputs, numOutputs and the
	// bus pointers.
	numInputBuses = std::clamp<int32> (numInputs, 0, 1);
	numOutputBuses = std::clamp<int32> (numOutputs, 0, 1);
	rewire ();
}

//------------------------------------------------------------------------
void ProcessHarness::setNullChannelBuffers (bool state)
{
	nullChannelBuffers = state;
	rewire ();
}

//------------------------------------------------------------------------
void ProcessHarness::setInPlace (bool state)
{
	inPlace = state;
	rewire ();
}

//------------------------------------------------------------------------
tresult ProcessHarness::process (IAudioProcessor* processor, int32 numSamples, bool keepInputChanges)
{
	if (!processor)
		return kInvalidArgument;

	// 1. A fresh block: the bus descriptions as configured (the plug-in may have
	//    written silenceFlags), no output changes yet.
	outChanges.clear ();
	// The plug-in may have set silenceFlags in the last block, so they are reset each time.
	inBus.silenceFlags = 0;
	outBus.silenceFlags = 0;
	data.numSamples = numSamples;
	// The queues are handed over only when sendInputChanges or sendOutputChanges is set. Output
	// changes were cleared first, so afterwards they hold only this block's.
	data.inputParameterChanges = sendInputChanges ? &inChanges : nullptr;
	data.outputParameterChanges = sendOutputChanges ? &outChanges : nullptr;

	// 2. The block.
	const tresult result = processor->process (data);

	// 3. Input changes belong to one block.
	if (!keepInputChanges)
		inChanges.clear ();
	return result;
}

//------------------------------------------------------------------------
// ProcessorSession
//------------------------------------------------------------------------
ProcessorSession::~ProcessorSession ()
{
	release ();
}

//------------------------------------------------------------------------
bool ProcessorSession::create (const PluginModule& module, const TUID classId)
{
	// A session holds one object, so the previous one is stopped and released first.
	release ();
	errorText.clear ();
	if (!module.isLoaded ())
	{
		errorText = "module not loaded";
		return false;
	}
	tresult result = kResultFalse;
	// result keeps kResultFalse unless createInstance writes it, and it is reported in the
	// message.
	auto object = module.createInstance<IComponent> (classId, &result);
	if (!object)
	{
		errorText = "createInstance (IComponent) failed with result " + std::to_string (result);
		return false;
	}
	return attach (object);
}

//------------------------------------------------------------------------
bool ProcessorSession::attach (FUnknown* object)
{
	release ();
	errorText.clear ();
	if (!object)
	{
		errorText = "no object";
		return false;
	}
	void* c = nullptr;
	void* p = nullptr;
	// A call answering kResultOk but leaving a null pointer is also treated as missing.
	if (object->queryInterface (IComponent::iid, &c) != kResultOk || !c)
	{
		errorText = "object lacks IComponent";
		return false;
	}
	// owned takes over the reference that queryInterface added, without adding another.
	comp = owned (static_cast<IComponent*> (c));
	if (object->queryInterface (IAudioProcessor::iid, &p) != kResultOk || !p)
	{
		// Dropping comp releases its reference, so a failed attach leaves the session empty.
		comp = nullptr;
		errorText = "object lacks IAudioProcessor";
		return false;
	}
	proc = owned (static_cast<IAudioProcessor*> (p));
	return true;
}

//------------------------------------------------------------------------
tresult ProcessorSession::initialize (FUnknown* context)
{
	if (!comp)
		return kNotInitialized;
	const tresult result = comp->initialize (context);
	// initialized is set only on kResultOk, so stop calls terminate only after a successful
	// initialize.
	if (result == kResultOk)
		initialized = true;
	return result;
}

//------------------------------------------------------------------------
tresult ProcessorSession::setBusArrangements (SpeakerArrangement input, SpeakerArrangement output)
{
	if (!proc)
		return kNotInitialized;
	// One arrangement each way, matching the harness's single bus per direction.
	return proc->setBusArrangements (&input, 1, &output, 1);
}

//------------------------------------------------------------------------
tresult ProcessorSession::setupProcessing (double sampleRate, int32 maxSamplesPerBlock,
                                           int32 symbolicSampleSize, int32 processMode)
{
	if (!proc)
		return kNotInitialized;
	// Fields not set here are zero.
	ProcessSetup setup {};
	setup.processMode = processMode;
	setup.symbolicSampleSize = symbolicSampleSize;
	setup.maxSamplesPerBlock = maxSamplesPerBlock;
	setup.sampleRate = sampleRate;
	return proc->setupProcessing (setup);
}

//------------------------------------------------------------------------
tresult ProcessorSession::setActive (bool state)
{
	if (!comp)
		return kNotInitialized;
	const tresult result = comp->setActive (state);
	// active follows the requested state only when the component answers kResultOk or kResultTrue.
	if (result == kResultOk || result == kResultTrue)
		active = state;
	return result;
}

//------------------------------------------------------------------------
tresult ProcessorSession::setProcessing (bool state)
{
	if (!proc)
		return kNotInitialized;
	const tresult result = proc->setProcessing (state);
	// kNotImplemented also counts as on, so stop still sends setProcessing (false). Switching off
	// always leaves processing false.
	processing = state && (result == kResultOk || result == kResultTrue || result == kNotImplemented);
	return result;
}

//------------------------------------------------------------------------
tresult ProcessorSession::terminate ()
{
	if (!comp)
		return kNotInitialized;
	// Cleared before the call, so even a failing terminate is never repeated by stop.
	initialized = false;
	return comp->terminate ();
}

//------------------------------------------------------------------------
tresult ProcessorSession::start (FUnknown* context, double sampleRate, int32 maxSamplesPerBlock,
                                 SpeakerArrangement input, SpeakerArrangement output)
{
	// Follows the host's order: initialize, bus arrangements, setupProcessing, setActive (true),
	// setProcessing (true). It answers the first failing result without undoing earlier steps;
	// stop undoes them through the state flags.
	auto ok = [] (tresult r) { return r == kResultOk || r == kResultTrue; };
	tresult r = initialize (context);
	if (!ok (r))
		return r;
	if (!ok (r = setBusArrangements (input, output)))
		return r;
	if (!ok (r = setupProcessing (sampleRate, maxSamplesPerBlock)))
		return r;
	if (!ok (r = setActive (true)))
		return r;
	r = setProcessing (true);
	// A plug-in answering kNotImplemented to setProcessing still gets kResultOk from start.
	if (!ok (r) && r != kNotImplemented)
		return r;
	return kResultOk;
}

//------------------------------------------------------------------------
void ProcessorSession::stop ()
{
	// Undoes start in reverse, calling each step only when its flag shows it took effect. Flags
	// are cleared even when the call fails, so a second stop does nothing.
	if (processing)
		setProcessing (false);
	processing = false;
	if (active)
		setActive (false);
	active = false;
	if (initialized)
		terminate ();
}

//------------------------------------------------------------------------
void ProcessorSession::release ()
{
	stop ();
	// Both pointers hold references to the same object; clearing them after stop drops the
	// session's hold on it.
	proc = nullptr;
	comp = nullptr;
}

//------------------------------------------------------------------------
} // namespace TestHost
