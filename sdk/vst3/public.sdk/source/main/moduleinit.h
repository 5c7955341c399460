//------------------------------------------------------------------------
// Project     : VST SDK layer
// Filename    : public.sdk/source/main/moduleinit.h
// Description : Functions run when the module is entered and left
//------------------------------------------------------------------------
#pragma once

#include "pluginterfaces/base/ftypes.h"

#include <functional>
#include <limits>

namespace Steinberg {

using PlatformModuleHandle = void*;
using ModuleInitFunction = std::function<void ()>;
using ModuleInitPriority = uint32;

static constexpr ModuleInitPriority DefaultModulePriority =
    std::numeric_limits<ModuleInitPriority>::max () / 2;

//------------------------------------------------------------------------
/** Registers a function that runs when the module is entered (the first
    ModuleEntry). Declare one as a static object:

        static ModuleInitializer initLibrary ([] () { ... });

    Lower priorities run first; equal priorities run in registration order. */
struct ModuleInitializer
{
	ModuleInitializer (ModuleInitFunction&& func, ModuleInitPriority prio = DefaultModulePriority);
};

//------------------------------------------------------------------------
/** Registers a function that runs when the module is left (the last
    ModuleExit), e.g. to shut a library down before the module is unloaded.
    Lower priorities run first; equal priorities run in registration order. */
struct ModuleTerminator
{
	ModuleTerminator (ModuleInitFunction&& func, ModuleInitPriority prio = DefaultModulePriority);
};

//------------------------------------------------------------------------
/** The handle the host gave the module's entry point (on Linux the dlopen
    handle); null while the module is not entered. */
PlatformModuleHandle getPlatformModuleHandle ();

//------------------------------------------------------------------------
} // namespace Steinberg

/** Run every registered initializer / terminator; called by the platform's
    entry points on the first entry and the last exit (main thread). */
bool InitModule ();
bool DeinitModule ();
