//------------------------------------------------------------------------
// The audio processor: buses, set-up, parameter intake, audio paths,
// meters and state, driven directly as a host would.
//------------------------------------------------------------------------
#include "processor/processor.h"

#include "plugids.h"
#include "processorfixture.h"

#include "base/source/fobject.h"
#include "pluginterfaces/base/ustring.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

using namespace Talven;
using namespace ProcessorTest;

namespace {

//------------------------------------------------------------------------
const std::vector<int32> kDefaults = {24, 0, 0, 1, 24, 2, 24, 0, 20, 24};
// Differs from kDefaults in every parameter, so a restore of it shows in each step.
const std::vector<int32> kOdd = {3, 2, 40, 3, 48, 0, 1, 39, 0, 47};

// Same order as the parameters in the state stream, so the two can be compared index by index.
std::vector<int32> toVector (const ParamSteps& s)
{
	return {s.inputGain, s.hpf,    s.color, s.lfFreq, s.lfShape,
	        s.hfFreq,    s.hfShape, s.shave, s.widen,  s.outputGain};
}

// A well-formed state stream for the given steps: version 1, count 10 and each parameter's step
// count next to its step.
std::vector<int32> stateOf (const std::vector<int32>& steps)
{
	std::vector<int32> v = {1, 10};
	for (size_t k = 0; k < 10; ++k)
	{
		v.push_back (kParamSpecs[k].stepCount);
		v.push_back (steps[k]);
	}
	return v;
}

//------------------------------------------------------------------------
class ProcessorTests : public ::testing::Test
{
protected:
	// Each test gets its own processor; TearDown's release balances the new here.
	void SetUp () override { processor = new LumBraskProcessor; }
	void TearDown () override { processor->release (); }

	/** initialize, the arrangements, setupProcessing, setActive (true). */
	void prepare (int32 inChannels = 2, int32 outChannels = 2, int32 maxBlock = 512,
	              double rate = 44100.)
	{
		// The order a host follows: initialize, bus arrangements, set-up, activation.
		ASSERT_EQ (processor->initialize (context), kResultOk);
		SpeakerArrangement in = inChannels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
		SpeakerArrangement out = outChannels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
		// setBusArrangements answers kResultTrue on success, not kResultOk.
		ASSERT_EQ (processor->setBusArrangements (&in, 1, &out, 1), kResultTrue);
		ProcessSetup setup {kRealtime, kSample32, maxBlock, rate};
		ASSERT_EQ (processor->setupProcessing (setup), kResultOk);
		ASSERT_EQ (processor->setActive (true), kResultOk);
	}

	tresult setState (const std::vector<int32>& values)
	{
		std::vector<char> bytes = stateBytes (values);
		MemoryStream stream (bytes.data (), static_cast<TSize> (bytes.size ()));
		return processor->setState (&stream);
	}

	/** The ten steps getState writes. */
	std::vector<int32> savedSteps ()
	{
		// Every step sits at index 3 + 2k, because version and count come first and each pair puts
		// its step count before its step.
		MemoryStream stream;
		EXPECT_EQ (processor->getState (&stream), kResultOk);
		EXPECT_EQ (stream.getSize (), 88);
		std::vector<int32> v (22);
		std::memcpy (v.data (), stream.getData (), 88);
		std::vector<int32> steps;
		for (size_t k = 0; k < 10; ++k)
			steps.push_back (v[3 + 2 * k]);
		return steps;
	}

	// A new probe on each call. The tests use it to read and set the processor's internal buffers,
	// held levels, last reports and engine.
	ProcessorProbe probe () { return ProcessorProbe (*processor); }

	LumBraskProcessor* processor = nullptr;
	// Passed to initialize as the host context.
	IPtr<FObject> context = owned (new FObject);
};

/** A second processor, for comparing one audio path with another. */
struct Reference
{
	// Same path as prepare, but with no context, unchecked results and always 44.1 kHz.
	Reference (int32 inChannels, int32 outChannels, int32 maxBlock = 512)
	{
		processor->initialize (nullptr);
		SpeakerArrangement in = inChannels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
		SpeakerArrangement out = outChannels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
		processor->setBusArrangements (&in, 1, &out, 1);
		ProcessSetup setup {kRealtime, kSample32, maxBlock, 44100.};
		processor->setupProcessing (setup);
		processor->setActive (true);
	}
	~Reference () { processor->release (); }
	// Set in its declaration, so it exists before the constructor body uses it.
	LumBraskProcessor* processor = new LumBraskProcessor;
};

/** Fills a block's inputs with a loud, varied test signal. */
void fillSignal (Block& b, float gainLeft = 0.8f, float gainRight = 0.45f)
{
	// Left is a slow sine plus a small fast one; right is a different slow sine with a phase
	// offset, so the two channels never match.
	for (size_t i = 0; i < b.in[0].size (); ++i)
	{
		const float t = static_cast<float> (i);
		b.in[0][i] = gainLeft * std::sin (t * 0.031f) + 0.1f * std::sin (t * 1.7f);
		if (b.in.size () > 1)
			b.in[1][i] = gainRight * std::sin (t * 0.047f + 1.f);
	}
}

// Reads bus 0's name and converts it from UTF-16 to ASCII, so it can be compared with plain
// strings.
std::string busName (IComponent* c, BusDirection dir)
{
	BusInfo info {};
	c->getBusInfo (kAudio, dir, 0, info);
	char text[128] {};
	UString (info.name, 128).toAscii (text, 128);
	return text;
}

} // namespace

