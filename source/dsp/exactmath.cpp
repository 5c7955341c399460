//------------------------------------------------------------------------
// LumBrask DSP: the chain's own single-precision tanh, log10, exp and pow
// (see exactmath.h for what they promise and why).
//
// Where the algorithms and constants come from, and their notices:
//
// tanh, expm1 (its core) and the log10 reduction follow fdlibm's float
// versions (s_tanhf.c, s_expm1f.c, e_log10f.c; float conversion by Ian
// Lance Taylor, Cygnus Support), whose constants are used here:
//   Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
//   Developed at SunPro, a Sun Microsystems, Inc. business.
//   Permission to use, copy, modify, and distribute this
//   software is freely granted, provided that this notice
//   is preserved.
//
// log, exp and pow follow Arm's optimized routines (logf.c, expf.c,
// powf.c), whose tables and polynomial coefficients are used here:
//   Copyright (c) 2017-2018, Arm Limited.
//   SPDX-License-Identifier: MIT
//   (the MIT licence text is in LICENSE)
//
// Every expression keeps the source algorithm's operations and their
// order: a single reordered or fused operation changes results, and the
// exhaustive tests compare all 2^32 inputs.
//------------------------------------------------------------------------
#include "dsp/exactmath.h"
#include "dsp/floatbits.h"

#include <cstring>

