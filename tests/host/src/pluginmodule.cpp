//------------------------------------------------------------------------
// PluginModule: loads a VST3 module the way a host does.
//------------------------------------------------------------------------
#include "testhost/pluginmodule.h"

#include "testhost/alloccounter.h"

#include <cstring>
#include <sys/stat.h>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace TestHost {

using namespace Steinberg;

namespace {

//------------------------------------------------------------------------
// The platform's library calls.
//------------------------------------------------------------------------
#if defined(_WIN32)
constexpr const char* kBinaryFolder = "/Contents/x86_64-win/";
constexpr const char* kBinarySuffix = ".vst3";

// Converts UTF-8 to UTF-16 in two passes. The first call, with a null buffer and length -1, asks
// for the size including the terminating null; the second fills the buffer. The trailing null is
// then cut off, so "ab" gives n = 3 and a two-character result.
std::wstring widen (const std::string& utf8)
{
	const int n = MultiByteToWideChar (CP_UTF8, 0, utf8.c_str (), -1, nullptr, 0);
	// When the conversion fails (n is 0), a one-character buffer is still made, so the resize
	// below that drops the last character leaves an empty string.
	std::wstring out (n > 0 ? static_cast<size_t> (n) : 1u, L'\0');
	if (n > 0)
		MultiByteToWideChar (CP_UTF8, 0, utf8.c_str (), -1, &out[0], n);
	out.resize (out.size () - 1);
	return out;
}

// Answers the library as an opaque handle, or null with the platform's reason in why.
void* openLibrary (const std::string& path, std::string& why)
{
	HMODULE lib = LoadLibraryW (widen (path).c_str ());
	if (!lib)
		why = "LoadLibrary error " + std::to_string (GetLastError ());
	else
		countModuleAllocations (lib); // before the module runs any code of its own
	return reinterpret_cast<void*> (lib);
}

void* findSymbol (void* lib, const char* name)
{
	return reinterpret_cast<void*> (GetProcAddress (static_cast<HMODULE> (lib), name));
}

void closeLibrary (void* lib)
{
	FreeLibrary (static_cast<HMODULE> (lib));
}

// The Windows entry function takes no argument; the Linux one receives the library handle.
bool enterModule (PluginModule::ModuleEntryFunc entry, void*)
{
	return entry ();
}
#else
constexpr const char* kBinaryFolder = "/Contents/x86_64-linux/";
constexpr const char* kBinarySuffix = ".so";

void* openLibrary (const std::string& path, std::string& why)
{
	// RTLD_NOW resolves every symbol at load, so a module with unresolved references fails here
	// rather than on a later call. RTLD_LOCAL keeps its symbols out of the global namespace, so
	// later modules do not bind to them.
	void* lib = dlopen (path.c_str (), RTLD_NOW | RTLD_LOCAL);
	if (!lib)
	{
		const char* text = dlerror ();
		// dlerror may answer null, so a fixed text is used and fail always gets a message.
		why = text ? text : "unknown error";
	}
	return lib;
}

void* findSymbol (void* lib, const char* name)
{
	return dlsym (lib, name);
}

void closeLibrary (void* lib)
{
	dlclose (lib);
}

bool enterModule (PluginModule::ModuleEntryFunc entry, void* lib)
{
	return entry (lib);
}
#endif

} // namespace

//------------------------------------------------------------------------
PluginModule::~PluginModule ()
{
	// Releasing the factory, calling the exit function and closing the library all go through
	// unload, so a destroyed object leaves nothing loaded.
	unload ();
}