//------------------------------------------------------------------------
// Buses, set-up and lifecycle
//------------------------------------------------------------------------
TEST_F (ProcessorTests, InitializeAddsOneStereoBusEachWayAndTerminateRemovesThem)
{
	// initialize must add one main audio bus each way: stereo, active by default.
	ASSERT_EQ (processor->initialize (context), kResultOk);
	EXPECT_EQ (processor->getBusCount (kAudio, kInput), 1);
	EXPECT_EQ (processor->getBusCount (kAudio, kOutput), 1);
	EXPECT_EQ (busName (processor, kInput), "Stereo In");
	EXPECT_EQ (busName (processor, kOutput), "Stereo Out");
	BusInfo info {};
	ASSERT_EQ (processor->getBusInfo (kAudio, kOutput, 0, info), kResultOk);
	EXPECT_EQ (info.channelCount, 2);
	EXPECT_EQ (info.busType, kMain);
	EXPECT_EQ (info.flags, static_cast<uint32> (BusInfo::kDefaultActive));

	// A second initialize is the base's to refuse; no bus is added.
	EXPECT_EQ (processor->initialize (context), kResultFalse);
	EXPECT_EQ (processor->getBusCount (kAudio, kInput), 1);

	// terminate removes both buses.
	EXPECT_EQ (processor->terminate (), kResultOk);
	EXPECT_EQ (processor->getBusCount (kAudio, kInput), 0);
	EXPECT_EQ (processor->getBusCount (kAudio, kOutput), 0);
}

TEST_F (ProcessorTests, NamesTheControllerAndIsCreatedAsAnAudioProcessor)
{
	TUID cid {};
	ASSERT_EQ (processor->getControllerClassId (cid), kResultOk);
	EXPECT_EQ (FUID::fromTUID (cid), kControllerUID);

	// The factory entry with no context must give an object that answers to IAudioProcessor with
	// zero latency and tail.
	FUnknown* created = LumBraskProcessor::createInstance (nullptr);
	ASSERT_NE (created, nullptr);
	IAudioProcessor* audio = nullptr;
	ASSERT_EQ (created->queryInterface (IAudioProcessor::iid, reinterpret_cast<void**> (&audio)),
	           kResultOk);
	EXPECT_EQ (audio->getLatencySamples (), 0u);
	EXPECT_EQ (audio->getTailSamples (), 0u);
	audio->release ();
	// After the interface's own release, the last release returns 0.
	EXPECT_EQ (created->release (), 0u);
}

TEST_F (ProcessorTests, SetBusArrangementsTakesOneMonoOrStereoBusEachWay)
{
	SpeakerArrangement mono = SpeakerArr::kMono;
	SpeakerArrangement stereo = SpeakerArr::kStereo;
	// Before initialize there are no buses to arrange.
	EXPECT_EQ (processor->setBusArrangements (&mono, 1, &stereo, 1), kResultFalse);
	// From here on, bus 0 exists both ways.
	ASSERT_EQ (processor->initialize (context), kResultOk);

	struct Case
	{
		std::vector<SpeakerArrangement> ins, outs;
		tresult expected;
	};
	const SpeakerArrangement s51 = SpeakerArr::k51;
	// One bus each way, each mono or stereo. Other layouts, extra buses, no bus at all and an
	// empty arrangement are refused.
	const Case cases[] = {
	    {{mono}, {mono}, kResultTrue},
	    {{mono}, {stereo}, kResultTrue},
	    {{stereo}, {mono}, kResultTrue},
	    {{stereo}, {stereo}, kResultTrue},
	    {{s51}, {stereo}, kResultFalse},
	    {{stereo}, {s51}, kResultFalse},
	    {{stereo, stereo}, {stereo}, kResultFalse},
	    {{stereo}, {stereo, mono}, kResultFalse},
	    {{}, {stereo}, kResultFalse},
	    {{stereo}, {}, kResultFalse},
	    {{0}, {stereo}, kResultFalse}, // no speakers at all
	};
	for (const Case& c : cases)
	{
		// Start from mono/mono so a refusal is visible as "unchanged".
		ASSERT_EQ (processor->setBusArrangements (&mono, 1, &mono, 1), kResultTrue);
		auto ins = c.ins;
		auto outs = c.outs;
		EXPECT_EQ (processor->setBusArrangements (ins.data (), static_cast<int32> (ins.size ()),
		                                          outs.data (), static_cast<int32> (outs.size ())),
		           c.expected)
		    << ins.size () << " in, " << outs.size () << " out";
		// A refusal must leave both buses on the mono/mono they started from.
		SpeakerArrangement in = 0, out = 0;
		processor->getBusArrangement (kInput, 0, in);
		processor->getBusArrangement (kOutput, 0, out);
		EXPECT_EQ (in, c.expected == kResultTrue ? c.ins[0] : mono);
		EXPECT_EQ (out, c.expected == kResultTrue ? c.outs[0] : mono);
	}
	// Null arrays with counts that claim one.
	EXPECT_EQ (processor->setBusArrangements (nullptr, 1, &stereo, 1), kResultFalse);
	// Null arrays with a count of one are refused on either side rather than read.
	EXPECT_EQ (processor->setBusArrangements (&stereo, 1, nullptr, 1), kResultFalse);
}

