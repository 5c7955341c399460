//------------------------------------------------------------------------
// The built module as a host first meets it: its exported symbols, its
// factory's information and class rows, and instance creation.
//------------------------------------------------------------------------
#include "plugintest.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace LumBraskTest {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

#if defined(_WIN32)
//------------------------------------------------------------------------
// Windows: the module's tables read from its image once Windows has loaded it.
//------------------------------------------------------------------------
std::wstring widen (const std::string& utf8)
{
	// With a length of -1, MultiByteToWideChar converts the terminating null too and counts it in
	// its result. The buffer is sized one past the byte count, which is enough because UTF-8 never
	// yields more UTF-16 units than bytes. The resize then drops the terminator, and a failed
	// conversion (n == 0) gives an empty string.
	std::wstring out (utf8.size () + 1, L'\0');
	const int n = MultiByteToWideChar (CP_UTF8, 0, utf8.c_str (), -1, &out[0], static_cast<int> (out.size ()));
	out.resize (n > 0 ? static_cast<size_t> (n - 1) : 0u);
	return out;
}

/** A loaded image's data directory entry (export or import table), or null. */
const BYTE* dataDirectory (HMODULE module, int entry, DWORD& size)
{
	// An HMODULE is the image's load address, so every RVA in the headers is an offset from base.
	// The DOS header's e_lfanew gives the offset of the NT headers that hold the data directories.
	const auto* base = reinterpret_cast<const BYTE*> (module);
	const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*> (base);
	const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*> (base + dos->e_lfanew);
	const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[entry];
	size = dir.Size;
	// A zero RVA means the image has no such table, so callers get null and add no names. Size is
	// filled in either way.
	return dir.VirtualAddress ? base + dir.VirtualAddress : nullptr;
}

/** Names in the module's export table. */
std::set<std::string> exportedSymbols (const std::string& binary, bool& ok)
{
	std::set<std::string> names;
	// The DLL is loaded fully, so its tables are mapped at their RVAs. Here ok reports only
	// whether loading succeeded: an image with no export table still gives ok true and an empty
	// set.
	HMODULE module = LoadLibraryW (widen (binary).c_str ());
	ok = module != nullptr;
	if (!module)
		return names;
	DWORD size = 0;
	const auto* base = reinterpret_cast<const BYTE*> (module);
	if (const BYTE* table = dataDirectory (module, IMAGE_DIRECTORY_ENTRY_EXPORT, size))
	{
		const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*> (table);
		// AddressOfNames points to NumberOfNames RVAs, and each of them points to a
		// null-terminated name inside the mapped image.
		const auto* nameRvas = reinterpret_cast<const DWORD*> (base + exports->AddressOfNames);
		// A set holds each name once, so any number of nameless exports shows up as one "#ordinal"
		// member. That single member is enough to make the exact comparison in the export test
		// fail.
		for (DWORD i = 0; i < exports->NumberOfNames; ++i)
			names.insert (reinterpret_cast<const char*> (base + nameRvas[i]));
		// Exports without a name would be reached by ordinal only.
		for (DWORD i = exports->NumberOfNames; i < exports->NumberOfFunctions; ++i)
			names.insert ("#ordinal");
	}
	// The library is unloaded only after every name has been copied into a std::string, because
	// pointers into the image are no longer valid once it is unmapped.
	FreeLibrary (module);
	return names;
}

/** Names of the DLLs in the module's import table, lower case. */
std::set<std::string> importedLibraries (const std::string& binary, bool& ok)
{
	std::set<std::string> names;
	HMODULE module = LoadLibraryW (widen (binary).c_str ());
	ok = module != nullptr;
	if (!module)
		return names;
	DWORD size = 0;
	const auto* base = reinterpret_cast<const BYTE*> (module);
	if (const BYTE* table = dataDirectory (module, IMAGE_DIRECTORY_ENTRY_IMPORT, size))
	{
		// The descriptor array ends at the first entry whose Name RVA is zero, so the loop needs
		// no count.
		for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*> (table); entry->Name; ++entry)
		{
			std::string name = reinterpret_cast<const char*> (base + entry->Name);
			// Names are lower-cased because Windows treats DLL names without regard to case, while
			// the allowed-list lookup in std::set compares exactly.
			std::transform (name.begin (), name.end (), name.begin (),
			                [] (unsigned char c) { return static_cast<char> (std::tolower (c)); });
			names.insert (name);
		}
	}
	FreeLibrary (module);
	return names;
}

