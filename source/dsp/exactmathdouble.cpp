//------------------------------------------------------------------------
// LumBrask DSP: the set-up's and the meters' own double-precision log10,
// exp and tan (see exactmathdouble.h for what they promise and why).
//
// Where the algorithms and constants come from, and their notices:
//
// The log10 reduction follows fdlibm (e_log10.c) and uses its constants:
//   Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
//   Developed at SunPro, a Sun Microsystems, Inc. business.
//   Permission to use, copy, modify, and distribute this
//   software is freely granted, provided that this notice
//   is preserved.
//
// log and exp follow Arm's optimized routines (log.c, exp.c, their data
// files), whose tables and polynomial coefficients are used here:
//   Copyright (c) 2018, Arm Limited.
//   SPDX-License-Identifier: MIT
//   (the MIT licence text is in LICENSE; the GNU C library carries the same
//   code under the LGPL, version 2.1 or later)
//
// tan follows the IBM Accurate Mathematical Library's s_tan.c (utan.h,
// utan.tbl, branred.c, dla.h) as the GNU C library 2.36 has it:
//   IBM Accurate Mathematical Library
//   written by International Business Machines Corp.
//   Copyright (C) 2001-2022 Free Software Foundation, Inc.
//   This program is free software; you can redistribute it and/or modify
//   it under the terms of the GNU Lesser General Public License as
//   published by the Free Software Foundation; either version 2.1 of the
//   License, or (at your option) any later version.
//   (see LICENSE)
//
// Every expression keeps the source algorithm's operations and their
// order: a single reordered or fused operation changes results.
//------------------------------------------------------------------------
#include "dsp/exactmathdouble.h"
#include "dsp/exactmathdoubletables.h"
#include "dsp/floatbits.h"

#include <cstdint>

