//------------------------------------------------------------------------
// The edit controller through the built bundle, as a host sees it: the
// factory's two classes, the wiring of processor and controller, the
// parameter list, value texts and typed texts, the processor's state on
// the controller side, and the controller's own (empty) state.
//------------------------------------------------------------------------
#include "detentcases.h"

#include "testhost/testhost.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace DetentCases;
using TestHost::MemoryStream;

//------------------------------------------------------------------------
// The two class IDs as the host receives them: on Linux each word most
// significant byte first; on Windows (the SDK's COM-compatible layout) the
// first word and the two halves of the second least significant byte first.
//------------------------------------------------------------------------
#if defined(_WIN32)
const TUID kProcessorCid = {'\x85', '\x9A', '\x69', '\xDA', '\x6F', '\xEC', '\xFD', '\x0C',
                            '\x80', '\xD5', '\x9D', '\xF1', '\x4D', '\x45', '\x1A', '\x26'};
const TUID kControllerCid = {'\x24', '\xA4', '\xF1', '\x2F', '\xFD', '\x0A', '\xC8', '\xF8',
                             '\x7F', '\x62', '\x1D', '\x79', '\x9B', '\xC7', '\x06', '\xAB'};
#else
const TUID kProcessorCid = {'\xDA', '\x69', '\x9A', '\x85', '\xEC', '\x6F', '\x0C', '\xFD',
                            '\x80', '\xD5', '\x9D', '\xF1', '\x4D', '\x45', '\x1A', '\x26'};
const TUID kControllerCid = {'\x2F', '\xF1', '\xA4', '\x24', '\x0A', '\xFD', '\xF8', '\xC8',
                             '\x7F', '\x62', '\x1D', '\x79', '\x9B', '\xC7', '\x06', '\xAB'};
#endif

// Parameter IDs used directly by the tests. An ID equals its index in getParameterInfo and in
// kExpectedParams.
constexpr ParamID kParamInputGainId = 0;
constexpr ParamID kParamColorId = 2;
constexpr ParamID kParamHfFreqId = 5;
constexpr ParamID kParamWidenId = 8;
constexpr ParamID kParamGainReductionId = 12;

/** queryInterface as a host does it, with its own reference. */
template <typename I>
IPtr<I> queried (FUnknown* unknown)
{
	// The result is null when unknown is null, the query fails, or no object comes back. owned
	// adopts the reference that queryInterface added, so the IPtr releases it exactly once.
	void* obj = nullptr;
	if (!unknown || unknown->queryInterface (I::iid, &obj) != kResultOk || !obj)
		return nullptr;
	return owned (static_cast<I*> (obj));
}

// Compares all 16 bytes, so the platform byte order of both IDs must match.
bool sameCid (const TUID a, const TUID b) { return std::memcmp (a, b, sizeof (TUID)) == 0; }

std::string narrow (const TChar* s)
{
	std::string out;
	// Reads at most 128 code units, the size of String128, and stops at the terminator. Any unit
	// at or above 0x80 becomes '?', so a title like "Gain é" reads "Gain ?" and fails a plain
	// ASCII comparison.
	for (int i = 0; i < 128 && s[i] != 0; ++i)
		out += s[i] < 0x80 ? static_cast<char> (s[i]) : '?';
	return out;
}

std::string narrow (const std::u16string& s) { return narrow (tchars (s.c_str ())); }

//------------------------------------------------------------------------
// What the host should see of each parameter, by ID.
//------------------------------------------------------------------------
struct ExpectedParam
{
	const char* title;
	// These are ParameterInfo flag bits from the SDK: 1 is kCanAutomate, 9 adds kIsList, and 2
	// alone is kIsReadOnly, as used for the meters.
	int32 flags;
	int32 stepCount;
	double defaultValue;
	int32 defaultStep; // -1 for the meters
};

