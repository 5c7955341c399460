//------------------------------------------------------------------------
// LumBrask tests: the functions that the exhaustive tests cover, each as a
// batch call (inputs in, outputs out), ours and the C library's.
//------------------------------------------------------------------------
#pragma once

#include "dsp/exactmath.h"

#include <cmath>
#include <cstdint>

namespace Talven {
namespace Exhaustive {

using BatchFunction = void (*) (const float* in, float* out, std::uint32_t count);

/** The decay bases of the processor's meters (per-sample factors). */
constexpr float kLevelDecayBase = 0.9995f;
constexpr float kGainReductionDecayBase = 0.999f;

template <float (*F) (float)>
void batchOf (const float* in, float* out, std::uint32_t count)
{
	for (std::uint32_t i = 0; i < count; ++i)
		out[i] = F (in[i]);
}

inline float ourPowLevel (float y) { return exactPow (kLevelDecayBase, y); }
inline float ourPowReduction (float y) { return exactPow (kGainReductionDecayBase, y); }

inline void ourTanhLanes (const float* in, float* out, std::uint32_t count)
{
	exactTanhArray (in, out, static_cast<int> (count));
}

inline float libTanh (float x) { return std::tanh (x); }
inline float libLog10 (float x) { return std::log10 (x); }
inline float libLog (float x) { return std::log (x); }
inline float libExp (float x) { return std::exp (x); }
inline float libPowLevel (float y) { return std::pow (kLevelDecayBase, y); }
inline float libPowReduction (float y) { return std::pow (kGainReductionDecayBase, y); }

/** One function under test: our implementations (the first is the scalar
    one; any further one must give its bits) and the C library's. */
struct Function
{
	const char* name;
	BatchFunction ours[2];
	BatchFunction library;
};

inline const Function kFunctions[] = {
    {"tanh", {batchOf<exactTanh>, ourTanhLanes}, batchOf<libTanh>},
    {"log10", {batchOf<exactLog10>, nullptr}, batchOf<libLog10>},
    {"log", {batchOf<exactLog>, nullptr}, batchOf<libLog>},
    {"exp", {batchOf<exactExp>, nullptr}, batchOf<libExp>},
    {"pow(0.9995, y)", {batchOf<ourPowLevel>, nullptr}, batchOf<libPowLevel>},
    {"pow(0.999, y)", {batchOf<ourPowReduction>, nullptr}, batchOf<libPowReduction>},
};
constexpr int kNumFunctions = sizeof (kFunctions) / sizeof (kFunctions[0]);

} // namespace Exhaustive
} // namespace Talven
