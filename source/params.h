//------------------------------------------------------------------------
// LumBrask: the constants that the processor side and the controller side
// share. Nothing here changes at run time; both sides read these tables
// and exchange nothing else.
//------------------------------------------------------------------------
#pragma once

#include "pluginterfaces/vst/vsttypes.h"

#include <cstdint>

namespace Talven {

using int32 = Steinberg::int32;
using Steinberg::Vst::ParamID;

static_assert (sizeof (int32) == sizeof (std::int32_t), "int32 is 32 bits");

//------------------------------------------------------------------------
// Parameter IDs. IDs 0..9 are the stepped parameters (also their index in
// kParamSpecs); 10..14 are the read-only meters.
//------------------------------------------------------------------------
inline constexpr ParamID kParamInputGain = 0;
inline constexpr ParamID kParamHpf = 1;
inline constexpr ParamID kParamColor = 2;
inline constexpr ParamID kParamLfFreq = 3;
inline constexpr ParamID kParamLfShape = 4;
inline constexpr ParamID kParamHfFreq = 5;
inline constexpr ParamID kParamHfShape = 6;
inline constexpr ParamID kParamShave = 7;
inline constexpr ParamID kParamWiden = 8;
inline constexpr ParamID kParamOutputGain = 9;
inline constexpr ParamID kParamInputMeterL = 10;
inline constexpr ParamID kParamInputMeterR = 11;
inline constexpr ParamID kParamGainReduction = 12;
inline constexpr ParamID kParamOutputMeterL = 13;
inline constexpr ParamID kParamOutputMeterR = 14;

inline constexpr int32 kNumSteppedParams = 10;
inline constexpr int32 kNumParams = 15;

//------------------------------------------------------------------------
// One stepped parameter. `name` is data only; the titles a host shows are
// the controller's.
//------------------------------------------------------------------------
struct ParamSpec
{
	const char* name;
	int32 stepCount;   // at least 2
	int32 defaultStep; // 0 <= defaultStep < stepCount
};

inline constexpr ParamSpec kParamSpecs[kNumSteppedParams] = {
    {"INPUT GAIN", 49, 24}, // 0 dB
    {"HPF", 4, 0},          // off
    {"COLOR", 41, 0},       // amount 0
    {"LF FREQ", 4, 1},      // 50 Hz
    {"LF SHAPE", 49, 24},   // 0 dB
    {"HF FREQ", 4, 2},      // 12000 Hz
    {"HF SHAPE", 49, 24},   // 0 dB
    {"SHAVE", 41, 0},       // off
    {"WIDEN", 41, 20},      // width 1.0
    {"OUTPUT GAIN", 49, 24} // 0 dB
};

//------------------------------------------------------------------------
// Value tables: one entry per step of the parameters that use them.
//------------------------------------------------------------------------
/** Gain in dB for IDs 0, 4, 6 and 9: -12 to +12 in 0.5 dB steps (all exact floats). */
inline constexpr float kGainSteps[49] = {
    -12.0f, -11.5f, -11.0f, -10.5f, -10.0f, -9.5f, -9.0f, -8.5f, -8.0f, -7.5f,
    -7.0f,  -6.5f,  -6.0f,  -5.5f,  -5.0f,  -4.5f, -4.0f, -3.5f, -3.0f, -2.5f,
    -2.0f,  -1.5f,  -1.0f,  -0.5f,  0.0f,   0.5f,  1.0f,  1.5f,  2.0f,  2.5f,
    3.0f,   3.5f,   4.0f,   4.5f,   5.0f,   5.5f,  6.0f,  6.5f,  7.0f,  7.5f,
    8.0f,   8.5f,   9.0f,   9.5f,   10.0f,  10.5f, 11.0f, 11.5f, 12.0f};

/** High-pass corner in Hz for ID 1; 0 means the filter is off. */
inline constexpr float kHpfFrequencies[4] = {0.0f, 30.0f, 50.0f, 70.0f};
/** Low-shelf corner in Hz for ID 3. */
inline constexpr float kLfFrequencies[4] = {30.0f, 50.0f, 70.0f, 110.0f};
/** High-shelf corner in Hz for ID 5. */
inline constexpr float kHfFrequencies[4] = {5000.0f, 8000.0f, 12000.0f, 18000.0f};

/** Parameter IDs in the order of the processor state stream's pairs. */
inline constexpr int32 kStateOrder[kNumSteppedParams] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

//------------------------------------------------------------------------
// Meter scale: a level meter maps -72 dBFS to 0 and +12 dBFS to 1; the
// gain-reduction meter carries the reduction divided by its ceiling.
//------------------------------------------------------------------------
inline constexpr double kMeterFloorDb = -72.0;
inline constexpr double kMeterRangeDb = 84.0;
inline constexpr float kMaxGainReductionDb = 6.0f;

//------------------------------------------------------------------------
/** The ten step indices in parameter-ID order. Whoever writes a member
    keeps it within its parameter's range; the record checks nothing. */
//------------------------------------------------------------------------
struct ParamSteps
{
	int32 inputGain = kParamSpecs[kParamInputGain].defaultStep;
	int32 hpf = kParamSpecs[kParamHpf].defaultStep;
	int32 color = kParamSpecs[kParamColor].defaultStep;
	int32 lfFreq = kParamSpecs[kParamLfFreq].defaultStep;
	int32 lfShape = kParamSpecs[kParamLfShape].defaultStep;
	int32 hfFreq = kParamSpecs[kParamHfFreq].defaultStep;
	int32 hfShape = kParamSpecs[kParamHfShape].defaultStep;
	int32 shave = kParamSpecs[kParamShave].defaultStep;
	int32 widen = kParamSpecs[kParamWiden].defaultStep;
	int32 outputGain = kParamSpecs[kParamOutputGain].defaultStep;

	/** The member of a stepped parameter ID (0..9); nullptr for any other ID. */
	int32* stepFor (ParamID id);
	const int32* stepFor (ParamID id) const;
};

//------------------------------------------------------------------------
/** Normalized value -> step index: trunc ((stepCount - 1) * value + 0.5),
    clamped to 0..stepCount - 1; 0 below two steps and for NaN. Any thread. */
int32 normalizedToStep (double value, int32 stepCount);

/** Step index -> normalized value: step / (stepCount - 1) with the step
    clamped first; 0 below two steps. Any thread. */
double stepToNormalized (int32 step, int32 stepCount);

//------------------------------------------------------------------------
} // namespace Talven
