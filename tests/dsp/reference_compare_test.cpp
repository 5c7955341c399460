//------------------------------------------------------------------------
// LumBrask tests: the shipped engine against the literal model, bit for
// bit. Every block's output samples, block peaks and gain reduction, and
// the fifteen smoothed values after it, must be the same bits on both
// sides, over settings, glides, sample rates, block sizes, signals and
// mid-stream resets and rate changes.
//------------------------------------------------------------------------
#include "reference_engine.h"

#include "../../bench/testsignal.h"
#include "dsp/dspengine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Talven {
namespace {

using Reference::ReferenceEngine;

//------------------------------------------------------------------------
// Signals
//------------------------------------------------------------------------
enum class Signal
{
	Silence,
	FullScale, // low and high sines peaking at 0 dBFS
	Hot,       // the same at +12 dBFS
	Music,     // the benchmark's mastered-mix signal
	Dc,
	BurstThenSilence, // a hot burst, then digital silence: envelopes decay to 0
	NonFinite,        // music with a few NaN, infinite and huge samples
};

// Gives each signal the text used in test case names, so every string must stay letters and digits
// only; the fallback after the switch covers a value outside the listed enumerators.
const char* signalName (Signal signal)
{
	switch (signal)
	{
		case Signal::Silence: return "Silence";
		case Signal::FullScale: return "FullScale";
		case Signal::Hot: return "Hot";
		case Signal::Music: return "Music";
		case Signal::Dc: return "Dc";
		case Signal::BurstThenSilence: return "BurstThenSilence";
		case Signal::NonFinite: return "NonFinite";
	}
	return "?";
}

struct Stereo
{
	std::vector<float> left;
	std::vector<float> right;
};

// Builds the whole input once per case, before any block runs. Music and NonFinite come from the
// benchmark generator; the others are computed here sample by sample, in double, then rounded to
// float.
Stereo makeSignal (Signal signal, int frames, double sampleRate)
{
	// The signal is generated at a sensible rate whatever the engine runs at.
	const double rate = (sampleRate >= 8000.0) ? sampleRate : 48000.0;
	Stereo s;
	if (signal == Signal::Music || signal == Signal::NonFinite)
	{
		Bench::TestSignal music (frames, rate);
		s.left = music.left;
		s.right = music.right;
		if (signal == Signal::NonFinite)
		{
			const float nan = std::numeric_limits<float>::quiet_NaN ();
			const float inf = std::numeric_limits<float>::infinity ();
			// Each entry is a frame index and the values forced into the left and right channels
			// there. 1e30 is finite but far beyond any normal level.
			const struct
			{
				int at;
				float left, right;
			} bad[] = {{700, nan, 0.1f}, {1500, inf, -inf}, {2600, 0.2f, nan}, {3300, 1e30f, -1e30f},
			           {4100, -inf, 0.f}};
			for (const auto& b : bad)
			{
				// Entries past the end are skipped. With 4000 frames, the one at 4100 never lands.
				if (b.at < frames)
				{
					s.left[static_cast<size_t> (b.at)] = b.left;
					s.right[static_cast<size_t> (b.at)] = b.right;
				}
			}
		}
		return s;
	}
	// Zero-fills both channels first, so Silence and the unused Music branch below leave exact
	// zeros.
	s.left.assign (static_cast<size_t> (frames), 0.f);
	s.right.assign (static_cast<size_t> (frames), 0.f);
	constexpr double kTwoPi = 6.283185307179586;
	for (int i = 0; i < frames; ++i)
	{
		const double t = i / rate;
		double l = 0.0;
		double r = 0.0;
		switch (signal)
		{
			case Signal::Silence: break;
			case Signal::FullScale:
			case Signal::Hot:
			case Signal::BurstThenSilence:
			{
				// Only the first 2000 frames carry the burst. The rest stays at the zero written
				// above, so the envelopes have a long silent tail to decay in.
				if (signal == Signal::BurstThenSilence && i >= 2000)
					break;
				// Each channel is the sum of two sines at half amplitude, so its peak is at most
				// scale. That gives 1.0 for FullScale and 4.0, about +12 dB, for Hot and the
				// burst.
				const double scale = signal == Signal::FullScale ? 1.0 : 4.0;
				l = scale * (0.5 * std::sin (kTwoPi * 110.0 * t) + 0.5 * std::sin (kTwoPi * 9000.0 * t));
				// The right channel uses other frequencies and a 1-radian phase offset, so left
				// and right differ and the stereo stages see a side signal.
				r = scale * (0.5 * std::sin (kTwoPi * 73.0 * t + 1.0) + 0.5 * std::sin (kTwoPi * 6500.0 * t));
				break;
			}
			case Signal::Dc:
				l = 0.5;
				r = -0.25;
				break;
			case Signal::Music:
			case Signal::NonFinite: break;
		}
		s.left[static_cast<size_t> (i)] = static_cast<float> (l);
		s.right[static_cast<size_t> (i)] = static_cast<float> (r);
	}
	return s;
}

//------------------------------------------------------------------------
// Cases
//------------------------------------------------------------------------
struct Event
{
	// The kinds of action a case can insert between blocks. Each one is applied to both sides in
	// the same order.
	enum Kind
	{
		SetParams,
		Reset,
		SetSampleRate, // mid-stream; the steps stay
		Refuse,        // a count of 0 and a null pointer: meters must stay
	};
	// The index of the block this event precedes. Several events with the same index run in the
	// order they appear in the case's list.
	int atBlock;
	Kind kind;
	// Read only by SetParams. The rate field below is read only by SetSampleRate.
	ParamSteps steps {};
	double rate = 0.0;
};

struct Case
{
	std::string name;
	// This rate and the steps are both set before the first block, so they start settled rather
	// than gliding.
	double sampleRate = 48000.0;
	ParamSteps steps {};
	Signal signal = Signal::Music;
	// Block i has size blockSizes[i % n]. The last block is cut short to the frames left.
	std::vector<int> blockSizes {512}; // cycled
	// With the default single size of 512, this gives exactly 16 blocks.
	int frames = 8192;
	// When true, each side writes its output over its own copy of the input.
	bool inPlace = false;
	std::vector<Event> events;
};

// One setting per stage, all away from their defaults, used wherever a case needs every stage
// active at once.
ParamSteps allStagesOn ()
{
	ParamSteps s;
	s.inputGain = 36;
	s.hpf = 3;
	s.color = 40;
	s.lfFreq = 2;
	s.lfShape = 36;
	s.hfFreq = 1;
	s.hfShape = 12;
	s.shave = 40;
	s.widen = 40;
	s.outputGain = 12;
	return s;
}

/** Deterministic steps anywhere in (and slightly beyond) each range. */
ParamSteps randomSteps (std::uint32_t& state)
{
	// A 32-bit linear congruential step that wraps modulo 2^32. The low 8 bits are dropped before
	// the modulo because they have the shortest periods. For (-1, 4) the modulo is 6, giving -1 to
	// 4, one step beyond each end of the usual range.
	auto next = [&state] (int32 low, int32 high) {
		state = state * 1664525u + 1013904223u;
		return low + static_cast<int32> ((state >> 8) % static_cast<std::uint32_t> (high - low + 1));
	};
	ParamSteps s;
	// The calls run in a fixed order on the shared state, so the same seed always yields the same
	// sequence of ParamSteps.
	s.inputGain = next (-1, 49);
	s.hpf = next (-1, 4);
	s.color = next (-1, 41);
	s.lfFreq = next (-1, 4);
	s.lfShape = next (-1, 49);
	s.hfFreq = next (-1, 4);
	s.hfShape = next (-1, 49);
	s.shave = next (-1, 41);
	s.widen = next (-1, 41);
	s.outputGain = next (-1, 49);
	return s;
}

std::string rateName (double rate)
{
	// NaN must be caught first, because converting NaN to long long is undefined.
	if (std::isnan (rate))
		return "NaN";
	// Truncates: 19999.9 would read 19999. A negative rate yields a minus sign, which the caller
	// replaces, since test names allow only letters, digits and underscores.
	return std::to_string (static_cast<long long> (rate));
}

// Every case name must be unique, because it becomes the gtest parameter name.
std::vector<Case> allCases ()
{
	std::vector<Case> cases;
	auto add = [&cases] (Case c) { cases.push_back (std::move (c)); };

	// 1. Default steps on every signal.
	for (Signal signal : {Signal::Silence, Signal::FullScale, Signal::Hot, Signal::Music, Signal::Dc})
	{
		Case c;
		c.name = std::string ("Default_") + signalName (signal);
		c.signal = signal;
		add (c);
	}

	// 2. Every stage working on its own (a full-scale signal where the
	//    stage reacts to level).
	auto single = [&add] (std::string name, void (*set) (ParamSteps&, int), int value, Signal signal) {
		Case c;
		c.name = name + "_" + std::to_string (value);
		set (c.steps, value);
		c.signal = signal;
		add (c);
	};
	for (int v : {1, 2, 3})
		single ("Hpf", [] (ParamSteps& s, int v) { s.hpf = v; }, v, Signal::Music);
	for (int v : {1, 20, 40})
		single ("Color", [] (ParamSteps& s, int v) { s.color = v; }, v, Signal::FullScale);
	for (int v : {1, 20, 40})
		single ("Shave", [] (ParamSteps& s, int v) { s.shave = v; }, v, Signal::FullScale);
	for (int v : {0, 1, 20, 40})
		single ("Widen", [] (ParamSteps& s, int v) { s.widen = v; }, v, Signal::Music);
	for (int v : {0, 48})
		single ("InputGain", [] (ParamSteps& s, int v) { s.inputGain = v; }, v, Signal::FullScale);
	for (int v : {0, 48})
		single ("OutputGain", [] (ParamSteps& s, int v) { s.outputGain = v; }, v, Signal::FullScale);
	// Eight shelf settings, four frequency steps times two shapes, each tried on the low and the
	// high shelf separately with the other shelf left at its default.
	for (int freq = 0; freq < 4; ++freq)
	{
		for (int shape : {12, 36})
		{
			Case lf;
			lf.name = "LowShelf_" + std::to_string (freq) + "_" + std::to_string (shape);
			lf.steps.lfFreq = freq;
			lf.steps.lfShape = shape;
			lf.signal = Signal::Hot;
			add (lf);
			Case hf;
			hf.name = "HighShelf_" + std::to_string (freq) + "_" + std::to_string (shape);
			hf.steps.hfFreq = freq;
			hf.steps.hfShape = shape;
			hf.signal = Signal::Hot;
			add (hf);
		}
	}

	// 3. All stages at once, on every signal; out-of-range steps.
	for (Signal signal : {Signal::Silence, Signal::FullScale, Signal::Hot, Signal::Music, Signal::Dc})
	{
		Case c;
		c.name = std::string ("AllStages_") + signalName (signal);
		c.steps = allStagesOn ();
		c.signal = signal;
		add (c);
	}
	{
		Case c;
		c.name = "OutOfRangeSteps";
		// Brace-initialises the ten step fields in ParamSteps declaration order, mixing values
		// below and above their ranges.
		c.steps = {-5, -1, 99, -3, 70, 9, -2, 77, 50, 60};
		c.signal = Signal::Hot;
		add (c);
		// Reuses c, so the Hot signal carries over and only the name and steps change.
		c.name = "OutOfRangeStepsLow";
		c.steps = {-5, 9, -1, 9, -7, -3, 70, -1, -9, -1};
		add (c);
	}

	// 4. Glides: one change, long enough for every value to settle and snap;
	//    and back; and new random steps every few blocks.
	{
		// The cases in this block reuse c, so each one inherits the previous one's fields unless
		// it sets them again. GlideFromStart keeps the 512, 1, 7, 4096, 65 cycle, and GlideAt8000
		// keeps the frame-independent fields of GlideThereAndBack apart from those it resets.
		Case c;
		c.name = "GlideToAllStagesAndSettle";
		c.frames = 48000;
		c.blockSizes = {512, 1, 7, 4096, 65};
		// Block 2 starts after 512 + 1 samples, so the engine runs settled briefly before the
		// glide begins.
		c.events = {{2, Event::SetParams, allStagesOn ()}};
		add (c);
		c.name = "GlideFromStart"; // the processor's order: rate first, then steps
		c.frames = 24000;
		c.events = {{0, Event::SetParams, allStagesOn ()}};
		add (c);
		c.name = "GlideThereAndBack";
		c.frames = 30000;
		c.signal = Signal::Hot;
		c.events = {{1, Event::SetParams, allStagesOn ()}, {4, Event::SetParams, ParamSteps {}}};
		add (c);
		c.name = "GlideAt8000";
		c.sampleRate = 8000.0;
		c.frames = 12000;
		c.signal = Signal::Music;
		c.events = {{3, Event::SetParams, allStagesOn ()}};
		add (c);
	}
	for (int every : {1, 3})
	{
		Case c;
		c.name = "RandomStepsEvery" + std::to_string (every) + "Blocks";
		c.frames = 24000;
		c.signal = Signal::FullScale;
		c.blockSizes = {64, 300, 7, 1024};
		// A separate seed per case, carried through every randomSteps call, so the two cases get
		// different but repeatable scripts.
		std::uint32_t seed = 12345u + static_cast<std::uint32_t> (every);
		for (int block = 0; block < 200; block += every)
			c.events.push_back ({block, Event::SetParams, randomSteps (seed)});
		add (c);
	}

	// 5. Sample rates, all stages on (set before the first block).
	for (double rate : {44100.0, 48000.0, 96000.0, 22050.0, 8000.0, 40.0, 0.0, -1.0,
	                    std::numeric_limits<double>::quiet_NaN ()})
	{
		Case c;
		c.name = "Rate_" + rateName (rate);
		// rateName(-1) would give "-1", which is not a valid test name.
		if (rate < 0.0)
			c.name = "Rate_Negative";
		c.sampleRate = rate;
		c.steps = allStagesOn ();
		c.signal = Signal::FullScale;
		c.blockSizes = {512, 33};
		add (c);
		// A second case at the same rate that glides back to the default steps at block 1, so each
		// rate is also checked while values move.
		c.name += "_Glide";
		c.events = {{1, Event::SetParams, ParamSteps {}}};
		add (c);
	}
	{
		Case c;
		c.name = "Rate_22050_HighShelfCeiling";
		c.sampleRate = 22050.0;
		c.steps.hfFreq = 3;
		c.steps.hfShape = 40;
		c.signal = Signal::Hot;
		add (c);
	}

	// Decay into silence after switching Color and Shave off: the states and
	// envelopes run down to the flush threshold (fast at low rates).
	for (double rate : {40.0, 8000.0})
	{
		Case c;
		c.name = "DecayToSilence_" + rateName (rate);
		c.sampleRate = rate;
		c.steps = allStagesOn ();
		c.signal = Signal::BurstThenSilence;
		// At 40 Hz, 8000 frames is already 200 seconds of engine time. The longer run is only
		// needed at 8000 Hz.
		c.frames = rate < 100.0 ? 8000 : 60000;
		c.blockSizes = {256, 1, 31}; // 96 samples a block on average
		// ... and back on, so that what the memory kept reaches the output.
		c.events = {{4, Event::SetParams, ParamSteps {}}, {(c.frames * 9 / 10) / 96, Event::SetParams, allStagesOn ()}};
		add (c);
	}
	{
		Case c;
		c.name = "Rate_OddFraction";
		// A rate with a fractional part, so any figure derived from it is not a round number.
		c.sampleRate = 19999.9;
		c.steps = allStagesOn ();
		c.steps.hfFreq = 3;
		c.signal = Signal::FullScale;
		add (c);
	}

	// A few bad input samples: the outputs near them are not numbers, and the
	// states that became non-finite restart from 0 on both sides.
	{
		Case c;
		c.name = "NonFiniteInput";
		c.steps = allStagesOn ();
		c.signal = Signal::NonFinite;
		c.blockSizes = {64, 7};
		add (c);
		// Same signal and block sizes as above, but with every stage at its default steps.
		c.name = "NonFiniteInputDefaultSteps";
		c.steps = ParamSteps {};
		add (c);
	}

	// 6. Block sizes, in and out of place: settled, then a glide from about
	//    sample 3000 on.
	for (int size : {1, 7, 32, 64, 65, 512, 4096})
	{
		for (bool inPlace : {false, true})
		{
			Case c;
			c.name = "Block_" + std::to_string (size) + (inPlace ? "_InPlace" : "_OutOfPlace");
			c.steps = allStagesOn ();
			c.blockSizes = {size};
			c.inPlace = inPlace;
			c.frames = 9000;
			c.signal = Signal::Music;
			// Rounds up to the first block that starts at or after sample 3000. For size 7 that is
			// 3006 / 7 = 429, starting at sample 3003; for 4096 it is block 1, starting at 4096.
			c.events = {{(3000 + size - 1) / size, Event::SetParams, ParamSteps {}}};
			add (c);
		}
	}
	{
		Case c;
		c.name = "Block_Varying_InPlace";
		c.blockSizes = {1, 7, 300, 65, 4096, 2, 33, 1024, 64, 511};
		c.inPlace = true;
		c.frames = 20000;
		c.events = {{3, Event::SetParams, allStagesOn ()}, {9, Event::SetParams, ParamSteps {}}};
		add (c);
	}

	// 7. Mid-stream reset, rate changes and refused blocks.
	{
		Case c;
		c.name = "ResetMidStream";
		c.steps = allStagesOn ();
		c.signal = Signal::Hot;
		c.frames = 12000;
		// Resets once with all stages on, then glides to defaults, then resets again with the
		// defaults as targets.
		c.events = {{4, Event::Reset}, {5, Event::SetParams, ParamSteps {}}, {7, Event::Reset}};
		add (c);
		// Keeps the Hot signal and 12000 frames from the case above. The reset lands one block
		// into the glide.
		c.name = "ResetDuringGlide";
		c.steps = ParamSteps {};
		c.events = {{2, Event::SetParams, allStagesOn ()}, {3, Event::Reset}};
		add (c);
		c.name = "SampleRateMidStream";
		// Changes rate twice while the values glide, and finally to 0, an invalid rate. The set-up
		// comparison runs after each change.
		c.events = {{2, Event::SetParams, allStagesOn ()},
		            {4, Event::SetSampleRate, {}, 96000.0},
		            {8, Event::SetSampleRate, {}, 22050.0},
		            {10, Event::SetParams, ParamSteps {}},
		            {12, Event::SetSampleRate, {}, 0.0}};
		add (c);
		c.name = "RefusedBlocks";
		// Refusals are tried before anything runs, in the middle of the stream and just after a
		// glide starts, when refused calls must not advance the smoothing.
		c.events = {{0, Event::Refuse}, {3, Event::Refuse}, {4, Event::SetParams, allStagesOn ()},
		            {6, Event::Refuse}};
		add (c);
	}
	return cases;
}

//------------------------------------------------------------------------
// Runner
//------------------------------------------------------------------------
bool sameBits (float a, float b)
{
	// A byte comparison rather than ==, so +0 and -0 count as different and a NaN equals only an
	// identical NaN.
	return std::memcmp (&a, &b, sizeof (float)) == 0;
}

/** Outputs and meters: the same bits, or both not a number (the sign and
    payload of a NaN carry no meaning). */
bool sameValue (float a, float b)
{
	return sameBits (a, b) || (std::isnan (a) && std::isnan (b));
}

std::string floatText (float v)
{
	char text[64];
	// %.9g is enough digits to round-trip a float. %a shows its exact bits in hexadecimal.
	std::snprintf (text, sizeof (text), "%.9g (%a)", static_cast<double> (v), static_cast<double> (v));
	return text;
}

/** Both sides run the same script; the first difference fails the case. */
class Comparison
{
public:
	// Keeps only a reference to the case, so the Case must outlive the Comparison. In the test
	// below it is the gtest parameter, held for the whole test.
	explicit Comparison (const Case& c) : c (c)
	{
		// Steps before the rate, so that every control value starts at its
		// target (settled); glides come from the case's events.
		holder.setParams (c.steps);
		reference.setParams (c.steps);
		holder.setSampleRate (c.sampleRate);
		reference.setSampleRate (c.sampleRate);
		// Both sides reset last, from the same steps and rate, so the set-up comparison in run
		// sees two fresh states.
		holder.reset ();
		reference.reset ();
	}

