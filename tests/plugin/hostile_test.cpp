//------------------------------------------------------------------------
// The built bundle against a careless or hostile host: calls that are legal
// in form but outside what a well-behaved host sends. Every answer must be
// defined; nothing may overrun the host's memory, throw into the host or
// report a failure as success.
//------------------------------------------------------------------------
#include "plugintest.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#ifdef LUMBRASK_FACTORY_RACE_PROBE
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

namespace LumBraskTest {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using TestHost::MemoryStream;

constexpr ParamID kFirstMeter = 10;
constexpr ParamID kLastMeter = 14;
constexpr ParamID kUnknownId = 15;

std::string narrow (const TChar* s, int32 max = 128)
{
	std::string out;
	for (int32 i = 0; i < max && s[i] != 0; ++i)
		out += s[i] < 0x80 ? static_cast<char> (s[i]) : '?';
	return out;
}

//------------------------------------------------------------------------
/** A controller, initialized, from the bundle. */
class HostileController : public PluginTest
{
protected:
	void SetUp () override
	{
		PluginTest::SetUp ();
		TUID cid;
		toTuid (kControllerIdBytes, cid);
		controller = module.createInstance<IEditController> (cid);
		ASSERT_TRUE (controller);
		ASSERT_EQ (controller->initialize (&host), kResultOk);
	}

	void TearDown () override
	{
		if (controller)
			controller->terminate ();
		controller = nullptr;
	}

	IPtr<IEditController> controller;
};

//------------------------------------------------------------------------
// Value texts never pass the host's String128
//------------------------------------------------------------------------
TEST_F (HostileController, NoValueTextWritesPastTheHostsBuffer)
{
	constexpr double kInf = std::numeric_limits<double>::infinity ();
	const double values[] = {1e122,
	                         -1e122,
	                         1e300,
	                         -1e300,
	                         std::numeric_limits<double>::max (),
	                         std::numeric_limits<double>::lowest (),
	                         kInf,
	                         -kInf,
	                         std::numeric_limits<double>::quiet_NaN (),
	                         -1.0,
	                         2.0};
	constexpr char16 kGuard = 0xBEEF;
	for (ParamID id = 0; id <= kLastMeter; ++id)
	{
		for (const double v : values)
		{
			SCOPED_TRACE ("id " + std::to_string (id) + ", value " + std::to_string (v));
			// The host's String128 with a guard band behind it.
			std::vector<char16> memory (128 + 512, kGuard);
			ASSERT_EQ (controller->getParamStringByValue (id, v, memory.data ()), kResultTrue);
			EXPECT_TRUE (std::all_of (memory.begin () + 128, memory.end (),
			                          [] (char16 c) { return c == kGuard; }))
			    << "written past the 128 units of String128";
			EXPECT_NE (std::find (memory.begin (), memory.begin () + 128, char16 (0)),
			           memory.begin () + 128)
			    << "text not terminated within String128";
		}
	}
}

TEST_F (HostileController, MeterTextsShowFourDecimalsOrTheExponentForm)
{
	struct Case
	{
		double value;
		const char* shown;
	};
	const Case cases[] = {{0.0, "0.0000"},           {0.5, "0.5000"},
	                      {0.85714287, "0.8571"},    {1.0, "1.0000"},
	                      {-0.25, "-0.2500"},        {1234.5, "1234.5000"},
	                      // Too long for String128 in fixed form:
	                      {1e300, "1.0000e+300"},    {-1e122, "-1.0000e+122"},
	                      {-std::numeric_limits<double>::max (), "-1.7977e+308"}};
	for (ParamID id = kFirstMeter; id <= kLastMeter; ++id)
	{
		for (const Case& c : cases)
		{
			String128 text {};
			ASSERT_EQ (controller->getParamStringByValue (id, c.value, text), kResultTrue);
			EXPECT_EQ (narrow (text), c.shown) << "id " << id;
		}
	}
	// The longest fixed form that fits: 122 digits, the point and four decimals.
	String128 text {};
	ASSERT_EQ (controller->getParamStringByValue (kFirstMeter, 1e121, text), kResultTrue);
	EXPECT_EQ (narrow (text).size (), 127u);
	EXPECT_EQ (narrow (text).find ('e'), std::string::npos);
}

//------------------------------------------------------------------------
// Typed texts with unpaired UTF-16 surrogates
//------------------------------------------------------------------------
TEST_F (HostileController, UnpairedSurrogatesInTypedTextsAreAnsweredNotThrown)
{
	struct Case
	{
		const char* name;
		std::u16string typed;
		bool accepted;   // on a meter
		double value;    // on a meter, when accepted
	};
	const Case cases[] = {
	    {"lone low surrogate", std::u16string (1, char16_t (0xDC00)), false, 0.0},
	    {"high surrogate before a digit", std::u16string {char16_t (0xDBFF), u'7'}, false, 0.0},
	    {"letter then a low surrogate", std::u16string {u'o', char16_t (0xDFFF)}, false, 0.0},
	    {"number then a high surrogate", std::u16string {u'0', u'.', u'2', u'5', char16_t (0xD800)},
	     true, 0.25},
	    {"a valid pair after the number", u"0.75\U0001F600", true, 0.75},
	};
	constexpr ParamValue kUntouched = -123.0;
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.name);
		for (ParamID id = kFirstMeter; id <= kLastMeter; ++id)
		{
			std::u16string typed = c.typed;
			ParamValue value = kUntouched;
			const tresult result = controller->getParamValueByString (id, tchars (typed.data ()), value);
#if defined(_WIN32)
			// The SDK's scan on Windows accepts every text that is not blank,
			// reading 0 where no number leads.
			EXPECT_EQ (result, kResultTrue) << "id " << id;
			EXPECT_EQ (value, c.accepted ? c.value : 0.0) << "id " << id;
#else
			EXPECT_EQ (result, c.accepted ? kResultTrue : kResultFalse) << "id " << id;
			EXPECT_EQ (value, c.accepted ? c.value : kUntouched) << "id " << id;
#endif
		}
		// The stepped parameters answer as well, one way or the other.
		for (ParamID id = 0; id < kFirstMeter; ++id)
		{
			std::u16string typed = c.typed;
			ParamValue value = kUntouched;
			const tresult result = controller->getParamValueByString (id, tchars (typed.data ()), value);
			EXPECT_TRUE (result == kResultTrue || result == kResultFalse) << "id " << id;
		}
	}
}

