//------------------------------------------------------------------------
// Self-test of the test host against its own PassThrough module (built on
// the SDK layer) and a few broken modules.
//------------------------------------------------------------------------
#include "testhost/testhost.h"

#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <thread>

#if defined(_WIN32)
#include <direct.h>
#endif

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace TestHost;

namespace {

// The build passes the module folder in; every bundle loaded below (PassThrough and the
// deliberately broken Missing, NoFactory, EntryFails and NullFactory) is looked up in it.
const std::string kModuleDir = TESTHOST_MODULE_DIR;
const std::string kPassThrough = kModuleDir + "/PassThrough.vst3";
// PassThrough registers its processor class first and its controller class second, so rows 0 and 1
// of the class tables must carry these IDs in that order.
const FUID kProcessorUID (0x11111111, 0x22222222, 0x33333333, 0x44444444);
const FUID kControllerUID (0x55555555, 0x66666666, 0x77777777, 0x88888888);
// An input change to this ID makes the processor allocate during process;
// CountsAllocationsInsideTheModule relies on other IDs, such as 3, allocating nothing.
constexpr ParamID kAllocParam = 900;

#if defined(_WIN32)
// load is expected to resolve the bundle folder to the binary under
// Contents/<architecture-platform>/; binaryPath must return exactly this string.
const std::string kPassThroughBinary = kPassThrough + "/Contents/x86_64-win/PassThrough.vst3";
// The result is discarded, so a folder left over from an earlier run does not stop the test.
void makeFolder (const std::string& path) { _mkdir (path.c_str ()); }
#else
const std::string kPassThroughBinary = kPassThrough + "/Contents/x86_64-linux/PassThrough.so";
void makeFolder (const std::string& path) { mkdir (path.c_str (), 0755); }
#endif

/** Enters the loaded module once more, as the platform's entry point does. */
bool enterAgain (const PluginModule& module)
{
#if defined(_WIN32)
	// Calls the entry function a second time while the module is already entered; Windows passes
	// no argument, other platforms pass the native library handle.
	return module.moduleEntry () ();
#else
	return module.moduleEntry () (module.nativeHandle ());
#endif
}

// Casts the raw symbol address to the function pointer type F; callers assert the result before
// calling it.
template <typename F>
F symbolAs (const PluginModule& module, const char* name)
{
	return reinterpret_cast<F> (module.symbol (name));
}

//------------------------------------------------------------------------
// Loading
//------------------------------------------------------------------------
TEST (PluginModule, LoadsBundleAndReadsFactory)
{
	PluginModule module;
	ASSERT_TRUE (module.load (kPassThrough)) << module.error ();
	// binaryPath is the file inside the bundle, not the bundle path that was passed to load.
	EXPECT_EQ (module.binaryPath (), kPassThroughBinary);

	PFactoryInfo info;
	ASSERT_TRUE (module.factoryInfo (info));
	EXPECT_STREQ (info.vendor, "TestHost Vendor");
	// EXPECT_EQ rather than a bit test, so the flags must hold kUnicode and no other bit.
	EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);

