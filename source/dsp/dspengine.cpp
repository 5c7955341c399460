//------------------------------------------------------------------------
// LumBrask DSP engine: set-up, control values and the stage chain.
//------------------------------------------------------------------------
#include "dsp/dspengine.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace Talven {

namespace {

//------------------------------------------------------------------------
// Set-up formulas (double precision)
//------------------------------------------------------------------------
constexpr double kPi = 3.14159265358979323846;
constexpr double kDefaultSampleRate = 44100.0;

/** Seed of the component-tolerance draws: the same values on every run. */
constexpr std::uint32_t kToleranceSeed = 5904357u;
/** First noise seed; each further state's seed adds the golden-ratio step. */
constexpr std::uint32_t kFirstNoiseSeed = 0xFD2499DFu;
constexpr std::uint32_t kNoiseSeedStep = 0x9E3779B9u;

/** Smoothing time constant of all control values, seconds. */
constexpr double kSmoothingTime = 0.02;

/** Pre-warped tangent of f (Hz), the frequency kept within 1 Hz .. 0.49 fs. */
double prewarpedTangent (double f, double fs)
{
	const double m = std::min ((0.5 * fs) * 0.98, std::max (1.0, f));
	return std::tan (kPi * m / fs);
}

/** Pre-warped tangent, stored in single precision. */
float storedTangent (double f, double fs)
{
	return static_cast<float> (prewarpedTangent (f, fs));
}

/** One-pole gain G = t / (1 + t), from the tangent rounded to single precision. */
float onePoleGain (double f, double fs)
{
	const float t = storedTangent (f, fs);
	return t / (1.0f + t);
}

/** Coefficient of a one-pole smoother or envelope of time constant T (s). */
float timeConstantCoef (double seconds, double fs)
{
	const double n = seconds * fs;
	if (n < 1.0)
		return 1.0f;
	return static_cast<float> (1.0 - std::exp (-1.0 / n));
}

/** A gain table entry (dB) as a linear gain, double precision. */
double gainOfStep (int32 step)
{
	const int32 index = std::clamp<int32> (step, 0, 48);
	return std::pow (10.0, static_cast<double> (kGainSteps[index]) / 20.0);
}

/** One uniform tolerance multiplier in [0.99, 1.01] from two generator outputs. */
double drawTolerance (std::mt19937& generator)
{
	const std::uint32_t a = static_cast<std::uint32_t> (generator ());
	const std::uint32_t b = static_cast<std::uint32_t> (generator ());
	const double s = static_cast<double> (b) * 4294967296.0 + static_cast<double> (a);
	double u = s * 0x1p-64;
	if (u >= 1.0)
		u = 1.0 - 0x1p-53;
	return (u * 0.02 - 0.01) + 1.0;
}

/** Moves a control value one step toward its target. */
inline void smooth (SmoothedValue& value)
{
	const float d = value.target - value.current;
	if (-kSnapThreshold < d && d < kSnapThreshold)
		value.current = value.target;
	else
		value.current = d * value.coefficient + value.current;
}

} // namespace

//------------------------------------------------------------------------
// DspEngine
//------------------------------------------------------------------------
DspEngine::DspEngine ()
{
	setSampleRate (kDefaultSampleRate);
}