TEST_F (ProcessorTests, OnlyThirtyTwoBitSamples)
{
	// Only 32-bit samples; unknown sizes are refused as well.
	EXPECT_EQ (processor->canProcessSampleSize (kSample32), kResultTrue);
	EXPECT_EQ (processor->canProcessSampleSize (kSample64), kResultFalse);
	EXPECT_EQ (processor->canProcessSampleSize (-1), kResultFalse);

	// A 64-bit set-up is refused, but the engine and buffers are prepared all the same.
	ProcessSetup setup {kRealtime, kSample64, 256, 96000.};
	// The 64-bit set-up is refused, yet the work buffer already holds 256 samples and the engine
	// runs at 96 kHz.
	EXPECT_EQ (processor->setupProcessing (setup), kResultFalse);
	EXPECT_EQ (probe ().scratchInLength (), 256u);
	EXPECT_EQ (probe ().engineHolder ().getEngine ().sampleRate, 96000.);
}

TEST_F (ProcessorTests, SetupProcessingSizesBothWorkBuffers)
{
	struct Case
	{
		int32 maxBlock;
		size_t expected;
	};
	// A maximum of 0 or below falls back to 4096 samples; positive ones are used as given, down to
	// 1.
	const Case cases[] = {{512, 512}, {0, 4096}, {-3, 4096}, {8192, 8192}, {256, 256}, {1, 1}};
	for (const Case& c : cases)
	{
		ProcessSetup setup {kRealtime, kSample32, c.maxBlock, 48000.};
		EXPECT_EQ (processor->setupProcessing (setup), kResultOk);
		EXPECT_EQ (probe ().scratchInLength (), c.expected) << c.maxBlock;
		EXPECT_EQ (probe ().scratchOutLength (), c.expected) << c.maxBlock;
	}
	// The engine keeps the rate of the last set-up.
	EXPECT_EQ (probe ().engineHolder ().getEngine ().sampleRate, 48000.);
}

TEST_F (ProcessorTests, ActivationClearsMetersAndReportsButDeactivationDoesNot)
{
	prepare ();
	Block loud (2, 2, 512);
	fillSignal (loud);
	processor->process (loud.data);
	// A loud block leaves a held level and a sent report to compare against.
	ASSERT_GT (probe ().held (0), 0.1f);
	ASSERT_GT (probe ().lastSent (0), 0.5f);

	// Deactivation keeps both the held levels and the last reports.
	processor->setActive (false);
	EXPECT_GT (probe ().held (0), 0.1f);
	EXPECT_GT (probe ().lastSent (0), 0.5f);

	// Reactivation zeroes all five held levels, all five last reports and the engine's block
	// peaks.
	processor->setActive (true);
	for (int k = 0; k < 5; ++k)
	{
		EXPECT_EQ (probe ().held (k), 0.f) << k;
		EXPECT_EQ (probe ().lastSent (k), 0.f) << k;
	}
	EXPECT_EQ (probe ().engineHolder ().blockPeaks[0], 0.f);
	// The steps survive both.
	EXPECT_EQ (toVector (processor->blockSteps ()), kDefaults);
}

//------------------------------------------------------------------------
// Parameter intake
//------------------------------------------------------------------------
TEST_F (ProcessorTests, TheLastPointOfEachQueueGovernsTheBlock)
{
	prepare ();
	Queue widen (kParamWiden, {{0, 0.1}, {64, 0.5}, {128, 1.0}});
	Queue inputGain (kParamInputGain, {{0, 0.25}});
	Queue meter (kParamGainReduction, {{0, 0.9}});
	Queue unknown (15, {{0, 0.3}});
	Queue empty (kParamHfFreq);
	Queue unreadable (kParamLfFreq, {{0, 1.0}});
	unreadable.failGetPoint = true;
	Block b (2, 2, 256);
	// Only a queue's last point counts: widen's final 1.0 gives step 40 and input gain's 0.25
	// gives 12. The null entry, the meter id, unknown id 15, the empty queue and the queue whose
	// getPoint fails change nothing.
	b.inChanges.queues = {&widen, nullptr, &inputGain, &meter, &unknown, &empty, &unreadable};

	ASSERT_EQ (processor->process (b.data), kResultOk);
	std::vector<int32> expected = kDefaults;
	expected[kParamWiden] = 40;
	expected[kParamInputGain] = 12;
	// The processor's steps, the engine's steps and the saved state all agree after one block.
	EXPECT_EQ (toVector (processor->blockSteps ()), expected);
	EXPECT_EQ (toVector (probe ().engineSteps ()), expected);
	EXPECT_EQ (savedSteps (), expected);
}

TEST_F (ProcessorTests, NormalizedValuesMapToStepsAndBadOnesStayInRange)
{
	const double inf = std::numeric_limits<double>::infinity ();
	const double nan = std::numeric_limits<double>::quiet_NaN ();
	struct Case
	{
		ParamID id;
		double value;
		int32 expected;
	};
	// Values are clamped to [0, 1], with NaN read as 0. The steps match rounding value times the
	// top step to the nearest, halves up: hpf 1/6 gives 0.5 and then 1, and output gain 0.49 and
	// 0.51 both give 24 of 48.
	const Case cases[] = {
	    {kParamColor, nan, 0},     {kParamColor, inf, 40},     {kParamColor, -inf, 0},
	    {kParamColor, 1.5, 40},    {kParamColor, 1e12, 40},    {kParamColor, -0.01, 0},
	    {kParamColor, 0.0125, 1},  {kParamColor, 0.5, 20},     {kParamHpf, 1.0 / 6.0, 1},
	    {kParamHpf, 0.75, 2},      {kParamOutputGain, 0.49, 24}, {kParamOutputGain, 0.51, 24},
	};
	for (const Case& c : cases)
	{
		processor->setParamFromNormalized (c.id, c.value);
		EXPECT_EQ (*processor->blockSteps ().stepFor (c.id), c.expected)
		    << c.id << " <- " << c.value;
	}
	// Meter and unknown ids change nothing.
	const std::vector<int32> before = toVector (processor->blockSteps ());
	// Meter ids and unknown ids, up to the largest ParamID, leave every step as it was.
	for (ParamID id : {10u, 12u, 14u, 15u, 0xFFFFFFFFu})
		processor->setParamFromNormalized (id, 0.7);
	EXPECT_EQ (toVector (processor->blockSteps ()), before);
}