// The table is indexed by ID. For stepped parameters, defaultValue is defaultStep divided by
// stepCount: Input Gain 24/48 = 0.5, LF Freq 1/3 ≈ 0.333. The meters have stepCount 0 and a
// default of 0.
const ExpectedParam kExpectedParams[15] = {
    {"Input Gain", 1, 48, 0.5, 24},
    {"HPF", 9, 3, 0.0, 0},
    {"Color", 1, 40, 0.0, 0},
    {"LF Freq", 9, 3, 0.3333333333333333, 1},
    {"LF Shape", 1, 48, 0.5, 24},
    {"HF Freq", 9, 3, 0.6666666666666666, 2},
    {"HF Shape", 1, 48, 0.5, 24},
    {"Shave", 1, 40, 0.0, 0},
    {"Widen", 1, 40, 0.5, 20},
    {"Output Gain", 1, 48, 0.5, 24},
    {"Input Meter L", 2, 0, 0.0, -1},
    {"Input Meter R", 2, 0, 0.0, -1},
    {"Gain Reduction", 2, 0, 0.0, -1},
    {"Output Meter L", 2, 0, 0.0, -1},
    {"Output Meter R", 2, 0, 0.0, -1},
};

//------------------------------------------------------------------------
/** A host-side connection proxy that counts the messages passing through. */
class CountingProxy : public IConnectionPoint
{
public:
	explicit CountingProxy (IConnectionPoint* target) : target (target) {}

	int messages = 0;

	tresult PLUGIN_API connect (IConnectionPoint*) override { return kResultOk; }
	tresult PLUGIN_API disconnect (IConnectionPoint*) override { return kResultOk; }
	// Counts every message first, then forwards it to the real connection point. The result comes
	// from the target unchanged.
	tresult PLUGIN_API notify (IMessage* message) override
	{
		++messages;
		return target->notify (message);
	}
	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
	{
		// Answers only IConnectionPoint and FUnknown, and takes no reference, which matches the
		// fixed counts below.
		if (FUnknownPrivate::iidEqual (iid, IConnectionPoint::iid) ||
		    FUnknownPrivate::iidEqual (iid, FUnknown::iid))
		{
			*obj = this;
			return kResultOk;
		}
		*obj = nullptr;
		return kNoInterface;
	}
	// The proxy is a stack object with no reference counting. It must outlive its connection,
	// which is why the test disconnects before the proxies go out of scope.
	uint32 PLUGIN_API addRef () override { return 1; }
	uint32 PLUGIN_API release () override { return 1; }

private:
	IConnectionPoint* target;
};

//------------------------------------------------------------------------
class ControllerHost : public ::testing::Test
{
protected:
	void SetUp () override
	{
		// A bundle that fails to load aborts the test here with the loader's error. The controller
		// is then built from the factory and initialized with the shared host context.
		ASSERT_TRUE (module.load (LUMBRASK_BUNDLE_PATH)) << module.error ();
		controller = module.createInstance<IEditController> (kControllerCid);
		ASSERT_TRUE (controller);
		ASSERT_EQ (controller->initialize (&context), kResultOk);
	}

	void TearDown () override
	{
		// Terminates only a controller that was created. Dropping the IPtr then releases the
		// factory's reference while the module is still loaded.
		if (controller)
			controller->terminate ();
		controller = nullptr;
	}

	IPtr<IComponent> makeProcessor ()
	{
		auto processor = module.createInstance<IComponent> (kProcessorCid);
		// EXPECT is used instead of ASSERT because gtest's ASSERT cannot return a value. Callers
		// ASSERT on the returned pointer themselves.
		EXPECT_TRUE (processor);
		if (processor)
		{
			EXPECT_EQ (processor->initialize (&context), kResultOk);
		}
		return processor;
	}

	double valueOf (ParamID id) { return controller->getParamNormalized (id); }
	// Normalized value of detent step for this ID, taken from the shared detent table, so it
	// matches what the controller snaps to.
	double detentValue (ParamID id, int32 step) { return atDetent (step, kDetentCount[id]); }

