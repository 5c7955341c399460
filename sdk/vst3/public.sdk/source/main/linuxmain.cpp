//------------------------------------------------------------------------
// Project     : VST SDK layer
// Filename    : public.sdk/source/main/linuxmain.cpp
// Description : Entry points of a Linux VST3 module
//------------------------------------------------------------------------
#include "public.sdk/source/main/moduleinit.h"

#include "pluginterfaces/base/fplatform.h"


/** The handle the host passed to ModuleEntry; null while the module is not entered. */
void* moduleHandle = nullptr;

namespace {
// Nesting depth of ModuleEntry calls; the host calls both entry points from
// its main thread.
Steinberg::int32 moduleCounter {0};
} // namespace

//------------------------------------------------------------------------
Steinberg::PlatformModuleHandle Steinberg::getPlatformModuleHandle ()
{
	return moduleHandle;
}

extern "C" {

//------------------------------------------------------------------------
/** Main thread. Called by the host after loading the module. The first call
    stores the handle and runs the module's initializers; nested calls only
    count. */
SMTG_EXPORT_SYMBOL bool ModuleEntry (void* sharedLibraryHandle)
{
	if (++moduleCounter == 1)
	{
		moduleHandle = sharedLibraryHandle;
		if (!InitModule ())
		{
			// A failed entry leaves the module as it was: the host will not
			// call ModuleExit for it.
			moduleHandle = nullptr;
			moduleCounter = 0;
			return false;
		}
	}
	return true;
}

//------------------------------------------------------------------------
/** Main thread. Called by the host before unloading the module. The call that
    balances the first ModuleEntry runs the module's terminators and clears
    the handle; an exit without a matching entry answers false. */
SMTG_EXPORT_SYMBOL bool ModuleExit (void)
{
	if (moduleCounter <= 0)
		return false;
	if (--moduleCounter == 0)
	{
		const bool result = DeinitModule ();
		moduleHandle = nullptr;
		return result;
	}
	return true;
}

} // extern "C"
