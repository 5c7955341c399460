// Support for the X11 tests: a small host run loop (poll on the registered descriptors,
// timers by interval), a parent window on the test's own connection, real input through
// XTest, and screenshots of a window read back with GetImage.
//
// The tests need an X display ($DISPLAY; scripts/test.sh starts Xvfb). They send real
// pointer and keyboard input, so they must not run beside other tests on the same display
// (ctest: RESOURCE_LOCK xdisplay).
#pragma once

#include "vstgui/lib/ccolor.h"
#include "vstgui/lib/cframe.h"
#include "vstgui/lib/platform/iplatformframe.h"
#include "vstgui/lib/platform/linux/x11platform.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace VSTGUI {
namespace X11Test {

//------------------------------------------------------------------------
inline std::string outputPath (const std::string& name)
{
	// Image files go under an "x11" folder inside the directory given by VSTGUI_TEST_OUTPUT_DIR,
	// so writePNG needs only a bare file name.
	auto dir = std::filesystem::path (VSTGUI_TEST_OUTPUT_DIR) / "x11";
	// create_directories does nothing when the folder already exists, so calling this for every
	// written image is harmless.
	std::filesystem::create_directories (dir);
	return (dir / name).string ();
}

//------------------------------------------------------------------------
/** A host's run loop as the frame sees it. Handlers may unregister themselves, or each
    other, inside their calls; registering twice is refused, as hosts do. */
class TestRunLoop : public X11::IRunLoop, public AtomicReferenceCounted
{
public:
	using Clock = std::chrono::steady_clock;

	bool registerEventHandler (int fd, X11::IEventHandler* handler) override
	{
		// Duplicates are matched by handler alone, so a handler already registered on one
		// descriptor is refused on any other one too.
		if (!handler || fd < 0 || findEvent (handler) != events.end ())
			return false;
		events.push_back ({fd, handler});
		// This counter only grows and is never lowered by unregistering, so it counts
		// registrations over the whole test; eventHandlerCount gives those still active.
		++eventRegistrations;
		return true;
	}
	bool unregisterEventHandler (X11::IEventHandler* handler) override
	{
		auto it = findEvent (handler);
		if (it == events.end ())
			return false;
		events.erase (it);
		return true;
	}
	bool registerTimer (uint64_t intervalMs, X11::ITimerHandler* handler) override
	{
		if (!handler || findTimer (handler) != timers.end ())
			return false;
		// The first firing comes one interval after registration, not at once.
		timers.push_back ({intervalMs, handler, Clock::now () + std::chrono::milliseconds (intervalMs)});
		// Like eventRegistrations, this counts every successful registration, while timerCount
		// gives the live ones.
		++timerRegistrations;
		return true;
	}
	bool unregisterTimer (X11::ITimerHandler* handler) override
	{
		auto it = findTimer (handler);
		if (it == timers.end ())
			return false;
		timers.erase (it);
		return true;
	}

	size_t eventHandlerCount () const { return events.size (); }
	size_t timerCount () const { return timers.size (); }

	/** Runs until pred is true or timeoutMs has passed; answers pred's last value. */
	bool runUntil (const std::function<bool ()>& pred, int timeoutMs = 3000)
	{
		// The deadline is fixed once, so a predicate that stays false returns after about
		// timeoutMs even though each runOnce waits at most 5 ms.
		const auto end = Clock::now () + std::chrono::milliseconds (timeoutMs);
		while (!pred ())
		{
			// Past the deadline the predicate is asked once more, so a condition met by the last
			// iteration still counts as success.
			if (Clock::now () >= end)
				return pred ();
			runOnce (end);
		}
		return true;
	}
	/** Runs for ms milliseconds. */
	void runFor (int ms)
	{
		// The predicate is always false, so this only spends the time, letting the frame and the
		// menu handle their events and timers; the false result is dropped.
		runUntil ([] () { return false; }, ms);
	}

private:
	struct Event
	{
		int fd;
		X11::IEventHandler* handler;
	};
	struct Timer
	{
		uint64_t interval;
		X11::ITimerHandler* handler;
		Clock::time_point next;
	};

	std::vector<Event>::iterator findEvent (X11::IEventHandler* h)
	{
		return std::find_if (events.begin (), events.end (), [h] (const Event& e) { return e.handler == h; });
	}
	std::vector<Timer>::iterator findTimer (X11::ITimerHandler* h)
	{
		return std::find_if (timers.begin (), timers.end (), [h] (const Timer& t) { return t.handler == h; });
	}

