//------------------------------------------------------------------------
// Allocation counter for "this code does not allocate" tests.
//
// Every executable that links lumbrask_testhost gets replacements of the
// global operator new / delete (all forms) and, outside sanitizer builds,
// of malloc, calloc, realloc, free, memalign, posix_memalign, aligned_alloc,
// valloc and pvalloc (forwarding to glibc's __libc_* functions). A loaded
// plug-in module resolves these to the executable's replacements, so its
// allocations are counted too.
//
// Counting is per thread: only calls made on the thread that holds an open
// AllocationScope are counted, from the scope's construction on.
//
//   TestHost::AllocationScope scope;
//   harness.process (processor, 512);
//   EXPECT_EQ (scope.allocations (), 0u);
//
// Scopes nest; each reports the calls since its own start.
// On Windows a module DLL carries its own C++ runtime, so the executable's
// replacements do not reach it; instead PluginModule points the module's
// imports of malloc, calloc, realloc and free (msvcrt.dll) at counting
// wrappers (countModuleAllocations), which also catches the module's
// operator new. The executable's own malloc is not counted there.
// mallocFamilyCounted () says whether malloc itself is counted in this build
// (false under ThreadSanitizer / AddressSanitizer, whose runtimes own malloc;
// operator new is counted in every build).
//
// Thread: any; counts are thread-local.
//------------------------------------------------------------------------
#pragma once

#include <cstdint>

namespace TestHost {

//------------------------------------------------------------------------
class AllocationScope
{
public:
	AllocationScope ();
	~AllocationScope ();
	AllocationScope (const AllocationScope&) = delete;
	AllocationScope& operator= (const AllocationScope&) = delete;

	/** Allocating calls (new, malloc, calloc, realloc, aligned forms) on this thread
	    since the scope opened. */
	std::uint64_t allocations () const;
	/** Releasing calls (delete, free) on this thread since the scope opened; free of
	    a null pointer is not counted. */
	std::uint64_t deallocations () const;
	/** Bytes asked for by the counted allocating calls. */
	std::uint64_t bytes () const;

private:
	std::uint64_t startAllocations;
	std::uint64_t startDeallocations;
	std::uint64_t startBytes;
};

/** True when the malloc family is replaced (and counted) in this build. */
bool mallocFamilyCounted ();

/** True when a loaded module's own malloc calls are counted: on Linux where
    the malloc family is replaced, on Windows through the module's imports. */
inline bool moduleMallocCounted ()
{
#if defined(_WIN32)
	return true;
#else
	return mallocFamilyCounted ();
#endif
}

#if defined(_WIN32)
/** Points a loaded module's imports of the malloc family at the counter.
    Answers the number of import entries changed. */
int countModuleAllocations (void* module);
#endif

//------------------------------------------------------------------------
} // namespace TestHost