	/** Runs the whole case; false after the first difference. */
	bool run ()
	{
		const Stereo input = makeSignal (c.signal, c.frames, c.sampleRate);
		// Checks the constructor's work before any audio, so a set-up mismatch is reported as such
		// rather than as a sample difference.
		if (!compareSetUp ())
			return false;
		int position = 0;
		// The block counter drives both the size cycle and the event schedule. An event whose
		// block is never reached does nothing.
		for (int block = 0; position < c.frames; ++block)
		{
			if (!applyEvents (block))
				return false;
			const int size = std::min (c.blockSizes[static_cast<size_t> (block) % c.blockSizes.size ()],
			                           c.frames - position);
			if (!processBlock (input, position, size, block))
				return false;
			position += size;
		}
		return true;
	}

private:
	bool compareSetUp ()
	{
		const DspEngine& engine = holder.getEngine ();
		// Bitwise, so a NaN rate passes only if both sides stored the same NaN. The second memcmp
		// assumes the engine's tolerance array is at least as large as the model's.
		if (std::memcmp (&engine.sampleRate, &reference.sampleRate, sizeof (double)) != 0 ||
		    std::memcmp (engine.tolerances, reference.tolerances, sizeof (reference.tolerances)) != 0)
		{
			ADD_FAILURE () << "sample rate or tolerances differ after set-up";
			return false;
		}
		return compareSmoothed ("set-up") && compareStates ("set-up");
	}

