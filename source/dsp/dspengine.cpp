//------------------------------------------------------------------------
// LumBrask DSP engine: set-up, control values and the stage chain.
//------------------------------------------------------------------------
#include "dsp/dspengine.h"
#include "dsp/tolerancedraw.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Talven {

namespace {

//------------------------------------------------------------------------
// Set-up formulas (double precision)
//------------------------------------------------------------------------
constexpr double kPi = 3.14159265358979323846;
constexpr double kDefaultSampleRate = 44100.0;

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
	drawTolerances (tolerances);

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
// The block is processed in chunks, and each chunk as an assembly line.
// The stages' library calls sit on long dependency chains: a tanh waits for
// the filter or envelope state of the sample before, or for another call of
// the same sample. Run one stage after the other, the processor spends much
// of its time on those waits. So the chain is cut into short steps, split
// between such calls, and in pass j of a chunk step s works on sample
// j - s: the input stage on sample j, the high-pass's first section on
// sample j - 1, and so on down to the output stage. The steps of one pass
// are independent of each other, so the processor overlaps their chains.
//
// Every sample still gets exactly the arithmetic of a sample-by-sample loop:
// a step reads its own states and the output of the step before it for the
// same sample, which the pass before wrote. A pass runs its steps from the
// end of the chain back to its start, so that where two steps share a state
// (Color's two halves share the envelope), the later step of sample i - 1
// runs before the earlier step of sample i.
//------------------------------------------------------------------------
namespace {

constexpr int kChunk = 64;

enum ControlIndex : int
{
	kCtlInGainCut = 0,
	kCtlInGainBoost,
	kCtlOutGainCut,
	kCtlOutGainBoost,
	kCtlHpfCoef,
	kCtlHpfOn,
	kCtlColorAmount,
	kCtlColorGain,
	kCtlLfCoef,
	kCtlLfGain,
	kCtlHfCoef,
	kCtlHfGain,
	kCtlShaveOn,
	kCtlShaveThresholdDb,
	kCtlWidth,
	kNumControls
};
static_assert (kNumControls == DspEngine::kNumSmoothedValues, "one index per smoothed value, same order");

/** The steps of the chain in order; step s works on sample j - s in pass j. */
enum Step : int
{
	kStepInput = 0,
	kStepHighPassFirst,
	kStepHighPassSecond,
	kStepColorShape,
	kStepColorFinish,
	kStepLowShelf,
	kStepHighShelf,
	kStepShaveDetect,
	kStepShaveReduce,
	kStepShaveCut,
	kStepOutput,
	kNumSteps
};

/** The control values of one chunk: per sample while gliding, else the
    settled values. */
template <bool Gliding>
struct ChunkControls
{
	float settled[kNumControls];
	float perSample[Gliding ? kNumControls : 1][Gliding ? kChunk : 1];

