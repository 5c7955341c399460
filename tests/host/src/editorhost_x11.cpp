//------------------------------------------------------------------------
// Editor hosting on Linux: the run loop and the X11 parent window (see
// testhost/editorhost.h).
//------------------------------------------------------------------------
#include "testhost/editorhost.h"
#include "editorhost_util.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <poll.h>

namespace TestHost {

using namespace Steinberg;
using Detail::nowMs;
using Detail::offer;

//------------------------------------------------------------------------
// RunLoop
//------------------------------------------------------------------------
RunLoop::~RunLoop ()
{
	// a plug-in that left handlers behind: drop our references
	for (auto& f : fds)
		f.handler->release ();
	// Each timer entry also holds the reference taken in registerTimer, so releasing it here
	// balances that addRef just as the loop above does for descriptor handlers.
	for (auto& t : timers)
		t.handler->release ();
}

// A handler can hold only one entry: registering it again, even with another descriptor, returns
// kResultFalse and keeps the first descriptor. A null handler or a negative descriptor is
// rejected.
tresult PLUGIN_API RunLoop::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
	if (!handler || fd < 0)
		return kInvalidArgument;
	for (auto& f : fds)
		if (f.handler == handler)
			return kResultFalse;
	// The list keeps its own reference from here until unregisterEventHandler or the destructor
	// releases it.
	handler->addRef ();
	fds.push_back ({handler, fd});
	// Counts successful registrations of descriptors and timers together; neither unregister
	// method decrements it.
	++registrations;
	return kResultTrue;
}

tresult PLUGIN_API RunLoop::unregisterEventHandler (Linux::IEventHandler* handler)
{
	// Entries are found by handler pointer, not by descriptor.
	auto it = std::find_if (fds.begin (), fds.end (), [&] (const Fd& f) { return f.handler == handler; });
	if (it == fds.end ())
		return kResultFalse;
	// The pointer is copied before erase invalidates the iterator, and release comes last because
	// it may destroy the handler.
	auto h = it->handler;
	fds.erase (it);
	h->release ();
	return kResultTrue;
}

tresult PLUGIN_API RunLoop::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval ms)
{
	if (!handler)
		return kInvalidArgument;
	for (auto& t : timers)
		if (t.handler == handler)
			return kResultFalse;
	handler->addRef ();
	// The interval is clamped to at least 1 ms so that rescheduling in runUntil always moves the
	// due time forward, while the first due time uses ms unclamped: ms 0 gives interval 1 and due
	// = now, so it fires on the next pass.
	timers.push_back ({handler, std::max<uint64_t> (ms, 1), nowMs () + static_cast<int64_t> (ms)});
	++registrations;
	return kResultTrue;
}

// Mirrors unregisterEventHandler: lookup by handler, erase, then release.
tresult PLUGIN_API RunLoop::unregisterTimer (Linux::ITimerHandler* handler)
{
	auto it = std::find_if (timers.begin (), timers.end (),
	                        [&] (const Timer& t) { return t.handler == handler; });
	if (it == timers.end ())
		return kResultFalse;
	auto h = it->handler;
	timers.erase (it);
	h->release ();
	return kResultTrue;
}

// Only IRunLoop and FUnknown are answered; any other IID gets a null obj and kNoInterface.
tresult PLUGIN_API RunLoop::queryInterface (const TUID iid, void** obj)
{
	if (offer<Linux::IRunLoop> (iid, obj, this) || offer<FUnknown> (iid, obj, this))
		return kResultOk;
	*obj = nullptr;
	return kNoInterface;
}

// The predicate never holds, so this simply pumps descriptors and timers for ms milliseconds.
void RunLoop::run (int ms)
{
	runUntil ([] () { return false; }, ms);
}