namespace Talven {
namespace {

using namespace ExactMathDoubleTables;

constexpr std::uint64_t kAbsMask = 0x7fffffffffffffffull;
constexpr std::uint64_t kInfBits = 0x7ff0000000000000ull;
/** The C library's NAN constant. */
constexpr std::uint64_t kPositiveNanBits = 0x7ff8000000000000ull;

inline double absolute (double x)
{
	return doubleOf (bitsOf (x) & kAbsMask);
}

/** (x - x) / (x - x): x quieted when it is a NaN, else the default NaN. */
inline double invalid (double x)
{
	const double d = x - x;
	return d / d;
}

//------------------------------------------------------------------------
// log (Arm's optimized routines, non-FMA form)
//------------------------------------------------------------------------
constexpr double kLogLn2Hi = 0x1.62e42fefa3800p-1;
constexpr double kLogLn2Lo = 0x1.ef35793c76730p-45;
/** log1p (r) - r near r = 0, r^2 onwards (first coefficient -0.5). */
constexpr double kLogPoly[5] = {-0x1.0000000000001p-1, 0x1.555555551305bp-2, -0x1.fffffffeb459p-3,
                                0x1.999b324f10111p-3, -0x1.55575e506c89fp-3};
/** log (1 + r) for x near 1, r^2 onwards. */
constexpr double kLogPolyNearOne[11] = {
    -0x1p-1,           0x1.5555555555577p-2,  -0x1.ffffffffffdcbp-3, 0x1.999999995dd0cp-3,
    -0x1.55555556745a7p-3, 0x1.24924a344de3p-3, -0x1.fffffa4423d65p-4, 0x1.c7184282ad6cap-4,
    -0x1.999eb43b068ffp-4, 0x1.78182f7afd085p-4, -0x1.5521375d145cdp-4};
/** Bits of the lower end of the subintervals' range, 0x1.6p-1. */
constexpr std::uint64_t kLogOffset = 0x3fe6000000000000ull;

double logDouble (double x)
{
	constexpr std::uint64_t nearOneLow = 0x3fee000000000000ull;  // 1 - 0x1p-4
	constexpr std::uint64_t nearOneHigh = 0x3ff1090000000000ull; // 1 + 0x1.09p-4
	std::uint64_t ix = bitsOf (x);
	const std::uint32_t top = static_cast<std::uint32_t> (ix >> 48);

	if (ix - nearOneLow < nearOneHigh - nearOneLow)
	{
		// Close to 1: a longer polynomial, r^2 / 2 split off exactly.
		if (ix == 0x3ff0000000000000ull)
			return 0.0;
		const double* b = kLogPolyNearOne;
		const double r = x - 1.0;
		const double r2 = r * r;
		const double r3 = r * r2;
		double y = r3 * (b[1] + r * b[2] + r2 * b[3] +
		                 r3 * (b[4] + r * b[5] + r2 * b[6] + r3 * (b[7] + r * b[8] + r2 * b[9] + r3 * b[10])));
		double w = r * 0x1p27;
		const double rhi = r + w - w;
		const double rlo = r - rhi;
		w = rhi * rhi * b[0];
		const double hi = r + w;
		double lo = r - hi + w;
		lo += b[0] * rlo * (rhi + r);
		y += lo;
		y += hi;
		return y;
	}
	if (top - 0x0010u >= 0x7ff0u - 0x0010u)
	{
		// Below 2^-1022, infinite or NaN.
		if (ix * 2 == 0)
			return -doubleOf (kInfBits);
		if (ix == kInfBits)
			return x;
		if ((top & 0x8000u) != 0 || (top & 0x7ff0u) == 0x7ff0u)
			return invalid (x);
		// Subnormal: normalized.
		ix = bitsOf (x * 0x1p52);
		ix -= 52ull << 52;
	}

	// x = 2^k z, z in [0x1.6p-1, 0x1.6p0) and exact, in subinterval i.
	const std::uint64_t tmp = ix - kLogOffset;
	const int i = static_cast<int> ((tmp >> (52 - kLogTableBits)) % kLogTableSize);
	const std::int64_t k = static_cast<std::int64_t> (tmp) >> 52; // arithmetic shift
	const std::uint64_t iz = ix - (tmp & (0xfffull << 52));
	const double invc = kLogTable[i].first;
	const double logc = kLogTable[i].second;
	const double z = doubleOf (iz);

	// log (x) = log1p (z/c - 1) + log (c) + k ln2, r = z/c - 1 without FMA.
	const double r = (z - kLogCentres[i].first - kLogCentres[i].second) * invc;
	const double kd = static_cast<double> (k);
	const double w = kd * kLogLn2Hi + logc;
	const double hi = w + r;
	const double lo = w - hi + r + kd * kLogLn2Lo;
	const double* a = kLogPoly;
	const double r2 = r * r;
	return lo + r2 * a[0] + r * r2 * (a[1] + r * a[2] + r2 * (a[3] + r * a[4])) + hi;
}

//------------------------------------------------------------------------
// exp (Arm's optimized routines, non-FMA form)
//------------------------------------------------------------------------
constexpr double kExpInvLn2N = 0x1.71547652b82fep0 * kExpTableSize;
constexpr double kExpNegLn2HiN = -0x1.62e42fefa0000p-8;
constexpr double kExpNegLn2LoN = -0x1.cf79abc9e3b3ap-47;
/** Adding it rounds to an integer held in the low bits. */
constexpr double kExpShift = 0x1.8p52;
constexpr double kExpC2 = 0x1.ffffffffffdbdp-2;
constexpr double kExpC3 = 0x1.555555555543cp-3;
constexpr double kExpC4 = 0x1.55555cf172b91p-5;
constexpr double kExpC5 = 0x1.1111167a4d017p-7;

inline std::uint32_t top12 (double x)
{
	return static_cast<std::uint32_t> (bitsOf (x) >> 52);
}

/** scale (1 + tmp) where it may overflow or fall into the subnormals;
    sbits holds scale's bits with an exponent that may have wrapped. */
double expSpecialCase (double tmp, std::uint64_t sbits, std::uint64_t ki)
{
	if ((ki & 0x80000000u) == 0)
	{
		// k > 0: the exponent may have overflowed by up to 460.
		sbits -= 1009ull << 52;
		const double scale = doubleOf (sbits);
		return 0x1p1009 * (scale + scale * tmp);
	}
	// k < 0: rounded once to the subnormal precision, not twice.
	sbits += 1022ull << 52;
	const double scale = doubleOf (sbits);
	double y = scale + scale * tmp;
	if (y < 1.0)
	{
		double lo = scale - y + scale * tmp;
		const double hi = 1.0 + y;
		lo = 1.0 - hi + y + lo;
		y = (hi + lo) - 1.0;
		if (y == 0.0)
			y = 0.0; // never -0
	}
	return 0x1p-1022 * y;
}

//------------------------------------------------------------------------
// tan (IBM Accurate Mathematical Library)
//------------------------------------------------------------------------
/** Taylor series of tan, x^3 onwards. */
constexpr double kTanD3 = 0x1.5555555555555p-2; // 0x3FD5555555555555
constexpr double kTanD5 = 0x1.11111111107c6p-3; // 0x3FC11111111107C6
constexpr double kTanD7 = 0x1.ba1ba1cdb8745p-5; // 0x3FABA1BA1CDB8745
constexpr double kTanD9 = 0x1.664ed49cfc666p-6; // 0x3F9664ED49CFC666
constexpr double kTanD11 = 0x1.2385a3cf2e4eap-7; // 0x3F82385A3CF2E4EA
/** tan (z) - z around a table point, z^3 onwards. */
constexpr double kTanE0 = 0x1.5555555554dbdp-2; // 0x3FD5555555554DBD
constexpr double kTanE1 = 0x1.11112e0a6b45fp-3; // 0x3FC11112E0A6B45F
/** -15.5: the table index of w is (int) (256 w - 15.5). */
constexpr double kTanIndexOffset = -15.5;
/** Range bounds: 1.259e-8, 0.0608, 0.787, 25, 1e8. */
constexpr double kTanG1 = 0x1.b096c00000000p-27; // 0x3E4B096C00000000
constexpr double kTanG2 = 0x1.f212d00000000p-5; // 0x3FAF212D00000000
constexpr double kTanG3 = 0x1.92f1a00000000p-1; // 0x3FE92F1A00000000
constexpr double kTanG4 = 25.0;
constexpr double kTanG5 = 0x1.7d78400000000p+26; // 0x4197D78400000000
/** pi/2 in pieces: mp1 + mp2 + mp3, and mp1 + mp2 + pp3 + pp4. */
constexpr double kTanMp1 = 0x1.921fb58000000p+0; // 0x3FF921FB58000000
constexpr double kTanMp2 = -0x1.dde973c000000p-27; // 0xBE4DDE973C000000
constexpr double kTanMp3 = -0x1.cb3b399d747f2p-55; // 0xBC8CB3B399D747F2
constexpr double kTanPp3 = -0x1.cb3b398000000p-55; // 0xBC8CB3B398000000
constexpr double kTanPp4 = -0x1.d747f23e32ed7p-83; // 0xBACD747F23E32ED7
/** 2/pi. */
constexpr double kTanHalfPiInverse = 0x1.45f306dc9c883p-1; // 0x3FE45F306DC9C883
/** 1.5 * 2^52: adding it rounds to an integer held in the low bits. */
constexpr double kTanToInt = 0x1.8p52;
/** 1 + 2^27: splits a double into halves of 26 bits (Veltkamp). */
constexpr double kSplitter = 134217729.0;

inline int tanTableIndex (double w)
{
	return static_cast<int> (kTanIndexOffset + 256 * w);
}

inline double tanTable (int i, int column)
{
	return doubleOf (kTanTable[i][column]);
}

/** z + zz = x + y exactly (Dekker). */
inline void exactAdd (double x, double y, double& z, double& zz)
{
	z = x + y;
	zz = absolute (x) > absolute (y) ? ((x - z) + y) : ((y - z) + x);
}

/** z + zz = x y exactly, without FMA (Dekker, Veltkamp's split). */
inline void exactMultiply (double x, double y, double& z, double& zz)
{
	double p = kSplitter * x;
	const double hx = (x - p) + p;
	const double tx = x - hx;
	p = kSplitter * y;
	const double hy = (y - p) + p;
	const double ty = y - hy;
	p = hx * hy;
	const double q = hx * ty + tx * hy;
	z = p + q;
	zz = ((p - z) + q) + tx * ty;
}

/** z + zz ~= (x + xx) / (y + yy) (Dekker). */
inline void divide2 (double x, double xx, double y, double yy, double& z, double& zz)
{
	const double c = x / y;
	double u, uu;
	exactMultiply (c, y, u, uu);
	const double cc = ((((x - u) - uu) + xx) - c * yy) / y;
	z = c + cc;
	zz = (c - z) + cc;
}

/** tan (a + da) for n = 0, -cot (a + da) for n = 1, from a reduced
    argument with |a| <= 0.787. */
double tanOfReduced (double a, double da, int n)
{
	double ya, yya, sy;
	if (a < 0.0)
	{
		ya = -a;
		yya = -da;
		sy = -1;
	}
	else
	{
		ya = a;
		yya = da;
		sy = 1;
	}

	// |a| <= 0.0608: the series.
	if (ya <= kTanG2)
	{
		const double a2 = a * a;
		double t2 = kTanD9 + a2 * kTanD11;
		t2 = kTanD7 + a2 * t2;
		t2 = kTanD5 + a2 * t2;
		t2 = kTanD3 + a2 * t2;
		t2 = da + a * a2 * t2;
		if (n != 0)
		{
			double b, db, c, dc;
			exactAdd (a, t2, b, db);
			divide2 (1.0, 0.0, b, db, c, dc);
			const double y = c + dc;
			return -y;
		}
		return a + t2;
	}

	// 0.0608 < |a| <= 0.787: around the nearest table point.
	const int i = tanTableIndex (ya);
	const double z = (ya - tanTable (i, 0)) + yya;
	const double z2 = z * z;
	const double pz = z + z * z2 * (kTanE0 + z2 * kTanE1);
	const double fi = tanTable (i, 1);
	const double gi = tanTable (i, 2);
	if (n != 0)
	{
		const double t2 = pz * (fi + gi) / (fi + pz);
		const double y = gi - t2;
		return -sy * y;
	}
	const double t2 = pz * (gi + fi) / (gi - pz);
	const double y = fi + t2;
	return sy * y;
}

//------------------------------------------------------------------------
// Reduction of |x| > 1e8 (the IBM library's branred)
//------------------------------------------------------------------------
/** 2/pi in base 2^24 digits. */
constexpr double kTwoOverPiDigits[75] = {
    10680707.0, 7228996.0,  1387004.0,  2578385.0,  16069853.0, 12639074.0, 9804092.0,  4427841.0,
    16666979.0, 11263675.0, 12935607.0, 2387514.0,  4345298.0,  14681673.0, 3074569.0,  13734428.0,
    16653803.0, 1880361.0,  10960616.0, 8533493.0,  3062596.0,  8710556.0,  7349940.0,  6258241.0,
    3772886.0,  3769171.0,  3798172.0,  8675211.0,  12450088.0, 3874808.0,  9961438.0,  366607.0,
    15675153.0, 9132554.0,  7151469.0,  3571407.0,  2607881.0,  12013382.0, 4155038.0,  6285869.0,
    7677882.0,  13102053.0, 15825725.0, 473591.0,   9065106.0,  15363067.0, 6271263.0,  9264392.0,
    5636912.0,  4652155.0,  7056368.0,  13614112.0, 10155062.0, 1944035.0,  9527646.0,  15080200.0,
    6658437.0,  6231200.0,  6832269.0,  16767104.0, 5075751.0,  3212806.0,  1398474.0,  7579849.0,
    6349435.0,  12618859.0, 4703257.0,  12806093.0, 14477321.0, 2786137.0,  12875403.0, 9837734.0,
    14528324.0, 13719321.0, 343717.0};
constexpr double kBig = 0x1.8p52;  // 1.5 * 2^52
constexpr double kBig1 = 0x1.8p54; // 1.5 * 2^54
constexpr double kHalfPi0 = 0x1.921fb54442d18p+0; // 0x3FF921FB54442D18
constexpr double kHalfPi1 = 0x1.1a62633145c07p-54; // 0x3C91A62633145C07
constexpr double kReduceMp1 = 0x1.921fb58000000p+0; // 0x3FF921FB58000000
constexpr double kReduceMp2 = -0x1.dde9740000000p-27; // 0xBE4DDE9740000000 (not kTanMp2)

/** x 2^-600 times 2/pi, in whole quarters (sum) and the fraction b + bb;
    one half of x's split. */
void reducePart (double x1, double& sum, double& b, double& bb)
{
	int k = static_cast<int> ((bitsOf (x1) >> 52) & 2047u);
	k = (k - 450) / 24;
	if (k < 0)
		k = 0;
	double gor = doubleOf (0x63f0000000000000ull - (static_cast<std::uint64_t> (k * 24) << 52)); // 2^(576 - 24k)
	double r[6];
	for (int i = 0; i < 6; ++i)
	{
		r[i] = x1 * kTwoOverPiDigits[k + i] * gor;
		gor *= 0x1p-24;
	}
	sum = 0;
	double s;
	for (int i = 0; i < 3; ++i)
	{
		s = (r[i] + kBig) - kBig;
		sum += s;
		r[i] -= s;
	}
	double t = 0;
	for (int i = 0; i < 6; ++i)
		t += r[5 - i];
	bb = (((((r[0] - t) + r[1]) + r[2]) + r[3]) + r[4]) + r[5];
	s = (t + kBig) - kBig;
	sum += s;
	t -= s;
	b = t + bb;
	bb = (t - b) + bb;
	s = (sum + kBig1) - kBig1;
	sum -= s;
}

/** x = n pi/2 + (a + aa), |a + aa| < pi/4; returns n mod 4. */
int reduceLargeArgument (double x, double& a, double& aa)
{
	x *= 0x1p-600;
	double t = x * kSplitter;
	const double x1 = t - (t - x);
	const double x2 = x - x1;
	double sum1, b1, bb1, sum2, b2, bb2;
	reducePart (x1, sum1, b1, bb1);
	reducePart (x2, sum2, b2, bb2);

	double sum = sum1 + sum2;
	double b = b1 + b2;
	double bb = absolute (b1) > absolute (b2) ? (b1 - b) + b2 : (b2 - b) + b1;
	if (b > 0.5)
	{
		b -= 1.0;
		sum += 1.0;
	}
	else if (b < -0.5)
	{
		b += 1.0;
		sum -= 1.0;
	}
	double s = b + (bb + bb1 + bb2);
	t = ((b - s) + bb) + (bb1 + bb2);
	b = s * kSplitter;
	const double t1 = b - (b - s);
	const double t2 = s - t1;
	b = s * kHalfPi0;
	bb = (((t1 * kReduceMp1 - b) + t1 * kReduceMp2) + t2 * kReduceMp1) + (t2 * kReduceMp2 + s * kHalfPi1 + t * kHalfPi0);
	s = b + bb;
	t = (b - s) + bb;
	a = s;
	aa = t;
	return static_cast<int> (sum) & 3;
}

} // namespace

//------------------------------------------------------------------------
double exactLog (double x)
{
	return logDouble (x);
}

//------------------------------------------------------------------------
double exactLog10 (double x)
{
	constexpr double two54 = 0x1p54;
	constexpr double invLn10 = 0x1.bcb7b1526e50ep-2; // 0x3FDBCB7B1526E50E
	constexpr double log10Of2Hi = 0x1.34413509f6000p-2; // 0x3FD34413509F6000
	constexpr double log10Of2Lo = 0x1.9fef311f12b36p-42; // 0x3D59FEF311F12B36

	// Zero and below: the C library's answers (its wrapper's, for these).
	if (x <= 0.0)
		return x == 0.0 ? -doubleOf (kInfBits) : doubleOf (kPositiveNanBits);

	std::int64_t hx = static_cast<std::int64_t> (bitsOf (x));
	std::int32_t k = 0;
	if (hx < 0x0010000000000000ll)
	{
		if (hx < 0) // a NaN with its sign bit set
			return invalid (x);
		// Subnormal: scaled up.
		k -= 54;
		x *= two54;
		hx = static_cast<std::int64_t> (bitsOf (x));
	}
	if (hx >= 0x7ff0000000000000ll) // infinity or NaN
		return x + x;
	k += static_cast<std::int32_t> ((hx >> 52) - 1023);
	// x = 2^(k + i) m, m in [1, 2) for k >= 0, in [0.5, 1) for k < 0.
	const std::int64_t i = k < 0 ? 1 : 0;
	hx = (hx & 0x000fffffffffffffll) | ((0x3ff - i) << 52);
	const double y = static_cast<double> (k + i);
	x = doubleOf (static_cast<std::uint64_t> (hx));
	const double z = y * log10Of2Lo + invLn10 * logDouble (x);
	return z + y * log10Of2Hi;
}

//------------------------------------------------------------------------
double exactExp (double x)
{
	std::uint32_t abstop = top12 (x) & 0x7ffu;
	if (abstop - top12 (0x1p-54) >= top12 (512.0) - top12 (0x1p-54))
	{
		if (abstop - top12 (0x1p-54) >= 0x80000000u)
			return 1.0 + x; // tiny
		if (abstop >= top12 (1024.0))
		{
			if (bitsOf (x) == 0xfff0000000000000ull)
				return 0.0;
			if (abstop >= 0x7ffu)
				return 1.0 + x; // +inf, NaN
			return (bitsOf (x) >> 63) != 0 ? 0.0 : doubleOf (kInfBits);
		}
		abstop = 0; // large: handled below
	}

	// exp (x) = 2^(k/N) exp (r), x = k ln2/N + r, |r| <= ln2/2N.
	const double z = kExpInvLn2N * x;
	double kd = z + kExpShift;
	const std::uint64_t ki = bitsOf (kd);
	kd -= kExpShift;
	const double r = x + kd * kExpNegLn2HiN + kd * kExpNegLn2LoN;
	// 2^(k/N) ~= scale (1 + tail).
	const std::uint64_t idx = 2 * (ki % kExpTableSize);
	const std::uint64_t top = ki << (52 - kExpTableBits);
	const double tail = doubleOf (kExpTable[idx]);
	const std::uint64_t sbits = kExpTable[idx + 1] + top;
	const double r2 = r * r;
	const double tmp = tail + r + r2 * (kExpC2 + r * kExpC3) + r2 * r2 * (kExpC4 + r * kExpC5);
	if (abstop == 0)
		return expSpecialCase (tmp, sbits, ki);
	const double scale = doubleOf (sbits);
	return scale + scale * tmp;
}

//------------------------------------------------------------------------
double exactTan (double x)
{
	if ((bitsOf (x) & kInfBits) == kInfBits) // infinity or NaN
		return x - x;

	const double w = x < 0.0 ? -x : x;

	// |x| <= 1.259e-8.
	if (w <= kTanG1)
		return x;

	// |x| <= 0.0608: the series.
	if (w <= kTanG2)
	{
		const double x2 = x * x;
		double t2 = kTanD9 + x2 * kTanD11;
		t2 = kTanD7 + x2 * t2;
		t2 = kTanD5 + x2 * t2;
		t2 = kTanD3 + x2 * t2;
		t2 *= x * x2;
		return x + t2;
	}

	// |x| <= 0.787: around the nearest table point.
	if (w <= kTanG3)
	{
		const int i = tanTableIndex (w);
		const double z = w - tanTable (i, 0);
		const double z2 = z * z;
		const double s = x < 0.0 ? -1 : 1;
		const double pz = z + z * z2 * (kTanE0 + z2 * kTanE1);
		const double fi = tanTable (i, 1);
		const double gi = tanTable (i, 2);
		const double t2 = pz * (gi + fi) / (gi - pz);
		const double y = fi + t2;
		return s * y;
	}

	// |x| <= 25: x - n pi/2 with pi/2 in three pieces.
	if (w <= kTanG4)
	{
		const double t = x * kTanHalfPiInverse + kTanToInt;
		const double xn = t - kTanToInt;
		const double t1 = (x - xn * kTanMp1) - xn * kTanMp2;
		const int n = static_cast<int> (bitsOf (t) & 1u);
		double da = xn * kTanMp3;
		const double a = t1 - da;
		da = (t1 - a) - da;
		return tanOfReduced (a, da, n);
	}

	// |x| <= 1e8: pi/2 in four pieces.
	if (w <= kTanG5)
	{
		double t = x * kTanHalfPiInverse + kTanToInt;
		const double xn = t - kTanToInt;
		const int n = static_cast<int> (bitsOf (t) & 1u);
		double t1 = (x - xn * kTanMp1) - xn * kTanMp2;
		double da = xn * kTanPp3;
		t = t1 - da;
		da = (t1 - t) - da;
		t1 = xn * kTanPp4;
		double a = t - t1;
		da = ((t - a) - t1) + da;
		double sum, error;
		exactAdd (a, da, sum, error);
		return tanOfReduced (sum, error, n);
	}

	// Beyond: the reduction with 2/pi to many bits.
	double a, da;
	const int n = reduceLargeArgument (x, a, da) & 1;
	double sum, error;
	exactAdd (a, da, sum, error);
	return tanOfReduced (sum, error, n);
}

} // namespace Talven
