//------------------------------------------------------------------------
// Host-level tests of the built LumBrask bundle: shared fixture and helpers.
//
// Every test loads the bundle the way a host does (dlopen and ModuleEntry,
// or on Windows LoadLibrary and InitDll; then GetPluginFactory) and talks to the module only through its exported
// entry points and VST3 interfaces.
//------------------------------------------------------------------------
#pragma once

#include "testhost/testhost.h"

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace LumBraskTest {

using Steinberg::int32;
using Steinberg::tresult;
using Steinberg::Vst::ParamID;
using Steinberg::Vst::ParamValue;
using Steinberg::Vst::SpeakerArrangement;

/** The bundle folder that the build just made. */
inline const char* bundlePath () { return LUMBRASK_BUNDLE_PATH; }

//------------------------------------------------------------------------
// The two class IDs as the host sees them. Linux: each 32-bit word most
// significant byte first. Windows (the SDK's COM-compatible layout): the
// first word and the two halves of the second least significant byte first.
//------------------------------------------------------------------------
#if defined(_WIN32)
inline constexpr std::array<std::uint8_t, 16> kProcessorIdBytes = {
    0x85, 0x9A, 0x69, 0xDA, 0x6F, 0xEC, 0xFD, 0x0C, 0x80, 0xD5, 0x9D, 0xF1, 0x4D, 0x45, 0x1A, 0x26};
inline constexpr std::array<std::uint8_t, 16> kControllerIdBytes = {
    0x24, 0xA4, 0xF1, 0x2F, 0xFD, 0x0A, 0xC8, 0xF8, 0x7F, 0x62, 0x1D, 0x79, 0x9B, 0xC7, 0x06, 0xAB};
#else
inline constexpr std::array<std::uint8_t, 16> kProcessorIdBytes = {
    0xDA, 0x69, 0x9A, 0x85, 0xEC, 0x6F, 0x0C, 0xFD, 0x80, 0xD5, 0x9D, 0xF1, 0x4D, 0x45, 0x1A, 0x26};
inline constexpr std::array<std::uint8_t, 16> kControllerIdBytes = {
    0x2F, 0xF1, 0xA4, 0x24, 0x0A, 0xFD, 0xF8, 0xC8, 0x7F, 0x62, 0x1D, 0x79, 0x9B, 0xC7, 0x06, 0xAB};
#endif

/** A UTF-16 text as the SDK's TChar (char16_t on Linux, wchar_t on Windows). */
static_assert (sizeof (Steinberg::Vst::TChar) == sizeof (char16_t), "TChar is a UTF-16 unit");
inline Steinberg::Vst::TChar* tchars (char16_t* text) { return reinterpret_cast<Steinberg::Vst::TChar*> (text); }

inline void toTuid (const std::array<std::uint8_t, 16>& bytes, Steinberg::TUID out)
{
	std::memcpy (out, bytes.data (), 16);
}

inline bool sameId (const Steinberg::TUID id, const std::array<std::uint8_t, 16>& bytes)
{
	return std::memcmp (id, bytes.data (), 16) == 0;
}

//------------------------------------------------------------------------
// Step counts and defaults of parameters 0..9, and the ten steps as a plain
// array (the state stream's order).
//------------------------------------------------------------------------
inline constexpr std::array<int32, 10> kStepCounts = {49, 4, 41, 4, 49, 4, 49, 41, 41, 49};
inline constexpr std::array<int32, 10> kDefaultSteps = {24, 0, 0, 1, 24, 2, 24, 0, 20, 24};
using Steps = std::array<int32, 10>;

/** The normalized value a host sends for a step. */
inline ParamValue normalizedOf (int32 id, int32 step)
{
	return static_cast<double> (step) / static_cast<double> (kStepCounts[static_cast<size_t> (id)] - 1);
}

/** A state stream's int32 values: version 1, count 10, {count, step} pairs. */
inline std::vector<std::int32_t> stateValues (const Steps& steps)
{
	std::vector<std::int32_t> values {1, 10};
	for (size_t k = 0; k < 10; ++k)
	{
		values.push_back (kStepCounts[k]);
		values.push_back (steps[k]);
	}
	return values;
}

/** The steps of a well-formed 88-byte stream; false when it is not one. */
inline bool stepsOfStream (const std::vector<std::int32_t>& values, Steps& steps)
{
	if (values.size () != 22 || values[0] != 1 || values[1] != 10)
		return false;
	for (size_t k = 0; k < 10; ++k)
	{
		if (values[2 + 2 * k] != kStepCounts[k])
			return false;
		steps[k] = values[3 + 2 * k];
	}
	return true;
}

//------------------------------------------------------------------------
/** A level meter's normalized value, as a host expects it: -72 dBFS -> 0,
    +12 dBFS -> 1, in double precision, rounded to float. */
inline float meterValueOf (float peak)
{
	const double p = std::fabs (static_cast<double> (peak));
	if (!(p > 0.0))
		return 0.f;
	const double x = (20.0 * std::log10 (p) + 72.0) / 84.0;
	return static_cast<float> (x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x));
}

