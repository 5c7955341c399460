// The module-wide current X11 run loop and the timers that follow it.
#include "x11platform.h"
#include <algorithm>
#include <vector>

namespace VSTGUI {
namespace X11 {
namespace {

//------------------------------------------------------------------------
struct Timer
{
	ITimerHandler* handler;
	uint64_t intervalMs;
};

//------------------------------------------------------------------------
struct State
{
	// one entry per open frame, in opening order; the last is current
	std::vector<SharedPointer<IRunLoop>> runLoops;
	std::vector<Timer> timers;

	IRunLoop* current () const { return runLoops.empty () ? nullptr : runLoops.back ().get (); }
};

//------------------------------------------------------------------------
State& state ()
{
	// Created on first use and shared by every frame in the module.
	static State s;
	return s;
}

//------------------------------------------------------------------------
void moveTimers (IRunLoop* from, IRunLoop* to)
{
	// Every stored timer is unregistered from the old loop and registered on the new one; a null
	// on either side skips that half, and the same loop on both sides does nothing.
	if (from == to)
		return;
	for (auto& t : state ().timers)
	{
		if (from)
			from->unregisterTimer (t.handler);
		if (to)
			to->registerTimer (t.intervalMs, t.handler);
	}
}

} // anonymous

//------------------------------------------------------------------------
IRunLoop* RunLoop::get () { return state ().current (); }

//------------------------------------------------------------------------
void RunLoop::init (IRunLoop* runLoop)
{
	if (!runLoop)
		return;
	auto& s = state ();
	// A reference to the previous current loop is kept so it stays alive while its timers are
	// unregistered.
	auto old = shared (s.current ());
	// The same loop may be pushed more than once; each push needs its own exit.
	s.runLoops.emplace_back (runLoop);
	moveTimers (old, runLoop);
}

//------------------------------------------------------------------------
void RunLoop::exit (IRunLoop* runLoop)
{
	if (!runLoop)
		return;
	auto& s = state ();
	auto old = shared (s.current ());
	// the newest entry for this run loop
	for (auto it = s.runLoops.rbegin (); it != s.runLoops.rend (); ++it)
	{
		if (it->get () == runLoop)
		{
			// Converts the reverse iterator to a forward one at the same element. For example, [A,
			// B] with exit (A) leaves [B]; the current loop is unchanged, so no timers move.
			s.runLoops.erase (std::next (it).base ());
			break;
		}
	}
	moveTimers (old, s.current ());
}

//------------------------------------------------------------------------
void RunLoop::addTimer (ITimerHandler* handler, uint64_t intervalMs)
{
	if (!handler)
		return;
	// Removing first keeps each handler in the list once, so adding it again only changes its
	// interval.
	removeTimer (handler);
	state ().timers.push_back ({handler, intervalMs});
	// With no current loop the timer is only stored, and it starts when a frame calls init.
	if (auto loop = state ().current ())
		loop->registerTimer (intervalMs, handler);
}

//------------------------------------------------------------------------
void RunLoop::removeTimer (ITimerHandler* handler)
{
	auto& timers = state ().timers;
	auto it = std::find_if (timers.begin (), timers.end (), [&] (const Timer& t) { return t.handler == handler; });
	// An unknown handler is ignored.
	if (it == timers.end ())
		return;
	timers.erase (it);
	if (auto loop = state ().current ())
		loop->unregisterTimer (handler);
}

//------------------------------------------------------------------------
} // X11
} // VSTGUI
