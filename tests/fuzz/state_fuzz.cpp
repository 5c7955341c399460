//------------------------------------------------------------------------
// libFuzzer target: the processor state reader, and the processor's
// setState / getState round trip, on arbitrary bytes.
//
// For every input:
// - readProcessorState accepts exactly the streams that give a positive
//   version, a count and, when the count is positive, a whole first pair;
//   a refused stream leaves the steps untouched, an accepted one stores a
//   step in range for every whole pair it reaches (up to ten) and nothing
//   else; a pair stored under the current step count keeps its step.
// - LumBraskProcessor::setState answers as the reader did, and getState
//   then writes a well-formed 88-byte stream holding what was restored
//   (or the previous steps), which reads back to the same steps.
//------------------------------------------------------------------------
#include "params.h"
#include "processor/processor.h"
#include "processor/processorstate.h"

#include "base/source/fstreamer.h"
#include "public.sdk/source/common/memorystream.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using namespace Steinberg;
using Talven::int32;
using Talven::kParamSpecs;
using Talven::ParamSteps;

constexpr int32 kUnread = -7; // a step no reader stores

void check (bool condition)
{
	if (!condition)
		std::abort (); // reported by libFuzzer with the input that did it
}

int32 littleEndianAt (const std::uint8_t* data, size_t offset)
{
	std::uint32_t v = 0;
	for (int i = 3; i >= 0; --i)
		v = (v << 8) | data[offset + static_cast<size_t> (i)];
	return static_cast<int32> (v);
}

int32& stepOf (ParamSteps& steps, int32 k)
{
	return *steps.stepFor (static_cast<Vst::ParamID> (Talven::kStateOrder[k]));
}

/** Reads the bytes with readProcessorState into `steps`; its answer. */
bool readState (const std::uint8_t* data, size_t size, ParamSteps& steps)
{
	MemoryStream stream (const_cast<std::uint8_t*> (data), static_cast<TSize> (size));
	IBStreamer streamer (&stream, kLittleEndian);
	return Talven::readProcessorState (streamer, steps);
}

/** The processor, made once; each input starts from its default steps. */
Talven::LumBraskProcessor& processor ()
{
	static auto* instance = new Talven::LumBraskProcessor; // one reference, kept for the run
	return *instance;
}

//------------------------------------------------------------------------
void checkReader (const std::uint8_t* data, size_t size)
{
	ParamSteps steps;
	for (int32 k = 0; k < Talven::kNumSteppedParams; ++k)
		stepOf (steps, k) = kUnread;
	const bool accepted = readState (data, size, steps);

	// 1. What must be refused.
	const int32 version = size >= 4 ? littleEndianAt (data, 0) : 0;
	const int32 count = size >= 8 ? littleEndianAt (data, 4) : 0;
	const bool expected = size >= 8 && version > 0 && (count <= 0 || size >= 16);
	check (accepted == expected);

	// 2. Which pairs were stored.
	std::int64_t stored = 0;
	if (accepted && count > 0)
	{
		const auto wholePairs = static_cast<std::int64_t> ((size - 8) / 8);
		stored = std::min<std::int64_t> ({count, wholePairs, Talven::kNumSteppedParams});
	}
	for (int32 k = 0; k < Talven::kNumSteppedParams; ++k)
	{
		const int32 step = stepOf (steps, k);
		if (k >= stored)
		{
			check (step == kUnread);
			continue;
		}
		const int32 stepCount = kParamSpecs[Talven::kStateOrder[k]].stepCount;
		check (step >= 0 && step < stepCount);
		const int32 storedCount = littleEndianAt (data, 8 + 8 * static_cast<size_t> (k));
		const int32 storedStep = littleEndianAt (data, 12 + 8 * static_cast<size_t> (k));
		if (storedCount == stepCount && storedStep >= 0 && storedStep < stepCount)
			check (step == storedStep);
	}
}

//------------------------------------------------------------------------
void checkProcessorRoundTrip (const std::uint8_t* data, size_t size)
{
	Talven::LumBraskProcessor& p = processor ();

	// 1. Start from the defaults.
	{
		MemoryStream defaults;
		IBStreamer writer (&defaults, kLittleEndian);
		Talven::writeProcessorState (writer, ParamSteps ());
		defaults.seek (0, IBStream::kIBSeekSet, nullptr);
		check (p.setState (&defaults) == kResultOk);
	}

	// 2. The input, with the reader's own answer beside it.
	ParamSteps expected;
	const bool accepted = readState (data, size, expected);
	{
		MemoryStream input (const_cast<std::uint8_t*> (data), static_cast<TSize> (size));
		check (p.setState (&input) == (accepted ? kResultOk : kResultFalse));
	}
	if (!accepted)
		expected = ParamSteps ();

	// 3. getState writes 22 values: version 1, count 10, {step count, step}.
	MemoryStream written;
	check (p.getState (&written) == kResultOk);
	check (written.getSize () == 88);
	const auto* bytes = reinterpret_cast<const std::uint8_t*> (written.getData ());
	check (littleEndianAt (bytes, 0) == Talven::kProcessorStateVersion);
	check (littleEndianAt (bytes, 4) == Talven::kNumSteppedParams);
	for (int32 k = 0; k < Talven::kNumSteppedParams; ++k)
	{
		const int32 stepCount = kParamSpecs[Talven::kStateOrder[k]].stepCount;
		check (littleEndianAt (bytes, 8 + 8 * static_cast<size_t> (k)) == stepCount);
		const int32 step = littleEndianAt (bytes, 12 + 8 * static_cast<size_t> (k));
		check (step >= 0 && step < stepCount);
		check (step == stepOf (expected, k));
	}

	// 4. What was written reads back the same.
	ParamSteps again;
	check (readState (bytes, 88, again));
	check (std::memcmp (&again, &expected, sizeof (ParamSteps)) == 0);
}

} // namespace

//------------------------------------------------------------------------
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
	checkReader (data, size);
	checkProcessorRoundTrip (data, size);
	return 0;
}
