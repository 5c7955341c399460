//------------------------------------------------------------------------
// Project     : VST SDK layer
// Filename    : public.sdk/source/main/pluginfactory.h
// Description : Default class factory of a plug-in module
//------------------------------------------------------------------------
#pragma once

#include "pluginterfaces/base/ipluginbase.h"

#include <atomic>
#include <vector>

namespace Steinberg {

//------------------------------------------------------------------------
/** Default class factory: the module's answer to GetPluginFactory.

    Classes are registered with a row in one of the three info forms, a
    creation function and a context for it; the host sees them in
    registration order and may read every row in every form (text converts
    between 8-bit UTF-8 and UTF-16 as needed). createInstance finds the class
    by its 16-byte ID, calls the creation function, asks the new object for
    the requested interface and drops the creation reference.

    Reference counted; the last release destroys the factory and clears
    gPluginFactory when it points to it.

    Thread: main thread (the host's loading thread); the reference count may
    also be used from other threads.
*/
class CPluginFactory : public IPluginFactory3
{
public:
	using CreateFunc = FUnknown* (*) (void* context);

	CPluginFactory (const PFactoryInfo& info);
	virtual ~CPluginFactory ();

	/** Registers a class with a row of info version 1; false for a null row or function. */
	bool registerClass (const PClassInfo* info, FUnknown* (*createFunc) (void*),
	                    void* context = nullptr);
	/** Registers a class with a row of info version 2; false for a null row or function. */
	bool registerClass (const PClassInfo2* info, FUnknown* (*createFunc) (void*),
	                    void* context = nullptr);
	/** Registers a class with a Unicode row; false for a null row or function. */
	bool registerClass (const PClassInfoW* info, FUnknown* (*createFunc) (void*),
	                    void* context = nullptr);

	/** True when a class with this ID is registered. */
	bool isClassRegistered (const FUID& cid);
	/** Removes every class: the factory then offers none. */
	void removeAllClasses ();

	//--- FUnknown (the count is atomic: hosts may share the factory between threads) ---
	tresult PLUGIN_API queryInterface (const TUID _iid, void** obj) SMTG_OVERRIDE;
	uint32 PLUGIN_API addRef () SMTG_OVERRIDE;
	uint32 PLUGIN_API release () SMTG_OVERRIDE;

	//--- IPluginFactory ---
	tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) SMTG_OVERRIDE;
	int32 PLUGIN_API countClasses () SMTG_OVERRIDE;
	tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) SMTG_OVERRIDE;
	tresult PLUGIN_API createInstance (FIDString cid, FIDString _iid, void** obj) SMTG_OVERRIDE;

	//--- IPluginFactory2 ---
	tresult PLUGIN_API getClassInfo2 (int32 index, PClassInfo2* info) SMTG_OVERRIDE;

	//--- IPluginFactory3 ---
	tresult PLUGIN_API getClassInfoUnicode (int32 index, PClassInfoW* info) SMTG_OVERRIDE;
	/** Keeps a reference to the host context (null lets go of it); kResultOk. */
	tresult PLUGIN_API setHostContext (FUnknown* context) SMTG_OVERRIDE;

protected:
	/** One registered class: its row in the form it was registered in. */
	struct PClassEntry
	{
		enum class Form { kInfo1, kInfo2, kUnicode };

		PClassInfo2 info8;   // kInfo1, kInfo2
		PClassInfoW info16;  // kUnicode
		Form form {Form::kInfo2};
		CreateFunc createFunc {nullptr};
		void* context {nullptr};
	};

	const PClassEntry* entryAt (int32 index) const;
	/** Completes the row with its form and creation function and adds it; true. */
	bool addClass (PClassEntry& entry, PClassEntry::Form form, CreateFunc createFunc, void* context);

	PFactoryInfo factoryInfo;
	std::vector<PClassEntry> classes;
	FUnknown* hostContext {nullptr};
	std::atomic<int32> refCount {1};
};

//------------------------------------------------------------------------
} // namespace Steinberg

/** The module's current factory, null while there is none. GetPluginFactory sets
    it; the factory clears it when it is destroyed. */
extern Steinberg::CPluginFactory* gPluginFactory;
