//------------------------------------------------------------------------
// LumBrask tests: running a single-precision function over all 2^32 inputs
// on every core, in 256 blocks of 2^24 inputs each, with a digest of each
// block's output bits.
//------------------------------------------------------------------------
#pragma once
#include "dsp/floatbits.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace Talven {
namespace Exhaustive {

constexpr int kBlockBits = 24;
constexpr int kNumBlocks = 1 << (32 - kBlockBits);
constexpr std::uint32_t kBlockSize = 1u << kBlockBits;
/** Inputs per call of a block's worker: small enough to stay in cache. */
constexpr std::uint32_t kBatch = 4096;

using Digests = std::array<std::uint64_t, kNumBlocks>;


/** 64-bit FNV-1a over 32-bit words: per output, hash = (hash ^ bits) * prime. */
class Digest
{
public:
	void add (const float* values, std::uint32_t count)
	{
		for (std::uint32_t i = 0; i < count; ++i)
			hash = (hash ^ bitsOf (values[i])) * 0x100000001B3ull;
	}
	std::uint64_t value () const { return hash; }

private:
	std::uint64_t hash = 0xCBF29CE484222325ull;
};

/** The inputs first, first + 1, ... as floats. */
inline void fillInputs (std::uint32_t first, float* inputs, std::uint32_t count)
{
	for (std::uint32_t i = 0; i < count; ++i)
		inputs[i] = floatOf (first + i);
}

/** Calls work (block index, worker's slot) for every block, spread over all
    cores; each worker gets its own slot number below the thread count. */
template <typename Work>
void forEachBlock (Work work)
{
	const unsigned threads = std::max (1u, std::thread::hardware_concurrency ());
	std::atomic<int> next {0};
	std::vector<std::thread> pool;
	for (unsigned slot = 0; slot < threads; ++slot)
		pool.emplace_back ([&, slot] () {
			for (int block = next++; block < kNumBlocks; block = next++)
				work (block, slot);
		});
	for (std::thread& thread : pool)
		thread.join ();
}

} // namespace Exhaustive
} // namespace Talven