// These are the names the export test requires on Windows. Any other export, including one reached
// by ordinal only, makes the sets differ.
const std::set<std::string> kEntryPoints {"GetPluginFactory", "InitDll", "ExitDll"};
#else
//------------------------------------------------------------------------
/** Names of the defined symbols in the module's dynamic symbol table. */
std::set<std::string> exportedSymbols (const std::string& binary, bool& ok)
{
	std::set<std::string> names;
	// With --defined-only, nm -D lists only the symbols the binary itself defines and leaves out
	// the ones it imports. Error text also reaches the pipe through 2>&1, and the path is quoted
	// so that spaces survive the shell.
	const std::string command = "nm -D --defined-only '" + binary + "' 2>&1";
	FILE* pipe = popen (command.c_str (), "r");
	ok = pipe != nullptr;
	if (!pipe)
		return names;
	char line[1024];
	while (fgets (line, sizeof (line), pipe))
	{
		// "<address> <type> <name>"; the name may carry "@VERSION".
		std::istringstream fields (line);
		std::string address, type, name;
		// Lines that do not split into at least three whitespace-separated fields are skipped.
		if (!(fields >> address >> type >> name))
			continue;
		// A versioned name such as "name@@TAG" is cut to "name". A name without '@' is kept whole,
		// because find returns npos and substr then takes the rest of the string.
		names.insert (name.substr (0, name.find ('@')));
	}
	// Here ok follows nm's exit status, so a missing tool or an unreadable file fails the test
	// even though the loop has read its error text as lines.
	ok = pclose (pipe) == 0;
	return names;
}

// The same three names are looked up by hand in the lifetime test below, where ModuleEntry
// receives the dlopen handle.
const std::set<std::string> kEntryPoints {"GetPluginFactory", "ModuleEntry", "ModuleExit"};
#endif

//------------------------------------------------------------------------
TEST (ModuleBinary, ExportsExactlyTheThreeEntryPoints)
{
	const std::string binary = TestHost::PluginModule::binaryPathOf (bundlePath ());
	bool ok = false;
	const auto names = exportedSymbols (binary, ok);
	ASSERT_TRUE (ok) << "cannot read the exports of " << binary;
	// Comparing whole sets means an extra exported helper symbol fails the test just as a missing
	// entry point does.
	EXPECT_EQ (names, kEntryPoints);
}

#if defined(_WIN32)
//------------------------------------------------------------------------
TEST (ModuleBinary, ImportsOnlySystemLibraries)
{
	// The C++ and threading runtimes and expat are linked in: a plain Windows has the
	// rest (the editor draws with Direct2D, DirectWrite and WIC).
	const std::set<std::string> system {"kernel32.dll", "msvcrt.dll",   "user32.dll",  "gdi32.dll",
	                                    "advapi32.dll", "ole32.dll",    "oleaut32.dll", "shell32.dll",
	                                    "d2d1.dll",     "dwrite.dll",   "windowscodecs.dll",
	                                    "imm32.dll",    "uxtheme.dll"};
	const std::string binary = TestHost::PluginModule::binaryPathOf (bundlePath ());
	bool ok = false;
	const auto names = importedLibraries (binary, ok);
	ASSERT_TRUE (ok) << binary;
	// Requiring kernel32.dll keeps an empty set from passing the loop below without checking
	// anything.
	EXPECT_TRUE (names.count ("kernel32.dll"));
	for (const auto& name : names)
		EXPECT_TRUE (system.count (name)) << "imports " << name;
}