	// Rows in registration order, in every form; the controller was registered
	// with a Unicode row and reads back as UTF-8.
	ASSERT_EQ (module.classCount (), 2);
	// The three getters read the same two classes through the plain, second and Unicode info
	// forms; each must give exactly two rows.
	const auto rows = module.classInfos ();
	const auto rows2 = module.classInfos2 ();
	const auto rowsW = module.classInfosUnicode ();
	ASSERT_EQ (rows.size (), 2u);
	ASSERT_EQ (rows2.size (), 2u);
	ASSERT_EQ (rowsW.size (), 2u);
	EXPECT_EQ (FUID::fromTUID (rows[0].cid), kProcessorUID);
	EXPECT_EQ (FUID::fromTUID (rows[1].cid), kControllerUID);
	EXPECT_STREQ (rows2[0].category, "Audio Module Class");
	EXPECT_STREQ (rows2[0].subCategories, "Fx");
	EXPECT_STREQ (rows2[1].name, "PassThrough Controller \xc3\xa9");
	EXPECT_STREQ (rows2[1].sdkVersion, "VST 3.7.2");
	// The Unicode row holds UTF-16, so it is viewed as char16_t to compare with a u"" literal.
	EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (rowsW[0].name)), u"PassThrough");
	// findClass matches on category and answers the row index, or -1 when no row has that
	// category.
	EXPECT_EQ (module.findClass ("Component Controller Class"), 1);
	EXPECT_EQ (module.findClass ("Nothing"), -1);

	// After unload, the factory and the class rows are dropped together with the library, so
	// classCount reads 0 and not the old count.
	EXPECT_TRUE (module.unload ());
	EXPECT_FALSE (module.isLoaded ());
	EXPECT_EQ (module.factory (), nullptr);
	EXPECT_EQ (module.classCount (), 0);
}

//------------------------------------------------------------------------
TEST (PluginModule, ModuleFindsItsResourceFolderFromItsOwnFile)
{
	PluginModule module;
	ASSERT_TRUE (module.load (kPassThrough)) << module.error ();
	// PassThroughResourcePath is an extra export of the PassThrough module that works out
	// Contents/Resources from the location of its own binary.
	auto resourcePath = symbolAs<const char* (*) ()> (module, "PassThroughResourcePath");
	ASSERT_TRUE (resourcePath);
	std::string path = resourcePath ();
#if defined(_WIN32)
	// Windows names the file with backslashes.
	std::replace (path.begin (), path.end (), '\\', '/');
#endif
	// The expected path is built from the bundle path the host loaded, so a module that looked in
	// the working directory would fail here.
	EXPECT_EQ (path, kPassThrough + "/Contents/Resources");
}

//------------------------------------------------------------------------
TEST (PluginModule, EntryPointsNestAndRunModuleHooks)
{
	PluginModule module;
	ASSERT_TRUE (module.load (kPassThrough)) << module.error ();
	// Test-only exports: the number of times the init hooks ran, the number of times the exit
	// hooks ran, and the handle the module stored when it was entered.
	auto initCalls = symbolAs<int (*) ()> (module, "PassThroughInitCalls");
	auto exitCalls = symbolAs<int (*) ()> (module, "PassThroughExitCalls");
	auto handle = symbolAs<void* (*) ()> (module, "PassThroughModuleHandle");
	ASSERT_TRUE (initCalls && exitCalls && handle);

	// load entered the module once, so the init hooks ran once.
	EXPECT_EQ (initCalls (), 1);
	// The module stores the same native handle that the host holds.
	EXPECT_EQ (handle (), module.nativeHandle ());

	// A nested entry only counts; the exit that balances the first entry runs
	// the terminators and clears the handle; one more exit is refused.
	EXPECT_TRUE (enterAgain (module));
	// A second entry only raises a nesting count; the init hooks do not run again.
	EXPECT_EQ (initCalls (), 1);
	EXPECT_TRUE (module.moduleExit () ());
	// The first exit only balances the nested entry, so the terminators have not run yet and the
	// handle is kept.
	EXPECT_EQ (exitCalls (), 0);
	EXPECT_EQ (handle (), module.nativeHandle ());
	EXPECT_TRUE (module.moduleExit () ());
	EXPECT_EQ (exitCalls (), 1);
	EXPECT_EQ (handle (), nullptr);
	// With the count back at zero, a further exit answers false.
	EXPECT_FALSE (module.moduleExit () ());

	// Entering again starts afresh, so the host's own unload balances it.
	EXPECT_TRUE (enterAgain (module));
	// A fresh entry after the full exit runs the init hooks again, so their count is now 2.
	EXPECT_EQ (initCalls (), 2);
	// unload makes the exit that balances this fresh entry and must still succeed.
	EXPECT_TRUE (module.unload ());
}