TEST_F (ProcessorTests, ABlockOfNoSamplesTakesItsChangesButTouchesNoAudioOrMeters)
{
	prepare ();
	// Held values set by hand, so any decay or report would show.
	probe ().setHeld (0, 0.5f);
	probe ().setHeld (4, 0.25f);
	Queue widen (kParamWiden, {{0, 1.0}});
	Block b (2, 2, 16);
	// A zero-length block must still take its parameter changes.
	b.data.numSamples = 0;
	b.inChanges.queues = {&widen};

	ASSERT_EQ (processor->process (b.data), kResultOk);
	EXPECT_EQ (processor->blockSteps ().widen, 40);
	EXPECT_EQ (probe ().engineSteps ().widen, 40);
	// No samples means no decay, so the held values stay bit for bit, nothing is reported, and the
	// output buffer and silence flags are left as the block had them.
	EXPECT_EQ (probe ().held (0), 0.5f); // no decay
	EXPECT_EQ (probe ().held (4), 0.25f);
	EXPECT_EQ (b.outChanges.addCalls, 0);
	EXPECT_EQ (b.out[0][0], 7.f);
	EXPECT_EQ (b.outBus.silenceFlags, 0xFFu);
}

// Malformed blocks: the intake happens, audio, meters and reports do not.
TEST_F (ProcessorTests, BlocksWithoutUsableBuffersDoOnlyTheIntake)
{
	struct Case
	{
		const char* what;
		int32 inChannels;
		int32 outChannels;
		void (*damage) (Block&);
	};
	const Case cases[] = {
	    {"no input buses", 2, 2, [] (Block& b) { b.data.numInputs = 0; }},
	    {"no output buses", 2, 2, [] (Block& b) { b.data.numOutputs = 0; }},
	    {"null input bus array", 2, 2, [] (Block& b) { b.data.inputs = nullptr; }},
	    {"null output bus array", 2, 2, [] (Block& b) { b.data.outputs = nullptr; }},
	    {"input bus without channels", 2, 2, [] (Block& b) { b.inBus.numChannels = 0; }},
	    {"output bus without channels", 2, 2, [] (Block& b) { b.outBus.numChannels = 0; }},
	    {"negative sample count", 2, 2, [] (Block& b) { b.data.numSamples = -5; }},
	    {"null input channel array", 2, 2, [] (Block& b) { b.inBus.channelBuffers32 = nullptr; }},
	    {"null output channel array", 2, 2, [] (Block& b) { b.outBus.channelBuffers32 = nullptr; }},
	    {"null mono input channel", 1, 2, [] (Block& b) { b.inPtrs[0] = nullptr; }},
	    {"null right input channel", 2, 2, [] (Block& b) { b.inPtrs[1] = nullptr; }},
	    {"null mono output channel", 2, 1, [] (Block& b) { b.outPtrs[0] = nullptr; }},
	    {"null right output channel", 2, 2, [] (Block& b) { b.outPtrs[1] = nullptr; }},
	};
	prepare ();
	for (const Case& c : cases)
	{
		Queue color (kParamColor, {{0, 1.0}});
		Block b (c.inChannels, c.outChannels, 64);
		fillSignal (b);
		b.inChanges.queues = {&color};
		// Color is set back to 0 before each case, so step 40 afterwards proves that the queue was
		// taken in.
		processor->setParamFromNormalized (kParamColor, 0.);
		c.damage (b);

		EXPECT_EQ (processor->process (b.data), kResultOk) << c.what;
		EXPECT_EQ (processor->blockSteps ().color, 40) << c.what;
		EXPECT_EQ (b.outChanges.addCalls, 0) << c.what;
		// prepare's activation cleared the held level, and a damaged block must not meter, so it
		// stays 0.
		EXPECT_EQ (probe ().held (0), 0.f) << c.what;
		for (const auto& channel : b.out)
			EXPECT_EQ (channel[0], 7.f) << c.what;
	}
}