//------------------------------------------------------------------------
std::string PluginModule::binaryPathOf (const std::string& bundlePath)
{
	// Trailing slashes are stripped, keeping a lone "/", and the last path component becomes the
	// stem with any ".vst3" ending removed. For example, on Linux "plugins/Foo.vst3/" gives
	// "plugins/Foo.vst3/Contents/x86_64-linux/Foo.so". When the path has no slash, find_last_of
	// answers npos, and npos + 1 wraps to 0, so the whole name is the stem.
	std::string bundle = bundlePath;
	while (bundle.size () > 1 && bundle.back () == '/')
		bundle.pop_back ();
	std::string stem = bundle.substr (bundle.find_last_of ('/') + 1);
	const std::string suffix = ".vst3";
	// The comparison is strictly greater, so a stem that is exactly ".vst3" keeps its name instead
	// of becoming empty.
	if (stem.size () > suffix.size () &&
	    stem.compare (stem.size () - suffix.size (), suffix.size (), suffix) == 0)
		stem.resize (stem.size () - suffix.size ());
	return bundle + kBinaryFolder + stem + kBinarySuffix;
}

//------------------------------------------------------------------------
bool PluginModule::fail (const std::string& text)
{
	// Stores the message for the caller and answers false, so each failing branch is a single
	// return.
	errorText = text;
	return false;
}

//------------------------------------------------------------------------
bool PluginModule::load (const std::string& bundlePath)
{
	struct stat st {};
	// The bundle must be an existing folder. Unloading before failing means a failed load never
	// leaves an earlier module loaded, the same as in loadBinary.
	if (stat (bundlePath.c_str (), &st) != 0 || !S_ISDIR (st.st_mode))
	{
		unload ();
		return fail ("bundle folder not found: " + bundlePath);
	}
	return loadBinary (binaryPathOf (bundlePath));
}

//------------------------------------------------------------------------
bool PluginModule::loadBinary (const std::string& binaryPath)
{
	// 1. A module is loaded once per object.
	unload ();
	errorText.clear ();
	// path is recorded before any check, so it names the binary of the last attempt even when that
	// attempt fails.
	path = binaryPath;

	struct stat st {};
	// A missing file is checked first so it gets its own message rather than the loader's text.
	if (stat (binaryPath.c_str (), &st) != 0)
		return fail ("module binary not found: " + binaryPath);

	// 2. Open it as a host does.
	std::string why;
	void* lib = openLibrary (binaryPath, why);
	if (!lib)
		return fail ("loading failed for " + binaryPath + ": " + why);

	// 3. Look up the three entry points.
	auto entry = reinterpret_cast<ModuleEntryFunc> (findSymbol (lib, kEntryName));
	auto exit = reinterpret_cast<ModuleExitFunc> (findSymbol (lib, kExitName));
	auto getFactory = reinterpret_cast<GetFactoryFunc> (findSymbol (lib, "GetPluginFactory"));
	// Names the first missing export, in the order entry, exit, factory; null when all three were
	// found.
	const char* missing = !entry ? kEntryName : !exit ? kExitName : !getFactory ? "GetPluginFactory" : nullptr;
	if (missing)
	{
		// No module code has been called yet, so the library is closed without calling the exit
		// function.
		closeLibrary (lib);
		return fail (std::string ("module does not export ") + missing + ": " + binaryPath);
	}

	// 4. Enter the module, then ask for its factory.
	if (!enterModule (entry, lib))
	{
		// The entry function refused, so exit is not called to pair it.
		closeLibrary (lib);
		return fail (std::string (kEntryName) + " answered false: " + binaryPath);
	}
	IPluginFactory* f = getFactory ();
	if (!f)
	{
		// The entry succeeded, so exit is called before closing to balance it.
		exit ();
		closeLibrary (lib);
		return fail ("GetPluginFactory answered null: " + binaryPath);
	}

	// Members are stored only after every step succeeded. On any failure handle stays null, and
	// unload then returns true at once.
	handle = lib;
	entryFunc = entry;
	exitFunc = exit;
	factoryFunc = getFactory;
	pluginFactory = f;
	return true;
}