	float operator() (int control, int i) const
	{
		if constexpr (Gliding)
			return perSample[control][i];
		else
			return settled[control];
	}
};

/** What tells the low shelf from the high shelf: its controls, its
    tolerance entry and the one-pole gains while the controls are settled. */
struct ShelfSetting
{
	int coefControl;
	int gainControl;
	int toleranceEntry; // left; right is 8 further
	bool highShelf;
	float limit[2];
	float settledGain[2]; // one-pole gains, when no control value moves
};

/** Per-block constants: the tolerances in single precision and the limits
    made of them. */
struct BlockConstants
{
	float tol[DspEngine::kNumTolerances];
	float inLimit[2];
	float hpLimit[2];
	float outLimit[2];
	ShelfSetting lowShelf;
	ShelfSetting highShelf;
};

struct BlockMeters
{
	float peakInL = 0.f, peakInR = 0.f, peakOutL = 0.f, peakOutR = 0.f;
	float maxReduction = 0.f;
};

} // namespace

//------------------------------------------------------------------------
template <bool Gliding>
void DspEngine::processBlock (const ChannelPair& input, const ChannelPair& output, int32 numSamples)
{
	// 1. Tolerances in single precision, and the limits made of them, once per block.
	BlockConstants c;
	for (int k = 0; k < kNumTolerances; ++k)
		c.tol[k] = static_cast<float> (tolerances[k]);
	c.lowShelf = {kCtlLfCoef, kCtlLfGain, 3, false, {}, {}};
	c.highShelf = {kCtlHfCoef, kCtlHfGain, 4, true, {}, {}};
	for (int ch = 0; ch < 2; ++ch)
	{
		const float* const tol = c.tol + 8 * ch;
		c.inLimit[ch] = kClipFactor * tol[0];
		c.hpLimit[ch] = kHighPassSaturation * tol[1];
		c.lowShelf.limit[ch] = kShelfSaturation * tol[3];
		c.highShelf.limit[ch] = kShelfSaturation * tol[4];
		c.outLimit[ch] = kClipFactor * tol[7];
	}

	// 2. Control values, and the filter terms that depend only on values
	// that stay put in this block (all of them when no control value moves).
	BlockMeters meters;
	std::array<SmoothedValue*, kNumSmoothedValues> controls = smoothedValues ();
	ChunkControls<Gliding> ctl;
	for (int k = 0; k < kNumControls; ++k)
		ctl.settled[k] = controls[k]->current;

	const ShaveStage::Coefficients shave = shaveStage.coefficients ();
	HighPassStage::Coefficients settledHighPass[2] = {};
	if constexpr (!Gliding)
	{
		for (int ch = 0; ch < 2; ++ch)
		{
			const float* const tol = c.tol + 8 * ch;
			settledHighPass[ch] = HighPassStage::coefficients (ctl.settled[kCtlHpfCoef] * tol[1]);
			for (ShelfSetting* shelf : {&c.lowShelf, &c.highShelf})
				shelf->settledGain[ch] = onePoleGain (ctl.settled[shelf->coefControl] * tol[shelf->toleranceEntry]);
		}
	}

	// 3. The steps, each on both channels of sample i of the chunk. The
	// signal passes from step to step in place in `left` and `right`; a
	// stage cut into several steps hands its inner values on in the arrays
	// after them.
	int32 start = 0;
	float left[kChunk], right[kChunk];
	float highPassIn[2][kChunk];    // high-pass inputs, with crosstalk
	float highPassFirst[2][kChunk]; // outputs of its first section
	ColorStage::Shaping shaping[2][kChunk];
	float shaveIn[2][kChunk]; // Shave inputs, with crosstalk
	float shaveMix[kChunk];   // envelope mix
	ShaveStage::Reduction reduction[kChunk];

	// Input gain, soft clip and noise.
	const auto inputStep = [&] (int i) {
		const float inL = input.left[start + i];
		const float inR = input.right[start + i];
		const float cut = ctl (kCtlInGainCut, i);
		const float boost = ctl (kCtlInGainBoost, i);
		float a = ((inL + kCrosstalk * inR) * cut) * boost;
		float b = ((inR + kCrosstalk * inL) * cut) * boost;
		a = softClip (a, c.inLimit[0]);
		b = softClip (b, c.inLimit[1]);
		const float noiseGain = 0.5f + boost;
		a = a + (nextNoise (inputNoise[0]) * kNoiseLevel) * noiseGain;
		b = b + (nextNoise (inputNoise[1]) * kNoiseLevel) * noiseGain;
		meters.peakInL = std::max (meters.peakInL, std::fabs (a));
		meters.peakInR = std::max (meters.peakInR, std::fabs (b));
		left[i] = a;
		right[i] = b;
	};

	// High-pass: the first-order section, then the state-variable section.
	const auto highPassFirstStep = [&] (int i) {
		const float xL = left[i] + kCrosstalk * right[i];
		const float xR = right[i] + kCrosstalk * left[i];
		float gL = settledHighPass[0].gain, gR = settledHighPass[1].gain;
		if constexpr (Gliding)
		{
			gL = onePoleGain (ctl (kCtlHpfCoef, i) * c.tol[1]);
			gR = onePoleGain (ctl (kCtlHpfCoef, i) * c.tol[9]);
		}
		highPassIn[0][i] = xL;
		highPassIn[1][i] = xR;
		highPassFirst[0][i] = highPassStages[0].firstOrder (xL, gL, c.hpLimit[0]);
		highPassFirst[1][i] = highPassStages[1].firstOrder (xR, gR, c.hpLimit[1]);
	};
	const auto highPassSecondStep = [&] (int i) {
		SvfCoefficients kL = settledHighPass[0].svf, kR = settledHighPass[1].svf;
		if constexpr (Gliding)
		{
			kL = SvfCoefficients::of (ctl (kCtlHpfCoef, i) * c.tol[1]);
			kR = SvfCoefficients::of (ctl (kCtlHpfCoef, i) * c.tol[9]);
		}
		const float on = ctl (kCtlHpfOn, i);
		left[i] = highPassStages[0].secondOrder (highPassIn[0][i], highPassFirst[0][i], kL, on, c.hpLimit[0]);
		right[i] = highPassStages[1].secondOrder (highPassIn[1][i], highPassFirst[1][i], kR, on, c.hpLimit[1]);
	};

	// Color: up to the shaper's first saturation, then the rest.
	const auto colorShapeStep = [&] (int i) {
		const float amount = ctl (kCtlColorAmount, i);
		const float l = left[i], r = right[i];
		shaping[0][i] = colorStages[0].shape (l + kCrosstalk * r, amount, c.tol[2]);
		shaping[1][i] = colorStages[1].shape (r + kCrosstalk * l, amount, c.tol[10]);
	};
	const auto colorFinishStep = [&] (int i) {
		const float amount = ctl (kCtlColorAmount, i);
		const float makeup = ctl (kCtlColorGain, i);
		left[i] = colorStages[0].finish (shaping[0][i], amount, makeup);
		right[i] = colorStages[1].finish (shaping[1][i], amount, makeup);
	};

	// The low shelf and the high shelf.
	const auto shelfStep = [&] (ShelfStage (&stages)[2], const ShelfSetting& s, int i) {
		float gL = s.settledGain[0], gR = s.settledGain[1];
		if constexpr (Gliding)
		{
			gL = onePoleGain (ctl (s.coefControl, i) * c.tol[s.toleranceEntry]);
			gR = onePoleGain (ctl (s.coefControl, i) * c.tol[s.toleranceEntry + 8]);
		}
		const float gain = ctl (s.gainControl, i);
		const float l = left[i], r = right[i];
		left[i] = stages[0].process (l, r, gL, gain, s.limit[0], s.highShelf);
		right[i] = stages[1].process (r, l, gR, gain, s.limit[1], s.highShelf);
	};
	const auto lowShelfStep = [&] (int i) { shelfStep (lowShelves, c.lowShelf, i); };
	const auto highShelfStep = [&] (int i) { shelfStep (highShelves, c.highShelf, i); };

	// Shave: detectors and envelopes, the reduction, the cut.
	const auto shaveDetectStep = [&] (int i) {
		const float xL = left[i] + kCrosstalk * right[i];
		const float xR = right[i] + kCrosstalk * left[i];
		shaveIn[0][i] = xL;
		shaveIn[1][i] = xR;
		shaveMix[i] = shaveStage.detect (xL, xR, shave, ctl (kCtlShaveThresholdDb, i));
	};
	const auto shaveReduceStep = [&] (int i) {
		reduction[i] = shaveStage.reduce (shaveMix[i], ctl (kCtlShaveOn, i));
		meters.maxReduction = std::max (meters.maxReduction, reduction[i].db);
	};
	const auto shaveCutStep = [&] (int i) {
		left[i] = shaveStage.cut (0, shaveIn[0][i], reduction[i], shave);
		right[i] = shaveStage.cut (1, shaveIn[1][i], reduction[i], shave);
	};

	// Widen, hiss, then output gain, soft clip and noise.
	const auto outputStep = [&] (int i) {
		float l, r;
		widenStage.process (left[i], right[i], ctl (kCtlWidth, i), l, r);
		hissSource.process (l, r);
		const float cut = ctl (kCtlOutGainCut, i);
		const float boost = ctl (kCtlOutGainBoost, i);
		float oL = ((l + kCrosstalk * r) * cut) * boost;
		float oR = ((r + kCrosstalk * l) * cut) * boost;
		oL = softClip (oL, c.outLimit[0]);
		oR = softClip (oR, c.outLimit[1]);
		const float noiseGain = 0.5f + boost;
		oL = oL + (nextNoise (outputNoise[0]) * kNoiseLevel) * noiseGain;
		oR = oR + (nextNoise (outputNoise[1]) * kNoiseLevel) * noiseGain;
		output.left[start + i] = oL;
		output.right[start + i] = oR;
		meters.peakOutL = std::max (meters.peakOutL, std::fabs (oL));
		meters.peakOutR = std::max (meters.peakOutR, std::fabs (oR));
	};

	// 4. Chunk by chunk.
	for (; start < numSamples; start += kChunk)
	{
		const int count = static_cast<int> (std::min<int32> (kChunk, numSamples - start));
		if constexpr (Gliding)
		{
			// Smoothing: each value one step per sample.
			for (int k = 0; k < kNumControls; ++k)
			{
				SmoothedValue value = *controls[k];
				for (int i = 0; i < count; ++i)
				{
					smooth (value);
					ctl.perSample[k][i] = value.current;
				}
				*controls[k] = value;
			}
		}

		// Pass j: step s on sample j - s, from the end of the chain back to
		// its start. The passes that fill and drain the line skip the steps
		// whose sample lies outside the chunk. The output step writes sample
		// j - 10 before the input step reads sample j, and no sample is
		// written before it was read, so in-place processing stays safe.
		const auto pass = [&] (int j, auto allSteps) {
			const auto run = [&] (int step, const auto& stepOn) {
				const int i = j - step;
				if (allSteps || (i >= 0 && i < count))
					stepOn (i);
			};
			run (kStepOutput, outputStep);
			run (kStepShaveCut, shaveCutStep);
			run (kStepShaveReduce, shaveReduceStep);
			run (kStepShaveDetect, shaveDetectStep);
			run (kStepHighShelf, highShelfStep);
			run (kStepLowShelf, lowShelfStep);
			run (kStepColorFinish, colorFinishStep);
			run (kStepColorShape, colorShapeStep);
			run (kStepHighPassSecond, highPassSecondStep);
			run (kStepHighPassFirst, highPassFirstStep);
			run (kStepInput, inputStep);
		};
		constexpr int kLastStep = kNumSteps - 1;
		int j = 0;
		for (; j < std::min (kLastStep, count); ++j)
			pass (j, std::false_type ());
		for (; j < count; ++j)
			pass (j, std::true_type ());
		for (; j < count + kLastStep; ++j)
			pass (j, std::false_type ());
	}

	// 5. Meters of this block.
	blockPeaks[0] = meters.peakInL;
	blockPeaks[1] = meters.peakInR;
	blockPeaks[2] = meters.peakOutL;
	blockPeaks[3] = meters.peakOutR;
	blockGainReductionDb = meters.maxReduction;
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