	bool compareSmoothed (const std::string& where)
	{
		auto values = holder.getEngine ().smoothedValues ();
		for (int k = 0; k < Reference::kNumSmoothed; ++k)
		{
			const Reference::Smoothed& r = reference.smoothed[k];
			// Index k must name the same value on both sides: the model's array order and the
			// engine's smoothedValues order have to agree.
			const SmoothedValue& e = *values[static_cast<size_t> (k)];
			// Current, target and coefficient are all compared. A matching current value with a
			// different coefficient would only diverge on later blocks.
			if (!sameBits (e.current, r.current) || !sameBits (e.target, r.target) ||
			    !sameBits (e.coefficient, r.coefficient))
			{
				ADD_FAILURE () << where << ": smoothed value " << k << " differs: engine current "
				               << floatText (e.current) << " target " << floatText (e.target)
				               << " coefficient " << floatText (e.coefficient) << "; reference current "
				               << floatText (r.current) << " target " << floatText (r.target)
				               << " coefficient " << floatText (r.coefficient);
				return false;
			}
		}
		return true;
	}

	/** Every filter, envelope, noise and coefficient member: a state that
	    does not reach the output yet (Color's memory while it is off, a
	    flushed envelope) must agree as well. */
	bool compareStates (const std::string& where)
	{
		const DspEngine& e = holder.getEngine ();
		const ReferenceEngine& r = reference;
		struct Pair
		{
			const char* name;
			float engine;
			float model;
		};
		const Pair floats[] = {
		    {"highPass onePoleState L", e.highPassStages[0].onePoleState, r.hpOnePole[0]},
		    {"highPass onePoleState R", e.highPassStages[1].onePoleState, r.hpOnePole[1]},
		    {"highPass svfState1 L", e.highPassStages[0].svfState1, r.hpSvf1[0]},
		    {"highPass svfState1 R", e.highPassStages[1].svfState1, r.hpSvf1[1]},
		    {"highPass svfState2 L", e.highPassStages[0].svfState2, r.hpSvf2[0]},
		    {"highPass svfState2 R", e.highPassStages[1].svfState2, r.hpSvf2[1]},
		    {"color highPassState L", e.colorStages[0].highPassState, r.colorHighPassState[0]},
		    {"color highPassState R", e.colorStages[1].highPassState, r.colorHighPassState[1]},
		    {"color highPassCoef L", e.colorStages[0].highPassCoef, r.colorHighPassCoef[0]},
		    {"color highPassCoef R", e.colorStages[1].highPassCoef, r.colorHighPassCoef[1]},
		    {"color attackCoef L", e.colorStages[0].attackCoef, r.colorAttackCoef[0]},
		    {"color attackCoef R", e.colorStages[1].attackCoef, r.colorAttackCoef[1]},
		    {"color releaseCoef L", e.colorStages[0].releaseCoef, r.colorReleaseCoef[0]},
		    {"color releaseCoef R", e.colorStages[1].releaseCoef, r.colorReleaseCoef[1]},
		    {"color envelope L", e.colorStages[0].envelope, r.colorEnvelope[0]},
		    {"color envelope R", e.colorStages[1].envelope, r.colorEnvelope[1]},
		    {"lowShelf state L", e.lowShelves[0].state, r.lowShelfState[0]},
		    {"lowShelf state R", e.lowShelves[1].state, r.lowShelfState[1]},
		    {"highShelf state L", e.highShelves[0].state, r.highShelfState[0]},
		    {"highShelf state R", e.highShelves[1].state, r.highShelfState[1]},
		    {"shave detectorCoef L", e.shaveStage.detectorCoef[0], r.shaveDetectorCoef[0]},
		    {"shave detectorCoef R", e.shaveStage.detectorCoef[1], r.shaveDetectorCoef[1]},
		    {"shave cutCoef L", e.shaveStage.cutCoef[0], r.shaveCutCoef[0]},
		    {"shave cutCoef R", e.shaveStage.cutCoef[1], r.shaveCutCoef[1]},
		    {"shave detectorStates L 1", e.shaveStage.detectorStates[0][0], r.shaveDetector1[0]},
		    {"shave detectorStates L 2", e.shaveStage.detectorStates[0][1], r.shaveDetector2[0]},
		    {"shave detectorStates R 1", e.shaveStage.detectorStates[1][0], r.shaveDetector1[1]},
		    {"shave detectorStates R 2", e.shaveStage.detectorStates[1][1], r.shaveDetector2[1]},
		    {"shave cutState L", e.shaveStage.cutState[0], r.shaveCutState[0]},
		    {"shave cutState R", e.shaveStage.cutState[1], r.shaveCutState[1]},
		    {"shave attackCoef", e.shaveStage.attackCoef, r.shaveAttackCoef},
		    {"shave fastReleaseCoef", e.shaveStage.fastReleaseCoef, r.shaveFastReleaseCoef},
		    {"shave slowReleaseCoef", e.shaveStage.slowReleaseCoef, r.shaveSlowReleaseCoef},
		    {"shave fastEnvelope", e.shaveStage.fastEnvelope, r.shaveFastEnvelope},
		    {"shave slowEnvelope", e.shaveStage.slowEnvelope, r.shaveSlowEnvelope},
		    {"shave gainReductionDb", e.shaveStage.gainReductionDb, r.shaveGainReductionDb},
		    {"widen sideLowPassState", e.widenStage.sideLowPassState, r.widenSideLowPassState},
		    {"widen sideLowPassCoef", e.widenStage.sideLowPassCoef, r.widenSideLowPassCoef},
		    {"widen gainLeft", e.widenStage.gainLeft, r.widenGain[0]},
		    {"widen gainRight", e.widenStage.gainRight, r.widenGain[1]},
		    {"hiss lowPassState L", e.hissSource.lowPassState[0], r.hissLowPassState[0]},
		    {"hiss lowPassState R", e.hissSource.lowPassState[1], r.hissLowPassState[1]},
		    {"hiss lowPassCoef", e.hissSource.lowPassCoef, r.hissLowPassCoef},
		};
		// Stops at the first state that differs, so the report names the earliest member in this
		// list, not necessarily the first one to go wrong.
		for (const Pair& pair : floats)
		{
			if (!sameBits (pair.engine, pair.model))
			{
				ADD_FAILURE () << where << ": " << pair.name << " engine " << floatText (pair.engine)
				               << ", reference " << floatText (pair.model);
				return false;
			}
		}
		// The eighteen noise generator states, paired with the model's array index by index. Their
		// order only needs to match between the two arrays.
		const std::uint32_t engineNoise[18] = {
		    e.inputNoise[0],          e.inputNoise[1],         e.highPassStages[0].noise, e.highPassStages[1].noise,
		    e.colorStages[0].noise,   e.colorStages[1].noise,  e.lowShelves[0].noise,     e.lowShelves[1].noise,
		    e.highShelves[0].noise,   e.highShelves[1].noise,  e.shaveStage.noise[0],     e.shaveStage.noise[1],
		    e.widenStage.midNoise,    e.widenStage.sideNoise,  e.outputNoise[0],          e.outputNoise[1],
		    e.hissSource.noise[0],    e.hissSource.noise[1]};
		const std::uint32_t modelNoise[18] = {
		    r.inputNoise[0],     r.inputNoise[1],     r.hpNoise[0],        r.hpNoise[1],
		    r.colorNoise[0],     r.colorNoise[1],     r.lowShelfNoise[0],  r.lowShelfNoise[1],
		    r.highShelfNoise[0], r.highShelfNoise[1], r.shaveNoise[0],     r.shaveNoise[1],
		    r.widenMidNoise,     r.widenSideNoise,    r.outputNoise[0],    r.outputNoise[1],
		    r.hissNoise[0],      r.hissNoise[1]};
		for (int k = 0; k < 18; ++k)
		{
			if (engineNoise[k] != modelNoise[k])
			{
				ADD_FAILURE () << where << ": noise state " << k << " engine " << engineNoise[k]
				               << ", reference " << modelNoise[k];
				return false;
			}
		}
		return true;
	}