//------------------------------------------------------------------------
TEST (PluginModule, GetPluginFactoryAddsReferenceToSameObject)
{
	PluginModule module;
	ASSERT_TRUE (module.load (kPassThrough)) << module.error ();
	// getFactory returns the module's exported factory function; calling it again returns the same
	// object with one added reference.
	IPluginFactory* again = module.getFactory () ();
	EXPECT_EQ (again, module.factory ());
	// The module's reference and ours: one more addRef makes three.
	EXPECT_EQ (again->addRef (), 3u);
	// The release returns the count to 2; the release on the next line drops the reference from
	// getFactory, leaving only the module's own reference.
	EXPECT_EQ (again->release (), 2u);
	again->release ();
}

//------------------------------------------------------------------------
TEST (PluginModule, FailuresExplainThemselvesAndLeaveNothingLoaded)
{
	// A bundle folder with nothing inside gets past the folder check and fails the binary check.
	const std::string emptyBundle = ::testing::TempDir () + "/Empty.vst3";
	makeFolder (emptyBundle);

	struct Case
	{
		std::string bundle;
		std::string expected;
	};
	// Each case fails a different step of load, and the error text must name that step.
	const Case cases[] = {
	    {kModuleDir + "/Missing.vst3", "bundle folder not found"},
	    {emptyBundle, "module binary not found"},
	    {kModuleDir + "/NoFactory.vst3", "does not export GetPluginFactory"},
	    {kModuleDir + "/EntryFails.vst3", std::string (PluginModule::kEntryName) + " answered false"},
	    {kModuleDir + "/NullFactory.vst3", "GetPluginFactory answered null"},
	};
	for (const auto& c : cases)
	{
		PluginModule module;
		EXPECT_FALSE (module.load (c.bundle)) << c.bundle;
		EXPECT_NE (module.error ().find (c.expected), std::string::npos)
		    << c.bundle << ": " << module.error ();
		EXPECT_FALSE (module.isLoaded ());
		EXPECT_EQ (module.factory (), nullptr);
		// unload on a module that never loaded still reports success.
		EXPECT_TRUE (module.unload ());
	}

	// A failed load after a good one leaves nothing of the first.
	PluginModule module;
	ASSERT_TRUE (module.load (kPassThrough));
	// The failed load also unloads the PassThrough module that was loaded on the line before.
	EXPECT_FALSE (module.load (kModuleDir + "/NoFactory.vst3"));
	EXPECT_FALSE (module.isLoaded ());
}

//------------------------------------------------------------------------
TEST (PluginModule, CreatesInstancesByClassAndInterface)
{
	PluginModule module;
	ASSERT_TRUE (module.load (kPassThrough)) << module.error ();

	tresult result = kResultFalse;
	// result receives the factory's answer: kResultOk when the class exists and supports the
	// interface.
	auto processor = module.createInstance<IAudioProcessor> (kProcessorUID.toTUID (), &result);
	EXPECT_EQ (result, kResultOk);
	ASSERT_TRUE (processor);
	auto another = module.createInstance<IAudioProcessor> (kProcessorUID.toTUID ());
	// Each call creates a new object; the factory hands out no shared instance.
	EXPECT_NE (processor.get (), another.get ());

	// The controller class does not answer IAudioProcessor; an unknown class gives nothing.
	EXPECT_FALSE (module.createInstance<IAudioProcessor> (kControllerUID.toTUID (), &result));
	EXPECT_EQ (result, kNoInterface);
	const FUID unknown (1, 2, 3, 4);
	EXPECT_FALSE (module.createInstance<IComponent> (unknown.toTUID (), &result));
	// An unknown class ID also reports kNoInterface, the same code as an unsupported interface.
	EXPECT_EQ (result, kNoInterface);

	auto controller = module.createInstance<IEditController> (kControllerUID.toTUID ());
	ASSERT_TRUE (controller);
	// The context lives on the stack; the two reference-count checks show that terminate releases
	// every reference initialize took.
	HostContext context ("Self Test");
	EXPECT_EQ (controller->initialize (&context), kResultOk);
	EXPECT_GT (context.refCount (), 0u);
	EXPECT_EQ (controller->terminate (), kResultOk);
	EXPECT_EQ (context.refCount (), 0u);
}

