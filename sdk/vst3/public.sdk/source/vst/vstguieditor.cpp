//------------------------------------------------------------------------
// Project     : VST SDK layer
// Filename    : public.sdk/source/vst/vstguieditor.cpp
// Description : Editor view base for VSTGUI editors
//------------------------------------------------------------------------
#include "public.sdk/source/vst/vstguieditor.h"

#include "public.sdk/source/main/moduleinit.h"

#include "base/source/updatehandler.h"

#include "vstgui/lib/cbitmap.h"

#include <cstring>
#include <map>
#include <string>

namespace Steinberg {
namespace Vst {

namespace {

#if SMTG_OS_LINUX
//------------------------------------------------------------------------
// The host's Linux::IRunLoop as the UI library's X11::IRunLoop. Each handler of
// the UI library is registered with the host through a small FObject of ours,
// which the host holds while the handler is registered. A handler may unregister
// itself (or any other) inside its own call: the wrapper keeps itself alive for
// the length of the call and no longer calls a handler once it is unregistered.
//------------------------------------------------------------------------
class HostRunLoop final : public VSTGUI::X11::IRunLoop, public VSTGUI::NonAtomicReferenceCounted
{
public:
	// host is an IPtr, so the wrapper keeps its own reference to the host run loop, and the caller
	// may release the reference it passed.
	explicit HostRunLoop (Linux::IRunLoop* host) : host (host) {}
	// Destruction unregisters anything still registered, so the host is never left holding a
	// wrapper whose handler belongs to a destroyed view.
	~HostRunLoop () noexcept override { clear (); }

	/** Unregisters whatever the UI library left registered: the host must never call
	    into a view that has been removed, or a module about to be unloaded. */
	void clear ()
	{
		// The maps are moved out and emptied before any host call. An unregister that arrives
		// during these calls then finds empty maps instead of changing a map that is being
		// iterated.
		auto events = std::move (eventHandlers);
		auto timers = std::move (timerHandlers);
		eventHandlers.clear ();
		timerHandlers.clear ();
		for (auto& entry : events)
		{
			// Nulling the handler first means that any call the host still delivers to this
			// wrapper does nothing.
			entry.second->handler = nullptr;
			host->unregisterEventHandler (entry.second);
		}
		for (auto& entry : timers)
		{
			entry.second->handler = nullptr;
			host->unregisterTimer (entry.second);
		}
	}

	bool registerEventHandler (int fd, VSTGUI::X11::IEventHandler* handler) override
	{
		// A handler that is already registered is refused, so each UI handler has at most one
		// wrapper.
		if (!handler || eventHandlers.count (handler))
			return false;
		// owned takes over the creation reference. If the host refuses, this IPtr is the only
		// holder, and the wrapper is destroyed on return.
		auto wrapper = Steinberg::owned (new EventHandler (handler));
		if (host->registerEventHandler (wrapper, fd) != kResultTrue)
			return false;
		// The map entry is added only after the host accepted the wrapper, so the map lists only
		// wrappers the host holds.
		eventHandlers.emplace (handler, wrapper);
		return true;
	}
	bool unregisterEventHandler (VSTGUI::X11::IEventHandler* handler) override
	{
		auto it = eventHandlers.find (handler);
		if (it == eventHandlers.end ())
			return false;
		// This IPtr copy keeps the wrapper alive through the host call, even after erase drops the
		// map's reference.
		auto wrapper = it->second;
		eventHandlers.erase (it);
		wrapper->handler = nullptr;
		host->unregisterEventHandler (wrapper);
		return true;
	}
	bool registerTimer (uint64_t intervalMs, VSTGUI::X11::ITimerHandler* handler) override
	{
		if (!handler || timerHandlers.count (handler))
			return false;
		auto wrapper = Steinberg::owned (new TimerHandler (handler));
		if (host->registerTimer (wrapper, intervalMs) != kResultTrue)
			return false;
		timerHandlers.emplace (handler, wrapper);
		return true;
	}
	bool unregisterTimer (VSTGUI::X11::ITimerHandler* handler) override
	{
		auto it = timerHandlers.find (handler);
		if (it == timerHandlers.end ())
			return false;
		auto wrapper = it->second;
		timerHandlers.erase (it);
		wrapper->handler = nullptr;
		host->unregisterTimer (wrapper);
		return true;
	}

private:
	class EventHandler final : public FObject, public Linux::IEventHandler
	{
	public:
		explicit EventHandler (VSTGUI::X11::IEventHandler* handler) : handler (handler) {}
		void PLUGIN_API onFDIsSet (Linux::FileDescriptor) override
		{
			// keep holds a reference for the whole call. If onEvent unregisters this handler, both
			// the map and the host may let go, and without keep the wrapper could be destroyed
			// while still running.
			IPtr<EventHandler> keep (this);
			if (handler)
				handler->onEvent ();
		}
		// Not owned. It belongs to the UI library and is set to null once the handler is
		// unregistered, which is what stops further calls.
		VSTGUI::X11::IEventHandler* handler;

