//------------------------------------------------------------------------
// The processor state stream: writer, reader, refusals, rescaling.
//------------------------------------------------------------------------
#include "processor/processorstate.h"

#include "processorfixture.h"

#include "base/source/fstreamer.h"

#include <gtest/gtest.h>

using namespace Talven;
using ProcessorTest::stateBytes;

namespace {

//------------------------------------------------------------------------
std::vector<int32> toVector (const ParamSteps& s)
{
	return {s.inputGain, s.hpf,    s.color, s.lfFreq, s.lfShape,
	        s.hfFreq,    s.hfShape, s.shave, s.widen,  s.outputGain};
}

// Sets each of the ten steps through stepFor by ParamID; v must hold at least ten values.
ParamSteps fromVector (const std::vector<int32>& v)
{
	ParamSteps s;
	for (ParamID id = 0; id < 10; ++id)
		*s.stepFor (id) = v[id];
	return s;
}

/** Reads `bytes` into `steps`; the reader's answer. */
bool read (const std::vector<char>& bytes, ParamSteps& steps)
{
	// For an empty input the stream gets a null buffer of size 0, which the "empty" case then
	// expects the reader to refuse.
	std::vector<char> copy = bytes; // MemoryStream wants writable memory
	Steinberg::MemoryStream stream (copy.empty () ? nullptr : copy.data (),
	                                static_cast<Steinberg::TSize> (copy.size ()));
	// Both this reader and the writer in written use little-endian order, so the byte layouts in
	// stateBytes and in these helpers must agree.
	Steinberg::IBStreamer streamer (&stream, kLittleEndian);
	return readProcessorState (streamer, steps);
}

// Returns the writer's stream as int32 words: version, pair count, then one (step count, step)
// pair per parameter.
std::vector<int32> written (const ParamSteps& steps)
{
	Steinberg::MemoryStream stream;
	Steinberg::IBStreamer streamer (&stream, kLittleEndian);
	EXPECT_TRUE (writeProcessorState (streamer, steps));
	// The word count comes from the stream size, so the copy never runs past the written bytes
	// even when the size check below fails.
	std::vector<int32> values (static_cast<size_t> (stream.getSize ()) / 4);
	std::memcpy (values.data (), stream.getData (), values.size () * 4);
	// 88 bytes is 22 words: the two header words plus ten pairs of two.
	EXPECT_EQ (stream.getSize (), 88);
	return values;
}

// A set far from the defaults, so that every pair read is visible.
const std::vector<int32> kOdd = {3, 2, 40, 3, 48, 0, 1, 39, 0, 47};

// Builds a well-formed stream of version 1 and count 10, storing each parameter's current step
// count so that no step is rescaled on reading.
std::vector<int32> oddStream ()
{
	std::vector<int32> v = {1, 10};
	for (int k = 0; k < 10; ++k)
	{
		v.push_back (kParamSpecs[k].stepCount);
		v.push_back (kOdd[static_cast<size_t> (k)]);
	}
	return v;
}

// The ParamSteps defaults, the odd words of the default written stream below.
const std::vector<int32> kDefaults = {24, 0, 0, 1, 24, 2, 24, 0, 20, 24};

} // namespace

//------------------------------------------------------------------------
TEST (ProcessorStateWriter, DefaultStepsGiveTheTwentyTwoValues)
{
	// Each pair stores the current step count (49, 4, 41, 4, 49, 4, 49, 41, 41, 49) followed by
	// the default step.
	EXPECT_EQ (written (ParamSteps ()),
	           (std::vector<int32> {1, 10, 49, 24, 4, 0, 41, 0, 4, 1, 49, 24, 4, 2, 49, 24, 41, 0, 41, 20,
	                                49, 24}));
}

// Out-of-range steps are clamped to [0, stepCount - 1]: -5 becomes 0, hpf's 4 becomes 3 on its 4
// steps, and widen's 1000 becomes 40 on its 41 steps.
TEST (ProcessorStateWriter, ClampsStepsIntoRange)
{
	ParamSteps steps;
	steps.inputGain = -5;
	steps.hpf = 4;
	steps.widen = 1000;
	const auto v = written (steps);
	// Word 2 + 2k + 1 is the step of parameter k, so 3, 5 and 19 are parameters 0, 1 and 8.
	EXPECT_EQ (v[3], 0);  // input gain
	EXPECT_EQ (v[5], 3);  // hpf
	EXPECT_EQ (v[19], 40); // widen
}

