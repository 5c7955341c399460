//------------------------------------------------------------------------
// LumBrask tests: whether the C library is the reference one, the GNU C
// library 2.36, whose (non-FMA) results the set-up math reproduces.
//------------------------------------------------------------------------
#pragma once

#include <cstring>

#if defined(__GLIBC__)
#include <gnu/libc-version.h>
#endif

namespace Talven {

inline bool libraryIsReference ()
{
#if defined(__GLIBC__)
	return std::strcmp (gnu_get_libc_version (), "2.36") == 0;
#else
	return false;
#endif
}

} // namespace Talven
