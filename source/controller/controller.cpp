//------------------------------------------------------------------------
// LumBrask: edit controller.
//------------------------------------------------------------------------
#include "controller/controller.h"

#include "controller/editorview.h"
#include "controller/meterparameter.h"
#include "params.h"
#include "processor/processorstate.h"
#include "views/viewcreators.h"

#include "base/source/fstreamer.h"
#include "pluginterfaces/base/ustring.h"

#include <cstring>

namespace Talven {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

//------------------------------------------------------------------------
// What the host sees of the ten stepped parameters, by ID. Step counts and
// defaults come from kParamSpecs.
//------------------------------------------------------------------------
struct DetentRow
{
	const TChar* title;
	DetentMode mode;
	const float* valueTable; // null in numeric mode
	bool isList;
	int32 numericBase;
};

const DetentRow kDetentRows[kNumSteppedParams] = {
    {STR16 ("Input Gain"), kDetentDecibels, kGainSteps, false, 0},
    {STR16 ("HPF"), kDetentFrequency, kHpfFrequencies, true, 0},
    {STR16 ("Color"), kDetentNumeric, nullptr, false, 0},
    {STR16 ("LF Freq"), kDetentFrequency, kLfFrequencies, true, 0},
    {STR16 ("LF Shape"), kDetentDecibels, kGainSteps, false, 0},
    {STR16 ("HF Freq"), kDetentFrequency, kHfFrequencies, true, 0},
    {STR16 ("HF Shape"), kDetentDecibels, kGainSteps, false, 0},
    {STR16 ("Shave"), kDetentNumeric, nullptr, false, 0},
    {STR16 ("Widen"), kDetentNumeric, nullptr, false, -5},
    {STR16 ("Output Gain"), kDetentDecibels, kGainSteps, false, 0},
};

/** Titles of the read-only meters, IDs kParamInputMeterL..kParamOutputMeterR. */
const TChar* const kMeterTitles[kNumParams - kNumSteppedParams] = {
    STR16 ("Input Meter L"),  STR16 ("Input Meter R"),  STR16 ("Gain Reduction"),
    STR16 ("Output Meter L"), STR16 ("Output Meter R"),
};

//------------------------------------------------------------------------
} // namespace

//------------------------------------------------------------------------
FUnknown* LumBraskController::createInstance (void* /*context*/)
{
	return static_cast<IEditController*> (new LumBraskController);
}

//------------------------------------------------------------------------
LumBraskController::~LumBraskController () = default;

//------------------------------------------------------------------------
tresult PLUGIN_API LumBraskController::initialize (FUnknown* context)
{
	const tresult result = EditControllerEx1::initialize (context);
	// The base refuses a second initialisation only when it got a host
	// context; the count check keeps a repeated null-context call from
	// adding every parameter twice.
	if (result == kResultOk && parameters.getParameterCount () == 0)
		registerParameters ();
	return result;
}

//------------------------------------------------------------------------
tresult PLUGIN_API LumBraskController::terminate ()
{
	return EditControllerEx1::terminate ();
}

//------------------------------------------------------------------------
void LumBraskController::registerParameters ()
{
	// The custom controls' view creators, before the first parameter; only the
	// first call in the module's life registers them.
	registerCustomViews ();

	for (int32 id = 0; id < kNumSteppedParams; ++id)
	{
		const DetentRow& row = kDetentRows[id];
		addDetentParameter (row.title, static_cast<ParamID> (id), row.mode, row.valueTable,
		                    row.isList, row.numericBase);
	}

	for (ParamID id = kParamInputMeterL; id <= kParamOutputMeterR; ++id)
	{
		parameters.addParameter (new MeterParameter (kMeterTitles[id - kParamInputMeterL], id,
		                                             nullptr, 0.0, 0, ParameterInfo::kIsReadOnly,
		                                             kRootUnitId, nullptr));
	}
}

