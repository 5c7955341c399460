//------------------------------------------------------------------------
// Allocation counter: replacements of operator new / delete and (outside
// sanitizer builds) of the malloc family, counting per thread.
//
// This file is linked into every executable that uses the test host as an
// object file (not from an archive), so the replacements are always in.
// They must be exported from the executable for a dlopen'ed module to bind
// to them: hence default visibility, whatever the build's preset.
//------------------------------------------------------------------------
#include "testhost/alloccounter.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

//------------------------------------------------------------------------
// Whether malloc itself is replaced. The build turns it off for sanitizer and
// fuzzer builds; the compiler's own sanitizer macros are checked as well,
// since those runtimes own malloc.
#ifndef TESTHOST_COUNT_MALLOC
#define TESTHOST_COUNT_MALLOC 1
#endif
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#undef TESTHOST_COUNT_MALLOC
#define TESTHOST_COUNT_MALLOC 0
#endif
#if defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer) || \
    __has_feature(memory_sanitizer)
#undef TESTHOST_COUNT_MALLOC
#define TESTHOST_COUNT_MALLOC 0
#endif
#endif

namespace {

//------------------------------------------------------------------------
// Per-thread counters: plain data in static TLS, so that touching them never
// allocates (malloc may run before anything else on a new thread).
struct Counters
{
	// Running totals for the thread, never reset; a scope reports the difference from the values
	// it saw when it opened.
	std::uint64_t allocations;
	std::uint64_t deallocations;
	std::uint64_t bytes;
	// The number of AllocationScopes open on this thread; nothing is counted while it is 0.
	std::uint32_t depth;
};
#if defined(_WIN32)
thread_local Counters counters;
#else
// The initial-exec model gives each access a fixed offset from the thread pointer, so reading the
// counters from inside malloc cannot call malloc again.
__thread Counters counters __attribute__ ((tls_model ("initial-exec")));
#endif

// Adds the requested size; after newImpl's change of 0 to 1, a new of 0 bytes counts as 1 byte.
inline void countAllocation (std::size_t size)
{
	if (counters.depth > 0)
	{
		++counters.allocations;
		counters.bytes += size;
	}
}

// Null is not counted, so a delete of nullptr or free (nullptr) leaves the count alone.
inline void countDeallocation (void* ptr)
{
	if (ptr && counters.depth > 0)
		++counters.deallocations;
}

} // namespace

//------------------------------------------------------------------------
// Raw allocation, below the counted entry points.
//------------------------------------------------------------------------
#if TESTHOST_COUNT_MALLOC
extern "C" {
// glibc's internal entry points; calling them directly keeps the replacements below from calling
// themselves.
void* __libc_malloc (std::size_t size);
void* __libc_calloc (std::size_t count, std::size_t size);
void* __libc_realloc (void* ptr, std::size_t size);
void* __libc_memalign (std::size_t alignment, std::size_t size);
void* __libc_valloc (std::size_t size);
void* __libc_pvalloc (std::size_t size);
void __libc_free (void* ptr);
}
namespace {
// operator new counts in newImpl and then allocates through these raw calls, so the counting
// malloc replacement does not count the same block a second time.
inline void* rawMalloc (std::size_t size) { return __libc_malloc (size); }
inline void* rawAligned (std::size_t alignment, std::size_t size) { return __libc_memalign (alignment, size); }
inline void rawFree (void* ptr) { __libc_free (ptr); }
// Zero is excluded by the first test; 8 & 7 is 0, so 8 passes, while 12 & 11 is 8, so 12 fails.
inline bool isPowerOfTwo (std::size_t v) { return v != 0 && (v & (v - 1)) == 0; }
} // namespace
#elif defined(_WIN32)
// Windows: the C runtime's aligned blocks have their own release call.
namespace {
inline void* rawMalloc (std::size_t size) { return std::malloc (size); }
// _aligned_malloc takes the size first and the alignment second, the opposite order from
// rawAligned.
inline void* rawAligned (std::size_t alignment, std::size_t size) { return _aligned_malloc (size, alignment); }
inline void rawFree (void* ptr) { std::free (ptr); }
// Blocks from _aligned_malloc must be released with _aligned_free, so deleteAligned picks the
// release call by alignment.
inline void rawFreeAligned (void* ptr) { _aligned_free (ptr); }
#define TESTHOST_SEPARATE_ALIGNED_FREE 1
} // namespace
#else
namespace {
inline void* rawMalloc (std::size_t size) { return std::malloc (size); }
inline void* rawAligned (std::size_t alignment, std::size_t size)
{
	// aligned_alloc wants a size that is a multiple of the alignment.
	const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
	// Worked numbers: alignment 64 and size 100 round up to 128; size 0 rounds to 0 and is
	// replaced by 64, so the size is never 0.
	return std::aligned_alloc (alignment, rounded == 0 ? alignment : rounded);
}
inline void rawFree (void* ptr) { std::free (ptr); }
} // namespace
#endif