	/** Puts every stepped parameter on its last detent, which neither the
	    defaults nor the test streams use. */
	void moveAllToTheEnd ()
	{
		// IDs 0 to 9 are the stepped parameters; a value of 1.0 puts each one on its last detent.
		for (ParamID id = 0; id < 10; ++id)
			controller->setParamNormalized (id, 1.0);
	}

	void expectSteps (const std::array<int32, 10>& steps)
	{
		for (ParamID id = 0; id < 10; ++id)
			EXPECT_EQ (valueOf (id), detentValue (id, steps[id])) << "id " << id;
	}

	void expectAtTheEnd ()
	{
		for (ParamID id = 0; id < 10; ++id)
			EXPECT_EQ (valueOf (id), 1.0) << "id " << id << " was changed";
	}

	void expectDefaults ()
	{
		// Covers all 15 IDs, so the five meters must also be back at 0.
		for (ParamID id = 0; id < 15; ++id)
			EXPECT_EQ (valueOf (id), kExpectedParams[id].defaultValue) << "id " << id;
	}

	std::string textOf (ParamID id, double value)
	{
		// Zero-filled so that narrow always finds a terminator, even if the controller writes
		// nothing.
		String128 text {};
		EXPECT_EQ (controller->getParamStringByValue (id, value, text), kResultTrue);
		return narrow (text);
	}

	TestHost::PluginModule module; // first: unloaded last
	TestHost::HostContext context;
	IPtr<IEditController> controller;
};

//------------------------------------------------------------------------
// Factory
//------------------------------------------------------------------------
TEST_F (ControllerHost, FactoryOffersProcessorThenController)
{
	// The factory must list exactly two classes, the processor first and the controller second.
	const auto classes = module.classInfos2 ();
	ASSERT_EQ (classes.size (), 2u);
	EXPECT_TRUE (sameCid (classes[0].cid, kProcessorCid));
	EXPECT_STREQ (classes[0].category, "Audio Module Class");

	const PClassInfo2& row = classes[1];
	EXPECT_TRUE (sameCid (row.cid, kControllerCid));
	EXPECT_EQ (row.cardinality, PClassInfo::kManyInstances);
	EXPECT_STREQ (row.category, "Component Controller Class");
	EXPECT_STREQ (row.name, "LumBraskController");
	EXPECT_EQ (row.classFlags, 0u);
	EXPECT_STREQ (row.subCategories, "");
	EXPECT_STREQ (row.vendor, "");
	EXPECT_STREQ (row.version, "1.1.0.0");
	EXPECT_STREQ (row.sdkVersion, "VST 3.8.1");
}

TEST_F (ControllerHost, ProcessorNamesAControllerClassTheFactoryCreates)
{
	auto processor = makeProcessor ();
	ASSERT_TRUE (processor);
	TUID named {};
	ASSERT_EQ (processor->getControllerClassId (named), kResultOk);
	EXPECT_TRUE (sameCid (named, kControllerCid));

	auto first = module.createInstance<IEditController> (named);
	auto second = module.createInstance<IEditController> (named);
	ASSERT_TRUE (first);
	ASSERT_TRUE (second);
	// kManyInstances implies separate objects, and the test checks that the two pointers differ.
	EXPECT_NE (first.get (), second.get ()) << "each call creates a new controller";
	processor->terminate ();
}

TEST_F (ControllerHost, ControllerAnswersTheEditControllerInterfacesOnly)
{
	auto answers = [&] (const TUID iid) {
		// The lambda releases the reference that a successful query added. That keeps the count at
		// 1 for the addRef and release check below.
		void* obj = nullptr;
		const tresult result = controller->queryInterface (iid, &obj);
		if (obj)
			static_cast<FUnknown*> (obj)->release ();
		return result == kResultOk && obj != nullptr;
	};
	EXPECT_TRUE (answers (IEditController::iid));
	EXPECT_TRUE (answers (IEditController2::iid));
	EXPECT_TRUE (answers (IUnitInfo::iid));
	EXPECT_TRUE (answers (IPluginBase::iid));
	EXPECT_TRUE (answers (IConnectionPoint::iid));
	EXPECT_TRUE (answers (FUnknown::iid));
	EXPECT_FALSE (answers (IComponent::iid));
	EXPECT_FALSE (answers (IAudioProcessor::iid));

	// One reference from the factory; the count goes up and down with it.
	EXPECT_EQ (controller->addRef (), 2u);
	EXPECT_EQ (controller->release (), 1u);
}