//------------------------------------------------------------------------
// Processing
//------------------------------------------------------------------------
class Session : public ::testing::Test
{
protected:
	// Every Session test starts with the module loaded, a processor created and started at 48 kHz
	// with a maximum block of 512; a failed assert ends the test before its body runs.
	void SetUp () override
	{
		ASSERT_TRUE (module.load (kPassThrough)) << module.error ();
		ASSERT_TRUE (session.create (module, kProcessorUID.toTUID ())) << session.error ();
		ASSERT_EQ (session.start (&context, 48000.0, 512), kResultOk);
	}

	PluginModule module; // first: destroyed last
	// Members are destroyed in reverse order, so the session goes first, then the context it was
	// started with, then the module its objects came from.
	HostContext context;
	ProcessorSession session;
};

//------------------------------------------------------------------------
TEST_F (Session, LayoutsReachTheProcessor)
{
	struct Case
	{
		int32 in;
		int32 out;
		bool inPlace;
	};
	// Cases: stereo, mono to stereo, stereo to mono, and stereo processed in place.
	for (const Case c : {Case {2, 2, false}, Case {1, 2, false}, Case {2, 1, false}, Case {2, 2, true}})
	{
		// Buffers are sized for 512 frames, but only 256 are processed, leaving room to detect
		// writes past numSamples.
		ProcessHarness harness (c.in, c.out, 512);
		harness.setInPlace (c.inPlace);
		for (int32 ch = 0; ch < c.in; ++ch)
			harness.fillInput (ch, 0.25f * static_cast<float> (ch + 1));
		if (!c.inPlace)
			harness.fillOutputs (-1.f);
		ASSERT_EQ (harness.process (session.processor (), 256), kResultOk);
		for (int32 ch = 0; ch < c.out; ++ch)
		{
			// Output channel ch copies input ch, or input 0 when there is no such input: for mono
			// to stereo, channel 1 expects 0.25 * (0 + 1) = 0.25.
			const float expected = 0.25f * static_cast<float> ((ch < c.in ? ch : 0) + 1);
			EXPECT_EQ (harness.output (ch)[0], expected) << c.in << "->" << c.out << " ch " << ch;
			EXPECT_EQ (harness.output (ch)[255], expected);
		}
		if (c.inPlace)
		{
			// In place, the harness hands the same buffer pointer to input and output.
			EXPECT_EQ (harness.output (0), harness.input (0));
		}
		else
		{
			// Sample 256 is the first one past the processed block, so it must still hold the -1
			// fill.
			EXPECT_EQ (harness.output (0)[256], -1.f) << "wrote past numSamples";
		}
	}
}

//------------------------------------------------------------------------
TEST_F (Session, DegenerateBlocksAreDelivered)
{
	ProcessHarness harness (2, 2, 64);
	// With null channel buffers the bus exists but channelBuffers32 is null, and the processor
	// must still answer kResultOk.
	harness.setNullChannelBuffers (true);
	EXPECT_EQ (harness.processData ().inputs->channelBuffers32, nullptr);
	EXPECT_EQ (harness.process (session.processor (), 64), kResultOk);

	harness.setNullChannelBuffers (false);
	// With no buses, inputs is null and numOutputs is 0.
	harness.setBusCounts (0, 0);
	EXPECT_EQ (harness.processData ().inputs, nullptr);
	EXPECT_EQ (harness.processData ().numOutputs, 0);
	EXPECT_EQ (harness.process (session.processor (), 64), kResultOk);

	harness.setBusCounts (1, 1);
	// One bus in each direction with zero channels, followed by a block of zero samples.
	harness.configure (0, 0, 64);
	EXPECT_EQ (harness.processData ().outputs->numChannels, 0);
	EXPECT_EQ (harness.process (session.processor (), 64), kResultOk);
	EXPECT_EQ (harness.process (session.processor (), 0), kResultOk);
}

