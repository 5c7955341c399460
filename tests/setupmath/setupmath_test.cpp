//------------------------------------------------------------------------
// LumBrask tests: the set-up's own double-precision math, case by case (the
// sweeps over whole domains are in setupmath_sweep_test.cpp).
//------------------------------------------------------------------------
#include "dsp/floatbits.h"
#include "dsp/gainexponents.h"
#include "dsp/gaintables.h"
#include "reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace Talven {
namespace {

/** Distance in units in the last place between two positive doubles. */
std::uint64_t ulpsApart (double a, double b)
{
	const std::uint64_t x = bitsOf (a), y = bitsOf (b);
	return x > y ? x - y : y - x;
}

// The tables are the reference library's pow, bit for bit; any other C
// library must still agree within an ulp (a wrong entry or a shifted
// exponent is caught everywhere).
TEST (GainTables, AreThePowersOfTenOfTheSteps)
{
	const bool exact = libraryIsReference ();
	struct Table
	{
		const char* name;
		const double* values;
		int count;
		double (*exponent) (int);
	};
	const Table tables[] = {{"gain", kGainOfStep, kNumGainSteps, gainStepExponent},
	                        {"Color gain", kColorGainOfStep, kNumColorSteps, colorGainExponent}};
	for (const Table& table : tables)
	{
		for (int i = 0; i < table.count; ++i)
		{
			const double library = std::pow (10.0, table.exponent (i));
			if (exact)
			{
				EXPECT_EQ (bitsOf (table.values[i]), bitsOf (library)) << table.name << " step " << i;
			}
			EXPECT_LE (ulpsApart (table.values[i], library), 1u) << table.name << " step " << i;
			if (i > 0)
			{
				EXPECT_GT (table.values[i], table.values[i - 1]) << table.name << " step " << i;
			}
		}
	}
	EXPECT_EQ (kGainOfStep[24], 1.0);
	EXPECT_EQ (kColorGainOfStep[0], 1.0);
}

} // namespace
} // namespace Talven
