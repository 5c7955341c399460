//------------------------------------------------------------------------
// Project     : VST SDK layer
// Filename    : public.sdk/source/vst/vstaudioeffect.h
// Description : Base class of an audio effect component
//------------------------------------------------------------------------
#pragma once

#include "public.sdk/source/vst/vstcomponent.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

namespace Steinberg {
namespace Vst {

//------------------------------------------------------------------------
/** Default implementation of a VST 3 audio effect: a Component that is also
    the IAudioProcessor, with audio and event buses added by the subclass in
    its initialize ().

    Processing setup and bus calls come from the host's main thread while the
    component is inactive; process () comes from the audio thread.
*/
class AudioEffect : public Component, public IAudioProcessor, public IProcessContextRequirements
{
public:
	AudioEffect ();

	//--- buses (main thread, usually from initialize) ---
	/** Creates and adds an audio input bus; the bus list keeps the reference. */
	AudioBus* addAudioInput (const TChar* name, SpeakerArrangement arr, BusType busType = kMain,
	                         int32 flags = BusInfo::kDefaultActive);
	/** Creates and adds an audio output bus; the bus list keeps the reference. */
	AudioBus* addAudioOutput (const TChar* name, SpeakerArrangement arr, BusType busType = kMain,
	                          int32 flags = BusInfo::kDefaultActive);
	/** The audio input bus at index, or null. */
	AudioBus* getAudioInput (int32 index);
	/** The audio output bus at index, or null. */
	AudioBus* getAudioOutput (int32 index);

	/** Creates and adds an event input bus. */
	EventBus* addEventInput (const TChar* name, int32 channels = 16, BusType busType = kMain,
	                         int32 flags = BusInfo::kDefaultActive);
	/** Creates and adds an event output bus. */
	EventBus* addEventOutput (const TChar* name, int32 channels = 16, BusType busType = kMain,
	                          int32 flags = BusInfo::kDefaultActive);
	/** The event input bus at index, or null. */
	EventBus* getEventInput (int32 index);
	/** The event output bus at index, or null. */
	EventBus* getEventOutput (int32 index);

	//--- IAudioProcessor ---
	/** Main thread. Stores one arrangement per existing audio bus and answers kResultTrue;
	    kResultFalse, changing nothing, when the counts differ from the bus counts or an
	    array the counts need is null. */
	tresult PLUGIN_API setBusArrangements (SpeakerArrangement* inputs, int32 numIns,
	                                       SpeakerArrangement* outputs, int32 numOuts) SMTG_OVERRIDE;
	/** Main thread. The arrangement of an audio bus; kInvalidArgument for a bus that does
	    not exist. */
	tresult PLUGIN_API getBusArrangement (BusDirection dir, int32 index,
	                                      SpeakerArrangement& arr) SMTG_OVERRIDE;
	/** Main thread. kResultTrue for kSample32, kResultFalse for anything else. */
	tresult PLUGIN_API canProcessSampleSize (int32 symbolicSampleSize) SMTG_OVERRIDE;
	/** Main thread. 0 samples. */
	uint32 PLUGIN_API getLatencySamples () SMTG_OVERRIDE;
	/** Main thread, inactive. Stores the setup in processSetup; answers kResultFalse when
	    canProcessSampleSize refuses its sample size, else kResultOk. */
	tresult PLUGIN_API setupProcessing (ProcessSetup& setup) SMTG_OVERRIDE;
	/** kNotImplemented: the component needs no notice of processing start and stop. */
	tresult PLUGIN_API setProcessing (TBool state) SMTG_OVERRIDE;
	/** Audio thread. kNotImplemented; subclasses process. */
	tresult PLUGIN_API process (ProcessData& data) SMTG_OVERRIDE;
	/** Main thread. kNoTail. */
	uint32 PLUGIN_API getTailSamples () SMTG_OVERRIDE;

	//--- IProcessContextRequirements ---
	/** Main thread. The flags in processContextRequirements (none by default). */
	uint32 PLUGIN_API getProcessContextRequirements () SMTG_OVERRIDE;

	//--- Interface ---
	OBJ_METHODS (AudioEffect, Component)
	DEFINE_INTERFACES
		DEF_INTERFACE (IAudioProcessor)
		DEF_INTERFACE (IProcessContextRequirements)
	END_DEFINE_INTERFACES (Component)
	REFCOUNT_METHODS (Component)

protected:
	ProcessSetup processSetup;
	uint32 processContextRequirements {0};
};

//------------------------------------------------------------------------
} // namespace Vst
} // namespace Steinberg
