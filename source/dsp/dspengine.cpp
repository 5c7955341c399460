//------------------------------------------------------------------------
// LumBrask DSP engine: set-up, control values and the stage chain.
//------------------------------------------------------------------------
#include "dsp/dspengine.h"
#include "dsp/exactmathdouble.h"
#include "dsp/gainexponents.h"
#include "dsp/gaintables.h"
#include "dsp/tolerancedraw.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Talven {

namespace {

//------------------------------------------------------------------------
// Set-up formulas (double precision; tan, exp and the powers of ten are our
// own, so that no C library decides their bits)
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
	return exactTan (kPi * m / fs);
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
	return static_cast<float> (1.0 - exactExp (-1.0 / n));
}

/** A gain table entry (dB) as a linear gain, double precision. */
double gainOfStep (int32 step)
{
	return kGainOfStep[std::clamp<int32> (step, 0, kNumGainSteps - 1)];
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
	const int32 colorStep = std::clamp<int32> (steps.color, 0, kNumColorSteps - 1);
	colorAmount.target = colorAmountOfStep (colorStep);
	colorGain.target = static_cast<float> (kColorGainOfStep[colorStep]);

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
// The block is processed in chunks of up to 128 frames. The stages without
// feedback from one frame to the next run over the whole chunk at once: the
// input stage before the chunk's chain, the output stage's soft clip after
// it, each with the tanh of all its values in four-lane calls.
//
// The recursive stages in between run as an assembly line: the chain is cut
// into steps, each ending at a tanh (or the Shave detector's log10), and in
// pass j step s works on frame j - s: the high-pass's first section on
// frame j, its second section on frame j - 1, and so on down to Shave's cut
// with Widen, hiss and output gain. The steps of one pass are independent of
// each other, so their tanh calls go together, both channels and several
// steps in four-lane vectors that are computed side by side:
//   H: the high-pass's first section (left, right);
//   D: the high-pass's second section, band and low (left, right);
//   B: the low shelf (left, right) and the high shelf (left, right);
//   A: Color's second saturation (left, right) and the Shave reduction;
// then, after A is finished (Color's second saturation of frame i - 1
// updates the envelope that its first saturation of frame i reads),
//   C: Color's first saturation (left, right).
// A is left out while Color and the reduction are off. Every frame still gets exactly the
// arithmetic of a frame-by-frame loop, and every lane of a four-lane tanh
// gives exactTanh's bits.
//------------------------------------------------------------------------
namespace {

constexpr int kChunk = 128;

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

/** The steps of the assembly line; step s works on frame j - s in pass j. */
enum Step : int
{
	kStepHighPassFirst = 0,
	kStepHighPassSecond,
	kStepColorFirst,
	kStepColorSecond,
	kStepLowShelf,
	kStepHighShelf,
	kStepShaveDetect,
	kStepShaveReduce,
	kStepShaveCut, // then Widen, hiss and output gain, up to the output clip
	kNumSteps
};

/** The control values of one chunk: per frame while gliding, else the
    settled values. */
constexpr int kControlLanes = 16; // the fifteen values, padded to four vectors

template <bool Gliding>
struct ChunkControls
{
	float settled[kNumControls];
	alignas (16) float perSample[Gliding ? kChunk : 1][kControlLanes];

	float operator() (int control, int i) const
	{
		if constexpr (Gliding)
			return perSample[i][control];
		else
			return settled[control];
	}
};

/** While gliding, the filter terms of each frame that the smoothed
    tangents give: the one-pole gains and the high-pass's state-variable
    terms, left and right. */
struct GlidingCoefficients
{
	/** Frame i's terms are at index i & frameMask: 0 when the three
	    tangents stay put for the whole chunk (only frame 0's are formed). */
	int frameMask = 0;
	float highPassGain[2][kChunk];
	SvfCoefficients highPassSvf[2][kChunk];
	float lowShelfGain[2][kChunk];
	float highShelfGain[2][kChunk];
};

/** Per-block constants: the tolerances in single precision and the limits
    made of them. */
struct BlockConstants
{
	float tol[DspEngine::kNumTolerances];
	float inLimit[2];
	float hpLimit[2];
	float lowShelfLimit[2];
	float highShelfLimit[2];
	float outLimit[2];
};

struct BlockMeters
{
	float peakInL = 0.f, peakInR = 0.f, peakOutL = 0.f, peakOutR = 0.f;
	float maxReduction = 0.f;
};

/** Four soft clips: the drives in, the clipped values out. The drives are
    gathered into a vector from registers (not stored and read back as a
    vector, which would stall on the store); the results are stored and read
    as floats. Unused lanes clip 0 at 1. */
struct alignas (16) Lanes
{
	float v[4] = {};

	__m128 load () const { return _mm_setr_ps (v[0], v[1], v[2], v[3]); }
	void store (__m128 x) { _mm_store_ps (v, x); }
};

/** softClip (limit x tanh (drive / limit)) of N vectors side by side. */
template <int N>
__attribute__ ((always_inline)) inline void softClipLanes (__m128 (&drive)[N], const __m128 (&limit)[N])
{
	for (int k = 0; k < N; ++k)
		drive[k] = _mm_div_ps (drive[k], limit[k]);
	exactTanhLanes (drive);
	for (int k = 0; k < N; ++k)
		drive[k] = _mm_mul_ps (limit[k], drive[k]);
}

/** softClip of count values in place, all at one limit. */
void softClipChunk (float* values, int count, float limit)
{
	const __m128 l = _mm_set1_ps (limit);
	int i = 0;
	for (; i + 16 <= count; i += 16)
	{
		__m128 x[4] = {_mm_loadu_ps (values + i), _mm_loadu_ps (values + i + 4), _mm_loadu_ps (values + i + 8),
		               _mm_loadu_ps (values + i + 12)};
		const __m128 limits[4] = {l, l, l, l};
		softClipLanes (x, limits);
		for (int k = 0; k < 4; ++k)
			_mm_storeu_ps (values + i + 4 * k, x[k]);
	}
	for (; i < count; i += 4)
	{
		const int n = count - i < 4 ? count - i : 4;
		alignas (16) float lanes[4] = {};
		for (int k = 0; k < n; ++k)
			lanes[k] = values[i + k];
		__m128 x[1] = {_mm_load_ps (lanes)};
		const __m128 limits[1] = {l};
		softClipLanes (x, limits);
		_mm_store_ps (lanes, x[0]);
		for (int k = 0; k < n; ++k)
			values[i + k] = lanes[k];
	}
}

} // namespace

//------------------------------------------------------------------------
template <bool Gliding>
void DspEngine::processBlock (const ChannelPair& input, const ChannelPair& output, int32 numSamples)
{
	// 1. Tolerances in single precision, and the limits made of them, once per block.
	BlockConstants c;
	for (int k = 0; k < kNumTolerances; ++k)
		c.tol[k] = static_cast<float> (tolerances[k]);
	for (int ch = 0; ch < 2; ++ch)
	{
		const float* const tol = c.tol + 8 * ch;
		c.inLimit[ch] = kClipFactor * tol[0];
		c.hpLimit[ch] = kHighPassSaturation * tol[1];
		c.lowShelfLimit[ch] = kShelfSaturation * tol[3];
		c.highShelfLimit[ch] = kShelfSaturation * tol[4];
		c.outLimit[ch] = kClipFactor * tol[7];
	}

	// The limits of the H, D and B soft-clip lanes.
	const __m128 hLimit = _mm_setr_ps (c.hpLimit[0], c.hpLimit[1], 1.0f, 1.0f);
	const __m128 dLimit = _mm_setr_ps (c.hpLimit[0], c.hpLimit[0], c.hpLimit[1], c.hpLimit[1]);
	const __m128 bLimit =
	    _mm_setr_ps (c.lowShelfLimit[0], c.lowShelfLimit[1], c.highShelfLimit[0], c.highShelfLimit[1]);

	// 2. Control values, and the filter terms that depend only on values
	// that stay put in this block (all of them when no control value moves).
	BlockMeters meters;
	std::array<SmoothedValue*, kNumSmoothedValues> controls = smoothedValues ();
	ChunkControls<Gliding> ctl;
	GlidingCoefficients glide;
	float tangentsBefore[3] = {hpfCoef.current, lfCoef.current, hfCoef.current};
	for (int k = 0; k < kNumControls; ++k)
		ctl.settled[k] = controls[k]->current;

	const ShaveStage::Coefficients shave = shaveStage.coefficients ();
	HighPassStage::Coefficients settledHighPass[2] = {};
	float settledLowShelf[2] = {}, settledHighShelf[2] = {};
	if constexpr (!Gliding)
	{
		for (int ch = 0; ch < 2; ++ch)
		{
			const float* const tol = c.tol + 8 * ch;
			settledHighPass[ch] = HighPassStage::coefficients (ctl.settled[kCtlHpfCoef] * tol[1]);
			settledLowShelf[ch] = onePoleGain (ctl.settled[kCtlLfCoef] * tol[3]);
			settledHighShelf[ch] = onePoleGain (ctl.settled[kCtlHfCoef] * tol[4]);
		}
	}
	// Color and the Shave reduction use no tanh while they are settled off.
	const bool colorMayWork = Gliding || ctl.settled[kCtlColorAmount] > 0.f;
	const bool shaveMayWork = Gliding || ctl.settled[kCtlShaveOn] != 0.f;

	// 3. Per chunk: the signal passes from step to step in place in `left`
	// and `right`; a stage cut into several steps hands its inner values on
	// in the arrays after them.
	int32 start = 0;
	int count = 0;
	float left[kChunk], right[kChunk];
	float clip[2 * kChunk];         // soft-clip drives, then the clipped values: left, then right
	float highPassIn[2][kChunk];    // high-pass inputs, with crosstalk
	float highPassFirst[2][kChunk]; // outputs of its first section
	ColorStage::Shaping shaping[2][kChunk];
	float colorFirstClipped[2][kChunk];
	float shaveIn[2][kChunk]; // Shave inputs, with crosstalk
	float shaveMix[kChunk];   // envelope mix
	ShaveStage::Reduction reduction[kChunk];

	// Input gain and soft clip of the whole chunk, then the noise.
	const auto inputStage = [&] () {
		for (int i = 0; i < count; ++i)
		{
			const float inL = input.left[start + i];
			const float inR = input.right[start + i];
			const float cut = ctl (kCtlInGainCut, i);
			const float boost = ctl (kCtlInGainBoost, i);
			const float a = ((inL + kCrosstalk * inR) * cut) * boost;
			const float b = ((inR + kCrosstalk * inL) * cut) * boost;
			clip[i] = a;
			clip[count + i] = b;
		}
		softClipChunk (clip, count, c.inLimit[0]);
		softClipChunk (clip + count, count, c.inLimit[1]);
		for (int i = 0; i < count; ++i)
		{
			const float noiseGain = 0.5f + ctl (kCtlInGainBoost, i);
			const float a = clip[i] + (nextNoise (inputNoise[0]) * kNoiseLevel) * noiseGain;
			const float b = clip[count + i] + (nextNoise (inputNoise[1]) * kNoiseLevel) * noiseGain;
			meters.peakInL = std::max (meters.peakInL, std::fabs (a));
			meters.peakInR = std::max (meters.peakInR, std::fabs (b));
			left[i] = a;
			right[i] = b;
		}
	};

	// Output soft clip of the whole chunk (its arguments come from the
	// output step), then the noise.
	const auto outputStage = [&] () {
		softClipChunk (clip, count, c.outLimit[0]);
		softClipChunk (clip + count, count, c.outLimit[1]);
		for (int i = 0; i < count; ++i)
		{
			const float noiseGain = 0.5f + ctl (kCtlOutGainBoost, i);
			const float oL = clip[i] + (nextNoise (outputNoise[0]) * kNoiseLevel) * noiseGain;
			const float oR = clip[count + i] + (nextNoise (outputNoise[1]) * kNoiseLevel) * noiseGain;
			output.left[start + i] = oL;
			output.right[start + i] = oR;
			meters.peakOutL = std::max (meters.peakOutL, std::fabs (oL));
			meters.peakOutR = std::max (meters.peakOutR, std::fabs (oR));
		}
	};

	// One pass of the assembly line: step s on frame j - s. The passes that
	// fill and drain the line skip the steps whose frame lies outside the
	// chunk (their lanes carry unused arguments).
	const auto pass = [&] (int j, auto allSteps) {
		const auto active = [&] (int step) {
			const int i = j - step;
			return allSteps || (i >= 0 && i < count);
		};

		// Shave's cut, then Widen, hiss and output gain, up to the output
		// clip's argument; the detectors with their envelopes.
		if (active (kStepShaveCut))
		{
			const int i = j - kStepShaveCut;
			const float yL = shaveStage.cut (0, shaveIn[0][i], reduction[i], shave);
			const float yR = shaveStage.cut (1, shaveIn[1][i], reduction[i], shave);
			float l, r;
			widenStage.process (yL, yR, ctl (kCtlWidth, i), l, r);
			hissSource.process (l, r);
			const float cut = ctl (kCtlOutGainCut, i);
			const float boost = ctl (kCtlOutGainBoost, i);
			clip[i] = ((l + kCrosstalk * r) * cut) * boost;
			clip[count + i] = ((r + kCrosstalk * l) * cut) * boost;
		}
		if (active (kStepShaveDetect))
		{
			const int i = j - kStepShaveDetect;
			const float xL = left[i] + kCrosstalk * right[i];
			const float xR = right[i] + kCrosstalk * left[i];
			shaveIn[0][i] = xL;
			shaveIn[1][i] = xR;
			shaveMix[i] = shaveStage.detect (xL, xR, shave, ctl (kCtlShaveThresholdDb, i));
		}

		// A: Color's second saturation and the Shave reduction.
		Lanes a, aLimit;
		aLimit.v[0] = aLimit.v[1] = aLimit.v[2] = aLimit.v[3] = 1.0f;
		const int colorSecond = j - kStepColorSecond;
		const int reduce = j - kStepShaveReduce;
		const bool colorSecondWorks = colorMayWork && active (kStepColorSecond) && ctl (kCtlColorAmount, colorSecond) > 0.f;
		const bool reduceActive = active (kStepShaveReduce);
		const bool saturates = shaveMayWork && reduceActive && ShaveStage::reduces (shaveMix[reduce], ctl (kCtlShaveOn, reduce));
		if (colorSecondWorks)
		{
			a.v[0] = ColorStage::reshape (shaping[0][colorSecond], colorFirstClipped[0][colorSecond]);
			a.v[1] = ColorStage::reshape (shaping[1][colorSecond], colorFirstClipped[1][colorSecond]);
			aLimit.v[0] = shaping[0][colorSecond].a2;
			aLimit.v[1] = shaping[1][colorSecond].a2;
		}
		if (saturates)
		{
			a.v[2] = shaveMix[reduce];
			aLimit.v[2] = kMaxGainReductionDb;
		}

		// B: the two shelves.
		Lanes b;
		const int lowShelf = j - kStepLowShelf;
		const int highShelf = j - kStepHighShelf;
		float lowIn[2] = {}, highIn[2] = {};
		float lowG[2] = {settledLowShelf[0], settledLowShelf[1]};
		float highG[2] = {settledHighShelf[0], settledHighShelf[1]};
		if (active (kStepLowShelf))
		{
			const int i = lowShelf;
			if constexpr (Gliding)
			{
				lowG[0] = glide.lowShelfGain[0][i & glide.frameMask];
				lowG[1] = glide.lowShelfGain[1][i & glide.frameMask];
			}
			lowIn[0] = left[i] + kCrosstalk * right[i];
			lowIn[1] = right[i] + kCrosstalk * left[i];
			b.v[0] = lowShelves[0].drive (lowIn[0], lowG[0]);
			b.v[1] = lowShelves[1].drive (lowIn[1], lowG[1]);
		}
		if (active (kStepHighShelf))
		{
			const int i = highShelf;
			if constexpr (Gliding)
			{
				highG[0] = glide.highShelfGain[0][i & glide.frameMask];
				highG[1] = glide.highShelfGain[1][i & glide.frameMask];
			}
			highIn[0] = left[i] + kCrosstalk * right[i];
			highIn[1] = right[i] + kCrosstalk * left[i];
			b.v[2] = highShelves[0].drive (highIn[0], highG[0]);
			b.v[3] = highShelves[1].drive (highIn[1], highG[1]);
		}

		// D: the high-pass's second section.
		Lanes d;
		const int highPassSecond = j - kStepHighPassSecond;
		SvfCoefficients svf[2] = {settledHighPass[0].svf, settledHighPass[1].svf};
		if (active (kStepHighPassSecond))
		{
			const int i = highPassSecond;
			if constexpr (Gliding)
			{
				svf[0] = glide.highPassSvf[0][i & glide.frameMask];
				svf[1] = glide.highPassSvf[1][i & glide.frameMask];
			}
			highPassStages[0].secondOrderDrives (highPassFirst[0][i], svf[0], d.v[0], d.v[1]);
			highPassStages[1].secondOrderDrives (highPassFirst[1][i], svf[1], d.v[2], d.v[3]);
		}

		// H: the high-pass's first section.
		Lanes h;
		const int highPassFirstFrame = j - kStepHighPassFirst;
		float highPassG[2] = {settledHighPass[0].gain, settledHighPass[1].gain};
		if (active (kStepHighPassFirst))
		{
			const int i = highPassFirstFrame;
			if constexpr (Gliding)
			{
				highPassG[0] = glide.highPassGain[0][i & glide.frameMask];
				highPassG[1] = glide.highPassGain[1][i & glide.frameMask];
			}
			highPassIn[0][i] = left[i] + kCrosstalk * right[i];
			highPassIn[1][i] = right[i] + kCrosstalk * left[i];
			h.v[0] = highPassStages[0].firstOrderDrive (highPassIn[0][i], highPassG[0]);
			h.v[1] = highPassStages[1].firstOrderDrive (highPassIn[1][i], highPassG[1]);
		}

		// The tanh of H, D, B and (when it is used) A side by side.
		if (colorSecondWorks || saturates)
		{
			__m128 lanes[4] = {h.load (), d.load (), b.load (), a.load ()};
			const __m128 limits[4] = {hLimit, dLimit, bLimit, aLimit.load ()};
			softClipLanes (lanes, limits);
			a.store (lanes[3]);
			b.store (lanes[2]);
			d.store (lanes[1]);
			h.store (lanes[0]);
		}
		else
		{
			__m128 lanes[3] = {h.load (), d.load (), b.load ()};
			const __m128 limits[3] = {hLimit, dLimit, bLimit};
			softClipLanes (lanes, limits);
			b.store (lanes[2]);
			d.store (lanes[1]);
			h.store (lanes[0]);
		}

		// Finish A, B, D and H.
		if (active (kStepHighPassFirst))
		{
			const int i = highPassFirstFrame;
			highPassFirst[0][i] = highPassStages[0].firstOrderFinish (highPassIn[0][i], h.v[0]);
			highPassFirst[1][i] = highPassStages[1].firstOrderFinish (highPassIn[1][i], h.v[1]);
		}
		if (active (kStepColorSecond))
		{
			const int i = colorSecond;
			const float amount = ctl (kCtlColorAmount, i);
			const float makeup = ctl (kCtlColorGain, i);
			left[i] = colorStages[0].finish (shaping[0][i], a.v[0], amount, makeup);
			right[i] = colorStages[1].finish (shaping[1][i], a.v[1], amount, makeup);
		}
		if (reduceActive)
		{
			reduction[reduce] = shaveStage.reduce (saturates ? a.v[2] : 0.f, ctl (kCtlShaveOn, reduce));
			meters.maxReduction = std::max (meters.maxReduction, reduction[reduce].db);
		}
		if (active (kStepLowShelf))
		{
			const float gain = ctl (kCtlLfGain, lowShelf);
			left[lowShelf] = lowShelves[0].finish (lowIn[0], b.v[0], gain, false);
			right[lowShelf] = lowShelves[1].finish (lowIn[1], b.v[1], gain, false);
		}
		if (active (kStepHighShelf))
		{
			const float gain = ctl (kCtlHfGain, highShelf);
			left[highShelf] = highShelves[0].finish (highIn[0], b.v[2], gain, true);
			right[highShelf] = highShelves[1].finish (highIn[1], b.v[3], gain, true);
		}
		if (active (kStepHighPassSecond))
		{
			const int i = highPassSecond;
			const float on = ctl (kCtlHpfOn, i);
			left[i] = highPassStages[0].secondOrderFinish (highPassIn[0][i], highPassFirst[0][i], d.v[0], d.v[1], on);
			right[i] = highPassStages[1].secondOrderFinish (highPassIn[1][i], highPassFirst[1][i], d.v[2], d.v[3], on);
		}

		// C: Color's first saturation, after A (its envelope), when Color works.
		const int colorFirst = j - kStepColorFirst;
		if (active (kStepColorFirst))
		{
			const int i = colorFirst;
			const float amount = ctl (kCtlColorAmount, i);
			const float l = left[i], r = right[i];
			Lanes cLanes;
			cLanes.v[0] = colorStages[0].shape (l + kCrosstalk * r, amount, c.tol[2], shaping[0][i]);
			cLanes.v[1] = colorStages[1].shape (r + kCrosstalk * l, amount, c.tol[10], shaping[1][i]);
			if (colorMayWork && amount > 0.f)
			{
				__m128 lanes[1] = {cLanes.load ()};
				const __m128 limits[1] = {_mm_setr_ps (shaping[0][i].a1, shaping[1][i].a1, 1.0f, 1.0f)};
				softClipLanes (lanes, limits);
				cLanes.store (lanes[0]);
			}
			colorFirstClipped[0][i] = cLanes.v[0];
			colorFirstClipped[1][i] = cLanes.v[1];
		}
	};

	// 4. Chunk by chunk.
	for (; start < numSamples; start += kChunk)
	{
		count = static_cast<int> (std::min<int32> (kChunk, numSamples - start));
		if constexpr (Gliding)
		{
			// Smoothing: each value one step per frame, four values at a
			// time (the same arithmetic as smooth ()); then the filter terms.
			alignas (16) float current[kControlLanes] = {}, target[kControlLanes] = {},
			                   coefficient[kControlLanes] = {};
			for (int k = 0; k < kNumControls; ++k)
			{
				current[k] = controls[k]->current;
				target[k] = controls[k]->target;
				coefficient[k] = controls[k]->coefficient;
			}
			const __m128 snapBelow = _mm_set1_ps (kSnapThreshold);
			const __m128 snapAbove = _mm_set1_ps (-kSnapThreshold);
			constexpr int kVectors = kControlLanes / 4;
			__m128 value[kVectors], goal[kVectors], coef[kVectors];
			for (int v = 0; v < kVectors; ++v)
			{
				value[v] = _mm_load_ps (current + 4 * v);
				goal[v] = _mm_load_ps (target + 4 * v);
				coef[v] = _mm_load_ps (coefficient + 4 * v);
			}
			for (int i = 0; i < count; ++i)
			{
				for (int v = 0; v < kVectors; ++v) // four independent chains side by side
				{
					const __m128 d = _mm_sub_ps (goal[v], value[v]);
					const __m128 snap = _mm_and_ps (_mm_cmpgt_ps (d, snapAbove), _mm_cmplt_ps (d, snapBelow));
					const __m128 stepped = _mm_add_ps (_mm_mul_ps (d, coef[v]), value[v]);
					value[v] = _mm_or_ps (_mm_and_ps (snap, goal[v]), _mm_andnot_ps (snap, stepped));
					_mm_store_ps (ctl.perSample[i] + 4 * v, value[v]);
				}
			}
			for (int v = 0; v < kVectors; ++v)
				_mm_store_ps (current + 4 * v, value[v]);
			for (int k = 0; k < kNumControls; ++k)
				controls[k]->current = current[k];

			// Per frame: g = tangent x tolerance; G = g / (g + 1) for the
			// high-pass (left, right) and the low shelf (left, right) in one
			// vector, the high shelf's G and the high-pass's state-variable
			// terms in another.
			// Often only other values glide: then the tangents' terms are
			// formed once for the chunk.
			bool tangentsMove = false;
			for (int i = 0; i < count; ++i)
				tangentsMove = tangentsMove || ctl (kCtlHpfCoef, i) != tangentsBefore[0] ||
				               ctl (kCtlLfCoef, i) != tangentsBefore[1] || ctl (kCtlHfCoef, i) != tangentsBefore[2];
			const int last = count - 1;
			glide.frameMask = tangentsMove ? ~0 : 0;
			tangentsBefore[0] = ctl (kCtlHpfCoef, last);
			tangentsBefore[1] = ctl (kCtlLfCoef, last);
			tangentsBefore[2] = ctl (kCtlHfCoef, last);
			for (int i = 0; i < (tangentsMove ? count : 1); ++i)
			{
				const float hp = ctl (kCtlHpfCoef, i), lf = ctl (kCtlLfCoef, i), hf = ctl (kCtlHfCoef, i);
				const __m128 one = _mm_set1_ps (1.0f);
				const __m128 g1 = _mm_mul_ps (_mm_setr_ps (hp, hp, lf, lf), _mm_setr_ps (c.tol[1], c.tol[9], c.tol[3], c.tol[11]));
				const __m128 g2 = _mm_mul_ps (_mm_setr_ps (hf, hf, hp, hp), _mm_setr_ps (c.tol[4], c.tol[12], c.tol[1], c.tol[9]));
				alignas (16) float gains1[4], gains2[4], a1[4], ga1[4], gga1[4], g[4];
				_mm_store_ps (gains1, _mm_div_ps (g1, _mm_add_ps (g1, one)));
				_mm_store_ps (gains2, _mm_div_ps (g2, _mm_add_ps (g2, one)));
				const __m128 a1v = _mm_div_ps (one, _mm_add_ps (_mm_mul_ps (_mm_add_ps (g2, one), g2), one));
				const __m128 ga1v = _mm_mul_ps (g2, a1v);
				_mm_store_ps (a1, a1v);
				_mm_store_ps (ga1, ga1v);
				_mm_store_ps (gga1, _mm_mul_ps (g2, ga1v));
				_mm_store_ps (g, g2);
				for (int ch = 0; ch < 2; ++ch)
				{
					glide.highPassGain[ch][i] = gains1[ch];
					glide.lowShelfGain[ch][i] = gains1[2 + ch];
					glide.highShelfGain[ch][i] = gains2[ch];
					glide.highPassSvf[ch][i] = {g[2 + ch], a1[2 + ch], ga1[2 + ch], gga1[2 + ch]};
				}
			}
		}

		inputStage ();
		constexpr int kLastStep = kNumSteps - 1;
		int j = 0;
		for (; j < std::min (kLastStep, count); ++j)
			pass (j, std::false_type ());
		for (; j < count; ++j)
			pass (j, std::true_type ());
		for (; j < count + kLastStep; ++j)
			pass (j, std::false_type ());
		outputStage ();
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
