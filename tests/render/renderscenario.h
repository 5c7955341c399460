//------------------------------------------------------------------------
// A fixed render: one input signal, one sequence of blocks and settings,
// the same on every platform. Rendered once through the DSP engine and
// once through a built bundle (via the test host), so that two renders
// can be compared bit for bit: bundle against engine on one platform, and
// the Windows bundle under wine against the Linux engine.
//
// The input is made of integer arithmetic and exactly rounded float
// operations only (no math library), so that it has the same bits
// everywhere. Output files hold the stereo output as float32 pairs
// (left, right), little-endian, frame after frame.
//------------------------------------------------------------------------
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Render {

inline constexpr double kSampleRate = 48000.0;
inline constexpr int kMaxBlock = 4096;

/** Step counts of parameters 0..9 (for the normalized values a host sends). */
inline constexpr std::array<int, 10> kStepCounts = {49, 4, 41, 4, 49, 4, 49, 41, 41, 49};

/** The ten steps from a given block on. */
struct Setting
{
	int fromBlock;
	std::array<int, 10> steps;
};

// Every stage is on at some point; the changes glide while loud input runs.
inline const std::vector<Setting> kSettings = {
    {0, {40, 2, 30, 1, 36, 2, 10, 25, 33, 20}},
    {9, {48, 3, 40, 3, 0, 3, 48, 40, 40, 48}},
    {17, {0, 1, 5, 0, 48, 0, 0, 1, 0, 0}},
    {26, {24, 0, 0, 1, 24, 2, 24, 0, 20, 24}},
    {31, {30, 1, 20, 2, 30, 1, 18, 33, 27, 12}},
};

/** Block lengths, odd and even, up to the announced maximum. */
inline const std::vector<int> kBlocks = {512, 1,   333, 4096, 64,  1000, 4096, 7,    2048, 4096,
                                         100, 999, 4096, 4096, 256, 31,  4096, 3000, 1,    4096,
                                         512, 513, 4096, 2222, 4096, 64, 4096, 4096, 17,   4096,
                                         4096, 1234, 4096, 4096, 700, 4096, 4096, 4096, 99, 4096};

inline std::array<int, 10> settingOf (int block)
{
	std::array<int, 10> steps = kSettings.front ().steps;
	for (const auto& s : kSettings)
		if (block >= s.fromBlock)
			steps = s.steps;
	return steps;
}

inline int totalFrames ()
{
	int n = 0;
	for (int b : kBlocks)
		n += b;
	return n;
}

/** The input, left and right, for frames [0, totalFrames ()). */
inline void makeInput (std::vector<float>& left, std::vector<float>& right)
{
	const int n = totalFrames ();
	left.assign (static_cast<size_t> (n), 0.f);
	right.assign (static_cast<size_t> (n), 0.f);
	std::uint32_t noise[2] = {0x2545F491u, 0x9E3779B9u};
	std::uint32_t phase[2] = {0u, 0x40000000u};
	const std::uint32_t step[2] = {3728270u, 5592405u}; // ~41.7 Hz and ~62.5 Hz saws at 48 kHz
	for (int i = 0; i < n; ++i)
	{
		// Loudness changes every 12000 frames: quiet, medium, hot, into the clippers.
		static constexpr float kLevels[] = {0.02f, 0.3f, 1.2f, 3.5f, 0.0f, 0.7f};
		const float level = kLevels[(i / 12000) % 6];
		for (int ch = 0; ch < 2; ++ch)
		{
			std::uint32_t& x = noise[ch];
			x ^= x << 13;
			x ^= x >> 17;
			x ^= x << 5;
			phase[ch] += step[ch];
			const float n32 = static_cast<float> (static_cast<std::int32_t> (x)) * 0x1p-31f;
			const float saw = static_cast<float> (static_cast<std::int32_t> (phase[ch])) * 0x1p-31f;
			const float v = (saw * 0.7f + n32 * 0.3f) * level;
			(ch == 0 ? left : right)[static_cast<size_t> (i)] = v;
		}
	}
}

/** Writes interleaved float32 frames; false on any error. */
inline bool writeRender (const std::string& path, const std::vector<float>& left,
                         const std::vector<float>& right)
{
	FILE* f = std::fopen (path.c_str (), "wb");
	if (!f)
		return false;
	bool ok = true;
	for (size_t i = 0; i < left.size () && ok; ++i)
	{
		const float frame[2] = {left[i], right[i]};
		ok = std::fwrite (frame, sizeof (float), 2, f) == 2;
	}
	return std::fclose (f) == 0 && ok;
}

/** Compares a render with a file written by writeRender. Prints the first
    difference; true when every bit is equal. */
inline bool compareRender (const std::string& path, const std::vector<float>& left,
                           const std::vector<float>& right)
{
	FILE* f = std::fopen (path.c_str (), "rb");
	if (!f)
	{
		std::fprintf (stderr, "cannot open %s\n", path.c_str ());
		return false;
	}
	std::vector<float> stored (left.size () * 2 + 1);
	const size_t got = std::fread (stored.data (), sizeof (float), stored.size (), f);
	std::fclose (f);
	if (got != left.size () * 2)
	{
		std::fprintf (stderr, "%s holds %zu samples, the render %zu\n", path.c_str (), got, left.size () * 2);
		return false;
	}
	size_t differing = 0;
	for (size_t i = 0; i < left.size (); ++i)
	{
		for (int ch = 0; ch < 2; ++ch)
		{
			const float mine = ch == 0 ? left[i] : right[i];
			const float theirs = stored[2 * i + static_cast<size_t> (ch)];
			std::uint32_t a, b;
			std::memcpy (&a, &mine, 4);
			std::memcpy (&b, &theirs, 4);
			if (a != b && differing++ == 0)
				std::fprintf (stderr, "first difference at frame %zu, channel %d: %.9g (0x%08x) vs %.9g (0x%08x)\n",
				              i, ch, static_cast<double> (mine), a, static_cast<double> (theirs), b);
		}
	}
	if (differing)
		std::fprintf (stderr, "%zu of %zu samples differ\n", differing, left.size () * 2);
	return differing == 0;
}

//------------------------------------------------------------------------
} // namespace Render
