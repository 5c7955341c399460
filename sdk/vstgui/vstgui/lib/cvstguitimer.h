// CVSTGUITimer: calls a function (or notifies an object) every fireTime milliseconds on
// the UI thread.
//
// On Linux the timer runs on the module's current X11 run loop (the one of the open
// frames, X11::RunLoop::get). Started while no frame is open, it waits and begins to
// fire when a frame opens; when the last frame closes it is taken off the host's run
// loop and waits again. It never fires after stop () or its destruction.
#pragma once

#include "vstguibase.h"
#include <cstdint>
#include <functional>
#include <memory>

namespace VSTGUI {

//------------------------------------------------------------------------
class CVSTGUITimer : public CBaseObject
{
public:
	using CallbackFunc = std::function<void (CVSTGUITimer*)>;

	CVSTGUITimer (const CallbackFunc& callback, uint32_t fireTime = 100, bool doStart = true);
	CVSTGUITimer (CallbackFunc&& callback, uint32_t fireTime = 100, bool doStart = true);
	/** Sends timerObject notify (timer, kMsgTimer) on every tick. */
	CVSTGUITimer (CBaseObject* timerObject, uint32_t fireTime = 100, bool doStart = false);
	~CVSTGUITimer () noexcept override;

	/** Starts ticking; false when already running. */
	virtual bool start ();
	/** Stops ticking; false when not running. */
	virtual bool stop ();
	bool isRunning () const { return running; }

	/** A new interval (milliseconds, at least 1); a running timer restarts with it. */
	bool setFireTime (uint32_t newFireTime);
	uint32_t getFireTime () const { return fireTime; }

	CMessageResult notify (CBaseObject* sender, IdStringPtr message) override;

	static IdStringPtr kMsgTimer;

	struct Impl;

private:
	void fire ();

	uint32_t fireTime;
	CallbackFunc callbackFunc;
	CBaseObject* timerObject {nullptr};
	bool running {false};
	std::unique_ptr<Impl> impl;
};

//------------------------------------------------------------------------
} // VSTGUI
