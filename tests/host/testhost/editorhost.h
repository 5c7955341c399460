//------------------------------------------------------------------------
// Editor hosting: what a host gives a plug-in's editor view.
//
//   RunLoop          Linux: Linux::IRunLoop, file descriptors and timers, driven
//                    by run (ms) with poll (); a handler may unregister itself
//                    or others inside its own call.
//                    Windows: the thread's message loop, driven by run (ms).
//   PlugFrame        IPlugFrame (resizeView with a chosen answer, optionally
//                    calling the view's onSize synchronously) that also offers
//                    the RunLoop through queryInterface (Linux).
//   ComponentHandler IComponentHandler/2/3: records every edit; createContextMenu
//                    answers a ContextMenu when host menus are switched on.
//   ContextMenu      IContextMenu: keeps the items and their targets, records
//                    popup, and executes an item by title.
//   X11Host          a parent window on $DISPLAY, the editor's child window,
//                    input through XTEST, _XEMBED_INFO and PNG screenshots.
//   Win32Host        a top-level parent window, the editor's child window,
//                    input as the window's own messages, PNG screenshots of
//                    what the screen shows.
//   WindowHost       the platform's one of the two.
//
// Host objects live on the test's stack: their reference counts never delete.
// Thread: main thread.
//------------------------------------------------------------------------
#pragma once

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstcontextmenu.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TestHost {

//------------------------------------------------------------------------
#if SMTG_OS_LINUX
//------------------------------------------------------------------------
class RunLoop : public Steinberg::Linux::IRunLoop
{
public:
	RunLoop () = default;
	virtual ~RunLoop ();

	/** Serves file descriptors and timers for ms milliseconds. */
	void run (int ms);
	/** Serves until pred () is true or ms have passed; answers pred (). */
	bool runUntil (const std::function<bool ()>& pred, int ms);

	size_t eventHandlerCount () const { return fds.size (); }
	size_t timerCount () const { return timers.size (); }
	/** Registrations ever made (to tell "none left" from "none made"). */
	size_t registrationsMade () const { return registrations; }

	Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
	                                                    Steinberg::Linux::FileDescriptor fd) override;
	Steinberg::tresult PLUGIN_API unregisterEventHandler (
	    Steinberg::Linux::IEventHandler* handler) override;
	Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
	                                             Steinberg::Linux::TimerInterval ms) override;
	Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;

	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	Steinberg::uint32 PLUGIN_API addRef () override { return 1; }
	Steinberg::uint32 PLUGIN_API release () override { return 1; }

private:
	struct Fd
	{
		Steinberg::Linux::IEventHandler* handler;
		int fd;
	};
	struct Timer
	{
		Steinberg::Linux::ITimerHandler* handler;
		uint64_t interval;
		int64_t due;
	};
	std::vector<Fd> fds;
	std::vector<Timer> timers;
	size_t registrations {0};
};

#else
//------------------------------------------------------------------------
class RunLoop
{
public:
	/** Dispatches the thread's window messages for ms milliseconds. */
	void run (int ms);
	/** Dispatches until pred () is true or ms have passed; answers pred (). */
	bool runUntil (const std::function<bool ()>& pred, int ms);
};
#endif

//------------------------------------------------------------------------
class PlugFrame : public Steinberg::IPlugFrame
{
public:
	explicit PlugFrame (RunLoop* runLoop = nullptr) : runLoop (runLoop) {}
	virtual ~PlugFrame () = default;

	/** What resizeView answers. */
	Steinberg::tresult answer {Steinberg::kResultTrue};
	/** Call the view's onSize with the new size inside resizeView (when answering true). */
	bool syncOnSize {true};
	/** Every size asked for. */
	std::vector<Steinberg::ViewRect> requests;
	/** Set while the view runs attached (): a request then is a fault the tests look for. */
	bool inAttached {false};
	int requestsInAttached {0};
	int maxDepth {0};

	Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view,
	                                          Steinberg::ViewRect* newSize) override;
	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	Steinberg::uint32 PLUGIN_API addRef () override { return 1; }
	Steinberg::uint32 PLUGIN_API release () override { return 1; }