//------------------------------------------------------------------------
// Audio paths
//------------------------------------------------------------------------
// mono in  -> the engine sees the same samples on both inputs
// mono out -> the bus carries the mean of the processed channels, while the
//             output meters show them before the fold
TEST_F (ProcessorTests, MonoBusesMatchTheStereoPathWithFoldedOrDuplicatedChannels)
{
	struct Case
	{
		int32 in, out;
		bool inPlace;
	};
	const Case cases[] = {{1, 2, false}, {2, 1, false}, {1, 1, false}, {1, 1, true}, {2, 2, true}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (std::to_string (c.in) + " in, " + std::to_string (c.out) + " out" +
		              (c.inPlace ? ", in place" : ""));
		Reference stereo (2, 2);
		Reference tested (c.in, c.out);
		for (int blockIndex = 0; blockIndex < 3; ++blockIndex)
		{
			Block ref (2, 2, 300);
			fillSignal (ref);
			// The reference gets the mono signal on both inputs, so its result is what the mono
			// path should match.
			if (c.in == 1)
				ref.in[1] = ref.in[0];
			Block b (c.in, c.out, 300);
			b.in[0] = ref.in[0];
			if (c.in == 2)
				b.in[1] = ref.in[1];
			// In place: output pointers alias the input buffers, and the result must still equal
			// the separate-buffer reference.
			if (c.inPlace)
			{
				for (size_t ch = 0; ch < b.out.size (); ++ch)
					b.out[ch] = b.in[ch];
				b.outPtrs = b.inPtrs;
				b.outBus.channelBuffers32 = b.outPtrs.data ();
				b.outBus.numChannels = c.out;
			}
			ASSERT_EQ (stereo.processor->process (ref.data), kResultOk);
			ASSERT_EQ (tested.processor->process (b.data), kResultOk);

			const float* outL = b.outBus.channelBuffers32[0];
			for (size_t i = 0; i < 300; ++i)
			{
				// ASSERT_EQ compares floats exactly, so a mono output must be bit for bit (L + R)
				// * 0.5 of the stereo reference.
				if (c.out == 1)
					ASSERT_EQ (outL[i], (ref.out[0][i] + ref.out[1][i]) * 0.5f) << i;
				else
				{
					ASSERT_EQ (outL[i], ref.out[0][i]) << i;
					ASSERT_EQ (b.outBus.channelBuffers32[1][i], ref.out[1][i]) << i;
				}
			}
			// All meter reports, including the output meters, equal the stereo reference's, so the
			// output meters read before the mono fold.
			EXPECT_EQ (b.outBus.silenceFlags, 0u);
			for (ParamID id = kParamInputMeterL; id <= kParamOutputMeterR; ++id)
				EXPECT_EQ (b.outChanges.reported (id), ref.outChanges.reported (id)) << id;
		}
	}
}

TEST_F (ProcessorTests, ABlockLongerThanAnnouncedIsProcessedWhole)
{
	// A processor announced at 8192 samples gives the expected output for a block of that size.
	Reference announced (1, 1, 8192);
	prepare (1, 1, 512);
	Block ref (1, 1, 8192);
	Block b (1, 1, 8192);
	fillSignal (ref);
	fillSignal (b);
	ASSERT_EQ (announced.processor->process (ref.data), kResultOk);
	ASSERT_EQ (processor->process (b.data), kResultOk);
	EXPECT_EQ (b.out[0], ref.out[0]);
	// The 8192-sample block grew both work buffers to its length, where the announced maximum was
	// 512.
	EXPECT_EQ (probe ().scratchInLength (), 8192u);
	EXPECT_EQ (probe ().scratchOutLength (), 8192u);

	// A shorter block afterwards keeps them.
	Block shorter (1, 1, 64);
	// A later shorter block does not shrink them.
	processor->process (shorter.data);
	EXPECT_EQ (probe ().scratchInLength (), 8192u);
}

TEST_F (ProcessorTests, ProcessWorksBeforeAnySetup)
{
	// The tested processor never saw initialize or set-up. It must match a prepared 1-in, 2-out
	// reference at 44.1 kHz, with its work buffer sized to the block.
	Reference prepared (1, 2, 512);
	Block ref (1, 2, 300);
	Block b (1, 2, 300);
	fillSignal (ref);
	fillSignal (b);
	ASSERT_EQ (prepared.processor->process (ref.data), kResultOk);
	ASSERT_EQ (processor->process (b.data), kResultOk); // not even initialized
	EXPECT_EQ (b.out, ref.out);
	EXPECT_EQ (probe ().scratchInLength (), 300u);
	EXPECT_EQ (probe ().engineHolder ().getEngine ().sampleRate, 44100.);
}

// When the work buffers cannot grow, a mono block goes through the engine in
// pieces of the buffers it has, with the same result. Run in a child process
// whose address space is capped just above what it already uses.
TEST_F (ProcessorTests, AWorkBufferThatCannotGrowStillGivesTheWholeBlock)
{
	// 1 << 20 floats are 4 MB, four times the 1 MB headroom the cap leaves, so growing a work
	// buffer must fail in the child.
	constexpr int32 kLength = 1 << 20; // 4 MB per work buffer
	Reference announced (1, 1, kLength);
	prepare (1, 1, 512);
	Block ref (1, 1, kLength);
	Block b (1, 1, kLength);
	fillSignal (ref);
	fillSignal (b);
	ASSERT_EQ (announced.processor->process (ref.data), kResultOk);

	// Exit codes: 0 same result, 1 different, 2 the buffers grew after all, 3 no cap.
	const auto underCap = [&] {
		// statm's first field is the process's total size in pages; the cap is that size in bytes
		// plus 1 MB.
		long pages = 0;
		if (FILE* f = std::fopen ("/proc/self/statm", "r"))
		{
			if (std::fscanf (f, "%ld", &pages) != 1)
				pages = 0;
			std::fclose (f);
		}
		const rlim_t limit = static_cast<rlim_t> (pages) * static_cast<rlim_t> (sysconf (_SC_PAGESIZE)) +
		                     (1 << 20);
		rlimit cap {limit, limit};
		// Without a size reading or an accepted cap the test would prove nothing, so exit code 3
		// makes it fail instead.
		if (pages == 0 || setrlimit (RLIMIT_AS, &cap) != 0)
			std::_Exit (3);
		processor->process (b.data);
		// The buffers must still be the 512 samples from prepare, or the pieced path was never
		// used.
		if (probe ().scratchInLength () != 512u)
			std::_Exit (2);
		bool same = b.out[0] == ref.out[0];
		for (ParamID id = kParamInputMeterL; id <= kParamOutputMeterR; ++id)
			same = same && b.outChanges.reported (id) == ref.outChanges.reported (id);
		// _Exit ends the child at once, without destructors or atexit handlers.
		std::_Exit (same ? 0 : 1);
	};
	// EXPECT_EXIT runs the lambda in a child process, so the cap never reaches the test process
	// itself.
	EXPECT_EXIT (underCap (), ::testing::ExitedWithCode (0), "");
}

