//------------------------------------------------------------------------
// PluginModule: loads a VST3 module the way a host does.
//
// Linux:
//   load("<dir>/Name.vst3")  opens <dir>/Name.vst3/Contents/x86_64-linux/Name.so
//                            with dlopen (RTLD_NOW | RTLD_LOCAL), calls
//                            ModuleEntry (handle), then GetPluginFactory ().
//   unload ()                releases the factory, calls ModuleExit (), dlclose.
// Windows:
//   load("<dir>/Name.vst3")  opens <dir>/Name.vst3/Contents/x86_64-win/Name.vst3
//                            with LoadLibraryW, calls InitDll (), then
//                            GetPluginFactory ().
//   unload ()                releases the factory, calls ExitDll (), FreeLibrary.
//
// Every failure leaves the module unloaded and puts a clear text in error ().
// The module holds one reference to the factory while loaded; objects created
// from it must be released before unload () (declare the PluginModule first,
// so that it is destroyed last).
//
// Thread: main thread only.
//------------------------------------------------------------------------
#pragma once

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"

#include <string>
#include <vector>

namespace TestHost {

//------------------------------------------------------------------------
class PluginModule
{
public:
#if defined(_WIN32)
	using ModuleEntryFunc = bool (*) (); // InitDll
	using ModuleExitFunc = bool (*) ();  // ExitDll
	static constexpr const char* kEntryName = "InitDll";
	static constexpr const char* kExitName = "ExitDll";
#else
	using ModuleEntryFunc = bool (*) (void*); // ModuleEntry
	using ModuleExitFunc = bool (*) ();       // ModuleExit
	static constexpr const char* kEntryName = "ModuleEntry";
	static constexpr const char* kExitName = "ModuleExit";
#endif
	using GetFactoryFunc = Steinberg::IPluginFactory* (PLUGIN_API*) ();

	PluginModule () = default;
	~PluginModule ();
	PluginModule (const PluginModule&) = delete;
	PluginModule& operator= (const PluginModule&) = delete;

	/** The binary inside a bundle folder: "<bundle>/Contents/x86_64-linux/<stem>.so"
	    (Windows: "<bundle>/Contents/x86_64-win/<stem>.vst3"), stem being the bundle
	    folder's name without ".vst3". */
	static std::string binaryPathOf (const std::string& bundlePath);

	/** Opens the bundle folder and runs the host's start sequence. Answers false, with
	    error () set, when the binary is missing, cannot be opened, lacks one of the three
	    entry points, ModuleEntry answers false or GetPluginFactory answers null. */
	bool load (const std::string& bundlePath);
	/** As load (), given the path of the shared library itself. */
	bool loadBinary (const std::string& binaryPath);

	/** Releases the factory, calls ModuleExit and closes the library. Answers what
	    ModuleExit answered (true when nothing was loaded). Safe to call twice. */
	bool unload ();

	bool isLoaded () const { return handle != nullptr; }
	const std::string& error () const { return errorText; }
	const std::string& binaryPath () const { return path; }

	/** The factory, borrowed (the module keeps its reference). Null while unloaded. */
	Steinberg::IPluginFactory* factory () const { return pluginFactory; }
	/** The factory as a newer interface (IPluginFactory2 / 3), with its own reference. */
	template <typename I>
	Steinberg::IPtr<I> factoryAs () const;

	/** dlsym (Windows: GetProcAddress) on the loaded library; null when absent or
	    not loaded. */
	void* symbol (const char* name) const;
	void* nativeHandle () const { return handle; }
	/** The three entry points, null when not loaded. For tests of the entry protocol
	    itself (extra GetPluginFactory calls, nesting of ModuleEntry / ModuleExit). */
	ModuleEntryFunc moduleEntry () const { return entryFunc; }
	ModuleExitFunc moduleExit () const { return exitFunc; }
	GetFactoryFunc getFactory () const { return factoryFunc; }

	//--- factory helpers (all answer empty / false / null when not loaded) ---

	/** getFactoryInfo; false when the factory refuses. */
	bool factoryInfo (Steinberg::PFactoryInfo& info) const;
	Steinberg::int32 classCount () const;
	/** The class rows in the factory's order, in the three forms. A row the factory
	    refuses is left zeroed. Empty when the factory lacks the interface. */
	std::vector<Steinberg::PClassInfo> classInfos () const;
	std::vector<Steinberg::PClassInfo2> classInfos2 () const;
	std::vector<Steinberg::PClassInfoW> classInfosUnicode () const;
	/** Index of the first class whose category equals the text, or -1. */
	Steinberg::int32 findClass (const char* category) const;

	/** createInstance by class ID and interface ID: the pointer the factory gave (an
	    interface pointer of the asked type) with its one reference, or null. result
	    (optional) receives the factory's answer. */
	void* createRaw (const Steinberg::TUID classId, const Steinberg::TUID interfaceId,
	                                Steinberg::tresult* result = nullptr) const;
	/** createInstance for interface I; null on failure. */
	template <typename I>
	Steinberg::IPtr<I> createInstance (const Steinberg::TUID classId,
	                                   Steinberg::tresult* result = nullptr) const;

private:
	bool fail (const std::string& text);

	void* handle {nullptr};
	Steinberg::IPluginFactory* pluginFactory {nullptr};
	ModuleEntryFunc entryFunc {nullptr};
	ModuleExitFunc exitFunc {nullptr};
	GetFactoryFunc factoryFunc {nullptr};
	std::string path;
	std::string errorText;
};

//------------------------------------------------------------------------
template <typename I>
Steinberg::IPtr<I> PluginModule::factoryAs () const
{
	if (!pluginFactory)
		return nullptr;
	void* obj = nullptr;
	if (pluginFactory->queryInterface (I::iid, &obj) != Steinberg::kResultOk || !obj)
		return nullptr;
	return Steinberg::owned (static_cast<I*> (obj));
}

//------------------------------------------------------------------------
template <typename I>
Steinberg::IPtr<I> PluginModule::createInstance (const Steinberg::TUID classId,
                                                 Steinberg::tresult* result) const
{
	Steinberg::TUID iid;
	I::iid.toTUID (iid);
	auto* obj = createRaw (classId, iid, result);
	return obj ? Steinberg::owned (static_cast<I*> (obj)) : nullptr;
}

//------------------------------------------------------------------------
} // namespace TestHost
