//------------------------------------------------------------------------
// AudioEffect: buses, arrangements, sample sizes, setup and interfaces.
//------------------------------------------------------------------------
#include "public.sdk/source/vst/vstaudioeffect.h"

#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <gtest/gtest.h>

#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

//------------------------------------------------------------------------
// A subclass as a plug-in writes one: buses in initialize.
class TestEffect : public AudioEffect
{
public:
	// The base initialize runs first; buses are added only when it returns kResultOk.
	tresult PLUGIN_API initialize (FUnknown* context) SMTG_OVERRIDE
	{
		tresult result = AudioEffect::initialize (context);
		if (result != kResultOk)
			return result;
		mainIn = addAudioInput (STR16 ("Main In"), SpeakerArr::kStereo);
		// The last argument gives the aux bus flags of 0, so it is not default-active, unlike the
		// main input.
		auxIn = addAudioInput (STR16 ("Side"), SpeakerArr::kMono, kAux, 0);
		mainOut = addAudioOutput (STR16 ("Main Out"), SpeakerArr::kStereo);
		midiIn = addEventInput (STR16 ("Notes"));
		return kResultOk;
	}

	// Exposes the protected processSetup and processContextRequirements to the tests.
	const ProcessSetup& setup () const { return processSetup; }
	void requireContext (uint32 flags) { processContextRequirements = flags; }

	AudioBus* mainIn {nullptr};
	AudioBus* auxIn {nullptr};
	AudioBus* mainOut {nullptr};
	EventBus* midiIn {nullptr};
};

std::u16string busName (IComponent& c, MediaType type, BusDirection dir, int32 index)
{
	BusInfo info {};
	if (c.getBusInfo (type, dir, index, info) != kResultTrue)
		return u"<none>";
	return std::u16string (reinterpret_cast<const char16_t*> (info.name));
}

SpeakerArrangement arrangementOf (IAudioProcessor& p, BusDirection dir, int32 index)
{
	// 0xDEAD is a sentinel that shows whether getBusArrangement wrote anything, because its result
	// is ignored here.
	SpeakerArrangement arr = 0xDEAD;
	p.getBusArrangement (dir, index, arr);
	return arr;
}

//------------------------------------------------------------------------
class AudioEffectTest : public ::testing::Test
{
protected:
	// The effect is made with new and starts with one reference, the test's own; TearDown gives it
	// back.
	void TearDown () override { effect->release (); }
	TestEffect* effect {new TestEffect};
};

//------------------------------------------------------------------------
TEST_F (AudioEffectTest, InitializeAddsBusesTheHostCanRead)
{
	// No bus exists before initialize.
	EXPECT_EQ (effect->getBusCount (kAudio, kInput), 0);
	ASSERT_EQ (effect->initialize (nullptr), kResultOk);

	EXPECT_EQ (effect->getBusCount (kAudio, kInput), 2);
	EXPECT_EQ (effect->getBusCount (kAudio, kOutput), 1);
	EXPECT_EQ (effect->getBusCount (kEvent, kInput), 1);
	EXPECT_EQ (effect->getBusCount (kEvent, kOutput), 0);
	EXPECT_EQ (effect->getAudioInput (0), effect->mainIn);
	EXPECT_EQ (effect->getAudioInput (1), effect->auxIn);
	EXPECT_EQ (effect->getAudioOutput (0), effect->mainOut);
	EXPECT_EQ (effect->getEventInput (0), effect->midiIn);
	// Both -1 and 2 lie outside the two audio inputs, and both give nullptr.
	for (int32 bad : {-1, 2})
		EXPECT_EQ (effect->getAudioInput (bad), nullptr) << bad;
	EXPECT_EQ (effect->getAudioOutput (1), nullptr);
	EXPECT_EQ (effect->getEventOutput (0), nullptr);

	BusInfo info {};
	ASSERT_EQ (effect->getBusInfo (kAudio, kInput, 0, info), kResultTrue);
	EXPECT_EQ (info.busType, kMain);
	EXPECT_EQ (info.flags, static_cast<uint32> (BusInfo::kDefaultActive));
	EXPECT_EQ (info.channelCount, 2);
	ASSERT_EQ (effect->getBusInfo (kAudio, kInput, 1, info), kResultTrue);
	EXPECT_EQ (info.busType, kAux);
	EXPECT_EQ (info.flags, 0u);
	EXPECT_EQ (info.channelCount, 1);
	ASSERT_EQ (effect->getBusInfo (kEvent, kInput, 0, info), kResultTrue);
	// An event bus added without a channel count reports 16 channels.
	EXPECT_EQ (info.channelCount, 16);
	EXPECT_EQ (busName (*effect, kAudio, kOutput, 0), u"Main Out");

	// terminate takes the buses away again.
	EXPECT_EQ (effect->terminate (), kResultOk);
	// After terminate the bus lists are empty, and the bus pointers held in TestEffect must no
	// longer be used.
	EXPECT_EQ (effect->getBusCount (kAudio, kInput), 0);
	EXPECT_EQ (effect->getAudioInput (0), nullptr);
}

