//------------------------------------------------------------------------
// The path of the Linux shared object (or program) that holds this code.
//------------------------------------------------------------------------
#include "public.sdk/source/main/moduleinit.h"

#include <dlfcn.h>

//------------------------------------------------------------------------
std::string Steinberg::getModuleBinaryPath ()
{
	// The shared object that holds this very function.
	Dl_info info {};
	if (dladdr (reinterpret_cast<void*> (&Steinberg::getModuleBinaryPath), &info) == 0 || !info.dli_fname)
		return {};
	return info.dli_fname;
}
