//------------------------------------------------------------------------
// The shared parameter table, value tables and step rules.
//------------------------------------------------------------------------
#include "params.h"

#include <gtest/gtest.h>

#include <limits>

namespace Talven {
namespace {

//------------------------------------------------------------------------
TEST (ParamTable, RowsMatchValueTablesAndStepRecord)
{
	// Counts and defaults are listed in parameter-ID order: input gain, high-pass, colour, low
	// frequency, low shape, high frequency, high shape, shave, widen, output gain.
	const int32 expectedCounts[] = {49, 4, 41, 4, 49, 4, 49, 41, 41, 49};
	const int32 expectedDefaults[] = {24, 0, 0, 1, 24, 2, 24, 0, 20, 24};
	const ParamSteps defaults;
	for (int32 id = 0; id < kNumSteppedParams; ++id)
	{
		SCOPED_TRACE (id);
		EXPECT_EQ (kParamSpecs[id].stepCount, expectedCounts[id]);
		EXPECT_EQ (kParamSpecs[id].defaultStep, expectedDefaults[id]);
		// The state order is the identity, so stepped parameters are stored in ID order.
		EXPECT_EQ (kStateOrder[id], id);
		// The default record holds the default column, member by member.
		ASSERT_NE (defaults.stepFor (static_cast<ParamID> (id)), nullptr);
		EXPECT_EQ (*defaults.stepFor (static_cast<ParamID> (id)), expectedDefaults[id]);
	}
	// Each value table has one entry per step of its parameters.
	EXPECT_EQ (std::size (kGainSteps), size_t (kParamSpecs[kParamInputGain].stepCount));
	EXPECT_EQ (std::size (kHpfFrequencies), size_t (kParamSpecs[kParamHpf].stepCount));
	EXPECT_EQ (std::size (kLfFrequencies), size_t (kParamSpecs[kParamLfFreq].stepCount));
	EXPECT_EQ (std::size (kHfFrequencies), size_t (kParamSpecs[kParamHfFreq].stepCount));
	// There are 15 parameters in total: the 10 stepped ones plus others, of which the right output
	// meter, ID 14, is the last.
	EXPECT_EQ (kNumParams, 15);
	EXPECT_EQ (kParamOutputMeterR, 14u);
}

//------------------------------------------------------------------------
TEST (ParamTable, GainStepsAreHalfDecibels)
{
	// Each value is computed in double as -12 + 0.5 * i and then rounded to float, so index 24 is
	// exactly 0 dB.
	for (int i = 0; i < 49; ++i)
		EXPECT_EQ (kGainSteps[i], static_cast<float> (-12.0 + 0.5 * i)) << i;
	EXPECT_EQ (kGainSteps[0], -12.0f);
	EXPECT_EQ (kGainSteps[24], 0.0f);
	EXPECT_EQ (kGainSteps[25], 0.5f);
	EXPECT_EQ (kGainSteps[48], 12.0f);
}

//------------------------------------------------------------------------
TEST (ParamSteps, StepForGivesTheMemberOrNothing)
{
	ParamSteps steps;
	int32* const members[] = {&steps.inputGain, &steps.hpf,     &steps.color, &steps.lfFreq,
	                          &steps.lfShape,   &steps.hfFreq,  &steps.hfShape, &steps.shave,
	                          &steps.widen,     &steps.outputGain};
	for (ParamID id = 0; id < 10; ++id)
		EXPECT_EQ (steps.stepFor (id), members[id]) << id;
	// Every ID from 10 upward, including the largest unsigned value, has no step member.
	for (ParamID id : {10u, 11u, 12u, 13u, 14u, 15u, 1000u, 0xFFFFFFFFu})
		EXPECT_EQ (steps.stepFor (id), nullptr) << id;
}

//------------------------------------------------------------------------
TEST (StepRules, NormalizedToStep)
{
	constexpr double nan = std::numeric_limits<double>::quiet_NaN ();
	constexpr double inf = std::numeric_limits<double>::infinity ();
	struct Case
	{
		double value;
		int32 stepCount;
		int32 step;
	};
	// A step is value * (count - 1), rounded with halves going up: 0.0125 * 40 = 0.5 gives 1, and
	// 0.49 * 48 = 23.52 gives 24. Out-of-range values clamp to the ends, NaN gives 0, and counts
	// below 2 always give 0.
	const Case cases[] = {
	    {0.5, 49, 24},     {0.5, 41, 20},     {0.5, 4, 2},       // middle
	    {0.0125, 41, 1},   {1.0 / 6.0, 4, 1},                    // halves go up
	    {0.25, 4, 1},      {0.75, 4, 2},      {0.49, 49, 24},  {0.51, 49, 24},
	    {0.0, 49, 0},      {1.0, 49, 48},     {1.0, 4, 3},       // ends
	    {1.5, 41, 40},     {1e12, 41, 40},    {1e300, 4, 3},   {inf, 4, 3},
	    {-0.01, 41, 0},    {-1e300, 4, 0},    {-inf, 4, 0},    {nan, 49, 0},
	    {0.7, 1, 0},       {0.7, 0, 0},       {0.7, -5, 0},    {nan, 1, 0}, // fewer than 2 steps
	    {0.5, 2, 1},       {0.4999, 2, 0},
	};
	for (const Case& c : cases)
		EXPECT_EQ (normalizedToStep (c.value, c.stepCount), c.step)
		    << "v=" << c.value << " steps=" << c.stepCount;
}

//------------------------------------------------------------------------
TEST (StepRules, StepToNormalizedAndRoundTrip)
{
	// The step is clamped to 0 .. count - 1 first, then divided by count - 1; counts below 2 give
	// 0.
	EXPECT_EQ (stepToNormalized (1, 4), 1.0 / 3.0);
	EXPECT_EQ (stepToNormalized (2, 4), 2.0 / 3.0);
	EXPECT_EQ (stepToNormalized (0, 49), 0.0);
	EXPECT_EQ (stepToNormalized (48, 49), 1.0);
	EXPECT_EQ (stepToNormalized (-3, 49), 0.0); // clamped first
	EXPECT_EQ (stepToNormalized (99, 41), 1.0);
	EXPECT_EQ (stepToNormalized (1, 1), 0.0); // fewer than 2 steps
	EXPECT_EQ (stepToNormalized (1, 0), 0.0);

	// Every step of every count shown, up to 1000, survives the round trip through the normalized
	// value exactly.
	for (int32 count : {2, 4, 41, 49, 1000})
		for (int32 step = 0; step < count; ++step)
			ASSERT_EQ (normalizedToStep (stepToNormalized (step, count), count), step)
			    << step << "/" << count;
}

//------------------------------------------------------------------------
TEST (MeterScale, Constants)
{
	EXPECT_EQ (kMeterFloorDb, -72.0);
	// The meter spans 84 dB upward from a floor of -72 dB, so its top is +12 dB.
	EXPECT_EQ (kMeterRangeDb, 84.0);
	EXPECT_EQ (kMaxGainReductionDb, 6.0f);
}

//------------------------------------------------------------------------
} // namespace
} // namespace Talven