//------------------------------------------------------------------------
// Processor and controller side by side, as a host runs them
//------------------------------------------------------------------------
TEST_F (ControllerHost, ConnectedComponentsExchangeNoMessages)
{
	auto processor = makeProcessor ();
	ASSERT_TRUE (processor);
	auto processorPoint = queried<IConnectionPoint> (processor);
	auto controllerPoint = queried<IConnectionPoint> (controller);
	ASSERT_TRUE (processorPoint);
	ASSERT_TRUE (controllerPoint);

	// Connected through host proxies, which see every message.
	CountingProxy toController (controllerPoint);
	CountingProxy toProcessor (processorPoint);
	ASSERT_EQ (processorPoint->connect (&toController), kResultOk);
	ASSERT_EQ (controllerPoint->connect (&toProcessor), kResultOk);

	// A project load: the processor's state reaches both sides.
	MemoryStream stored (
	    MemoryStream::int32Bytes ({1, 10, 49, 30, 4, 2, 41, 8, 4, 3, 49, 0, 4, 1, 49, 47, 41, 40, 41, 7, 49, 12}));
	ASSERT_EQ (processor->setState (&stored), kResultOk);
	MemoryStream saved;
	ASSERT_EQ (processor->getState (&saved), kResultOk);
	// getState leaves the position at the end. Without the rewind, setComponentState would read
	// from there and find nothing.
	saved.rewind ();
	ASSERT_EQ (controller->setComponentState (&saved), kResultOk);
	expectSteps ({30, 2, 8, 3, 0, 1, 47, 40, 7, 12});

	// Some use: edits on the controller, the processor switched on and off.
	controller->setParamNormalized (kParamWidenId, 0.25);
	ASSERT_EQ (processor->setActive (true), kResultOk);
	ASSERT_EQ (processor->setActive (false), kResultOk);

	// A state transfer, an edit and an activation cycle together produce no message in either
	// direction.
	EXPECT_EQ (toController.messages, 0);
	EXPECT_EQ (toProcessor.messages, 0);

	EXPECT_EQ (processorPoint->disconnect (&toController), kResultOk);
	EXPECT_EQ (controllerPoint->disconnect (&toProcessor), kResultOk);
	EXPECT_EQ (processor->terminate (), kResultOk);
}

//------------------------------------------------------------------------
// The parameter list
//------------------------------------------------------------------------
TEST_F (ControllerHost, FifteenParametersInIdOrderAtTheirDefaults)
{
	ASSERT_EQ (controller->getParameterCount (), 15);
	// The index also serves as the expected ID, so the list must be in ID order with no gaps.
	for (int32 index = 0; index < 15; ++index)
	{
		SCOPED_TRACE ("index " + std::to_string (index));
		const ExpectedParam& expected = kExpectedParams[index];
		ParameterInfo info {};
		ASSERT_EQ (controller->getParameterInfo (index, info), kResultTrue);
		EXPECT_EQ (info.id, static_cast<ParamID> (index));
		EXPECT_EQ (narrow (info.title), expected.title);
		EXPECT_EQ (info.flags, expected.flags);
		EXPECT_EQ (info.stepCount, expected.stepCount);
		EXPECT_EQ (info.defaultNormalizedValue, expected.defaultValue);
		// Every parameter has empty units and an empty short title and sits in the root unit.
		EXPECT_EQ (info.units[0], 0);
		EXPECT_EQ (info.shortTitle[0], 0);
		EXPECT_EQ (info.unitId, kRootUnitId);
		EXPECT_EQ (valueOf (info.id), expected.defaultValue);
		// Meters have no detent texts (defaultStep -1), so only stepped parameters have their
		// default text checked.
		if (expected.defaultStep >= 0)
		{
			EXPECT_EQ (textOf (info.id, valueOf (info.id)), textsOf (info.id)[expected.defaultStep]);
		}
	}
	// The meters show their value as the SDK's plain number.
	EXPECT_EQ (textOf (kParamGainReductionId, 0.5), "0.5000");
}

