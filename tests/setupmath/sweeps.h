//------------------------------------------------------------------------
// LumBrask tests: the inputs over which the set-up's and the meters' double
// math is compared with the reference C library, each sweep in blocks of
// 2^24 inputs with a digest of each block's output bits.
//
// Every input is a pure function of its index, computed with exact or
// correctly rounded IEEE operations only, so every platform sweeps the same
// inputs and the digests mean the same everywhere.
//------------------------------------------------------------------------
#pragma once

#include "dsp/exactmathdouble.h"
#include "dsp/floatbits.h"
#include "dsp/tolerancedraw.h"
#include "params.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace Talven {
namespace Sweeps {

constexpr std::uint64_t kBlockSize = std::uint64_t {1} << 24;
/** Inputs per call of a block's worker: small enough to stay in cache. */
constexpr std::uint32_t kBatch = 4096;

/** 64-bit FNV-1a over 64-bit words: per output, hash = (hash ^ bits) * prime. */
class Digest
{
public:
	void add (const double* values, std::uint32_t count)
	{
		for (std::uint32_t i = 0; i < count; ++i)
			hash = (hash ^ bitsOf (values[i])) * 0x100000001B3ull;
	}
	std::uint64_t value () const { return hash; }

private:
	std::uint64_t hash = 0xCBF29CE484222325ull;
};

/** A mixing function of the index (splitmix64's): the "random" inputs. */
inline std::uint64_t mixed (std::uint64_t index)
{
	std::uint64_t z = index * 0x9E3779B97F4A7C15ull + 0x6A09E667F3BCC909ull;
	z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
	z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
	return z ^ (z >> 31);
}

/** A uniform value in (0, 1], exact. */
inline double unitOf (std::uint64_t random)
{
	return static_cast<double> ((random >> 11) + 1) * 0x1p-53;
}

/** A double whose bit pattern is uniform between those of lo and hi
    (positive): spread evenly over the binades. */
inline double spreadBetween (std::uint64_t random, double lo, double hi)
{
	const std::uint64_t a = bitsOf (lo), b = bitsOf (hi);
	return doubleOf (a + random % (b - a + 1));
}

/** Values every "whole range" sweep starts with. */
inline constexpr std::uint64_t kSpecialBits[] = {
    0x0000000000000000ull, 0x8000000000000000ull, 0x7ff0000000000000ull, 0xfff0000000000000ull,
    0x7ff8000000000000ull, 0xfff8000000000000ull, 0x7ff0000000000001ull, 0xfff4000000000123ull,
    0x0000000000000001ull, 0x8000000000000001ull, 0x000fffffffffffffull, 0x0010000000000000ull,
    0x7fefffffffffffffull, 0xffefffffffffffffull, 0x3ff0000000000000ull, 0xbff0000000000000ull,
    0x3fee000000000000ull, 0x3ff1090000000000ull, 0x3c90000000000000ull, 0x4080000000000000ull,
    0x4090000000000000ull, 0xc086232bdd7abcd2ull, 0x40862e42fefa39efull, 0xc0874910d52d3051ull,
    0x3e4b096c00000000ull, 0x3faf212d00000000ull, 0x3fe92f1a00000000ull, 0x4039000000000000ull,
    0x4197d78400000000ull, 0x3ff921fb54442d18ull, 0x400921fb54442d18ull, 0x7fe0000000000000ull};
constexpr std::uint64_t kNumSpecials = sizeof (kSpecialBits) / sizeof (kSpecialBits[0]);

/** Index i: a special value first, then random bit patterns. */
inline double anyDouble (std::uint64_t index)
{
	return index < kNumSpecials ? doubleOf (kSpecialBits[index]) : doubleOf (mixed (index));
}

//------------------------------------------------------------------------
// The engine's and the meters' own inputs
//------------------------------------------------------------------------
constexpr std::uint64_t kMaxSampleRate = 1536000;
constexpr double kPi = 3.14159265358979323846;

/** The engine's time constants (s): Color attack and release, Shave
    attack, fast and slow release, control smoothing. */
inline constexpr double kTimeConstants[] = {0.012, 0.22, 0.001, 0.02, 0.08};
constexpr std::uint64_t kNumTimeConstants = sizeof (kTimeConstants) / sizeof (kTimeConstants[0]);

/** exp's argument in a time-constant coefficient: -1 / (T fs). */
inline double timeConstantArgument (std::uint64_t index)
{
	const double fs = static_cast<double> (index / kNumTimeConstants + 1);
	return -1.0 / (kTimeConstants[index % kNumTimeConstants] * fs);
}

/** Every frequency the engine pre-warps: the parameter tables, the fixed
    corners, and the corners moved by either platform's tolerances. */
inline std::vector<double> engineFrequencies ()
{
	std::vector<double> f;
	for (int i = 1; i < 4; ++i)
		f.push_back (kHpfFrequencies[i]);
	for (int i = 0; i < 4; ++i)
	{
		f.push_back (kLfFrequencies[i]);
		f.push_back (kHfFrequencies[i]);
	}
	f.push_back (120.0);
	f.push_back (1800.0);
	for (ToleranceRule rule : {ToleranceRule::Linux, ToleranceRule::Windows})
	{
		double tolerances[kNumToleranceDraws];
		drawTolerances (tolerances, rule);
		for (int ch = 0; ch < 2; ++ch)
		{
			f.push_back (150.0 * tolerances[2 + 8 * ch]);
			f.push_back (8000.0 * tolerances[5 + 8 * ch]);
			f.push_back (5500.0 * tolerances[5 + 8 * ch]);
		}
	}
	return f;
}

/** How many: 3 high-pass, 4 + 4 shelf, 2 fixed, 2 x 6 with tolerances. */
constexpr std::uint64_t kNumFrequencies = 25;

inline const std::vector<double>& frequencies ()
{
	static const std::vector<double> f = engineFrequencies ();
	return f;
}

/** tan's argument in a pre-warped tangent: pi m / fs, m the frequency kept
    within 1 Hz .. 0.49 fs. */
inline double tangentArgument (std::uint64_t index)
{
	const double fs = static_cast<double> (index / kNumFrequencies + 1);
	const double m = std::min ((0.5 * fs) * 0.98, std::max (1.0, frequencies ()[index % kNumFrequencies]));
	return kPi * m / fs;
}

//------------------------------------------------------------------------
// The sweeps
//------------------------------------------------------------------------
struct Sweep
{
	const char* name;
	std::uint64_t count;
	double (*input) (std::uint64_t index);
	double (*ours) (double);
	double (*library) (double);
};

inline double libLog10 (double x) { return std::log10 (x); }
inline double libExp (double x) { return std::exp (x); }
inline double libTan (double x) { return std::tan (x); }

constexpr std::uint64_t kRandomCount = 6 * kBlockSize; // above 10^8
constexpr std::uint64_t kAnyCount = kBlockSize;

inline const Sweep kSweeps[] = {
    // The meters: |level| of every float level, as a double.
    {"log10 of every float level", std::uint64_t {1} << 31,
     [] (std::uint64_t i) { return static_cast<double> (floatOf (static_cast<std::uint32_t> (i))); },
     exactLog10, libLog10},
    {"log10 of any double", kAnyCount, anyDouble, exactLog10, libLog10},
    {"exp of every time constant at every sample rate", kNumTimeConstants * kMaxSampleRate,
     timeConstantArgument, exactExp, libExp},
    // Half evenly in value, half evenly over the binades.
    {"exp of random x in [-1, -1e-9]", kRandomCount,
     [] (std::uint64_t i) {
	     const std::uint64_t r = mixed (i + 0x1000000000ull);
	     return (i & 1) != 0 ? -spreadBetween (r, 1e-9, 1.0) : -(1e-9 + unitOf (r) * (1.0 - 1e-9));
     },
     exactExp, libExp},
    {"exp of any double", kAnyCount, anyDouble, exactExp, libExp},
    {"tan of every frequency at every sample rate", kNumFrequencies * kMaxSampleRate, tangentArgument, exactTan, libTan},
    {"tan of random x in (0, 0.49 pi]", kRandomCount,
     [] (std::uint64_t i) {
	     const std::uint64_t r = mixed (i + 0x2000000000ull);
	     return (i & 1) != 0 ? spreadBetween (r, 1e-9, 0.49 * kPi) : unitOf (r) * (0.49 * kPi);
     },
     exactTan, libTan},
    {"tan of any double", kAnyCount, anyDouble, exactTan, libTan},
};
constexpr int kNumSweeps = sizeof (kSweeps) / sizeof (kSweeps[0]);

inline std::uint64_t blocksOf (int sweep)
{
	return (kSweeps[sweep].count + kBlockSize - 1) / kBlockSize;
}

/** Where a sweep's block digests start in the flat list of all of them. */
inline std::uint64_t firstDigestOf (int sweep)
{
	std::uint64_t first = 0;
	for (int s = 0; s < sweep; ++s)
		first += blocksOf (s);
	return first;
}

/** Calls work (block) for every block of a sweep, spread over all cores. */
template <typename Work>
void forEachBlock (std::uint64_t numBlocks, Work work)
{
	const unsigned threads = std::max (1u, std::thread::hardware_concurrency ());
	std::atomic<std::uint64_t> next {0};
	std::vector<std::thread> pool;
	for (unsigned slot = 0; slot < threads; ++slot)
		pool.emplace_back ([&] () {
			for (std::uint64_t block = next++; block < numBlocks; block = next++)
				work (block);
		});
	for (std::thread& thread : pool)
		thread.join ();
}

/** Fills in[] with a sweep's inputs first .. first + count - 1. */
inline void fillInputs (const Sweep& sweep, std::uint64_t first, double* in, std::uint32_t count)
{
	for (std::uint32_t i = 0; i < count; ++i)
		in[i] = sweep.input (first + i);
}

/** Calls batch (in, n) for the inputs of one block of a sweep, kBatch at a time. */
template <typename Batch>
void forEachBatch (const Sweep& sweep, std::uint64_t block, Batch batch)
{
	double in[kBatch];
	const std::uint64_t end = std::min (sweep.count, (block + 1) * kBlockSize);
	for (std::uint64_t first = block * kBlockSize; first < end; first += kBatch)
	{
		const auto n = static_cast<std::uint32_t> (std::min<std::uint64_t> (kBatch, end - first));
		fillInputs (sweep, first, in, n);
		batch (static_cast<const double*> (in), n);
	}
}

} // namespace Sweeps
} // namespace Talven