//------------------------------------------------------------------------
TEST_F (AudioEffectTest, BusArrangementsAreStoredOrRefusedWhole)
{
	// k51 has six channels, checked through the bus info below.
	SpeakerArrangement ins[2] = {SpeakerArr::kMono, SpeakerArr::k51};
	SpeakerArrangement outs[1] = {SpeakerArr::kMono};

	// No buses yet: nothing fits.
	EXPECT_EQ (effect->setBusArrangements (ins, 1, outs, 1), kResultFalse);
	// Before initialize there is no input 0, so the call refuses with kInvalidArgument and leaves
	// ins[0] as it was.
	EXPECT_EQ (effect->getBusArrangement (kInput, 0, ins[0]), kInvalidArgument);

	ASSERT_EQ (effect->initialize (nullptr), kResultOk);
	struct Case
	{
		SpeakerArrangement* in;
		int32 numIns;
		SpeakerArrangement* out;
		int32 numOuts;
	};
	// Each case either has counts that differ from the two inputs and one output, a null array or
	// a negative count. Each is refused, and no bus is changed, not even partly.
	for (const Case c : {Case {ins, 1, outs, 1}, Case {ins, 2, outs, 0}, Case {ins, 2, outs, 2},
	                     Case {ins, 0, outs, 1}, Case {nullptr, 2, outs, 1}, Case {ins, 2, nullptr, 1},
	                     Case {ins, -1, outs, 1}})
	{
		EXPECT_EQ (effect->setBusArrangements (c.in, c.numIns, c.out, c.numOuts), kResultFalse)
		    << c.numIns << "/" << c.numOuts;
		EXPECT_EQ (arrangementOf (*effect, kInput, 0), SpeakerArr::kStereo) << "unchanged";
		EXPECT_EQ (arrangementOf (*effect, kOutput, 0), SpeakerArr::kStereo) << "unchanged";
	}

	// Counts that fit: every bus takes its arrangement, and the bus info follows.
	EXPECT_EQ (effect->setBusArrangements (ins, 2, outs, 1), kResultTrue);
	EXPECT_EQ (arrangementOf (*effect, kInput, 0), SpeakerArr::kMono);
	EXPECT_EQ (arrangementOf (*effect, kInput, 1), SpeakerArr::k51);
	EXPECT_EQ (arrangementOf (*effect, kOutput, 0), SpeakerArr::kMono);
	BusInfo info {};
	effect->getBusInfo (kAudio, kInput, 1, info);
	EXPECT_EQ (info.channelCount, 6);
	SpeakerArrangement arr = 0;
	// There is only one output, and no input -1, so both indices are refused.
	EXPECT_EQ (effect->getBusArrangement (kOutput, 1, arr), kInvalidArgument);
	EXPECT_EQ (effect->getBusArrangement (kInput, -1, arr), kInvalidArgument);
}