namespace Talven {
namespace {

constexpr std::uint32_t kAbsMask = 0x7fffffffu;
constexpr std::uint32_t kSignBit = 0x80000000u;
constexpr std::uint32_t kInfBits = 0x7f800000u;
constexpr std::uint32_t kQuietBit = 0x00400000u;
/** The NaN that x86 arithmetic makes of an invalid operation (0/0, inf-inf). */
constexpr std::uint32_t kDefaultNanBits = 0xffc00000u;
/** The C library's NAN constant. */
constexpr std::uint32_t kPositiveNanBits = 0x7fc00000u;

inline bool isNan (std::uint32_t bits)
{
	return (bits & kAbsMask) > kInfBits;
}

/** A NaN operand comes out of an operation quieted, payload and sign kept. */
inline float quieted (std::uint32_t nanBits)
{
	return floatOf (nanBits | kQuietBit);
}

/** (x - x) / (x - x): x quieted when it is a NaN, else the default NaN. */
inline float invalid (float x)
{
	const std::uint32_t bits = bitsOf (x);
	return isNan (bits) ? quieted (bits) : floatOf (kDefaultNanBits);
}

const float kInfinity = floatOf (kInfBits);

//------------------------------------------------------------------------
// expm1 (fdlibm), the core of tanh
//------------------------------------------------------------------------
constexpr float kExpm1Overflow = 8.8721679688e+01f; // 0x42b17180
using ExactMathDetail::kLn2Hi;
using ExactMathDetail::kLn2Lo;
using ExactMathDetail::kInvLn2;
using ExactMathDetail::kQ1;
using ExactMathDetail::kQ2;
using ExactMathDetail::kQ3;
using ExactMathDetail::kQ4;
using ExactMathDetail::kQ5;

/** Bits of |x| that bound expm1's argument ranges. */
constexpr std::uint32_t kExpm1Saturate = 0x4195b844u;  // 27 ln2
constexpr std::uint32_t kExpm1HugeBits = 0x42b17218u;     // ln (2^128)
using ExactMathDetail::kHalfLn2;
using ExactMathDetail::kThreeHalvesLn2;
constexpr std::uint32_t kExpm1Tiny = 0x33000000u;      // 2^-25

inline float addToExponent (float y, std::int32_t k)
{
	return floatOf (bitsOf (y) + (static_cast<std::uint32_t> (k) << 23));
}

float expm1Single (float x)
{
	std::uint32_t hx = bitsOf (x);
	const std::uint32_t xsb = hx & kSignBit;
	hx &= kAbsMask;

	// Huge and non-finite arguments.
	if (hx >= kExpm1Saturate)
	{
		if (hx >= kExpm1HugeBits)
		{
			if (hx > kInfBits)
				return quieted (bitsOf (x));
			if (hx == kInfBits)
				return xsb == 0 ? x : -1.0f;
			if (x > kExpm1Overflow)
				return kInfinity;
		}
		if (xsb != 0)
			return -1.0f;
	}

	// Argument reduction: x = k ln2 + (hi - lo).
	float hi, lo, c = 0.f;
	std::int32_t k;
	if (hx > kHalfLn2)
	{
		if (hx < kThreeHalvesLn2)
		{
			if (xsb == 0)
			{
				hi = x - kLn2Hi;
				lo = kLn2Lo;
				k = 1;
			}
			else
			{
				hi = x + kLn2Hi;
				lo = -kLn2Lo;
				k = -1;
			}
		}
		else
		{
			k = static_cast<std::int32_t> (kInvLn2 * x + (xsb == 0 ? 0.5f : -0.5f));
			const float t = static_cast<float> (k);
			hi = x - t * kLn2Hi; // exact
			lo = t * kLn2Lo;
		}
		x = hi - lo;
		c = (hi - x) - lo;
	}
	else if (hx < kExpm1Tiny)
	{
		return x; // x - ((huge + x) - (huge + x))
	}
	else
	{
		k = 0;
	}

	// x in the primary range.
	const float hfx = 0.5f * x;
	const float hxs = x * hfx;
	const float r1 = 1.0f + hxs * (kQ1 + hxs * (kQ2 + hxs * (kQ3 + hxs * (kQ4 + hxs * kQ5))));
	float t = 3.0f - r1 * hfx;
	float e = hxs * ((r1 - t) / (6.0f - x * t));
	if (k == 0)
		return x - (x * e - hxs);
	e = (x * (e - c) - c);
	e -= hxs;
	if (k == -1)
		return 0.5f * (x - e) - 0.5f;
	if (k == 1)
	{
		if (x < -0.25f)
			return -2.0f * (e - (x + 0.5f));
		return 1.0f + 2.0f * (x - e);
	}
	float y;
	if (k <= -2 || k > 56)
	{
		y = 1.0f - (e - x);
		if (k == 128)
			y = y * 2.0f * 0x1p127f;
		else
			y = addToExponent (y, k);
		return y - 1.0f;
	}
	if (k < 23)
	{
		t = floatOf (0x3f800000u - (0x1000000u >> k)); // 1 - 2^-k
		y = t - (e - x);
		y = addToExponent (y, k);
	}
	else
	{
		t = floatOf (static_cast<std::uint32_t> (0x7f - k) << 23); // 2^-k
		y = x - (e + t);
		y += 1.0f;
		y = addToExponent (y, k);
	}
	return y;
}

//------------------------------------------------------------------------
// Table data of the log, exp and pow routines (Arm optimized routines).
//------------------------------------------------------------------------
struct LogEntry
{
	double invc;
	double logc;
};

/** logf: 16 subintervals of [0x3f330000, 2 * 0x3f330000): 1/c and log (c). */
constexpr LogEntry kLogTable[16] = {
    {0x1.661ec79f8f3bep+0, -0x1.57bf7808caadep-2}, {0x1.571ed4aaf883dp+0, -0x1.2bef0a7c06ddbp-2},
    {0x1.49539f0f010bp+0, -0x1.01eae7f513a67p-2},  {0x1.3c995b0b80385p+0, -0x1.b31d8a68224e9p-3},
    {0x1.30d190c8864a5p+0, -0x1.6574f0ac07758p-3}, {0x1.25e227b0b8eap+0, -0x1.1aa2bc79c81p-3},
    {0x1.1bb4a4a1a343fp+0, -0x1.a4e76ce8c0e5ep-4}, {0x1.12358f08ae5bap+0, -0x1.1973c5a611cccp-4},
    {0x1.0953f419900a7p+0, -0x1.252f438e10c1ep-5}, {0x1p+0, 0x0p+0},
    {0x1.e608cfd9a47acp-1, 0x1.aa5aa5df25984p-5},  {0x1.ca4b31f026aap-1, 0x1.c5e53aa362eb4p-4},
    {0x1.b2036576afce6p-1, 0x1.526e57720db08p-3}, {0x1.9c2d163a1aa2dp-1, 0x1.bc2860d22477p-3},
    {0x1.886e6037841edp-1, 0x1.1058bc8a07ee1p-2}, {0x1.767dcf5534862p-1, 0x1.4043057b6ee09p-2},
};
constexpr double kLogLn2 = 0x1.62e42fefa39efp-1;
constexpr double kLogPoly[3] = {-0x1.00ea348b88334p-2, 0x1.5575b0be00b6ap-2, -0x1.ffffef20a4123p-2};
constexpr std::uint32_t kLogOff = 0x3f330000u;

/** powf: the same subintervals, 1/c and log2 (c). */
constexpr LogEntry kLog2Table[16] = {
    {0x1.661ec79f8f3bep+0, -0x1.efec65b963019p-2}, {0x1.571ed4aaf883dp+0, -0x1.b0b6832d4fca4p-2},
    {0x1.49539f0f010bp+0, -0x1.7418b0a1fb77bp-2},  {0x1.3c995b0b80385p+0, -0x1.39de91a6dcf7bp-2},
    {0x1.30d190c8864a5p+0, -0x1.01d9bf3f2b631p-2}, {0x1.25e227b0b8eap+0, -0x1.97c1d1b3b7afp-3},
    {0x1.1bb4a4a1a343fp+0, -0x1.2f9e393af3c9fp-3}, {0x1.12358f08ae5bap+0, -0x1.960cbbf788d5cp-4},
    {0x1.0953f419900a7p+0, -0x1.a6f9db6475fcep-5}, {0x1p+0, 0x0p+0},
    {0x1.e608cfd9a47acp-1, 0x1.338ca9f24f53dp-4},  {0x1.ca4b31f026aap-1, 0x1.476a9543891bap-3},
    {0x1.b2036576afce6p-1, 0x1.e840b4ac4e4d2p-3}, {0x1.9c2d163a1aa2dp-1, 0x1.40645f0c6651cp-2},
    {0x1.886e6037841edp-1, 0x1.88e9c2c1b9ff8p-2}, {0x1.767dcf5534862p-1, 0x1.ce0a44eb17bccp-2},
};
constexpr double kLog2Poly[5] = {0x1.27616c9496e0bp-2, -0x1.71969a075c67ap-2, 0x1.ec70a6ca7baddp-2,
                                 -0x1.7154748bef6c8p-1, 0x1.71547652ab82bp0};

/** exp2 table: bits of 2^(i/32) minus (i << 47), so that adding k << 47
    for an integer k gives 2^(k/32). */
constexpr int kExpTableBits = 5;
constexpr int kExpTableSize = 1 << kExpTableBits;
constexpr std::uint64_t kExp2Table[kExpTableSize] = {
    0x3ff0000000000000, 0x3fefd9b0d3158574, 0x3fefb5586cf9890f, 0x3fef9301d0125b51,
    0x3fef72b83c7d517b, 0x3fef54873168b9aa, 0x3fef387a6e756238, 0x3fef1e9df51fdee1,
    0x3fef06fe0a31b715, 0x3feef1a7373aa9cb, 0x3feedea64c123422, 0x3feece086061892d,
    0x3feebfdad5362a27, 0x3feeb42b569d4f82, 0x3feeab07dd485429, 0x3feea47eb03a5585,
    0x3feea09e667f3bcd, 0x3fee9f75e8ec5f74, 0x3feea11473eb0187, 0x3feea589994cce13,
    0x3feeace5422aa0db, 0x3feeb737b0cdc5e5, 0x3feec49182a3f090, 0x3feed503b23e255d,
    0x3feee89f995ad3ad, 0x3feeff76f2fb5e47, 0x3fef199bdd85529c, 0x3fef3720dcef9069,
    0x3fef5818dcfba487, 0x3fef7c97337b9b5f, 0x3fefa4afa2a490da, 0x3fefd0765b6e4540,
};
constexpr double kExp2Poly[3] = {0x1.c6af84b912394p-5, 0x1.ebfce50fac4f3p-3, 0x1.62e42ff0c52d6p-1};
constexpr double kExpShift = 0x1.8p+52;
constexpr double kExp2ShiftScaled = 0x1.8p+52 / kExpTableSize;
constexpr double kInvLn2Scaled = 0x1.71547652b82fep+0 * kExpTableSize;
constexpr double kExpPolyScaled[3] = {kExp2Poly[0] / kExpTableSize / kExpTableSize / kExpTableSize,
                                      kExp2Poly[1] / kExpTableSize / kExpTableSize,
                                      kExp2Poly[2] / kExpTableSize};

//------------------------------------------------------------------------
// pow helpers
//------------------------------------------------------------------------
/** log2 of the float with bits ix (a subnormal already normalized, so its
    biased exponent may be negative). */
inline double log2Inline (std::uint32_t ix)
{
	const std::uint32_t tmp = ix - kLogOff;
	const int i = static_cast<int> ((tmp >> (23 - 4)) % 16);
	const std::uint32_t top = tmp & 0xff800000u;
	const std::uint32_t iz = ix - top;
	const int k = static_cast<std::int32_t> (top) >> 23;
	const double invc = kLog2Table[i].invc;
	const double logc = kLog2Table[i].logc;
	const double z = static_cast<double> (floatOf (iz));

	const double r = z * invc - 1;
	const double y0 = logc + static_cast<double> (k);
	const double r2 = r * r;
	double y = kLog2Poly[0] * r + kLog2Poly[1];
	const double p = kLog2Poly[2] * r + kLog2Poly[3];
	const double r4 = r2 * r2;
	double q = kLog2Poly[4] * r + y0;
	q = p * r2 + q;
	y = y * r4 + q;
	return y;
}

constexpr std::uint64_t kPowSignBias = 1u << (kExpTableBits + 11);

inline double exp2Inline (double xd, std::uint64_t signBias)
{
	double kd = xd + kExp2ShiftScaled;
	const std::uint64_t ki = bitsOf (kd);
	kd -= kExp2ShiftScaled;
	const double r = xd - kd;

	std::uint64_t t = kExp2Table[ki % kExpTableSize];
	const std::uint64_t ski = ki + signBias;
	t += ski << (52 - kExpTableBits);
	const double s = doubleOf (t);
	const double z = kExp2Poly[0] * r + kExp2Poly[1];
	const double r2 = r * r;
	double y = kExp2Poly[2] * r + 1;
	y = z * r2 + y;
	y = y * s;
	return y;
}

/** 0 for a non-integer, 1 for an odd and 2 for an even integer; iy is a
    non-zero finite float's bits. */
inline int integerKind (std::uint32_t iy)
{
	const int e = static_cast<int> (iy >> 23 & 0xff);
	if (e < 0x7f)
		return 0;
	if (e > 0x7f + 23)
		return 2;
	if (iy & ((1u << (0x7f + 23 - e)) - 1))
		return 0;
	if (iy & (1u << (0x7f + 23 - e)))
		return 1;
	return 2;
}

/** True for 0, infinity and NaN. */
inline bool zeroInfNan (std::uint32_t ix)
{
	return 2 * ix - 1 >= 2u * kInfBits - 1;
}

inline bool isSignaling (std::uint32_t ix)
{
	return isNan (ix) && (ix & kQuietBit) == 0;
}

/** x + y where one of them is a NaN (x86: the first NaN operand, quieted). */
inline float nanSum (float x, float y)
{
	const std::uint32_t ix = bitsOf (x);
	return isNan (ix) ? quieted (ix) : quieted (bitsOf (y));
}

} // namespace

//------------------------------------------------------------------------
// tanh (fdlibm)
//------------------------------------------------------------------------
float exactTanh (float x)
{
	const std::uint32_t jx = bitsOf (x);
	const std::uint32_t ix = jx & kAbsMask;

	// Infinity and NaN.
	if (ix >= kInfBits)
	{
		if (ix > kInfBits)
			return quieted (jx);
		return (jx & kSignBit) ? -1.0f : 1.0f;
	}

	float z;
	if (ix < 0x41b00000u) // |x| < 22
	{
		if (ix < 0x24000000u) // |x| < 2^-55 (and zero): x (1 + x) is x
			return x;
		const float ax = floatOf (ix);
		if (ix >= 0x3f800000u) // |x| >= 1
		{
			const float t = expm1Single (2.0f * ax);
			z = 1.0f - 2.0f / (t + 2.0f);
		}
		else
		{
			const float t = expm1Single (-2.0f * ax);
			z = -t / (t + 2.0f);
		}
	}
	else
	{
		z = 1.0f; // 1 - 1e-30
	}
	return (jx & kSignBit) ? -z : z;
}

//------------------------------------------------------------------------
// log (Arm optimized routines)
//------------------------------------------------------------------------
float exactLog (float x)
{
	std::uint32_t ix = bitsOf (x);
	if (ix == 0x3f800000u)
		return 0.f;
	if (ix - 0x00800000u >= kInfBits - 0x00800000u)
	{
		// x < 2^-126, infinity or NaN.
		if (ix * 2 == 0)
			return -kInfinity;
		if (ix == kInfBits)
			return x;
		if ((ix & kSignBit) || ix * 2 >= 0xff000000u)
			return invalid (x);
		// Subnormal: normalize.
		ix = bitsOf (x * 0x1p23f);
		ix -= 23u << 23;
	}

	// x = 2^k z, z in [OFF, 2 OFF) exactly; c near the centre of z's subinterval.
	const std::uint32_t tmp = ix - kLogOff;
	const int i = static_cast<int> ((tmp >> (23 - 4)) % 16);
	const int k = static_cast<std::int32_t> (tmp) >> 23;
	const std::uint32_t iz = ix - (tmp & 0x1ffu << 23);
	const double invc = kLogTable[i].invc;
	const double logc = kLogTable[i].logc;
	const double z = static_cast<double> (floatOf (iz));

	// log (x) = log1p (z / c - 1) + log (c) + k ln2
	const double r = z * invc - 1;
	const double y0 = logc + static_cast<double> (k) * kLogLn2;
	const double r2 = r * r;
	double y = kLogPoly[1] * r + kLogPoly[2];
	y = kLogPoly[0] * r2 + y;
	y = y * r2 + (y0 + r);
	return static_cast<float> (y);
}

//------------------------------------------------------------------------
// log10 (fdlibm reduction)
//------------------------------------------------------------------------
float exactLog10 (float x)
{
	constexpr float kTwo25 = 3.3554432000e+07f;     // 0x4c000000
	constexpr float kInvLn10 = 4.3429449201e-01f;   // 0x3ede5bd9
	constexpr float kLog10Of2Hi = 3.0102920532e-01f; // 0x3e9a2080
	constexpr float kLog10Of2Lo = 7.9034151668e-07f; // 0x355427db

	std::int32_t hx = static_cast<std::int32_t> (bitsOf (x));
	std::int32_t k = 0;
	if (hx < 0x00800000)
	{
		// Zero, negative or subnormal.
		if ((hx & 0x7fffffff) == 0)
			return -kInfinity;
		if (hx < 0) // below 0: the library's log10 answers a positive quiet NaN, NaNs pass
			return isNan (static_cast<std::uint32_t> (hx)) ? quieted (static_cast<std::uint32_t> (hx))
			                                              : floatOf (kPositiveNanBits);
		k -= 25;
		x *= kTwo25;
		hx = static_cast<std::int32_t> (bitsOf (x));
	}
	if (hx >= 0x7f800000)
		return isNan (static_cast<std::uint32_t> (hx)) ? quieted (static_cast<std::uint32_t> (hx)) : x;
	k += (hx >> 23) - 127;
	const std::int32_t i = static_cast<std::int32_t> ((static_cast<std::uint32_t> (k) & 0x80000000u) >> 31);
	hx = (hx & 0x007fffff) | ((0x7f - i) << 23);
	const float y = static_cast<float> (k + i);
	x = floatOf (static_cast<std::uint32_t> (hx));
	const float z = y * kLog10Of2Lo + kInvLn10 * exactLog (x);
	return z + y * kLog10Of2Hi;
}

//------------------------------------------------------------------------
// exp (Arm optimized routines, SSE2 form)
//------------------------------------------------------------------------
float exactExp (float x)
{
	const std::uint32_t ix = bitsOf (x);
	const std::uint32_t abstop = (ix >> 20) & 0x7ff;
	if (abstop >= (0x42b00000u >> 20)) // |x| >= 88 or NaN
	{
		if (ix == 0xff800000u)
			return 0.f;
		if (abstop >= (kInfBits >> 20))
			return isNan (ix) ? quieted (ix) : x;
		if (x > 0x1.62e42ep6f) // above log (2^128)
			return kInfinity;
		if (x < -0x1.9fe368p6f) // below log (2^-150)
			return 0.f;
	}

	// x / ln2 * 32 = k + r with r in [-1/2, 1/2] and integer k.
	const double xd = static_cast<double> (x);
	double z = kInvLn2Scaled * xd;
	double kd = z + kExpShift;
	const std::uint64_t ki = bitsOf (kd);
	kd -= kExpShift;
	const double r = z - kd;

	// exp (x) = 2^(k/32) 2^(r/32) ~ s (C0 r^3 + C1 r^2 + C2 r + 1)
	std::uint64_t t = kExp2Table[ki % kExpTableSize];
	t += ki << (52 - kExpTableBits);
	const double s = doubleOf (t);
	z = kExpPolyScaled[0] * r + kExpPolyScaled[1];
	const double r2 = r * r;
	double y = kExpPolyScaled[2] * r + 1;
	y = z * r2 + y;
	y = y * s;
	return static_cast<float> (y);
}

//------------------------------------------------------------------------
// pow (Arm optimized routines)
//------------------------------------------------------------------------
float exactPow (float x, float y)
{
	std::uint64_t signBias = 0;
	std::uint32_t ix = bitsOf (x);
	const std::uint32_t iy = bitsOf (y);
	if (ix - 0x00800000u >= kInfBits - 0x00800000u || zeroInfNan (iy))
	{
		// x below 2^-126, infinite or NaN, or y zero, infinite or NaN.
		if (zeroInfNan (iy))
		{
			if (2 * iy == 0)
				return isSignaling (ix) ? nanSum (x, y) : 1.0f;
			if (ix == 0x3f800000u)
				return isSignaling (iy) ? nanSum (x, y) : 1.0f;
			if (2 * ix > 2u * kInfBits || 2 * iy > 2u * kInfBits)
				return nanSum (x, y);
			if (2 * ix == 2 * 0x3f800000u)
				return 1.0f;
			if ((2 * ix < 2 * 0x3f800000u) == !(iy & kSignBit))
				return 0.0f; // |x| < 1 and y = inf, or |x| > 1 and y = -inf
			return y * y;
		}
		if (zeroInfNan (ix))
		{
			float x2 = x * x;
			if ((ix & kSignBit) && integerKind (iy) == 1)
				x2 = -x2;
			return (iy & kSignBit) ? 1 / x2 : x2;
		}
		// x and y non-zero and finite.
		if (ix & kSignBit)
		{
			const int yint = integerKind (iy);
			if (yint == 0)
				return invalid (x);
			if (yint == 1)
				signBias = kPowSignBias;
			ix &= kAbsMask;
		}
		if (ix < 0x00800000u)
		{
			// Subnormal x: normalized, its exponent becomes negative.
			ix = bitsOf (x * 0x1p23f);
			ix &= kAbsMask;
			ix -= 23u << 23;
		}
	}
	const double logx = log2Inline (ix);
	const double ylogx = static_cast<double> (y) * logx; // cannot overflow
	if ((bitsOf (ylogx) >> 47 & 0xffff) >= bitsOf (126.0) >> 47)
	{
		// |y log2 (x)| >= 126.
		const float sign = signBias ? -1.0f : 1.0f;
		if (ylogx > 0x1.fffffffd1d571p+6)
			return sign * kInfinity;
		if (ylogx <= -150.0)
			return sign * 0.0f;
	}
	return static_cast<float> (exp2Inline (ylogx, signBias));
}

//------------------------------------------------------------------------
// tanh on four lanes
//------------------------------------------------------------------------
namespace {

inline __m128 select (__m128 mask, __m128 a, __m128 b)
{
	return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
}

inline __m128 asFloat (__m128i v)
{
	return _mm_castsi128_ps (v);
}

inline __m128i asInt (__m128 v)
{
	return _mm_castps_si128 (v);
}

inline __m128 splat (float v)
{
	return _mm_set1_ps (v);
}

inline __m128i splatInt (std::uint32_t v)
{
	return _mm_set1_epi32 (static_cast<int> (v));
}

/** expm1Single on four lanes, for the arguments that tanh gives it: 2|x|
    with 1 <= |x| < 22 (`positive`: k >= 3, reduced by the general rule)
    and -2|x| with 2^-55 <= |x| < 1 (k from 0 down to -3). Lanes outside
    those ranges give unused values. */
inline __m128 expm1ForTanh (__m128 x, __m128 positive)
{
	const __m128i hx = _mm_and_si128 (asInt (x), splatInt (kAbsMask));

	// Argument reduction: k, hi and lo of the three ranges, chosen per lane.
	const __m128i reduced = _mm_cmpgt_epi32 (hx, splatInt (kHalfLn2));
	const __m128i nearLn2 = _mm_and_si128 (reduced, _mm_cmplt_epi32 (hx, splatInt (kThreeHalvesLn2)));
	const __m128i farther = _mm_andnot_si128 (nearLn2, reduced);

	// -1.5 ln2 < x < -0.5 ln2 (x > 0 is never this near): k = -1.
	const __m128 hiNear = _mm_add_ps (x, splat (kLn2Hi));
	const __m128 loNear = splat (-kLn2Lo);

	// |x| >= 1.5 ln2: k = (int) (x / ln2 +- 0.5).
	const __m128 half = select (positive, splat (0.5f), splat (-0.5f));
	const __m128i kFar = _mm_cvttps_epi32 (_mm_add_ps (_mm_mul_ps (splat (kInvLn2), x), half));
	const __m128 tFar = _mm_cvtepi32_ps (kFar);
	const __m128 hiFar = _mm_sub_ps (x, _mm_mul_ps (tFar, splat (kLn2Hi)));
	const __m128 loFar = _mm_mul_ps (tFar, splat (kLn2Lo));

	const __m128 hi = select (asFloat (farther), hiFar, select (asFloat (nearLn2), hiNear, x));
	const __m128 lo = select (asFloat (farther), loFar, _mm_and_ps (asFloat (nearLn2), loNear));
	const __m128i k = _mm_or_si128 (_mm_and_si128 (farther, kFar), nearLn2); // nearLn2 lanes: -1
	const __m128 xr = _mm_sub_ps (hi, lo);
	const __m128 c = _mm_sub_ps (_mm_sub_ps (hi, xr), lo);

	// The primary range.
	const __m128 hfx = _mm_mul_ps (splat (0.5f), xr);
	const __m128 hxs = _mm_mul_ps (xr, hfx);
	__m128 poly = _mm_add_ps (splat (kQ4), _mm_mul_ps (hxs, splat (kQ5)));
	poly = _mm_add_ps (splat (kQ3), _mm_mul_ps (hxs, poly));
	poly = _mm_add_ps (splat (kQ2), _mm_mul_ps (hxs, poly));
	poly = _mm_add_ps (splat (kQ1), _mm_mul_ps (hxs, poly));
	const __m128 r1 = _mm_add_ps (splat (1.0f), _mm_mul_ps (hxs, poly));
	const __m128 t = _mm_sub_ps (splat (3.0f), _mm_mul_ps (r1, hfx));
	const __m128 e =
	    _mm_mul_ps (hxs, _mm_div_ps (_mm_sub_ps (r1, t), _mm_sub_ps (splat (6.0f), _mm_mul_ps (xr, t))));

	// k = 0.
	const __m128 resultZero = _mm_sub_ps (xr, _mm_sub_ps (_mm_mul_ps (xr, e), hxs));

	const __m128 e2 = _mm_sub_ps (_mm_sub_ps (_mm_mul_ps (xr, _mm_sub_ps (e, c)), c), hxs);
	// k = -1.
	const __m128 resultMinusOne =
	    _mm_sub_ps (_mm_mul_ps (splat (0.5f), _mm_sub_ps (xr, e2)), splat (0.5f));

	const __m128i kExponent = _mm_slli_epi32 (k, 23);
	const __m128 twoToMinusK = asFloat (_mm_slli_epi32 (_mm_sub_epi32 (splatInt (0x7f), k), 23));
	// k <= -2 or k > 56: 1 - (e - x) scaled by 2^k, minus 1.
	const __m128 yOuter = _mm_sub_ps (splat (1.0f), _mm_sub_ps (e2, xr));
	const __m128 resultOuter =
	    _mm_sub_ps (asFloat (_mm_add_epi32 (asInt (yOuter), kExponent)), splat (1.0f));
	// 2 <= k < 23: (1 - 2^-k) - (e - x), scaled by 2^k.
	const __m128 yLow = _mm_sub_ps (_mm_sub_ps (splat (1.0f), twoToMinusK), _mm_sub_ps (e2, xr));
	const __m128 resultLow = asFloat (_mm_add_epi32 (asInt (yLow), kExponent));
	// 23 <= k <= 56: (x - (e + 2^-k)) + 1, scaled by 2^k.
	const __m128 yHigh = _mm_add_ps (_mm_sub_ps (xr, _mm_add_ps (e2, twoToMinusK)), splat (1.0f));
	const __m128 resultHigh = asFloat (_mm_add_epi32 (asInt (yHigh), kExponent));

	const __m128i isOuter = _mm_or_si128 (_mm_cmplt_epi32 (k, _mm_set1_epi32 (-1)),
	                                      _mm_cmpgt_epi32 (k, splatInt (56)));
	const __m128i isLow = _mm_cmplt_epi32 (k, splatInt (23));

	__m128 result = select (asFloat (isLow), resultLow, resultHigh);
	result = select (asFloat (isOuter), resultOuter, result);
	result = select (asFloat (nearLn2), resultMinusOne, result);
	result = select (asFloat (reduced), result, resultZero);
	// |x| < 2^-25: x itself.
	return select (asFloat (_mm_cmplt_epi32 (hx, splatInt (kExpm1Tiny))), x, result);
}

} // namespace

__m128 exactTanh4 (__m128 x)
{
	const __m128i jx = asInt (x);
	const __m128i ix = _mm_and_si128 (jx, splatInt (kAbsMask));
	const __m128i sign = _mm_and_si128 (jx, splatInt (kSignBit));
	const __m128 ax = asFloat (ix);
	const __m128 signBit = asFloat (splatInt (kSignBit));

	// |x| <= 0.25 ln2 in every lane (the usual case in the chain): only the
	// k = 0 end of expm1 (-2|x|), whose bits are the same as those of the
	// full path below; no NaN and no infinity can be among these lanes.
	if (ExactMathDetail::allSmall (x))
		return ExactMathDetail::smallTanh4 (x);

	// |x| < 1 in every lane: z = -t / (t + 2) with t = expm1 (-2|x|), from
	// its ends that such arguments reach; again no NaN and no infinity.
	if (ExactMathDetail::allBelowOne (x))
		return ExactMathDetail::belowOneTanh4 (x);

	// |x| >= 1: t = expm1 (2|x|), z = 1 - 2 / (t + 2);
	// else:     t = expm1 (-2|x|), z = -t / (t + 2). One division for both.
	const __m128 large = asFloat (_mm_cmpgt_epi32 (ix, splatInt (0x3f7fffffu)));
	const __m128 t = expm1ForTanh (_mm_mul_ps (select (large, splat (2.0f), splat (-2.0f)), ax), large);
	const __m128 quotient =
	    _mm_div_ps (select (large, splat (2.0f), _mm_xor_ps (t, signBit)), _mm_add_ps (t, splat (2.0f)));
	__m128 z = select (large, _mm_sub_ps (splat (1.0f), quotient), quotient);
	// |x| >= 22 (infinity too): 1.
	z = select (asFloat (_mm_cmpgt_epi32 (ix, splatInt (0x41afffffu))), splat (1.0f), z);
	z = asFloat (_mm_xor_si128 (asInt (z), sign));
	// |x| < 2^-55: x; NaN: x quieted.
	z = select (asFloat (_mm_cmplt_epi32 (ix, splatInt (0x24000000u))), x, z);
	const __m128i nan = _mm_cmpgt_epi32 (ix, splatInt (kInfBits));
	return select (asFloat (nan), asFloat (_mm_or_si128 (jx, splatInt (kQuietBit))), z);
}

void exactTanhArray (const float* in, float* out, int count)
{
	int i = 0;
	for (; i + 16 <= count; i += 16)
	{
		__m128 v[4] = {_mm_loadu_ps (in + i), _mm_loadu_ps (in + i + 4), _mm_loadu_ps (in + i + 8),
		               _mm_loadu_ps (in + i + 12)};
		exactTanhLanes (v);
		for (int k = 0; k < 4; ++k)
			_mm_storeu_ps (out + i + 4 * k, v[k]);
	}
	for (; i + 4 <= count; i += 4)
		_mm_storeu_ps (out + i, exactTanh4 (_mm_loadu_ps (in + i)));
	if (i < count)
	{
		float lanes[4] = {};
		for (int j = i; j < count; ++j)
			lanes[j - i] = in[j];
		_mm_storeu_ps (lanes, exactTanh4 (_mm_loadu_ps (lanes)));
		for (int j = i; j < count; ++j)
			out[j] = lanes[j - i];
	}
}

float unfusedMultiplyAdd (float a, float b, float c)
{
	return a * b + c;
}

} // namespace Talven
