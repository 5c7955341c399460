//------------------------------------------------------------------------
// DSP engine: the stage chain.
//------------------------------------------------------------------------
#include "enginetestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace Talven {
namespace {

using DspTest::bitsOf;
using DspTest::EngineBox;
using DspTest::snapshot;
using DspTest::StereoBuffer;

/** The output bits of a buffer, for exact comparisons (NaN and -0 included). */
std::vector<std::uint32_t> bitsOf (const std::vector<float>& values)
{
	std::vector<std::uint32_t> bits (values.size ());
	std::transform (values.begin (), values.end (), bits.begin (), [] (float v) { return DspTest::bitsOf (v); });
	return bits;
}

/** Processes a whole buffer in blocks whose sizes cycle through `sizes`. */
void processInBlocks (DspEngine& engine, StereoBuffer& in, StereoBuffer& out, std::initializer_list<int> sizes)
{
	int offset = 0;
	for (auto size = sizes.begin (); offset < in.frames (); ++size)
	{
		if (size == sizes.end ())
			size = sizes.begin ();
		const int count = std::min (*size, in.frames () - offset);
		engine.process (in.pair (offset), out.pair (offset), count);
		offset += count;
	}
}

/** A white-noise sequence in [-amplitude, amplitude), with exact zeros mixed in. */
std::vector<float> whiteNoise (int count, float amplitude, std::uint32_t seed)
{
	std::vector<float> values (count);
	for (int i = 0; i < count; ++i)
		values[i] = (i % 50 == 0) ? 0.f : amplitude * nextNoise (seed);
	return values;
}

//------------------------------------------------------------------------
TEST (DspEngineProcess, SameSetUpSameBitsWhateverTheBlocksOrBuffers)
{
	const StereoBuffer input (16000); // the glide settles after about 10000 samples
	EngineBox separate, inPlace, otherBlocks;
	for (EngineBox* box : {&separate, &inPlace, &otherBlocks})
	{
		(*box)->setSampleRate (48000.0);
		(*box)->setParams (DspTest::busySteps ()); // glides through the first blocks
	}

	StereoBuffer in = input, out (input.frames ());
	processInBlocks (*separate, in, out, {64});
	EXPECT_EQ (bitsOf (in.left), bitsOf (input.left)); // input untouched

	StereoBuffer buffer = input;
	processInBlocks (*inPlace, buffer, buffer, {64});
	EXPECT_EQ (bitsOf (buffer.left), bitsOf (out.left));
	EXPECT_EQ (bitsOf (buffer.right), bitsOf (out.right));
	EXPECT_EQ (snapshot (*inPlace), snapshot (*separate));

	// Block sizes change the meters only, never the audio.
	StereoBuffer in3 = input, out3 (input.frames ());
	processInBlocks (*otherBlocks, in3, out3, {1, 7, 512, 33, 4096});
	EXPECT_EQ (bitsOf (out3.left), bitsOf (out.left));
	EXPECT_EQ (bitsOf (out3.right), bitsOf (out.right));
}

//------------------------------------------------------------------------
TEST (DspEngineProcess, RefusedCallsChangeNothing)
{
	DspEngine engine;
	engine.setParams (DspTest::busySteps ());
	StereoBuffer audio (512);
	engine.process (audio.pair (), audio.pair (), 256); // mid-glide, meters set
	ASSERT_TRUE (engine.isGliding ());
	const DspTest::EngineBytes before = snapshot (engine);
	const std::vector<float> samples = audio.left;

	float* const l = audio.left.data ();
	float* const r = audio.right.data ();
	const struct
	{
		ChannelPair in, out;
		int32 count;
	} calls[] = {
	    {{l, r}, {l, r}, 0},          {{l, r}, {l, r}, -1},      {{l, r}, {l, r}, INT_MIN},
	    {{nullptr, r}, {l, r}, 64},   {{l, nullptr}, {l, r}, 64}, {{l, r}, {nullptr, r}, 64},
	    {{l, r}, {l, nullptr}, 64},   {{}, {}, 64},
	};
	for (const auto& call : calls)
	{
		engine.process (call.in, call.out, call.count);
		EXPECT_EQ (snapshot (engine), before);
	}
	EXPECT_EQ (audio.left, samples);
}

//------------------------------------------------------------------------
TEST (DspEngineProcess, SilenceBecomesFaintIndependentNoise)
{
	DspEngine engine;
	std::vector<float> left (4096, 0.f), right (4096, 0.f);
	engine.process ({left.data (), right.data ()}, {left.data (), right.data ()}, 4096);
	float largest = 0.f;
	for (int i = 0; i < 4096; ++i)
	{
		largest = std::max ({largest, std::fabs (left[i]), std::fabs (right[i])});
		ASSERT_NE (left[i], right[i]) << i;
	}
	EXPECT_GT (largest, 1e-6f);
	EXPECT_LT (largest, 1e-4f);
	EXPECT_GT (engine.blockPeaks[0], 0.f); // the input stage's own noise
	EXPECT_LT (engine.blockPeaks[0], 3e-6f);
	EXPECT_EQ (engine.blockGainReductionDb, 0.f);
}

//------------------------------------------------------------------------
TEST (DspEngineProcess, ControlValuesGlideOncePerSample)
{
	DspEngine engine; // 44.1 kHz: 20 ms are 882 samples
	ParamSteps steps;
	steps.color = 40;
	engine.setParams (steps);
	StereoBuffer audio (882);
	processInBlocks (engine, audio, audio, {100});
	EXPECT_NEAR (engine.colorAmount.current, 1.0 - std::exp (-1.0), 1e-3);

	// Rising toward 1 the steps end up below the rounding of the value, so
	// the glide comes to rest a few ulps short of the target...
	std::vector<float> l (20000, 0.f), r (20000, 0.f);
	engine.process ({l.data (), r.data ()}, {l.data (), r.data ()}, 20000);
	EXPECT_NEAR (engine.colorAmount.current, 1.0f, 1e-4f);
	EXPECT_FALSE (engine.isGliding ());
	// ...while falling toward 0 it snaps onto the target.
	steps.color = 0;
	engine.setParams (steps);
	engine.process ({l.data (), r.data ()}, {l.data (), r.data ()}, 20000);
	EXPECT_EQ (engine.colorAmount.current, 0.0f);
	EXPECT_FALSE (engine.isGliding ());
}

//------------------------------------------------------------------------
// At their neutral settings the high-pass, Color, both shelves and Shave
// return their (crosstalk-mixed) input plus their own noise, bit for bit.
//------------------------------------------------------------------------
TEST (DspStages, NeutralStagesPassInputPlusNoise)
{
	const DspEngine engine;
	const std::vector<float> own = whiteNoise (3000, 3.0f, 0x1234567u);
	const std::vector<float> other = whiteNoise (3000, 3.0f, 0x7654321u);

	HighPassStage highPass = engine.highPassStages[0];
	ColorStage color = engine.colorStages[0];
	color.envelope = 0.5f; // decays with the release while the stage is off
	color.highPassState = 0.3f;
	ShelfStage low = engine.lowShelves[0], high = engine.highShelves[0];
	ShaveStage shave = engine.shaveStage;
	shave.fastEnvelope = 4.f; // a reduction in progress, weighted out by on = 0

	for (size_t i = 0; i < own.size (); ++i)
	{
		SCOPED_TRACE (i);
		const float x = own[i] + kCrosstalk * other[i];
		const float xr = other[i] + kCrosstalk * own[i];

		std::uint32_t n = highPass.noise;
		EXPECT_EQ (highPass.process (own[i], other[i], HighPassStage::coefficients (0.003f), 0.f, 10.f), x + nextNoise (n) * kNoiseLevel);

		n = color.noise;
		const float env = color.envelope;
		const float s = color.highPassState;
		EXPECT_EQ (color.process (own[i], other[i], 0.f, 1.f, 1.f), x + nextNoise (n) * kNoiseLevel);
		EXPECT_EQ (color.envelope, flush (env - color.releaseCoef * env));
		const float v = (0.f - s) * color.highPassCoef;
		EXPECT_EQ (color.highPassState, flush (s + v + v));

		n = low.noise;
		EXPECT_EQ (low.process (own[i], other[i], onePoleGain (0.01f), 1.f, 8.f, false), x + nextNoise (n) * kNoiseLevel);
		n = high.noise;
		EXPECT_EQ (high.process (own[i], other[i], onePoleGain (0.9f), 1.f, 8.f, true), x + nextNoise (n) * kNoiseLevel);

		std::uint32_t nl = shave.noise[0], nr = shave.noise[1];
		float yl, yr;
		shave.process (own[i], other[i], shave.coefficients (), 0.f, -28.5f, yl, yr);
		EXPECT_EQ (yl, x + nextNoise (nl) * kNoiseLevel);
		EXPECT_EQ (yr, xr + nextNoise (nr) * kNoiseLevel);
		EXPECT_EQ (shave.gainReductionDb, 0.f);
		if (HasFailure ())
			break;
	}
	EXPECT_LT (color.envelope, 0.5f);
	EXPECT_GT (shave.fastEnvelope, 0.f); // the envelopes keep running
}

//------------------------------------------------------------------------
TEST (DspStages, ColorShaperIsAsymmetric)
{
	const DspEngine engine;
	// Fresh stages from the same seed: same noise, envelope 0, so bw = 0.
	auto firstOutput = [&engine] (float x) {
		ColorStage color = engine.colorStages[0];
		return color.process (x, 0.f, 1.f, 1.f, 1.f);
	};
	ColorStage reference = engine.colorStages[0];
	const float noise = nextNoise (reference.noise) * kNoiseLevel;

	// Zero takes the symmetric branch and passes as it is.
	EXPECT_EQ (firstOutput (0.f), 0.f + noise);
	// Small signals pass nearly unchanged in both directions...
	EXPECT_NEAR (firstOutput (0.001f), 0.001f, 1e-5f);
	EXPECT_NEAR (firstOutput (-0.001f), -0.001f, 1e-5f);
	// ...large ones are compressed more on the negative side.
	const float positive = firstOutput (1.5f) - noise;
	const float negative = firstOutput (-1.5f) - noise;
	EXPECT_LT (positive, 1.5f);
	EXPECT_GT (negative, -1.5f);
	EXPECT_GT (positive, -negative + 0.01f);
}

//------------------------------------------------------------------------
TEST (DspStages, WidthZeroIsMonoAndWidthTwoWidensOnlyAbove120Hz)
{
	const DspEngine engine; // 44.1 kHz
	auto sideGain = [&engine] (float width, double frequency) {
		WidenStage widen = engine.widenStage;
		double inPeak = 0.0, outPeak = 0.0;
		for (int i = 0; i < 44100; ++i)
		{
			const float s = static_cast<float> (0.5 * std::sin (2.0 * 3.14159265358979 * frequency * i / 44100.0));
			float l, r;
			widen.process (s, -s, width, l, r);
			if (width == 0.f)
			{
				EXPECT_EQ (l, r) << i;
			}
			if (i > 22050) // settled
			{
				inPeak = std::max (inPeak, double (std::fabs (s)));
				outPeak = std::max (outPeak, 0.5 * std::fabs (double (l) - r));
			}
		}
		return outPeak / inPeak;
	};
	EXPECT_LT (sideGain (0.f, 5000.0), 1e-5);
	EXPECT_NEAR (sideGain (1.f, 5000.0), 1.0, 0.01);
	EXPECT_NEAR (sideGain (2.f, 5000.0), 2.0, 0.02);
	EXPECT_NEAR (sideGain (2.f, 5.0), 1.0, 0.1);  // the low band is never widened
	EXPECT_NEAR (sideGain (0.5f, 5.0), 0.5, 0.05); // but narrowed with the width
}

//------------------------------------------------------------------------
TEST (DspStages, KneeJoinsItsPiecesAtPlusMinusFiveDecibels)
{
	// Both pieces give 3.333333 at 5 dB (to the last ulp or two).
	EXPECT_EQ (ShaveStage::knee (5.f), 3.333333f);
	EXPECT_FLOAT_EQ (((5.f + 5.f) * (kKneeSlope * (5.f + 5.f))) / 20.f, 3.333333f);
	EXPECT_EQ (ShaveStage::knee (-5.f), 0.f);
	EXPECT_EQ (ShaveStage::knee (-40.f), 0.f);
	EXPECT_EQ (ShaveStage::knee (0.f), (5.f * (kKneeSlope * 5.f)) / 20.f);
	EXPECT_EQ (ShaveStage::knee (30.f), kKneeSlope * 30.f);
	EXPECT_NEAR (ShaveStage::knee (4.9999f), 3.333333f, 1e-4f);
	EXPECT_NEAR (ShaveStage::knee (-4.9999f), 0.f, 1e-8f);
	// The constants are one ulp off the round values (single-precision 1 - 1/3 and 1 - 0.76).
	EXPECT_EQ (bitsOf (kKneeSlope), bitsOf (std::nextafter (2.f / 3.f, 0.f)));
	EXPECT_EQ (bitsOf (kColorAsymmetry), bitsOf (std::nextafter (0.24f, 1.f)));
}

//------------------------------------------------------------------------
// A stored state keeps its bits from 1e-25 up to the largest finite value,
// either sign; anything else is stored as +0. The flush works on the bits,
// so its two bounds are checked to the ulp.
//------------------------------------------------------------------------
TEST (DspStages, FlushKeepsFiniteValuesFromTheThresholdOn)
{
	EXPECT_EQ (kFlushThresholdBits, bitsOf (kFlushThreshold));
	EXPECT_EQ (kMaxFiniteBits, bitsOf (std::numeric_limits<float>::max ()));

	const float below = std::nextafter (kFlushThreshold, 0.f);
	const float inf = std::numeric_limits<float>::infinity ();
	const float nan = std::numeric_limits<float>::quiet_NaN ();
	const struct
	{
		float v;
		bool kept;
	} cases[] = {{kFlushThreshold, true},  {-kFlushThreshold, true}, {below, false},   {-below, false},
	             {0.f, false},             {-0.f, false},            {1e-30f, false},  {1e-40f, false},
	             {1.f, true},              {-0.75f, true},           {std::numeric_limits<float>::max (), true},
	             {-std::numeric_limits<float>::max (), true},        {inf, false},     {-inf, false},
	             {nan, false},             {-nan, false}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.v);
		EXPECT_EQ (bitsOf (flush (c.v)), c.kept ? bitsOf (c.v) : bitsOf (0.f));
	}
}