namespace {

//------------------------------------------------------------------------
void* newImpl (std::size_t size, std::size_t alignment)
{
	// A new of 0 bytes still has to return a distinct, non-null block, so at least 1 byte is asked
	// for.
	if (size == 0)
		size = 1;
	for (;;)
	{
		// Plain new passes an alignment of 0 and always takes rawMalloc; only alignments larger
		// than max_align_t go through rawAligned.
		void* p = alignment > alignof (std::max_align_t) ? rawAligned (alignment, size) : rawMalloc (size);
		if (p)
		{
			// Only a successful attempt is counted, so retries after a failure add nothing.
			countAllocation (size);
			return p;
		}
		// The standard loop for new: call the installed new handler and try again, and throw
		// bad_alloc only when no handler is installed.
		std::new_handler handler = std::get_new_handler ();
		if (!handler)
			throw std::bad_alloc ();
		handler ();
	}
}

//------------------------------------------------------------------------
void* newNoThrow (std::size_t size, std::size_t alignment) noexcept
{
	// The nothrow forms turn any exception, from newImpl or from the new handler, into a null
	// result.
	try
	{
		return newImpl (size, alignment);
	}
	catch (...)
	{
		return nullptr;
	}
}

//------------------------------------------------------------------------
void deleteImpl (void* ptr) noexcept
{
	countDeallocation (ptr);
	rawFree (ptr);
}

//------------------------------------------------------------------------
void deleteAligned (void* ptr, std::size_t alignment) noexcept
{
#if defined(TESTHOST_SEPARATE_ALIGNED_FREE)
	// The threshold must be the same as in newImpl: only blocks above max_align_t came from
	// _aligned_malloc, and the rest came from malloc.
	if (alignment > alignof (std::max_align_t))
	{
		countDeallocation (ptr);
		rawFreeAligned (ptr);
		return;
	}
#else
	(void)alignment;
#endif
	deleteImpl (ptr);
}

} // namespace

#if !defined(_WIN32)
#pragma GCC visibility push(default)
#endif

//------------------------------------------------------------------------
// operator new / delete, every form
//------------------------------------------------------------------------
void* operator new (std::size_t size) { return newImpl (size, 0); }
// Array forms share the scalar path; the alignment given to std::align_val_t is passed on as a
// plain size.
void* operator new[] (std::size_t size) { return newImpl (size, 0); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return newNoThrow (size, 0); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return newNoThrow (size, 0); }
void* operator new (std::size_t size, std::align_val_t al) { return newImpl (size, static_cast<std::size_t> (al)); }
void* operator new[] (std::size_t size, std::align_val_t al) { return newImpl (size, static_cast<std::size_t> (al)); }
void* operator new (std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
	return newNoThrow (size, static_cast<std::size_t> (al));
}
void* operator new[] (std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
	return newNoThrow (size, static_cast<std::size_t> (al));
}

void operator delete (void* ptr) noexcept { deleteImpl (ptr); }
void operator delete[] (void* ptr) noexcept { deleteImpl (ptr); }
// The size in sized deletes is ignored; the deallocation count does not depend on it.
void operator delete (void* ptr, std::size_t) noexcept { deleteImpl (ptr); }
void operator delete[] (void* ptr, std::size_t) noexcept { deleteImpl (ptr); }
void operator delete (void* ptr, const std::nothrow_t&) noexcept { deleteImpl (ptr); }
void operator delete[] (void* ptr, const std::nothrow_t&) noexcept { deleteImpl (ptr); }
// Aligned deletes go through deleteAligned so that each block reaches the release call that
// matches how newImpl allocated it.
void operator delete (void* ptr, std::align_val_t al) noexcept { deleteAligned (ptr, static_cast<std::size_t> (al)); }
void operator delete[] (void* ptr, std::align_val_t al) noexcept { deleteAligned (ptr, static_cast<std::size_t> (al)); }
void operator delete (void* ptr, std::size_t, std::align_val_t al) noexcept
{
	deleteAligned (ptr, static_cast<std::size_t> (al));
}
void operator delete[] (void* ptr, std::size_t, std::align_val_t al) noexcept
{
	deleteAligned (ptr, static_cast<std::size_t> (al));
}
void operator delete (void* ptr, std::align_val_t al, const std::nothrow_t&) noexcept
{
	deleteAligned (ptr, static_cast<std::size_t> (al));
}
void operator delete[] (void* ptr, std::align_val_t al, const std::nothrow_t&) noexcept
{
	deleteAligned (ptr, static_cast<std::size_t> (al));
}

