// IPlatformTimer: the platform's repeating timer behind CVSTGUITimer (the X11 run loop
// on Linux, SetTimer on Windows). Main thread only.
#pragma once

#include "../vstguibase.h"
#include <cstdint>

namespace VSTGUI {

//------------------------------------------------------------------------
struct IPlatformTimerCallback
{
	virtual ~IPlatformTimerCallback () noexcept = default;
	virtual void fire () = 0;
};

//------------------------------------------------------------------------
class IPlatformTimer : public AtomicReferenceCounted
{
public:
	/** Calls the callback every periodMs milliseconds until stop (a running timer restarts). */
	virtual bool start (uint32_t periodMs) = 0;
	virtual bool stop () = 0;
};

using PlatformTimerPtr = SharedPointer<IPlatformTimer>;

//------------------------------------------------------------------------
} // VSTGUI
