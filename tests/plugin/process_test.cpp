//------------------------------------------------------------------------
// Processing through the built bundle: bus layouts, parameter intake, the
// meters a host receives, and the answers to malformed blocks and set-ups.
//------------------------------------------------------------------------
#include "plugintest.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string>

namespace LumBraskTest {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using TestHost::ProcessHarness;
using TestHost::ProcessorSession;

// Output buffers are prefilled with this value; any sample still equal to it after process() was
// never written by the processor.
constexpr float kSentinel = 1234.5f;

/** The IDs that received output changes in the last block. */
std::set<ParamID> reportedIds (ProcessHarness& harness)
{
	// Collected into a set so the order and any repeats of the queues do not matter; an empty set
	// means the block produced no output queue at all.
	const auto ids = harness.outputChanges ().ids ();
	return {ids.begin (), ids.end ()};
}

ParamValue reported (ProcessHarness& harness, ParamID id)
{
	// Stays -1 when the ID has no queue. The expectation then fails, and -1 can never equal a
	// meter value in 0..1.
	ParamValue value = -1.;
	EXPECT_TRUE (harness.outputChanges ().lastValue (id, value)) << "no report on " << id;
	return value;
}

/** Two different test signals for the left and the right channel. */
struct StereoSignal
{
	std::vector<float> left;
	std::vector<float> right;
};

// The left channel is a 997 Hz sine at 0.6 plus 0.2 times the right channel, a 3001 Hz sine at
// 0.35. The sides differ but are not independent, and the left peak is at most 0.6 + 0.07 = 0.67.
StereoSignal testSignal (int32 n)
{
	StereoSignal s {sine (n, 997.0, 0.6f), sine (n, 3001.0, 0.35f)};
	for (int32 i = 0; i < n; ++i)
		s.left[static_cast<size_t> (i)] += 0.2f * s.right[static_cast<size_t> (i)];
	return s;
}

//------------------------------------------------------------------------
// Bus layouts: mono sides behave as the stereo chain with the mono input
// on both sides, and a mono output carries the mean of the two sides.
//------------------------------------------------------------------------
struct LayoutCase
{
	// inChannels and outChannels are 1 or 2; arrangementOf below maps 1 to mono and anything else
	// to stereo.
	int32 inChannels;
	int32 outChannels;
	bool inPlace;
};

// gtest finds this overload by argument-dependent lookup and uses it to print a failing case.
void PrintTo (const LayoutCase& c, std::ostream* os)
{
	*os << c.inChannels << " in, " << c.outChannels << " out" << (c.inPlace ? ", in place" : "");
}

class ProcessLayouts : public PluginTest, public ::testing::WithParamInterface<LayoutCase>
{
};

// Each layout runs beside a stereo-in, stereo-out reference fed the same blocks. Samples are
// compared with exact float equality, so the mono paths must compute bit for bit what the stereo
// chain computes.
TEST_P (ProcessLayouts, MatchesTheStereoChain)
{
	const LayoutCase c = GetParam ();
	constexpr int32 kBlock = 512;
	constexpr int32 kBlocks = 4;
	const auto arrangementOf = [] (int32 channels) {
		return channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
	};

	auto reference = startProcessor (48000.0, kBlock);
	auto tested = startProcessor (48000.0, kBlock, arrangementOf (c.inChannels), arrangementOf (c.outChannels));
	// The reference is always two in and two out, whatever the tested layout.
	ProcessHarness refHarness (2, 2, kBlock);
	ProcessHarness harness (c.inChannels, c.outChannels, kBlock);
	harness.setInPlace (c.inPlace);

	const StereoSignal signal = testSignal (kBlock * kBlocks);
	for (int32 b = 0; b < kBlocks; ++b)
	{
		// Block b covers samples b*512 through b*512+511 of the four-block signal; ptrdiff_t keeps
		// the iterator arithmetic signed.
		const auto offset = static_cast<std::ptrdiff_t> (b * kBlock);
		const std::vector<float> left (signal.left.begin () + offset, signal.left.begin () + offset + kBlock);
		const std::vector<float> right (signal.right.begin () + offset, signal.right.begin () + offset + kBlock);

		// A mono input bus feeds its one channel to both sides.
		refHarness.setInput (0, left);
		// With a mono input the reference gets the left signal on both sides, which is what the
		// tested processor must do with its one channel.
		refHarness.setInput (1, c.inChannels == 1 ? left : right);
		harness.setInput (0, left);
		if (c.inChannels == 2)
			harness.setInput (1, right);
		// Parameter 8 moves to 0.9 only in block 1, so blocks 2 and 3 show that the change
		// persists identically on both processors.
		if (b == 1) // a parameter change on both, to see it take effect alike
		{
			refHarness.inputChanges ().addChange (8, 0.9);
			harness.inputChanges ().addChange (8, 0.9);
		}

		ASSERT_EQ (refHarness.process (reference->processor (), kBlock), kResultOk);
		ASSERT_EQ (harness.process (tested->processor (), kBlock), kResultOk);

		const float* refL = refHarness.output (0);
		const float* refR = refHarness.output (1);
		if (c.outChannels == 2)
		{
			for (int32 i = 0; i < kBlock; ++i)
			{
				ASSERT_EQ (harness.output (0)[i], refL[i]) << "block " << b << " sample " << i;
				ASSERT_EQ (harness.output (1)[i], refR[i]) << "block " << b << " sample " << i;
			}
		}
		else
		{
			// The expected mono sample is the float mean of the reference sides. The plugin's fold
			// must round the same way, since the comparison is exact.
			for (int32 i = 0; i < kBlock; ++i)
				ASSERT_EQ (harness.output (0)[i], (refL[i] + refR[i]) * 0.5f) << "block " << b << " sample " << i;
		}

		// The meters show the processed sides, before a mono fold.
		for (ParamID id : {10u, 11u, 12u, 13u, 14u})
		{
			// Both start at -1, so when neither side reported an ID the values still compare
			// equal.
			ParamValue refValue = -1., value = -1.;
			const bool refHas = refHarness.outputChanges ().lastValue (id, refValue);
			const bool has = harness.outputChanges ().lastValue (id, value);
			// Presence is checked separately, because a report on one side and none on the other
			// is a difference even when the values match.
			EXPECT_EQ (has, refHas) << "meter " << id << " block " << b;
			EXPECT_EQ (value, refValue) << "meter " << id << " block " << b;
		}
	}
	// After the last block the output bus must carry no silence flag for this non-silent signal.
	EXPECT_EQ (harness.outputBus ().silenceFlags, 0u);
}

// Seven layouts: every in/out pairing out of place, plus in-place runs of three of them.
INSTANTIATE_TEST_SUITE_P (Buses, ProcessLayouts,
                          ::testing::Values (LayoutCase {2, 2, false}, LayoutCase {1, 1, false},
                                             LayoutCase {1, 2, false}, LayoutCase {2, 1, false},
                                             LayoutCase {2, 2, true}, LayoutCase {1, 1, true},
                                             LayoutCase {2, 1, true}),
                          [] (const auto& info) {
	                          // Builds names such as MonoInStereoOut or StereoInMonoOutInPlace;
	                          // gtest needs each name to be unique and alphanumeric.
	                          const LayoutCase& c = info.param;
	                          return std::string (c.inChannels == 1 ? "MonoIn" : "StereoIn") +
	                                 (c.outChannels == 1 ? "MonoOut" : "StereoOut") +
	                                 (c.inPlace ? "InPlace" : "");
                          });

//------------------------------------------------------------------------
// Parameter intake, seen through the state the host reads back
//------------------------------------------------------------------------
using ProcessParameters = PluginTest;

// Cases run in order on one session, and each checks only its own ID. Values round to the nearest
// step, with halves going up. ID 1 has 4 steps, so 0.5 * 3 = 1.5 gives 2 and 1/6 * 3 = 0.5 gives
// 1. ID 0 has 49 steps, so 0.49 * 48 = 23.52 and 0.51 * 48 = 24.48 both give 24. Values out of
// range clamp, for example 1e12 on ID 8 gives 40. NaN gives 0, +inf the top step and -inf 0.
TEST_F (ProcessParameters, NormalizedValuesBecomeSteps)
{
	struct Case
	{
		ParamID id;
		double value;
		int32 step;
	};
	const double nan = std::numeric_limits<double>::quiet_NaN ();
	const double inf = std::numeric_limits<double>::infinity ();
	const Case cases[] = {
	    {0, 0.5, 24},    {2, 0.5, 20},     {1, 0.5, 2},      {2, 0.0125, 1},  {1, 1.0 / 6.0, 1},
	    {1, 0.25, 1},    {5, 0.75, 2},     {0, 0.49, 24},    {0, 0.51, 24},   {9, 1.0, 48},
	    {9, 1.5, 48},    {8, 1e12, 40},    {8, -0.01, 0},    {4, nan, 0},     {6, inf, 48},
	    {7, -inf, 0},    {3, 1.0 / 3.0, 1}, {3, 2.0 / 3.0, 2}, {0, 0.0, 0},    {8, 0.5, 20},
	};

	auto session = startProcessor ();
	// 64-sample blocks keep each one-change round short; the sample content is irrelevant here.
	ProcessHarness harness (2, 2, 64);
	for (const Case& c : cases)
	{
		harness.inputChanges ().addChange (c.id, c.value);
		ASSERT_EQ (harness.process (session->processor (), 64), kResultOk);
		EXPECT_EQ (stepsOf (*session)[c.id], c.step) << "id " << c.id << " value " << c.value;
	}
}

// ID 8 gets points at offsets 0, 64 and 128, and its last point, 1.0, gives step 40 of 41. ID 3
// starts at 1.0 but ends at 0.0 at offset 200, giving step 0. Only the final point of a queue is
// kept, not the first or an interpolated one.
TEST_F (ProcessParameters, LastPointOfEachQueueGovernsTheBlock)
{
	auto session = startProcessor ();
	ProcessHarness harness (2, 2, 256);
	auto& changes = harness.inputChanges ();
	changes.addChange (8, 0.0, 0);
	changes.addChange (8, 0.5, 64);
	changes.addChange (8, 1.0, 128);
	changes.addChange (3, 1.0, 0);
	changes.addChange (3, 0.0, 200);
	ASSERT_EQ (harness.process (session->processor (), 256), kResultOk);
	const Steps steps = stepsOf (*session);
	EXPECT_EQ (steps[8], 40);
	EXPECT_EQ (steps[3], 0);
}

TEST_F (ProcessParameters, IdsBeyondTheSteppedOnesChangeNothing)
{
	auto session = startProcessor ();
	ProcessHarness harness (2, 2, 64);
	// IDs 10 through 14 are the output meters, 15 and 1000 are unknown, and the last two are the
	// signed and unsigned 32-bit extremes. The state must stay at all defaults.
	for (ParamID id : {10u, 12u, 14u, 15u, 1000u, 0x7FFFFFFFu, 0xFFFFFFFFu})
		harness.inputChanges ().addChange (id, 0.77);
	ASSERT_EQ (harness.process (session->processor (), 64), kResultOk);
	EXPECT_EQ (stepsOf (*session), kDefaultSteps);
}

// Queue index 0 (ID 0) is null and ID 1's queue fails getPoint, so both keep their defaults. ID 2,
// read after them, still reaches step 40, so one bad queue does not stop the loop.
TEST_F (ProcessParameters, UnreadableQueuesAreSkipped)
{
	auto session = startProcessor ();
	ProcessHarness harness (2, 2, 64);
	auto& changes = harness.inputChanges ();
	changes.addChange (0, 1.0);
	changes.addChange (1, 1.0);
	changes.addChange (2, 1.0);
	changes.setNullQueueAt (0);
	changes.queueFor (1)->setFailGetPoint (true);
	ASSERT_EQ (harness.process (session->processor (), 64), kResultOk);
	const Steps steps = stepsOf (*session);
	EXPECT_EQ (steps[0], kDefaultSteps[0]);
	EXPECT_EQ (steps[1], kDefaultSteps[1]);
	EXPECT_EQ (steps[2], 40);

	// A block without any change list keeps the steps.
	harness.setSendInputChanges (false);
	ASSERT_EQ (harness.process (session->processor (), 64), kResultOk);
	EXPECT_EQ (stepsOf (*session)[2], 40);
}

//------------------------------------------------------------------------
// Meters: output parameter changes on IDs 10..14
//------------------------------------------------------------------------
using ProcessMeters = PluginTest;

// After activation the last-sent meter values are zeros, so silent blocks produce nothing to
// report, block after block.
TEST_F (ProcessMeters, SilenceAfterActivationReportsNothing)
{
	auto session = startProcessor ();
	ProcessHarness harness (2, 2, 512);
	for (int32 b = 0; b < 8; ++b)
	{
		ASSERT_EQ (harness.process (session->processor (), 512), kResultOk);
		EXPECT_TRUE (reportedIds (harness).empty ()) << "block " << b;
	}
}

TEST_F (ProcessMeters, LevelsHoldAndDecayByTheBlockLength)
{
	constexpr int32 kBlock = 1024;
	auto session = startProcessor (48000.0, kBlock);
	ProcessHarness harness (2, 2, kBlock);

	// 1. Full scale on the left only: the left meters rise, the right ones
	//    stay below the meter floor and are not reported.
	harness.fillInput (0, 1.0f);
	ASSERT_EQ (harness.process (session->processor (), kBlock), kResultOk);
	ASSERT_EQ (reportedIds (harness), (std::set<ParamID> {10, 13}));
	const float outPeak = peakOf (harness.output (0), kBlock);
	// Exact equality means the plugin maps the output peak through the same double-precision
	// formula and float rounding. A peak of 1.0 maps to 72 / 84, about 0.857.
	EXPECT_EQ (reported (harness, 13), meterValueOf (outPeak));
	// The input meter reads after the input stage's soft clip (limit 12 x
	// the left input tolerance) and its noise.
	const double tolerance = 0.99430289900291347;
	// With tolerance t, x = 1 / (12t) is about 0.0838, and 12t * tanh(x) comes to about 0.998. The
	// input meter therefore reads slightly under a unit peak, and the 1e-6 margin absorbs the
	// stage's noise.
	const double clipped = 12.0 * tolerance * std::tanh (1.0 / (12.0 * tolerance));
	const ParamValue inputMeter = reported (harness, 10);
	EXPECT_NEAR (inputMeter, meterValueOf (static_cast<float> (clipped)), 1e-6);

	// 2. A block without samples neither decays nor reports.
	ASSERT_EQ (harness.process (session->processor (), 0), kResultOk);
	EXPECT_TRUE (reportedIds (harness).empty ());

	// 3. Silence: the held levels decay by 0.9995 per sample of the block.
	harness.fillInputs (0.f);
	ASSERT_EQ (harness.process (session->processor (), kBlock), kResultOk);
	// 0.9995 to the power 1024 is pinned by the next check, so changing kBlock means changing that
	// constant too.
	const float decay = std::pow (0.9995f, static_cast<float> (kBlock));
	EXPECT_FLOAT_EQ (decay, 0.5992047f);
	ASSERT_EQ (reportedIds (harness), (std::set<ParamID> {10, 13}));
	EXPECT_EQ (reported (harness, 13), meterValueOf (outPeak * decay));
	// Decay by a factor d lowers a meter by 20 log10(d) / 84 in normalized units. For d of about
	// 0.5992 that is about -4.45 dB, or -0.053. This holds only while the level stays above the
	// -72 dBFS floor.
	EXPECT_NEAR (reported (harness, 10), inputMeter + 20.0 * std::log10 (decay) / 84.0, 1e-6);

	// 4. Activation clears the held meters and what was last sent: silence
	//    then reports nothing.
	ASSERT_EQ (session->setActive (false), kResultOk);
	ASSERT_EQ (session->setActive (true), kResultOk);
	ASSERT_EQ (harness.process (session->processor (), kBlock), kResultOk);
	EXPECT_TRUE (reportedIds (harness).empty ());
}

TEST_F (ProcessMeters, NothingIsReportedWithoutAnOutputList)
{
	auto session = startProcessor ();
	ProcessHarness harness (2, 2, 512);
	harness.fillInputs (0.5f);
	// The processor gets no output change list for this block, so the levels it measures count as
	// unsent.
	harness.setSendOutputChanges (false);
	ASSERT_EQ (harness.process (session->processor (), 512), kResultOk);
	EXPECT_TRUE (reportedIds (harness).empty ());

	// The next block with a list reports every level that differs from the
	// last values sent (still the zeros of activation).
	harness.setSendOutputChanges (true);
	ASSERT_EQ (harness.process (session->processor (), 512), kResultOk);
	EXPECT_EQ (reportedIds (harness), (std::set<ParamID> {10, 11, 13, 14}));
}

TEST_F (ProcessMeters, AValueIsOfferedOnceUntilItChanges)
{
	// Far above +12 dBFS every level meter sits at its top, block after block.
	auto session = startProcessor ();
	ProcessHarness harness (2, 2, 512);
	// 8.0 is about +18 dBFS, above the +12 dBFS top, so every level meter clamps to exactly 1.0.
	harness.fillInputs (8.f);
	ASSERT_EQ (harness.process (session->processor (), 512), kResultOk);
	ASSERT_EQ (reportedIds (harness), (std::set<ParamID> {10, 11, 13, 14}));
	for (ParamID id : {10u, 11u, 13u, 14u})
		EXPECT_EQ (reported (harness, id), 1.0) << id;
	ASSERT_EQ (harness.process (session->processor (), 512), kResultOk);
	EXPECT_TRUE (reportedIds (harness).empty ());

	// A value the host took no queue for counts as sent all the same.
	auto other = startProcessor ();
	harness.outputChanges ().setRefuseNewQueues (true);
	ASSERT_EQ (harness.process (other->processor (), 512), kResultOk);
	EXPECT_TRUE (reportedIds (harness).empty ());
	harness.outputChanges ().clearFaults ();
	ASSERT_EQ (harness.process (other->processor (), 512), kResultOk);
	EXPECT_TRUE (reportedIds (harness).empty ());
}

TEST_F (ProcessMeters, GainReductionFollowsShave)
{
	// Step 0 and step 40 are the ends of parameter 7's 41 steps. normalizedOf gives 0.0 and 1.0,
	// the values the host sends.
	for (int32 shaveStep : {0, 40})
	{
		auto session = startProcessor ();
		ProcessHarness harness (2, 2, 512);
		const auto loudHigh = sine (512 * 8, 7000.0, 0.9f);
		harness.inputChanges ().addChange (7, normalizedOf (7, shaveStep));
		float largest = 0.f;
		for (int32 b = 0; b < 8; ++b)
		{
			harness.setInput (0, std::vector<float> (loudHigh.begin () + b * 512, loudHigh.begin () + (b + 1) * 512));
			harness.setInput (1, std::vector<float> (loudHigh.begin () + b * 512, loudHigh.begin () + (b + 1) * 512));
			ASSERT_EQ (harness.process (session->processor (), 512), kResultOk);
			ParamValue value = 0.;
			// Meter 12 is only checked when reported. Any reported value must lie in (0, 1], and
			// the largest over eight blocks decides the case.
			if (harness.outputChanges ().lastValue (12, value))
			{
				EXPECT_GT (value, 0.);
				EXPECT_LE (value, 1.);
				largest = std::max (largest, static_cast<float> (value));
			}
		}
		if (shaveStep == 0)
			EXPECT_EQ (largest, 0.f);
		else
			EXPECT_GT (largest, 0.05f);
	}
}

//------------------------------------------------------------------------
// Malformed blocks: each gets kResultOk, leaves the host's buffers alone,
// reports nothing, and still takes the block's parameter changes.
//------------------------------------------------------------------------
struct MalformedCase
{
	const char* name;
	void (*prepare) (ProcessHarness&);
	int32 numSamples;
};

// Each prepare runs after the inputs are filled and before the sentinel fill, so buffers it nulls
// are skipped by the null checks in the test loop.
const MalformedCase kMalformedBlocks[] = {
    {"NullChannelBuffers", [] (ProcessHarness& h) { h.setNullChannelBuffers (true); }, 256},
    {"NoInputBus", [] (ProcessHarness& h) { h.setBusCounts (0, 1); }, 256},
    {"NoOutputBus", [] (ProcessHarness& h) { h.setBusCounts (1, 0); }, 256},
    {"NullInputBusPointer", [] (ProcessHarness& h) { h.processData ().inputs = nullptr; }, 256},
    {"NullOutputBusPointer", [] (ProcessHarness& h) { h.processData ().outputs = nullptr; }, 256},
    {"InputBusWithoutChannels", [] (ProcessHarness& h) { h.configure (0, 2, 256); }, 256},
    {"OutputBusWithoutChannels", [] (ProcessHarness& h) { h.configure (2, 0, 256); }, 256},
    {"NullRightInputChannel", [] (ProcessHarness& h) { h.inputBus ().channelBuffers32[1] = nullptr; }, 256},
    {"NullLeftOutputChannel", [] (ProcessHarness& h) { h.outputBus ().channelBuffers32[0] = nullptr; }, 256},
    {"NegativeSampleCount", [] (ProcessHarness&) {}, -256},
    {"ZeroSamples", [] (ProcessHarness&) {}, 0},
};

// A fresh processor per case keeps one case's state or meters from affecting the next.
TEST_F (PluginTest, MalformedBlocksAreAnsweredWithoutTouchingAudio)
{
	for (const MalformedCase& c : kMalformedBlocks)
	{
		SCOPED_TRACE (c.name);
		auto session = startProcessor (48000.0, 256);
		ProcessHarness harness (2, 2, 256);
		harness.fillInputs (0.5f);
		c.prepare (harness);
		for (int32 ch = 0; ch < harness.outputChannels (); ++ch)
			if (float* out = harness.output (ch))
				std::fill (out, out + 256, kSentinel);
		// The change is queued after prepare, so each malformed block still carries an input
		// change list.
		harness.inputChanges ().addChange (8, 1.0);

		EXPECT_EQ (harness.process (session->processor (), c.numSamples), kResultOk);
		EXPECT_TRUE (reportedIds (harness).empty ());
		for (int32 ch = 0; ch < harness.outputChannels (); ++ch)
		{
			if (const float* out = harness.output (ch))
			{
				EXPECT_TRUE (std::all_of (out, out + 256, [] (float v) { return v == kSentinel; }))
				    << "channel " << ch;
			}
		}
		// Even though no audio is touched, ID 8's change to 1.0 must have landed as step 40.
		EXPECT_EQ (stepsOf (*session)[8], 40);
	}
}

// Three-channel buses: the processor writes only channels 0 and 1, checked by their first samples,
// and channel 2 must keep the sentinel in all 256 samples.
TEST_F (PluginTest, ChannelsBeyondTheSecondAreLeftAlone)
{
	auto session = startProcessor (48000.0, 256);
	ProcessHarness harness (3, 3, 256);
	harness.fillInputs (0.5f);
	harness.fillOutputs (kSentinel);
	ASSERT_EQ (harness.process (session->processor (), 256), kResultOk);
	EXPECT_NE (harness.output (0)[0], kSentinel);
	EXPECT_NE (harness.output (1)[0], kSentinel);
	const float* third = harness.output (2);
	EXPECT_TRUE (std::all_of (third, third + 256, [] (float v) { return v == kSentinel; }));
}

//------------------------------------------------------------------------
// Set-ups a host should not send
//------------------------------------------------------------------------
using ProcessSetupAnswers = PluginTest;

// setupProcessing is never called, so only the arrangement logic is exercised. Mono in, stereo out
// is accepted first, and it must survive every refused request unchanged.
TEST_F (ProcessSetupAnswers, ArrangementsOtherThanOneMonoOrStereoBusAreRefused)
{
	auto session = makeProcessor ();
	ASSERT_EQ (session->initialize (&host), kResultOk);
	IAudioProcessor* processor = session->processor ();
	ASSERT_EQ (session->setBusArrangements (SpeakerArr::kMono, SpeakerArr::kStereo), kResultTrue);

	// One two-element array serves both the single-bus cases (count 1) and the two-bus cases
	// (count 2).
	SpeakerArrangement stereo[2] = {SpeakerArr::kStereo, SpeakerArr::kStereo};
	SpeakerArrangement surround = SpeakerArr::k51;
	SpeakerArrangement empty = SpeakerArr::kEmpty;
	struct Case
	{
		const char* name;
		SpeakerArrangement* ins;
		int32 numIns;
		SpeakerArrangement* outs;
		int32 numOuts;
	};
	const Case cases[] = {
	    {"5.1 in", &surround, 1, stereo, 1},  {"5.1 out", stereo, 1, &surround, 1},
	    {"two inputs", stereo, 2, stereo, 1}, {"two outputs", stereo, 1, stereo, 2},
	    {"no input", stereo, 0, stereo, 1},   {"no output", stereo, 1, stereo, 0},
	    {"empty in", &empty, 1, stereo, 1},   {"null arrays", nullptr, 1, nullptr, 1},
	};
	for (const Case& c : cases)
	{
		// The return value of getBusArrangement is not checked here; the zero start values would
		// fail the comparisons if nothing were written.
		EXPECT_EQ (processor->setBusArrangements (c.ins, c.numIns, c.outs, c.numOuts), kResultFalse) << c.name;
		SpeakerArrangement in = 0, out = 0;
		processor->getBusArrangement (kInput, 0, in);
		processor->getBusArrangement (kOutput, 0, out);
		EXPECT_EQ (in, SpeakerArr::kMono) << c.name;
		EXPECT_EQ (out, SpeakerArr::kStereo) << c.name;
	}
}

/** Runs a mono-in, stereo-out processor over a few blocks of the test signal. */
std::vector<float> render (ProcessorSession& session, int32 block, int32 blocks)
{
	ProcessHarness harness (1, 2, block);
	const auto signal = testSignal (block * blocks).left;
	std::vector<float> out;
	for (int32 b = 0; b < blocks; ++b)
	{
		harness.setInput (0, std::vector<float> (signal.begin () + b * block, signal.begin () + (b + 1) * block));
		EXPECT_EQ (harness.process (session.processor (), block), kResultOk);
		for (int32 ch = 0; ch < 2; ++ch)
			out.insert (out.end (), harness.output (ch), harness.output (ch) + block);
	}
	return out;
}

// Zero, a negative rate, NaN and -inf must all give output identical to a true 44100 Hz run.
TEST_F (ProcessSetupAnswers, RatesThatAreNotPositiveRunAt44100)
{
	auto reference = startProcessor (44100.0, 256, SpeakerArr::kMono, SpeakerArr::kStereo);
	const auto expected = render (*reference, 256, 4);
	for (double rate : {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN (),
	                    -std::numeric_limits<double>::infinity ()})
	{
		auto session = startProcessor (rate, 256, SpeakerArr::kMono, SpeakerArr::kStereo);
		EXPECT_EQ (render (*session, 256, 4), expected) << "rate " << rate;
	}
}

// 1 Hz up to +inf: only finiteness of every sample is checked, not the sound.
TEST_F (ProcessSetupAnswers, ExtremePositiveRatesGiveFiniteAudio)
{
	for (double rate : {1.0, 8000.0, 768000.0, 1e12, std::numeric_limits<double>::infinity ()})
	{
		auto session = startProcessor (rate, 256, SpeakerArr::kMono, SpeakerArr::kStereo);
		const auto out = render (*session, 256, 4);
		EXPECT_TRUE (std::all_of (out.begin (), out.end (), [] (float v) { return std::isfinite (v); }))
		    << "rate " << rate;
	}
}

// Both processors get one 8192-sample block. One announced that maximum and one announced 512, and
// the outputs must be equal. Parameter 2 is raised first so the block is not at defaults.
TEST_F (ProcessSetupAnswers, BlocksLongerThanAnnouncedAreProcessedWhole)
{
	constexpr int32 kLong = 8192;
	for (SpeakerArrangement arr : {SpeakerArr::kMono, SpeakerArr::kStereo})
	{
		auto reference = startProcessor (48000.0, kLong, arr, arr);
		auto session = startProcessor (48000.0, 512, arr, arr);
		const int32 channels = arr == SpeakerArr::kMono ? 1 : 2;
		ProcessHarness refHarness (channels, channels, kLong);
		ProcessHarness harness (channels, channels, kLong);
		const StereoSignal signal = testSignal (kLong);
		for (ProcessHarness* h : {&refHarness, &harness})
		{
			h->setInput (0, signal.left);
			h->setInput (1, signal.right);
			h->inputChanges ().addChange (2, 1.0);
		}
		ASSERT_EQ (refHarness.process (reference->processor (), kLong), kResultOk);
		ASSERT_EQ (harness.process (session->processor (), kLong), kResultOk);
		for (int32 ch = 0; ch < channels; ++ch)
			EXPECT_EQ (harness.outputSamples (ch, kLong), refHarness.outputSamples (ch, kLong)) << "channel " << ch;
	}
}

// The start sequence here skips setupProcessing; processing must then match a 44100 Hz reference
// over three blocks.
TEST_F (ProcessSetupAnswers, ProcessBeforeAnySetupRunsAt44100)
{
	auto reference = startProcessor (44100.0, 256, SpeakerArr::kMono, SpeakerArr::kStereo);
	auto session = makeProcessor ();
	ASSERT_EQ (session->initialize (&host), kResultOk);
	ASSERT_EQ (session->setBusArrangements (SpeakerArr::kMono, SpeakerArr::kStereo), kResultTrue);
	ASSERT_EQ (session->setActive (true), kResultOk);
	EXPECT_EQ (render (*session, 256, 3), render (*reference, 256, 3));
}

//------------------------------------------------------------------------
} // namespace
} // namespace LumBraskTest