//------------------------------------------------------------------------
TEST_F (Session, ParameterChangesTravelBothWays)
{
	ProcessHarness harness;
	// Points go in out of offset order; the queue sorts them by offset, so the point at 128 (0.3)
	// ends up last, not the 0.2 added later.
	ASSERT_TRUE (harness.inputChanges ().addChange (3, 0.1, 0));
	ASSERT_TRUE (harness.inputChanges ().addChange (3, 0.3, 128));
	ASSERT_TRUE (harness.inputChanges ().addChange (3, 0.2, 64));
	// Without an offset argument the change is a single point.
	ASSERT_TRUE (harness.inputChanges ().addChange (5, 0.9));
	EXPECT_EQ (harness.inputChanges ().pointCount (3), 3);

	ASSERT_EQ (harness.process (session.processor (), 256), kResultOk);
	ParamValue v = 0;
	// The processor reports the last value of each input parameter N as output parameter N + 1000:
	// 3 becomes 1003 and 5 becomes 1005.
	ASSERT_TRUE (harness.outputChanges ().lastValue (1003, v));
	EXPECT_EQ (v, 0.3); // the point at offset 128 is last
	ASSERT_TRUE (harness.outputChanges ().lastValue (1005, v));
	EXPECT_EQ (v, 0.9);
	EXPECT_EQ (harness.outputChanges ().ids (), (std::vector<ParamID> {1003, 1005}));
	// process clears the input changes after the block unless asked to keep them.
	EXPECT_EQ (harness.inputChanges ().getParameterCount (), 0) << "input changes are one-shot";

	// Next block: no input changes, so no output; without an output list nothing breaks.
	ASSERT_EQ (harness.process (session.processor (), 256), kResultOk);
	EXPECT_EQ (harness.outputChanges ().getParameterCount (), 0);
	harness.inputChanges ().addChange (3, 0.5);
	harness.setSendOutputChanges (false);
	// The third argument keeps the input changes; with output changes turned off,
	// outputParameterChanges is null for the block.
	EXPECT_EQ (harness.process (session.processor (), 256, true), kResultOk);
	EXPECT_EQ (harness.processData ().outputParameterChanges, nullptr);
	EXPECT_EQ (harness.inputChanges ().getParameterCount (), 1) << "kept on request";

	// A host that gives no output queue: the switch outlives the per-block clear.
	harness.setSendOutputChanges (true);
	// The output list now refuses new queues, so the processor finds nowhere to write and the list
	// stays empty.
	harness.outputChanges ().setRefuseNewQueues (true);
	EXPECT_EQ (harness.process (session.processor (), 256, true), kResultOk);
	EXPECT_EQ (harness.outputChanges ().getParameterCount (), 0);
	// With the refusal cleared, the change to 3 that the previous block kept is processed again
	// and shows up as one output parameter.
	harness.outputChanges ().clearFaults ();
	EXPECT_EQ (harness.process (session.processor (), 256), kResultOk);
	EXPECT_EQ (harness.outputChanges ().getParameterCount (), 1);
}

