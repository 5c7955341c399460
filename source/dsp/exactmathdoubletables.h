//------------------------------------------------------------------------
// LumBrask DSP: the tables of the double-precision log, exp and tan
// (exactmathdoubletables.cpp; see exactmathdouble.cpp for their sources).
//------------------------------------------------------------------------
#pragma once

#include <cstdint>

namespace Talven {
namespace ExactMathDoubleTables {

struct LogEntry
{
	double first, second;
};

constexpr int kLogTableBits = 7;
constexpr int kLogTableSize = 1 << kLogTableBits;
/** Per subinterval of [0x1.6p-1, 0x1.6p0): {1/c, log (c)} of its centre c. */
extern const LogEntry kLogTable[kLogTableSize];
/** Per subinterval: {c, c - (double) c}, c split in two doubles. */
extern const LogEntry kLogCentres[kLogTableSize];

constexpr int kExpTableBits = 7;
constexpr int kExpTableSize = 1 << kExpTableBits;
/** Per k: the bits of T[k], then those of H[k] - (k << 52) / 128, where
    2^(k/128) ~= H[k] (1 + T[k]). */
extern const std::uint64_t kExpTable[2 * kExpTableSize];

constexpr int kTanTableSize = 186;
/** Per i: the bits of x_i (near (i + 16) / 256), tan (x_i) and cot (x_i). */
extern const std::uint64_t kTanTable[kTanTableSize][3];

} // namespace ExactMathDoubleTables
} // namespace Talven
