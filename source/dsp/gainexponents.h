//------------------------------------------------------------------------
// LumBrask DSP: the gain steps of the set-up as exponents of 10, the
// arguments of the gain tables (gaintables.h), and the Color amount of a
// step.
//------------------------------------------------------------------------
#pragma once

#include "params.h"

namespace Talven {

inline constexpr int kNumGainSteps = 49;
inline constexpr int kNumColorSteps = 41;

/** kGainSteps[index] dB as an exponent of 10: dB / 20. */
inline double gainStepExponent (int index)
{
	return static_cast<double> (kGainSteps[index]) / 20.0;
}

/** Color amount 0..1 of a step 0..40. */
inline float colorAmountOfStep (int step)
{
	return (static_cast<float> (step) * 0.25f) / 10.0f;
}

/** The Color make-up gain of a step, 0..+3 dB, as an exponent of 10. */
inline double colorGainExponent (int step)
{
	return static_cast<double> (colorAmountOfStep (step) * 3.0f) / 20.0;
}

} // namespace Talven
