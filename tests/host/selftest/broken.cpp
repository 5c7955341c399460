//------------------------------------------------------------------------
// Broken modules for the host's error paths, one per define:
//   BROKEN_NO_FACTORY    exports the entry points but no GetPluginFactory
//   BROKEN_ENTRY_FAILS   ModuleEntry answers false
//   BROKEN_NULL_FACTORY  GetPluginFactory answers null
//------------------------------------------------------------------------
#include "pluginterfaces/base/ipluginbase.h"

extern "C" {

static int exitCalls = 0;

SMTG_EXPORT_SYMBOL bool ModuleEntry (void*)
{
#if defined(BROKEN_ENTRY_FAILS)
	return false;
#else
	return true;
#endif
}

SMTG_EXPORT_SYMBOL bool ModuleExit ()
{
	++exitCalls;
	return true;
}

SMTG_EXPORT_SYMBOL int BrokenExitCalls () { return exitCalls; }

#if !defined(BROKEN_NO_FACTORY)
SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory ()
{
	return nullptr;
}
#endif

} // extern "C"