TEST (ProcessorStateWriter, RoundTripGivesTheSameSteps)
{
	ParamSteps readBack;
	ASSERT_TRUE (read (stateBytes (written (fromVector (kOdd))), readBack));
	EXPECT_EQ (toVector (readBack), kOdd);
}

//------------------------------------------------------------------------
// The failure table. `before` is what the caller passes in; a refused
// stream must leave it untouched.
TEST (ProcessorStateReader, FailureTable)
{
	struct Case
	{
		const char* what;
		std::vector<char> bytes;
		bool accepted;
		std::vector<int32> steps;
	};
	const std::vector<int32> before = kOdd;
	// Two extra pairs past the ten parameters, each step count 41 and step 7; the reader must
	// accept them and leave every step at its default.
	std::vector<int32> twelvePairs = {1, 12};
	for (int k = 0; k < 12; ++k)
	{
		twelvePairs.push_back (k < 10 ? kParamSpecs[k].stepCount : 41);
		twelvePairs.push_back (k < 10 ? kDefaults[static_cast<size_t> (k)] : 7);
	}
	const std::vector<int32> odd = oddStream ();
	std::vector<char> cutInFourth = stateBytes (odd);
	// 8 header bytes, then 24 bytes for three whole pairs, then 6 bytes of the fourth pair: 38
	// bytes, of which only the first three pairs are applied.
	cutInFourth.resize (8 + 3 * 8 + 6); // three pairs and part of the fourth

	// Version 0 or below, a truncated header and a header without a whole pair are all refused. A
	// count of 0 or below is accepted and reads no pair, even when pair words follow. Versions
	// above 1 are read like version 1.
	const std::vector<Case> cases = {
	    {"empty", {}, false, before},
	    {"three bytes", {1, 0, 0}, false, before},
	    {"version 0", stateBytes ({0, 10}), false, before},
	    {"version -1", stateBytes ({-1, 0}), false, before},
	    {"version only", stateBytes ({1}), false, before},
	    {"count cut", [] { auto b = stateBytes ({1, 10}); b.resize (6); return b; }(), false, before},
	    {"count 0", stateBytes ({1, 0}), true, before},
	    {"count -4", stateBytes ({1, -4, 49, 3}), true, before},
	    {"ends before the first pair", stateBytes ({1, 10}), false, before},
	    {"ends inside the first pair", stateBytes ({1, 10, 49}), false, before},
	    {"ends inside the fourth pair", cutInFourth, true,
	     {kOdd[0], kOdd[1], kOdd[2], before[3], before[4], before[5], before[6], before[7], before[8],
	      before[9]}},
	    {"twelve pairs", stateBytes (twelvePairs), true, kDefaults},
	    {"version 7", [&] { auto v = odd; v[0] = 7; return stateBytes (v); }(), true, kOdd},
	    {"stored step counts 1, 0, -3", stateBytes ({1, 3, 1, 5, 0, 3, -3, 2}), true,
	     {0, 0, 0, before[3], before[4], before[5], before[6], before[7], before[8], before[9]}},
	};
	for (const Case& c : cases)
	{
		// Each case starts from kOdd rather than the defaults, so a refused or partial read shows
		// which steps it wrote.
		ParamSteps steps = fromVector (before);
		EXPECT_EQ (read (c.bytes, steps), c.accepted) << c.what;
		EXPECT_EQ (toVector (steps), c.steps) << c.what;
	}
}