// Returns true as soon as pred holds, checked before every pass, or pred's value once the deadline
// passes. Each pass polls the descriptors, calls ready descriptor handlers, then calls due timers.
bool RunLoop::runUntil (const std::function<bool ()>& pred, int ms)
{
	// ms is relative to the call, so the deadline is fixed once here.
	const int64_t end = nowMs () + ms;
	while (!pred ())
	{
		const int64_t now = nowMs ();
		if (now >= end)
			return pred ();
		// The wait is the shorter of the time left and the time to the earliest timer, and is
		// capped at 50 ms below so pred is rechecked often. Example: 1000 ms left and a timer due
		// in 30 gives 30; an overdue timer gives 0 and poll returns at once.
		int64_t wait = end - now;
		for (auto& t : timers)
			wait = std::min (wait, std::max<int64_t> (0, t.due - now));
		// The pollfd list is rebuilt on every pass because callbacks may register or unregister
		// handlers.
		std::vector<pollfd> pfds;
		for (auto& f : fds)
			pfds.push_back ({f.fd, POLLIN, 0});
		::poll (pfds.data (), pfds.size (), static_cast<int> (std::min<int64_t> (wait, 50)));
		// call each ready handler that is still registered (a call may change the list)
		for (auto& p : pfds)
		{
			// POLLHUP and POLLERR are reported even though only POLLIN is requested; they are
			// dispatched too so a handler sees a closed or failed descriptor.
			if (!(p.revents & (POLLIN | POLLHUP | POLLERR)))
				continue;
			// A handler unregistered by an earlier callback in this pass is no longer found and is
			// skipped; if two handlers share a descriptor, only the first entry is called.
			auto it = std::find_if (fds.begin (), fds.end (), [&] (const Fd& f) { return f.fd == p.fd; });
			if (it == fds.end ())
				continue;
			auto h = it->handler;
			// The extra reference keeps the handler alive if it unregisters itself inside
			// onFDIsSet.
			h->addRef ();
			h->onFDIsSet (p.fd);
			h->release ();
		}
		// Time is read again after poll, which may have blocked for up to 50 ms.
		const int64_t t = nowMs ();
		// Due handlers are collected first and called afterwards, because a callback may register
		// or unregister timers and reallocate the vector being walked.
		std::vector<Linux::ITimerHandler*> due;
		for (auto& timer : timers)
		{
			if (timer.due <= t)
			{
				due.push_back (timer.handler);
				// The next due time counts from now, not from the old due time, so missed ticks
				// are not replayed: interval 10, due 100, now 135 gives one call and next due 145.
				timer.due = t + static_cast<int64_t> (timer.interval);
			}
		}
		for (auto h : due)
		{
			// Skips a timer that an earlier callback in this pass unregistered.
			if (std::none_of (timers.begin (), timers.end (),
			                  [&] (const Timer& x) { return x.handler == h; }))
				continue;
			h->addRef ();
			h->onTimer ();
			h->release ();
		}
	}
	// Reached only when pred held at the top of the loop.
	return true;
}

//------------------------------------------------------------------------
// X11Host
//------------------------------------------------------------------------
struct X11Host::Impl
{
	// Stays null when DISPLAY is unset or the connection could not be opened; ok() tests it.
	xcb_connection_t* connection {nullptr};
	// The screen whose root parents the host window, chosen by the index xcb_connect reports.
	xcb_screen_t* screen {nullptr};
	// Maps keysyms to keycodes for key().
	xcb_key_symbols_t* keySymbols {nullptr};
};

// Without DISPLAY or a working connection the constructor returns early, parentWindow stays 0 and
// ok() is false; every other method checks ok() before using the connection.
X11Host::X11Host () : impl (std::make_unique<Impl> ())
{
	if (!std::getenv ("DISPLAY"))
		return;
	// xcb_connect writes the display's default screen number into screenIndex.
	int screenIndex = 0;
	impl->connection = xcb_connect (nullptr, &screenIndex);
	if (!impl->connection || xcb_connection_has_error (impl->connection))
		return;
	auto it = xcb_setup_roots_iterator (xcb_get_setup (impl->connection));
	// Walks the roots to that screen, stopping early if the setup lists fewer.
	for (int i = 0; i < screenIndex && it.rem; ++i)
		xcb_screen_next (&it);
	impl->screen = it.data;
	// parentWindow gets an ID only once the connection works, which ok() relies on.
	parentWindow = xcb_generate_id (impl->connection);
	const uint32_t values[] = {impl->screen->black_pixel};
	// Large enough for the biggest editor the tests open (125 % zoom, or content scale 2),
	// so that a screenshot of the child window is never clipped by its parent.
	xcb_create_window (impl->connection, XCB_COPY_FROM_PARENT, parentWindow, impl->screen->root, 0, 0,
	                   2400, 1000, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, impl->screen->root_visual,
	                   XCB_CW_BACK_PIXEL, values);
	// The window is mapped so that an embedded editor can be shown; the flush at the end sends all
	// these requests.
	xcb_map_window (impl->connection, parentWindow);
	impl->keySymbols = xcb_key_symbols_alloc (impl->connection);
	xcb_flush (impl->connection);
}

