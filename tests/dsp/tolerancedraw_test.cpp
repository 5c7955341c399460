//------------------------------------------------------------------------
// Component-tolerance draws: the Linux and the Windows conversion of two
// generator outputs, the sixteen values each gives, and the engine's use
// of the platform's rule.
//------------------------------------------------------------------------
#include "dsp/dspengine.h"
#include "dsp/tolerancedraw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace Talven {
namespace {

std::uint64_t bitsOf (double x)
{
	std::uint64_t b;
	std::memcpy (&b, &x, sizeof b);
	return b;
}

//------------------------------------------------------------------------
// Uniform values: Linux rounds b * 2^32 + a to double, Windows keeps the
// upper 53 bits of b:a. The first rows are draws of the seeded generator.
//------------------------------------------------------------------------
TEST (ToleranceDraw, UniformValueOfEachRule)
{
	struct Case
	{
		std::uint32_t a, b;
		double onLinux, onWindows;
	};
	const Case cases[] = {
	    {0xc674b15e, 0x3713bd4c, 0x1.b89dea6633a59p-3, 0x1.b89dea6633a58p-3},
	    {0xdcb1fa4d, 0xeeed0271, 0x1.ddda04e3b963fp-1, 0x1.ddda04e3b963fp-1},
	    {0x5f23fd6d, 0x20d6f202, 0x1.06b79012f91ffp-3, 0x1.06b79012f91fcp-3},
	    // Bits below the top 53 are dropped on Windows, rounded in on Linux.
	    {0x000007ff, 0x00000000, 0x1.ffcp-54, 0.0},
	    {0xffffffff, 0x7fffffff, 0.5, 0.5 - 0x1p-53},
	    // Linux rounds the largest sum up to 1 and steps back below it;
	    // Windows never reaches 1.
	    {0xffffffff, 0xffffffff, 1.0 - 0x1p-53, 1.0 - 0x1p-53},
	    {0x00000000, 0x00000000, 0.0, 0.0},
	    {0x00000000, 0x00000001, 0x1p-32, 0x1p-32},
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ (bitsOf (uniformFromOutputs (c.a, c.b, ToleranceRule::Linux)), bitsOf (c.onLinux))
		    << std::hex << c.a << " " << c.b;
		EXPECT_EQ (bitsOf (uniformFromOutputs (c.a, c.b, ToleranceRule::Windows)), bitsOf (c.onWindows))
		    << std::hex << c.a << " " << c.b;
	}
	// The extremes of the multiplier.
	EXPECT_EQ (toleranceFromOutputs (0, 0, ToleranceRule::Windows), 0.99);
	EXPECT_LE (toleranceFromOutputs (0xffffffff, 0xffffffff, ToleranceRule::Linux), 1.01);
	EXPECT_LE (toleranceFromOutputs (0xffffffff, 0xffffffff, ToleranceRule::Windows), 1.01);
}

//------------------------------------------------------------------------
// The sixteen multipliers of each rule. For this seed the uniform values of
// nine draws differ between the rules, but only below the last bit that
// survives the scaling to +-0.01 around 1: both rules give the same doubles.
//------------------------------------------------------------------------
TEST (ToleranceDraw, SixteenValuesOfEachRule)
{
	const double linuxValues[16] = {
	    0.99430289900291347, 1.0068557601706323, 1.002500909214781,   1.0073795044957934,
	    0.99231138812894748, 1.0058911387977483, 0.99498261615757688, 1.0096934451735915,
	    1.0086660795745537,  1.0032170292922731, 1.0086069298029363,  0.99256559611471207,
	    1.0079640077127334,  0.99099268443036836, 0.99980524439638996, 1.0072590156570385};
	const double windowsValues[16] = {
	    0x1.fd154503122dap-1, 0x1.01c14c91b8da9p+0, 0x1.00a3e64b49a9fp+0, 0x1.01e39f8a7859ap+0,
	    0x1.fc103cfeeca47p-1, 0x1.018214e878f77p+0, 0x1.fd6e5c88f87b1p-1, 0x1.027b45060192bp+0,
	    0x1.0237f0b05b743p+0, 0x1.00d2d4cb99c01p+0, 0x1.0234105205c7cp+0, 0x1.fc318ecce515fp-1,
	    0x1.0209ede0abd92p+0, 0x1.fb6364a46848dp-1, 0x1.ffe679161a833p-1, 0x1.01dbba12d91f3p+0};

	double drawn[16];
	drawTolerances (drawn, ToleranceRule::Linux);
	for (int k = 0; k < 16; ++k)
		EXPECT_EQ (bitsOf (drawn[k]), bitsOf (linuxValues[k])) << "Linux " << k;
	drawTolerances (drawn, ToleranceRule::Windows);
	for (int k = 0; k < 16; ++k)
		EXPECT_EQ (bitsOf (drawn[k]), bitsOf (windowsValues[k])) << "Windows " << k;
}

//------------------------------------------------------------------------
TEST (ToleranceDraw, EngineUsesThePlatformRule)
{
#if defined(_WIN32) || defined(LUMBRASK_WINDOWS_TOLERANCES)
	EXPECT_EQ (kPlatformToleranceRule, ToleranceRule::Windows);
#else
	EXPECT_EQ (kPlatformToleranceRule, ToleranceRule::Linux);
#endif
	double expected[16];
	drawTolerances (expected, kPlatformToleranceRule);
	DspEngine engine;
	engine.setSampleRate (48000.0);
	for (int k = 0; k < 16; ++k)
		EXPECT_EQ (bitsOf (engine.tolerances[k]), bitsOf (expected[k])) << k;
}

//------------------------------------------------------------------------
} // namespace
} // namespace Talven