TEST_F (ControllerHost, UnknownIndexesAndIdsAreRefused)
{
	ParameterInfo info {};
	// 15 is one past the last index, and -1 is below the first; both are refused.
	EXPECT_EQ (controller->getParameterInfo (15, info), kResultFalse);
	EXPECT_EQ (controller->getParameterInfo (-1, info), kResultFalse);

	String128 text {};
	EXPECT_EQ (controller->getParamStringByValue (15, 0.5, text), kResultFalse);
	std::u16string typed = u"3";
	ParamValue value = 0.25;
	EXPECT_EQ (controller->getParamValueByString (15, tchars (typed.data ()), value), kResultFalse);
	// An unknown ID changes nothing and returns kResultFalse.
	EXPECT_EQ (controller->setParamNormalized (99, 0.5), kResultFalse);

	// No units, no program lists.
	auto units = queried<IUnitInfo> (controller);
	ASSERT_TRUE (units);
	EXPECT_EQ (units->getUnitCount (), 0);
	UnitInfo unit {};
	EXPECT_EQ (units->getUnitInfo (0, unit), kResultFalse);
	EXPECT_EQ (units->getProgramListCount (), 0);
}

//------------------------------------------------------------------------
// Value texts and typed texts, as a host asks for them
//------------------------------------------------------------------------
TEST_F (ControllerHost, EveryDetentShowsItsTextAndReadsItBack)
{
	for (ParamID id = 0; id < 10; ++id)
	{
		for (int32 i = 0; i < kDetentCount[id]; ++i)
		{
			const std::string shown = textOf (id, detentValue (id, i));
			EXPECT_EQ (shown, textsOf (id)[i]) << "id " << id << ", detent " << i;

			// The typed text is made by widening each char of the shown text. This round trip
			// works because narrow returned plain ASCII for every detent.
			std::u16string typed (shown.begin (), shown.end ());
			ParamValue value = -1.0;
			ASSERT_EQ (controller->getParamValueByString (id, tchars (typed.data ()), value), kResultTrue)
			    << shown;
			EXPECT_EQ (value, detentValue (id, i)) << "id " << id << ", " << shown;
		}
	}
}

TEST_F (ControllerHost, ValuesOffTheDetentsShowTheNearest)
{
	for (const auto& c : kOffGridTexts)
		EXPECT_EQ (textOf (c.id, c.value), c.shown) << "id " << c.id << ", v " << c.value;
}

TEST_F (ControllerHost, TypedTextsNameTheNearestDetentOrAreRefused)
{
	// No normalized value can equal this sentinel. If it survives a call, that call wrote nothing.
	constexpr ParamValue kUntouched = -123.0;
	for (const auto& c : kTypedTexts)
	{
		SCOPED_TRACE ("id " + std::to_string (c.id) + ", \"" + narrow (c.typed) + "\"");
		std::u16string typed = c.typed;
		ParamValue value = kUntouched;
		const tresult result = controller->getParamValueByString (c.id, tchars (typed.data ()), value);
		// A refused text must return kResultFalse and also leave the output untouched. An accepted
		// text must give exactly the detent's value.
		if (c.detent == kRefused)
		{
			EXPECT_EQ (result, kResultFalse);
			EXPECT_EQ (value, kUntouched);
		}
		else
		{
			EXPECT_EQ (result, kResultTrue);
			EXPECT_EQ (value, detentValue (c.id, c.detent));
		}
	}
	for (ParamID id = 0; id < 10; ++id)
	{
		ParamValue value = kUntouched;
		// A null string is refused for every stepped parameter, without writing to value.
		EXPECT_EQ (controller->getParamValueByString (id, nullptr, value), kResultFalse);
		EXPECT_EQ (value, kUntouched);
	}
}