//------------------------------------------------------------------------
TEST (ModuleBinary, CarriesItsVersionResource)
{
	const std::wstring binary = widen (TestHost::PluginModule::binaryPathOf (bundlePath ()));
	DWORD ignored = 0;
	// A size of zero means the file carries no version resource, and the test stops there.
	const DWORD size = GetFileVersionInfoSizeW (binary.c_str (), &ignored);
	ASSERT_GT (size, 0u);
	std::vector<BYTE> info (size);
	ASSERT_TRUE (GetFileVersionInfoW (binary.c_str (), 0, size, info.data ()));

	VS_FIXEDFILEINFO* fixed = nullptr;
	UINT length = 0;
	// The root path "\\" returns the fixed-size VS_FIXEDFILEINFO block, which holds the numeric
	// versions and the file type.
	ASSERT_TRUE (VerQueryValueW (info.data (), L"\\", reinterpret_cast<void**> (&fixed), &length));
	EXPECT_EQ (fixed->dwFileVersionMS, 0x00010001u);
	EXPECT_EQ (fixed->dwFileVersionLS, 0x00000000u);
	EXPECT_EQ (fixed->dwProductVersionMS, 0x00010001u);
	EXPECT_EQ (fixed->dwFileType, static_cast<DWORD> (VFT_DLL));

	const std::pair<const wchar_t*, const wchar_t*> texts[] = {
	    {L"FileVersion", L"1.1.0.0"},
	    {L"ProductVersion", L"1.1.0.0"},
	    {L"CompanyName", L"LUM VST"},
	    {L"OriginalFilename", L"LumBrask.vst3"},
	    {L"FileDescription", L"LumBrask VST3"},
	    {L"InternalName", L"LumBrask VST3"},
	    {L"ProductName", L"LumBrask VST3"},
	    {L"LegalTrademarks", L"VST is a trademark of Steinberg Media Technologies GmbH"},
	};
	for (const auto& [key, expected] : texts)
	{
		// The string table is looked up under this one language and code page block only; strings
		// stored under another block would not be found.
		const std::wstring path = std::wstring (L"\\StringFileInfo\\040904B0\\") + key;
		wchar_t* value = nullptr;
		length = 0;
		ASSERT_TRUE (VerQueryValueW (info.data (), path.c_str (), reinterpret_cast<void**> (&value), &length))
		    << std::string (path.begin (), path.end ());
		// The value pointer points into info, so info must outlive this comparison.
		EXPECT_EQ (std::wstring (value), expected) << std::string (path.begin (), path.end ());
	}
}
#endif

//------------------------------------------------------------------------
// Factory information and class rows
//------------------------------------------------------------------------
using ModuleFactory = PluginTest;

TEST_F (ModuleFactory, InformationNamesTheVendorWithUnicodeFlag)
{
	PFactoryInfo info {};
	ASSERT_TRUE (module.factoryInfo (info));
	EXPECT_STREQ (info.vendor, "LUM VST");
	// rfind with a start position of 0 can match only at the very beginning, so this is a
	// starts-with test. The strlen checks below require something after each prefix.
	EXPECT_EQ (std::string (info.url).rfind ("https://", 0), 0u) << info.url;
	EXPECT_EQ (std::string (info.email).rfind ("mailto:", 0), 0u) << info.email;
	EXPECT_GT (std::strlen (info.url), std::strlen ("https://"));
	EXPECT_GT (std::strlen (info.email), std::strlen ("mailto:"));
	// Equality rather than a bit test means no flag other than kUnicode may be set.
	EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
}

