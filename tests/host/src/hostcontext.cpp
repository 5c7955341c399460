//------------------------------------------------------------------------
// HostContext: the host object handed to IPluginBase::initialize.
//------------------------------------------------------------------------
#include "testhost/hostcontext.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include "pluginterfaces/vst/ivstmessage.h"

#include <algorithm>

namespace TestHost {

using namespace Steinberg;

//------------------------------------------------------------------------
HostContext::HostContext (const std::string& name) : hostName (name)
{
}

//------------------------------------------------------------------------
HostContext* HostContext::make (const std::string& name)
{
	// A heap instance starts with one reference owned by the caller; only instances made here
	// delete themselves when the count drops to zero.
	auto* context = new HostContext (name);
	context->onHeap = true;
	context->refs = 1;
	return context;
}

//------------------------------------------------------------------------
tresult PLUGIN_API HostContext::getName (Vst::String128 name)
{
	// String128 holds 128 characters, so at most 127 are copied and a terminator follows.
	if (!name)
		return kInvalidArgument;
	// The name is ASCII in practice; wider bytes are kept as Latin-1.
	const size_t n = std::min<size_t> (hostName.size (), 127);
	for (size_t i = 0; i < n; ++i)
		name[i] = static_cast<Vst::TChar> (static_cast<unsigned char> (hostName[i]));
	name[n] = 0;
	return kResultOk;
}

//------------------------------------------------------------------------
tresult PLUGIN_API HostContext::createInstance (TUID cid, TUID iid, void** obj)
{
	// Only IMessage and IAttributeList can be created, and cid and iid must both name the same one
	// of them; anything else leaves obj null.
	if (!obj)
		return kInvalidArgument;
	*obj = nullptr;
	if (!cid || !iid)
		return kInvalidArgument;

	const FUID classId = FUID::fromTUID (cid);
	const FUID interfaceId = FUID::fromTUID (iid);
	if (classId == Vst::IMessage::iid && interfaceId == Vst::IMessage::iid)
	{
		*obj = static_cast<Vst::IMessage*> (new Vst::HostMessage);
		return kResultOk;
	}
	if (classId == Vst::IAttributeList::iid && interfaceId == Vst::IAttributeList::iid)
	{
		*obj = static_cast<Vst::IAttributeList*> (new Vst::HostAttributeList);
		return kResultOk;
	}
	return kNoInterface;
}

//------------------------------------------------------------------------
tresult PLUGIN_API HostContext::queryInterface (const TUID iid, void** obj)
{
	if (!obj)
		return kInvalidArgument;
	*obj = nullptr;
	if (!iid)
		return kInvalidArgument;
	// A successful query adds a reference that the caller must release.
	if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) ||
	    FUnknownPrivate::iidEqual (iid, Vst::IHostApplication::iid))
	{
		addRef ();
		*obj = static_cast<Vst::IHostApplication*> (this);
		return kResultOk;
	}
	return kNoInterface;
}

//------------------------------------------------------------------------
uint32 PLUGIN_API HostContext::addRef ()
{
	return ++refs;
}

//------------------------------------------------------------------------
uint32 PLUGIN_API HostContext::release ()
{
	// The compare-exchange loop decrements only while the count is above zero, so a release at
	// zero returns 0 without wrapping; current ends as the value before the decrement.
	uint32 current = refs.load ();
	while (current > 0 && !refs.compare_exchange_weak (current, current - 1))
	{
	}
	if (current == 0)
		return 0;
	// A count of 1 before the decrement means this was the last reference, and only a heap
	// instance deletes itself then.
	if (current == 1 && onHeap)
	{
		delete this;
		return 0;
	}
	return current - 1;
}

//------------------------------------------------------------------------
} // namespace TestHost
