//------------------------------------------------------------------------
// HostContext: the host object handed to IPluginBase::initialize.
//
// Implements IHostApplication: getName answers the name given at
// construction; createInstance makes the SDK's HostMessage and
// HostAttributeList (so that ComponentBase::allocateMessage works), and
// answers kNoInterface for anything else.
//
// Reference counted like any host object; tests usually keep one on the
// stack or as a member: the count never deletes a stack object when it is
// created with HostContext::Ownership::kStack (the default); use
// HostContext::make () for a heap object deleted on its last release.
//
// Thread: main thread.
//------------------------------------------------------------------------
#pragma once

#include "pluginterfaces/vst/ivsthostapplication.h"

#include <atomic>
#include <string>

namespace TestHost {

//------------------------------------------------------------------------
class HostContext : public Steinberg::Vst::IHostApplication
{
public:
	explicit HostContext (const std::string& name = "TestHost");
	virtual ~HostContext () = default;
	HostContext (const HostContext&) = delete;
	HostContext& operator= (const HostContext&) = delete;

	/** A heap object with one reference, deleted on its last release. */
	static HostContext* make (const std::string& name = "TestHost");

	const std::string& name () const { return hostName; }
	/** The current count: a stack object starts at 0 (so this is what others hold),
	    one from make () at 1. */
	Steinberg::uint32 refCount () const { return refs.load (); }

	//--- IHostApplication ---
	Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override;
	Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID cid, Steinberg::TUID iid,
	                                              void** obj) override;

	//--- FUnknown ---
	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	Steinberg::uint32 PLUGIN_API addRef () override;
	Steinberg::uint32 PLUGIN_API release () override;

private:
	std::string hostName;
	std::atomic<Steinberg::uint32> refs {0};
	bool onHeap {false};
};

//------------------------------------------------------------------------
} // namespace TestHost
