//------------------------------------------------------------------------
// LumBrask: the component-tolerance draws (see tolerancedraw.h).
//------------------------------------------------------------------------
#include "dsp/tolerancedraw.h"

#include <random>

namespace Talven {

//------------------------------------------------------------------------
double uniformFromOutputs (std::uint32_t a, std::uint32_t b, ToleranceRule rule)
{
	if (rule == ToleranceRule::Windows)
	{
		const std::uint64_t s = (static_cast<std::uint64_t> (b) << 32) | a;
		// Shifting right by 11 keeps the top 53 bits, so u is exact and at most 1 - 2^-53.
		return static_cast<double> (s >> 11) * 0x1p-53;
	}
	const double s = static_cast<double> (b) * 4294967296.0 + static_cast<double> (a);
	const double u = s * 0x1p-64;
	// Rounding b * 2^32 + a to double can reach 2^64. With a = b = 0xFFFFFFFF, for example, s
	// becomes 2^64 and u becomes 1.0, which is then pulled down to the largest double below 1.
	return u >= 1.0 ? 1.0 - 0x1p-53 : u;
}

//------------------------------------------------------------------------
double toleranceFromOutputs (std::uint32_t a, std::uint32_t b, ToleranceRule rule)
{
	// u = 0 gives 0.99, and u just below 1 gives just below 1.01.
	return (uniformFromOutputs (a, b, rule) * 0.02 - 0.01) + 1.0;
}

//------------------------------------------------------------------------
void drawTolerances (double (&tolerances)[kNumToleranceDraws], ToleranceRule rule)
{
	// A fresh generator with the fixed seed on every call repeats the same sixteen values.
	std::mt19937 generator (kToleranceSeed);
	auto draw = [&] () {
		const auto a = static_cast<std::uint32_t> (generator ());
		const auto b = static_cast<std::uint32_t> (generator ());
		return toleranceFromOutputs (a, b, rule);
	};
	constexpr int kHalf = kNumToleranceDraws / 2;
	// Each pass draws the left value k and then the right value k + 8, so the pairs interleave as
	// 0, 8, 1, 9.
	for (int k = 0; k < kHalf; ++k)
	{
		tolerances[k] = draw ();
		tolerances[k + kHalf] = draw ();
	}
}

//------------------------------------------------------------------------
} // namespace Talven
