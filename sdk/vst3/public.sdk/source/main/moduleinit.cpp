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
	// Sort key for runAll: lower values run first, and entries with equal values keep the order
	// they were registered in.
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
	// stable_sort keeps registration order among equal priorities: two initializers left at
	// DefaultModulePriority run in the order their constructors pushed them, while one registered
	// with priority 0 runs before both.
	std::stable_sort (ordered.begin (), ordered.end (),
	                  [] (const ModuleFunction& a, const ModuleFunction& b) {
		                  return a.priority < b.priority;
	                  });
	for (auto& entry : ordered)
	{
		// An empty std::function is skipped, since calling it would throw std::bad_function_call.
		if (entry.function)
			entry.function ();
	}
}

//------------------------------------------------------------------------
} // namespace

//------------------------------------------------------------------------
ModuleInitializer::ModuleInitializer (ModuleInitFunction&& func, ModuleInitPriority prio)
{
	// Static registrars run during static construction, so within one file this order follows
	// declaration order; across files only the priority fixes the order.
	initFunctions ().push_back ({prio, std::move (func)});
}

//------------------------------------------------------------------------
ModuleTerminator::ModuleTerminator (ModuleInitFunction&& func, ModuleInitPriority prio)
{
	deinitFunctions ().push_back ({prio, std::move (func)});
}

//------------------------------------------------------------------------
std::string resourceFolderOfBinary (const std::string& binaryPath)
{
#if defined(_WIN32)
	const char* const separators = "/\\";
#else
	const char* const separators = "/";
#endif
	// <bundle>/Contents/<architecture>/<binary>: two folders up is Contents.
	const auto binarySep = binaryPath.find_last_of (separators);
	// A separator at index 0 means the binary sits directly under the root, leaving no folders
	// above it to check.
	if (binarySep == std::string::npos || binarySep == 0)
		return {};
	const auto archSep = binaryPath.find_last_of (separators, binarySep - 1);
	// archSep + 1 == binarySep rejects an empty architecture folder name, as in "Contents//X.so".
	if (archSep == std::string::npos || archSep == 0 || archSep + 1 == binarySep)
		return {};
	const auto contentsSep = binaryPath.find_last_of (separators, archSep - 1);
	const std::string::size_type contentsStart = contentsSep == std::string::npos ? 0 : contentsSep + 1;
	// For "/p/X.vst3/Contents/x86_64-linux/X.so", contentsStart points at the C, and exactly
	// archSep - contentsStart characters must equal "Contents", so a folder named "MyContents"
	// fails.
	if (binaryPath.compare (contentsStart, archSep - contentsStart, "Contents") != 0)
		return {};
	// The prefix keeps the separator after Contents, so the example yields
	// "/p/X.vst3/Contents/Resources".
	return binaryPath.substr (0, archSep + 1) + "Resources";
}

//------------------------------------------------------------------------
std::string getModuleResourcePath ()
{
	return resourceFolderOfBinary (getModuleBinaryPath ());
}

//------------------------------------------------------------------------
} // namespace Steinberg

//------------------------------------------------------------------------
bool InitModule ()
{
	// Answers true whatever the registered functions do, since they return nothing to report.
	Steinberg::runAll (Steinberg::initFunctions ());
	return true;
}

//------------------------------------------------------------------------
bool DeinitModule ()
{
	Steinberg::runAll (Steinberg::deinitFunctions ());
	return true;
}
