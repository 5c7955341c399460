//------------------------------------------------------------------------
// Project     : VST SDK layer
// Filename    : public.sdk/source/main/moduleinit.h
// Description : Functions run when the module is entered and left
//------------------------------------------------------------------------
#pragma once

#include "pluginterfaces/base/ftypes.h"

#include <functional>
#include <limits>
#include <string>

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
/** Full path (UTF-8) of the module's own binary, found from the binary's
    location in memory; empty when it cannot be found. */
std::string getModuleBinaryPath ();

/** The bundle's resource folder of a module binary at binaryPath: for
    "<bundle>/Contents/<architecture>/<binary>" it answers
    "<bundle>/Contents/Resources" (with the path's own separator, '/' or,
    on Windows, '\\'); empty when the binary does not sit in a bundle. */
std::string resourceFolderOfBinary (const std::string& binaryPath);

/** The module's resource folder: resourceFolderOfBinary (getModuleBinaryPath ()). */
std::string getModuleResourcePath ();

//------------------------------------------------------------------------
} // namespace Steinberg

/** Run every registered initializer / terminator; called by the platform's
    entry points on the first entry and the last exit (main thread). */
bool InitModule ();
bool DeinitModule ();
