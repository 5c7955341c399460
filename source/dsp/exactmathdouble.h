//------------------------------------------------------------------------
// LumBrask DSP: the set-up's and the meters' own double-precision log10,
// exp and tan.
//
// The engine's set-up (filter tangents, time constants) and the meters'
// dB scale are computed in double precision. Left to the C library, their
// bits would be decided by whichever C library the module runs on (the
// Windows module would import them from msvcrt.dll). These return, for
// every input, the result of the GNU C library 2.36 (Debian 12) built
// without FMA, which the chain was first measured with:
//   exactLog10 - fdlibm's log10 reduction around the table-driven log of
//                Arm's optimized routines (non-FMA form), as in that library;
//   exactExp   - the table-driven exp of Arm's optimized routines, non-FMA;
//   exactTan   - the IBM Accurate Mathematical Library's tan, as that
//                library has it since 2.28 (no multi-precision paths).
// The set-up's powers of ten are finite in number: they are a table of that
// library's results (gaintables.h).
//
// The code is ours; the algorithms, tables and constants come from those
// sources (see exactmathdouble.cpp and LICENSE for their notices). All of
// it is plain IEEE double arithmetic in a fixed order, to be compiled
// without contraction into FMA and without fast-math, as the whole project
// is (the tests fail otherwise).
//------------------------------------------------------------------------
#pragma once

#if defined(__FAST_MATH__)
#error "The set-up math must not be built with fast-math: its results would change."
#endif

namespace Talven {

/** Base-10 log of x, double precision. */
double exactLog10 (double x);
/** Natural log of x, double precision (exactLog10's core). */
double exactLog (double x);
/** e to the power x, double precision. */
double exactExp (double x);
/** Tangent of x (radians), double precision. */
double exactTan (double x);

} // namespace Talven
