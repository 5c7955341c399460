//------------------------------------------------------------------------
// LumBrask tests: the set-up's and the meters' own log10, exp and tan over
// the sweeps of sweeps.h: every float level for log10, every time constant
// and frequency at every integer sample rate up to 1.536 MHz, above 10^8
// random arguments in the engine's range, and random doubles of every kind.
//
// Each sweep's results must match, block by block, the committed digests of
// the GNU C library 2.36's results (non-FMA variants), so the check means
// the same with any C library (the Windows build under wine too); where the
// C library is that one, every result is also compared with it directly, to
// name the inputs that differ.
//------------------------------------------------------------------------
#include "reference.h"
#include "setupmath_digests.h"
#include "sweeps.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <mutex>
#include <string>

namespace Talven {
namespace Sweeps {
namespace {

/** Mismatches: how many, and the first few inputs. */
struct Mismatches
{
	std::mutex lock;
	std::uint64_t count = 0;
	std::string firstInputs;

	void add (double input, double expected, double actual)
	{
		std::lock_guard<std::mutex> guard (lock);
		if (count++ < 8)
		{
			char text[160];
			std::snprintf (text, sizeof text, " %a (want %a, got %a)", input, expected, actual);
			firstInputs += text;
		}
	}
};

TEST (SetupMathSweeps, DigestListFitsTheSweeps)
{
	EXPECT_EQ (frequencies ().size (), kNumFrequencies);
	EXPECT_EQ (firstDigestOf (kNumSweeps), sizeof (kLibraryDigests) / sizeof (kLibraryDigests[0]));
}

class SetupMathSweep : public ::testing::TestWithParam<int>
{
};

TEST_P (SetupMathSweep, MatchesTheReferenceLibrary)
{
	const Sweep& sweep = kSweeps[GetParam ()];
	const bool compareLive = libraryIsReference ();
	const std::uint64_t numBlocks = blocksOf (GetParam ());
	Mismatches live;
	std::vector<std::uint64_t> digests (numBlocks);

	forEachBlock (numBlocks, [&] (std::uint64_t block) {
		double ours[kBatch];
		Digest digest;
		forEachBatch (sweep, block, [&] (const double* in, std::uint32_t n) {
			for (std::uint32_t i = 0; i < n; ++i)
				ours[i] = sweep.ours (in[i]);
			digest.add (ours, n);
			if (!compareLive)
				return;
			for (std::uint32_t i = 0; i < n; ++i)
			{
				const double library = sweep.library (in[i]);
				if (bitsOf (library) != bitsOf (ours[i]))
					live.add (in[i], library, ours[i]);
			}
		});
		digests[block] = digest.value ();
	});

	if (compareLive)
	{
		EXPECT_EQ (live.count, 0u) << sweep.name << ": differs from the C library at" << live.firstInputs
		                           << " (is the C library's FMA variant selected? the tests run with "
		                              "GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA)";
	}
	const std::uint64_t firstDigest = firstDigestOf (GetParam ());
	int badBlocks = 0;
	std::string firstBad;
	for (std::uint64_t block = 0; block < numBlocks; ++block)
	{
		if (digests[block] != kLibraryDigests[firstDigest + block] && badBlocks++ < 8)
			firstBad += " " + std::to_string (block);
	}
	EXPECT_EQ (badBlocks, 0) << sweep.name << ": blocks of 2^24 inputs that differ from the reference digests:"
	                         << firstBad;
}

INSTANTIATE_TEST_SUITE_P (Sweeps, SetupMathSweep, ::testing::Range (0, kNumSweeps),
                          [] (const ::testing::TestParamInfo<int>& info) {
	                          std::string name;
	                          bool upper = true;
	                          for (const char* c = kSweeps[info.param].name; *c; ++c)
	                          {
		                          if (std::isalnum (static_cast<unsigned char> (*c)))
		                          {
			                          name += upper ? static_cast<char> (std::toupper (*c)) : *c;
			                          upper = false;
		                          }
		                          else
			                          upper = true;
	                          }
	                          return name;
                          });

} // namespace
} // namespace Sweeps
} // namespace Talven