//------------------------------------------------------------------------
void DspEngine::setSampleRate (double rate)
{
	// 1. Rate; not above 0 or NaN means the default.
	const double fs = rate > 0.0 ? rate : kDefaultSampleRate;
	sampleRate = fs;

	// 2. Component tolerances, drawn in the order 0, 8, 1, 9, ..., 7, 15.
	{
		std::mt19937 generator (kToleranceSeed);
		for (int k = 0; k < 8; ++k)
		{
			tolerances[k] = drawTolerance (generator);
			tolerances[k + 8] = drawTolerance (generator);
		}
	}

	// 3. Noise seeds, in this order.
	{
		std::uint32_t* const states[] = {
		    &inputNoise[0],           &inputNoise[1],           &highPassStages[0].noise,
		    &highPassStages[1].noise, &colorStages[0].noise,    &colorStages[1].noise,
		    &lowShelves[0].noise,     &lowShelves[1].noise,     &highShelves[0].noise,
		    &highShelves[1].noise,    &shaveStage.noise[1],     &shaveStage.noise[0],
		    &widenStage.sideNoise,    &widenStage.midNoise,     &outputNoise[0],
		    &outputNoise[1],          &hissSource.noise[0],     &hissSource.noise[1]};
		std::uint32_t seed = kFirstNoiseSeed;
		for (std::uint32_t* state : states)
		{
			*state = seed;
			seed += kNoiseSeedStep;
		}
	}

	// 4. Color.
	for (int ch = 0; ch < 2; ++ch)
	{
		ColorStage& color = colorStages[ch];
		color.highPassCoef = onePoleGain (150.0 * tolerances[2 + 8 * ch], fs);
		color.attackCoef = timeConstantCoef (0.012, fs);
		color.releaseCoef = timeConstantCoef (0.22, fs);
		color.highPassState = 0.f;
		color.envelope = 0.f;
	}

	// 5. Shave.
	for (int ch = 0; ch < 2; ++ch)
	{
		const double tolerance = tolerances[5 + 8 * ch];
		shaveStage.detectorCoef[ch] = storedTangent (8000.0 * tolerance, fs);
		shaveStage.cutCoef[ch] = storedTangent (5500.0 * tolerance, fs);
		shaveStage.detectorStates[ch][0] = 0.f;
		shaveStage.detectorStates[ch][1] = 0.f;
		shaveStage.cutState[ch] = 0.f;
	}
	shaveStage.attackCoef = timeConstantCoef (0.001, fs);
	shaveStage.fastReleaseCoef = timeConstantCoef (0.02, fs);
	shaveStage.slowReleaseCoef = timeConstantCoef (0.08, fs);
	shaveStage.fastEnvelope = 0.f;
	shaveStage.slowEnvelope = 0.f;
	shaveStage.gainReductionDb = 0.f;

	// 6. Widen.
	widenStage.sideLowPassState = 0.f;
	widenStage.sideLowPassCoef = onePoleGain (120.0, fs);
	widenStage.gainLeft = static_cast<float> ((tolerances[6] - 1.0) * 0.01 + 1.0);
	widenStage.gainRight = static_cast<float> ((tolerances[14] - 1.0) * 0.01 + 1.0);

	// 7. Hiss.
	hissSource.lowPassCoef = onePoleGain (1800.0, fs);

	// 8. One smoothing coefficient for all control values.
	const float smoothing = timeConstantCoef (kSmoothingTime, fs);
	for (SmoothedValue* value : smoothedValues ())
		value->coefficient = smoothing;

	// 9. Targets that stay while the high-pass or Shave is off.
	hpfCoef.target = hpfCoef.current = storedTangent (30.0, fs);
	shaveThresholdDb.target = shaveThresholdDb.current = -13.875f;

	// 10.
	updateTargets ();

	// 11. Targets reached at once; signal states and meters cleared.
	for (HighPassStage& stage : highPassStages)
	{
		stage.onePoleState = 0.f;
		stage.svfState1 = 0.f;
		stage.svfState2 = 0.f;
	}
	for (SmoothedValue* value : smoothedValues ())
		value->current = value->target;
	for (int ch = 0; ch < 2; ++ch)
	{
		lowShelves[ch].state = 0.f;
		highShelves[ch].state = 0.f;
		hissSource.lowPassState[ch] = 0.f;
	}
	std::fill (std::begin (blockPeaks), std::end (blockPeaks), 0.f);
	blockGainReductionDb = 0.f;
}