TEST_F (ModuleFactory, ProcessorIsClassZeroInEveryRowForm)
{
	ASSERT_GE (module.classCount (), 1);

	const auto rows2 = module.classInfos2 ();
	ASSERT_GE (rows2.size (), 1u);
	// Row 0 must be the processor: hosts match the processor class by its cid, and the controller
	// row is expected at index 1.
	const PClassInfo2& row = rows2[0];
	EXPECT_TRUE (sameId (row.cid, kProcessorIdBytes));
	EXPECT_EQ (row.cardinality, PClassInfo::kManyInstances);
	EXPECT_STREQ (row.category, "Audio Module Class");
	EXPECT_STREQ (row.name, "LumBrask");
	EXPECT_EQ (row.classFlags, static_cast<uint32> (kDistributable));
	EXPECT_STREQ (row.subCategories, "Fx|Mastering");
	EXPECT_STREQ (row.vendor, "");
	EXPECT_STREQ (row.version, "1.1.0.0");
	EXPECT_STREQ (row.sdkVersion, "VST 3.8.1");

	// The older and the Unicode form tell the same (a host with the Unicode
	// flag reads the latter).
	const auto rows1 = module.classInfos ();
	ASSERT_GE (rows1.size (), 1u);
	EXPECT_TRUE (sameId (rows1[0].cid, kProcessorIdBytes));
	EXPECT_EQ (rows1[0].cardinality, PClassInfo::kManyInstances);
	EXPECT_STREQ (rows1[0].category, "Audio Module Class");
	EXPECT_STREQ (rows1[0].name, "LumBrask");

	// The Unicode rows hold name, version, sdkVersion and vendor as UTF-16, compared through
	// char16_t casts. Their subCategories stays an 8-bit string, hence EXPECT_STREQ.
	const auto rowsW = module.classInfosUnicode ();
	ASSERT_GE (rowsW.size (), 1u);
	EXPECT_TRUE (sameId (rowsW[0].cid, kProcessorIdBytes));
	EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (rowsW[0].name)), u"LumBrask");
	EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (rowsW[0].version)), u"1.1.0.0");
	EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (rowsW[0].sdkVersion)), u"VST 3.8.1");
	EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (rowsW[0].vendor)), u"");
	EXPECT_STREQ (rowsW[0].subCategories, "Fx|Mastering");
}

TEST_F (ModuleFactory, ControllerIsClassOneWhenPresent)
{
	// GTEST_SKIP returns from the test body, so nothing below runs for a module that offers a
	// single class.
	if (module.classCount () < 2)
		GTEST_SKIP () << "the module offers no controller class yet";
	EXPECT_EQ (module.classCount (), 2);
	const auto rows = module.classInfos2 ();
	ASSERT_EQ (rows.size (), 2u);
	const PClassInfo2& row = rows[1];
	EXPECT_TRUE (sameId (row.cid, kControllerIdBytes));
	EXPECT_EQ (row.cardinality, PClassInfo::kManyInstances);
	EXPECT_STREQ (row.category, "Component Controller Class");
	EXPECT_STREQ (row.name, "LumBraskController");
	EXPECT_EQ (row.classFlags, 0u);
	EXPECT_STREQ (row.subCategories, "");
	EXPECT_STREQ (row.vendor, "");
	EXPECT_STREQ (row.version, "1.1.0.0");
	EXPECT_STREQ (row.sdkVersion, "VST 3.8.1");

	TUID cid;
	toTuid (kControllerIdBytes, cid);
	auto first = module.createInstance<IEditController> (cid);
	auto second = module.createInstance<IEditController> (cid);
	ASSERT_TRUE (first);
	ASSERT_TRUE (second);
	// Two distinct objects from two creates is what kManyInstances promises.
	EXPECT_NE (first.get (), second.get ());
}

TEST_F (ModuleFactory, FurtherCallSharesTheFactoryWithOneMoreReference)
{
	// getFactory() returns the module's entry-point function, which is called directly here. Each
	// call hands out another reference to the same factory.
	IPluginFactory* again = module.getFactory () ();
	ASSERT_NE (again, nullptr);
	EXPECT_EQ (again, module.factory ());
	// The module's reference, ours, and the probe's.
	EXPECT_EQ (again->addRef (), 3u);
	// The two releases undo this call's reference and the addRef, leaving the count as the fixture
	// found it.
	again->release ();
	again->release ();
}

