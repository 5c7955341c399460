//------------------------------------------------------------------------
// Real-time safety of the built bundle: once set up, process () makes no
// heap allocation for any block up to the announced maximum, with
// parameter changes, meter reports and state restores flowing.
//------------------------------------------------------------------------
#include "plugintest.h"

#include <string>

namespace LumBraskTest {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using TestHost::AllocationScope;
using TestHost::MemoryStream;
using TestHost::ProcessHarness;

struct RealtimeCase
{
	int32 inChannels;
	int32 outChannels;
	int32 announcedMax;            // 0: the host announces none
	std::vector<int32> blockSizes; // empty: every size from 1 to the maximum
};

void PrintTo (const RealtimeCase& c, std::ostream* os)
{
	*os << c.inChannels << " in, " << c.outChannels << " out, announced " << c.announcedMax;
}

class ProcessRealtime : public PluginTest, public ::testing::WithParamInterface<RealtimeCase>
{
};

TEST_P (ProcessRealtime, ProcessNeverAllocates)
{
	const RealtimeCase& c = GetParam ();
	const int32 capacity = c.announcedMax > 0 ? c.announcedMax : 4096;
	std::vector<int32> sizes = c.blockSizes;
	if (sizes.empty ())
		for (int32 n = 1; n <= capacity; ++n)
			sizes.push_back (n);

	auto session = startProcessor (48000.0, c.announcedMax,
	                               c.inChannels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo,
	                               c.outChannels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo);
	ProcessHarness harness (c.inChannels, c.outChannels, capacity);
	harness.setInput (0, sine (capacity, 440.0, 0.8f));
	if (c.inChannels == 2)
		harness.setInput (1, sine (capacity, 7000.0, 0.7f));
	const auto restored = MemoryStream::int32Bytes (stateValues ({3, 2, 30, 0, 40, 3, 10, 40, 35, 30}));

	std::uint64_t allocations = 0;
	std::uint64_t reports = 0;
	for (size_t b = 0; b < sizes.size (); ++b)
	{
		// Every block moves one parameter (Shave on, so gain reduction flows too).
		const auto id = static_cast<ParamID> (b % 10);
		harness.inputChanges ().addChange (id, (b % 7) / 6.0, 0);
		harness.inputChanges ().addChange (7, 1.0, sizes[b] - 1);
		// Now and then the host restores a state from its main thread.
		if (b % 97 == 50)
		{
			TestHost::MemoryStream stream (restored);
			ASSERT_EQ (session->component ()->setState (&stream), kResultOk);
		}

		std::uint64_t blockAllocations = 0;
		{
			AllocationScope scope;
			ASSERT_EQ (harness.process (session->processor (), sizes[b]), kResultOk);
			blockAllocations = scope.allocations ();
		}
		allocations += blockAllocations;
		reports += static_cast<std::uint64_t> (harness.outputChanges ().getParameterCount ());
		ASSERT_EQ (blockAllocations, 0u) << "block " << b << " of " << sizes[b] << " samples";
	}
	EXPECT_EQ (allocations, 0u);
	EXPECT_GT (reports, sizes.size ()); // the meters did flow
}

INSTANTIATE_TEST_SUITE_P (
    Layouts, ProcessRealtime,
    ::testing::Values (RealtimeCase {2, 2, 512, {}}, RealtimeCase {1, 1, 512, {}},
                       RealtimeCase {1, 2, 512, {}}, RealtimeCase {2, 1, 512, {}},
                       RealtimeCase {1, 1, 0, {1, 2, 3, 64, 1000, 4095, 4096, 17, 4096}},
                       RealtimeCase {2, 2, 0, {1, 4096, 2048, 4096, 5}}),
    [] (const auto& info) {
	    const RealtimeCase& c = info.param;
	    return std::string (c.inChannels == 1 ? "MonoIn" : "StereoIn") +
	           (c.outChannels == 1 ? "MonoOut" : "StereoOut") +
	           (c.announcedMax > 0 ? "Max" + std::to_string (c.announcedMax) : "NoMaxAnnounced");
    });

//------------------------------------------------------------------------
TEST (AllocationCounter, SeesAllocationsOfTheLoadedModule)
{
	// The counter must see the module's own allocations for the test above
	// to mean anything: creating a processor allocates inside the module.
	TestHost::PluginModule module;
	ASSERT_TRUE (module.load (bundlePath ())) << module.error ();
	TUID cid;
	toTuid (kProcessorIdBytes, cid);
	std::uint64_t count = 0;
	{
		AllocationScope scope;
		auto processor = module.createInstance<IAudioProcessor> (cid);
		ASSERT_TRUE (processor);
		count = scope.allocations ();
	}
	EXPECT_GT (count, 0u);
}

//------------------------------------------------------------------------
} // namespace
} // namespace LumBraskTest