//------------------------------------------------------------------------
// Meters
//------------------------------------------------------------------------
TEST (MeterScale, NormalizeMeterLevel)
{
	const float nan = std::numeric_limits<float>::quiet_NaN ();
	const float inf = std::numeric_limits<float>::infinity ();
	struct Case
	{
		float level, expected;
	};
	// Sign is ignored, so -1 reads like 1. NaN, zero and levels as small as 0.00025 give 0. Levels
	// of 3.99 and above, infinity included, give 1.
	const Case cases[] = {
	    {1.f, 0.85714287f}, {-1.f, 0.85714287f}, {0.5f, 0.78546906f}, {0.1f, 0.61904764f},
	    {0.f, 0.f},         {nan, 0.f},          {0.00025f, 0.f},     {1e-30f, 0.f},
	    {3.99f, 1.f},       {4.f, 1.f},          {inf, 1.f},
	};
	for (const Case& c : cases)
		EXPECT_EQ (normalizeMeterLevel (c.level), c.expected) << c.level;
}

TEST (MeterScale, HoldRuleDecaysButNeverBelowTheBlock)
{
	// Decay factors for one 1024-sample block of a level meter and one 512-sample block of gain
	// reduction.
	const float levelDecay1024 = std::pow (0.9995f, 1024.f);
	const float grDecay512 = std::pow (0.999f, 512.f);
	const float nan = std::numeric_limits<float>::quiet_NaN ();
	struct Case
	{
		float held, block, decay, expected;
	};
	// The result is the larger of held times decay and the block's value. For example, 1 ×
	// 0.9995^1024 = 0.5992047 beats a block of 0.3 but not 0.7, and 0.5 × 0.999^512 = 0.29957312.
	// A NaN block counts as 0.
	const Case cases[] = {
	    {1.f, 0.3f, levelDecay1024, 0.5992047f},   // decays
	    {1.f, 0.7f, levelDecay1024, 0.7f},         // the block is above the decayed value
	    {1.f, 0.5992047f, levelDecay1024, 0.5992047f},
	    {0.2f, 0.5f, levelDecay1024, 0.5f},        // rises at once
	    {0.5f, 0.f, grDecay512, 0.29957312f},
	    {0.5f, nan, grDecay512, 0.29957312f},      // not a number counts as nothing
	    {0.f, 0.f, levelDecay1024, 0.f},
	};
	for (const Case& c : cases)
		EXPECT_EQ (holdMeterValue (c.held, c.block, c.decay), c.expected) << c.held << " " << c.block;
}

TEST (MeterScale, MixToMonoIsTheMean)
{
	float out[3] = {1.f, -1.f, 0.25f};
	const float right[3] = {0.5f, 1.f, 0.25f};
	// The mean is written into the first array in place: (1 + 0.5) / 2 = 0.75.
	mixToMono (out, right, 3);
	EXPECT_EQ (out[0], 0.75f);
	EXPECT_EQ (out[1], 0.f);
	EXPECT_EQ (out[2], 0.25f);
}

TEST_F (ProcessorTests, HeldLevelsDecayOverTheBlockLengthAndALouderBlockHoldsItsPeak)
{
	prepare (2, 2, 1024);
	probe ().setHeld (0, 1.f);
	probe ().setHeld (1, 1.f);
	Block b (2, 2, 1024);
	b.sine (1, 0.7f, 64); // left silent, right at 0.7

	processor->process (b.data);
	ASSERT_LT (probe ().engineHolder ().blockPeaks[0], 0.01f);
	// Left is silent, so its held 1 decays over one 1024-sample block to 0.9995^1024 = 0.5992047,
	// and the report is that held level normalized.
	EXPECT_EQ (probe ().held (0), 0.5992047f);
	EXPECT_EQ (b.outChanges.reported (kParamInputMeterL), normalizeMeterLevel (0.5992047f));
	const float rightPeak = probe ().engineHolder ().blockPeaks[1];
	ASSERT_GT (rightPeak, 0.5992047f);
	// Right's block peak beats its decayed held value, so the peak replaces it at once.
	EXPECT_EQ (probe ().held (1), rightPeak);
	EXPECT_EQ (b.outChanges.reported (kParamInputMeterR), normalizeMeterLevel (rightPeak));
}

TEST_F (ProcessorTests, GainReductionIsHeldAsAFractionOfSixDecibelsAndDecays)
{
	prepare (2, 2, 512);
	// The example figure: 0.5 held, then 512 samples without reduction.
	probe ().setHeld (4, 0.5f);
	Block quiet (2, 2, 512);
	processor->process (quiet.data);
	ASSERT_EQ (probe ().engineHolder ().blockGainReductionDb, 0.f);
	// No reduction in this block, so the held 0.5 decays to 0.5 × 0.999^512 = 0.29957312.
	EXPECT_EQ (probe ().held (4), 0.29957312f);
	// Gain reduction is reported as the held fraction itself, not through normalizeMeterLevel.
	EXPECT_EQ (quiet.outChanges.reported (kParamGainReduction), static_cast<double> (0.29957312f));

	// Shave fully on with a loud high tone gives a real reduction.
	Queue shave (kParamShave, {{0, 1.0}});
	for (int i = 0; i < 8; ++i)
	{
		Block b (2, 2, 512);
		b.sine (0, 0.9f, 4);
		b.sine (1, 0.9f, 4);
		b.inChanges.queues = {&shave};
		const float before = probe ().held (4);
		processor->process (b.data);
		// The block's reduction in dB over 6; it must lie in [0, 1].
		const float fraction = probe ().engineHolder ().blockGainReductionDb / 6.f;
		ASSERT_GE (fraction, 0.f);
		ASSERT_LE (fraction, 1.f);
		// The held value follows the hold rule with the 512-sample decay, and the value sent
		// equals it.
		EXPECT_EQ (probe ().held (4), holdMeterValue (before, fraction, std::pow (0.999f, 512.f)));
		EXPECT_EQ (probe ().lastSent (4), probe ().held (4));
	}
	// After eight loud blocks with Shave on, some reduction must remain held.
	EXPECT_GT (probe ().held (4), 0.05f);
}