// Frees in reverse order of creation; the window is destroyed only if it was created.
X11Host::~X11Host ()
{
	if (impl->keySymbols)
		xcb_key_symbols_free (impl->keySymbols);
	if (impl->connection)
	{
		if (parentWindow)
			xcb_destroy_window (impl->connection, parentWindow);
		xcb_disconnect (impl->connection);
	}
}

bool X11Host::ok () const
{
	return impl->connection && !xcb_connection_has_error (impl->connection) && parentWindow;
}

// The X window ID travels as the pointer's integer value, not as an address.
void* X11Host::parentHandle () const
{
	return reinterpret_cast<void*> (static_cast<uintptr_t> (parentWindow));
}

// Returns the first child reported by a query of the parent's tree, or 0 when there is none or the
// query fails; xcb replies are freed with free.
uint32_t X11Host::child () const
{
	if (!ok ())
		return 0;
	auto reply = xcb_query_tree_reply (impl->connection,
	                                   xcb_query_tree (impl->connection, parentWindow), nullptr);
	if (!reply)
		return 0;
	uint32_t result = 0;
	if (xcb_query_tree_children_length (reply) > 0)
		result = xcb_query_tree_children (reply)[0];
	free (reply);
	return result;
}

// On failure width and height are left unchanged.
bool X11Host::size (uint32_t window, int& width, int& height) const
{
	if (!ok () || !window)
		return false;
	auto reply =
	    xcb_get_geometry_reply (impl->connection, xcb_get_geometry (impl->connection, window), nullptr);
	if (!reply)
		return false;
	width = reply->width;
	height = reply->height;
	free (reply);
	return true;
}

// Returns at most two 32-bit values of the window's _XEMBED_INFO property, or an empty vector if
// the atom, the property or the reply is missing.
std::vector<uint32_t> X11Host::xembedInfo (uint32_t window) const
{
	std::vector<uint32_t> result;
	if (!ok () || !window)
		return result;
	const char* name = "_XEMBED_INFO";
	// only_if_exists is 1, so an atom never interned comes back as XCB_ATOM_NONE and no window can
	// carry the property.
	auto atomReply = xcb_intern_atom_reply (
	    impl->connection, xcb_intern_atom (impl->connection, 1, static_cast<uint16_t> (strlen (name)), name),
	    nullptr);
	if (!atomReply)
		return result;
	const auto atom = atomReply->atom;
	free (atomReply);
	if (atom == XCB_ATOM_NONE)
		return result;
	auto reply = xcb_get_property_reply (
	    impl->connection, xcb_get_property (impl->connection, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 2),
	    nullptr);
	if (!reply)
		return result;
	// Values of any format other than 32 are ignored, leaving the result empty.
	if (reply->format == 32)
	{
		auto data = static_cast<const uint32_t*> (xcb_get_property_value (reply));
		// The value length is in bytes, so dividing by 4 gives the number of 32-bit items, at most
		// the 2 requested.
		const int n = xcb_get_property_value_length (reply) / 4;
		result.assign (data, data + n);
	}
	free (reply);
	return result;
}

namespace {
// Pixels are row-major, width * height entries.
struct Image
{
	int width {0}, height {0};
	std::vector<uint32_t> pixels; // 0x00RRGGBB
};

// Reads the window's size and depth, then the whole window as a Z-pixmap with all planes.
bool grab (xcb_connection_t* c, uint32_t window, Image& image)
{
	auto geometry = xcb_get_geometry_reply (c, xcb_get_geometry (c, window), nullptr);
	if (!geometry)
		return false;
	image.width = geometry->width;
	image.height = geometry->height;
	const auto depth = geometry->depth;
	free (geometry);
	auto reply = xcb_get_image_reply (
	    c,
	    xcb_get_image (c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<uint16_t> (image.width),
	                   static_cast<uint16_t> (image.height), ~0u),
	    nullptr);
	if (!reply)
		return false;
	const int length = xcb_get_image_data_length (reply);
	const auto data = xcb_get_image_data (reply);
	// Only depths 24 and 32 are taken, and the data must hold at least 4 bytes per pixel so the
	// memcpy below never reads past the reply.
	const bool ok = (depth == 24 || depth == 32) &&
	                length >= image.width * image.height * 4;
	if (ok)
	{
		image.pixels.resize (static_cast<size_t> (image.width) * image.height);
		std::memcpy (image.pixels.data (), data, image.pixels.size () * 4);
		// Clearing the top byte leaves 0x00RRGGBB whatever the server put there.
		for (auto& p : image.pixels)
			p &= 0xFFFFFF;
	}
	free (reply);
	// On failure width and height may already be set while pixels stay empty; callers check the
	// return value.
	return ok;
}
} // namespace

