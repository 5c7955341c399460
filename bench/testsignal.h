//------------------------------------------------------------------------
// LumBrask benchmarks: a deterministic, music-like stereo test signal.
//
// A sustained chord of detuned harmonics (slightly different per channel),
// a kick-like low burst on every beat, short filtered-noise bursts between
// them and a faint noise bed, at an RMS of about -12 dBFS with its peaks
// soft-limited at -3 dBFS, as in a mastered mix. The same frames
// come out on every run and every machine that shares the C library.
//------------------------------------------------------------------------
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Talven {
namespace Bench {

//------------------------------------------------------------------------
struct TestSignal
{
	std::vector<float> left;
	std::vector<float> right;

	/** `frames` frames at `sampleRate` (Hz). */
	explicit TestSignal (int frames, double sampleRate = 48000.0)
	: left (static_cast<size_t> (std::max (frames, 0))), right (left.size ())
	{
		constexpr double kTwoPi = 6.283185307179586;
		constexpr double kPeak = 0.70794578438413791; // -3 dBFS
		constexpr double kRms = 0.29174270140011685;  // -10.7 dBFS, -12 after the limit
		const double beat = 0.5 * sampleRate;         // 120 BPM
		const double noiseLowPass = 1.0 - std::exp (-kTwoPi * 4000.0 / sampleRate);
		const double chord[] = {110.0, 164.81, 220.0, 277.18};

		std::uint32_t noiseState = 0x2545F491u;
		auto white = [&noiseState] () {
			noiseState ^= noiseState << 13;
			noiseState ^= noiseState >> 17;
			noiseState ^= noiseState << 5;
			return static_cast<double> (static_cast<std::int32_t> (noiseState)) / 2147483648.0;
		};

		double lowL = 0.0, lowR = 0.0; // noise low-pass states
		double energy = 0.0;
		for (size_t i = 0; i < left.size (); ++i)
		{
			const double t = static_cast<double> (i) / sampleRate;

			// 1. Chord: four notes, six harmonics each at 1/h, detuned per channel.
			double chordL = 0.0, chordR = 0.0;
			for (double f : chord)
			{
				for (int h = 1; h <= 6; ++h)
				{
					chordL += std::sin (kTwoPi * f * h * 1.0021 * t + h) / h;
					chordR += std::sin (kTwoPi * f * h * 0.9983 * t + 0.5 * h) / h;
				}
			}

			// 2. Kick: a sine falling from 150 Hz to 45 Hz, decaying over ~0.1 s.
			const double sinceBeat = std::fmod (static_cast<double> (i), beat) / sampleRate;
			const double sweep = 45.0 * sinceBeat + (105.0 / 25.0) * (1.0 - std::exp (-25.0 * sinceBeat));
			const double kick = std::exp (-sinceBeat / 0.1) * std::sin (kTwoPi * sweep);

			// 3. Filtered-noise bursts on the off-beats, over a faint noise bed.
			const double sinceOffBeat = std::fmod (static_cast<double> (i) + 0.5 * beat, beat) / sampleRate;
			const double burst = 0.05 + std::exp (-sinceOffBeat / 0.03);
			const double nl = white ();
			const double nr = white ();
			lowL += noiseLowPass * (nl - lowL);
			lowR += noiseLowPass * (nr - lowR);
			const double hatL = burst * (nl - lowL); // the part above ~4 kHz
			const double hatR = burst * (nr - lowR);

			const double l = 0.09 * chordL + 1.1 * kick + 0.35 * hatL;
			const double r = 0.09 * chordR + 1.1 * kick + 0.35 * hatR;
			left[i] = static_cast<float> (l);
			right[i] = static_cast<float> (r);
			energy += l * l + r * r;
		}

		// 4. Level, then a soft limit on the peaks.
		const double rms = std::sqrt (energy / static_cast<double> (std::max<size_t> (2 * left.size (), 1)));
		const double scale = rms > 0.0 ? kRms / rms : 0.0;
		for (size_t i = 0; i < left.size (); ++i)
		{
			left[i] = static_cast<float> (kPeak * std::tanh (scale * left[i] / kPeak));
			right[i] = static_cast<float> (kPeak * std::tanh (scale * right[i] / kPeak));
		}
	}

	int frames () const { return static_cast<int> (left.size ()); }
};

//------------------------------------------------------------------------
} // namespace Bench
} // namespace Talven