TEST_F (ControllerHost, SetValuesSnapToADetent)
{
	// Input Gain has 48 steps: 0.51 × 48 = 24.48, which snaps to step 24, or 0.5.
	EXPECT_EQ (controller->setParamNormalized (kParamInputGainId, 0.51), kResultTrue);
	EXPECT_EQ (valueOf (kParamInputGainId), 0.5);
	// HF Freq has 3 steps: 0.1 × 3 = 0.3 snaps to step 0; the 7.0 below clamps to the last detent,
	// 1.0.
	controller->setParamNormalized (kParamHfFreqId, 0.1);
	EXPECT_EQ (valueOf (kParamHfFreqId), 0.0);
	controller->setParamNormalized (kParamWidenId, 7.0);
	EXPECT_EQ (valueOf (kParamWidenId), 1.0);
	// A meter keeps what the host hands it.
	controller->setParamNormalized (kParamGainReductionId, 0.123);
	EXPECT_EQ (valueOf (kParamGainReductionId), 0.123);
}

//------------------------------------------------------------------------
// The processor's state on the controller side
//------------------------------------------------------------------------
struct StreamCase
{
	const char* name;
	std::vector<std::int32_t> values;
	tresult result;
	// Only checked when result is kResultOk; refused cases leave it empty.
	std::array<int32, 10> steps; // when accepted
};

// Equal to the defaultStep column of kExpectedParams for IDs 0 to 9.
constexpr std::array<int32, 10> kDefaults = {24, 0, 0, 1, 24, 2, 24, 0, 20, 24};
// No entry is a last detent, so an accepted stream is always told apart from the state
// moveAllToTheEnd sets.
constexpr std::array<int32, 10> kStored = {10, 2, 17, 2, 40, 0, 5, 33, 7, 47};

std::vector<std::int32_t> fullStream (std::int32_t version, const std::array<int32, 10>& steps)
{
	// The stream holds the version, the count, then one pair of detent count and step per ID. That
	// makes 22 values, or 88 bytes.
	std::vector<std::int32_t> v = {version, 10};
	for (ParamID id = 0; id < 10; ++id)
	{
		v.push_back (kDetentCount[id]);
		v.push_back (steps[id]);
	}
	return v;
}

template <typename... Extra>
std::vector<std::int32_t> withExtra (std::vector<std::int32_t> v, Extra... extra)
{
	(v.push_back (extra), ...);
	return v;
}

