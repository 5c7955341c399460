//------------------------------------------------------------------------
// LumBrask tests: the chain's own math functions over all 2^32 inputs.
//
// Each function's results must match, block by block, the committed
// digests of the GNU C library 2.36's results (non-FMA variants), so the
// check means the same with any C library; where the C library is that one,
// every result is also compared with it directly, to name the inputs that
// differ. The four-lane tanh must give the scalar one's bits in every lane.
// A build that contracts into FMA or reorders one operation fails here.
//------------------------------------------------------------------------
#include "exactmath_digests.h"
#include "exhaustive.h"
#include "functions.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#if defined(__GLIBC__)
#include <gnu/libc-version.h>
#endif

namespace Talven {
namespace Exhaustive {
namespace {

/** True where the C library is the reference one, so that its results
    can be compared one by one. */
bool libraryIsReference ()
{
#if defined(__GLIBC__)
	return std::strcmp (gnu_get_libc_version (), "2.36") == 0;
#else
	return false;
#endif
}

/** Mismatches of one kind: how many, and the first few inputs. */
struct Mismatches
{
	std::mutex lock;
	std::uint64_t count = 0;
	std::string firstInputs;

	void add (std::uint32_t input, const float expected, const float actual)
	{
		std::lock_guard<std::mutex> guard (lock);
		if (count++ < 8)
		{
			char text[96];
			std::snprintf (text, sizeof text, " 0x%08x (want 0x%08x, got 0x%08x)", input, bitsOf (expected),
			               bitsOf (actual));
			firstInputs += text;
		}
	}
};

class ExactMathExhaustive : public ::testing::TestWithParam<int>
{
};

TEST_P (ExactMathExhaustive, AllInputsMatchTheReferenceLibrary)
{
	const Function& function = kFunctions[GetParam ()];
	const bool compareLive = libraryIsReference ();
	Mismatches lanes, live;
	Digests digests {};

	forEachBlock ([&] (int block, unsigned) {
		float in[kBatch], ours[kBatch], other[kBatch];
		Digest digest;
		for (std::uint32_t done = 0; done < kBlockSize; done += kBatch)
		{
			const std::uint32_t first = static_cast<std::uint32_t> (block) * kBlockSize + done;
			fillInputs (first, in, kBatch);
			function.ours[0] (in, ours, kBatch);
			digest.add (ours, kBatch);
			if (function.ours[1])
			{
				function.ours[1] (in, other, kBatch);
				for (std::uint32_t i = 0; i < kBatch; ++i)
					if (bitsOf (other[i]) != bitsOf (ours[i]))
						lanes.add (first + i, ours[i], other[i]);
				// Twice more with the lanes of each vector apart: far apart
				// (the top two bits flipped by lane: sign and far ranges), and
				// near (the exponent's lowest two bits: factors of 2 to 8), so
				// that vectors mix ranges and every lane mask is tried.
				for (int shift : {30, 23})
				{
					float mixed[kBatch], scalar[kBatch];
					for (std::uint32_t i = 0; i < kBatch; ++i)
						mixed[i] = floatOf (bitsOf (in[i]) ^ ((i & 3u) << shift));
					function.ours[0] (mixed, scalar, kBatch);
					function.ours[1] (mixed, other, kBatch);
					for (std::uint32_t i = 0; i < kBatch; ++i)
						if (bitsOf (other[i]) != bitsOf (scalar[i]))
							lanes.add (bitsOf (mixed[i]), scalar[i], other[i]);
				}
			}
			if (compareLive)
			{
				function.library (in, other, kBatch);
				for (std::uint32_t i = 0; i < kBatch; ++i)
					if (bitsOf (other[i]) != bitsOf (ours[i]))
						live.add (first + i, other[i], ours[i]);
			}
		}
		digests[static_cast<std::size_t> (block)] = digest.value ();
	});

	EXPECT_EQ (lanes.count, 0u) << function.name << ": lanes differ from the scalar function at"
	                            << lanes.firstInputs;
	if (compareLive)
	{
		EXPECT_EQ (live.count, 0u) << function.name << ": differs from the C library at" << live.firstInputs
		                           << " (is the C library's FMA variant selected? the tests run with "
		                              "GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA)";
	}
	int badBlocks = 0;
	std::string firstBad;
	for (int block = 0; block < kNumBlocks; ++block)
	{
		if (digests[static_cast<std::size_t> (block)] != kLibraryDigests[GetParam ()][block] && badBlocks++ < 8)
			firstBad += " " + std::to_string (block);
	}
	EXPECT_EQ (badBlocks, 0) << function.name << ": blocks of 2^24 inputs that differ from the reference digests:"
	                         << firstBad;
}

INSTANTIATE_TEST_SUITE_P (Functions, ExactMathExhaustive, ::testing::Range (0, kNumFunctions),
                          [] (const ::testing::TestParamInfo<int>& info) {
	                          std::string name;
	                          for (const char* c = kFunctions[info.param].name; *c; ++c)
		                          if (std::isalnum (static_cast<unsigned char> (*c)))
			                          name += *c;
	                          return name;
                          });

} // namespace
} // namespace Exhaustive
} // namespace Talven