//------------------------------------------------------------------------
TEST_F (Session, StateRoundTripsThroughMemoryStreams)
{
	ProcessHarness harness;
	harness.inputChanges ().addChange (0, 0.75);
	// Parameter 0 set to 0.75 is saved as the int32 750, i.e. the value times 1000.
	harness.process (session.processor (), 32);

	MemoryStream stream;
	EXPECT_EQ (session.component ()->getState (&stream), kResultOk);
	EXPECT_EQ (stream.int32s (), (std::vector<int32_t> {750}));
	// The stream lives on the stack; a count of 0 shows that getState released every reference it
	// took.
	EXPECT_EQ (stream.refCount (), 0u);

	MemoryStream cut (MemoryStream::int32Bytes ({500}));
	// With a read limit of 3, only 3 of the 4 bytes are readable, so setState answers
	// kResultFalse.
	cut.setReadLimit (3);
	EXPECT_EQ (session.component ()->setState (&cut), kResultFalse);
	// -1 removes the limit, and the rewind makes the second setState read from the start.
	cut.setReadLimit (-1);
	cut.rewind ();
	EXPECT_EQ (session.component ()->setState (&cut), kResultOk);

	MemoryStream small;
	// The state is now 500 from the successful setState; 500 is 0x01F4, so a stream that keeps
	// only 2 bytes holds the little-endian 0xF4, 0x01, and getState still answers kResultOk.
	small.setWriteLimit (2);
	EXPECT_EQ (session.component ()->getState (&small), kResultOk);
	EXPECT_EQ (small.size (), 2);
	EXPECT_EQ (small.bytes (), (std::vector<uint8_t> {0xF4, 0x01}));
}

//------------------------------------------------------------------------
// Allocation counter
//------------------------------------------------------------------------
TEST (AllocationScope, CountsThisThreadOnly)
{
	uint64_t news = 0, deletes = 0, mallocs = 0, others = 0;
	{
		// Volatile pointers keep the compiler from dropping new/delete pairs.
		AllocationScope scope;
		// The new and the delete each happen while the scope is open, so each is counted once.
		int* volatile p = new int (3);
		delete p;
		news = scope.allocations ();
		deletes = scope.deallocations ();
		{
			// The inner scope counts from its own start; the outer scope, still open, counts the
			// same call as well.
			AllocationScope inner;
			void* volatile m = std::malloc (24);
			std::free (m);
			// The malloc family is only counted where it is replaced, so this reads 0 in sanitizer
			// builds.
			mallocs = inner.allocations ();
		}
		std::thread t ([] {
			// This new runs on the other thread, whose counters are separate and whose depth is 0,
			// so it is not counted anywhere.
			int* volatile q = new int (4);
			delete q;
		});
		// The baseline is taken after the thread is created, so only what happens during join can
		// change the count.
		const uint64_t before = scope.allocations ();
		t.join ();
		// Starting the thread allocates on this thread; the thread's own new does not count here.
		others = scope.allocations () - before;
	}
	EXPECT_EQ (news, 1u);
	EXPECT_EQ (deletes, 1u);
	EXPECT_EQ (mallocs, TestHost::mallocFamilyCounted () ? 1u : 0u);
	EXPECT_EQ (others, 0u);
}

//------------------------------------------------------------------------
TEST_F (Session, CountsAllocationsInsideTheModule)
{
	ProcessHarness harness;
	// The warm-up block keeps allocations made only on the first call out of the measured scopes.
	harness.process (session.processor (), 64); // warm up

	uint64_t quiet = 0, busy = 0;
	{
		AllocationScope scope;
		// Adding the change sits inside the scope too, so the harness's queues must take it
		// without allocating.
		harness.inputChanges ().addChange (3, 0.5);
		harness.process (session.processor (), 64);
		quiet = scope.allocations ();
	}
	{
		AllocationScope scope;
		harness.inputChanges ().addChange (kAllocParam, 1.0);
		harness.process (session.processor (), 64);
		busy = scope.allocations ();
	}
	EXPECT_EQ (quiet, 0u);
	// One allocation is seen either way; counting the module's own malloc calls adds a second one.
	EXPECT_EQ (busy, TestHost::moduleMallocCounted () ? 2u : 1u);
}