//------------------------------------------------------------------------
void DspEngine::reset ()
{
	for (int ch = 0; ch < 2; ++ch)
	{
		highPassStages[ch].onePoleState = 0.f;
		highPassStages[ch].svfState1 = 0.f;
		highPassStages[ch].svfState2 = 0.f;
		colorStages[ch].highPassState = 0.f;
		colorStages[ch].envelope = 0.f;
		lowShelves[ch].state = 0.f;
		highShelves[ch].state = 0.f;
		shaveStage.detectorStates[ch][0] = 0.f;
		shaveStage.detectorStates[ch][1] = 0.f;
		shaveStage.cutState[ch] = 0.f;
		hissSource.lowPassState[ch] = 0.f;
	}
	shaveStage.fastEnvelope = 0.f;
	shaveStage.slowEnvelope = 0.f;
	shaveStage.gainReductionDb = 0.f;
	widenStage.sideLowPassState = 0.f;
	std::fill (std::begin (blockPeaks), std::end (blockPeaks), 0.f);
	blockGainReductionDb = 0.f;
}

//------------------------------------------------------------------------
void DspEngine::setParams (const ParamSteps& newSteps)
{
	if (newSteps.inputGain == steps.inputGain && newSteps.hpf == steps.hpf &&
	    newSteps.color == steps.color && newSteps.lfFreq == steps.lfFreq &&
	    newSteps.lfShape == steps.lfShape && newSteps.hfFreq == steps.hfFreq &&
	    newSteps.hfShape == steps.hfShape && newSteps.shave == steps.shave &&
	    newSteps.widen == steps.widen && newSteps.outputGain == steps.outputGain)
		return; // the smoothed values keep gliding toward their present targets
	steps = newSteps;
	updateTargets ();
}

//------------------------------------------------------------------------
void DspEngine::updateTargets ()
{
	const double fs = sampleRate;

	// Input and output gain: a cut and a boost factor, one of them 1.
	const double inGain = gainOfStep (steps.inputGain);
	inGainCut.target = static_cast<float> (inGain < 1.0 ? inGain : 1.0);
	inGainBoost.target = static_cast<float> (inGain > 1.0 ? inGain : 1.0);
	const double outGain = gainOfStep (steps.outputGain);
	outGainCut.target = static_cast<float> (outGain < 1.0 ? outGain : 1.0);
	outGainBoost.target = static_cast<float> (outGain > 1.0 ? outGain : 1.0);

	// High-pass: switched off it keeps its last corner, so a fade-out does
	// not sweep the filter.
	if (steps.hpf <= 0)
	{
		hpfOn.target = 0.f;
	}
	else
	{
		hpfOn.target = 1.f;
		hpfCoef.target = storedTangent (kHpfFrequencies[std::min<int32> (steps.hpf, 3)], fs);
	}

	// Color amount 0..1 and its make-up gain 0..+3 dB.
	const float amount = (static_cast<float> (std::clamp<int32> (steps.color, 0, 40)) * 0.25f) / 10.0f;
	colorAmount.target = amount;
	colorGain.target = static_cast<float> (std::pow (10.0, static_cast<double> (amount * 3.0f) / 20.0));

	// Shelves: the tangent is moved by sqrt (gain) so that each transition
	// is centred on the nominal frequency.
	const double lfGainValue = gainOfStep (steps.lfShape);
	const float lfTangent = storedTangent (kLfFrequencies[std::clamp<int32> (steps.lfFreq, 0, 3)], fs);
	lfGain.target = static_cast<float> (lfGainValue);
	lfCoef.target =
	    static_cast<float> (static_cast<double> (lfTangent) / std::sqrt (std::max (lfGainValue, 0.000001)));

	const double hfGainValue = gainOfStep (steps.hfShape);
	const float hfTangent = storedTangent (kHfFrequencies[std::clamp<int32> (steps.hfFreq, 0, 3)], fs);
	hfGain.target = static_cast<float> (hfGainValue);
	hfCoef.target =
	    static_cast<float> (static_cast<double> (hfTangent) * std::sqrt (std::max (hfGainValue, 0.000001)));

	// Shave: switched off it keeps its last threshold.
	if (steps.shave <= 0)
	{
		shaveOn.target = 0.f;
	}
	else
	{
		shaveOn.target = 1.f;
		shaveThresholdDb.target =
		    steps.shave > 40 ? -28.5f : -15.0f - static_cast<float> (steps.shave - 4) * 0.375f;
	}

	// Width 0..2, exactly 1 at the middle step.
	width.target =
	    ((static_cast<float> (std::clamp<int32> (steps.widen, 0, 40)) * 0.25f) - 5.0f) / 5.0f + 1.0f;
}