TEST_F (ControllerHost, ComponentStateCases)
{
	auto withCount = [] (std::int32_t count) {
		auto v = fullStream (1, kStored);
		// Only the count changes; the ten stored pairs stay.
		v[1] = count;
		return v;
	};
	// As the cases show: versions below 1 are refused, and higher versions read like 1. A count of
	// 0 or less gives all defaults. Pairs past ID 9 are dropped, and so is a trailing half pair. A
	// step is rescaled from its stored detent count to the parameter's: {41, 25} gives 25/40 × 48
	// = 30; {4, 1} for Color gives 1/3 × 40 ≈ 13. Out-of-range steps clamp: {49, 60} gives 48.
	const std::vector<StreamCase> cases = {
	    {"as written", fullStream (1, kStored), kResultOk, kStored},
	    {"version 7 reads like 1", fullStream (7, kStored), kResultOk, kStored},
	    {"count 0: all defaults", {1, 0}, kResultOk, kDefaults},
	    {"count -4: all defaults", {1, -4}, kResultOk, kDefaults},
	    {"three pairs", {1, 10, 49, 10, 4, 2, 41, 17}, kResultOk,
	     {10, 2, 17, 1, 24, 2, 24, 0, 20, 24}},
	    {"three and a half pairs", {1, 10, 49, 10, 4, 2, 41, 17, 4}, kResultOk,
	     {10, 2, 17, 1, 24, 2, 24, 0, 20, 24}},
	    {"twelve pairs: the last two dropped", withExtra (withCount (12), 49, 0, 4, 1), kResultOk,
	     kStored},
	    {"{25, 12} for ID 0", {1, 1, 25, 12}, kResultOk, {24, 0, 0, 1, 24, 2, 24, 0, 20, 24}},
	    {"{49, 60} for ID 0", {1, 1, 49, 60}, kResultOk, {48, 0, 0, 1, 24, 2, 24, 0, 20, 24}},
	    {"{1, 7} for ID 0", {1, 1, 1, 7}, kResultOk, {0, 0, 0, 1, 24, 2, 24, 0, 20, 24}},
	    {"foreign step counts rescaled", {1, 3, 41, 25, 49, 24, 4, 1}, kResultOk,
	     {30, 2, 13, 1, 24, 2, 24, 0, 20, 24}},
	    {"version 0", withExtra (std::vector<std::int32_t> {0}, 10, 49, 1), kResultFalse, {}},
	    {"version -1", fullStream (-1, kStored), kResultFalse, {}},
	    {"empty", {}, kResultFalse, {}},
	    {"version alone", {1}, kResultFalse, {}},
	    {"count 1, nothing after", {1, 1}, kResultFalse, {}},
	    {"first pair cut after its step count", {1, 10, 49}, kResultFalse, {}},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		// Starting from the last detents shows two things. A refused stream changed nothing, and
		// an accepted one really wrote its defaults.
		moveAllToTheEnd ();
		MemoryStream stream (MemoryStream::int32Bytes (c.values));
		EXPECT_EQ (controller->setComponentState (&stream), c.result);
		if (c.result == kResultOk)
			expectSteps (c.steps);
		else
			expectAtTheEnd ();
	}

	moveAllToTheEnd ();
	// A null stream is refused without touching any value.
	EXPECT_EQ (controller->setComponentState (nullptr), kResultFalse);
	expectAtTheEnd ();
}

TEST_F (ControllerHost, ComponentStateCutAtEveryByte)
{
	// Version, count and the first pair make 16 bytes: a stream cut before
	// them is refused; after them every complete pair counts.
	const auto bytes = MemoryStream::int32Bytes (fullStream (1, kStored));
	ASSERT_EQ (bytes.size (), 88u);
	for (int64 cut = 0; cut <= 88; ++cut)
	{
		SCOPED_TRACE ("cut at " + std::to_string (cut));
		moveAllToTheEnd ();
		MemoryStream stream (bytes);
		// Reads stop after cut bytes, so the controller sees a stream that ends there.
		stream.setReadLimit (cut);
		const tresult result = controller->setComponentState (&stream);
		if (cut < 16)
		{
			EXPECT_EQ (result, kResultFalse);
			expectAtTheEnd ();
			continue;
		}
		EXPECT_EQ (result, kResultOk);
		// Only complete pairs after the 8-byte header count. A cut at 31 gives (31 − 8) / 8 = 2
		// pairs; a cut at 88 gives all 10.
		const auto pairs = static_cast<ParamID> ((cut - 8) / 8);
		std::array<int32, 10> expected = kDefaults;
		for (ParamID id = 0; id < pairs; ++id)
			expected[id] = kStored[id];
		expectSteps (expected);
	}
}