//------------------------------------------------------------------------
TEST (DspEngineProcess, GainReductionStaysBelowItsCeiling)
{
	ParamSteps steps = DspTest::busySteps ();
	steps.inputGain = 48;
	steps.hfShape = 48;
	steps.hfFreq = 0;
	DspEngine engine;
	engine.setParams (steps);
	engine.setSampleRate (48000.0);
	StereoBuffer loud (48000, 4.0f);
	float largest = 0.f;
	for (int offset = 0; offset < loud.frames (); offset += 480)
	{
		engine.process (loud.pair (offset), loud.pair (offset), 480);
		largest = std::max (largest, engine.blockGainReductionDb);
	}
	EXPECT_GT (largest, 3.f);
	EXPECT_LT (largest, kMaxGainReductionDb);

	// Shave off: no reduction, however loud; silence: none either.
	steps.shave = 0;
	engine.setParams (steps);
	engine.setSampleRate (48000.0);
	StereoBuffer again (4800, 4.0f);
	engine.process (again.pair (), again.pair (), again.frames ());
	EXPECT_EQ (engine.blockGainReductionDb, 0.f);
	steps.shave = 40;
	engine.setParams (steps);
	engine.setSampleRate (48000.0);
	std::vector<float> l (4800, 0.f), r (4800, 0.f);
	engine.process ({l.data (), r.data ()}, {l.data (), r.data ()}, 4800);
	EXPECT_EQ (engine.blockGainReductionDb, 0.f);
}

