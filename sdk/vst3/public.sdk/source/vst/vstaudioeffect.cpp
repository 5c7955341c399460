//------------------------------------------------------------------------
// Project     : VST SDK layer
// Filename    : public.sdk/source/vst/vstaudioeffect.cpp
// Description : Base class of an audio effect component
//------------------------------------------------------------------------
#include "public.sdk/source/vst/vstaudioeffect.h"

namespace Steinberg {
namespace Vst {

//------------------------------------------------------------------------
// AudioEffect
//------------------------------------------------------------------------
AudioEffect::AudioEffect ()
{
	// These are the defaults until the host calls setupProcessing: realtime mode, 32-bit samples,
	// and blocks of up to 1024 samples at 44100 Hz.
	processSetup.processMode = kRealtime;
	processSetup.symbolicSampleSize = kSample32;
	processSetup.maxSamplesPerBlock = 1024;
	processSetup.sampleRate = 44100.0;
}

//------------------------------------------------------------------------
AudioBus* AudioEffect::addAudioInput (const TChar* name, SpeakerArrangement arr, BusType busType,
                                      int32 flags)
{
	// IPtr with false takes over the reference that new created without adding one. The list then
	// holds the bus's only reference, and the returned pointer stays valid while the bus is in the
	// list.
	auto* bus = new AudioBus (name, busType, flags, arr);
	audioInputs.push_back (IPtr<Vst::Bus> (bus, false));
	return bus;
}

//------------------------------------------------------------------------
AudioBus* AudioEffect::addAudioOutput (const TChar* name, SpeakerArrangement arr, BusType busType,
                                       int32 flags)
{
	auto* bus = new AudioBus (name, busType, flags, arr);
	audioOutputs.push_back (IPtr<Vst::Bus> (bus, false));
	return bus;
}

//------------------------------------------------------------------------
AudioBus* AudioEffect::getAudioInput (int32 index)
{
	// The range check comes first, so at () is only ever called with a valid index and never
	// throws.
	if (index < 0 || index >= static_cast<int32> (audioInputs.size ()))
		return nullptr;
	return FCast<AudioBus> (audioInputs.at (static_cast<size_t> (index)).get ());
}

//------------------------------------------------------------------------
AudioBus* AudioEffect::getAudioOutput (int32 index)
{
	if (index < 0 || index >= static_cast<int32> (audioOutputs.size ()))
		return nullptr;
	return FCast<AudioBus> (audioOutputs.at (static_cast<size_t> (index)).get ());
}

//------------------------------------------------------------------------
EventBus* AudioEffect::addEventInput (const TChar* name, int32 channels, BusType busType,
                                      int32 flags)
{
	// Event buses are owned the same way as audio buses: the list holds the only reference.
	auto* bus = new EventBus (name, busType, flags, channels);
	eventInputs.push_back (IPtr<Vst::Bus> (bus, false));
	return bus;
}

//------------------------------------------------------------------------
EventBus* AudioEffect::addEventOutput (const TChar* name, int32 channels, BusType busType,
                                       int32 flags)
{
	auto* bus = new EventBus (name, busType, flags, channels);
	eventOutputs.push_back (IPtr<Vst::Bus> (bus, false));
	return bus;
}

//------------------------------------------------------------------------
EventBus* AudioEffect::getEventInput (int32 index)
{
	if (index < 0 || index >= static_cast<int32> (eventInputs.size ()))
		return nullptr;
	return FCast<EventBus> (eventInputs.at (static_cast<size_t> (index)).get ());
}

//------------------------------------------------------------------------
EventBus* AudioEffect::getEventOutput (int32 index)
{
	if (index < 0 || index >= static_cast<int32> (eventOutputs.size ()))
		return nullptr;
	return FCast<EventBus> (eventOutputs.at (static_cast<size_t> (index)).get ());
}

//------------------------------------------------------------------------
tresult PLUGIN_API AudioEffect::setBusArrangements (SpeakerArrangement* inputs, int32 numIns,
                                                    SpeakerArrangement* outputs, int32 numOuts)
{
	// 1. The host describes every audio bus or none: anything else is refused
	//    before a single bus changes.
	if (numIns != static_cast<int32> (audioInputs.size ()) ||
	    numOuts != static_cast<int32> (audioOutputs.size ()))
		return kResultFalse;
	// A count above 0 with a null array is also refused. Both counts at 0 with null arrays is
	// accepted when the component has no audio buses.
	if ((numIns > 0 && !inputs) || (numOuts > 0 && !outputs))
		return kResultFalse;

	// 2. Store one arrangement per bus.
	for (int32 i = 0; i < numIns; ++i)
	{
		// After the count check, i is always in range, so the null test only skips an entry that
		// getAudioInput cannot return as an AudioBus.
		if (auto* bus = getAudioInput (i))
			bus->setArrangement (inputs[i]);
	}
	for (int32 i = 0; i < numOuts; ++i)
	{
		if (auto* bus = getAudioOutput (i))
			bus->setArrangement (outputs[i]);
	}
	// kResultTrue is answered without asking whether an arrangement suits its bus: every
	// arrangement the host sends is stored.
	return kResultTrue;
}

//------------------------------------------------------------------------
tresult PLUGIN_API AudioEffect::getBusArrangement (BusDirection dir, int32 index,
                                                   SpeakerArrangement& arr)
{
	// Any direction other than kInput reads the output buses.
	AudioBus* bus = dir == kInput ? getAudioInput (index) : getAudioOutput (index);
	if (!bus)
		return kInvalidArgument;
	arr = bus->getArrangement ();
	return kResultTrue;
}

//------------------------------------------------------------------------
tresult PLUGIN_API AudioEffect::canProcessSampleSize (int32 symbolicSampleSize)
{
	// Only kSample32 is accepted; kSample64 is among the refused values.
	return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

//------------------------------------------------------------------------
uint32 PLUGIN_API AudioEffect::getLatencySamples ()
{
	return 0;
}

//------------------------------------------------------------------------
tresult PLUGIN_API AudioEffect::setupProcessing (ProcessSetup& setup)
{
	// The setup is kept either way, so that a subclass sees what the host last
	// announced; a sample size this component cannot process is refused.
	processSetup = setup;
	// canProcessSampleSize is virtual, so a subclass that accepts kSample64 there is also accepted
	// here.
	if (canProcessSampleSize (setup.symbolicSampleSize) != kResultTrue)
		return kResultFalse;
	return kResultOk;
}

//------------------------------------------------------------------------
tresult PLUGIN_API AudioEffect::setProcessing (TBool /*state*/)
{
	return kNotImplemented;
}

//------------------------------------------------------------------------
tresult PLUGIN_API AudioEffect::process (ProcessData& /*data*/)
{
	return kNotImplemented;
}

//------------------------------------------------------------------------
uint32 PLUGIN_API AudioEffect::getTailSamples ()
{
	return kNoTail;
}

//------------------------------------------------------------------------
uint32 PLUGIN_API AudioEffect::getProcessContextRequirements ()
{
	// A subclass sets processContextRequirements to the flags it needs; the base leaves it at 0.
	return processContextRequirements;
}

//------------------------------------------------------------------------
} // namespace Vst
} // namespace Steinberg