//------------------------------------------------------------------------
// The malloc family, forwarding to glibc's own implementation
//------------------------------------------------------------------------
#if TESTHOST_COUNT_MALLOC
extern "C" {

void* malloc (std::size_t size)
{
	countAllocation (size);
	return __libc_malloc (size);
}

void free (void* ptr)
{
	countDeallocation (ptr);
	__libc_free (ptr);
}

void* calloc (std::size_t count, std::size_t size)
{
	// calloc counts the product count * size as its bytes.
	countAllocation (count * size);
	return __libc_calloc (count, size);
}

void* realloc (void* ptr, std::size_t size)
{
	// realloc (p, 0) frees p; any other call may allocate.
	if (ptr && size == 0)
		countDeallocation (ptr);
	else
		countAllocation (size);
	// realloc (nullptr, n) counts as one allocation; moving a block is counted as an allocation
	// and not as a deallocation.
	return __libc_realloc (ptr, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
	countAllocation (size);
	return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
	// A refused alignment is rejected before counting, so a failed call does not count.
	if (!isPowerOfTwo (alignment))
	{
		errno = EINVAL;
		return nullptr;
	}
	countAllocation (size);
	return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
	// posix_memalign also needs a multiple of sizeof (void*); on a 64-bit build an alignment of 4
	// is refused. Errors are returned, not put in errno, and result is written only on success.
	if (!isPowerOfTwo (alignment) || alignment % sizeof (void*) != 0)
		return EINVAL;
	countAllocation (size);
	void* p = __libc_memalign (alignment, size);
	if (!p)
		return ENOMEM;
	*result = p;
	return 0;
}

void* valloc (std::size_t size)
{
	// valloc and pvalloc count the size requested, not the page-rounded size they hand out.
	countAllocation (size);
	return __libc_valloc (size);
}

void* pvalloc (std::size_t size)
{
	countAllocation (size);
	return __libc_pvalloc (size);
}

} // extern "C"
#endif

#if !defined(_WIN32)
#pragma GCC visibility pop
#endif

namespace TestHost {

//------------------------------------------------------------------------
AllocationScope::AllocationScope ()
: startAllocations (counters.allocations)
, startDeallocations (counters.deallocations)
, startBytes (counters.bytes)
{
	// The start values are read before depth rises; while any scope is open on the thread, every
	// scope reports its own difference. A scope must close on the thread that opened it, since the
	// counters are per thread.
	++counters.depth;
}

//------------------------------------------------------------------------
AllocationScope::~AllocationScope ()
{
	// When the last scope on the thread closes, depth is back at 0 and counting stops.
	--counters.depth;
}

//------------------------------------------------------------------------
std::uint64_t AllocationScope::allocations () const
{
	// The totals only grow, so the difference is what this thread counted since the scope opened.
	return counters.allocations - startAllocations;
}

//------------------------------------------------------------------------
std::uint64_t AllocationScope::deallocations () const
{
	return counters.deallocations - startDeallocations;
}

//------------------------------------------------------------------------
std::uint64_t AllocationScope::bytes () const
{
	return counters.bytes - startBytes;
}

//------------------------------------------------------------------------
bool mallocFamilyCounted ()
{
	// False when sanitizer macros turned the replacement off; tests use this to expect 0 malloc
	// calls.
	return TESTHOST_COUNT_MALLOC != 0;
}

#if defined(_WIN32)
//------------------------------------------------------------------------
// Windows: a module's C++ runtime is linked into the module, and its heap
// calls go to the system C runtime (msvcrt.dll) through the module's import
// table. Pointing those entries at counting wrappers lets the counter see
// the module's allocations, operator new included.
//------------------------------------------------------------------------
namespace {

using MallocFn = void* (__cdecl*) (std::size_t);
using CallocFn = void* (__cdecl*) (std::size_t, std::size_t);
using ReallocFn = void* (__cdecl*) (void*, std::size_t);
using FreeFn = void (__cdecl*) (void*);

// Null until loadRealFunctions has run; countModuleAllocations uses realMalloc to tell whether it
// has.
MallocFn realMalloc = nullptr;
CallocFn realCalloc = nullptr;
ReallocFn realRealloc = nullptr;
FreeFn realFree = nullptr;

// The wrappers count on the calling thread's counters, then pass the call to msvcrt's own
// function.
void* __cdecl countedMalloc (std::size_t size)
{
	countAllocation (size);
	return realMalloc (size);
}

void* __cdecl countedCalloc (std::size_t count, std::size_t size)
{
	countAllocation (count * size);
	return realCalloc (count, size);
}

void* __cdecl countedRealloc (void* ptr, std::size_t size)
{
	if (ptr && size == 0)
		countDeallocation (ptr);
	else
		countAllocation (size);
	return realRealloc (ptr, size);
}

void __cdecl countedFree (void* ptr)
{
	countDeallocation (ptr);
	realFree (ptr);
}

bool loadRealFunctions ()
{
	// GetModuleHandleW only finds a module that is already loaded; it does not load msvcrt.
	HMODULE crt = GetModuleHandleW (L"msvcrt.dll");
	if (!crt)
		return false;
	realMalloc = reinterpret_cast<MallocFn> (reinterpret_cast<void*> (GetProcAddress (crt, "malloc")));
	realCalloc = reinterpret_cast<CallocFn> (reinterpret_cast<void*> (GetProcAddress (crt, "calloc")));
	realRealloc = reinterpret_cast<ReallocFn> (reinterpret_cast<void*> (GetProcAddress (crt, "realloc")));
	realFree = reinterpret_cast<FreeFn> (reinterpret_cast<void*> (GetProcAddress (crt, "free")));
	// True only when all four functions were found, so no wrapper is installed without its real
	// function.
	return realMalloc && realCalloc && realRealloc && realFree;
}

// The name of each import is matched exactly; functions other than these four keep their original
// entry.
void* replacementFor (const char* name)
{
	if (std::strcmp (name, "malloc") == 0)
		return reinterpret_cast<void*> (&countedMalloc);
	if (std::strcmp (name, "calloc") == 0)
		return reinterpret_cast<void*> (&countedCalloc);
	if (std::strcmp (name, "realloc") == 0)
		return reinterpret_cast<void*> (&countedRealloc);
	if (std::strcmp (name, "free") == 0)
		return reinterpret_cast<void*> (&countedFree);
	return nullptr;
}

} // namespace

//------------------------------------------------------------------------
int countModuleAllocations (void* module)
{
	// A module that cannot be patched, or a runtime whose functions are not found, gives 0 patched
	// entries.
	if (!module || !(realMalloc || loadRealFunctions ()))
		return 0;
	auto* base = static_cast<BYTE*> (module);
	const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*> (base);
	// e_lfanew is the offset of the NT headers; they are read with the 64-bit layout.
	const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*> (base + dos->e_lfanew);
	const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
	// A module without an import directory has nothing to patch.
	if (!dir.VirtualAddress)
		return 0;
	int patched = 0;
	// The descriptor list ends with an entry whose Name is 0.
	for (auto* desc = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*> (base + dir.VirtualAddress); desc->Name;
	     ++desc)
	{
		// Only msvcrt.dll imports are patched, compared without case; a descriptor without a name
		// table is skipped, since its slots cannot be matched to names.
		if (_stricmp (reinterpret_cast<const char*> (base + desc->Name), "msvcrt.dll") != 0 ||
		    !desc->OriginalFirstThunk)
			continue;
		// The name table and the slot table run in parallel: the n-th name belongs to the n-th
		// slot, so both pointers advance together.
		auto* names = reinterpret_cast<const IMAGE_THUNK_DATA64*> (base + desc->OriginalFirstThunk);
		auto* slots = reinterpret_cast<IMAGE_THUNK_DATA64*> (base + desc->FirstThunk);
		for (; names->u1.AddressOfData; ++names, ++slots)
		{
			// Imports by ordinal carry no name to match, so their slots are left as they are.
			if (IMAGE_SNAP_BY_ORDINAL64 (names->u1.Ordinal))
				continue;
			const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*> (base + names->u1.AddressOfData);
			void* replacement = replacementFor (reinterpret_cast<const char*> (byName->Name));
			if (!replacement)
				continue;
			DWORD oldProtection = 0;
			// Import slots may be write-protected; the page is made writable for the single write
			// and its old protection put back afterwards. If the change fails, the slot keeps its
			// original function.
			if (!VirtualProtect (&slots->u1.Function, sizeof (slots->u1.Function), PAGE_READWRITE, &oldProtection))
				continue;
			slots->u1.Function = reinterpret_cast<ULONGLONG> (replacement);
			VirtualProtect (&slots->u1.Function, sizeof (slots->u1.Function), oldProtection, &oldProtection);
			++patched;
		}
	}
	// The number of slots now pointing at wrappers; 0 means nothing in the module will be counted.
	return patched;
}
#endif

//------------------------------------------------------------------------
} // namespace TestHost
