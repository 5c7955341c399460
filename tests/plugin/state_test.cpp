//------------------------------------------------------------------------
// The processor state stream through the built bundle: what getState
// writes, what setState accepts, and every way a stream can be malformed.
//------------------------------------------------------------------------
#include "plugintest.h"

#include <string>

namespace LumBraskTest {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using TestHost::MemoryStream;
using TestHost::ProcessHarness;

/** Ten steps that differ from the defaults in every parameter. */
constexpr Steps kStoredSteps = {3, 2, 17, 0, 40, 3, 5, 33, 9, 47};
/** Another such set, the processor's state before a restore. */
constexpr Steps kPriorSteps = {30, 1, 5, 2, 10, 1, 44, 12, 35, 7};

// Fixture for the state tests. Its helper hands each test a started processor already moved off
// the defaults, so a refused restore shows as kPriorSteps still in place and a partial restore
// shows as the defaults coming back.
class ProcessorState : public PluginTest
{
protected:
	/** A started processor whose steps are kPriorSteps. */
	std::unique_ptr<TestHost::ProcessorSession> primedProcessor ()
	{
		auto session = startProcessor ();
		// EXPECT rather than ASSERT, because gtest's ASSERT macros can only return from a function
		// that returns void; a failure here still fails the test.
		EXPECT_EQ (setStateValues (*session, stateValues (kPriorSteps)), kResultOk);
		// Checking the priming here means every later comparison with kPriorSteps tests only the
		// call made after it.
		EXPECT_EQ (stepsOf (*session), kPriorSteps);
		return session;
	}
};

//------------------------------------------------------------------------
TEST_F (ProcessorState, DefaultStreamHoldsTheTwentyTwoValues)
{
	// Not started: getState must write the full default stream before any set-up or block.
	auto session = makeProcessor ();
	MemoryStream stream;
	ASSERT_EQ (session->component ()->getState (&stream), kResultOk);
	// 88 bytes is 22 int32 values: version, count, then ten pairs with each parameter's step count
	// before its step.
	EXPECT_EQ (stream.size (), 88);
	EXPECT_EQ (stream.int32s (), (std::vector<std::int32_t> {1, 10, 49, 24, 4, 0, 41, 0, 4, 1, 49, 24, 4,
	                                                          2, 49, 24, 41, 0, 41, 20, 49, 24}));
	// getState must release every reference it took on the stream.
	EXPECT_EQ (stream.refCount (), 0u);
}

TEST_F (ProcessorState, StepsSetByTheHostSurviveARoundTrip)
{
	auto source = startProcessor ();
	ProcessHarness harness (2, 2, 64);
	// The ten steps reach the processor as a host sends them, as normalized values in a block's
	// input changes rather than through setState.
	for (ParamID id = 0; id < 10; ++id)
		harness.inputChanges ().addChange (id, normalizedOf (static_cast<int32> (id), kStoredSteps[id]));
	// One 64-sample block takes in the queued changes; without it getState would still write the
	// defaults.
	ASSERT_EQ (harness.process (source->processor (), 64), kResultOk);

	MemoryStream stream;
	ASSERT_EQ (source->component ()->getState (&stream), kResultOk);
	// Comparing with stateValues checks the byte layout as well as the steps.
	EXPECT_EQ (stream.int32s (), stateValues (kStoredSteps));

	// Into a fresh, inactive processor and into a processing one.
	auto idle = makeProcessor ();
	// setState reads from the stream's current position, so the stream is wound back before each
	// use.
	stream.rewind ();
	ASSERT_EQ (idle->component ()->setState (&stream), kResultOk);
	EXPECT_EQ (stepsOf (*idle), kStoredSteps);

	// A started processor takes the restore too, and reports it without any block in between.
	auto running = startProcessor ();
	stream.rewind ();
	ASSERT_EQ (running->component ()->setState (&stream), kResultOk);
	EXPECT_EQ (stepsOf (*running), kStoredSteps);
}

TEST_F (ProcessorState, RestoreWhileProcessingIsInForceFromTheNextBlock)
{
	auto session = primedProcessor ();
	ProcessHarness harness (2, 2, 64);
	// One block first, so the restore below arrives while the processor is active and has
	// processed.
	ASSERT_EQ (harness.process (session->processor (), 64), kResultOk);

	// No block in between: getState writes exactly the restored steps.
	ASSERT_EQ (setStateValues (*session, stateValues (kStoredSteps)), kResultOk);
	EXPECT_EQ (stepsOf (*session), kStoredSteps);

	// The next block applies its own change on top of the restored steps.
	harness.inputChanges ().addChange (8, 0.0);
	ASSERT_EQ (harness.process (session->processor (), 64), kResultOk);
	// The block's change to parameter 8 lands on top of the restore and the other nine keep the
	// restored steps, so the block's own changes are applied after it.
	Steps expected = kStoredSteps;
	expected[8] = 0;
	EXPECT_EQ (stepsOf (*session), expected);

	// A restore also survives deactivation, setup and reactivation.
	ASSERT_EQ (setStateValues (*session, stateValues (kPriorSteps)), kResultOk);
	// The restore is pending when the processor is deactivated, set up again at another rate and
	// reactivated; the next block must still show it.
	ASSERT_EQ (session->setActive (false), kResultOk);
	ASSERT_EQ (session->setupProcessing (44100.0, 128), kResultOk);
	ASSERT_EQ (session->setActive (true), kResultOk);
	ASSERT_EQ (harness.process (session->processor (), 64), kResultOk);
	EXPECT_EQ (stepsOf (*session), kPriorSteps);
}

//------------------------------------------------------------------------
TEST_F (ProcessorState, NullStreamsAreRefused)
{
	auto session = primedProcessor ();
	// Both null calls are refused, and neither may touch the primed steps.
	EXPECT_EQ (session->component ()->setState (nullptr), kResultFalse);
	EXPECT_EQ (session->component ()->getState (nullptr), kResultFalse);
	EXPECT_EQ (stepsOf (*session), kPriorSteps);
}

TEST_F (ProcessorState, StreamCutAtEveryOffset)
{
	const auto full = MemoryStream::int32Bytes (stateValues (kStoredSteps));
	// The whole stored state is 88 bytes; every shorter prefix is tried below.
	ASSERT_EQ (full.size (), 88u);
	auto session = primedProcessor ();
	for (size_t length = 0; length < full.size (); ++length)
	{
		// Labels each failure with the length that caused it.
		SCOPED_TRACE ("stream of " + std::to_string (length) + " bytes");
		// Restore the prior steps, then offer the cut stream.
		ASSERT_EQ (setStateValues (*session, stateValues (kPriorSteps)), kResultOk);
		// A stream holding only the first length bytes of the full state.
		MemoryStream stream (std::vector<std::uint8_t> (full.begin (), full.begin () + static_cast<std::ptrdiff_t> (length)));
		const tresult result = session->component ()->setState (&stream);

		// Version, count and the whole first pair are needed; a stream ending
		// later keeps the whole pairs read, the others take their defaults.
		if (length < 16)
		{
			// Under 16 bytes the stream lacks the version, the count or a whole first pair, so
			// setState refuses and the primed steps stay.
			EXPECT_EQ (result, kResultFalse);
			EXPECT_EQ (stepsOf (*session), kPriorSteps);
			continue;
		}
		EXPECT_EQ (result, kResultOk);
		// The integer division drops a half-read pair. For example, length 35 gives (35 - 8) / 8 =
		// 3, so steps 0 to 2 are restored and 3 to 9 return to their defaults.
		const size_t pairsRead = (length - 8) / 8;
		// Parameters without a whole pair go back to their defaults, not to the primed steps.
		Steps expected = kDefaultSteps;
		for (size_t k = 0; k < pairsRead; ++k)
			expected[k] = kStoredSteps[k];
		EXPECT_EQ (stepsOf (*session), expected);
	}
}

TEST_F (ProcessorState, StreamEndingEarlyThroughTheStreamsReadLimit)
{
	// The same cut, made by a stream that simply stops giving bytes.
	auto session = primedProcessor ();
	MemoryStream stream (MemoryStream::int32Bytes (stateValues (kStoredSteps)));
	// 8 + 24 + 4 = 36 bytes: the same three whole pairs as a cut at length 36.
	stream.setReadLimit (8 + 3 * 8 + 4); // inside the fourth pair
	ASSERT_EQ (session->component ()->setState (&stream), kResultOk);
	Steps expected = kDefaultSteps;
	for (size_t k = 0; k < 3; ++k)
		expected[k] = kStoredSteps[k];
	EXPECT_EQ (stepsOf (*session), expected);
}

//------------------------------------------------------------------------
struct StreamCase
{
	const char* name;
	std::vector<std::int32_t> values;
	// Whether setState answers kResultOk. For a refused case, steps is unused and the primed
	// kPriorSteps must survive.
	bool accepted;
	Steps steps; // after an accepted stream
};

void PrintTo (const StreamCase& c, std::ostream* os) { *os << c.name; }

// Lays out a stream's values as version, count, then each pair as step count followed by step. The
// count is written as given, so it may disagree with the number of pairs that follow.
std::vector<std::int32_t> withPairs (std::int32_t version, std::int32_t count,
                                     std::vector<std::pair<std::int32_t, std::int32_t>> pairs)
{
	std::vector<std::int32_t> values {version, count};
	for (const auto& pair : pairs)
	{
		values.push_back (pair.first);
		values.push_back (pair.second);
	}
	return values;
}

// The defaults with the listed indices overwritten, for cases that restore only some parameters.
Steps defaultsWith (std::initializer_list<std::pair<size_t, int32>> changes)
{
	Steps steps = kDefaultSteps;
	for (const auto& change : changes)
		steps[change.first] = change.second;
	return steps;
}

// The first n pairs of a genuine stored state. Past ten the index wraps, so pairs 10 and 11 repeat
// parameters 0 and 1.
std::vector<std::pair<std::int32_t, std::int32_t>> storedPairs (size_t n)
{
	std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
	for (size_t k = 0; k < n; ++k)
		pairs.emplace_back (kStepCounts[k % 10], kStoredSteps[k % 10]);
	return pairs;
}

// Each case fixes the answer and the steps that follow. CountSmallerThanThePairs reads only the
// first three pairs. HugeCountTwoPairs runs out after two pairs and is still accepted. A zero or
// negative count restores every default. In Rescaled, step 20 of 41 steps becomes step 24 of
// parameter 0's 49, the same half of the range.
const StreamCase kStreamCases[] = {
    // Refused: nothing changes.
    {"Empty", {}, false, {}},
    {"VersionZero", withPairs (0, 10, storedPairs (10)), false, {}},
    {"VersionNegative", withPairs (-1, 10, storedPairs (10)), false, {}},
    {"VersionOnly", {1}, false, {}},
    {"CountButNoPair", {1, 10}, false, {}},
    {"CountAndHalfAPair", {1, 10, 49}, false, {}},
    // Accepted.
    {"LaterVersion", withPairs (7, 10, storedPairs (10)), true, kStoredSteps},
    {"CountZero", {1, 0}, true, kDefaultSteps},
    {"CountNegative", withPairs (1, -5, storedPairs (10)), true, kDefaultSteps},
    {"CountSmallerThanThePairs", withPairs (1, 3, storedPairs (10)), true,
     defaultsWith ({{0, 3}, {1, 2}, {2, 17}})},
    {"TwelvePairs", withPairs (1, 12, storedPairs (12)), true, kStoredSteps},
    {"HugeCountTenPairs", withPairs (1, 0x7FFFFFFF, storedPairs (10)), true, kStoredSteps},
    {"HugeCountTwoPairs", withPairs (1, 1000000, storedPairs (2)), true, defaultsWith ({{0, 3}, {1, 2}})},
    // Foreign step counts are rescaled.
    {"Rescaled", withPairs (1, 10, {{41, 20}, {49, 24}, {4, 1}, {49, 25}, {41, 40}, {49, 24}, {4, 3}, {49, 25}, {4, 1}, {41, 20}}),
     true, {24, 2, 13, 2, 48, 2, 48, 21, 13, 24}},
    // Steps out of range are clamped; a step count below 2 gives step 0.
    {"StepsOutOfRange", withPairs (1, 10, {{49, -3}, {4, 9}, {41, -2147483647 - 1}, {4, 2147483647}, {41, 60}}),
     true, defaultsWith ({{0, 0}, {1, 3}, {2, 0}, {3, 3}, {4, 48}})},
    {"StepCountsBelowTwo", withPairs (1, 4, {{1, 0}, {0, 3}, {-4, 2}, {-2147483647 - 1, 1}}), true,
     defaultsWith ({{0, 0}, {1, 0}, {2, 0}, {3, 0}})},
    {"HugeStepCount", withPairs (1, 2, {{2147483647, 2147483646}, {2147483647, 0}}), true,
     defaultsWith ({{0, 48}, {1, 0}})},
};

// Runs GetTheirAnswer once for each entry of kStreamCases, each on a freshly primed processor.
class ProcessorStreams : public ProcessorState, public ::testing::WithParamInterface<StreamCase>
{
};

TEST_P (ProcessorStreams, GetTheirAnswer)
{
	const StreamCase& c = GetParam ();
	auto session = primedProcessor ();
	// A refused stream must leave the primed steps; an accepted one gives exactly the case's
	// steps.
	EXPECT_EQ (setStateValues (*session, c.values), c.accepted ? kResultOk : kResultFalse);
	EXPECT_EQ (stepsOf (*session), c.accepted ? c.steps : kPriorSteps);

	// Whatever was read, the stream written back is well formed.
	ProcessHarness harness (2, 2, 64);
	// A block runs before the state is read back, so the check also covers what the block applied.
	ASSERT_EQ (harness.process (session->processor (), 64), kResultOk);
	Steps written {};
	// Whatever was clamped, rescaled or defaulted, each written step lies in [0, step count) of
	// its parameter.
	ASSERT_TRUE (stepsOfStream (stateOf (*session), written));
	for (size_t k = 0; k < 10; ++k)
	{
		EXPECT_GE (written[k], 0);
		EXPECT_LT (written[k], kStepCounts[k]);
	}
}

INSTANTIATE_TEST_SUITE_P (Cases, ProcessorStreams, ::testing::ValuesIn (kStreamCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//------------------------------------------------------------------------
TEST_F (ProcessorState, ReadingStartsAtTheStreamsPosition)
{
	auto session = primedProcessor ();
	// A leading -1 word would be read as an invalid version. Seeking past its 4 bytes shows that
	// reading starts at the stream's position, not at its start.
	auto bytes = MemoryStream::int32Bytes ({-1});
	const auto state = MemoryStream::int32Bytes (stateValues (kStoredSteps));
	bytes.insert (bytes.end (), state.begin (), state.end ());
	MemoryStream stream (bytes);
	ASSERT_EQ (stream.seek (4, IBStream::kIBSeekSet, nullptr), kResultOk);
	ASSERT_EQ (session->component ()->setState (&stream), kResultOk);
	EXPECT_EQ (stepsOf (*session), kStoredSteps);
}

TEST_F (ProcessorState, AStreamTakingFewerBytesIsAnsweredFalse)
{
	auto session = primedProcessor ();
	MemoryStream stream;
	// The stream takes only 10 bytes. getState answers kResultFalse, yet the bytes it did write
	// are the first 10 of the full state.
	stream.setWriteLimit (10);
	EXPECT_EQ (session->component ()->getState (&stream), kResultFalse);
	EXPECT_EQ (stream.size (), 10);
	const auto full = MemoryStream::int32Bytes (stateValues (kPriorSteps));
	EXPECT_EQ (stream.bytes (), std::vector<std::uint8_t> (full.begin (), full.begin () + 10));
}

//------------------------------------------------------------------------
} // namespace
} // namespace LumBraskTest