TEST_F (ProcessorTests, DigitalSilenceAfterActivationReportsNothing)
{
	prepare ();
	// Activation zeroed the last reports, and silence meters 0, so no meter ever differs and
	// nothing is reported.
	for (int i = 0; i < 20; ++i)
	{
		Block b (2, 2, 512);
		processor->process (b.data);
		EXPECT_EQ (b.outChanges.addCalls, 0) << "block " << i;
	}
}

TEST_F (ProcessorTests, OnlyChangedMetersAreReportedAndARefusedQueueCountsAsSent)
{
	prepare ();
	Block first (2, 2, 512);
	fillSignal (first);
	processor->process (first.data);
	// Shave is off, so the gain reduction stays at 0 and is not reported.
	EXPECT_EQ (first.outChanges.reportedIds (),
	           (std::vector<ParamID> {kParamInputMeterL, kParamInputMeterR, kParamOutputMeterL,
	                                  kParamOutputMeterR}));
	// Each reported meter gets its own queue with a single point at offset 0.
	for (const Queue& q : first.outChanges.owned)
	{
		ASSERT_EQ (q.points.size (), 1u) << q.id;
		EXPECT_EQ (q.points[0].offset, 0) << q.id;
	}

	// Without output changes nothing is reported and nothing counts as sent.
	float sentBefore[5];
	// Kept so that a block without output changes can be shown to leave every last report as it
	// was.
	for (int k = 0; k < 5; ++k)
		sentBefore[k] = probe ().lastSent (k);
	Block quiet (2, 2, 2048);
	fillSignal (quiet, 0.1f, 0.45f); // left drops, right stays
	quiet.data.outputParameterChanges = nullptr;
	processor->process (quiet.data);
	// Nothing counts as sent, so any change waits for the next block that has output changes.
	for (int k = 0; k < 5; ++k)
		EXPECT_EQ (probe ().lastSent (k), sentBefore[k]) << k;

	// The next block with output changes reports exactly the meters that differ.
	Block next (2, 2, 16);
	fillSignal (next, 0.1f, 0.45f);
	processor->process (next.data);
	// Reports come in the order input L, input R, gain reduction, output L, output R. k maps each
	// id back to its index in the held and sent arrays; index 4 (gain reduction) is compared raw
	// and the others after normalizeMeterLevel.
	const ParamID ids[5] = {kParamInputMeterL, kParamInputMeterR, kParamOutputMeterL,
	                        kParamOutputMeterR, kParamGainReduction};
	std::vector<ParamID> expected;
	for (ParamID id : {kParamInputMeterL, kParamInputMeterR, kParamGainReduction, kParamOutputMeterL,
	                   kParamOutputMeterR})
	{
		const int k = static_cast<int> (std::find (ids, ids + 5, id) - ids);
		const float value = k == 4 ? probe ().held (4) : normalizeMeterLevel (probe ().held (k));
		if (value != sentBefore[k])
			expected.push_back (id);
		EXPECT_EQ (probe ().lastSent (k), value) << id;
	}
	// The left input dropped, so at least one meter must differ.
	ASSERT_FALSE (expected.empty ());
	EXPECT_EQ (next.outChanges.reportedIds (), expected);

	// A host that gives no queue: offered once, then only again on a change.
	Block refused (2, 2, 512);
	fillSignal (refused);
	// The host gives no queue, yet the value offered counts as sent.
	refused.outChanges.refuseQueues = true;
	processor->process (refused.data);
	EXPECT_GT (refused.outChanges.addCalls, 0);
	const float sentLeft = probe ().lastSent (0);
	EXPECT_EQ (sentLeft, normalizeMeterLevel (probe ().held (0)));
	// After 16 samples of decay a held 10 is still above the top of the scale, so it keeps
	// normalizing to 1.
	probe ().setHeld (0, 10.f); // pinned at the top of the scale from here on
	Block pinned (2, 2, 16);
	processor->process (pinned.data);
	// The jump to 1 is reported once; the next block, still at 1, reports nothing, which the
	// output changes show as -1.
	EXPECT_EQ (pinned.outChanges.reported (kParamInputMeterL), 1.);
	Block again (2, 2, 16);
	processor->process (again.data);
	EXPECT_EQ (again.outChanges.reported (kParamInputMeterL), -1.);
}

