//------------------------------------------------------------------------
// LumBrask: the processor state stream.
//------------------------------------------------------------------------
#include "processor/processorstate.h"

#include "base/source/fstreamer.h"

namespace Talven {
namespace {

//------------------------------------------------------------------------
int32 clampStep (int32 step, int32 stepCount)
{
	if (step < 0)
		return 0;
	if (step > stepCount - 1)
		return stepCount - 1;
	return step;
}

//------------------------------------------------------------------------
/** A step stored under `storedCount` steps, moved onto `currentCount` steps. */
int32 rescaleStep (int32 storedStep, int32 storedCount, int32 currentCount)
{
	if (storedCount < 2 || currentCount < 2)
		return 0;
	if (storedCount == currentCount)
		return clampStep (storedStep, currentCount);

	// Same relative position: divide first, then spread over the new range.
	const int32 t = clampStep (storedStep, storedCount);
	const double q = static_cast<double> (t) / static_cast<double> (storedCount - 1);
	const double r = q * static_cast<double> (currentCount - 1) + 0.5;
	return clampStep (static_cast<int32> (r), currentCount);
}

} // namespace

//------------------------------------------------------------------------
bool writeProcessorState (Steinberg::IBStreamer& streamer, const ParamSteps& steps)
{
	// A write counts only when the stream took all four bytes.
	bool complete = streamer.writeInt32 (kProcessorStateVersion);
	complete &= streamer.writeInt32 (kNumSteppedParams);
	for (const int32 id : kStateOrder)
	{
		const int32 stepCount = kParamSpecs[id].stepCount;
		const int32* step = steps.stepFor (static_cast<ParamID> (id));
		complete &= streamer.writeInt32 (stepCount);
		complete &= streamer.writeInt32 (clampStep (step ? *step : 0, stepCount));
	}
	return complete;
}

//------------------------------------------------------------------------
bool readProcessorState (Steinberg::IBStreamer& streamer, ParamSteps& steps)
{
	// 1. Version: any positive value is read the same way.
	Steinberg::int32 version = 0;
	if (!streamer.readInt32 (version) || version <= 0)
		return false;

	// 2. Number of pairs.
	Steinberg::int32 count = 0;
	if (!streamer.readInt32 (count))
		return false;

	// 3. The pairs. Collect into a copy so a refused stream leaves `steps` alone.
	ParamSteps result = steps;
	for (int32 i = 0; i < count; ++i)
	{
		Steinberg::int32 storedCount = 0;
		Steinberg::int32 storedStep = 0;
		if (!streamer.readInt32 (storedCount) || !streamer.readInt32 (storedStep))
		{
			if (i == 0)
				return false;
			break; // a cut later pair keeps what came before it
		}
		if (i >= kNumSteppedParams)
			continue;

		const int32 id = kStateOrder[i];
		if (int32* step = result.stepFor (static_cast<ParamID> (id)))
			*step = rescaleStep (storedStep, storedCount, kParamSpecs[id].stepCount);
	}

	// 4. Accepted.
	steps = result;
	return true;
}

//------------------------------------------------------------------------
} // namespace Talven