//------------------------------------------------------------------------
// Host-side objects on their own
//------------------------------------------------------------------------
TEST (ParameterChanges, CapacityOrderAndFaults)
{
	// A capacity of 2 queues with 3 points each, as the refusals below show.
	ParameterChanges changes (2, 3);
	int32 index = -1;
	IParamValueQueue* a = changes.addParameterData (7, index);
	ASSERT_NE (a, nullptr);
	EXPECT_EQ (index, 0);
	// Asking again for an ID that already has a queue returns that queue instead of using a new
	// slot.
	EXPECT_EQ (changes.addParameterData (7, index), a) << "same id, same queue";
	ASSERT_NE (changes.addParameterData (8, index), nullptr);
	EXPECT_EQ (index, 1);
	// Both slots are taken, so a third ID gets no queue, and addChange reports the same refusal as
	// false.
	EXPECT_EQ (changes.addParameterData (9, index), nullptr) << "all queues in use";
	EXPECT_FALSE (changes.addChange (9, 0.5));

	// Points stay in offset order, an equal offset replaces, a full queue refuses.
	EXPECT_EQ (a->addPoint (100, 0.1, index), kResultOk);
	// Offset 10 sorts before 100, so it lands at index 0; the second point at 100 then sits at
	// index 1 and replaces the earlier value there.
	EXPECT_EQ (a->addPoint (10, 0.2, index), kResultOk);
	EXPECT_EQ (index, 0);
	EXPECT_EQ (a->addPoint (100, 0.3, index), kResultOk);
	EXPECT_EQ (index, 1);
	// The third point fills the queue (offsets 10, 50, 100), so the point at 60 is refused and the
	// count stays at 3.
	EXPECT_EQ (a->addPoint (50, 0.4, index), kResultOk);
	EXPECT_EQ (a->addPoint (60, 0.5, index), kResultFalse);
	EXPECT_EQ (a->getPointCount (), 3);
	int32 offset = 0;
	ParamValue value = 0;
	EXPECT_EQ (a->getPoint (2, offset, value), kResultOk);
	EXPECT_EQ (offset, 100);
	EXPECT_EQ (value, 0.3);
	EXPECT_EQ (a->getPoint (3, offset, value), kResultFalse);
	// Indices below 0 or at the point count and above answer kResultFalse.
	EXPECT_EQ (a->getPoint (-1, offset, value), kResultFalse);

	// setNullQueueAt makes getParameterData answer null for slot 0 while the other slot still
	// answers normally; index 2 is past the two queues in use.
	changes.setNullQueueAt (0);
	EXPECT_EQ (changes.getParameterData (0), nullptr);
	EXPECT_NE (changes.getParameterData (1), nullptr);
	EXPECT_EQ (changes.getParameterData (2), nullptr);
	// queueFor still finds the queue by ID; setFailGetPoint makes getPoint fail even for an index
	// in range.
	changes.queueFor (7)->setFailGetPoint (true);
	EXPECT_EQ (a->getPoint (0, offset, value), kResultFalse);

	// clear () keeps the storage: refilling allocates nothing.
	changes.clear ();
	EXPECT_EQ (changes.getParameterCount (), 0);
	// The scope opens after clear, so it measures only the refill.
	AllocationScope scope;
	changes.addChange (1, 0.1, 0);
	changes.addChange (1, 0.2, 1);
	changes.addChange (2, 0.3, 0);
	EXPECT_EQ (scope.allocations (), 0u);
}

