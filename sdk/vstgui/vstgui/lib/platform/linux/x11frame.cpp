// The X11 platform frame.
//
// The window is a child of the host's window on a connection of its own. Its file
// descriptor and a redraw timer are registered with the host's run loop while the frame
// is open, and nothing else of the frame runs outside those two calls. Drawing goes into
// an image surface (the back buffer): invalid rectangles, rounded outward to whole device
// pixels, collect until the next timer tick, are drawn there in one pass and then copied
// to the window, so a meter that the host updates at its own rate never flickers. An
// Expose is answered from the back buffer without drawing the views again.
#include "x11internal.h"
#include "../../cdrawcontext.h"
#include "../../controls/coptionmenu.h"
#include "../cairo/cairographicscontext.h"
#include "../devicepixels.h"
#include <cairo-xcb.h>
#include <cairo.h>
#include <xcb/xcb_cursor.h>
// xcb/xkb.h names a structure field "explicit", a C++ keyword
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
// The macro renames the field only while xkb.h is read and is undefined right after, so later uses
// of the keyword elsewhere are untouched.
#define explicit xkbExplicit
#include <xcb/xkb.h>
#undef explicit
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace VSTGUI {
namespace X11 {
namespace {

//------------------------------------------------------------------------
constexpr uint32_t kDoubleClickTimeMs = 400;
// Frame units, checked on each axis: a second press of the same button within 4 units on x and on
// y, and at most kDoubleClickTimeMs after the first, is a double click.
constexpr double kDoubleClickDistance = 4.;
// Once more than 16 rectangles are pending, addDirty collapses the whole list into their one
// bounding rectangle.
constexpr size_t kMaxDirtyRects = 16;
// The flags word of _XEMBED_INFO; this bit asks the embedder to map the window.
constexpr uint32_t kXEmbedMapped = 1;

//------------------------------------------------------------------------
struct FreeDeleter
{
	// xcb hands out replies, events and errors as malloc'd buffers that the caller frees, so Reply
	// releases them with std::free and not delete.
	void operator() (void* p) const { std::free (p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

//------------------------------------------------------------------------
xcb_atom_t internAtom (xcb_connection_t* c, const char* name)
{
	// Blocks for a round trip to the server; with only_if_exists 0 the server creates the atom
	// when it does not exist yet.
	Reply<xcb_intern_atom_reply_t> reply (xcb_intern_atom_reply (
	    c, xcb_intern_atom (c, 0, static_cast<uint16_t> (std::strlen (name)), name), nullptr));
	// A failed request gives XCB_ATOM_NONE instead of an error, and the property written with it
	// in create is then simply not seen by the host.
	return reply ? reply->atom : static_cast<xcb_atom_t> (XCB_ATOM_NONE);
}

//------------------------------------------------------------------------
xcb_visualtype_t* findVisual (xcb_screen_t* screen, xcb_visualid_t id)
{
	// Walks every allowed depth of the screen and answers the first visual with a matching id;
	// null when none matches, which makes create fail.
	for (auto depths = xcb_screen_allowed_depths_iterator (screen); depths.rem;
	     xcb_depth_next (&depths))
		for (auto v = xcb_depth_visuals_iterator (depths.data); v.rem; xcb_visualtype_next (&v))
			if (v.data->visual_id == id)
				return v.data;
	return nullptr;
}

//------------------------------------------------------------------------
Modifiers modifiersOf (uint16_t state)
{
	// The code takes Mod1 as Alt and Mod4 as Super; any other modifier bit, Lock included, is
	// dropped.
	Modifiers m;
	if (state & XCB_MOD_MASK_SHIFT)
		m.add (ModifierKey::Shift);
	if (state & XCB_MOD_MASK_CONTROL)
		m.add (ModifierKey::Control);
	if (state & XCB_MOD_MASK_1)
		m.add (ModifierKey::Alt);
	if (state & XCB_MOD_MASK_4)
		m.add (ModifierKey::Super);
	return m;
}

//------------------------------------------------------------------------
MouseEventButtonState buttonsOf (uint16_t state)
{
	MouseEventButtonState b;
	if (state & XCB_BUTTON_MASK_1)
		b.add (MouseButton::Left);
	if (state & XCB_BUTTON_MASK_2)
		b.add (MouseButton::Middle);
	if (state & XCB_BUTTON_MASK_3)
		b.add (MouseButton::Right);
	return b;
}

//------------------------------------------------------------------------
MouseButton buttonOf (uint8_t detail)
{
	// X11 button numbers: 4 to 7 are the wheel and are handled by handleButton before this is
	// reached; any number not listed answers None, and that press is ignored.
	switch (detail)
	{
		case 1: return MouseButton::Left;
		case 2: return MouseButton::Middle;
		case 3: return MouseButton::Right;
		case 8: return MouseButton::Fourth;
		case 9: return MouseButton::Fifth;
		default: return MouseButton::None;
	}
}

//------------------------------------------------------------------------
VirtualKey virtualKeyOf (xkb_keysym_t sym)
{
	// Both ranges are contiguous keysyms, and the code relies on the VirtualKey values being
	// consecutive too: F5 is F1 + 4, keypad 3 is NumPad0 + 3.
	if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F12)
		return static_cast<VirtualKey> (static_cast<uint32_t> (VirtualKey::F1) + (sym - XKB_KEY_F1));
	if (sym >= XKB_KEY_KP_0 && sym <= XKB_KEY_KP_9)
		return static_cast<VirtualKey> (static_cast<uint32_t> (VirtualKey::NumPad0) +
		                                (sym - XKB_KEY_KP_0));
	switch (sym)
	{
		case XKB_KEY_BackSpace: return VirtualKey::Back;
		case XKB_KEY_Tab:
		// Shift+Tab arrives as ISO_Left_Tab; both give Tab, and the modifiers carry the direction.
		case XKB_KEY_ISO_Left_Tab: return VirtualKey::Tab;
		case XKB_KEY_Clear: return VirtualKey::Clear;
		case XKB_KEY_Return: return VirtualKey::Return;
		case XKB_KEY_Pause: return VirtualKey::Pause;
		case XKB_KEY_Escape: return VirtualKey::Escape;
		case XKB_KEY_space: return VirtualKey::Space;
		case XKB_KEY_End:
		case XKB_KEY_KP_End: return VirtualKey::End;
		case XKB_KEY_Home:
		case XKB_KEY_KP_Home: return VirtualKey::Home;
		case XKB_KEY_Left:
		case XKB_KEY_KP_Left: return VirtualKey::Left;
		case XKB_KEY_Up:
		case XKB_KEY_KP_Up: return VirtualKey::Up;
		case XKB_KEY_Right:
		case XKB_KEY_KP_Right: return VirtualKey::Right;
		case XKB_KEY_Down:
		case XKB_KEY_KP_Down: return VirtualKey::Down;
		case XKB_KEY_Page_Up:
		case XKB_KEY_KP_Page_Up: return VirtualKey::PageUp;
		case XKB_KEY_Page_Down:
		case XKB_KEY_KP_Page_Down: return VirtualKey::PageDown;
		case XKB_KEY_Select: return VirtualKey::Select;
		case XKB_KEY_Print: return VirtualKey::Print;
		case XKB_KEY_KP_Enter: return VirtualKey::Enter;
		case XKB_KEY_Insert:
		case XKB_KEY_KP_Insert: return VirtualKey::Insert;
		case XKB_KEY_Delete:
		case XKB_KEY_KP_Delete: return VirtualKey::Delete;
		case XKB_KEY_Help: return VirtualKey::Help;
		case XKB_KEY_KP_Multiply: return VirtualKey::Multiply;
		case XKB_KEY_KP_Add: return VirtualKey::Add;
		case XKB_KEY_KP_Separator: return VirtualKey::Separator;
		case XKB_KEY_KP_Subtract: return VirtualKey::Subtract;
		case XKB_KEY_KP_Decimal: return VirtualKey::Decimal;
		case XKB_KEY_KP_Divide: return VirtualKey::Divide;
		case XKB_KEY_Num_Lock: return VirtualKey::NumLock;
		case XKB_KEY_Scroll_Lock: return VirtualKey::Scroll;
		case XKB_KEY_Shift_L:
		case XKB_KEY_Shift_R: return VirtualKey::ShiftModifier;
		case XKB_KEY_Control_L:
		case XKB_KEY_Control_R: return VirtualKey::ControlModifier;
		case XKB_KEY_Alt_L:
		case XKB_KEY_Alt_R: return VirtualKey::AltModifier;
		case XKB_KEY_KP_Equal: return VirtualKey::Equals;
		// Printable keys answer None here; handleKey then sends them as characters instead.
		default: return VirtualKey::None;
	}
}

//------------------------------------------------------------------------
const char* cursorName (CCursorType type)
{
	// Names are looked up in the cursor theme through xcb_cursor; any type not listed gets the
	// default arrow, left_ptr.
	switch (type)
	{
		case kCursorWait: return "watch";
		case kCursorHSize: return "sb_h_double_arrow";
		case kCursorVSize: return "sb_v_double_arrow";
		case kCursorSizeAll: return "fleur";
		case kCursorNESWSize: return "bottom_left_corner";
		case kCursorNWSESize: return "bottom_right_corner";
		case kCursorCopy: return "copy";
		case kCursorNotAllowed: return "crossed_circle";
		case kCursorHand: return "hand2";
		case kCursorIBeam: return "xterm";
		case kCursorDefault:
		default: return "left_ptr";
	}
}

} // anonymous

//------------------------------------------------------------------------
SharedPointer<IPlatformFrame> createFrame (IPlatformFrameCallback* callback, const CRect& size,
                                           uint32_t parent, FrameConfig* config)
{
	// The run loop can come only from an X11 FrameConfig; without one, without a callback, or with
	// parent window id 0 no frame is made.
	IRunLoop* runLoop = config ? config->runLoop.get () : nullptr;
	if (!callback || !runLoop || parent == 0)
		return nullptr;
	auto frame = makeOwned<Frame> (callback, runLoop);
	if (!frame->create (size, parent))
	{
		// Clears the callback and runs destroy, which releases whatever create managed to set up
		// before it failed.
		frame->onFrameClosed ();
		return nullptr;
	}
	return frame;
}

//------------------------------------------------------------------------
Frame::Frame (IPlatformFrameCallback* callback, IRunLoop* runLoop)
: callback (callback), runLoop (runLoop)
{
}

//------------------------------------------------------------------------
Frame::~Frame () noexcept { destroy (); }

//------------------------------------------------------------------------
bool Frame::create (const CRect& size, uint32_t parentWindow)
{
	// 1. our own connection, and the screen the parent lives on
	int screenNumber = 0;
	// A null display name makes xcb use the DISPLAY environment variable; xcb_connect returns an
	// object even on failure, so the error check decides.
	connection = xcb_connect (nullptr, &screenNumber);
	if (xcb_connection_has_error (connection))
		return false;
	parent = parentWindow;
	// Blocking round trip; the geometry's root tells which screen of this connection the parent is
	// on, which need not be the default screen.
	Reply<xcb_get_geometry_reply_t> geometry (
	    xcb_get_geometry_reply (connection, xcb_get_geometry (connection, parent), nullptr));
	if (!geometry)
		return false;
	for (auto it = xcb_setup_roots_iterator (xcb_get_setup (connection)); it.rem;
	     xcb_screen_next (&it))
		if (it.data->root == geometry->root)
			screen = it.data;
	// The root visual is used both for the window and for its cairo surface in resizeSurfaces;
	// without it neither can be made.
	if (!screen || !(visual = findVisual (screen, screen->root_visual)))
		return false;

	// 2. the child window: no background, so the server never clears what we drew
	widthPx = toWindowPixels (size.getWidth (), scaleFactor);
	// toWindowPixels keeps both sizes between 1 and 32767, so the uint16_t casts in the create
	// request below never wrap.
	heightPx = toWindowPixels (size.getHeight (), scaleFactor);
	window = xcb_generate_id (connection);
	const uint32_t eventMask =
	    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
	    XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
	    XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_FOCUS_CHANGE |
	    XCB_EVENT_MASK_STRUCTURE_NOTIFY;
	// Values must follow the mask bits in increasing order: back pixmap (none, so the server never
	// paints the background), border pixel, event mask, colormap.
	const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, eventMask, screen->default_colormap};
	auto cookie = xcb_create_window_checked (
	    connection, screen->root_depth, window, parent, 0, 0, static_cast<uint16_t> (widthPx),
	    static_cast<uint16_t> (heightPx), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
	    XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values);
	// The checked request waits for the server's answer, so a bad parent id fails here at once;
	// window is reset so that destroy does not destroy an id that was never created.
	if (auto error = xcb_request_check (connection, cookie))
	{
		std::free (error);
		window = 0;
		return false;
	}

	// 3. XEmbed info (version 0, mapped), so that embedding hosts map it
	const xcb_atom_t xembedInfo = internAtom (connection, "_XEMBED_INFO");
	// Two 32-bit words, version and flags, written as the property's whole value.
	const uint32_t info[] = {0, kXEmbedMapped};
	xcb_change_property (connection, XCB_PROP_MODE_REPLACE, window, xembedInfo, xembedInfo, 32, 2,
	                     info);

	// 4. drawing surfaces, keyboard, cursors
	resizeSurfaces ();
	// Keyboard setup may stop halfway; xkbState then stays null and keysymOf drops every key.
	setupKeyboard ();
	// Without a cursor context setMouseCursor answers false from then on.
	if (xcb_cursor_context_new (connection, screen, &cursorContext) < 0)
		cursorContext = nullptr;
	xcb_map_window (connection, window);
	xcb_flush (connection);

	// 5. the host's run loop
	RunLoop::init (runLoop);
	// The two flags are kept apart because connectionBroken unregisters the handlers but leaves
	// the RunLoop::exit that pairs with this init to destroy.
	runLoopEntered = true;
	registered = true;
	// The connection's descriptor wakes onEvent; the timer calls onTimer every kRedrawIntervalMs,
	// which is the only place where drawing happens.
	runLoop->registerEventHandler (xcb_get_file_descriptor (connection), this);
	runLoop->registerTimer (kRedrawIntervalMs, this);
	// resizeSurfaces already marked the whole window; this equal rectangle merges into that one,
	// since the union's area is half the sum of the two areas.
	addDirty (CRect (0, 0, widthPx, heightPx));
	return true;
}

//------------------------------------------------------------------------
void Frame::setupKeyboard ()
{
	// Without the XKB extension the frame still opens, only with no keymap.
	if (!xkb_x11_setup_xkb_extension (connection, XKB_X11_MIN_MAJOR_XKB_VERSION,
	                                  XKB_X11_MIN_MINOR_XKB_VERSION, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS,
	                                  nullptr, nullptr, nullptr, nullptr))
		return;
	// Negative when the server reports no core keyboard.
	const int32_t device = xkb_x11_get_core_keyboard_device_id (connection);
	if (device < 0)
		return;
	xkbContext = xkb_context_new (XKB_CONTEXT_NO_FLAGS);
	if (!xkbContext)
		return;
	xkbKeymap = xkb_x11_keymap_new_from_device (xkbContext, connection, device,
	                                            XKB_KEYMAP_COMPILE_NO_FLAGS);
	// The state is made only when a keymap exists; keysymOf treats a null state as no keyboard.
	if (xkbKeymap)
		xkbState = xkb_x11_state_new_from_device (xkbKeymap, connection, device);

	// a held key repeats as presses without releases in between, so repeats can be told
	const uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
	// The reply is fetched and freed unread; fetching it blocks until the server has applied the
	// flag.
	Reply<xcb_xkb_per_client_flags_reply_t> flags (xcb_xkb_per_client_flags_reply (
	    connection,
	    xcb_xkb_per_client_flags (connection, XCB_XKB_ID_USE_CORE_KBD, detectable, detectable, 0, 0, 0),
	    nullptr));
}

//------------------------------------------------------------------------
void Frame::onFrameClosed ()
{
	// Cleared before destroy, so nothing reached from destroy calls back into the closing CFrame;
	// handleEvent and redraw test it first.
	callback = nullptr;
	destroy ();
}

//------------------------------------------------------------------------
void Frame::destroy ()
{
	// The local reference keeps the popup alive through cancel, even if activePopup is cleared
	// meanwhile.
	if (activePopup)
	{
		auto popup = activePopup;
		popup->cancel ();
		activePopup = nullptr;
	}
	// Skipped when connectionBroken already unregistered, so the run loop never sees a second
	// unregister.
	if (registered)
	{
		registered = false;
		runLoop->unregisterEventHandler (this);
		runLoop->unregisterTimer (this);
	}
	if (runLoopEntered)
	{
		runLoopEntered = false;
		RunLoop::exit (runLoop);
	}
	// Pending rectangles are dropped with the surfaces they refer to.
	dirty.clear ();
	if (windowSurface)
		cairo_surface_destroy (windowSurface);
	if (backBuffer)
		cairo_surface_destroy (backBuffer);
	windowSurface = backBuffer = nullptr;
	if (xkbState)
		xkb_state_unref (xkbState);
	if (xkbKeymap)
		xkb_keymap_unref (xkbKeymap);
	if (xkbContext)
		xkb_context_unref (xkbContext);
	xkbState = nullptr;
	xkbKeymap = nullptr;
	xkbContext = nullptr;
	// The device was referenced in resizeSurfaces from the first window surface made.
	if (cairoDevice)
	{
		// cairo keeps per-connection state; it must let go before the connection closes
		cairo_device_finish (cairoDevice);
		cairo_device_destroy (cairoDevice);
		cairoDevice = nullptr;
	}
	if (connection)
	{
		// Cursor ids belong to this connection and are freed on it before it closes.
		for (auto& c : cursors)
			xcb_free_cursor (connection, c.second);
		cursors.clear ();
		if (cursorContext)
			xcb_cursor_context_free (cursorContext);
		cursorContext = nullptr;
		if (window)
			xcb_destroy_window (connection, window);
		window = 0;
		// the window is gone when the frame is closed, for every other client too
		sync ();
		// The sync just before waits for a round trip, so the server has carried out the window's
		// destruction by the time the connection goes.
		xcb_disconnect (connection);
		connection = nullptr;
	}
}

//------------------------------------------------------------------------
bool Frame::connectionBroken ()
{
	// True only when the connection exists and has failed; in that case the handlers are removed
	// once and the frame stays as it is until it closes.
	if (!connection || !xcb_connection_has_error (connection))
		return false;
	// the display went away: stop listening, keep the objects until the frame closes
	if (registered)
	{
		registered = false;
		runLoop->unregisterEventHandler (this);
		runLoop->unregisterTimer (this);
	}
	return true;
}

//------------------------------------------------------------------------
// events
//------------------------------------------------------------------------
void Frame::onEvent ()
{
	// Keeps the frame alive until the call returns, even if a view's event handling drops the last
	// other reference.
	SharedPointer<Frame> guard (this);
	// False reads the socket, so events the descriptor signalled are fetched from the server.
	drainEvents (false);
}

//------------------------------------------------------------------------
void Frame::onTimer ()
{
	SharedPointer<Frame> guard (this);
	// a reply may have pulled events into xcb's queue without the descriptor waking us
	drainEvents (true);
	// Events go first, so that this tick's drawing already shows what they changed.
	redraw ();
}

//------------------------------------------------------------------------
void Frame::drainEvents (bool queuedOnly)
{
	// The connection is checked before each event, so an error in the middle of a batch stops the
	// loop at once.
	while (connection && !connectionBroken ())
	{
		auto event = queuedOnly ? xcb_poll_for_queued_event (connection)
		                        : xcb_poll_for_event (connection);
		if (!event)
			break;
		handleEvent (event);
		std::free (event);
	}
}

//------------------------------------------------------------------------
void Frame::handleEvent (xcb_generic_event_t* event)
{
	// An open popup sees each event first and may consume it; the local reference keeps it alive
	// through its own handling.
	if (activePopup)
	{
		auto popup = activePopup;
		if (popup->handleEvent (event))
			return;
	}
	if (!callback)
		return;
	// The high bit marks events sent with SendEvent; masking it lets them be handled like the
	// server's own.
	switch (event->response_type & 0x7f)
	{
		case XCB_EXPOSE:
		{
			auto e = reinterpret_cast<xcb_expose_event_t*> (event);
			if (e->window != window)
				break;
			const CRect r (e->x, e->y, e->x + e->width, e->y + e->height);
			// Expose areas are already device pixels; once the back buffer holds a full drawing
			// they are copied from it, before that they wait for the next redraw.
			if (backBufferDrawn)
				blit ({r});
			else
				addDirty (r);
			break;
		}
		case XCB_BUTTON_PRESS:
			handleButton (*reinterpret_cast<xcb_button_press_event_t*> (event), true);
			break;
		case XCB_BUTTON_RELEASE:
			handleButton (*reinterpret_cast<xcb_button_press_event_t*> (event), false);
			break;
		case XCB_MOTION_NOTIFY:
			handleMotion (*reinterpret_cast<xcb_motion_notify_event_t*> (event));
			break;
		case XCB_ENTER_NOTIFY:
		{
			auto e = reinterpret_cast<xcb_enter_notify_event_t*> (event);
			if (e->event != window)
				break;
			MouseMoveEvent move (toFrame (e->event_x, e->event_y), buttonsOf (e->state),
			                     modifiersOf (e->state));
			callback->platformOnEvent (move);
			break;
		}
		case XCB_LEAVE_NOTIFY:
		{
			auto e = reinterpret_cast<xcb_leave_notify_event_t*> (event);
			// Moving into a child window (detail Inferior) is not leaving the frame, so no exit
			// event is sent.
			if (e->event != window || e->detail == XCB_NOTIFY_DETAIL_INFERIOR)
				break;
			MouseExitEvent exit (toFrame (e->event_x, e->event_y), buttonsOf (e->state),
			                     modifiersOf (e->state));
			callback->platformOnEvent (exit);
			break;
		}
		case XCB_KEY_PRESS:
			handleKey (*reinterpret_cast<xcb_key_press_event_t*> (event), true);
			break;
		case XCB_KEY_RELEASE:
			handleKey (*reinterpret_cast<xcb_key_press_event_t*> (event), false);
			break;
		case XCB_DESTROY_NOTIFY:
		{
			// the host destroyed its window (and ours with it) before closing the frame:
			// keep drawing into the back buffer only
			auto e = reinterpret_cast<xcb_destroy_notify_event_t*> (event);
			if (e->window != window)
				break;
			// With window 0 every later window request is skipped, while views keep drawing into
			// the back buffer.
			window = 0;
			if (windowSurface)
				cairo_surface_destroy (windowSurface);
			windowSurface = nullptr;
			break;
		}
		case XCB_FOCUS_IN:
		case XCB_FOCUS_OUT:
		{
			auto e = reinterpret_cast<xcb_focus_in_event_t*> (event);
			// Focus events with detail Pointer follow the pointer rather than a real change of
			// keyboard focus.
			if (e->event != window || e->detail == XCB_NOTIFY_DETAIL_POINTER)
				break;
			// keys released while the focus was elsewhere never reach us
			pressedKeys.reset ();
			callback->platformOnActivate ((event->response_type & 0x7f) == XCB_FOCUS_IN);
			break;
		}
		default: break;
	}
}

//------------------------------------------------------------------------
void Frame::handleButton (const xcb_button_press_event_t& e, bool press)
{
	if (e.event != window)
		return;
	const CPoint where = toFrame (e.event_x, e.event_y);
	const auto modifiers = modifiersOf (e.state);

	// 1. buttons 4 to 7 are the wheel: up and down, left and right
	if (e.detail >= 4 && e.detail <= 7)
	{
		// X sends a release for each wheel step as well; only the press becomes a wheel event.
		if (!press)
			return;
		MouseWheelEvent wheel (where, 0., 0., modifiers);
		switch (e.detail)
		{
			// Up (4) gives deltaY +1, down (5) -1; left (6) gives deltaX -1, right (7) +1.
			case 4: wheel.deltaY = 1.; break;
			case 5: wheel.deltaY = -1.; break;
			case 6: wheel.deltaX = -1.; break;
			default: wheel.deltaX = 1.; break;
		}
		wheel.timestamp = e.time;
		callback->platformOnEvent (wheel);
		return;
	}
	const auto button = buttonOf (e.detail);
	if (button == MouseButton::None)
		return;

	if (press)
	{
		// a click takes the keyboard focus, so that keys reach the views
		xcb_set_input_focus (connection, XCB_INPUT_FOCUS_PARENT, window, e.time);
		xcb_flush (connection);
		MouseDownEvent down (where, button, modifiers);
		// Example: button 1 pressed at 1000 ms and again at 1300 ms, 2 units apart, is a double.
		// lastPressButton is then 0, so a third press at 1500 ms matches no button and counts as
		// 1.
		const bool isDouble = e.detail == lastPressButton && e.time - lastPressTime <= kDoubleClickTimeMs &&
		                      std::abs (where.x - lastPressPosition.x) <= kDoubleClickDistance &&
		                      std::abs (where.y - lastPressPosition.y) <= kDoubleClickDistance;
		down.clickCount = isDouble ? 2 : 1;
		// a third click starts a new pair
		lastPressButton = isDouble ? 0 : e.detail;
		lastPressTime = e.time;
		lastPressPosition = where;
		down.timestamp = e.time;
		callback->platformOnEvent (down);
	}
	else
	{
		MouseUpEvent up (where, button, modifiers);
		// A release always carries clickCount 1, whichever press it ends.
		up.clickCount = 1;
		up.timestamp = e.time;
		callback->platformOnEvent (up);
	}
}

//------------------------------------------------------------------------
void Frame::handleMotion (const xcb_motion_notify_event_t& e)
{
	if (e.event != window)
		return;
	MouseMoveEvent move (toFrame (e.event_x, e.event_y), buttonsOf (e.state),
	                     modifiersOf (e.state));
	move.timestamp = e.time;
	callback->platformOnEvent (move);
}

//------------------------------------------------------------------------
uint32_t Frame::keysymOf (const xcb_key_press_event_t& e)
{
	if (!xkbState)
		return XKB_KEY_NoSymbol;
	// the event's own modifiers and group decide the level
	const uint32_t mods = e.state & 0xff;
	// Bits 13 and 14 of the core state carry the XKB group: state 0x2001 gives mods 0x01 (Shift)
	// and group 1.
	const uint32_t group = (e.state >> 13) & 0x3;
	// The whole mask is replaced on each event, so no state is carried from one key event to the
	// next.
	xkb_state_update_mask (xkbState, mods, 0, 0, 0, 0, group);
	return xkb_state_key_get_one_sym (xkbState, e.detail);
}

//------------------------------------------------------------------------
void Frame::handleKey (const xcb_key_press_event_t& e, bool press)
{
	if (e.event != window)
		return;
	const xkb_keysym_t sym = keysymOf (e);
	if (sym == XKB_KEY_NoSymbol)
		return;
	KeyboardEvent key (press ? EventType::KeyDown : EventType::KeyUp, virtualKeyOf (sym), 0,
	                   modifiersOf (e.state));
	// a press of a key that is down already is the key repeating
	if (press)
	{
		// Works only with the detectable auto-repeat set in setupKeyboard; otherwise each repeat
		// arrives after a release and would never count as a repeat.
		key.isRepeat = pressedKeys.test (e.detail);
		pressedKeys.set (e.detail);
	}
	else
	{
		pressedKeys.reset (e.detail);
	}
	// Keys with a virtual key carry no character, except Space, which gets both.
	if (key.virt == VirtualKey::None || key.virt == VirtualKey::Space)
		key.character = xkb_keysym_to_utf32 (sym);
	// Keysyms with neither a virtual key nor a character (Super alone, for example) send nothing.
	if (key.virt == VirtualKey::None && key.character == 0)
		return;
	key.timestamp = e.time;
	callback->platformOnEvent (key);
}

//------------------------------------------------------------------------
// drawing
//------------------------------------------------------------------------
void Frame::resizeSurfaces ()
{
	if (windowSurface)
		cairo_surface_destroy (windowSurface);
	if (backBuffer)
		cairo_surface_destroy (backBuffer);
	// Without a window (the host destroyed it) only the back buffer is made.
	windowSurface = window ? cairo_xcb_surface_create (connection, window, visual, widthPx, heightPx)
	                       : nullptr;
	// The device is taken from the first window surface and kept, so destroy can finish it before
	// disconnecting.
	if (windowSurface && !cairoDevice)
		cairoDevice = cairo_device_reference (cairo_surface_get_device (windowSurface));
	// RGB24 has no alpha, like the window; a new buffer does not count as drawn, so Exposes go to
	// the dirty list until the next redraw.
	backBuffer = cairo_image_surface_create (CAIRO_FORMAT_RGB24, widthPx, heightPx);
	backBufferDrawn = false;
	dirty.clear ();
	// After a size change the whole window is redrawn.
	addDirty (CRect (0, 0, widthPx, heightPx));
}

//------------------------------------------------------------------------
void Frame::addDirty (CRect r)
{
	// Rectangles are in device pixels, clipped to the window; what is empty after clipping is
	// dropped.
	r.bound (CRect (0, 0, widthPx, heightPx));
	if (r.isEmpty ())
		return;
	for (auto& d : dirty)
	{
		// Example: d (0,0,10,10) and r (5,0,15,10) unite to 150 ≤ (100+100)×1.25 = 250, so d
		// grows. r (9,9,19,19) would give 361 > 250 and stays a separate entry.
		if (d.rectOverlap (r) || d.rectInside (r) || r.rectInside (d))
		{
			// merge when the union covers little more than the two
			CRect u (d);
			u.unite (r);
			const double areaU = u.getWidth () * u.getHeight ();
			const double areaSum =
			    d.getWidth () * d.getHeight () + r.getWidth () * r.getHeight ();
			if (areaU <= areaSum * 1.25)
			{
				d = u;
				// Only the first rectangle that fits absorbs r; the grown one may now overlap
				// others, which are left as they are.
				return;
			}
		}
	}
	dirty.push_back (r);
	// Example: the 17th rectangle turns the list into a single rectangle covering all 17.
	if (dirty.size () > kMaxDirtyRects)
	{
		CRect u (dirty.front ());
		for (auto& d : dirty)
			u.unite (d);
		dirty.assign (1, u);
	}
}

//------------------------------------------------------------------------
void Frame::invalidRect (const CRect& rect)
{
	if (!connection)
		return;
	// Frame coordinates become device pixels rounded outward: at scale 1.5, (1,1,2,2) becomes
	// (1,1,3,3).
	addDirty (toDevicePixelsOutward (rect, scaleFactor));
}

//------------------------------------------------------------------------
void Frame::redraw ()
{
	if (!callback || !backBuffer || dirty.empty ())
		return;
	// Taken out first, so that rectangles invalidated while the views draw go into a fresh list
	// for the next tick; the clear leaves the moved-from vector surely empty.
	const auto rects = std::move (dirty);
	dirty.clear ();
	auto cr = cairo_create (backBuffer);
	{
		// The surface in frame units: 300 pixels at scale 1.5 are 200 units.
		const CRect surface (0, 0, widthPx / scaleFactor, heightPx / scaleFactor);
		auto context = makeOwned<CDrawContext> (
		    makeOwned<Cairo::GraphicsDeviceContext> (cr, surface, scaleFactor), surface, scaleFactor);
		for (auto& r : rects)
		{
			// The callback may be cleared while views draw (the frame closed); the remaining
			// rectangles are skipped.
			if (!callback)
				break;
			// Each rectangle is first filled opaque black with SOURCE, so views drawing with
			// transparency do not blend over the previous frame's pixels.
			cairo_save (cr);
			cairo_rectangle (cr, r.left, r.top, r.getWidth (), r.getHeight ());
			cairo_set_source_rgb (cr, 0., 0., 0.);
			cairo_set_operator (cr, CAIRO_OPERATOR_SOURCE);
			cairo_fill (cr);
			cairo_restore (cr);
			// Device pixels back to frame units: (3,3,9,9) at scale 1.5 becomes (2,2,6,6).
			const CRect update (r.left / scaleFactor, r.top / scaleFactor, r.right / scaleFactor,
			                    r.bottom / scaleFactor);
			// Saving and restoring around each rectangle keeps one rectangle's clip and state from
			// reaching the next.
			context->saveGlobalState ();
			context->setClipRect (update);
			callback->platformDrawRect (context, update);
			context->restoreGlobalState ();
		}
		context->endDraw ();
	}
	cairo_destroy (cr);
	// From here on an Expose is answered by copying from the back buffer.
	backBufferDrawn = true;
	blit (rects);
}

//------------------------------------------------------------------------
void Frame::blit (const std::vector<CRect>& rects)
{
	// Without a window surface (the window is gone) nothing is copied.
	if (!windowSurface || !backBuffer || rects.empty ())
		return;
	auto cr = cairo_create (windowSurface);
	// All rectangles join one clip path, so a single paint copies them all.
	for (auto& r : rects)
		cairo_rectangle (cr, r.left, r.top, r.getWidth (), r.getHeight ());
	cairo_clip (cr);
	// SOURCE copies the back buffer's pixels unchanged instead of blending them.
	cairo_set_operator (cr, CAIRO_OPERATOR_SOURCE);
	cairo_set_source_surface (cr, backBuffer, 0., 0.);
	cairo_paint (cr);
	cairo_destroy (cr);
	// Cairo's pending requests are flushed first, then xcb sends them to the server.
	cairo_surface_flush (windowSurface);
	xcb_flush (connection);
}

//------------------------------------------------------------------------
// size and position
//------------------------------------------------------------------------
bool Frame::setSize (const CRect& newSize)
{
	if (!connection)
		return false;
	const int32_t w = toWindowPixels (newSize.getWidth (), scaleFactor);
	const int32_t h = toWindowPixels (newSize.getHeight (), scaleFactor);
	// Compared in whole device pixels: a change that rounds to the same size does nothing, not
	// even the sync.
	if (w == widthPx && h == heightPx)
		return true;
	widthPx = w;
	heightPx = h;
	const uint32_t values[] = {static_cast<uint32_t> (w), static_cast<uint32_t> (h)};
	// Without a window only the surfaces follow the new size.
	if (window)
		xcb_configure_window (connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
		                      values);
	resizeSurfaces ();
	// done when this returns: the host may read the window's size at once
	sync ();
	return true;
}

//------------------------------------------------------------------------
void Frame::sync ()
{
	// The reply is thrown away; waiting for it makes the server finish every earlier request
	// first.
	Reply<xcb_get_input_focus_reply_t> reply (
	    xcb_get_input_focus_reply (connection, xcb_get_input_focus (connection), nullptr));
}

//------------------------------------------------------------------------
bool Frame::getSize (CRect& size) const
{
	if (!connection)
		return false;
	// Answered from the pixel size, so a requested width of 100.3 at scale 1 comes back as 100.
	size = CRect (0, 0, widthPx / scaleFactor, heightPx / scaleFactor);
	return true;
}

//------------------------------------------------------------------------
bool Frame::frameToRoot (const CPoint& p, int32_t& x, int32_t& y) const
{
	if (!connection || !window)
		return false;
	// The point is scaled to device pixels and rounded; the reply is in root window pixels.
	Reply<xcb_translate_coordinates_reply_t> reply (xcb_translate_coordinates_reply (
	    connection,
	    xcb_translate_coordinates (connection, window, screen->root,
	                               static_cast<int16_t> (std::lround (p.x * scaleFactor)),
	                               static_cast<int16_t> (std::lround (p.y * scaleFactor))),
	    nullptr));
	if (!reply)
		return false;
	x = reply->dst_x;
	y = reply->dst_y;
	return true;
}

//------------------------------------------------------------------------
bool Frame::getGlobalPosition (CPoint& pos) const
{
	int32_t x, y;
	if (!frameToRoot (CPoint (0, 0), x, y))
		return false;
	// Root pixels as they are, not divided by the scale factor.
	pos = CPoint (x, y);
	return true;
}

//------------------------------------------------------------------------
bool Frame::getCurrentMousePosition (CPoint& mousePosition) const
{
	if (!connection || !window)
		return false;
	Reply<xcb_query_pointer_reply_t> reply (
	    xcb_query_pointer_reply (connection, xcb_query_pointer (connection, window), nullptr));
	// A pointer on another screen gives false.
	if (!reply || !reply->same_screen)
		return false;
	mousePosition = toFrame (reply->win_x, reply->win_y);
	return true;
}

//------------------------------------------------------------------------
bool Frame::getCurrentMouseButtons (CButtonState& buttons) const
{
	if (!connection || !window)
		return false;
	Reply<xcb_query_pointer_reply_t> reply (
	    xcb_query_pointer_reply (connection, xcb_query_pointer (connection, window), nullptr));
	if (!reply)
		return false;
	// Buttons and modifiers go through a MouseEvent so that buttonStateFromMouseEvent builds the
	// CButtonState.
	MouseEvent e;
	e.buttonState = buttonsOf (reply->mask);
	e.modifiers = modifiersOf (reply->mask);
	buttons = buttonStateFromMouseEvent (e);
	return true;
}

//------------------------------------------------------------------------
bool Frame::setMouseCursor (CCursorType type)
{
	if (!connection || !window || !cursorContext)
		return false;
	// The type set last returns at once without a request.
	if (type == currentCursor)
		return true;
	auto it = cursors.find (type);
	// Each type's cursor is loaded once and kept until destroy frees it.
	if (it == cursors.end ())
		it = cursors.emplace (type, xcb_cursor_load_cursor (cursorContext, cursorName (type))).first;
	const uint32_t value = it->second;
	xcb_change_window_attributes (connection, window, XCB_CW_CURSOR, &value);
	xcb_flush (connection);
	currentCursor = type;
	return true;
}

//------------------------------------------------------------------------
void* Frame::getPlatformRepresentation () const
{
	// The window id as a pointer; null once the window is gone.
	return reinterpret_cast<void*> (static_cast<uintptr_t> (window));
}

//------------------------------------------------------------------------
// popup menus
//------------------------------------------------------------------------
SharedPointer<IPlatformOptionMenu> Frame::createPlatformOptionMenu ()
{
	// Without a connection there is no native menu.
	if (!connection)
		return nullptr;
	return makeOwned<OptionMenu> (this);
}

//------------------------------------------------------------------------
void Frame::setActivePopup (OptionMenu* menu)
{
	// One popup at a time: opening another cancels the one shown, through a local reference that
	// keeps it alive during cancel.
	if (activePopup && activePopup.get () != menu)
	{
		auto old = activePopup;
		old->cancel ();
	}
	activePopup = menu;
}

//------------------------------------------------------------------------
void Frame::popupFinished (OptionMenu* menu)
{
	// A menu that finishes after another replaced it leaves the newer one in place.
	if (activePopup.get () == menu)
		activePopup = nullptr;
}

//------------------------------------------------------------------------
} // X11
} // VSTGUI