//------------------------------------------------------------------------
TEST_F (AudioEffectTest, SampleSizesAndSetup)
{
	// Only kSample32 is accepted; kSample64 and the invalid values 2 and -1 are refused.
	EXPECT_EQ (effect->canProcessSampleSize (kSample32), kResultTrue);
	for (int32 size : {static_cast<int32> (kSample64), 2, -1})
		EXPECT_EQ (effect->canProcessSampleSize (size), kResultFalse) << size;

	// The fields in order are processMode, symbolicSampleSize, maxSamplesPerBlock and sampleRate.
	ProcessSetup setup {kOffline, kSample32, 256, 96000.0};
	EXPECT_EQ (effect->setupProcessing (setup), kResultOk);
	EXPECT_EQ (effect->setup ().processMode, kOffline);
	EXPECT_EQ (effect->setup ().maxSamplesPerBlock, 256);
	EXPECT_EQ (effect->setup ().sampleRate, 96000.0);

	// A sample size the component refuses: refused, the setup kept as announced.
	ProcessSetup wide {kRealtime, kSample64, 512, 44100.0};
	// The call answers kResultFalse, but the checks below expect the refused setup to have been
	// stored all the same.
	EXPECT_EQ (effect->setupProcessing (wide), kResultFalse);
	EXPECT_EQ (effect->setup ().symbolicSampleSize, kSample64);
	EXPECT_EQ (effect->setup ().maxSamplesPerBlock, 512);
}

//------------------------------------------------------------------------
TEST_F (AudioEffectTest, DefaultsOfTheProcessorCalls)
{
	// These calls are tested on a default ProcessData and without initialize.
	ProcessData data;
	EXPECT_EQ (effect->getLatencySamples (), 0u);
	EXPECT_EQ (effect->getTailSamples (), kNoTail);
	EXPECT_EQ (effect->setProcessing (true), kNotImplemented);
	EXPECT_EQ (effect->process (data), kNotImplemented);
	EXPECT_EQ (effect->getProcessContextRequirements (), 0u);
	// Whatever flags a subclass puts in processContextRequirements are returned unchanged.
	effect->requireContext (IProcessContextRequirements::kNeedTempo);
	EXPECT_EQ (effect->getProcessContextRequirements (),
	           static_cast<uint32> (IProcessContextRequirements::kNeedTempo));
}

//------------------------------------------------------------------------
TEST_F (AudioEffectTest, AnswersItsInterfacesOnOneReferenceCount)
{
	struct Case
	{
		const char* name;
		// A reference is enough here because each TUID comes from a static iid and outlives the
		// table.
		const TUID& iid;
		bool answered;
	};
	const Case cases[] = {
	    {"FUnknown", FUnknown::iid.toTUID (), true},
	    {"IPluginBase", IPluginBase::iid.toTUID (), true},
	    {"IComponent", IComponent::iid.toTUID (), true},
	    {"IAudioProcessor", IAudioProcessor::iid.toTUID (), true},
	    {"IProcessContextRequirements", IProcessContextRequirements::iid.toTUID (), true},
	    {"IConnectionPoint", IConnectionPoint::iid.toTUID (), true},
	    {"IEditController", IEditController::iid.toTUID (), false},
	};
	for (const auto& c : cases)
	{
		// obj starts non-null so that a refusal can be seen setting it to nullptr.
		void* obj = reinterpret_cast<void*> (1);
		const tresult result = effect->queryInterface (c.iid, &obj);
		if (c.answered)
		{
			EXPECT_EQ (result, kResultOk) << c.name;
			ASSERT_NE (obj, nullptr) << c.name;
			// Every interface shares the object's one count: 1 (ours) + 1 (query) + 1.
			EXPECT_EQ (static_cast<FUnknown*> (obj)->addRef (), 3u) << c.name;
			// Two releases give back the query's reference and the addRef, leaving only the test's
			// own for TearDown.
			static_cast<FUnknown*> (obj)->release ();
			static_cast<FUnknown*> (obj)->release ();
		}
		else
		{
			EXPECT_EQ (result, kNoInterface) << c.name;
			EXPECT_EQ (obj, nullptr) << c.name;
		}
	}

	// A call made through the queried interface reaches the same object, and its reference is
	// given back afterwards.
	void* obj = nullptr;
	ASSERT_EQ (effect->queryInterface (IAudioProcessor::iid.toTUID (), &obj), kResultOk);
	auto* processor = static_cast<IAudioProcessor*> (obj);
	EXPECT_EQ (processor->canProcessSampleSize (kSample32), kResultTrue);
	processor->release ();
}

} // namespace