private:
	RunLoop* runLoop;
	int depth {0};
};

//------------------------------------------------------------------------
class ContextMenu : public Steinberg::Vst::IContextMenu
{
public:
	struct Entry
	{
		Steinberg::Vst::IContextMenuItem item;
		Steinberg::Vst::IContextMenuTarget* target;
		std::string title; // UTF-8 of item.name
	};
	ContextMenu ();
	virtual ~ContextMenu ();

	std::vector<Entry> entries;
	int popups {0};
	Steinberg::UCoord popupX {-1}, popupY {-1};

	/** Executes the first item with this title; false when there is none. */
	bool choose (const std::string& title);
	const Entry* find (const std::string& title) const;

	Steinberg::int32 PLUGIN_API getItemCount () override;
	Steinberg::tresult PLUGIN_API getItem (Steinberg::int32 index, Item& item,
	                                       Steinberg::Vst::IContextMenuTarget** target) override;
	Steinberg::tresult PLUGIN_API addItem (const Item& item,
	                                       Steinberg::Vst::IContextMenuTarget* target) override;
	Steinberg::tresult PLUGIN_API removeItem (const Item& item,
	                                          Steinberg::Vst::IContextMenuTarget* target) override;
	Steinberg::tresult PLUGIN_API popup (Steinberg::UCoord x, Steinberg::UCoord y) override;
	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	Steinberg::uint32 PLUGIN_API addRef () override;
	Steinberg::uint32 PLUGIN_API release () override;

private:
	Steinberg::uint32 refs {1};
};

//------------------------------------------------------------------------
class ComponentHandler : public Steinberg::Vst::IComponentHandler,
                         public Steinberg::Vst::IComponentHandler2,
                         public Steinberg::Vst::IComponentHandler3
{
public:
	enum class Kind
	{
		Begin,
		Perform,
		End
	};
	struct Edit
	{
		Kind kind;
		Steinberg::Vst::ParamID id;
		double value;
	};
	virtual ~ComponentHandler () = default;

	std::vector<Edit> edits;
	/** createContextMenu answers a new ContextMenu (kept in lastMenu) when true. */
	bool offerMenus {false};
	int menuRequests {0};
	bool menuHadParam {false};
	Steinberg::Vst::ParamID menuParam {0};
	Steinberg::IPtr<ContextMenu> lastMenu;

	/** The edits of one parameter as a text like "B P0.5 E". */
	std::string editsOf (Steinberg::Vst::ParamID id) const;

	Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) override;
	Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id,
	                                           Steinberg::Vst::ParamValue value) override;
	Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) override;
	Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override
	{
		return Steinberg::kResultTrue;
	}
	Steinberg::tresult PLUGIN_API setDirty (Steinberg::TBool) override { return Steinberg::kResultTrue; }
	Steinberg::tresult PLUGIN_API requestOpenEditor (Steinberg::FIDString) override
	{
		return Steinberg::kResultFalse;
	}
	Steinberg::tresult PLUGIN_API startGroupEdit () override { return Steinberg::kResultTrue; }
	Steinberg::tresult PLUGIN_API finishGroupEdit () override { return Steinberg::kResultTrue; }
	Steinberg::Vst::IContextMenu* PLUGIN_API createContextMenu (
	    Steinberg::IPlugView* plugView, const Steinberg::Vst::ParamID* paramID) override;

	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	Steinberg::uint32 PLUGIN_API addRef () override { return 1; }
	Steinberg::uint32 PLUGIN_API release () override { return 1; }
};

#if SMTG_OS_LINUX
//------------------------------------------------------------------------
/** The host's side of an X11 editor window. Requires $DISPLAY. */
class X11Host
{
public:
	X11Host ();
	~X11Host ();
	X11Host (const X11Host&) = delete;
	X11Host& operator= (const X11Host&) = delete;

