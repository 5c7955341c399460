//------------------------------------------------------------------------
// LumBrask: the component-tolerance draws.
//
// Sixteen multipliers in [0.99, 1.01] from a std::mt19937 seeded with a
// fixed value, so that every run draws the same ones. Each multiplier takes
// two consecutive generator outputs, a (first) and b (second), and turns
// them into a uniform value u in [0, 1) the way the platform's standard
// library does for std::uniform_real_distribution<double>:
//
//   Linux (libstdc++): s = b * 2^32 + a rounded to double, u = s * 2^-64,
//                      u >= 1 becomes 1 - 2^-53.
//   Windows (MSVC):    the upper 53 bits of the 64-bit value b:a,
//                      u = ((b * 2^32 + a) >> 11) * 2^-53, exact.
//
// The multiplier is then (u * 0.02 - 0.01) + 1.0 on both. Both rules are
// compiled on every platform (tests check each); kPlatformToleranceRule is
// the one place that picks the rule the engine uses.
//------------------------------------------------------------------------
#pragma once

#include <cstdint>

namespace Talven {

enum class ToleranceRule
{
	Linux,
	Windows
};

// The rule of the platform the module is built for. LUMBRASK_WINDOWS_TOLERANCES
// lets a Linux build of the engine draw the Windows values, for comparing
// renders across the two builds.
#if defined(_WIN32) || defined(LUMBRASK_WINDOWS_TOLERANCES)
inline constexpr ToleranceRule kPlatformToleranceRule = ToleranceRule::Windows;
#else
inline constexpr ToleranceRule kPlatformToleranceRule = ToleranceRule::Linux;
#endif

inline constexpr int kNumToleranceDraws = 16;
/** Seed of the draws: the same values on every run. */
inline constexpr std::uint32_t kToleranceSeed = 5904357u;

/** The uniform value in [0, 1) that a rule makes of two outputs, a first. */
double uniformFromOutputs (std::uint32_t a, std::uint32_t b, ToleranceRule rule);

/** The multiplier in [0.99, 1.01] that a rule makes of two outputs, a first. */
double toleranceFromOutputs (std::uint32_t a, std::uint32_t b, ToleranceRule rule);

/** The sixteen multipliers, indices 0-7 left and 8-15 right, drawn in the
    order 0, 8, 1, 9, ..., 7, 15 from a fresh generator. Allocates nothing. */
void drawTolerances (double (&tolerances)[kNumToleranceDraws],
                     ToleranceRule rule = kPlatformToleranceRule);

//------------------------------------------------------------------------
} // namespace Talven