TEST_F (ControllerHost, ComponentStateReadsFromTheStreamsPosition)
{
	auto bytes = MemoryStream::int32Bytes ({99, 98});
	const auto state = MemoryStream::int32Bytes (fullStream (1, kStored));
	bytes.insert (bytes.end (), state.begin (), state.end ());
	MemoryStream stream (bytes);
	int64 pos = 0;
	// The two leading values are skipped, so the controller must start reading at the current
	// position. Reading from 0 would take 99 as the version and 98 as the count.
	ASSERT_EQ (stream.seek (8, IBStream::kIBSeekSet, &pos), kResultOk);
	EXPECT_EQ (controller->setComponentState (&stream), kResultOk);
	expectSteps (kStored);
}

//------------------------------------------------------------------------
// The controller's own state is empty
//------------------------------------------------------------------------
TEST_F (ControllerHost, OwnStateReadsAndWritesNothing)
{
	controller->setParamNormalized (kParamColorId, 0.5);
	const auto bytes = MemoryStream::int32Bytes ({1, 2, 3});
	MemoryStream stream (bytes);
	int64 pos = 0;
	// Starts mid-stream, so the checks below show that neither setState nor getState reads, writes
	// or seeks.
	stream.seek (4, IBStream::kIBSeekSet, &pos);

	EXPECT_EQ (controller->setState (&stream), kResultOk);
	EXPECT_EQ (controller->getState (&stream), kResultOk);
	EXPECT_EQ (stream.position (), 4);
	EXPECT_EQ (stream.bytes (), bytes);
	// A null stream is also accepted, because nothing is read or written.
	EXPECT_EQ (controller->setState (nullptr), kResultOk);
	EXPECT_EQ (controller->getState (nullptr), kResultOk);

	MemoryStream empty;
	EXPECT_EQ (controller->getState (&empty), kResultOk);
	EXPECT_EQ (empty.size (), 0);
	EXPECT_EQ (controller->setState (&empty), kResultOk);

	EXPECT_EQ (valueOf (kParamColorId), 0.5);
	// After all these calls the stream's count is back to 0, so the controller holds no reference
	// to it.
	EXPECT_EQ (stream.refCount (), 0u) << "no reference to the stream is kept";
}

//------------------------------------------------------------------------
// Life cycle
//------------------------------------------------------------------------
TEST_F (ControllerHost, TerminateThenInitializeRebuildsTheParametersAtTheirDefaults)
{
	// Moving every value first shows that initialize rebuilds the defaults and does not keep the
	// old values.
	moveAllToTheEnd ();
	ASSERT_EQ (controller->terminate (), kResultOk);
	EXPECT_EQ (controller->getParameterCount (), 0);
	ParameterInfo info {};
	EXPECT_EQ (controller->getParameterInfo (0, info), kResultFalse);
	// terminate must drop the controller's reference to the host context.
	EXPECT_EQ (context.refCount (), 0u) << "the host context is released";

	ASSERT_EQ (controller->initialize (&context), kResultOk);
	ASSERT_EQ (controller->getParameterCount (), 15);
	expectDefaults ();
	ASSERT_EQ (controller->getParameterInfo (14, info), kResultTrue);
	EXPECT_EQ (narrow (info.title), "Output Meter R");
}

TEST_F (ControllerHost, ASecondInitializeIsRefusedAndAddsNothing)
{
	// A second initialize on a live controller is refused, and no parameter is added twice.
	EXPECT_EQ (controller->initialize (&context), kResultFalse);
	EXPECT_EQ (controller->getParameterCount (), 15);
}

TEST_F (ControllerHost, InitializeWithoutHostContextAddsEachParameterOnce)
{
	auto bare = module.createInstance<IEditController> (kControllerCid);
	ASSERT_TRUE (bare);
	EXPECT_EQ (bare->getParameterCount (), 0);
	EXPECT_EQ (bare->initialize (nullptr), kResultOk);
	// The second call's result is not checked; only the unchanged count of 15 is required.
	bare->initialize (nullptr);
	EXPECT_EQ (bare->getParameterCount (), 15);
	EXPECT_EQ (bare->terminate (), kResultOk);
}

//------------------------------------------------------------------------
} // namespace
