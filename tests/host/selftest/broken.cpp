//------------------------------------------------------------------------
// Broken modules for the host's error paths, one per define:
//   BROKEN_NO_FACTORY    exports the entry points but no GetPluginFactory
//   BROKEN_ENTRY_FAILS   ModuleEntry (Windows: InitDll) answers false
//   BROKEN_NULL_FACTORY  GetPluginFactory answers null
//------------------------------------------------------------------------
#include "pluginterfaces/base/ipluginbase.h"

extern "C" {

static int exitCalls = 0;

#if defined(_WIN32)
SMTG_EXPORT_SYMBOL bool InitDll ()
#else
SMTG_EXPORT_SYMBOL bool ModuleEntry (void*)
#endif
{
#if defined(BROKEN_ENTRY_FAILS)
	return false;
#else
	return true;
#endif
}

#if defined(_WIN32)
SMTG_EXPORT_SYMBOL bool ExitDll ()
#else
SMTG_EXPORT_SYMBOL bool ModuleExit ()
#endif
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