//------------------------------------------------------------------------
TEST (MemoryStream, SeekReadWriteAndLimits)
{
	// int32Bytes lays out each value as 4 bytes, so {1, -2} is 8 bytes long.
	MemoryStream stream (MemoryStream::int32Bytes ({1, -2}));
	EXPECT_EQ (stream.bytes ().size (), 8u);
	EXPECT_EQ (stream.int32s (), (std::vector<int32_t> {1, -2}));

	int64 pos = -1;
	// Seeking 4 bytes back from the end of 8 bytes lands on position 4, the start of -2.
	EXPECT_EQ (stream.seek (-4, IBStream::kIBSeekEnd, &pos), kResultOk);
	EXPECT_EQ (pos, 4);
	int32 v = 0;
	int32 n = -1;
	EXPECT_EQ (stream.read (&v, 4, &n), kResultOk);
	EXPECT_EQ (n, 4);
	EXPECT_EQ (v, -2);
	EXPECT_EQ (stream.read (&v, 4, &n), kResultOk);
	// A read at the end still answers kResultOk, with 0 bytes read.
	EXPECT_EQ (n, 0) << "end of stream";
	// A negative absolute position and an unknown seek mode are both rejected with
	// kInvalidArgument.
	EXPECT_EQ (stream.seek (-1, IBStream::kIBSeekSet, &pos), kInvalidArgument);
	EXPECT_EQ (stream.seek (0, 7, &pos), kInvalidArgument);
	// The rejected seeks left the position where the reads ended, at 8.
	EXPECT_EQ (stream.tell (&pos), kResultOk);
	EXPECT_EQ (pos, 8);

	// Writing past the end fills the gap with zeros.
	EXPECT_EQ (stream.seek (2, IBStream::kIBSeekCur, nullptr), kResultOk);
	uint8_t b = 9;
	// The seek moved to 10, past the end at 8; writing one byte there grows the stream to 11 and
	// leaves bytes 8 and 9 as zeros.
	EXPECT_EQ (stream.write (&b, 1, &n), kResultOk);
	EXPECT_EQ (stream.size (), 11);
	EXPECT_EQ (stream.bytes ()[8], 0);
	EXPECT_EQ (stream.bytes ()[10], 9);

	// Cut streams: reads stop at the limit, writes store what fits.
	stream.rewind ();
	// With a read limit of 6, an 8-byte read returns 6 bytes and still answers kResultOk.
	stream.setReadLimit (6);
	uint8_t buf[8] = {};
	EXPECT_EQ (stream.read (buf, 8, &n), kResultOk);
	EXPECT_EQ (n, 6);
	MemoryStream out;
	out.setWriteLimit (3);
	EXPECT_EQ (out.write (buf, 2, &n), kResultOk);
	EXPECT_EQ (n, 2);
	EXPECT_EQ (out.write (buf, 2, &n), kResultOk);
	// With a write limit of 3, the first write stores 2 bytes and the second stores only the 1
	// byte that fits.
	EXPECT_EQ (n, 1);
	EXPECT_EQ (out.size (), 3);
	// A null buffer is rejected as an argument, even with a length given.
	EXPECT_EQ (out.read (nullptr, 4, &n), kInvalidArgument);
}

//------------------------------------------------------------------------
TEST (HostContext, NameMessagesAndReferences)
{
	HostContext context ("Unit Host");
	String128 name {};
	ASSERT_EQ (context.getName (name), kResultOk);
	EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (name)), u"Unit Host");

	TUID cid;
	TUID iid;
	// IMessage's ID serves as both the class and the interface ID: the context creates message
	// objects.
	IMessage::iid.toTUID (cid);
	IMessage::iid.toTUID (iid);
	void* obj = nullptr;
	ASSERT_EQ (context.createInstance (cid, iid, &obj), kResultOk);
	auto* message = static_cast<IMessage*> (obj);
	message->setMessageID ("hello");
	EXPECT_STREQ (message->getMessageID (), "hello");
	message->release ();
	// The context creates no IHostApplication instances; it answers kNoInterface and nulls the out
	// pointer.
	IHostApplication::iid.toTUID (cid);
	EXPECT_EQ (context.createInstance (cid, iid, &obj), kNoInterface);
	EXPECT_EQ (obj, nullptr);

	// make returns a heap object holding one reference; the release that brings the count to 0
	// deletes it.
	HostContext* heap = HostContext::make ();
	EXPECT_EQ (heap->addRef (), 2u);
	EXPECT_EQ (heap->release (), 1u);
	EXPECT_EQ (heap->release (), 0u); // deleted; a leak or double free shows in sanitizer builds
}

} // namespace
