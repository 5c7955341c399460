//------------------------------------------------------------------------
// LumBrask: the module's class factory, the host's first call after
// loading the module. Usually the main thread; the first call may come from
// several threads at once.
//------------------------------------------------------------------------
#include "controller/controller.h"
#include "plugids.h"
#include "processor/processor.h"
#include "version.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/main/pluginfactory.h"

using namespace Steinberg;

namespace {

//------------------------------------------------------------------------
/** A new factory offering the two classes; its one reference goes to the
    caller. */
CPluginFactory* makeFactory ()
{
	// 2. A new factory; its first reference goes to the caller.
	static const PFactoryInfo factoryInfo (Talven::kVendorName, Talven::kVendorUrl,
	                                       Talven::kVendorEmail, PFactoryInfo::kUnicode);
	gPluginFactory = new CPluginFactory (factoryInfo);

	// 3. The processor, class 0. Rows are made once per module load.
	static const PClassInfo2 processorClass (
	    Talven::kProcessorUID.toTUID (), PClassInfo::kManyInstances, kVstAudioEffectClass, "LumBrask",
	    Vst::kDistributable, "Fx|Mastering", "", Talven::kVersionString, Talven::kSdkVersionString);
	gPluginFactory->registerClass (&processorClass, Talven::LumBraskProcessor::createInstance);

	// 4. The edit controller, class 1.
	static const PClassInfo2 controllerClass (
	    Talven::kControllerUID.toTUID (), PClassInfo::kManyInstances, kVstComponentControllerClass,
	    "LumBraskController", 0, "", "", Talven::kVersionString, Talven::kSdkVersionString);
	gPluginFactory->registerClass (&controllerClass, Talven::LumBraskController::createInstance);

	return gPluginFactory;
}

} // namespace

//------------------------------------------------------------------------
SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory ()
{
	// The module's first factory is made inside a function-local static's
	// initialisation, so that hosts calling from several threads at once get
	// one factory: the others wait until it is complete. Only the thread that
	// made it takes its first reference. Later calls pass the completed
	// static at the cost of one load.
	bool madeHere = false;
	static const bool firstMade = [&madeHere] {
		makeFactory ();
		madeHere = true;
		return true;
	}();
	(void)firstMade;
	if (madeHere)
		return gPluginFactory; // 5.

	// 1. One factory at a time: a further call shares it.
	if (gPluginFactory)
	{
		gPluginFactory->addRef ();
		return gPluginFactory;
	}

	// 2.-5. Every factory before this one was released: a new one.
	return makeFactory ();
}