	bool compareMeters (const std::string& where)
	{
		// Four block peaks, then the block gain reduction. NaN peaks pass whatever their sign or
		// payload.
		for (int k = 0; k < 4; ++k)
		{
			if (!sameValue (holder.blockPeaks[k], reference.blockPeaks[k]))
			{
				ADD_FAILURE () << where << ": blockPeaks[" << k << "] engine "
				               << floatText (holder.blockPeaks[k]) << ", reference "
				               << floatText (reference.blockPeaks[k]);
				return false;
			}
		}
		if (!sameValue (holder.blockGainReductionDb, reference.blockGainReductionDb))
		{
			ADD_FAILURE () << where << ": blockGainReductionDb engine "
			               << floatText (holder.blockGainReductionDb) << ", reference "
			               << floatText (reference.blockGainReductionDb);
			return false;
		}
		return true;
	}

	bool applyEvents (int block)
	{
		// Scans every event for every block. That is cheap at these counts, and it keeps events
		// for the same block in list order.
		for (const Event& event : c.events)
		{
			if (event.atBlock != block)
				continue;
			switch (event.kind)
			{
				case Event::SetParams:
					holder.setParams (event.steps);
					reference.setParams (event.steps);
					break;
				case Event::Reset:
					holder.reset ();
					reference.reset ();
					// Checks that a reset clears the meters and states alike on both sides. The
					// smoothed values are checked with the next block.
					if (!compareMeters ("reset") || !compareStates ("reset"))
						return false;
					break;
				case Event::SetSampleRate:
					holder.setSampleRate (event.rate);
					reference.setSampleRate (event.rate);
					// A rate change reruns the set-up comparison: rate, tolerances, smoothed
					// values and states.
					if (!compareSetUp ())
						return false;
					break;
				case Event::Refuse:
				{
					// Zeroed buffers. Neither call should touch them, and the call with four
					// frames has a null right output.
					float l[4] = {};
					float r[4] = {};
					// Two calls each side: a count of 0, then a null output pointer. After both,
					// the meters and smoothed values must match each other as before.
					holder.process ({l, r}, {l, r}, 0);
					reference.process (l, r, l, r, 0);
					holder.process ({l, r}, {l, nullptr}, 4);
					reference.process (l, r, l, nullptr, 4);
					if (!compareMeters ("refused block before block " + std::to_string (block)) ||
					    !compareSmoothed ("refused block before block " + std::to_string (block)))
						return false;
					break;
				}
			}
		}
		return true;
	}

