//------------------------------------------------------------------------
// LumBrask: the bit patterns of floats and doubles, and back. The exact math
// and its tests work on the patterns; memcpy keeps it free of aliasing rules
// and compiles to a register move.
//------------------------------------------------------------------------
#pragma once

#include <cstdint>
#include <cstring>

namespace Talven {

inline std::uint32_t bitsOf (float v)
{
	std::uint32_t bits;
	std::memcpy (&bits, &v, sizeof bits);
	return bits;
}

inline float floatOf (std::uint32_t bits)
{
	float v;
	std::memcpy (&v, &bits, sizeof v);
	return v;
}

inline std::uint64_t bitsOf (double v)
{
	std::uint64_t bits;
	std::memcpy (&bits, &v, sizeof bits);
	return bits;
}

inline double doubleOf (std::uint64_t bits)
{
	double v;
	std::memcpy (&v, &bits, sizeof v);
	return v;
}

//------------------------------------------------------------------------
} // namespace Talven