// A steady tone gives a steady held level: after the first block, reports
// differ only by what the chain's own noise does to the last bits.
TEST_F (ProcessorTests, ASteadySineHoldsASteadyLevel)
{
	prepare (2, 2, 512, 48000.);
	// Indexed by id minus kParamInputMeterL; a meter without a report in a block adds nothing.
	std::vector<double> reports[5];
	float firstHeld[4] = {};
	for (int i = 0; i < 60; ++i)
	{
		Block b (2, 2, 512); // eight whole periods of 64 samples, crest at sample 0
		b.sine (0, 0.5f, 64);
		b.sine (1, 0.25f, 64);
		processor->process (b.data);
		for (int k = 0; k < 4; ++k)
		{
			if (i == 0)
				firstHeld[k] = probe ().held (k);
			// Held levels stay within a relative 1e-4 of the first block's.
			EXPECT_NEAR (probe ().held (k), firstHeld[k], firstHeld[k] * 1e-4f) << "block " << i;
		}
		for (ParamID id = kParamInputMeterL; id <= kParamOutputMeterR; ++id)
			if (b.outChanges.reported (id) >= 0.)
				reports[id - kParamInputMeterL].push_back (b.outChanges.reported (id));
	}
	for (int m = 0; m < 5; ++m)
		for (double r : reports[m])
			EXPECT_NEAR (r, reports[m].front (), 1e-5) << "meter " << m;
}

//------------------------------------------------------------------------
// State
//------------------------------------------------------------------------
TEST_F (ProcessorTests, StateRefusalsChangeNothing)
{
	// Widen is moved to 40 and a block applies it, so each refusal can be checked against a state
	// that is not the defaults.
	prepare ();
	processor->setParamFromNormalized (kParamWiden, 1.0);
	Block b (2, 2, 32);
	processor->process (b.data);
	std::vector<int32> expected = kDefaults;
	expected[kParamWiden] = 40;

	EXPECT_EQ (processor->setState (nullptr), kResultFalse);
	EXPECT_EQ (processor->getState (nullptr), kResultFalse);
	// A version of 0 and a stream ending inside its first pair are both refused, like the null
	// streams.
	EXPECT_EQ (setState ({0, 10}), kResultFalse);
	EXPECT_EQ (setState ({1, 10, 49}), kResultFalse);
	EXPECT_EQ (savedSteps (), expected);
	// A block after the refusals still runs on the earlier steps, so no refused restore was left
	// waiting for the engine.
	Block after (2, 2, 32);
	processor->process (after.data);
	EXPECT_EQ (toVector (processor->blockSteps ()), expected);
	EXPECT_EQ (toVector (probe ().engineSteps ()), expected);
}

TEST_F (ProcessorTests, ACountOfZeroRestoresEveryDefault)
{
	prepare ();
	ASSERT_EQ (setState (stateOf (kOdd)), kResultOk);
	// A count of 0 reads no pairs and puts every parameter back to its default.
	ASSERT_EQ (setState ({1, 0}), kResultOk);
	EXPECT_EQ (savedSteps (), kDefaults);
}

TEST_F (ProcessorTests, GetStateWithoutBlocksWritesTheDefaults)
{
	// With no initialize and no block, getState writes the defaults.
	EXPECT_EQ (savedSteps (), kDefaults);
}

// While active: the restore reaches the engine at the start of the next
// block, under that block's own changes; getState in between writes it.
TEST_F (ProcessorTests, ARestoreWhileActiveTakesEffectAtTheNextBlock)
{
	prepare ();
	Queue widen (kParamWiden, {{0, 1.0}});
	Block before (2, 2, 64);
	before.inChanges.queues = {&widen};
	processor->process (before.data);

	ASSERT_EQ (setState (stateOf (kOdd)), kResultOk);
	EXPECT_EQ (savedSteps (), kOdd);           // no block between
	EXPECT_EQ (probe ().engineSteps ().widen, 40); // the engine waits for the block

	// The next block's own hpf change is applied on top of the restored kOdd.
	Queue hpf (kParamHpf, {{0, 0.0}});
	Block next (2, 2, 64);
	next.inChanges.queues = {&hpf};
	processor->process (next.data);
	std::vector<int32> expected = kOdd;
	expected[kParamHpf] = 0;
	EXPECT_EQ (toVector (processor->blockSteps ()), expected);
	EXPECT_EQ (toVector (probe ().engineSteps ()), expected);
	EXPECT_EQ (savedSteps (), expected);
}

TEST_F (ProcessorTests, ARestoreWhileInactiveReachesTheEngineAtOnce)
{
	// While inactive, the restore reaches the processor's steps and the engine at once, without
	// waiting for a block.
	ASSERT_EQ (setState (stateOf (kOdd)), kResultOk);
	EXPECT_EQ (toVector (probe ().engineSteps ()), kOdd);
	EXPECT_EQ (toVector (processor->blockSteps ()), kOdd);
	EXPECT_EQ (savedSteps (), kOdd);
}

// A restore that arrived while active and was never taken by a block is
// in force from the next set-up on, its targets reached at once.
TEST_F (ProcessorTests, SetupProcessingTakesARestoreNoBlockTook)
{
	prepare ();
	ASSERT_EQ (setState (stateOf (kOdd)), kResultOk);
	// Deactivated with the restore never taken by a block; the next set-up must apply it.
	processor->setActive (false);
	ProcessSetup setup {kRealtime, kSample32, 512, 48000.};
	ASSERT_EQ (processor->setupProcessing (setup), kResultOk);
	EXPECT_EQ (toVector (probe ().engineSteps ()), kOdd);
	const DspEngine& engine = probe ().engineHolder ().getEngine ();
	// Width starts at its target, with no move toward it still to run.
	EXPECT_EQ (engine.width.current, engine.width.target);
	EXPECT_EQ (engine.width.target, 0.f); // widen step 0
	EXPECT_EQ (savedSteps (), kOdd);
}
