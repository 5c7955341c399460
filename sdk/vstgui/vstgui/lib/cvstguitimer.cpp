// CVSTGUITimer on the platform's timer.
#include "cvstguitimer.h"
#include "platform/iplatformfactory.h"
#include <algorithm>

namespace VSTGUI {

// notify compares the message pointer, not its text, so only this exact pointer makes a timer
// fire; another string with the same characters is answered with kMessageUnknown.
IdStringPtr CVSTGUITimer::kMsgTimer = "timer fired";

//------------------------------------------------------------------------
struct CVSTGUITimer::Impl : IPlatformTimerCallback
{
	// The platform timer is created here, even for a timer built stopped; if the factory gives
	// none, every later start () returns false.
	explicit Impl (CVSTGUITimer* timer)
	: timer (timer), platformTimer (getPlatformFactory ().createTimer (this))
	{
	}
	~Impl () noexcept override
	{
		// Stops the platform timer when impl is destroyed.
		if (platformTimer)
			platformTimer->stop ();
	}
	// Each platform tick goes through fire (), which drops ticks that arrive while the timer is
	// not running.
	void fire () override { timer->fire (); }
	CVSTGUITimer* timer;
	PlatformTimerPtr platformTimer;
};

//------------------------------------------------------------------------
CVSTGUITimer::CVSTGUITimer (const CallbackFunc& callback, uint32_t fireTime, bool doStart)
: fireTime (std::max<uint32_t> (fireTime, 1)), callbackFunc (callback), impl (new Impl (this))
{
	// The result of start () is ignored, so isRunning () tells whether the timer really began.
	if (doStart)
		start ();
}

//------------------------------------------------------------------------
CVSTGUITimer::CVSTGUITimer (CallbackFunc&& callback, uint32_t fireTime, bool doStart)
: fireTime (std::max<uint32_t> (fireTime, 1)), callbackFunc (std::move (callback)), impl (new Impl (this))
{
	if (doStart)
		start ();
}

//------------------------------------------------------------------------
CVSTGUITimer::CVSTGUITimer (CBaseObject* timerObject, uint32_t fireTime, bool doStart)
: fireTime (std::max<uint32_t> (fireTime, 1)), timerObject (timerObject), impl (new Impl (this))
{
	if (doStart)
		start ();
}

//------------------------------------------------------------------------
CVSTGUITimer::~CVSTGUITimer () noexcept { stop (); }

//------------------------------------------------------------------------
bool CVSTGUITimer::start ()
{
	if (running)
		return false;
	if (!impl->platformTimer || !impl->platformTimer->start (fireTime))
		return false;
	// Set only after the platform timer has started, so a failed start leaves the timer stopped.
	running = true;
	return true;
}

//------------------------------------------------------------------------
bool CVSTGUITimer::stop ()
{
	if (!running)
		return false;
	// Cleared before the platform stop, so a tick arriving in between is dropped by fire ().
	running = false;
	impl->platformTimer->stop ();
	return true;
}

//------------------------------------------------------------------------
bool CVSTGUITimer::setFireTime (uint32_t newFireTime)
{
	// Same clamp as the constructors: 0 becomes 1.
	newFireTime = std::max<uint32_t> (newFireTime, 1);
	if (newFireTime == fireTime)
		return true;
	fireTime = newFireTime;
	if (running)
	{
		// Restarting applies the new interval; true is returned even if the restart fails.
		stop ();
		start ();
	}
	return true;
}

//------------------------------------------------------------------------
void CVSTGUITimer::fire ()
{
	if (!running)
		return;
	// the callback may stop or release this timer
	CBaseObjectGuard guard (this);
	// The callback wins over timerObject; each constructor sets only one of them.
	if (callbackFunc)
		callbackFunc (this);
	else if (timerObject)
		timerObject->notify (this, kMsgTimer);
}

//------------------------------------------------------------------------
CMessageResult CVSTGUITimer::notify (CBaseObject* sender, IdStringPtr message)
{
	(void)sender;
	if (message == kMsgTimer)
	{
		fire ();
		return kMessageNotified;
	}
	return kMessageUnknown;
}

//------------------------------------------------------------------------
} // VSTGUI