//------------------------------------------------------------------------
/** The module opened by hand, to release every factory reference. */
TEST (ModuleFactoryLifetime, NewFactoryWithTheSameRowsAfterAllReferencesAreGone)
{
	// The binary is opened by hand rather than through PluginModule, so that this test holds every
	// factory reference and can watch the factory go away.
	const std::string binary = TestHost::PluginModule::binaryPathOf (bundlePath ());
#if defined(_WIN32)
	HMODULE handle = LoadLibraryW (widen (binary).c_str ());
	ASSERT_NE (handle, nullptr) << GetLastError ();
	auto symbol = [handle] (const char* name) { return reinterpret_cast<void*> (GetProcAddress (handle, name)); };
	auto entry = reinterpret_cast<bool (*) ()> (symbol ("InitDll"));
	auto exit = reinterpret_cast<bool (*) ()> (symbol ("ExitDll"));
	auto getFactory = reinterpret_cast<IPluginFactory* (PLUGIN_API*) ()> (symbol ("GetPluginFactory"));
	ASSERT_TRUE (entry && exit && getFactory);
	// On Windows InitDll takes no argument, unlike ModuleEntry, which is given the handle.
	ASSERT_TRUE (entry ());
#else
	void* handle = dlopen (binary.c_str (), RTLD_NOW | RTLD_LOCAL);
	ASSERT_NE (handle, nullptr) << dlerror ();
	auto entry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry"));
	auto exit = reinterpret_cast<bool (*) ()> (dlsym (handle, "ModuleExit"));
	auto getFactory = reinterpret_cast<IPluginFactory* (PLUGIN_API*) ()> (dlsym (handle, "GetPluginFactory"));
	ASSERT_TRUE (entry && exit && getFactory);
	ASSERT_TRUE (entry (handle));
#endif

	auto rowsOf = [] (IPluginFactory* factory) {
		std::vector<std::string> rows;
		for (int32 i = 0; i < factory->countClasses (); ++i)
		{
			PClassInfo info {};
			factory->getClassInfo (i, &info);
			// Each row is the 16 raw cid bytes followed by the category, "/" and the name. Two
			// factories therefore match only if every class keeps its id, category, name and
			// position. The (begin, end) string constructor keeps any zero bytes in the cid.
			rows.push_back (std::string (info.cid, info.cid + 16) + info.category + "/" + info.name);
		}
		return rows;
	};

	IPluginFactory* first = getFactory ();
	ASSERT_NE (first, nullptr);
	const auto firstRows = rowsOf (first);
	// The second call returns the same factory with a second reference, so the first release
	// reports 1 and the second reports 0, which destroys it.
	EXPECT_EQ (getFactory (), first);
	EXPECT_EQ (first->release (), 1u);
	EXPECT_EQ (first->release (), 0u);

	IPluginFactory* fresh = getFactory ();
	ASSERT_NE (fresh, nullptr);
	// A fresh factory holds only the caller's reference (the address may be reused).
	EXPECT_EQ (fresh->addRef (), 2u);
	fresh->release ();
	EXPECT_EQ (rowsOf (fresh), firstRows);
	EXPECT_GE (firstRows.size (), 1u);
	// Every factory reference is gone before ModuleExit/ExitDll runs, and the library is closed
	// only after that.
	EXPECT_EQ (fresh->release (), 0u);

	EXPECT_TRUE (exit ());
#if defined(_WIN32)
	FreeLibrary (handle);
#else
	dlclose (handle);
#endif
}

//------------------------------------------------------------------------
// Instances
//------------------------------------------------------------------------
using ModuleInstances = PluginTest;

TEST_F (ModuleInstances, EachCreateGivesANewAudioProcessor)
{
	TUID cid;
	toTuid (kProcessorIdBytes, cid);
	tresult result = kResultFalse;
	// The optional result argument reports the tresult that the factory's createInstance returned.
	auto first = module.createInstance<IAudioProcessor> (cid, &result);
	EXPECT_EQ (result, kResultOk);
	auto second = module.createInstance<IAudioProcessor> (cid);
	ASSERT_TRUE (first);
	ASSERT_TRUE (second);
	EXPECT_NE (first.get (), second.get ());

	// The same object also answers IComponent, which names the controller class.
	void* obj = nullptr;
	ASSERT_EQ (first->queryInterface (IComponent::iid, &obj), kResultOk);
	// queryInterface already added a reference, which owned() takes over, so the component is
	// released once when it leaves scope.
	auto component = owned (static_cast<IComponent*> (obj));
	TUID controllerId {};
	ASSERT_EQ (component->getControllerClassId (controllerId), kResultOk);
	EXPECT_TRUE (sameId (controllerId, kControllerIdBytes));
}