	/** True when the display is open and the parent window exists. */
	bool ok () const;
	/** The parent window's id as IPlugView::attached wants it. */
	void* parentHandle () const;
	uint32_t parent () const { return parentWindow; }
	/** The first child window of the parent (the editor's), or 0. */
	uint32_t child () const;
	/** Width and height of a window; false when it is gone. */
	bool size (uint32_t window, int& width, int& height) const;
	/** The _XEMBED_INFO property of a window as {version, flags}; empty when missing. */
	std::vector<uint32_t> xembedInfo (uint32_t window) const;
	/** Writes the window's pixels as a PNG; false on failure. */
	bool screenshot (uint32_t window, const std::string& pngPath) const;
	/** The window's pixels (0xRRGGBB, row by row); false on failure. */
	bool pixels (uint32_t window, int& width, int& height, std::vector<uint32_t>& out) const;

	//-- input through XTEST, positions in the given window's coordinates
	void move (uint32_t window, int x, int y);
	void press (int button);
	void release (int button);
	void click (uint32_t window, int x, int y, int button = 1);
	/** A key by keysym (e.g. 0xff52 for Up), pressed and released. */
	void key (uint32_t keysym);
	void flush ();

private:
	struct Impl;
	std::unique_ptr<Impl> impl;
	uint32_t parentWindow {0};
};

using WindowHost = X11Host;
#else
//------------------------------------------------------------------------
/** The host's side of a Windows editor window: a top-level parent window on the
    desktop, input posted as the messages Windows sends a window, pictures of
    what the screen shows (PrintWindow copies nothing under wine). Windows are
    given as numbers (the HWND's value). Mouse buttons are numbered as on X11:
    1 left, 2 middle, 3 right, 4 and 5 one wheel step up and down. */
class Win32Host
{
public:
	/** The parent window's colour (0xRRGGBB), where no child covers it. */
	static constexpr uint32_t kBackground = 0xFF00FF;

	Win32Host ();
	~Win32Host ();
	Win32Host (const Win32Host&) = delete;
	Win32Host& operator= (const Win32Host&) = delete;

	bool ok () const;
	/** The parent window as IPlugView::attached wants it (an HWND). */
	void* parentHandle () const;
	uintptr_t parent () const { return reinterpret_cast<uintptr_t> (parentWindow); }
	/** The first child window of the parent (the editor's), or 0. */
	uintptr_t child () const;
	/** Width and height of a window's client area; false when it is gone. */
	bool size (uintptr_t window, int& width, int& height) const;
	/** Writes what the screen shows of the window's client area as a PNG. */
	bool screenshot (uintptr_t window, const std::string& pngPath) const;
	/** The window's pixels (0xRRGGBB, row by row); false on failure. */
	bool pixels (uintptr_t window, int& width, int& height, std::vector<uint32_t>& out) const;
	/** Reads a PNG (0xRRGGBB, row by row); false on failure. */
	static bool readPng (const std::string& pngPath, int& width, int& height, std::vector<uint32_t>& out);

	//-- input, positions in the given window's client coordinates
	void move (uintptr_t window, int x, int y);
	void press (int button);
	void release (int button);
	void click (uintptr_t window, int x, int y, int button = 1);
	/** A key by virtual-key code (e.g. VK_UP), pressed and released, sent to the
	    window with the keyboard focus (else the editor's). */
	void key (uint32_t virtualKey);
	/** Keys to type into the next popup menu once it shows (a menu's loop runs
	    inside the click that opens it). */
	void typeInNextMenu (std::vector<uint32_t> virtualKeys);
	/** Whether the last menu armed with typeInNextMenu showed up. */
	bool menuShown () const;
	void flush () {}

private:
	struct Impl;
	std::unique_ptr<Impl> impl;
	void* parentWindow {nullptr};
};

using WindowHost = Win32Host;
#endif

//------------------------------------------------------------------------
} // namespace TestHost
