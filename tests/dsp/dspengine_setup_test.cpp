//------------------------------------------------------------------------
// DSP engine: sample-rate set-up, control targets, setParams and reset.
//------------------------------------------------------------------------
#include "enginetestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Talven {
namespace {

using DspTest::bitsOf;
using DspTest::EngineBox;
using DspTest::snapshot;

//------------------------------------------------------------------------
TEST (DspEngineSetup, ToleranceDrawsAreTheFixedSixteen)
{
	// The sixteen draws are compared by bit pattern rather than by value, so any change to how the
	// engine generates them, down to the last bit, fails this test.
	const double expected[16] = {
	    0.99430289900291347, 1.0068557601706323, 1.002500909214781,   1.0073795044957934,
	    0.99231138812894748, 1.0058911387977483, 0.99498261615757688, 1.0096934451735915,
	    1.0086660795745537,  1.0032170292922731, 1.0086069298029363,  0.99256559611471207,
	    1.0079640077127334,  0.99099268443036836, 0.99980524439638996, 1.0072590156570385};
	// Construction alone has already drawn the tolerances, so they can be read before any set-up
	// call.
	DspEngine engine;
	for (int k = 0; k < 16; ++k)
		EXPECT_EQ (bitsOf (engine.tolerances[k]), bitsOf (expected[k])) << k;

	// Every set-up draws the same values, whatever the rate.
	engine.setSampleRate (96000.0);
	// After a set-up at another rate, the table still matches bit for bit, so the draws depend
	// neither on the rate nor on an earlier set-up having run.
	for (int k = 0; k < 16; ++k)
		EXPECT_EQ (bitsOf (engine.tolerances[k]), bitsOf (expected[k])) << k;
}

//------------------------------------------------------------------------
TEST (DspEngineSetup, CoefficientsAt44100)
{
	// Construction sets the engine up at 44.1 kHz, so every coefficient checked below is the
	// default-rate value.
	DspEngine engine;
	EXPECT_EQ (engine.sampleRate, 44100.0);
	// At one rate, every smoothed control value uses the same glide coefficient, which also equals
	// the shave stage's fast release below.
	for (const SmoothedValue* value : engine.smoothedValues ())
		EXPECT_EQ (value->coefficient, 0.0011331444f);
	for (const ColorStage& color : engine.colorStages)
	{
		// Both channels' colour stages get identical attack and release coefficients; the much
		// smaller release coefficient means the envelope falls more slowly than it rises.
		EXPECT_EQ (color.attackCoef, 0.0018878605f);
		EXPECT_EQ (color.releaseCoef, 0.00010306622f);
	}
	EXPECT_EQ (engine.shaveStage.attackCoef, 0.022420574f);
	EXPECT_EQ (engine.shaveStage.fastReleaseCoef, 0.0011331444f);
	EXPECT_EQ (engine.shaveStage.slowReleaseCoef, 0.00028340655f);
	// A switched-off high-pass keeps the 30 Hz tangent.
	EXPECT_EQ (engine.hpfOn.target, 0.f);
	// Target and current hold the same tangent because set-up snaps each current value onto its
	// target instead of leaving a glide.
	EXPECT_EQ (engine.hpfCoef.target, 0.0021371411f);
	EXPECT_EQ (engine.hpfCoef.current, 0.0021371411f);
	// The side gains: ((tolerance - 1) * 0.01 + 1) rounded to single precision.
	EXPECT_EQ (engine.widenStage.gainLeft, static_cast<float> ((0.99498261615757688 - 1.0) * 0.01 + 1.0));
	EXPECT_EQ (engine.widenStage.gainRight, static_cast<float> ((0.99980524439638996 - 1.0) * 0.01 + 1.0));
	// The detector tangents differ per channel by their tolerance.
	EXPECT_NE (engine.shaveStage.detectorCoef[0], engine.shaveStage.detectorCoef[1]);
	// Only the left channel is checked: its cut filter's tangent is below its detector tangent.
	EXPECT_LT (engine.shaveStage.cutCoef[0], engine.shaveStage.detectorCoef[0]);
}

//------------------------------------------------------------------------
TEST (DspEngineSetup, ExtremeRates)
{
	// At 22.05 kHz both 12 kHz and 18 kHz lie above 0.49 fs and use the ceiling.
	DspEngine engine;
	// Here 0.49 * 22050 is 10804.5 Hz, which is below both corners, so steps 2 and 3 must give the
	// same tangent.
	engine.setSampleRate (22050.0);
	ParamSteps steps;
	// Every call uses the same non-flat shape, so the shelf-gain factor is common to all three and
	// any difference in hfCoef comes from the corner alone.
	steps.hfShape = 40;
	steps.hfFreq = 2;
	engine.setParams (steps);
	const float at12k = engine.hfCoef.target;
	steps.hfFreq = 3;
	engine.setParams (steps);
	EXPECT_EQ (engine.hfCoef.target, at12k);
	steps.hfFreq = 1;
	engine.setParams (steps);
	// Step 1 is a lower corner than the clamped ones, so its tangent is smaller.
	EXPECT_LT (engine.hfCoef.target, at12k);

	// At 40 Hz a 12 ms time constant is shorter than one sample.
	engine.setSampleRate (40.0);
	// At 40 Hz, 12 ms is 0.48 samples, so the attack coefficient is capped at 1 and the envelope
	// follows the input in a single sample.
	EXPECT_EQ (engine.colorStages[0].attackCoef, 1.0f);
	EXPECT_EQ (engine.shaveStage.attackCoef, 1.0f);
	EXPECT_LT (engine.colorStages[0].releaseCoef, 1.0f); // 220 ms = 8.8 samples
}

//------------------------------------------------------------------------
TEST (DspEngineSetup, InvalidRatesMean44100)
{
	// The steps are set before the rate, so the reference's set-up recomputes every coefficient
	// from the stored steps.
	ParamSteps steps = DspTest::busySteps ();
	EngineBox reference;
	reference->setParams (steps);
	reference->setSampleRate (44100.0);

	// The rates cover zero, negative values, negative infinity and NaN; each must behave exactly
	// like 44100.
	for (double rate : {0.0, -1.0, -48000.0, -std::numeric_limits<double>::infinity (),
	                    std::numeric_limits<double>::quiet_NaN ()})
	{
		// Zeroed storage makes padding bytes equal, so a whole-object byte comparison is
		// meaningful.
		EngineBox engine;
		engine->setParams (steps);
		// Moving to 96 kHz first means an engine that merely kept its previous rate would show up
		// as a byte difference.
		engine->setSampleRate (96000.0);
		engine->setSampleRate (rate);
		EXPECT_EQ (snapshot (*engine), snapshot (*reference)) << rate;
	}
}

//------------------------------------------------------------------------
TEST (DspEngineSetup, RepeatedSetUpRestartsExactly)
{
	EngineBox first;
	first->setParams (DspTest::busySteps ());
	first->setSampleRate (48000.0);
	// The byte image right after set-up is the baseline that every later comparison must
	// reproduce.
	const DspTest::EngineBytes fresh = snapshot (*first);

	// Process, change the steps back and forth, reset: a new set-up at the
	// same rate gives the same bytes again, noise states included.
	DspTest::StereoBuffer audio (3000);
	// Input and output are the same buffers, so the block is processed in place.
	first->process (audio.pair (), audio.pair (), 1000);
	ParamSteps other = DspTest::busySteps ();
	// A different width step mid-run starts a new glide, so the engine passes through states a
	// single parameter set never reaches.
	other.widen = 3;
	first->setParams (other);
	first->process (audio.pair (1000), audio.pair (1000), 1000);
	first->setParams (DspTest::busySteps ());
	first->reset ();
	first->process (audio.pair (2000), audio.pair (2000), 1000);
	// A set-up at the same rate must undo everything: processing, glides, the reset, and the noise
	// generators, which reset alone leaves running.
	first->setSampleRate (48000.0);
	EXPECT_EQ (snapshot (*first), fresh);

	// A fresh engine given the same steps and rate is the same, byte for byte.
	EngineBox second;
	// The order is rate, steps, then rate again: the final set-up snaps the glides started by
	// setParams, matching the order used for the first engine.
	second->setSampleRate (48000.0);
	second->setParams (DspTest::busySteps ());
	second->setSampleRate (48000.0);
	EXPECT_EQ (snapshot (*second), fresh);
}

//------------------------------------------------------------------------
TEST (DspEngineSetup, SetUpReachesTargetsAndClearsStates)
{
	// A plain engine is enough here because only fields are compared, not whole byte images.
	DspEngine engine;
	engine.setParams (DspTest::busySteps ());
	DspTest::StereoBuffer audio (2000);
	engine.process (audio.pair (), audio.pair (), 2000);
	// On a fresh engine the current values start away from busySteps' targets, so they are still
	// gliding after 2000 samples.
	ASSERT_TRUE (engine.isGliding ());
	ASSERT_NE (engine.lowShelves[0].state, 0.f);

	// Set-up ends every glide by snapping current to target, keeps the stored steps, and zeroes
	// every filter and envelope state.
	engine.setSampleRate (48000.0);
	EXPECT_FALSE (engine.isGliding ());
	// Colour step 40 has a target of 1, so a current of exactly 1 shows the snap.
	EXPECT_EQ (engine.colorAmount.current, 1.0f);
	EXPECT_EQ (engine.steps.color, 40);
	for (int ch = 0; ch < 2; ++ch)
	{
		EXPECT_EQ (engine.highPassStages[ch].onePoleState, 0.f);
		EXPECT_EQ (engine.highPassStages[ch].svfState2, 0.f);
		EXPECT_EQ (engine.colorStages[ch].envelope, 0.f);
		EXPECT_EQ (engine.lowShelves[ch].state, 0.f);
		EXPECT_EQ (engine.highShelves[ch].state, 0.f);
		EXPECT_EQ (engine.shaveStage.cutState[ch], 0.f);
		EXPECT_EQ (engine.hissSource.lowPassState[ch], 0.f);
		EXPECT_EQ (engine.blockPeaks[ch], 0.f);
	}
	EXPECT_EQ (engine.shaveStage.slowEnvelope, 0.f);
	EXPECT_EQ (engine.widenStage.sideLowPassState, 0.f);
	EXPECT_EQ (engine.blockGainReductionDb, 0.f);
	// Each noise generator is reseeded to a fixed word, so these values are identical after every
	// set-up.
	EXPECT_EQ (engine.inputNoise[0], 0xFD2499DFu);
	EXPECT_EQ (engine.hissSource.noise[1], 0x7ED3AF28u);
	EXPECT_EQ (engine.shaveStage.noise[0], 0xC986D4D2u); // left seeded after right
	EXPECT_EQ (engine.shaveStage.noise[1], 0x2B4F5B19u);
	EXPECT_EQ (engine.widenStage.midNoise, 0x05F5C844u);
}

//------------------------------------------------------------------------
TEST (DspEngineTargets, GainsAndAmounts)
{
	DspEngine engine;
	// Each call starts from a default ParamSteps, so only the fields the lambda edits differ from
	// the defaults.
	auto targetsFor = [&engine] (auto edit) {
		ParamSteps steps;
		edit (steps);
		engine.setParams (steps);
	};

	// Gain: step 24 is exactly unity, 0 is a pure cut, 48 a pure boost; out of range clamps.
	targetsFor ([] (ParamSteps& s) { s.inputGain = 24; s.outputGain = 24; });
	EXPECT_EQ (engine.inGainCut.target, 1.0f);
	EXPECT_EQ (engine.inGainBoost.target, 1.0f);
	EXPECT_EQ (engine.outGainCut.target, 1.0f);
	EXPECT_EQ (engine.outGainBoost.target, 1.0f);
	targetsFor ([] (ParamSteps& s) { s.inputGain = 0; s.outputGain = 48; });
	// Step 0 is -12 dB, and 10^(-12/20) is about 0.2512.
	EXPECT_EQ (engine.inGainCut.target, 0.25118864f);
	EXPECT_EQ (engine.inGainBoost.target, 1.0f);
	EXPECT_EQ (engine.outGainCut.target, 1.0f);
	EXPECT_EQ (engine.outGainBoost.target, static_cast<float> (std::pow (10.0, 0.6)));
	// -7 clamps to step 0 and 1000 clamps to step 48, so the targets match those of the extreme
	// steps.
	targetsFor ([] (ParamSteps& s) { s.inputGain = -7; s.outputGain = 1000; });
	EXPECT_EQ (engine.inGainCut.target, 0.25118864f);
	EXPECT_EQ (engine.outGainBoost.target, static_cast<float> (std::pow (10.0, 0.6)));

	// Color.
	for (int32 step : {40, 41, 1000})
	{
		// Every step from 40 upward clamps to 40, giving full amount and the same colour gain.
		targetsFor ([step] (ParamSteps& s) { s.color = step; });
		EXPECT_EQ (engine.colorAmount.target, 1.0f) << step;
		EXPECT_EQ (engine.colorGain.target, 1.4125376f) << step;
	}
	// A negative step clamps to 0: no colour and unity gain.
	targetsFor ([] (ParamSteps& s) { s.color = -3; });
	EXPECT_EQ (engine.colorAmount.target, 0.f);
	EXPECT_EQ (engine.colorGain.target, 1.f);
	targetsFor ([] (ParamSteps& s) { s.color = 1; });
	// Step 1 gives 1/40, so the amount rises by 0.025 per step.
	EXPECT_EQ (engine.colorAmount.target, 0.025f);

	// Width: the single-precision steps are taken in order.
	const std::pair<int32, float> widths[] = {{0, 0.f}, {1, 0.050000012f}, {20, 1.f}, {40, 2.f},
	                                          {-1, 0.f}, {41, 2.f}};
	for (auto [step, width] : widths)
	{
		// step is copied into its own capture because a structured binding cannot be captured
		// directly here.
		targetsFor ([step = step] (ParamSteps& s) { s.widen = step; });
		// Bit comparison matters here because step 1's result, 0.050000012, is not the float
		// nearest 0.05.
		EXPECT_EQ (bitsOf (engine.width.target), bitsOf (width)) << step;
	}
}

//------------------------------------------------------------------------
TEST (DspEngineTargets, SwitchedOffStagesKeepTheirLastSetting)
{
	DspEngine engine;
	ParamSteps steps;

	// Shave: off keeps the threshold; 1 .. 40 in 0.375 dB steps; above 40 clamps.
	EXPECT_EQ (engine.shaveOn.target, 0.f);
	// With shave off by default, the threshold already holds the step-1 value.
	EXPECT_EQ (engine.shaveThresholdDb.target, -13.875f);
	// The threshold is -13.5 - 0.375 * step: step 4 gives -15 and step 40 gives -28.5, and step 41
	// clamps to 40.
	const std::pair<int32, float> thresholds[] = {{1, -13.875f}, {4, -15.f}, {40, -28.5f}, {41, -28.5f}};
	for (auto [step, threshold] : thresholds)
	{
		steps.shave = step;
		engine.setParams (steps);
		EXPECT_EQ (engine.shaveOn.target, 1.f) << step;
		EXPECT_EQ (engine.shaveThresholdDb.target, threshold) << step;
	}
	// Both 0 and negative steps switch shave off and leave the threshold at the last on value,
	// -28.5 from step 41.
	for (int32 off : {0, -1})
	{
		steps.shave = off;
		engine.setParams (steps);
		EXPECT_EQ (engine.shaveOn.target, 0.f);
		EXPECT_EQ (engine.shaveThresholdDb.target, -28.5f);
	}

	// High-pass: on sets its corner (steps above 3 clamp), off keeps it.
	const float t70 = static_cast<float> (std::tan (3.14159265358979323846 * 70.0 / 44100.0));
	steps.hpf = 5;
	engine.setParams (steps);
	EXPECT_EQ (engine.hpfOn.target, 1.f);
	EXPECT_EQ (engine.hpfCoef.target, t70);
	steps.hpf = 0;
	engine.setParams (steps);
	EXPECT_EQ (engine.hpfOn.target, 0.f);
	EXPECT_EQ (engine.hpfCoef.target, t70);
	steps.hpf = -2;
	engine.setParams (steps);
	// A negative high-pass step also means off.
	EXPECT_EQ (engine.hpfOn.target, 0.f);
}

//------------------------------------------------------------------------
TEST (DspEngineTargets, ShelfCoefficientsAreCentredOnTheCorner)
{
	DspEngine engine;
	ParamSteps steps;
	const double fs = 44100.0;
	auto tangent = [fs] (double f) { return static_cast<float> (std::tan (3.14159265358979323846 * f / fs)); };

	// Flat shelves use the plain tangents and unity gains.
	EXPECT_EQ (engine.lfCoef.target, tangent (50.0));
	EXPECT_EQ (engine.hfCoef.target, tangent (12000.0));
	EXPECT_EQ (engine.lfGain.target, 1.f);
	EXPECT_EQ (engine.hfGain.target, 1.f);

	// +12 dB: the low-shelf tangent falls and the high-shelf one rises by
	// sqrt (gain), computed in double from the stored tangent.
	steps.lfShape = 48;
	steps.lfFreq = 3;
	steps.hfShape = 48;
	steps.hfFreq = 0;
	engine.setParams (steps);
	const double g = std::pow (10.0, 0.6);
	EXPECT_EQ (engine.lfGain.target, static_cast<float> (g));
	// The float tangent is widened to double, then divided (low shelf) or multiplied (high shelf)
	// by sqrt(10^0.6), about 1.995, and rounded back to float.
	EXPECT_EQ (engine.lfCoef.target, static_cast<float> (double (tangent (110.0)) / std::sqrt (g)));
	EXPECT_EQ (engine.hfCoef.target, static_cast<float> (double (tangent (5000.0)) * std::sqrt (g)));
}

//------------------------------------------------------------------------
TEST (DspEngineSetParams, UnchangedStepsLeaveAGlideAlone)
{
	DspEngine engine;
	engine.setParams (DspTest::busySteps ());
	DspTest::StereoBuffer audio (256);
	engine.process (audio.pair (), audio.pair (), 256);
	ASSERT_TRUE (engine.isGliding ());

	const DspTest::EngineBytes before = snapshot (engine);
	// Resending identical steps leaves every byte alone, so a running glide is not restarted or
	// disturbed.
	engine.setParams (DspTest::busySteps ());
	EXPECT_EQ (snapshot (engine), before);

	// A changed step recomputes the targets but moves no current value.
	const float amount = engine.colorAmount.current;
	ParamSteps changed = DspTest::busySteps ();
	changed.color = 20;
	// Step 20 gives a target of 20/40 = 0.5; the current value carries on gliding from where it
	// was.
	engine.setParams (changed);
	EXPECT_EQ (engine.colorAmount.target, 0.5f);
	EXPECT_EQ (engine.colorAmount.current, amount);
	EXPECT_EQ (engine.steps.color, 20);
}

//------------------------------------------------------------------------
TEST (DspEngineReset, ClearsSignalStatesOnly)
{
	DspEngine engine;
	engine.setParams (DspTest::busySteps ());
	DspTest::StereoBuffer audio (1000);
	engine.process (audio.pair (), audio.pair (), 1000);
	ASSERT_TRUE (engine.isGliding ());
	ASSERT_NE (engine.shaveStage.fastEnvelope, 0.f);

	// A member-wise copy is possible because the engine is trivially copyable.
	DspEngine expected = engine;
	engine.reset ();

	// What reset leaves alone: control values mid-glide, noise, coefficients.
	for (int k = 0; k < DspEngine::kNumSmoothedValues; ++k)
	{
		EXPECT_EQ (engine.smoothedValues ()[k]->current, expected.smoothedValues ()[k]->current);
		EXPECT_EQ (engine.smoothedValues ()[k]->target, expected.smoothedValues ()[k]->target);
	}
	// What it clears: apply the same clearing to the copy and compare all bytes.
	for (int ch = 0; ch < 2; ++ch)
	{
		// These are exactly the fields reset zeroes; once they are cleared on the copy, the two
		// engines must agree everywhere else.
		expected.highPassStages[ch].onePoleState = 0.f;
		expected.highPassStages[ch].svfState1 = 0.f;
		expected.highPassStages[ch].svfState2 = 0.f;
		expected.colorStages[ch].highPassState = 0.f;
		expected.colorStages[ch].envelope = 0.f;
		expected.lowShelves[ch].state = 0.f;
		expected.highShelves[ch].state = 0.f;
		expected.shaveStage.detectorStates[ch][0] = 0.f;
		expected.shaveStage.detectorStates[ch][1] = 0.f;
		expected.shaveStage.cutState[ch] = 0.f;
		expected.hissSource.lowPassState[ch] = 0.f;
	}
	expected.shaveStage.fastEnvelope = 0.f;
	expected.shaveStage.slowEnvelope = 0.f;
	expected.shaveStage.gainReductionDb = 0.f;
	expected.widenStage.sideLowPassState = 0.f;
	for (float& peak : expected.blockPeaks)
		peak = 0.f;
	expected.blockGainReductionDb = 0.f;
	EXPECT_EQ (snapshot (engine), snapshot (expected));

	// The noise sequences continue: silence now differs from a fresh engine's.
	DspEngine fresh;
	fresh.setParams (DspTest::busySteps ());
	std::vector<float> a (64, 0.f), b (64, 0.f), c (64, 0.f), d (64, 0.f);
	// Silence is processed in place, so a and b end up holding the output.
	engine.process ({a.data (), b.data ()}, {a.data (), b.data ()}, 64);
	fresh.process ({c.data (), d.data ()}, {c.data (), d.data ()}, 64);
	// The outputs differ, so reset did not return the engine to its fresh state.
	EXPECT_NE (a, c);
}

//------------------------------------------------------------------------
TEST (DspEngineHolder, MetersFollowTheEngine)
{
	DspEngineHolder holder;
	// The holder's engine starts at 44.1 kHz with all four of the holder's meter peaks at zero.
	EXPECT_EQ (holder.getEngine ().sampleRate, 44100.0);
	for (float peak : holder.blockPeaks)
		EXPECT_EQ (peak, 0.f);

	holder.setSampleRate (48000.0);
	holder.setParams (DspTest::busySteps ());
	EXPECT_EQ (holder.getEngine ().steps.shave, 40);
	// At twice the level, the input is hot enough for shave, with its threshold at -28.5 dB, to
	// report gain reduction.
	DspTest::StereoBuffer audio (4800, 2.0f);
	holder.process (audio.pair (), audio.pair (), audio.frames ());
	// After each accepted block, the holder copies the engine's four peaks and its gain reduction.
	for (int k = 0; k < 4; ++k)
		EXPECT_EQ (holder.blockPeaks[k], holder.getEngine ().blockPeaks[k]);
	EXPECT_EQ (holder.blockGainReductionDb, holder.getEngine ().blockGainReductionDb);
	EXPECT_GT (holder.blockGainReductionDb, 0.f);

	// A refused block shows the previous block's meters again.
	const float peak = holder.blockPeaks[2];
	// A null left output makes the holder refuse the block, so its meters keep the previous
	// values.
	holder.process (audio.pair (), {nullptr, audio.right.data ()}, 16);
	EXPECT_EQ (holder.blockPeaks[2], peak);

	// The holder's reset clears both its own meters and the engine's.
	holder.reset ();
	for (int k = 0; k < 4; ++k)
	{
		EXPECT_EQ (holder.blockPeaks[k], 0.f);
		EXPECT_EQ (holder.getEngine ().blockPeaks[k], 0.f);
	}
	EXPECT_EQ (holder.blockGainReductionDb, 0.f);
}

//------------------------------------------------------------------------
} // namespace
} // namespace Talven