//------------------------------------------------------------------------
TEST (DspEngineProcess, InputPeakIsTakenAfterGainAndClip)
{
	ParamSteps steps;
	steps.inputGain = 48; // +12 dB
	DspEngine engine;
	engine.setParams (steps);
	engine.setSampleRate (44100.0);
	std::vector<float> l (64, 0.5f), r (64, -100.f);
	engine.process ({l.data (), r.data ()}, {l.data (), r.data ()}, 64);
	const float limitL = 12.f * static_cast<float> (engine.tolerances[0]);
	const float limitR = 12.f * static_cast<float> (engine.tolerances[8]);
	const float gained = ((0.5f + kCrosstalk * -100.f) * 1.f) * engine.inGainBoost.current;
	EXPECT_NEAR (engine.blockPeaks[0], limitL * std::tanh (gained / limitL), 1e-5f);
	EXPECT_NEAR (engine.blockPeaks[1], limitR, 1e-5f); // clipped at 12 x tolerance
	EXPECT_LE (engine.blockPeaks[3], 12.f * static_cast<float> (engine.tolerances[15]) + 1e-5f);
}

//------------------------------------------------------------------------
// One NaN or infinite input sample must not leave the chain silent or NaN
// for good: every recursive state that is not finite is stored as 0.
//------------------------------------------------------------------------
TEST (DspEngineProcess, RecoversFromNonFiniteInput)
{
	constexpr float nan = std::numeric_limits<float>::quiet_NaN ();
	constexpr float inf = std::numeric_limits<float>::infinity ();
	const struct
	{
		float left, right;
	} bad[] = {{nan, 0.1f}, {0.1f, nan}, {nan, nan}, {inf, -inf}, {-inf, inf}, {inf, 0.2f}, {inf, inf}};

	for (const auto& sample : bad)
	{
		SCOPED_TRACE (testing::Message () << sample.left << " " << sample.right);
		DspEngine engine;
		engine.setParams (DspTest::busySteps ());
		engine.setSampleRate (48000.0);
		StereoBuffer audio (4800);
		constexpr int kBad = 1000;
		audio.left[kBad] = sample.left;
		audio.right[kBad] = sample.right;
		engine.process (audio.pair (), audio.pair (), audio.frames ());

		// Only the bad sample's own output may be bad.
		for (int i = kBad + 1; i < audio.frames (); ++i)
		{
			ASSERT_TRUE (std::isfinite (audio.left[i]) && std::isfinite (audio.right[i])) << i;
			ASSERT_LT (std::fabs (audio.left[i]), 13.f) << i;
		}
		for (float peak : engine.blockPeaks)
			EXPECT_TRUE (std::isfinite (peak));
		EXPECT_TRUE (std::isfinite (engine.blockGainReductionDb));
		EXPECT_TRUE (std::isfinite (engine.colorStages[0].envelope));
		EXPECT_TRUE (std::isfinite (engine.shaveStage.slowEnvelope));
	}
}

