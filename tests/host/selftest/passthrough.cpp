//------------------------------------------------------------------------
// PassThrough: a tiny module that proves the test host and the SDK layer.
//
// Classes: a pass-through AudioEffect (registered with a PClassInfo2 row)
// and an empty EditController (registered with a PClassInfoW row).
// The processor copies input to output (a mono input feeds every output
// channel), echoes the last point of each input queue to output queue
// id + 1000, and on parameter kAllocParam (value above 0.5) allocates with
// both operator new and malloc inside process, so that the host's
// allocation counter can be checked across the module boundary.
// State: the last value of parameter 0, as an int32 of value x 1000.
//------------------------------------------------------------------------
#include "public.sdk/source/main/moduleinit.h"
#include "public.sdk/source/main/pluginfactory.h"
#include "public.sdk/source/vst/vstaudioeffect.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include "base/source/fstreamer.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <cstdlib>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace PassThrough {

static const FUID kProcessorUID (0x11111111, 0x22222222, 0x33333333, 0x44444444);
static const FUID kControllerUID (0x55555555, 0x66666666, 0x77777777, 0x88888888);
static constexpr ParamID kAllocParam = 900;

// Module hooks, counted so that the host tests can see them run.
static int initCalls = 0;
static int exitCalls = 0;
static ModuleInitializer countInit ([] () { ++initCalls; });
static ModuleTerminator countExit ([] () { ++exitCalls; });

//------------------------------------------------------------------------
class Processor : public AudioEffect
{
public:
	Processor () { setControllerClass (kControllerUID); }

	static FUnknown* createInstance (void*)
	{
		return static_cast<IAudioProcessor*> (new Processor);
	}

	tresult PLUGIN_API initialize (FUnknown* context) SMTG_OVERRIDE
	{
		tresult result = AudioEffect::initialize (context);
		if (result != kResultOk)
			return result;
		addAudioInput (STR16 ("In"), SpeakerArr::kStereo);
		addAudioOutput (STR16 ("Out"), SpeakerArr::kStereo);
		return kResultOk;
	}

	tresult PLUGIN_API process (ProcessData& data) SMTG_OVERRIDE
	{
		// 1. Parameters: echo, remember parameter 0, allocate on request.
		if (IParameterChanges* in = data.inputParameterChanges)
		{
			const int32 n = in->getParameterCount ();
			for (int32 i = 0; i < n; ++i)
			{
				IParamValueQueue* queue = in->getParameterData (i);
				if (!queue || queue->getPointCount () <= 0)
					continue;
				int32 offset = 0;
				ParamValue value = 0;
				if (queue->getPoint (queue->getPointCount () - 1, offset, value) != kResultOk)
					continue;
				const ParamID id = queue->getParameterId ();
				if (id == 0)
					lastValue = value;
				if (id == kAllocParam && value > 0.5)
				{
					// Through volatile pointers, so the compiler cannot drop the pairs.
					int* volatile object = new int (1);
					delete object;
					void* volatile block = std::malloc (16);
					std::free (block);
				}
				if (IParameterChanges* out = data.outputParameterChanges)
				{
					int32 index = 0;
					if (IParamValueQueue* echo = out->addParameterData (id + 1000, index))
						echo->addPoint (0, value, index);
				}
			}
		}

		// 2. Audio.
		if (data.numInputs < 1 || data.numOutputs < 1 || data.numSamples <= 0)
			return kResultOk;
		AudioBusBuffers& inBus = data.inputs[0];
		AudioBusBuffers& outBus = data.outputs[0];
		if (!inBus.channelBuffers32 || !outBus.channelBuffers32 || inBus.numChannels < 1)
			return kResultOk;
		for (int32 c = 0; c < outBus.numChannels; ++c)
		{
			const float* src = inBus.channelBuffers32[c < inBus.numChannels ? c : 0];
			float* dst = outBus.channelBuffers32[c];
			if (src != dst)
				std::memmove (dst, src, sizeof (float) * static_cast<size_t> (data.numSamples));
		}
		outBus.silenceFlags = 0;
		return kResultOk;
	}

	tresult PLUGIN_API setState (IBStream* state) SMTG_OVERRIDE
	{
		if (!state)
			return kResultFalse;
		IBStreamer streamer (state, kLittleEndian);
		int32 v = 0;
		if (!streamer.readInt32 (v))
			return kResultFalse;
		lastValue = v / 1000.0;
		return kResultOk;
	}

	tresult PLUGIN_API getState (IBStream* state) SMTG_OVERRIDE
	{
		if (!state)
			return kResultFalse;
		IBStreamer streamer (state, kLittleEndian);
		streamer.writeInt32 (static_cast<int32> (lastValue * 1000.0 + 0.5));
		return kResultOk;
	}

private:
	ParamValue lastValue {0.0};
};

//------------------------------------------------------------------------
class Controller : public EditController
{
public:
	static FUnknown* createInstance (void*)
	{
		return static_cast<IEditController*> (new Controller);
	}
};

} // namespace PassThrough

//------------------------------------------------------------------------
extern "C" {

SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory ()
{
	using namespace PassThrough;
	if (gPluginFactory)
	{
		gPluginFactory->addRef ();
		return gPluginFactory;
	}
	static const PFactoryInfo factoryInfo ("TestHost Vendor", "https://example.org",
	                                       "mailto:test@example.org", PFactoryInfo::kUnicode);
	gPluginFactory = new CPluginFactory (factoryInfo);

	static const PClassInfo2 processorRow (kProcessorUID.toTUID (), PClassInfo::kManyInstances,
	                                       kVstAudioEffectClass, "PassThrough", kDistributable,
	                                       "Fx", "", "1.0.0.0", "VST 3.7.2");
	static const PClassInfoW controllerRow (kControllerUID.toTUID (), PClassInfo::kManyInstances,
	                                        kVstComponentControllerClass,
	                                        STR16 ("PassThrough Controller \u00e9"), 0, "",
	                                        STR16 (""), STR16 ("1.0.0.0"), STR16 ("VST 3.7.2"));
	gPluginFactory->registerClass (&processorRow, Processor::createInstance);
	gPluginFactory->registerClass (&controllerRow, Controller::createInstance);
	return gPluginFactory;
}

/** Times the module's initializers / terminators ran (for the host tests). */
SMTG_EXPORT_SYMBOL int PassThroughInitCalls () { return PassThrough::initCalls; }
SMTG_EXPORT_SYMBOL int PassThroughExitCalls () { return PassThrough::exitCalls; }
/** The module's handle as ModuleEntry stored it. */
SMTG_EXPORT_SYMBOL void* PassThroughModuleHandle () { return getPlatformModuleHandle (); }
/** The module's resource folder as the SDK layer finds it. */
SMTG_EXPORT_SYMBOL const char* PassThroughResourcePath ()
{
	static std::string path;
	path = getModuleResourcePath ();
	return path.c_str ();
}

} // extern "C"