	bool processBlock (const Stereo& input, int position, int size, int block)
	{
		const auto first = static_cast<size_t> (position);
		const auto count = static_cast<size_t> (size);
		// Copies the block's samples out of the whole input, so neither side can alter the other's
		// input or the input later blocks use.
		auto slice = [&] (const std::vector<float>& v) {
			return std::vector<float> (v.begin () + static_cast<std::ptrdiff_t> (first),
			                           v.begin () + static_cast<std::ptrdiff_t> (first + count));
		};
		// Each side gets its own copy of the input; out of place, the outputs
		// start as garbage so that an unwritten sample shows.
		std::vector<float> engineInL = slice (input.left), engineInR = slice (input.right);
		std::vector<float> refInL = engineInL, refInR = engineInR;
		std::vector<float> engineOutL (count, 1234.5f), engineOutR (count, -1234.5f);
		std::vector<float> refOutL (count, 1234.5f), refOutR (count, -1234.5f);
		// In place, each side's output pointers are its own input copies, so both engines read and
		// write the same buffer.
		float* eOutL = c.inPlace ? engineInL.data () : engineOutL.data ();
		float* eOutR = c.inPlace ? engineInR.data () : engineOutR.data ();
		float* rOutL = c.inPlace ? refInL.data () : refOutL.data ();
		float* rOutR = c.inPlace ? refInR.data () : refOutR.data ();

		holder.process ({engineInL.data (), engineInR.data ()}, {eOutL, eOutR}, size);
		reference.process (refInL.data (), refInR.data (), rOutL, rOutR, size);

		const std::string where = "block " + std::to_string (block) + " (samples " +
		                          std::to_string (position) + ".." + std::to_string (position + size - 1) + ")";
		for (int ch = 0; ch < 2; ++ch)
		{
			const float* e = ch == 0 ? eOutL : eOutR;
			const float* r = ch == 0 ? rOutL : rOutR;
			// A byte-equal channel is accepted at once. Otherwise the loop below still passes if
			// the only differences are between NaNs.
			if (std::memcmp (e, r, count * sizeof (float)) == 0)
				continue; // the common case, at once
			for (size_t i = 0; i < count; ++i)
			{
				if (!sameValue (e[i], r[i]))
				{
					ADD_FAILURE () << where << ": first difference on channel " << (ch == 0 ? "left" : "right")
					               << " at sample " << (first + i) << ": engine " << floatText (e[i])
					               << ", reference " << floatText (r[i]);
					return false;
				}
			}
		}
		// The order of checks decides which difference is reported first: samples, then meters,
		// then smoothed values, then states.
		return compareMeters (where) && compareSmoothed (where) && compareStates (where);
	}

