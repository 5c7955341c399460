// CVSTGUITimer on the module's current X11 run loop.
#include "cvstguitimer.h"
#include "platform/linux/x11platform.h"
#include <algorithm>

namespace VSTGUI {

IdStringPtr CVSTGUITimer::kMsgTimer = "timer fired";

//------------------------------------------------------------------------
struct CVSTGUITimer::Impl : X11::ITimerHandler
{
	explicit Impl (CVSTGUITimer* timer) : timer (timer) {}
	void onTimer () override { timer->fire (); }
	CVSTGUITimer* timer;
};

//------------------------------------------------------------------------
CVSTGUITimer::CVSTGUITimer (const CallbackFunc& callback, uint32_t fireTime, bool doStart)
: fireTime (std::max<uint32_t> (fireTime, 1)), callbackFunc (callback), impl (new Impl (this))
{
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
	running = true;
	X11::RunLoop::addTimer (impl.get (), fireTime);
	return true;
}

//------------------------------------------------------------------------
bool CVSTGUITimer::stop ()
{
	if (!running)
		return false;
	running = false;
	X11::RunLoop::removeTimer (impl.get ());
	return true;
}

//------------------------------------------------------------------------
bool CVSTGUITimer::setFireTime (uint32_t newFireTime)
{
	newFireTime = std::max<uint32_t> (newFireTime, 1);
	if (newFireTime == fireTime)
		return true;
	fireTime = newFireTime;
	if (running)
	{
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