//------------------------------------------------------------------------
// Null pointers for texts and answers
//------------------------------------------------------------------------
TEST_F (HostileController, NullTextsAndNullAnswersAreRefusedForEveryId)
{
	// What a host passes through the interface as a null reference.
	ParamValue* volatile noAnswer = nullptr;
	std::u16string typed = u"0.5";
	for (ParamID id = 0; id <= kUnknownId; ++id)
	{
		SCOPED_TRACE ("id " + std::to_string (id));
		ParamValue value = -1.0;
		EXPECT_EQ (controller->getParamValueByString (id, nullptr, value), kResultFalse);
		EXPECT_EQ (value, -1.0);
		EXPECT_EQ (controller->getParamValueByString (id, tchars (typed.data ()), *noAnswer), kResultFalse);
		EXPECT_EQ (controller->getParamStringByValue (id, 0.5, nullptr), kResultFalse);
	}
	// Nothing of the parameters changed.
	EXPECT_EQ (controller->getParamNormalized (8), 0.5);
}

//------------------------------------------------------------------------
// State saves that fail
//------------------------------------------------------------------------
/** A stream that refuses every write and reports nothing written. */
class RefusingStream : public MemoryStream
{
public:
	tresult PLUGIN_API write (void*, int32, int32* numBytesWritten) override
	{
		++writes;
		if (numBytesWritten)
			*numBytesWritten = 0;
		return kResultFalse;
	}
	int writes = 0;
};

TEST_F (PluginTest, AStateSaveThatFailsIsAnsweredFalse)
{
	auto session = startProcessor ();
	const Steps stored = {30, 2, 8, 3, 0, 1, 47, 40, 7, 12};
	ASSERT_EQ (setStateValues (*session, stateValues (stored)), kResultOk);
	const auto full = MemoryStream::int32Bytes (stateValues (stored));
	ASSERT_EQ (full.size (), 88u);

	// Streams that take fewer bytes than offered, at several places; the
	// bytes that fit are written all the same.
	for (const std::int64_t limit : {0, 3, 4, 10, 44, 84, 87})
	{
		SCOPED_TRACE ("stream takes " + std::to_string (limit) + " bytes");
		MemoryStream stream;
		stream.setWriteLimit (limit);
		EXPECT_EQ (session->component ()->getState (&stream), kResultFalse);
		EXPECT_EQ (stream.bytes (),
		           std::vector<std::uint8_t> (full.begin (), full.begin () + limit));
	}

	RefusingStream refusing;
	EXPECT_EQ (session->component ()->getState (&refusing), kResultFalse);
	EXPECT_GE (refusing.writes, 1);

	// A stream with exactly the room needed takes the whole state.
	MemoryStream exact;
	exact.setWriteLimit (88);
	EXPECT_EQ (session->component ()->getState (&exact), kResultOk);
	EXPECT_EQ (exact.bytes (), full);
}

