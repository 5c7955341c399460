//------------------------------------------------------------------------
// A host that scans on several threads: loads a module afresh (this process
// has never seen it), enters it, and lets several threads call
// GetPluginFactory at the same moment.
//
//   lumbrask_factory_race_probe <module binary> [threads]
//
// Exit code 0 when every thread got the same factory, with one reference
// each, offering its classes; 1 with a message otherwise. A module that
// creates its first factory unordered usually dies here of a double free.
//------------------------------------------------------------------------
#include "pluginterfaces/base/ipluginbase.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace Steinberg;

namespace {

int fail (const char* text)
{
	std::fprintf (stderr, "factory race: %s\n", text);
	return 1;
}

} // namespace

//------------------------------------------------------------------------
int main (int argc, char** argv)
{
	if (argc < 2)
		return fail ("usage: lumbrask_factory_race_probe <module binary> [threads]");
	const int threadCount = argc > 2 ? std::atoi (argv[2]) : 8;
	if (threadCount < 2)
		return fail ("at least two threads");

	void* handle = dlopen (argv[1], RTLD_NOW | RTLD_LOCAL);
	if (!handle)
		return fail (dlerror ());
	auto entry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry"));
	auto exit = reinterpret_cast<bool (*) ()> (dlsym (handle, "ModuleExit"));
	auto getFactory =
	    reinterpret_cast<IPluginFactory* (PLUGIN_API*) ()> (dlsym (handle, "GetPluginFactory"));
	if (!entry || !exit || !getFactory)
		return fail ("an entry point is missing");
	if (!entry (handle))
		return fail ("ModuleEntry refused");

	// All threads wait at the start line, then call at once.
	std::vector<IPluginFactory*> factories (static_cast<size_t> (threadCount), nullptr);
	std::atomic<int> waiting {0};
	std::atomic<bool> go {false};
	std::vector<std::thread> threads;
	for (int i = 0; i < threadCount; ++i)
	{
		threads.emplace_back ([&, i] {
			waiting.fetch_add (1);
			while (!go.load ())
				std::this_thread::yield ();
			factories[static_cast<size_t> (i)] = getFactory ();
		});
	}
	while (waiting.load () < threadCount)
		std::this_thread::yield ();
	go.store (true);
	for (auto& t : threads)
		t.join ();

	IPluginFactory* factory = factories[0];
	if (!factory)
		return fail ("no factory");
	for (IPluginFactory* f : factories)
		if (f != factory)
			return fail ("the threads got different factories");
	if (factory->countClasses () != 2)
		return fail ("the factory does not offer its two classes");

	// One reference per call, no more: the last release destroys it.
	const uint32 expected = static_cast<uint32> (threadCount) + 1;
	if (factory->addRef () != expected)
		return fail ("the reference count is not one per call");
	for (uint32 refs = expected; refs > 1; --refs)
		factory->release ();
	if (factory->release () != 0)
		return fail ("the factory outlived its last reference");

	if (!exit ())
		return fail ("ModuleExit refused");
	dlclose (handle);
	return 0;
}