inline float peakOf (const float* samples, int32 n)
{
	float peak = 0.f;
	for (int32 i = 0; i < n; ++i)
		peak = std::max (peak, std::fabs (samples[i]));
	return peak;
}

/** A sine of the given frequency and amplitude at 48 kHz. */
inline std::vector<float> sine (int32 n, double frequency, float amplitude, double rate = 48000.0)
{
	std::vector<float> s (static_cast<size_t> (n));
	for (int32 i = 0; i < n; ++i)
		s[static_cast<size_t> (i)] =
		    amplitude * static_cast<float> (std::sin (2.0 * 3.14159265358979323846 * frequency * i / rate));
	return s;
}

//------------------------------------------------------------------------
/** Loads the bundle for each test; processors made here are released before
    the module unloads. */
//------------------------------------------------------------------------
class PluginTest : public ::testing::Test
{
protected:
	void SetUp () override { ASSERT_TRUE (module.load (bundlePath ())) << module.error (); }

	/** A processor instance, not yet initialized. */
	std::unique_ptr<TestHost::ProcessorSession> makeProcessor ()
	{
		auto session = std::make_unique<TestHost::ProcessorSession> ();
		Steinberg::TUID cid;
		toTuid (kProcessorIdBytes, cid);
		EXPECT_TRUE (session->create (module, cid)) << session->error ();
		return session;
	}

	/** A processor taken through the host's start sequence. */
	std::unique_ptr<TestHost::ProcessorSession> startProcessor (
	    double sampleRate = 48000.0, int32 maxBlock = 512,
	    SpeakerArrangement in = Steinberg::Vst::SpeakerArr::kStereo,
	    SpeakerArrangement out = Steinberg::Vst::SpeakerArr::kStereo)
	{
		auto session = makeProcessor ();
		EXPECT_EQ (session->start (&host, sampleRate, maxBlock, in, out), Steinberg::kResultOk);
		return session;
	}

	/** getState's int32 values (empty when getState refuses). */
	static std::vector<std::int32_t> stateOf (TestHost::ProcessorSession& session)
	{
		TestHost::MemoryStream stream;
		if (session.component ()->getState (&stream) != Steinberg::kResultOk)
			return {};
		return stream.int32s ();
	}

	static Steps stepsOf (TestHost::ProcessorSession& session)
	{
		Steps steps {};
		const auto values = stateOf (session);
		EXPECT_TRUE (stepsOfStream (values, steps)) << "malformed state of " << values.size () << " values";
		return steps;
	}

	static tresult setStateValues (TestHost::ProcessorSession& session,
	                               const std::vector<std::int32_t>& values)
	{
		TestHost::MemoryStream stream (TestHost::MemoryStream::int32Bytes (values));
		return session.component ()->setState (&stream);
	}

	TestHost::PluginModule module; // first member: unloads last
	TestHost::HostContext host;
};

//------------------------------------------------------------------------
} // namespace LumBraskTest
