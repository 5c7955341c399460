//------------------------------------------------------------------------
// LumBrask: step rules and the step record's ID lookup.
//------------------------------------------------------------------------
#include "params.h"

namespace Talven {

//------------------------------------------------------------------------
int32* ParamSteps::stepFor (ParamID id)
{
	switch (id)
	{
		case kParamInputGain: return &inputGain;
		case kParamHpf: return &hpf;
		case kParamColor: return &color;
		case kParamLfFreq: return &lfFreq;
		case kParamLfShape: return &lfShape;
		case kParamHfFreq: return &hfFreq;
		case kParamHfShape: return &hfShape;
		case kParamShave: return &shave;
		case kParamWiden: return &widen;
		case kParamOutputGain: return &outputGain;
		default: return nullptr; // meters and unknown IDs
	}
}

//------------------------------------------------------------------------
const int32* ParamSteps::stepFor (ParamID id) const
{
	return const_cast<ParamSteps*> (this)->stepFor (id);
}

//------------------------------------------------------------------------
int32 normalizedToStep (double value, int32 stepCount)
{
	if (stepCount < 2)
		return 0;
	const double lastStep = static_cast<double> (stepCount - 1);
	const double x = lastStep * value + 0.5;
	// The clamps come before the conversion so that huge, infinite or NaN
	// values never reach the integer cast. Truncation of x >= lastStep would
	// give at least the last step, and of x < 0 a step of 0 or below.
	if (!(x >= 0.0))
		return 0;
	if (x >= lastStep)
		return stepCount - 1;
	return static_cast<int32> (x);
}

//------------------------------------------------------------------------
double stepToNormalized (int32 step, int32 stepCount)
{
	if (stepCount < 2)
		return 0.0;
	const int32 lastStep = stepCount - 1;
	const int32 s = step < 0 ? 0 : (step > lastStep ? lastStep : step);
	return static_cast<double> (s) / static_cast<double> (lastStep);
}

//------------------------------------------------------------------------
} // namespace Talven
