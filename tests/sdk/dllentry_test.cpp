//------------------------------------------------------------------------
// Windows module entry points: nesting, the module handle, the module's
// binary path and the initializer / terminator hooks. Linked with the
// entry points themselves.
//------------------------------------------------------------------------
#include "public.sdk/source/main/moduleinit.h"

#include <gtest/gtest.h>

#include <string>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

extern "C" bool InitDll ();
extern "C" bool ExitDll ();
extern HINSTANCE ghInst;

namespace {

using namespace Steinberg;

std::string calls;

// Registered out of priority order on purpose.
ModuleInitializer initLate ([] () { calls += "i3"; }, DefaultModulePriority + 1);
ModuleInitializer initEarly ([] () { calls += "i1"; }, 0);
ModuleInitializer initDefault ([] () { calls += "i2"; });
ModuleTerminator exitDefault ([] () { calls += "e2"; });
ModuleTerminator exitEarly ([] () { calls += "e1"; }, 1);

//------------------------------------------------------------------------
TEST (DllEntry, NestsAndRunsHooksOnFirstEntryAndLastExit)
{
	// In a DLL, DllMain sets the instance handle; here the program stands in.
	ghInst = GetModuleHandleW (nullptr);
	ASSERT_EQ (getPlatformModuleHandle (), nullptr);
	EXPECT_FALSE (ExitDll ()) << "exit without entry";

	EXPECT_TRUE (InitDll ());
	EXPECT_EQ (calls, "i1i2i3");
	EXPECT_EQ (getPlatformModuleHandle (), ghInst);

	EXPECT_TRUE (InitDll ());
	EXPECT_EQ (calls, "i1i2i3") << "a nested entry runs nothing";

	EXPECT_TRUE (ExitDll ());
	EXPECT_EQ (calls, "i1i2i3");
	EXPECT_EQ (getPlatformModuleHandle (), ghInst);
	EXPECT_TRUE (ExitDll ());
	EXPECT_EQ (calls, "i1i2i3e1e2");
	EXPECT_EQ (getPlatformModuleHandle (), nullptr);

	// Unbalanced exits are refused and do not spoil the next entry.
	EXPECT_FALSE (ExitDll ());
	EXPECT_FALSE (ExitDll ());
	calls.clear ();
	EXPECT_TRUE (InitDll ());
	EXPECT_EQ (calls, "i1i2i3");
	EXPECT_TRUE (ExitDll ());
	EXPECT_EQ (calls, "i1i2i3e1e2");
}

//------------------------------------------------------------------------
TEST (DllEntry, BinaryPathIsTheFileOfTheInstanceHandle)
{
	ghInst = GetModuleHandleW (nullptr);
	wchar_t wide[MAX_PATH] = {};
	ASSERT_GT (GetModuleFileNameW (nullptr, wide, MAX_PATH), 0u);
	char utf8[4 * MAX_PATH] = {};
	ASSERT_GT (WideCharToMultiByte (CP_UTF8, 0, wide, -1, utf8, sizeof (utf8), nullptr, nullptr), 0);

	const std::string path = getModuleBinaryPath ();
	EXPECT_EQ (path, utf8);
	EXPECT_NE (path.find ("sdk_module_tests.exe"), std::string::npos) << path;
	// A test program does not sit in a bundle.
	EXPECT_EQ (getModuleResourcePath (), "");

	ghInst = nullptr;
	EXPECT_EQ (getModuleBinaryPath (), "");
}

//------------------------------------------------------------------------
} // namespace
