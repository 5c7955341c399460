//------------------------------------------------------------------------
// PluginModule: loads a Linux VST3 module the way a host does.
//------------------------------------------------------------------------
#include "testhost/pluginmodule.h"

#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>

namespace TestHost {

using namespace Steinberg;

//------------------------------------------------------------------------
PluginModule::~PluginModule ()
{
	unload ();
}

//------------------------------------------------------------------------
std::string PluginModule::binaryPathOf (const std::string& bundlePath)
{
	std::string bundle = bundlePath;
	while (bundle.size () > 1 && bundle.back () == '/')
		bundle.pop_back ();
	std::string stem = bundle.substr (bundle.find_last_of ('/') + 1);
	const std::string suffix = ".vst3";
	if (stem.size () > suffix.size () &&
	    stem.compare (stem.size () - suffix.size (), suffix.size (), suffix) == 0)
		stem.resize (stem.size () - suffix.size ());
	return bundle + "/Contents/x86_64-linux/" + stem + ".so";
}

//------------------------------------------------------------------------
bool PluginModule::fail (const std::string& text)
{
	errorText = text;
	return false;
}

//------------------------------------------------------------------------
bool PluginModule::load (const std::string& bundlePath)
{
	struct stat st {};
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
	path = binaryPath;

	struct stat st {};
	if (stat (binaryPath.c_str (), &st) != 0)
		return fail ("module binary not found: " + binaryPath);

	// 2. Open it as a host does.
	void* lib = dlopen (binaryPath.c_str (), RTLD_NOW | RTLD_LOCAL);
	if (!lib)
	{
		const char* why = dlerror ();
		return fail ("dlopen failed for " + binaryPath + ": " + (why ? why : "unknown error"));
	}

	// 3. Look up the three entry points.
	auto entry = reinterpret_cast<ModuleEntryFunc> (dlsym (lib, "ModuleEntry"));
	auto exit = reinterpret_cast<ModuleExitFunc> (dlsym (lib, "ModuleExit"));
	auto getFactory = reinterpret_cast<GetFactoryFunc> (dlsym (lib, "GetPluginFactory"));
	const char* missing = !entry ? "ModuleEntry" : !exit ? "ModuleExit" : !getFactory ? "GetPluginFactory" : nullptr;
	if (missing)
	{
		dlclose (lib);
		return fail (std::string ("module does not export ") + missing + ": " + binaryPath);
	}

	// 4. Enter the module, then ask for its factory.
	if (!entry (lib))
	{
		dlclose (lib);
		return fail ("ModuleEntry answered false: " + binaryPath);
	}
	IPluginFactory* f = getFactory ();
	if (!f)
	{
		exit ();
		dlclose (lib);
		return fail ("GetPluginFactory answered null: " + binaryPath);
	}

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
	if (!handle)
		return true;
	if (pluginFactory)
		pluginFactory->release ();
	pluginFactory = nullptr;
	const bool result = exitFunc ? exitFunc () : true;
	dlclose (handle);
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
	return dlsym (handle, name);
}

//------------------------------------------------------------------------
bool PluginModule::factoryInfo (PFactoryInfo& info) const
{
	if (!pluginFactory)
		return false;
	return pluginFactory->getFactoryInfo (&info) == kResultOk;
}

//------------------------------------------------------------------------
int32 PluginModule::classCount () const
{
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
	return r == kResultOk ? obj : nullptr;
}

//------------------------------------------------------------------------
} // namespace TestHost
