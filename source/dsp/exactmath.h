//------------------------------------------------------------------------
// LumBrask DSP: the chain's own single-precision tanh, log10, exp and pow.
//
// The chain must give the same bits on every machine, with every C library
// and every CPU. The C libraries do not: their tanhf, log10f and expf differ
// from one release and one platform to the next, and some pick a variant by
// CPU. So the chain uses these instead. Each one returns, for every one of
// the 2^32 inputs (NaN payloads included), the result of the GNU C library
// 2.36 (Debian 12) built without FMA, which the chain was first measured
// with:
//   exactTanh  - the fdlibm algorithm (through expm1), as in that library;
//   exactLog10 - the fdlibm reduction around the table-driven log of
//                Arm's optimized routines;
//   exactExp   - the table-driven exp of Arm's optimized routines, its
//                SSE2 (non-FMA) form;
//   exactPow   - the table-driven pow of Arm's optimized routines, non-FMA.
// sqrt needs nothing of the kind: IEEE 754 rounds it exactly everywhere.
//
// The code is ours; the algorithms and their numeric constants come from
// those sources (see exactmath.cpp and LICENSE for their notices). All of
// it is plain IEEE single and double arithmetic in a fixed order: it must
// be compiled without contraction into FMA and without fast-math, as the
// whole project is (the tests fail otherwise).
//
// exactTanh4 is the same tanh on four lanes at once (SSE2, the x86-64
// baseline), every branch computed in every lane and chosen by masks, so
// every lane gives exactly exactTanh's bits.
//------------------------------------------------------------------------
#pragma once

#include <cstdint>

#include <emmintrin.h>

#if defined(__FAST_MATH__)
#error "The chain's math must not be built with fast-math: its results would change."
#endif

namespace Talven {

/** tanh of x, single precision. */
float exactTanh (float x);
/** log10 of x, single precision. */
float exactLog10 (float x);
/** Natural log of x, single precision (exactLog10's core). */
float exactLog (float x);
/** e to the power x, single precision. */
float exactExp (float x);
/** x to the power y, single precision. */
float exactPow (float x, float y);

/** exactTanh on four lanes. */
__m128 exactTanh4 (__m128 x);

/** exactTanh of count values (out may be in). */
void exactTanhArray (const float* in, float* out, int count);

/** a * b + c, each operation rounded on its own: the tests check with it
    that this file's code is built without contraction into FMA. */
float unfusedMultiplyAdd (float a, float b, float c);

} // namespace Talven
