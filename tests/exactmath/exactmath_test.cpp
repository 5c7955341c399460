//------------------------------------------------------------------------
// LumBrask tests: how the chain's math is built and called (the results
// themselves are covered by the exhaustive tests).
//------------------------------------------------------------------------
#include "dsp/exactmath.h"
#include "dsp/floatbits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Talven {
namespace {

// a * b rounds away 2^-24, which a fused multiply-add would keep: the math's
// translation unit must be built without contraction.
TEST (ExactMath, BuiltWithoutFusedMultiplyAdd)
{
	const float a = 1.0f + 0x1p-12f;
	const float c = -(1.0f + 0x1p-11f);
	EXPECT_EQ (unfusedMultiplyAdd (a, a, c), 0.0f) << "the math is built with contraction into FMA";
}

// The array form: any count, the tail that does not fill four lanes, and in
// place; every value the scalar function's bits.
TEST (ExactMath, TanhArrayMatchesScalarForEveryCountAndInPlace)
{
	for (int count : {0, 1, 3, 4, 5, 7, 8, 13})
	{
		std::vector<float> in (static_cast<std::size_t> (count)), out (in.size ());
		for (int i = 0; i < count; ++i)
			in[static_cast<std::size_t> (i)] = std::ldexp (static_cast<float> (i - 6), -2) * 1.37f;
		exactTanhArray (in.data (), out.data (), count);
		std::vector<float> inPlace = in;
		exactTanhArray (inPlace.data (), inPlace.data (), count);
		for (int i = 0; i < count; ++i)
		{
			const std::size_t k = static_cast<std::size_t> (i);
			EXPECT_EQ (bitsOf (out[k]), bitsOf (exactTanh (in[k]))) << "count " << count << ", index " << i;
			EXPECT_EQ (bitsOf (inPlace[k]), bitsOf (out[k])) << "count " << count << ", index " << i;
		}
	}
}

} // namespace
} // namespace Talven
