//------------------------------------------------------------------------
// Project     : VST SDK layer
// Filename    : public.sdk/source/main/moduleinit.cpp
// Description : Functions run when the module is entered and left
//------------------------------------------------------------------------
#include "public.sdk/source/main/moduleinit.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Steinberg {
namespace {

//------------------------------------------------------------------------
struct ModuleFunction
{
	ModuleInitPriority priority;
	ModuleInitFunction function;
};
using ModuleFunctions = std::vector<ModuleFunction>;

// Function-local statics: static registrars in other files may run before
// any global of this file is constructed.
ModuleFunctions& initFunctions ()
{
	static ModuleFunctions functions;
	return functions;
}

ModuleFunctions& deinitFunctions ()
{
	static ModuleFunctions functions;
	return functions;
}

//------------------------------------------------------------------------
void runAll (const ModuleFunctions& functions)
{
	// Copy, so that a function that registers another cannot invalidate the loop.
	ModuleFunctions ordered = functions;
	std::stable_sort (ordered.begin (), ordered.end (),
	                  [] (const ModuleFunction& a, const ModuleFunction& b) {
		                  return a.priority < b.priority;
	                  });
	for (auto& entry : ordered)
	{
		if (entry.function)
			entry.function ();
	}
}

//------------------------------------------------------------------------
} // namespace

//------------------------------------------------------------------------
ModuleInitializer::ModuleInitializer (ModuleInitFunction&& func, ModuleInitPriority prio)
{
	initFunctions ().push_back ({prio, std::move (func)});
}

//------------------------------------------------------------------------
ModuleTerminator::ModuleTerminator (ModuleInitFunction&& func, ModuleInitPriority prio)
{
	deinitFunctions ().push_back ({prio, std::move (func)});
}

//------------------------------------------------------------------------
} // namespace Steinberg

//------------------------------------------------------------------------
bool InitModule ()
{
	Steinberg::runAll (Steinberg::initFunctions ());
	return true;
}

//------------------------------------------------------------------------
bool DeinitModule ()
{
	Steinberg::runAll (Steinberg::deinitFunctions ());
	return true;
}
