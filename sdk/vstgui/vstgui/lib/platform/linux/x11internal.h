// Internal: the X11 platform frame and its popup menu, shared by x11frame.cpp and
// x11optionmenu.cpp.
#pragma once

#include "x11frame.h"
#include "../iplatformoptionmenu.h"
#include <xcb/xcb.h>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_device cairo_device_t;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xcb_cursor_context_t;

namespace VSTGUI {
namespace X11 {

class OptionMenu;

//------------------------------------------------------------------------
/** The window of one CFrame: a child of the host's window on a connection of its own,
    drawn through an image surface (so nothing flickers) whose invalid parts are redrawn
    on a timer and then copied to the window. One device pixel is one frame unit. */
class Frame : public IPlatformFrame, public IEventHandler, public ITimerHandler
{
public:
	static constexpr uint64_t kRedrawIntervalMs = 16;

	Frame (IPlatformFrameCallback* callback, IRunLoop* runLoop);
	~Frame () noexcept override;
	bool create (const CRect& size, uint32_t parent);

	//-- IPlatformFrame
	void invalidRect (const CRect& rect) override;
	bool setSize (const CRect& newSize) override;
	bool getSize (CRect& size) const override;
	bool getGlobalPosition (CPoint& pos) const override;
	bool getCurrentMousePosition (CPoint& mousePosition) const override;
	bool getCurrentMouseButtons (CButtonState& buttons) const override;
	bool setMouseCursor (CCursorType type) override;
	SharedPointer<IPlatformOptionMenu> createPlatformOptionMenu () override;
	void* getPlatformRepresentation () const override;
	PlatformType getPlatformType () const override { return PlatformType::kX11EmbedWindowID; }
	void onFrameClosed () override;

	//-- IEventHandler, ITimerHandler
	void onEvent () override;
	void onTimer () override;

	//-- for the popup menu
	xcb_connection_t* getConnection () const { return connection; }
	xcb_screen_t* getScreen () const { return screen; }
	xcb_visualtype_t* getVisual () const { return visual; }
	xcb_window_t getWindow () const { return window; }
	/** The keysym of a key event, with the modifiers it carries. */
	uint32_t keysymOf (const xcb_key_press_event_t& event);
	/** Device pixel of a frame point in root window coordinates. */
	bool frameToRoot (const CPoint& p, int32_t& x, int32_t& y) const;
	void setActivePopup (OptionMenu* menu);
	CPoint toFrame (double x, double y) const { return CPoint (x / scaleFactor, y / scaleFactor); }
	void popupFinished (OptionMenu* menu);

private:
	void destroy ();
	void handleEvent (xcb_generic_event_t* event);
	void handleButton (const xcb_button_press_event_t& e, bool press);
	void handleMotion (const xcb_motion_notify_event_t& e);
	void handleKey (const xcb_key_press_event_t& e, bool press);
	void drainEvents (bool queuedOnly);
	void resizeSurfaces ();
	void redraw ();
	void blit (const std::vector<CRect>& rects);
	void addDirty (CRect deviceRect);
	void setupKeyboard ();
	bool connectionBroken ();
	/** A round trip: every request sent so far has been handled by the server. */
	void sync ();

	IPlatformFrameCallback* callback;
	SharedPointer<IRunLoop> runLoop;
	xcb_connection_t* connection {nullptr};
	xcb_screen_t* screen {nullptr};
	xcb_visualtype_t* visual {nullptr};
	xcb_window_t window {0};
	xcb_window_t parent {0};
	int32_t widthPx {1};
	int32_t heightPx {1};
	double scaleFactor {1.};
	cairo_surface_t* backBuffer {nullptr};
	cairo_surface_t* windowSurface {nullptr};
	cairo_device_t* cairoDevice {nullptr};
	bool backBufferDrawn {false};
	std::vector<CRect> dirty; // device pixels
	bool registered {false};
	bool runLoopEntered {false};

	xkb_context* xkbContext {nullptr};
	xkb_keymap* xkbKeymap {nullptr};
	xkb_state* xkbState {nullptr};

	xcb_cursor_context_t* cursorContext {nullptr};
	std::map<int32_t, uint32_t> cursors;
	CCursorType currentCursor {kCursorDefault};

	std::bitset<256> pressedKeys;
	uint32_t lastPressTime {0};
	uint8_t lastPressButton {0};
	CPoint lastPressPosition;

	SharedPointer<OptionMenu> activePopup;
	friend class OptionMenu;
};

//------------------------------------------------------------------------
/** The popup menu: an override-redirect window per open (sub)menu level, with the pointer
    and keyboard grabbed while it is up. Its layout is in menu units (entries 24 high, text
    13 px), shown at the frame's zoom when that is above 1, so that a zoomed or HiDPI
    editor gets a menu of matching size; never smaller than at 1. Window positions and
    sizes are device pixels. */
class OptionMenu : public IPlatformOptionMenu
{
public:
	explicit OptionMenu (Frame* frame);
	~OptionMenu () noexcept override;

	void popup (COptionMenu* optionMenu, const PlatformOptionMenuCallback& callback) override;
	/** The frame's events go here first while the menu is up; true when the menu took it. */
	bool handleEvent (xcb_generic_event_t* event);
	/** Closes the menu with nothing chosen. */
	void cancel ();

	struct Item
	{
		int32_t top;
		int32_t height;
		bool selectable;
		bool hasSubmenu;
	};
	struct Level
	{
		SharedPointer<COptionMenu> menu;
		xcb_window_t window {0};
		cairo_surface_t* surface {nullptr};
		int32_t x {0}, y {0}, width {0}, height {0}; // device pixels
		std::vector<Item> items;                     // menu units
		int32_t highlighted {-1};
	};

private:
	bool openLevel (COptionMenu* menu, int32_t x, int32_t y, int32_t parentLeft);
	void closeLevelsAfter (size_t count);
	void destroyLevel (Level& level);
	void drawLevel (Level& level);
	void grab ();
	void finish (COptionMenu* menu, int32_t index);
	bool hitTest (int32_t rootX, int32_t rootY, size_t& level, int32_t& item) const;
	void highlight (size_t level, int32_t item, bool openSubmenu);
	void moveHighlight (int32_t direction);
	void openSubmenuOf (size_t level);
	void activate (size_t level, int32_t item);
	Level* levelOfWindow (xcb_window_t window);
	int32_t toDevice (double units) const { return static_cast<int32_t> (std::lround (units * scale)); }

	// kept alive: a menu may outlive the frame's window, never the object
	SharedPointer<Frame> frame;
	SharedPointer<COptionMenu> optionMenu;
	PlatformOptionMenuCallback callback;
	std::vector<Level> levels;
	bool active {false};
	bool pointerGrabbed {false};
	bool keyboardGrabbed {false};
	bool armed {false}; // a release chooses only after a press in the menu or a move
	int32_t startX {0}, startY {0};
	double scale {1.}; // device pixels per menu unit
};

//------------------------------------------------------------------------
} // X11
} // VSTGUI