//------------------------------------------------------------------------
std::array<SmoothedValue*, DspEngine::kNumSmoothedValues> DspEngine::smoothedValues ()
{
	return {&inGainCut, &inGainBoost, &outGainCut, &outGainBoost, &hpfCoef,
	        &hpfOn,     &colorAmount, &colorGain,  &lfCoef,       &lfGain,
	        &hfCoef,    &hfGain,      &shaveOn,    &shaveThresholdDb, &width};
}

//------------------------------------------------------------------------
bool DspEngine::isGliding () const
{
	// A value is still moving when one more smoothing step would change it.
	// Besides a value on its target, this also finds one whose steps have
	// become smaller than its rounding (the glide stalls a few ulps short of
	// the target); either stays as it is until its target changes.
	const SmoothedValue* const values[] = {&inGainCut, &inGainBoost, &outGainCut, &outGainBoost,
	                                       &hpfCoef,   &hpfOn,       &colorAmount, &colorGain,
	                                       &lfCoef,    &lfGain,      &hfCoef,     &hfGain,
	                                       &shaveOn,   &shaveThresholdDb, &width};
	for (const SmoothedValue* value : values)
	{
		SmoothedValue next = *value;
		smooth (next);
		if (next.current != value->current)
			return true;
	}
	return false;
}

//------------------------------------------------------------------------
void DspEngine::process (const ChannelPair& input, const ChannelPair& output, int32 numSamples)
{
	if (!input.left || !input.right || !output.left || !output.right || numSamples <= 0)
		return;

	// A control value that a smoothing step leaves unchanged stays unchanged
	// for the whole block, so a block in which none moves skips the
	// smoothing altogether; the result is the same.
	if (isGliding ())
		processBlock<true> (input, output, numSamples);
	else
		processBlock<false> (input, output, numSamples);
}

