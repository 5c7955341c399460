//------------------------------------------------------------------------
// LumBrask: the module's class factory, the host's first call after
// loading the module. Main thread.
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

//------------------------------------------------------------------------
SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory ()
{
	// 1. One factory at a time: a further call shares it.
	if (gPluginFactory)
	{
		gPluginFactory->addRef ();
		return gPluginFactory;
	}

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

	// 5.
	return gPluginFactory;
}
