//------------------------------------------------------------------------
// LumBrask: the edit controller. It publishes the ten stepped parameters
// and the five read-only meters, follows the processor's stored state and
// keeps nothing of its own: every value lives in the parameter objects
// that the base class owns.
//------------------------------------------------------------------------
#pragma once

#include "controller/detentparameter.h"

#include "public.sdk/source/vst/vsteditcontroller.h"

namespace Talven {

//------------------------------------------------------------------------
// The editor's delegate base (VSTGUI::VST3EditorDelegate, which holds no
// data) joins EditControllerEx1 as the second base once the editor exists.
//------------------------------------------------------------------------
class LumBraskController : public Steinberg::Vst::EditControllerEx1
{
public:
	using tresult = Steinberg::tresult;
	using FUnknown = Steinberg::FUnknown;
	using IBStream = Steinberg::IBStream;
	using IPlugView = Steinberg::IPlugView;
	using FIDString = Steinberg::FIDString;

	/** The factory's creation function: a new controller as its IEditController,
	    with one reference for the caller. Main thread. */
	static FUnknown* createInstance (void* context);

	LumBraskController () = default;
	~LumBraskController () override;

	//---from IPluginBase (main thread)---------
	/** The base's initialisation; when it succeeds, the fifteen parameters. */
	tresult PLUGIN_API initialize (FUnknown* context) override;
	/** Releases all parameters, the host context and the component handler. */
	tresult PLUGIN_API terminate () override;

	//---from IEditController (main thread)---------
	/** Shows the processor's stored steps; kResultFalse, changing nothing,
	    for a stream that the processor would refuse as well. */
	tresult PLUGIN_API setComponentState (IBStream* state) override;
	/** The controller's own state is empty: any stream, or none, is fine. */
	tresult PLUGIN_API setState (IBStream* state) override;
	tresult PLUGIN_API getState (IBStream* state) override;
	/** The editor view; there is none yet, so null for every name. */
	IPlugView* PLUGIN_API createView (FIDString name) override;
	/** The base's answer, after an index check: a bad index is refused. */
	tresult PLUGIN_API getParameterInfo (Steinberg::int32 paramIndex,
	                                     Steinberg::Vst::ParameterInfo& info) override;
	/** The base's answer; kResultFalse for a null text buffer. */
	tresult PLUGIN_API getParamStringByValue (Steinberg::Vst::ParamID tag,
	                                          Steinberg::Vst::ParamValue valueNormalized,
	                                          Steinberg::Vst::String128 string) override;
	/** The base's answer; kResultFalse for a null text or a null answer. */
	tresult PLUGIN_API getParamValueByString (Steinberg::Vst::ParamID tag,
	                                          Steinberg::Vst::TChar* string,
	                                          Steinberg::Vst::ParamValue& valueNormalized) override;

	//---from IUnitInfo (main thread)---------
	/** The base's answer, after an index check: there are no units. */
	tresult PLUGIN_API getUnitInfo (Steinberg::int32 unitIndex,
	                                Steinberg::Vst::UnitInfo& info) override;

	//---Interfaces: the same list and order as EditControllerEx1---------
	DEFINE_INTERFACES
	END_DEFINE_INTERFACES (EditControllerEx1)
	REFCOUNT_METHODS (EditControllerEx1)

private:
	void registerParameters ();
	void addDetentParameter (const Steinberg::Vst::TChar* title, Steinberg::Vst::ParamID id,
	                         DetentMode mode, const float* valueTable, bool isList,
	                         int32 numericBase);
};

//------------------------------------------------------------------------
} // namespace Talven
