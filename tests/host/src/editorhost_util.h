//------------------------------------------------------------------------
// Editor hosting: helpers shared by the host objects' sources.
//------------------------------------------------------------------------
#pragma once

#include "pluginterfaces/base/funknown.h"

#include <chrono>
#include <cstdint>

namespace TestHost {
namespace Detail {

inline int64_t nowMs ()
{
	return std::chrono::duration_cast<std::chrono::milliseconds> (
	           std::chrono::steady_clock::now ().time_since_epoch ())
	    .count ();
}

/** queryInterface's answer for one interface: true (and a reference) when iid names it. */
template <typename I>
bool offer (const Steinberg::TUID iid, void** obj, I* self)
{
	if (Steinberg::FUnknownPrivate::iidEqual (iid, I::iid))
	{
		self->addRef ();
		*obj = self;
		return true;
	}
	return false;
}

} // namespace Detail
} // namespace TestHost
