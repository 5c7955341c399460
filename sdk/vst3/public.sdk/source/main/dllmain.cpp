//------------------------------------------------------------------------
// Project     : VST SDK layer
// Filename    : public.sdk/source/main/dllmain.cpp
// Description : Entry points of a Windows VST3 module
//------------------------------------------------------------------------
#include "public.sdk/source/main/moduleinit.h"

#include "pluginterfaces/base/fplatform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

/** The module's instance handle, set when Windows loads the DLL. */
HINSTANCE ghInst = nullptr;

namespace {
// The handle getPlatformModuleHandle answers: ghInst while the module is
// entered, null otherwise (as on Linux).
HINSTANCE enteredHandle = nullptr;
// Nesting depth of InitDll calls; the host calls both entry points from its
// main thread.
Steinberg::int32 moduleCounter {0};
} // namespace

//------------------------------------------------------------------------
Steinberg::PlatformModuleHandle Steinberg::getPlatformModuleHandle ()
{
	return enteredHandle;
}

//------------------------------------------------------------------------
std::string Steinberg::getModuleBinaryPath ()
{
	if (!ghInst)
		return {};
	// Long paths: grow the buffer until the name fits.
	std::wstring buffer (MAX_PATH, L'\0');
	for (;;)
	{
		const DWORD n = GetModuleFileNameW (ghInst, &buffer[0], static_cast<DWORD> (buffer.size ()));
		if (n == 0)
			return {};
		if (n < buffer.size ())
		{
			buffer.resize (n);
			break;
		}
		if (buffer.size () >= 32768)
			return {};
		buffer.resize (buffer.size () * 2);
	}
	const int bytes = WideCharToMultiByte (CP_UTF8, 0, buffer.data (), static_cast<int> (buffer.size ()),
	                                       nullptr, 0, nullptr, nullptr);
	if (bytes <= 0)
		return {};
	std::string path (static_cast<size_t> (bytes), '\0');
	WideCharToMultiByte (CP_UTF8, 0, buffer.data (), static_cast<int> (buffer.size ()), &path[0], bytes,
	                     nullptr, nullptr);
	return path;
}

extern "C" {

//------------------------------------------------------------------------
/** Called by Windows when the DLL is loaded and unloaded and threads start
    and end; only keeps the instance handle. Everything else waits for
    InitDll. (Thread notifications stay on: the linked-in runtime needs them.) */
BOOL WINAPI DllMain (HINSTANCE instance, DWORD reason, LPVOID /*reserved*/)
{
	if (reason == DLL_PROCESS_ATTACH)
		ghInst = instance;
	return TRUE;
}

//------------------------------------------------------------------------
/** Main thread. Called by the host after loading the module. The first call
    runs the module's initializers; nested calls only count. */
SMTG_EXPORT_SYMBOL bool InitDll ()
{
	if (++moduleCounter == 1)
	{
		enteredHandle = ghInst;
		if (!InitModule ())
		{
			// A failed entry leaves the module as it was: the host will not
			// call ExitDll for it.
			enteredHandle = nullptr;
			moduleCounter = 0;
			return false;
		}
	}
	return true;
}

//------------------------------------------------------------------------
/** Main thread. Called by the host before unloading the module. The call that
    balances the first InitDll runs the module's terminators; an exit without
    a matching entry answers false. */
SMTG_EXPORT_SYMBOL bool ExitDll ()
{
	if (moduleCounter <= 0)
		return false;
	if (--moduleCounter == 0)
	{
		const bool result = DeinitModule ();
		enteredHandle = nullptr;
		return result;
	}
	return true;
}

} // extern "C"
