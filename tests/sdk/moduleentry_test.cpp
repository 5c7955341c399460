//------------------------------------------------------------------------
// Linux module entry points: nesting, the module handle and the
// initializer / terminator hooks. Linked with the entry points themselves.
//------------------------------------------------------------------------
#include "public.sdk/source/main/moduleinit.h"

#include <gtest/gtest.h>

#include <string>

extern "C" bool ModuleEntry (void* sharedLibraryHandle);
extern "C" bool ModuleExit ();
extern void* moduleHandle;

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
TEST (ModuleEntry, NestsAndRunsHooksOnFirstEntryAndLastExit)
{
	int first = 0;
	int second = 0;
	ASSERT_EQ (moduleHandle, nullptr);
	EXPECT_FALSE (ModuleExit ()) << "exit without entry";

	EXPECT_TRUE (ModuleEntry (&first));
	EXPECT_EQ (calls, "i1i2i3");
	EXPECT_EQ (moduleHandle, &first);
	EXPECT_EQ (getPlatformModuleHandle (), &first);

	EXPECT_TRUE (ModuleEntry (&second));
	EXPECT_EQ (moduleHandle, &first) << "a nested entry keeps the first handle";
	EXPECT_EQ (calls, "i1i2i3");

	EXPECT_TRUE (ModuleExit ());
	EXPECT_EQ (moduleHandle, &first);
	EXPECT_EQ (calls, "i1i2i3");
	EXPECT_TRUE (ModuleExit ());
	EXPECT_EQ (moduleHandle, nullptr);
	EXPECT_EQ (calls, "i1i2i3e1e2");

	// Unbalanced exits are refused and do not spoil the next entry.
	EXPECT_FALSE (ModuleExit ());
	EXPECT_FALSE (ModuleExit ());
	calls.clear ();
	EXPECT_TRUE (ModuleEntry (&second));
	EXPECT_EQ (moduleHandle, &second);
	EXPECT_EQ (calls, "i1i2i3");
	EXPECT_TRUE (ModuleExit ());
	EXPECT_EQ (calls, "i1i2i3e1e2");
	EXPECT_EQ (moduleHandle, nullptr);
}

//------------------------------------------------------------------------
TEST (ModuleEntry, BinaryPathIsTheFileThatHoldsTheEntryPoints)
{
	// Here the entry points are linked into the test program itself.
	const std::string path = getModuleBinaryPath ();
	EXPECT_NE (path.find ("sdk_module_tests"), std::string::npos) << path;
	EXPECT_EQ (getModuleResourcePath (), "") << "a test program does not sit in a bundle";
}

} // namespace
