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

/** exactTanh on N vectors of four lanes, in place. Inline, and for the
    usual small arguments in lockstep, so that the independent vectors'
    chains overlap. */
template <int N>
void exactTanhLanes (__m128 (&v)[N]);

/** exactTanh of count values (out may be in). */
void exactTanhArray (const float* in, float* out, int count);

/** a * b + c, each operation rounded on its own: the tests check with it
    that this file's code is built without contraction into FMA. */
float unfusedMultiplyAdd (float a, float b, float c);

//------------------------------------------------------------------------
namespace ExactMathDetail {

// fdlibm's expm1 polynomial (see exactmath.cpp for its notice).
inline constexpr float kQ1 = -3.3333335072e-02f; // 0xbd088889
inline constexpr float kQ2 = 1.5873016091e-03f;  // 0x3ad00d01
inline constexpr float kQ3 = -7.9365076090e-05f; // 0xb8a670cd
inline constexpr float kQ4 = 4.0082177293e-06f;  // 0x36867e54
inline constexpr float kQ5 = -2.0109921195e-07f; // 0xb457edbb

// fdlibm's expm1 reduction constants.
inline constexpr float kLn2Hi = 6.9313812256e-01f;  // 0x3f317180
inline constexpr float kLn2Lo = 9.0580006145e-06f;  // 0x3717f7d1
inline constexpr float kInvLn2 = 1.4426950216e+00f; // 0x3fb8aa3b
inline constexpr std::uint32_t kHalfLn2 = 0x3eb17218u;        // bits of 0.5 ln2
inline constexpr std::uint32_t kThreeHalvesLn2 = 0x3f851592u; // bits of 1.5 ln2

/** Bits of |x| at and below which tanh's expm1 (-2|x|) takes its k = 0
    path: 2|x| <= 0.5 ln2. */
inline constexpr std::uint32_t kSmallTanhBits = 0x3e317218u;
/** Bits of |x| below which expm1 (x) is x: 2^-25. */
inline constexpr std::uint32_t kExpm1TinyBits = 0x33000000u;
/** Bits of |x| below which tanh (x) is x: 2^-55. */
inline constexpr std::uint32_t kTanhTinyBits = 0x24000000u;

/** tanh of four lanes whose |x| are all at most kSmallTanhBits: the k = 0
    end of expm1 (-2|x|), then -t / (t + 2) with x's sign. */
inline __m128 smallTanh4 (__m128 x)
{
	const __m128i jx = _mm_castps_si128 (x);
	const __m128i ix = _mm_and_si128 (jx, _mm_set1_epi32 (0x7fffffff));
	const __m128i sign = _mm_and_si128 (jx, _mm_set1_epi32 (static_cast<int> (0x80000000u)));
	const __m128 a = _mm_mul_ps (_mm_set1_ps (-2.0f), _mm_castsi128_ps (ix));
	const __m128 hfx = _mm_mul_ps (_mm_set1_ps (0.5f), a);
	const __m128 hxs = _mm_mul_ps (a, hfx);
	__m128 poly = _mm_add_ps (_mm_set1_ps (kQ4), _mm_mul_ps (hxs, _mm_set1_ps (kQ5)));
	poly = _mm_add_ps (_mm_set1_ps (kQ3), _mm_mul_ps (hxs, poly));
	poly = _mm_add_ps (_mm_set1_ps (kQ2), _mm_mul_ps (hxs, poly));
	poly = _mm_add_ps (_mm_set1_ps (kQ1), _mm_mul_ps (hxs, poly));
	const __m128 r1 = _mm_add_ps (_mm_set1_ps (1.0f), _mm_mul_ps (hxs, poly));
	const __m128 t = _mm_sub_ps (_mm_set1_ps (3.0f), _mm_mul_ps (r1, hfx));
	const __m128 e = _mm_mul_ps (
	    hxs, _mm_div_ps (_mm_sub_ps (r1, t), _mm_sub_ps (_mm_set1_ps (6.0f), _mm_mul_ps (a, t))));
	__m128 m = _mm_sub_ps (a, _mm_sub_ps (_mm_mul_ps (a, e), hxs));
	// 2|x| < 2^-25: expm1 is its argument. (ix + 2^23 is the bits of 2|x|.)
	const __m128 tinyArgument = _mm_castsi128_ps (
	    _mm_cmplt_epi32 (_mm_add_epi32 (ix, _mm_set1_epi32 (1 << 23)), _mm_set1_epi32 (kExpm1TinyBits)));
	m = _mm_or_ps (_mm_and_ps (tinyArgument, a), _mm_andnot_ps (tinyArgument, m));
	__m128 z = _mm_div_ps (_mm_xor_ps (m, _mm_castsi128_ps (_mm_set1_epi32 (static_cast<int> (0x80000000u)))),
	                       _mm_add_ps (m, _mm_set1_ps (2.0f)));
	z = _mm_castsi128_ps (_mm_xor_si128 (_mm_castps_si128 (z), sign));
	const __m128 tiny = _mm_castsi128_ps (_mm_cmplt_epi32 (ix, _mm_set1_epi32 (kTanhTinyBits)));
	return _mm_or_ps (_mm_and_ps (tiny, x), _mm_andnot_ps (tiny, z));
}

inline __m128 selectLanes (__m128 mask, __m128 a, __m128 b)
{
	return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
}

/** tanh of four lanes whose |x| are all below 1: expm1 (-2|x|) from the
    ends that such arguments reach (k = 0; -1 for 0.5 ln2 < 2|x| < 1.5 ln2;
    -2 and -3 above), then -t / (t + 2) with x's sign. */
inline __m128 belowOneTanh4 (__m128 x)
{
	const __m128i jx = _mm_castps_si128 (x);
	const __m128i ix = _mm_and_si128 (jx, _mm_set1_epi32 (0x7fffffff));
	const __m128i sign = _mm_and_si128 (jx, _mm_set1_epi32 (static_cast<int> (0x80000000u)));
	const __m128 a = _mm_mul_ps (_mm_set1_ps (-2.0f), _mm_castsi128_ps (ix));
	const __m128i ha = _mm_and_si128 (_mm_castps_si128 (a), _mm_set1_epi32 (0x7fffffff));

	// Reduction: a = k ln2 + (hi - lo).
	const __m128i reduced = _mm_cmpgt_epi32 (ha, _mm_set1_epi32 (kHalfLn2));
	const __m128i nearLn2 = _mm_and_si128 (reduced, _mm_cmplt_epi32 (ha, _mm_set1_epi32 (kThreeHalvesLn2)));
	const __m128i farther = _mm_andnot_si128 (nearLn2, reduced);
	const __m128 hiNear = _mm_add_ps (a, _mm_set1_ps (kLn2Hi));
	const __m128 loNear = _mm_set1_ps (-kLn2Lo);
	const __m128i kFar = _mm_cvttps_epi32 (_mm_add_ps (_mm_mul_ps (_mm_set1_ps (kInvLn2), a), _mm_set1_ps (-0.5f)));
	const __m128 tFar = _mm_cvtepi32_ps (kFar);
	const __m128 hiFar = _mm_sub_ps (a, _mm_mul_ps (tFar, _mm_set1_ps (kLn2Hi)));
	const __m128 loFar = _mm_mul_ps (tFar, _mm_set1_ps (kLn2Lo));
	const __m128 hi = selectLanes (_mm_castsi128_ps (farther), hiFar,
	                               selectLanes (_mm_castsi128_ps (nearLn2), hiNear, a));
	const __m128 lo = selectLanes (_mm_castsi128_ps (farther), loFar, _mm_and_ps (_mm_castsi128_ps (nearLn2), loNear));
	const __m128i k = _mm_or_si128 (_mm_and_si128 (farther, kFar), nearLn2); // nearLn2 lanes: -1
	const __m128 xr = _mm_sub_ps (hi, lo);
	const __m128 c = _mm_sub_ps (_mm_sub_ps (hi, xr), lo);

	// The primary range.
	const __m128 hfx = _mm_mul_ps (_mm_set1_ps (0.5f), xr);
	const __m128 hxs = _mm_mul_ps (xr, hfx);
	__m128 poly = _mm_add_ps (_mm_set1_ps (kQ4), _mm_mul_ps (hxs, _mm_set1_ps (kQ5)));
	poly = _mm_add_ps (_mm_set1_ps (kQ3), _mm_mul_ps (hxs, poly));
	poly = _mm_add_ps (_mm_set1_ps (kQ2), _mm_mul_ps (hxs, poly));
	poly = _mm_add_ps (_mm_set1_ps (kQ1), _mm_mul_ps (hxs, poly));
	const __m128 r1 = _mm_add_ps (_mm_set1_ps (1.0f), _mm_mul_ps (hxs, poly));
	const __m128 t = _mm_sub_ps (_mm_set1_ps (3.0f), _mm_mul_ps (r1, hfx));
	const __m128 e = _mm_mul_ps (
	    hxs, _mm_div_ps (_mm_sub_ps (r1, t), _mm_sub_ps (_mm_set1_ps (6.0f), _mm_mul_ps (xr, t))));

	// k = 0; k = -1; k = -2, -3 (1 - (e - x) scaled by 2^k, minus 1).
	const __m128 resultZero = _mm_sub_ps (xr, _mm_sub_ps (_mm_mul_ps (xr, e), hxs));
	const __m128 e2 = _mm_sub_ps (_mm_sub_ps (_mm_mul_ps (xr, _mm_sub_ps (e, c)), c), hxs);
	const __m128 resultMinusOne =
	    _mm_sub_ps (_mm_mul_ps (_mm_set1_ps (0.5f), _mm_sub_ps (xr, e2)), _mm_set1_ps (0.5f));
	const __m128 yOuter = _mm_sub_ps (_mm_set1_ps (1.0f), _mm_sub_ps (e2, xr));
	const __m128 resultOuter = _mm_sub_ps (
	    _mm_castsi128_ps (_mm_add_epi32 (_mm_castps_si128 (yOuter), _mm_slli_epi32 (k, 23))), _mm_set1_ps (1.0f));
	__m128 m = selectLanes (_mm_castsi128_ps (nearLn2), resultMinusOne, resultOuter);
	m = selectLanes (_mm_castsi128_ps (reduced), m, resultZero);
	m = selectLanes (_mm_castsi128_ps (_mm_cmplt_epi32 (ha, _mm_set1_epi32 (kExpm1TinyBits))), a, m);

	__m128 z = _mm_div_ps (_mm_xor_ps (m, _mm_castsi128_ps (_mm_set1_epi32 (static_cast<int> (0x80000000u)))),
	                       _mm_add_ps (m, _mm_set1_ps (2.0f)));
	z = _mm_castsi128_ps (_mm_xor_si128 (_mm_castps_si128 (z), sign));
	return selectLanes (_mm_castsi128_ps (_mm_cmplt_epi32 (ix, _mm_set1_epi32 (kTanhTinyBits))), x, z);
}

/** True when every lane's |x| is below 1 (no NaN, no infinity). */
inline bool allBelowOne (__m128 x)
{
	const __m128i ix = _mm_and_si128 (_mm_castps_si128 (x), _mm_set1_epi32 (0x7fffffff));
	return _mm_movemask_ps (_mm_castsi128_ps (_mm_cmpgt_epi32 (ix, _mm_set1_epi32 (0x3f7fffff)))) == 0;
}

/** True when every lane's |x| is at most kSmallTanhBits. */
inline bool allSmall (__m128 x)
{
	const __m128i ix = _mm_and_si128 (_mm_castps_si128 (x), _mm_set1_epi32 (0x7fffffff));
	return _mm_movemask_ps (_mm_castsi128_ps (_mm_cmpgt_epi32 (ix, _mm_set1_epi32 (kSmallTanhBits)))) == 0;
}

} // namespace ExactMathDetail

template <int N>
inline void exactTanhLanes (__m128 (&v)[N])
{
	bool small[N];
	bool allSmall = true;
	for (int k = 0; k < N; ++k)
	{
		small[k] = ExactMathDetail::allSmall (v[k]);
		allSmall = allSmall && small[k];
	}
	if (allSmall)
	{
		for (int k = 0; k < N; ++k)
			v[k] = ExactMathDetail::smallTanh4 (v[k]);
		return;
	}
	for (int k = 0; k < N; ++k)
	{
		if (small[k])
			v[k] = ExactMathDetail::smallTanh4 (v[k]);
		else if (ExactMathDetail::allBelowOne (v[k]))
			v[k] = ExactMathDetail::belowOneTanh4 (v[k]);
		else
			v[k] = exactTanh4 (v[k]);
	}
}

} // namespace Talven