// Rows are copied one by one because the cairo stride can exceed width * 4.
bool X11Host::screenshot (uint32_t window, const std::string& pngPath) const
{
	Image image;
	if (!ok () || !window || !grab (impl->connection, window, image))
		return false;
	auto surface = cairo_image_surface_create (CAIRO_FORMAT_RGB24, image.width, image.height);
	// Direct access to the surface data must be bracketed by cairo_surface_flush before and
	// cairo_surface_mark_dirty after.
	cairo_surface_flush (surface);
	auto dest = cairo_image_surface_get_data (surface);
	const int stride = cairo_image_surface_get_stride (surface);
	for (int y = 0; y < image.height; ++y)
		std::memcpy (dest + y * stride, image.pixels.data () + static_cast<size_t> (y) * image.width,
		             static_cast<size_t> (image.width) * 4);
	cairo_surface_mark_dirty (surface);
	// Returns false if cairo cannot write the PNG file.
	const bool written = cairo_surface_write_to_png (surface, pngPath.c_str ()) == CAIRO_STATUS_SUCCESS;
	cairo_surface_destroy (surface);
	return written;
}

// The pixels are moved out; on failure width, height and out are left unchanged.
bool X11Host::pixels (uint32_t window, int& width, int& height, std::vector<uint32_t>& out) const
{
	Image image;
	if (!ok () || !window || !grab (impl->connection, window, image))
		return false;
	width = image.width;
	height = image.height;
	out = std::move (image.pixels);
	return true;
}

// Translates window-relative coordinates to root coordinates and sends a fake pointer motion
// there: a window at (100, 50) on the root with x 10, y 20 moves the pointer to (110, 70).
void X11Host::move (uint32_t window, int x, int y)
{
	if (!ok ())
		return;
	auto reply = xcb_translate_coordinates_reply (
	    impl->connection,
	    xcb_translate_coordinates (impl->connection, window, impl->screen->root, static_cast<int16_t> (x),
	                               static_cast<int16_t> (y)),
	    nullptr);
	if (!reply)
		return;
	xcb_test_fake_input (impl->connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, impl->screen->root,
	                     reply->dst_x, reply->dst_y, 0);
	free (reply);
	flush ();
}

// The fake press acts at the current pointer position, so move comes first when the place matters.
void X11Host::press (int button)
{
	if (!ok ())
		return;
	xcb_test_fake_input (impl->connection, XCB_BUTTON_PRESS, static_cast<uint8_t> (button),
	                     XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
	flush ();
}

void X11Host::release (int button)
{
	if (!ok ())
		return;
	xcb_test_fake_input (impl->connection, XCB_BUTTON_RELEASE, static_cast<uint8_t> (button),
	                     XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
	flush ();
}

// Each of the three steps flushes with a round trip, so the server has handled the motion before
// the press and the press before the release.
void X11Host::click (uint32_t window, int x, int y, int button)
{
	move (window, x, y);
	press (button);
	release (button);
}

// Sends press and release of the first keycode for the keysym, with no modifiers; nothing is sent
// if the keysym has no keycode.
void X11Host::key (uint32_t keysym)
{
	if (!ok () || !impl->keySymbols)
		return;
	auto codes = xcb_key_symbols_get_keycode (impl->keySymbols, keysym);
	if (!codes)
		return;
	// The keycode list is terminated by XCB_NO_SYMBOL, so a first entry of XCB_NO_SYMBOL means the
	// keysym has no keycode.
	const auto code = codes[0];
	free (codes);
	if (code == XCB_NO_SYMBOL)
		return;
	xcb_test_fake_input (impl->connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
	xcb_test_fake_input (impl->connection, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
	flush ();
}

// After flushing, the get_input_focus round trip returns only once the server has handled every
// earlier request, including fake input.
void X11Host::flush ()
{
	if (impl->connection)
	{
		xcb_flush (impl->connection);
		// a round trip: the server has handled everything sent so far
		free (xcb_get_input_focus_reply (impl->connection, xcb_get_input_focus (impl->connection),
		                                 nullptr));
	}
}

//------------------------------------------------------------------------
} // namespace TestHost
