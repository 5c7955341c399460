// The X11 side of the UI library: the run loop a frame on Linux is driven by.
//
// A plug-in's editor opens its CFrame with PlatformType::kX11EmbedWindowID, the parent
// window's id cast to void*, and an X11::FrameConfig whose run loop wraps the host's
// (VST3: Steinberg::Linux::IRunLoop). The frame registers the file descriptor of its
// X connection and its redraw timer there, and unregisters them when it closes.
//
// While a frame is open, its run loop is also the module-wide current run loop
// (X11::RunLoop::get: the run loop of the frame opened last among those still open), on
// which CVSTGUITimer runs. When the current run loop changes, the running timers move to
// the new one; when the last frame closes they leave the host's run loop and wait.
// Everything here is main-thread only.
#pragma once

#include "../../vstguibase.h"
#include "../iplatformframe.h"
#include <cstdint>

namespace VSTGUI {
namespace X11 {

//------------------------------------------------------------------------
/** Called when the file descriptor it was registered with is readable. */
struct IEventHandler
{
	virtual ~IEventHandler () noexcept = default;
	virtual void onEvent () = 0;
};

//------------------------------------------------------------------------
/** Called each time the interval it was registered with has elapsed. */
struct ITimerHandler
{
	virtual ~ITimerHandler () noexcept = default;
	virtual void onTimer () = 0;
};

//------------------------------------------------------------------------
/** The host's run loop. A handler may unregister itself (or others) inside its own call. */
class IRunLoop : public virtual IReference
{
public:
	virtual bool registerEventHandler (int fd, IEventHandler* handler) = 0;
	virtual bool unregisterEventHandler (IEventHandler* handler) = 0;
	virtual bool registerTimer (uint64_t intervalMs, ITimerHandler* handler) = 0;
	virtual bool unregisterTimer (ITimerHandler* handler) = 0;
};

//------------------------------------------------------------------------
/** What CFrame::open needs on X11: the run loop to live on. */
struct FrameConfig : IPlatformFrameConfig
{
	SharedPointer<IRunLoop> runLoop;
};

//------------------------------------------------------------------------
/** The module-wide current run loop (see the top of this file). */
struct RunLoop
{
	/** The current run loop, or null when no frame is open. */
	static IRunLoop* get ();
	/** A frame opens on runLoop (null is ignored). Each init needs one exit. */
	static void init (IRunLoop* runLoop);
	/** The frame that opened on runLoop closed. */
	static void exit (IRunLoop* runLoop);

	/** A timer that lives on whichever run loop is current (none: it waits). */
	static void addTimer (ITimerHandler* handler, uint64_t intervalMs);
	static void removeTimer (ITimerHandler* handler);
};

//------------------------------------------------------------------------
} // X11
} // VSTGUI