	const Case& c;
	DspEngineHolder holder;
	// Model and shipped engine are built side by side. Every call in this class goes to both, in
	// the same order.
	ReferenceEngine reference;
};

//------------------------------------------------------------------------
class ReferenceCompare : public ::testing::TestWithParam<Case>
{
};

TEST_P (ReferenceCompare, EngineMatchesModelBitForBit)
{
	// GetParam returns the case gtest holds for this test, which outlives comparison as the
	// constructor requires.
	Comparison comparison (GetParam ());
	EXPECT_TRUE (comparison.run ());
}

// Each case's own name becomes the test name, so the names in allCases must be unique and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P (Cases, ReferenceCompare, ::testing::ValuesIn (allCases ()),
                          [] (const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

//------------------------------------------------------------------------
// The model's own anchors: the set-up figures it must reproduce, so that a
// fault shared by both sides would still show here.
//------------------------------------------------------------------------
TEST (ReferenceModel, SetUpFiguresAt44100)
{
	// Default-constructed. The exact figures below are the ones this test expects from that state,
	// at 44.1 kHz.
	ReferenceEngine model;
	const double expectedTolerances[16] = {
	    0.99430289900291347, 1.0068557601706323, 1.002500909214781,  1.0073795044957934,
	    0.99231138812894748, 1.0058911387977483, 0.99498261615757688, 1.0096934451735915,
	    1.0086660795745537,  1.0032170292922731, 1.0086069298029363,  0.99256559611471207,
	    1.0079640077127334,  0.99099268443036836, 0.99980524439638996, 1.0072590156570385};
	for (int k = 0; k < 16; ++k)
		EXPECT_EQ (model.tolerances[k], expectedTolerances[k]) << "tolerance " << k;

	EXPECT_EQ (model.smoothed[Reference::kInGainCut].coefficient, 0.0011331444f);
	EXPECT_EQ (model.colorAttackCoef[0], 0.0018878605f);
	EXPECT_EQ (model.colorReleaseCoef[1], 0.00010306622f);
	EXPECT_EQ (model.shaveAttackCoef, 0.022420574f);
	EXPECT_EQ (model.shaveFastReleaseCoef, 0.0011331444f);
	EXPECT_EQ (model.shaveSlowReleaseCoef, 0.00028340655f);
	EXPECT_EQ (model.smoothed[Reference::kHpfCoef].target, 0.0021371411f);

	// Seeds: consecutive rows of the seed order differ by 0x9E3779B9.
	const std::uint32_t inOrder[18] = {
	    model.inputNoise[0],     model.inputNoise[1],     model.hpNoise[0],       model.hpNoise[1],
	    model.colorNoise[0],     model.colorNoise[1],     model.lowShelfNoise[0], model.lowShelfNoise[1],
	    model.highShelfNoise[0], model.highShelfNoise[1], model.shaveNoise[1],    model.shaveNoise[0],
	    model.widenSideNoise,    model.widenMidNoise,     model.outputNoise[0],   model.outputNoise[1],
	    model.hissNoise[0],      model.hissNoise[1]};
	for (int k = 1; k < 18; ++k)
		EXPECT_EQ (static_cast<std::uint32_t> (inOrder[k] - inOrder[k - 1]), 0x9E3779B9u) << "seed " << k;
}

TEST (ReferenceModel, ControlTargets)
{
	ReferenceEngine model;
	ParamSteps s;
	s.inputGain = 0;
	s.color = 40;
	s.widen = 1;
	s.shave = 41;
	model.setParams (s);
	// Input gain 0 sets the cut target below unity and leaves the boost target at 1.
	EXPECT_EQ (model.smoothed[Reference::kInGainCut].target, 0.25118864f);
	EXPECT_EQ (model.smoothed[Reference::kInGainBoost].target, 1.f);
	EXPECT_EQ (model.smoothed[Reference::kColorAmount].target, 1.f);
	EXPECT_EQ (model.smoothed[Reference::kColorGain].target, 1.4125376f);
	// At widen 1 the width target is not exactly 0.05 in float, hence the odd last digits.
	EXPECT_EQ (model.smoothed[Reference::kWidth].target, 0.050000012f);
	EXPECT_EQ (model.smoothed[Reference::kShaveThresholdDb].target, -28.5f);

	// Shave 0 keeps the last threshold; shave 1 gives -13.875.
	s.shave = 0;
	model.setParams (s);
	EXPECT_EQ (model.smoothed[Reference::kShaveThresholdDb].target, -28.5f);
	EXPECT_EQ (model.smoothed[Reference::kShaveOn].target, 0.f);
	s.shave = 1;
	model.setParams (s);
	EXPECT_EQ (model.smoothed[Reference::kShaveThresholdDb].target, -13.875f);

	// At 22.05 kHz the 12 and 18 kHz high shelves meet at the 0.49 fs ceiling.
	model.setSampleRate (22050.0);
	s.hfFreq = 2;
	model.setParams (s);
	const float at12k = model.smoothed[Reference::kHfCoef].target;
	s.hfFreq = 3;
	model.setParams (s);
	// Equal targets show the 18 kHz step is clamped to the same ceiling as the 12 kHz step at this
	// rate.
	EXPECT_EQ (model.smoothed[Reference::kHfCoef].target, at12k);

	// At 40 Hz a 12 ms time constant is shorter than a sample.
	model.setSampleRate (40.0);
	// A coefficient of exactly 1 makes each smoothing step jump straight to its input.
	EXPECT_EQ (model.colorAttackCoef[0], 1.f);
}

//------------------------------------------------------------------------
} // namespace
} // namespace Talven