//------------------------------------------------------------------------
bool PluginModule::unload ()
{
	// With nothing loaded unload answers true, so it can be called repeatedly.
	if (!handle)
		return true;
	// The factory is released before the exit function runs and before the library is closed.
	if (pluginFactory)
		pluginFactory->release ();
	pluginFactory = nullptr;
	// Answers the exit function's result, or true when no exit function is stored.
	const bool result = exitFunc ? exitFunc () : true;
	closeLibrary (handle);
	handle = nullptr;
	entryFunc = nullptr;
	exitFunc = nullptr;
	factoryFunc = nullptr;
	return result;
}

//------------------------------------------------------------------------
void* PluginModule::symbol (const char* name) const
{
	if (!handle || !name)
		return nullptr;
	return findSymbol (handle, name);
}

//------------------------------------------------------------------------
bool PluginModule::factoryInfo (PFactoryInfo& info) const
{
	if (!pluginFactory)
		return false;
	// Only kResultOk counts as success.
	return pluginFactory->getFactoryInfo (&info) == kResultOk;
}

//------------------------------------------------------------------------
int32 PluginModule::classCount () const
{
	// Answers 0 without a factory, so classInfos comes back empty and findClass answers -1.
	return pluginFactory ? pluginFactory->countClasses () : 0;
}

//------------------------------------------------------------------------
std::vector<PClassInfo> PluginModule::classInfos () const
{
	std::vector<PClassInfo> rows;
	const int32 n = classCount ();
	for (int32 i = 0; i < n; ++i)
	{
		PClassInfo row;
		// A class whose info cannot be read still gets a default row, so row index always equals
		// class index.
		if (pluginFactory->getClassInfo (i, &row) != kResultOk)
			row = PClassInfo ();
		rows.push_back (row);
	}
	return rows;
}

//------------------------------------------------------------------------
std::vector<PClassInfo2> PluginModule::classInfos2 () const
{
	std::vector<PClassInfo2> rows;
	// When factoryAs answers null, the list is empty.
	auto f2 = factoryAs<IPluginFactory2> ();
	if (!f2)
		return rows;
	const int32 n = f2->countClasses ();
	for (int32 i = 0; i < n; ++i)
	{
		PClassInfo2 row;
		if (f2->getClassInfo2 (i, &row) != kResultOk)
			row = PClassInfo2 ();
		rows.push_back (row);
	}
	return rows;
}

//------------------------------------------------------------------------
std::vector<PClassInfoW> PluginModule::classInfosUnicode () const
{
	std::vector<PClassInfoW> rows;
	auto f3 = factoryAs<IPluginFactory3> ();
	if (!f3)
		return rows;
	const int32 n = f3->countClasses ();
	for (int32 i = 0; i < n; ++i)
	{
		PClassInfoW row;
		if (f3->getClassInfoUnicode (i, &row) != kResultOk)
			row = PClassInfoW ();
		rows.push_back (row);
	}
	return rows;
}

//------------------------------------------------------------------------
int32 PluginModule::findClass (const char* category) const
{
	if (!category)
		return -1;
	const auto rows = classInfos ();
	for (size_t i = 0; i < rows.size (); ++i)
	{
		// The comparison is bounded by kCategorySize, so an unterminated category field is not
		// read past its end. The index of the first matching class is answered.
		if (strncmp (rows[i].category, category, PClassInfo::kCategorySize) == 0)
			return static_cast<int32> (i);
	}
	return -1;
}

//------------------------------------------------------------------------
void* PluginModule::createRaw (const TUID classId, const TUID interfaceId, tresult* result) const
{
	void* obj = nullptr;
	tresult r = kNotInitialized;
	if (pluginFactory)
		r = pluginFactory->createInstance (classId, interfaceId, &obj);
	if (result)
		*result = r;
	// The object is handed out only on kResultOk; any other answer gives null. Without a factory,
	// result reports kNotInitialized.
	return r == kResultOk ? obj : nullptr;
}

//------------------------------------------------------------------------
} // namespace TestHost