// Every cut of a good stream: accepted from the first whole pair on, with
// exactly the whole pairs before the cut.
TEST (ProcessorStateReader, CutAtEveryByteOffset)
{
	const std::vector<char> full = stateBytes (oddStream ());
	for (size_t length = 0; length <= full.size (); ++length)
	{
		const std::vector<char> cut (full.begin (), full.begin () + static_cast<long> (length));
		ParamSteps steps; // defaults
		const bool accepted = read (cut, steps);
		// The first 8 bytes are the header; each further 8 bytes is a whole pair. For example,
		// length 15 gives 0 pairs and is refused, while length 16 gives 1 pair and is accepted.
		const size_t wholePairs = length < 8 ? 0 : (length - 8) / 8;
		EXPECT_EQ (accepted, wholePairs >= 1) << "length " << length;
		std::vector<int32> expected = kDefaults;
		for (size_t k = 0; k < wholePairs; ++k)
			expected[k] = kOdd[k];
		EXPECT_EQ (toVector (steps), expected) << "length " << length;
	}
}

TEST (ProcessorStateReader, ReadsFromTheCurrentPositionAndStopsAfterItsPairs)
{
	// The two 99 words are skipped by the seek below, so that reading from a nonzero start
	// position is exercised.
	std::vector<int32> values = {99, 99};
	const auto odd = oddStream ();
	values.insert (values.end (), odd.begin (), odd.end ());
	values.push_back (12345); // trailing data is not the reader's business
	std::vector<char> bytes = stateBytes (values);
	Steinberg::MemoryStream stream (bytes.data (), static_cast<Steinberg::TSize> (bytes.size ()));
	Steinberg::int64 position = 0;
	stream.seek (8, Steinberg::IBStream::kIBSeekSet, &position);
	Steinberg::IBStreamer streamer (&stream, kLittleEndian);
	ParamSteps steps;
	ASSERT_TRUE (readProcessorState (streamer, steps));
	EXPECT_EQ (toVector (steps), kOdd);
	stream.tell (&position);
	// The reader stops after its 88 bytes at 96 and leaves the trailing word unread.
	EXPECT_EQ (position, 8 + 88);
}

//------------------------------------------------------------------------
// One pair for parameter `id` under a stored step count, the rest defaults.
TEST (ProcessorStateReader, RescalesAndClampsStoredSteps)
{
	// A stored step is clamped to [0, storedCount - 1], then scaled onto [0, stepCount - 1] with
	// rounding. For example, 20 of 0..40 onto 0..48 gives 24, 1 of 0..3 onto 0..40 gives 13.3 and
	// so 13, and 24 of 0..48 onto 0..3 gives 1.5 and so 2.
	struct Case
	{
		int id;
		int32 storedCount;
		int32 storedStep;
		int32 expected;
	};
	// id 0 has 49 steps, id 1 has 4, id 2 has 41.
	const Case cases[] = {
	    {0, 41, 20, 24}, // 41 -> 49
	    {2, 4, 1, 13},   // 4 -> 41
	    {1, 49, 24, 2},  // 49 -> 4
	    {2, 49, 25, 21}, // 49 -> 41
	    {2, 4, 3, 40},   // 4 -> 41, top
	    {0, 49, -3, 0},  // negative under the current count
	    {0, 49, 60, 48}, // above the range under the current count
	    {0, 41, 60, 48}, // clamped to 40 first, then rescaled
	    {0, 41, -9, 0},
	    {0, 1, 30, 0},   // a stored count below 2 means step 0
	    {0, 0, 30, 0},
	    {0, -7, 30, 0},
	    {0, 2, 1, 48},   // a two-step switch onto 49 steps
	    {1, 1000000, 999999, 3},
	};
	for (const Case& c : cases)
	{
		// The count is id + 1, so the case's pair is the last one read, and every earlier pair
		// holds its default step under its current count.
		std::vector<int32> values = {1, c.id + 1};
		for (int k = 0; k <= c.id; ++k)
		{
			values.push_back (k == c.id ? c.storedCount : kParamSpecs[k].stepCount);
			values.push_back (k == c.id ? c.storedStep : kDefaults[static_cast<size_t> (k)]);
		}
		ParamSteps steps;
		ASSERT_TRUE (read (stateBytes (values), steps));
		EXPECT_EQ (*steps.stepFor (static_cast<ParamID> (c.id)), c.expected)
		    << "id " << c.id << " stored " << c.storedStep << "/" << c.storedCount;
	}
}