TEST_F (ModuleInstances, UnknownClassOrInterfaceGivesNothing)
{
	TUID unknown = {};
	EXPECT_FALSE (module.createInstance<IAudioProcessor> (unknown));
	TUID cid;
	toTuid (kProcessorIdBytes, cid);
	// A real class asked for an interface it does not implement must also give null, because
	// processor and controller are separate classes.
	EXPECT_FALSE (module.createInstance<IEditController> (cid));
}

//------------------------------------------------------------------------
TEST_F (ModuleInstances, HostLifecycleFromInitializeToModuleExit)
{
	auto session = makeProcessor ();
	IComponent* component = session->component ();
	IAudioProcessor* processor = session->processor ();

	// Before initialize there are no buses.
	EXPECT_EQ (component->getBusCount (kAudio, kInput), 0);

	ASSERT_EQ (session->initialize (&host), kResultOk);
	// A second initialize is refused and adds no bus.
	EXPECT_NE (component->initialize (&host), kResultOk);

	ASSERT_EQ (component->getBusCount (kAudio, kInput), 1);
	ASSERT_EQ (component->getBusCount (kAudio, kOutput), 1);
	EXPECT_EQ (component->getBusCount (kEvent, kInput), 0);
	EXPECT_EQ (component->getBusCount (kEvent, kOutput), 0);
	BusInfo in {}, out {};
	ASSERT_EQ (component->getBusInfo (kAudio, kInput, 0, in), kResultOk);
	ASSERT_EQ (component->getBusInfo (kAudio, kOutput, 0, out), kResultOk);
	EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (in.name)), u"Stereo In");
	EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (out.name)), u"Stereo Out");
	EXPECT_EQ (in.channelCount, 2);
	EXPECT_EQ (out.channelCount, 2);
	EXPECT_EQ (in.busType, kMain);
	EXPECT_EQ (out.busType, kMain);
	EXPECT_TRUE (in.flags & BusInfo::kDefaultActive);
	EXPECT_TRUE (out.flags & BusInfo::kDefaultActive);

	EXPECT_EQ (processor->canProcessSampleSize (kSample32), kResultTrue);
	EXPECT_EQ (processor->canProcessSampleSize (kSample64), kResultFalse);
	EXPECT_EQ (processor->getLatencySamples (), 0u);
	EXPECT_EQ (processor->getTailSamples (), 0u);

	// The input accepts mono while the output stays stereo. That is why the harness below is built
	// with one input channel and two output channels.
	ASSERT_EQ (session->setBusArrangements (SpeakerArr::kMono, SpeakerArr::kStereo), kResultTrue);
	SpeakerArrangement arr = 0;
	ASSERT_EQ (processor->getBusArrangement (kInput, 0, arr), kResultOk);
	EXPECT_EQ (arr, SpeakerArr::kMono);

	// The 64-bit set-up is refused first, and the 32-bit set-up still succeeds afterwards, showing
	// that a refused call leaves the instance usable.
	EXPECT_EQ (session->setupProcessing (48000.0, 256, kSample64), kResultFalse);
	ASSERT_EQ (session->setupProcessing (48000.0, 256), kResultOk);
	ASSERT_EQ (session->setActive (true), kResultOk);
	TestHost::ProcessHarness harness (1, 2, 256);
	// A constant 0.25 fills the single mono input for the 256-sample block.
	harness.fillInput (0, 0.25f);
	EXPECT_EQ (harness.process (processor, 256), kResultOk);
	EXPECT_EQ (session->setActive (false), kResultOk);
	EXPECT_EQ (session->terminate (), kResultOk);
	// terminate removed the buses.
	EXPECT_EQ (component->getBusCount (kAudio, kInput), 0);
	session->release ();
	// The session is released and destroyed before unloading, so no instance created by this test
	// still refers to module code.
	session.reset ();

	// Unloading comes last, after every instance from this test has been released.
	EXPECT_TRUE (module.unload ());
}

//------------------------------------------------------------------------
} // namespace
} // namespace LumBraskTest