	// Each pass polls the registered descriptors for at most 5 ms, sleeps instead when none are
	// registered, and then fires the timers that are due.
	void runOnce (Clock::time_point end)
	{
		// The wait ends at the earliest timer due or at the caller's deadline. For example, with a
		// deadline 40 ms away and a timer due in 3 ms, it waits 3 ms.
		auto wake = end;
		for (auto& t : timers)
			wake = std::min (wake, t.next);
		const auto waitMs = std::max<int64_t> (
		    0, std::chrono::duration_cast<std::chrono::milliseconds> (wake - Clock::now ()).count ());
		std::vector<pollfd> fds;
		for (auto& e : events)
			fds.push_back ({e.fd, POLLIN, 0});
		// Handlers may unregister themselves or others from inside onEvent, so dispatch uses this
		// copy, whose indices match fds, instead of the live vector.
		const auto snapshot = events;
		if (fds.empty ())
			std::this_thread::sleep_for (std::chrono::milliseconds (std::min<int64_t> (waitMs, 5)));
		else if (poll (fds.data (), fds.size (), static_cast<int> (std::min<int64_t> (waitMs, 5))) > 0)
		{
			// Before each call the handler is looked up again, so one removed by an earlier
			// handler in the same pass is not called.
			for (size_t i = 0; i < fds.size (); ++i)
				if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) &&
				    findEvent (snapshot[i].handler) != events.end ())
					snapshot[i].handler->onEvent ();
		}
		const auto now = Clock::now ();
		// The timer list is copied for the same reason, since onTimer may register or remove
		// timers.
		const auto due = timers;
		for (auto& t : due)
		{
			auto it = findTimer (t.handler);
			// Both the live entry and its due time are checked, so a timer rescheduled or removed
			// earlier in this pass is skipped.
			if (it == timers.end () || it->next > now)
				continue;
			// The next time counts from now rather than from the missed one: a 10 ms timer served
			// at 23 ms next fires at 33 ms, and late ticks do not pile up.
			it->next = now + std::chrono::milliseconds (it->interval);
			t.handler->onTimer ();
		}
	}

	std::vector<Event> events;
	std::vector<Timer> timers;

public:
	int eventRegistrations {0};
	int timerRegistrations {0};
};