//------------------------------------------------------------------------
// Repeated initialization without a host context
//------------------------------------------------------------------------
TEST_F (PluginTest, InitializeWithoutHostContextAddsTheBusesOnce)
{
	auto session = makeProcessor ();
	IComponent* component = session->component ();
	ASSERT_EQ (session->initialize (nullptr), kResultOk);
	component->initialize (nullptr);
	EXPECT_EQ (component->getBusCount (kAudio, kInput), 1);
	EXPECT_EQ (component->getBusCount (kAudio, kOutput), 1);

	// The instance can still be configured, and started.
	EXPECT_EQ (session->setBusArrangements (SpeakerArr::kMono, SpeakerArr::kStereo), kResultTrue);
	EXPECT_EQ (session->setBusArrangements (SpeakerArr::kStereo, SpeakerArr::kStereo), kResultTrue);
	EXPECT_EQ (session->setupProcessing (48000.0, 256), kResultOk);
	EXPECT_EQ (session->setActive (true), kResultOk);
	session->stop ();

	// After terminate, initialize builds the buses afresh, once.
	EXPECT_EQ (component->getBusCount (kAudio, kInput), 0);
	ASSERT_EQ (session->initialize (nullptr), kResultOk);
	component->initialize (nullptr);
	EXPECT_EQ (component->getBusCount (kAudio, kInput), 1);
	EXPECT_EQ (component->getBusCount (kAudio, kOutput), 1);
}

//------------------------------------------------------------------------
// 64-bit blocks
//------------------------------------------------------------------------
TEST_F (PluginTest, ABlockOfDoublesIsRefusedAndLeftAlone)
{
	// The host goes on after its 64-bit set-up was refused.
	auto session = makeProcessor ();
	ASSERT_EQ (session->initialize (&host), kResultOk);
	ASSERT_EQ (session->setupProcessing (48000.0, 256, kSample64), kResultFalse);
	ASSERT_EQ (session->setActive (true), kResultOk);

	constexpr int32 kSamples = 256;
	constexpr double kIn = 0.25;
	constexpr double kOut = -0.75;
	std::vector<std::vector<double>> channels = {std::vector<double> (kSamples, kIn),
	                                             std::vector<double> (kSamples, kIn),
	                                             std::vector<double> (kSamples, kOut),
	                                             std::vector<double> (kSamples, kOut)};
	double* inPointers[2] = {channels[0].data (), channels[1].data ()};
	double* outPointers[2] = {channels[2].data (), channels[3].data ()};
	AudioBusBuffers inBus;
	inBus.numChannels = 2;
	inBus.channelBuffers64 = inPointers;
	AudioBusBuffers outBus;
	outBus.numChannels = 2;
	outBus.silenceFlags = 0x5A;
	outBus.channelBuffers64 = outPointers;
	TestHost::ParameterChanges outChanges;

	ProcessData data;
	data.processMode = kRealtime;
	data.symbolicSampleSize = kSample64;
	data.numSamples = kSamples;
	data.numInputs = 1;
	data.numOutputs = 1;
	data.inputs = &inBus;
	data.outputs = &outBus;
	data.outputParameterChanges = &outChanges;

	// Loud input: a processed block would report meters.
	EXPECT_EQ (session->processor ()->process (data), kResultFalse);
	for (size_t c = 0; c < channels.size (); ++c)
	{
		const double expected = c < 2 ? kIn : kOut;
		EXPECT_TRUE (std::all_of (channels[c].begin (), channels[c].end (),
		                          [=] (double v) { return v == expected; }))
		    << "channel buffer " << c << " was touched";
	}
	EXPECT_EQ (outBus.silenceFlags, 0x5Au);
	EXPECT_EQ (outChanges.getParameterCount (), 0);

	// An unknown sample size is refused the same way.
	data.symbolicSampleSize = 7;
	EXPECT_EQ (session->processor ()->process (data), kResultFalse);
	EXPECT_EQ (channels[2][0], kOut);
}

//------------------------------------------------------------------------
// A host scanning on several threads (a fresh process per run: Linux)
//------------------------------------------------------------------------
#ifdef LUMBRASK_FACTORY_RACE_PROBE
/** Runs the program with its arguments and waits; its wait status, or -1. */
int runProgram (std::vector<std::string> args)
{
	std::vector<char*> argv;
	for (auto& a : args)
		argv.push_back (a.data ());
	argv.push_back (nullptr);
	pid_t pid = 0;
	if (posix_spawn (&pid, argv[0], nullptr, nullptr, argv.data (), environ) != 0)
		return -1;
	int status = 0;
	if (waitpid (pid, &status, 0) != pid)
		return -1;
	return status;
}

TEST (HostileModule, FactoryCreatedFromSeveralThreadsAtOnce)
{
	// Each run is a fresh process, so the module is loaded afresh and its
	// first factory is created by the racing threads.
	const std::string binary = TestHost::PluginModule::binaryPathOf (bundlePath ());
	const char* runsText = std::getenv ("LUMBRASK_FACTORY_RACE_RUNS");
	const int runs = runsText ? std::max (1, std::atoi (runsText)) : 40;
	for (int run = 0; run < runs; ++run)
	{
		const int status = runProgram ({LUMBRASK_FACTORY_RACE_PROBE, binary, "16"});
		ASSERT_TRUE (status != -1 && WIFEXITED (status) && WEXITSTATUS (status) == 0)
		    << "run " << run << ": status " << status;
	}
}

#endif // LUMBRASK_FACTORY_RACE_PROBE

//------------------------------------------------------------------------
} // namespace
} // namespace LumBraskTest