		OBJ_METHODS (EventHandler, FObject)
		DEFINE_INTERFACES
			DEF_INTERFACE (Linux::IEventHandler)
		END_DEFINE_INTERFACES (FObject)
		REFCOUNT_METHODS (FObject)
	};
	class TimerHandler final : public FObject, public Linux::ITimerHandler
	{
	public:
		explicit TimerHandler (VSTGUI::X11::ITimerHandler* handler) : handler (handler) {}
		void PLUGIN_API onTimer () override
		{
			// Same protection as in onFDIsSet: a timer handler that unregisters itself cannot
			// destroy its wrapper mid-call.
			IPtr<TimerHandler> keep (this);
			if (handler)
				handler->onTimer ();
		}
		VSTGUI::X11::ITimerHandler* handler;

		OBJ_METHODS (TimerHandler, FObject)
		DEFINE_INTERFACES
			DEF_INTERFACE (Linux::ITimerHandler)
		END_DEFINE_INTERFACES (FObject)
		REFCOUNT_METHODS (FObject)
	};

	IPtr<Linux::IRunLoop> host;
	// Keyed by the UI library's handler pointer, so unregistering finds the wrapper the host
	// knows.
	std::map<VSTGUI::X11::IEventHandler*, IPtr<EventHandler>> eventHandlers;
	std::map<VSTGUI::X11::ITimerHandler*, IPtr<TimerHandler>> timerHandlers;
};
#endif // SMTG_OS_LINUX

//------------------------------------------------------------------------
UpdateHandler* moduleUpdateHandler = nullptr;

//------------------------------------------------------------------------
ModuleInitializer initVSTGUI ([] () { initVSTGUIModule (); });
// Pairs module teardown with the setup above; exitVSTGUIModule releases an update handler only if
// this module created it.
ModuleTerminator exitVSTGUI ([] () { exitVSTGUIModule (); });

//------------------------------------------------------------------------
} // namespace

//------------------------------------------------------------------------
void initVSTGUIModule ()
{
	// A base path that is already set is kept. The module's resource folder is used only when it
	// is non-empty.
	if (VSTGUI::CBitmap::getResourceBasePath ().empty ())
	{
		auto folder = getModuleResourcePath ();
		if (!folder.empty ())
			VSTGUI::CBitmap::setResourceBasePath (folder);
	}
	// An update handler is created only when FObject has none, and moduleUpdateHandler records
	// that this module owns it.
	if (FObject::getUpdateHandler () == nullptr)
		moduleUpdateHandler = new UpdateHandler; // becomes FObject's update handler
}

//------------------------------------------------------------------------
void exitVSTGUIModule ()
{
	if (moduleUpdateHandler)
	{
		moduleUpdateHandler->release ();
		moduleUpdateHandler = nullptr;
	}
	// The base path is reset to empty whether or not initVSTGUIModule set it.
	VSTGUI::CBitmap::setResourceBasePath ({});
}

//------------------------------------------------------------------------
// VSTGUIEditor
//------------------------------------------------------------------------
VSTGUIEditor::VSTGUIEditor (void* controller, ViewRect* size)
: EditorView (static_cast<EditController*> (controller), size)
{
}

//------------------------------------------------------------------------
VSTGUIEditor::~VSTGUIEditor ()
{
	// The timer stops before the run loop goes, so its idle callback, which uses this editor,
	// cannot fire during destruction.
	stopTimer ();
	releaseRunLoop ();
}

//------------------------------------------------------------------------
void VSTGUIEditor::stopTimer ()
{
	if (timer)
	{
		timer->stop ();
		timer = nullptr;
	}
}

//------------------------------------------------------------------------
void VSTGUIEditor::setIdleRate (int32 millisec)
{
	// Zero, negative and unchanged rates are ignored. A new rate applies at once to a running
	// timer, and otherwise to the timer that attached creates.
	if (millisec > 0 && millisec != idleRate)
	{
		idleRate = millisec;
		if (timer)
			timer->setFireTime (static_cast<uint32_t> (idleRate));
	}
}

//------------------------------------------------------------------------
void VSTGUIEditor::beginEdit (int32 index)
{
	// The index is passed on as a parameter ID; without a controller the call does nothing.
	if (controller)
		controller->beginEdit (static_cast<ParamID> (index));
}

//------------------------------------------------------------------------
void VSTGUIEditor::endEdit (int32 index)
{
	if (controller)
		controller->endEdit (static_cast<ParamID> (index));
}

//------------------------------------------------------------------------
int32_t VSTGUIEditor::getKnobMode () const
{
	// Each host knob mode maps to the UI library's mode of the same name. Any other mode, the
	// host's circular mode included, becomes circular.
	switch (EditController::getHostKnobMode ())
	{
		case kRelativCircularMode: return VSTGUI::kRelativCircularMode;
		case kLinearMode: return VSTGUI::kLinearMode;
		default: return VSTGUI::kCircularMode;
	}
}

//------------------------------------------------------------------------
tresult PLUGIN_API VSTGUIEditor::isPlatformTypeSupported (FIDString type)
{
#if SMTG_OS_WINDOWS
	const FIDString nativeType = kPlatformTypeHWND;
#else
	const FIDString nativeType = kPlatformTypeX11EmbedWindowID;
#endif
	// Only the one native window type of the build's platform is accepted. A null or other type
	// gives kInvalidArgument, not kResultFalse.
	if (type && strcmp (type, nativeType) == 0)
		return kResultTrue;
	return kInvalidArgument;
}

//------------------------------------------------------------------------
tresult PLUGIN_API VSTGUIEditor::setFrame (IPlugFrame* newFrame)
{
	// The frame is stored in every case, and kResultTrue is answered even for a null frame.
	EditorView::setFrame (newFrame);
	if (!systemWindow)
		releaseRunLoop (); // attached () takes the run loop of the frame it finds
	return kResultTrue;
}

//------------------------------------------------------------------------
void VSTGUIEditor::releaseRunLoop ()
{
#if SMTG_OS_LINUX
	// clear unregisters every handler now, even if the UI library still holds a reference that
	// keeps the run loop object alive.
	if (auto hostRunLoop = dynamic_cast<HostRunLoop*> (runLoop.get ()))
		hostRunLoop->clear ();
	runLoop = nullptr;
#endif
}

//------------------------------------------------------------------------
void VSTGUIEditor::updateRunLoop ()
{
	releaseRunLoop ();
#if SMTG_OS_LINUX
	// Without a frame there is no host run loop, and the editor opens with runLoop left null.
	if (!plugFrame)
		return;
	Linux::IRunLoop* hostRunLoop = nullptr;
	// The query adds a reference for this call. HostRunLoop takes its own reference through its
	// IPtr, so the query's reference is released right after.
	if (plugFrame->queryInterface (Linux::IRunLoop::iid, reinterpret_cast<void**> (&hostRunLoop)) ==
	        kResultTrue &&
	    hostRunLoop)
	{
		runLoop = VSTGUI::makeOwned<HostRunLoop> (hostRunLoop);
		hostRunLoop->release ();
	}
#endif
}

//------------------------------------------------------------------------
tresult PLUGIN_API VSTGUIEditor::attached (void* parent, FIDString type)
{
	// Refuses a null parent, a foreign window type, and a second attach while a window or frame is
	// still open.
	if (!parent || isPlatformTypeSupported (type) != kResultTrue || systemWindow || frame)
		return kResultFalse;
	// On every attach, the run loop is taken from the current frame before open is called.
	updateRunLoop ();
	if (!open (parent, kNativePlatformType))
		return kResultFalse;
	// The timer is created only after open succeeded. The callback checks frame because it may
	// fire after the frame was closed.
	timer = VSTGUI::makeOwned<VSTGUI::CVSTGUITimer> (
	    [this] (VSTGUI::CVSTGUITimer*) {
		    if (frame)
			    frame->idle ();
	    },
	    static_cast<uint32_t> (idleRate));
	return EditorView::attached (parent, type);
}

//------------------------------------------------------------------------
tresult PLUGIN_API VSTGUIEditor::removed ()
{
	// Only an attached editor can be removed. Idle calls stop before close, and any handlers still
	// registered are unregistered only after close.
	if (!systemWindow)
		return kResultFalse;
	stopTimer ();
	close ();
	releaseRunLoop ();
	return EditorView::removed ();
}

//------------------------------------------------------------------------
tresult PLUGIN_API VSTGUIEditor::onSize (ViewRect* newSize)
{
	// A null rect is refused before anything is resized. The frame is resized first, then the base
	// class gets the new size.
	if (!newSize)
		return kInvalidArgument;
	if (frame)
		frame->setSize (newSize->getWidth (), newSize->getHeight ());
	return EditorView::onSize (newSize);
}

//------------------------------------------------------------------------
} // namespace Vst
} // namespace Steinberg