//------------------------------------------------------------------------
struct FreeDeleter
{
	// XCB reply structures are allocated with malloc and must be released with free, which is what
	// lets Reply own them.
	void operator() (void* p) const { std::free (p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

//------------------------------------------------------------------------
/** The test's own connection: parent windows, XTest input, screenshots. */
class Display
{
public:
	Display ()
	{
		// Without $DISPLAY the connection stays null, ok() answers false, and FrameFixture::SetUp
		// fails the test with a message.
		if (!std::getenv ("DISPLAY"))
			return;
		connection = xcb_connect (nullptr, nullptr);
		if (const int error = xcb_connection_has_error (connection))
		{
			fprintf (stderr, "cannot connect to the X display: xcb error %d\n", error);
			// xcb_connect returns a connection object even on failure, and that object still has
			// to be disconnected.
			xcb_disconnect (connection);
			connection = nullptr;
			return;
		}
		screen = xcb_setup_roots_iterator (xcb_get_setup (connection)).data;
		// When the XKB extension cannot be set up, keymap stays null and keycodeOf answers 0 for
		// every keysym.
		if (xkb_x11_setup_xkb_extension (connection, XKB_X11_MIN_MAJOR_XKB_VERSION,
		                                 XKB_X11_MIN_MINOR_XKB_VERSION,
		                                 XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
		                                 nullptr, nullptr))
		{
			xkb = xkb_context_new (XKB_CONTEXT_NO_FLAGS);
			keymap = xkb_x11_keymap_new_from_device (
			    xkb, connection, xkb_x11_get_core_keyboard_device_id (connection),
			    XKB_KEYMAP_COMPILE_NO_FLAGS);
		}
	}
	~Display ()
	{
		if (keymap)
			xkb_keymap_unref (keymap);
		if (xkb)
			xkb_context_unref (xkb);
		if (connection)
		{
			// Only the parent windows made by createParent are destroyed here; windows made by the
			// code under test are not touched.
			for (auto w : windows)
				xcb_destroy_window (connection, w);
			xcb_disconnect (connection);
		}
	}
	Display (const Display&) = delete;
	Display& operator= (const Display&) = delete;

	bool ok () const { return connection != nullptr; }
	xcb_connection_t* get () const { return connection; }
	xcb_window_t root () const { return screen->root; }

	/** A mapped top-level window, as a host's editor window. */
	xcb_window_t createParent (int x, int y, int w, int h, uint32_t background = 0x303030)
	{
		const xcb_window_t w_ = xcb_generate_id (connection);
		// XCB wants the values in the order of their mask bits, background pixel before
		// override-redirect. Override-redirect keeps a window manager from moving the window, so
		// root positions stay where they were asked for.
		const uint32_t values[] = {background, 1};
		xcb_create_window (connection, XCB_COPY_FROM_PARENT, w_, screen->root, static_cast<int16_t> (x),
		                   static_cast<int16_t> (y), static_cast<uint16_t> (w), static_cast<uint16_t> (h), 0,
		                   XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
		                   XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
		xcb_map_window (connection, w_);
		// The window is mapped and the server has processed it before the id is handed to a frame.
		sync ();
		windows.push_back (w_);
		return w_;
	}

	void sync ()
	{
		// GetInputFocus waits for a reply, so when it returns every request sent before it has
		// been handled by the server; the reply itself is not used.
		Reply<xcb_get_input_focus_reply_t> r (
		    xcb_get_input_focus_reply (connection, xcb_get_input_focus (connection), nullptr));
	}

	bool windowExists (xcb_window_t w)
	{
		// A window that no longer exists gives a null reply, which means false.
		return Reply<xcb_get_geometry_reply_t> (
		           xcb_get_geometry_reply (connection, xcb_get_geometry (connection, w), nullptr)) != nullptr;
	}
	bool geometry (xcb_window_t w, int& width, int& height)
	{
		Reply<xcb_get_geometry_reply_t> r (
		    xcb_get_geometry_reply (connection, xcb_get_geometry (connection, w), nullptr));
		if (!r)
			return false;
		width = r->width;
		height = r->height;
		return true;
	}
	xcb_window_t parentOf (xcb_window_t w)
	{
		Reply<xcb_query_tree_reply_t> r (xcb_query_tree_reply (connection, xcb_query_tree (connection, w), nullptr));
		// 0 stands for failure, since no window has id 0.
		return r ? r->parent : 0;
	}
	/** Mapped override-redirect children of the root that are not ours: popup menus. */
	std::vector<xcb_window_t> popupWindows ()
	{
		std::vector<xcb_window_t> result;
		Reply<xcb_query_tree_reply_t> tree (
		    xcb_query_tree_reply (connection, xcb_query_tree (connection, screen->root), nullptr));
		if (!tree)
			return result;
		auto children = xcb_query_tree_children (tree.get ());
		for (int i = 0; i < xcb_query_tree_children_length (tree.get ()); ++i)
		{
			// The fixture's parents are override-redirect top-level windows as well, so they are
			// left out here by id.
			if (std::find (windows.begin (), windows.end (), children[i]) != windows.end ())
				continue;
			Reply<xcb_get_window_attributes_reply_t> a (xcb_get_window_attributes_reply (
			    connection, xcb_get_window_attributes (connection, children[i]), nullptr));
			// Only mapped override-redirect windows count, so a menu that was unmapped but not
			// destroyed already counts as gone.
			if (a && a->override_redirect && a->map_state == XCB_MAP_STATE_VIEWABLE)
				result.push_back (children[i]);
		}
		return result;
	}
	/** The root position of a window's top-left corner. */
	bool rootPosition (xcb_window_t w, int& x, int& y)
	{
		x = y = 0;
		Reply<xcb_translate_coordinates_reply_t> r (xcb_translate_coordinates_reply (
		    connection, xcb_translate_coordinates (connection, w, screen->root, 0, 0), nullptr));
		if (!r)
			return false;
		x = r->dst_x;
		y = r->dst_y;
		return true;
	}
	std::vector<uint32_t> property32 (xcb_window_t w, const char* name)
	{
		std::vector<uint32_t> result;
		// With only_if_exists set, a name the server has never interned comes back as NONE rather
		// than being created.
		Reply<xcb_intern_atom_reply_t> atom (xcb_intern_atom_reply (
		    connection, xcb_intern_atom (connection, 1, static_cast<uint16_t> (std::strlen (name)), name), nullptr));
		if (!atom || atom->atom == XCB_ATOM_NONE)
			return result;
		Reply<xcb_get_property_reply_t> p (xcb_get_property_reply (
		    connection, xcb_get_property (connection, 0, w, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 16),
		    nullptr));
		if (!p || p->format != 32)
			return result;
		auto data = static_cast<const uint32_t*> (xcb_get_property_value (p.get ()));
		// The value length is in bytes, so dividing by 4 gives the number of 32-bit items.
		result.assign (data, data + xcb_get_property_value_length (p.get ()) / 4);
		return result;
	}

	//-- input through XTest, at root coordinates
	void moveTo (int x, int y)
	{
		// Detail 0 makes the motion absolute, so x and y are root coordinates, not offsets.
		xcb_test_fake_input (connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root,
		                     static_cast<int16_t> (x), static_cast<int16_t> (y), 0);
		sync ();
	}
	void button (uint8_t b, bool press)
	{
		xcb_test_fake_input (connection, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, b,
		                     XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
		// Each fake event is followed by a sync, so the server has it before the run loop is asked
		// to react.
		sync ();
	}
	void click (uint8_t b = 1)
	{
		button (b, true);
		button (b, false);
	}
	/** The keycode that gives sym without modifiers, or 0. */
	uint8_t keycodeOf (xkb_keysym_t sym) const
	{
		if (!keymap)
			return 0;
		// Only level 0 of the first group is searched, so keysyms that need Shift or another level
		// are not found and give 0.
		for (xkb_keycode_t k = xkb_keymap_min_keycode (keymap); k <= xkb_keymap_max_keycode (keymap); ++k)
		{
			const xkb_keysym_t* syms = nullptr;
			if (xkb_keymap_key_get_syms_by_level (keymap, k, 0, 0, &syms) > 0 && syms[0] == sym)
				return static_cast<uint8_t> (k);
		}
		return 0;
	}
	void key (xkb_keysym_t sym, bool press)
	{
		xcb_test_fake_input (connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycodeOf (sym),
		                     XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
		sync ();
	}
	void tap (xkb_keysym_t sym)
	{
		key (sym, true);
		key (sym, false);
	}

	//-- screenshots
	/** The window's pixels as an RGB24 image surface (null when it cannot be read). */
	cairo_surface_t* capture (xcb_window_t w)
	{
		int width = 0, height = 0;
		if (!geometry (w, width, height))
			return nullptr;
		return capture (w, 0, 0, width, height);
	}
	/** A part of the screen as it shows, popup windows included. */
	cairo_surface_t* captureScreen (int x, int y, int width, int height)
	{
		return capture (screen->root, x, y, width, height);
	}
	cairo_surface_t* capture (xcb_window_t w, int x, int y, int width, int height)
	{
		Reply<xcb_get_image_reply_t> img (xcb_get_image_reply (
		    connection,
		    xcb_get_image (connection, XCB_IMAGE_FORMAT_Z_PIXMAP, w, static_cast<int16_t> (x),
		                   static_cast<int16_t> (y), static_cast<uint16_t> (width),
		                   static_cast<uint16_t> (height), ~0u),
		    nullptr));
		// The copy below assumes 4 bytes per pixel, so images with less than 24 bits of depth are
		// refused.
		if (!img || img->depth < 24)
			return nullptr;
		const auto len = xcb_get_image_data_length (img.get ());
		if (len < width * height * 4)
			return nullptr;
		auto surface = cairo_image_surface_create (CAIRO_FORMAT_RGB24, width, height);
		const auto stride = cairo_image_surface_get_stride (surface);
		auto dst = cairo_image_surface_get_data (surface);
		auto src = xcb_get_image_data (img.get ());
		// Rows may be padded, so the source stride comes from the data length: 400 by 300 pixels
		// with 480000 bytes gives 1600 bytes per row.
		const int srcStride = len / height;
		for (int y = 0; y < height; ++y)
			std::copy (src + y * srcStride, src + y * srcStride + width * 4, dst + y * stride);
		// Cairo has to be told about pixels written straight into its buffer before it uses the
		// surface again.
		cairo_surface_mark_dirty (surface);
		return surface;
	}

private:
	xcb_connection_t* connection {nullptr};
	xcb_screen_t* screen {nullptr};
	xkb_context* xkb {nullptr};
	xkb_keymap* keymap {nullptr};
	std::vector<xcb_window_t> windows;
};

//------------------------------------------------------------------------
/** A captured window image; writes itself as PNG. */
struct Image
{
	explicit Image (cairo_surface_t* s = nullptr) : surface (s) {}
	~Image ()
	{
		if (surface)
			cairo_surface_destroy (surface);
	}
	Image (const Image&) = delete;
	Image& operator= (const Image&) = delete;
	// The source gives up its surface, so only one Image ever destroys it.
	Image (Image&& o) noexcept : surface (o.surface) { o.surface = nullptr; }

	explicit operator bool () const { return surface != nullptr; }
	// width, height and pixel need a surface, so callers test the Image first, as waitForPixel
	// does.
	int width () const { return cairo_image_surface_get_width (surface); }
	int height () const { return cairo_image_surface_get_height (surface); }
	CColor pixel (int x, int y) const
	{
		auto data = cairo_image_surface_get_data (surface);
		// An RGB24 pixel is one native 32-bit word with red in bits 16 to 23, green in bits 8 to
		// 15 and blue in bits 0 to 7; the top byte is unused.
		const auto v = *reinterpret_cast<const uint32_t*> (data + y * cairo_image_surface_get_stride (surface) + x * 4);
		// The top byte is ignored and alpha is always 255, so comparisons against opaque colours
		// work.
		return CColor (static_cast<uint8_t> (v >> 16), static_cast<uint8_t> (v >> 8), static_cast<uint8_t> (v), 255);
	}
	bool writePNG (const std::string& name) const
	{
		return cairo_surface_write_to_png (surface, outputPath (name).c_str ()) == CAIRO_STATUS_SUCCESS;
	}

	cairo_surface_t* surface;
};

//------------------------------------------------------------------------
/** A parent window and a run loop, with helpers to open frames in them. */
class FrameFixture : public ::testing::Test
{
protected:
	using IRunLoopPtr = SharedPointer<TestRunLoop>;

	void SetUp () override
	{
		// A failed ASSERT only leaves this SetUp, so derived fixtures check HasFatalFailure before
		// going on.
		ASSERT_TRUE (display.ok ()) << "needs an X display in $DISPLAY (scripts/test.sh starts Xvfb)";
		// Each test gets a 1000 by 700 parent at root position 100, 100, and the frames are
		// embedded in it.
		parent = display.createParent (100, 100, 1000, 700);
		runLoop = makeOwned<TestRunLoop> ();
	}

	bool open (CFrame* frame, IRunLoopPtr loop = nullptr)
	{
		X11::FrameConfig config;
		// Without an explicit loop, the frame runs on the fixture's loop, which the tests drive
		// through runUntil and runFor.
		config.runLoop = loop ? loop : runLoop;
		// The parent is passed to the frame as a window id carried in a pointer.
		return frame->open (reinterpret_cast<void*> (static_cast<uintptr_t> (parent)),
		                    PlatformType::kX11EmbedWindowID, &config);
	}
	static xcb_window_t windowOf (CFrame* frame)
	{
		auto pf = frame->getPlatformFrame ();
		// A frame without a platform frame, such as one that is closed or not yet opened, gives 0.
		return pf ? static_cast<xcb_window_t> (reinterpret_cast<uintptr_t> (pf->getPlatformRepresentation ())) : 0;
	}
	/** Runs the loop until the window shows colour at (x, y). */
	bool waitForPixel (xcb_window_t w, int x, int y, CColor color, int timeoutMs = 2000)
	{
		return runLoop->runUntil (
		    [&] () {
			    // A new capture is taken on every pass of the loop, so the wait ends once the
			    // frame has drawn, not when it was asked to.
			    Image img (display.capture (w));
			    // Out-of-range points and unreadable windows simply count as not yet shown, so the
			    // wait goes on until the timeout.
			    return img && x < img.width () && y < img.height () && img.pixel (x, y) == color;
		    },
		    timeoutMs);
	}
	/** Root position of a frame point. */
	void rootOf (CFrame* frame, int x, int y, int& rx, int& ry)
	{
		// Adds the frame window's root position to the frame point; zoom is not taken into
		// account.
		display.rootPosition (windowOf (frame), rx, ry);
		rx += x;
		ry += y;
	}

	Display display;
	// Stays 0 until SetUp creates the parent window.
	xcb_window_t parent {0};
	SharedPointer<TestRunLoop> runLoop;
};

//------------------------------------------------------------------------
} // X11Test
} // VSTGUI