//------------------------------------------------------------------------
template <bool Gliding>
void DspEngine::processBlock (const ChannelPair& input, const ChannelPair& output, int32 numSamples)
{
	// 1. Tolerances in single precision, and the limits made of them, once per block.
	float tol[kNumTolerances];
	for (int k = 0; k < kNumTolerances; ++k)
		tol[k] = static_cast<float> (tolerances[k]);
	const float inLimit[2] = {kClipFactor * tol[0], kClipFactor * tol[8]};
	const float hpLimit[2] = {kHighPassSaturation * tol[1], kHighPassSaturation * tol[9]};
	const float lfLimit[2] = {kShelfSaturation * tol[3], kShelfSaturation * tol[11]};
	const float hfLimit[2] = {kShelfSaturation * tol[4], kShelfSaturation * tol[12]};
	const float outLimit[2] = {kClipFactor * tol[7], kClipFactor * tol[15]};

	float peakInL = 0.f, peakInR = 0.f, peakOutL = 0.f, peakOutR = 0.f;
	float maxReduction = 0.f;

	for (int32 i = 0; i < numSamples; ++i)
	{
		// 2. Read both inputs before writing either output (in-place safe).
		const float inL = input.left[i];
		const float inR = input.right[i];

		// 3. Control values.
		if (Gliding)
		{
			for (SmoothedValue* value : smoothedValues ())
				smooth (*value);
		}

		// 4. Input gain, soft clip and noise.
		float a = ((inL + kCrosstalk * inR) * inGainCut.current) * inGainBoost.current;
		float b = ((inR + kCrosstalk * inL) * inGainCut.current) * inGainBoost.current;
		a = softClip (a, inLimit[0]);
		b = softClip (b, inLimit[1]);
		const float inNoiseGain = 0.5f + inGainBoost.current;
		a = a + (nextNoise (inputNoise[0]) * kNoiseLevel) * inNoiseGain;
		b = b + (nextNoise (inputNoise[1]) * kNoiseLevel) * inNoiseGain;
		peakInL = std::max (peakInL, std::fabs (a));
		peakInR = std::max (peakInR, std::fabs (b));

		// 5. High-pass.
		const float hpfG = hpfCoef.current;
		const float hpfWeight = hpfOn.current;
		const float hpL = highPassStages[0].process (a, b, hpfG * tol[1], hpfWeight, hpLimit[0]);
		const float hpR = highPassStages[1].process (b, a, hpfG * tol[9], hpfWeight, hpLimit[1]);

		// 6. Color.
		const float amount = colorAmount.current;
		const float makeup = colorGain.current;
		const float colL = colorStages[0].process (hpL, hpR, amount, makeup, tol[2]);
		const float colR = colorStages[1].process (hpR, hpL, amount, makeup, tol[10]);

		// 7. Low shelf.
		const float lfG = lfCoef.current;
		const float lfGainValue = lfGain.current;
		const float lowL = lowShelves[0].process (colL, colR, lfG * tol[3], lfGainValue, lfLimit[0], false);
		const float lowR = lowShelves[1].process (colR, colL, lfG * tol[11], lfGainValue, lfLimit[1], false);

		// 8. High shelf.
		const float hfG = hfCoef.current;
		const float hfGainValue = hfGain.current;
		const float highL = highShelves[0].process (lowL, lowR, hfG * tol[4], hfGainValue, hfLimit[0], true);
		const float highR = highShelves[1].process (lowR, lowL, hfG * tol[12], hfGainValue, hfLimit[1], true);

		// 9. Shave.
		float shavedL, shavedR;
		shaveStage.process (highL, highR, shaveOn.current, shaveThresholdDb.current, shavedL, shavedR);
		maxReduction = std::max (maxReduction, shaveStage.gainReductionDb);

		// 10. Widen, then 11. hiss.
		float left, right;
		widenStage.process (shavedL, shavedR, width.current, left, right);
		hissSource.process (left, right);

		// 12. Output gain, soft clip and noise.
		float oL = ((left + kCrosstalk * right) * outGainCut.current) * outGainBoost.current;
		float oR = ((right + kCrosstalk * left) * outGainCut.current) * outGainBoost.current;
		oL = softClip (oL, outLimit[0]);
		oR = softClip (oR, outLimit[1]);
		const float outNoiseGain = 0.5f + outGainBoost.current;
		oL = oL + (nextNoise (outputNoise[0]) * kNoiseLevel) * outNoiseGain;
		oR = oR + (nextNoise (outputNoise[1]) * kNoiseLevel) * outNoiseGain;
		output.left[i] = oL;
		output.right[i] = oR;
		peakOutL = std::max (peakOutL, std::fabs (oL));
		peakOutR = std::max (peakOutR, std::fabs (oR));
	}

	// 13. Meters of this block.
	blockPeaks[0] = peakInL;
	blockPeaks[1] = peakInR;
	blockPeaks[2] = peakOutL;
	blockPeaks[3] = peakOutR;
	blockGainReductionDb = maxReduction;
}

//------------------------------------------------------------------------
// DspEngineHolder
//------------------------------------------------------------------------
DspEngineHolder::DspEngineHolder () : engine (std::make_unique<DspEngine> ())
{
}

//------------------------------------------------------------------------
DspEngineHolder::~DspEngineHolder () = default;

//------------------------------------------------------------------------
void DspEngineHolder::setSampleRate (double rate)
{
	engine->setSampleRate (rate);
}

//------------------------------------------------------------------------
void DspEngineHolder::reset ()
{
	engine->reset ();
	std::fill (std::begin (blockPeaks), std::end (blockPeaks), 0.f);
	blockGainReductionDb = 0.f;
}

//------------------------------------------------------------------------
void DspEngineHolder::setParams (const ParamSteps& steps)
{
	engine->setParams (steps);
}

//------------------------------------------------------------------------
void DspEngineHolder::process (const ChannelPair& input, const ChannelPair& output, int32 numSamples)
{
	engine->process (input, output, numSamples);
	std::copy (std::begin (engine->blockPeaks), std::end (engine->blockPeaks), std::begin (blockPeaks));
	blockGainReductionDb = engine->blockGainReductionDb;
}

//------------------------------------------------------------------------
} // namespace Talven