//------------------------------------------------------------------------
// Golden output: any change of a single bit anywhere in the chain, in any
// build, fails here. Two fixed runs: a 48 kHz engine through three settings
// (each change glides) in uneven blocks, and a default engine at 44.1 kHz
// driven into its clippers.
//------------------------------------------------------------------------
TEST (DspEngineProcess, GoldenOutput)
{
	DspTest::Fnv1a busyHash;
	{
		DspEngine engine;
		engine.setSampleRate (48000.0);
		ParamSteps other;
		other.inputGain = 40;
		other.hpf = 1;
		other.color = 13;
		other.lfFreq = 0;
		other.lfShape = 5;
		other.hfFreq = 3;
		other.hfShape = 45;
		other.shave = 17;
		other.widen = 2;
		other.outputGain = 10;
		for (const ParamSteps& steps : {DspTest::busySteps (), other, ParamSteps ()})
		{
			engine.setParams (steps);
			StereoBuffer audio (12000);
			int offset = 0;
			for (int block : {1, 32, 64, 511, 512, 7, 1000, 9873})
			{
				engine.process (audio.pair (offset), audio.pair (offset), block);
				offset += block;
				busyHash.add (engine.blockPeaks, 4);
				busyHash.add (engine.blockGainReductionDb);
			}
			ASSERT_EQ (offset, audio.frames ());
			busyHash.add (audio.left.data (), audio.frames ());
			busyHash.add (audio.right.data (), audio.frames ());
		}
	}
	DspTest::Fnv1a defaultHash;
	{
		DspEngine engine;
		StereoBuffer audio (8192, 16.0f);
		engine.process (audio.pair (), audio.pair (), audio.frames ());
		defaultHash.add (audio.left.data (), audio.frames ());
		defaultHash.add (audio.right.data (), audio.frames ());
		defaultHash.add (engine.blockPeaks, 4);
	}
	EXPECT_EQ (busyHash.value (), 8129335838349433529ull);
	EXPECT_EQ (defaultHash.value (), 15614130452975182210ull);
}

//------------------------------------------------------------------------
} // namespace
} // namespace Talven