//------------------------------------------------------------------------
void LumBraskController::addDetentParameter (const TChar* title, ParamID id, DetentMode mode,
                                             const float* valueTable, bool isList,
                                             int32 numericBase)
{
	// 1. Positions and default from the shared table.
	const int32 count = kParamSpecs[id].stepCount;
	const int32 defaultStep = kParamSpecs[id].defaultStep;

	// 2. The parameter object.
	auto* parameter = new DetentParameter (mode, valueTable, count, numericBase);

	// 3. What the host reads of it; units and short title stay empty.
	ParameterInfo& info = parameter->getInfo ();
	UString (info.title, str16BufferSize (String128)).assign (title);
	info.id = id;
	info.stepCount = count - 1;
	info.defaultNormalizedValue = static_cast<double> (defaultStep) / (count - 1);
	info.unitId = kRootUnitId;
	info.flags = ParameterInfo::kCanAutomate | (isList ? ParameterInfo::kIsList : 0);

	// 4. Start on the default detent.
	parameter->setNormalized (info.defaultNormalizedValue);

	// 5. The container owns it from here on.
	parameters.addParameter (parameter);
}

//------------------------------------------------------------------------
tresult PLUGIN_API LumBraskController::setComponentState (IBStream* state)
{
	// 1. No stream, nothing to show.
	if (!state)
		return kResultFalse;

	// 2.-4. The processor's own reader, from the default steps.
	IBStreamer streamer (state, kLittleEndian);
	ParamSteps steps;
	if (!readProcessorState (streamer, steps))
		return kResultFalse;

	// 5. Every stepped parameter, also those that the stream did not reach.
	for (const int32 id : kStateOrder)
	{
		const ParamID tag = static_cast<ParamID> (id);
		const int32* step = steps.stepFor (tag);
		if (!step)
			continue;
		setParamNormalized (tag, stepToNormalized (*step, kParamSpecs[id].stepCount));
	}
	return kResultOk;
}

//------------------------------------------------------------------------
tresult PLUGIN_API LumBraskController::setState (IBStream* /*state*/)
{
	return kResultOk;
}

//------------------------------------------------------------------------
tresult PLUGIN_API LumBraskController::getState (IBStream* /*state*/)
{
	return kResultOk;
}

//------------------------------------------------------------------------
IPlugView* PLUGIN_API LumBraskController::createView (FIDString name)
{
	if (!name || std::strcmp (name, ViewType::kEditor) != 0)
		return nullptr;
	return createEditorView (this);
}

//------------------------------------------------------------------------
tresult PLUGIN_API LumBraskController::getParameterInfo (int32 paramIndex, ParameterInfo& info)
{
	// The container's lookup by index throws for an index it does not hold.
	if (paramIndex < 0 || paramIndex >= parameters.getParameterCount ())
		return kResultFalse;
	return EditControllerEx1::getParameterInfo (paramIndex, info);
}

//------------------------------------------------------------------------
tresult PLUGIN_API LumBraskController::getParamStringByValue (ParamID tag,
                                                              ParamValue valueNormalized,
                                                              String128 string)
{
	// No buffer, no text.
	if (!string)
		return kResultFalse;
	return EditControllerEx1::getParamStringByValue (tag, valueNormalized, string);
}

//------------------------------------------------------------------------
tresult PLUGIN_API LumBraskController::getParamValueByString (ParamID tag, TChar* string,
                                                              ParamValue& valueNormalized)
{
	// A host may pass a null answer through the interface; the volatile
	// copy keeps the check from being assumed away.
	ParamValue* volatile answer = &valueNormalized;
	if (!string || !answer)
		return kResultFalse;
	return EditControllerEx1::getParamValueByString (tag, string, valueNormalized);
}

//------------------------------------------------------------------------
tresult PLUGIN_API LumBraskController::getUnitInfo (int32 unitIndex, UnitInfo& info)
{
	// As above: the base's lookup throws for an index it does not hold.
	if (unitIndex < 0 || unitIndex >= getUnitCount ())
		return kResultFalse;
	return EditControllerEx1::getUnitInfo (unitIndex, info);
}

//------------------------------------------------------------------------
} // namespace Talven
