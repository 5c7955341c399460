// The X11 popup menu.
//
// Each open level (the menu and any submenu opened from it) is an override-redirect
// window on the root window, drawn with cairo and pango in a dark theme. While the menu
// is up it holds the pointer and keyboard grabs, and the frame hands it every input event
// first. Mouse: hovering highlights and opens submenus, a click or a release after a drag
// on an entry chooses it, a click outside every level dismisses the menu. Keys: Up and
// Down move the highlight, Right or Return opens a submenu, Left and Escape close the
// innermost submenu, Escape on the first level dismisses, Return chooses.
// The callback runs exactly once, after the windows are gone and the grabs released.
#include "x11internal.h"
#include "../../cframe.h"
#include "../../controls/coptionmenu.h"
#include "../cairo/pangofont.h"
#include "../platformmenutext.h"
#include <cairo-xcb.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <xkbcommon/xkbcommon.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace VSTGUI {
namespace X11 {
namespace {

//------------------------------------------------------------------------
// metrics in device pixels
constexpr int32_t kItemHeight = 24;
constexpr int32_t kSeparatorHeight = 9;
constexpr int32_t kPadding = 4;
constexpr int32_t kCheckColumn = 26;
constexpr int32_t kRightMargin = 14;
constexpr int32_t kArrowColumn = 14;
constexpr int32_t kKeyGap = 28;
constexpr int32_t kMinWidth = 150;
constexpr double kFontSize = 13.;
constexpr double kArmDistance = 4.;

//------------------------------------------------------------------------
struct Rgb
{
	double r, g, b;
	uint32_t pixel () const
	{
		return (static_cast<uint32_t> (r * 255.) << 16) | (static_cast<uint32_t> (g * 255.) << 8) |
		       static_cast<uint32_t> (b * 255.);
	}
};
constexpr Rgb kBackground {0x1f / 255., 0x22 / 255., 0x26 / 255.};
constexpr Rgb kBorder {0x45 / 255., 0x4b / 255., 0x53 / 255.};
constexpr Rgb kText {0xe8 / 255., 0xea / 255., 0xed / 255.};
constexpr Rgb kDisabledText {0x6b / 255., 0x71 / 255., 0x79 / 255.};
constexpr Rgb kTitleText {0x9a / 255., 0xa3 / 255., 0xad / 255.};
constexpr Rgb kKeyText {0x8c / 255., 0x93 / 255., 0x9c / 255.};
constexpr Rgb kHighlight {0x35 / 255., 0x6d / 255., 0xb0 / 255.};
constexpr Rgb kSeparator {0x36 / 255., 0x3b / 255., 0x42 / 255.};
constexpr Rgb kCheck {0x8a / 255., 0xb4 / 255., 0xf8 / 255.};

void setColor (cairo_t* cr, const Rgb& c) { cairo_set_source_rgb (cr, c.r, c.g, c.b); }

//------------------------------------------------------------------------
std::string keyText (const CMenuItem& item) { return menuItemKeyText (item, "Super"); }

//------------------------------------------------------------------------
PangoLayout* makeLayout (cairo_t* cr, const std::string& text, bool bold)
{
	auto layout = Cairo::createPangoLayout (cr);
	auto options = cairo_font_options_create ();
	cairo_font_options_set_antialias (options, CAIRO_ANTIALIAS_GRAY);
	cairo_font_options_set_hint_style (options, CAIRO_HINT_STYLE_SLIGHT);
	cairo_font_options_set_hint_metrics (options, CAIRO_HINT_METRICS_ON);
	pango_cairo_context_set_font_options (pango_layout_get_context (layout), options);
	cairo_font_options_destroy (options);
	pango_layout_context_changed (layout);
	auto desc = pango_font_description_new ();
	pango_font_description_set_family (desc, "Sans");
	pango_font_description_set_absolute_size (desc, kFontSize * PANGO_SCALE);
	pango_font_description_set_weight (desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
	pango_layout_set_font_description (layout, desc);
	pango_font_description_free (desc);
	pango_layout_set_text (layout, text.c_str (), -1);
	return layout;
}

//------------------------------------------------------------------------
int32_t textWidth (cairo_t* cr, const std::string& text, bool bold)
{
	if (text.empty ())
		return 0;
	auto layout = makeLayout (cr, text, bold);
	int w = 0, h = 0;
	pango_layout_get_pixel_size (layout, &w, &h);
	g_object_unref (layout);
	return w;
}

//------------------------------------------------------------------------
bool isSelectable (const CMenuItem& item)
{
	return !item.isSeparator () && !item.isTitle () && item.isEnabled ();
}

} // anonymous

//------------------------------------------------------------------------
OptionMenu::OptionMenu (Frame* frame) : frame (frame) {}

//------------------------------------------------------------------------
OptionMenu::~OptionMenu () noexcept
{
	// a menu never shown or already finished holds nothing
	for (auto& level : levels)
		destroyLevel (level);
}

//------------------------------------------------------------------------
void OptionMenu::popup (COptionMenu* menu, const PlatformOptionMenuCallback& cb)
{
	// Holds a reference to this menu for the whole call, so the callback below cannot free the
	// object while popup is still running.
	SharedPointer<OptionMenu> guard (this);
	// A second popup while one is up, a null menu or a lost connection all answer the caller at
	// once with an empty result, and nothing is stored.
	if (active || !menu || !frame->getConnection ())
	{
		// already up, or nothing to show it on: nothing chosen
		if (cb)
			cb (menu, PlatformOptionMenuResult {});
		return;
	}
	// These are set before any level opens because finish does nothing unless active is true; the
	// early finish below depends on that.
	callback = cb;
	optionMenu = menu;
	active = true;
	const auto owner = menu->getFrame ();
	// Zoom above 1 is used as the menu scale, capped at 4; anything else gives 1. For example,
	// zoom 1.5 gives 1.5, zoom 6 gives 4 and zoom 0.5 gives 1.
	scale = owner && owner->getZoom () > 1. ? std::min (owner->getZoom (), 4.) : 1.;
	frame->setActivePopup (this);

	// 1. where: below the control, or at the place a free-standing menu was given
	CRect where (menu->getViewSize ());
	// A popup-style menu opens over the control at its top-left corner; otherwise it opens under
	// the control at its bottom-left corner.
	CPoint p = menu->isPopupStyle () ? where.getTopLeft () : where.getBottomLeft ();
	menu->localToFrame (p);
	int32_t x = 0, y = 0;
	// If the point cannot be mapped to root coordinates, the menu ends at once and the callback
	// gets no choice.
	if (!frame->frameToRoot (p, x, y) || !openLevel (menu, x, y, x))
	{
		finish (nullptr, -1);
		return;
	}

	// 2. the pointer position a release must leave before it chooses
	auto c = frame->getConnection ();
	// The reply is malloc'ed by xcb, so it is released with free. If the query fails, startX and
	// startY are left as they are.
	std::unique_ptr<xcb_query_pointer_reply_t, decltype (&std::free)> pointer (
	    xcb_query_pointer_reply (c, xcb_query_pointer (c, frame->getScreen ()->root), nullptr),
	    &std::free);
	if (pointer)
	{
		startX = pointer->root_x;
		startY = pointer->root_y;
	}
	// Grabs come last: they target the first level's window, which must already exist.
	grab ();
}

//------------------------------------------------------------------------
void OptionMenu::grab ()
{
	// Without a window there is nothing to grab on, and both grab flags keep their values.
	if (levels.empty ())
		return;
	auto c = frame->getConnection ();
	const xcb_window_t w = levels.front ().window;
	std::unique_ptr<xcb_grab_pointer_reply_t, decltype (&std::free)> p (
	    xcb_grab_pointer_reply (
	        c,
	        xcb_grab_pointer (c, 0, w,
	                          XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
	                              XCB_EVENT_MASK_POINTER_MOTION,
	                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
	                          XCB_CURRENT_TIME),
	        nullptr),
	    &std::free);
	// Each grab is recorded only on success, so finish releases only the grabs that are actually
	// held.
	pointerGrabbed = p && p->status == XCB_GRAB_STATUS_SUCCESS;
	std::unique_ptr<xcb_grab_keyboard_reply_t, decltype (&std::free)> k (
	    xcb_grab_keyboard_reply (c,
	                             xcb_grab_keyboard (c, 0, w, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
	                                                XCB_GRAB_MODE_ASYNC),
	                             nullptr),
	    &std::free);
	keyboardGrabbed = k && k->status == XCB_GRAB_STATUS_SUCCESS;
}

//------------------------------------------------------------------------
bool OptionMenu::openLevel (COptionMenu* menu, int32_t x, int32_t y, int32_t parentLeft)
{
	// Builds one level: it sizes the level from the menu's items, keeps it on screen, then
	// creates, maps and draws its window. Pushing onto levels can reallocate, so any Level
	// reference a caller holds is invalid afterwards.
	auto c = frame->getConnection ();
	auto screen = frame->getScreen ();
	Level level;
	level.menu = menu;

	// 1. measure
	auto measureSurface = cairo_image_surface_create (CAIRO_FORMAT_RGB24, 1, 1);
	auto measure = cairo_create (measureSurface);
	int32_t textW = 0, keyW = 0;
	bool anySubmenu = false;
	// Item tops accumulate from the padding. For example, item, item, separator, item gives tops
	// 4, 28, 52, 61 and a final top of 85, so the height passed to toDevice is 85 + 4 = 89.
	int32_t top = kPadding;
	for (auto& item : *menu->getItems ())
	{
		Item geometry;
		geometry.top = top;
		geometry.height = item->isSeparator () ? kSeparatorHeight : kItemHeight;
		geometry.hasSubmenu = item->getSubmenu () != nullptr;
		geometry.selectable = isSelectable (*item);
		// Item geometry is kept by index, parallel to menu->getItems (); drawLevel, hitTest and
		// the keyboard code all index both lists with the same number.
		level.items.push_back (geometry);
		top += geometry.height;
		if (!item->isSeparator ())
		{
			textW = std::max (textW, textWidth (measure, item->getTitle ().data (), item->isTitle ()));
			keyW = std::max (keyW, textWidth (measure, keyText (*item), false));
		}
		anySubmenu = anySubmenu || geometry.hasSubmenu;
	}
	cairo_destroy (measure);
	cairo_surface_destroy (measureSurface);
	// The placeholder is one item-height line with both flags false. drawLevel draws no text for
	// it, because the menu has no item at that index.
	if (level.items.empty ())
	{
		// an empty menu still shows, as one disabled line
		level.items.push_back ({kPadding, kItemHeight, false, false});
		top += kItemHeight;
	}
	// Width is the larger of kMinWidth and the sum of the check column, the widest title, the key
	// gap plus widest key (only if any key exists), the arrow column (only if any submenu exists)
	// and the margin. For example, titles 100 and keys 40 with a submenu give 26+100+28+40+14+14 =
	// 222; titles of 80 alone give 120, so 150 is used.
	level.width = toDevice (std::max (kMinWidth, kCheckColumn + textW + (keyW ? kKeyGap + keyW : 0) +
	                                                 (anySubmenu ? kArrowColumn : 0) + kRightMargin));
	level.height = toDevice (top + kPadding);

	// 2. keep it on the screen: flip left of the parent, or up
	const int32_t screenW = screen->width_in_pixels;
	const int32_t screenH = screen->height_in_pixels;
	// A first level that runs past the right edge is pushed back to end at the screen edge. A
	// submenu instead flips to the left of its parent, overlapping it by toDevice (2).
	if (x + level.width > screenW)
		x = levels.empty () ? screenW - level.width : parentLeft - level.width + toDevice (2);
	// A level that runs past the bottom moves up so its bottom meets the screen's bottom, but
	// never above 0.
	if (y + level.height > screenH)
		y = std::max (0, screenH - level.height);
	// A level wider or taller than the screen is clamped to start at 0.
	level.x = std::max (0, x);
	level.y = std::max (0, y);

	// 3. the window
	level.window = xcb_generate_id (c);
	// XCB takes the values in ascending bit order of the mask below: background, border,
	// override-redirect, save-under, event mask, colormap. Override-redirect keeps the window
	// manager from placing or decorating the window.
	const uint32_t values[] = {kBackground.pixel (), 0, 1, 1,
	                           XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
	                               XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
	                               XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_LEAVE_WINDOW,
	                           screen->default_colormap};
	xcb_create_window (c, screen->root_depth, level.window, screen->root,
	                   static_cast<int16_t> (level.x), static_cast<int16_t> (level.y),
	                   static_cast<uint16_t> (level.width), static_cast<uint16_t> (level.height), 0,
	                   XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
	                   XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT |
	                       XCB_CW_SAVE_UNDER | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
	                   values);
	level.surface =
	    cairo_xcb_surface_create (c, level.window, frame->getVisual (), level.width, level.height);
	xcb_map_window (c, level.window);
	// The level is moved into the vector before drawing, so drawing uses the stored copy that owns
	// the surface.
	levels.push_back (std::move (level));
	drawLevel (levels.back ());
	return true;
}

//------------------------------------------------------------------------
void OptionMenu::destroyLevel (Level& level)
{
	// Fields are cleared after release, so a second call on the same level, such as from the
	// destructor after finish, does nothing.
	if (level.surface)
		cairo_surface_destroy (level.surface);
	level.surface = nullptr;
	if (level.window && frame->getConnection ())
		xcb_destroy_window (frame->getConnection (), level.window);
	level.window = 0;
}

//------------------------------------------------------------------------
void OptionMenu::closeLevelsAfter (size_t count)
{
	// Keeps the first count levels and tears down the rest from the innermost out; count 0 closes
	// every level.
	while (levels.size () > count)
	{
		destroyLevel (levels.back ());
		levels.pop_back ();
	}
	// The level that is now innermost is redrawn.
	if (!levels.empty ())
		drawLevel (levels.back ());
	// The flush sends the window destroys to the server now, rather than on the next request.
	if (frame->getConnection ())
		xcb_flush (frame->getConnection ());
}

//------------------------------------------------------------------------
void OptionMenu::drawLevel (Level& level)
{
	// Does nothing for a level whose surface is already gone.
	if (!level.surface)
		return;
	auto cr = cairo_create (level.surface);
	setColor (cr, kBackground);
	cairo_paint (cr);
	cairo_set_line_width (cr, 1.);
	setColor (cr, kBorder);
	// The border is stroked before scaling, at half-pixel offsets, so it stays one device pixel
	// wide at any scale.
	cairo_rectangle (cr, 0.5, 0.5, level.width - 1., level.height - 1.);
	cairo_stroke (cr);
	// the rest in menu units
	cairo_scale (cr, scale, scale);
	// Width in menu units, so every x below matches the units used for item tops and heights.
	const double width = level.width / scale;

	auto& items = *level.menu->getItems ();
	// Bounded by both lists, because the placeholder of an empty menu has geometry but no menu
	// item.
	for (size_t i = 0; i < items.size () && i < level.items.size (); ++i)
	{
		const auto& item = *items[i];
		const auto& g = level.items[i];
		const double cy = g.top + g.height / 2.;
		if (item.isSeparator ())
		{
			setColor (cr, kSeparator);
			cairo_rectangle (cr, 8., std::floor (cy), width - 16., 1.);
			cairo_fill (cr);
			continue;
		}
		// Only selectable entries get the full highlight. A submenu entry is also drawn lit when
		// highlighted even if it is not selectable, but its check mark and key keep their normal
		// colours.
		const bool lit = static_cast<int32_t> (i) == level.highlighted && g.selectable;
		const bool litSubmenu = static_cast<int32_t> (i) == level.highlighted && g.hasSubmenu;
		if (lit || litSubmenu)
		{
			setColor (cr, kHighlight);
			cairo_rectangle (cr, 3., g.top, width - 6., g.height);
			cairo_fill (cr);
		}
		const Rgb& textColor = (lit || litSubmenu) ? kText
		                       : item.isTitle ()   ? kTitleText
		                       : !item.isEnabled () ? kDisabledText
		                                            : kText;

		// check mark
		if (item.isChecked ())
		{
			setColor (cr, lit ? kText : kCheck);
			cairo_set_line_width (cr, 2.);
			cairo_set_line_cap (cr, CAIRO_LINE_CAP_ROUND);
			cairo_set_line_join (cr, CAIRO_LINE_JOIN_ROUND);
			cairo_move_to (cr, 8., cy);
			cairo_line_to (cr, 11.5, cy + 3.5);
			cairo_line_to (cr, 18., cy - 4.);
			cairo_stroke (cr);
		}

		// title
		auto layout = makeLayout (cr, item.getTitle ().data (), item.isTitle ());
		int w = 0, h = 0;
		pango_layout_get_pixel_size (layout, &w, &h);
		setColor (cr, textColor);
		// Text is centred on the row and rounded to whole units. For example, a row with top 4 and
		// height 24 has cy 16, so a 16-high layout starts at 8.
		cairo_move_to (cr, kCheckColumn, std::round (cy - h / 2.));
		pango_cairo_show_layout (cr, layout);
		g_object_unref (layout);

		// key, right aligned before the arrow column
		const auto key = keyText (item);
		if (!key.empty ())
		{
			auto keyLayout = makeLayout (cr, key, false);
			pango_layout_get_pixel_size (keyLayout, &w, &h);
			setColor (cr, lit ? kText : kKeyText);
			// The key's right edge sits kRightMargin in from the edge, the same place the arrow
			// column starts.
			cairo_move_to (cr, width - kRightMargin - w, std::round (cy - h / 2.));
			pango_cairo_show_layout (cr, keyLayout);
			g_object_unref (keyLayout);
		}

		// submenu arrow
		if (g.hasSubmenu)
		{
			setColor (cr, textColor);
			const double ax = width - 14.;
			cairo_move_to (cr, ax, cy - 4.);
			cairo_line_to (cr, ax + 4.5, cy);
			cairo_line_to (cr, ax, cy + 4.);
			cairo_close_path (cr);
			cairo_fill (cr);
		}
	}
	cairo_destroy (cr);
	// The surface is flushed before the connection, so cairo's pending drawing reaches the X
	// server.
	cairo_surface_flush (level.surface);
	xcb_flush (frame->getConnection ());
}

//------------------------------------------------------------------------
OptionMenu::Level* OptionMenu::levelOfWindow (xcb_window_t window)
{
	// The returned pointer points into levels and is invalid once a level is opened or closed.
	for (auto& level : levels)
		if (level.window == window)
			return &level;
	return nullptr;
}

//------------------------------------------------------------------------
bool OptionMenu::hitTest (int32_t rootX, int32_t rootY, size_t& levelIndex, int32_t& item) const
{
	// the innermost level first: submenus may overlap their parent
	for (size_t i = levels.size (); i-- > 0;)
	{
		const auto& level = levels[i];
		if (rootX < level.x || rootX >= level.x + level.width || rootY < level.y ||
		    rootY >= level.y + level.height)
			continue;
		levelIndex = i;
		item = -1;
		// The level's offset is converted back to menu units to compare with item tops. For
		// example, with scale 2, level.y 100 and rootY 160, localY is 30, which lands in the item
		// whose top is 28.
		const double localY = (rootY - level.y) / scale;
		for (size_t k = 0; k < level.items.size (); ++k)
			if (localY >= level.items[k].top && localY < level.items[k].top + level.items[k].height)
				item = static_cast<int32_t> (k);
		// Returns true for any point inside the level, even padding, where item stays -1. Callers
		// use this so a click on padding does not dismiss the menu.
		return true;
	}
	return false;
}

//------------------------------------------------------------------------
void OptionMenu::highlight (size_t levelIndex, int32_t item, bool openSubmenu)
{
	if (levelIndex >= levels.size ())
		return;
	auto& level = levels[levelIndex];
	// Re-highlighting the same entry leaves any open submenu in place; only a change of entry
	// closes deeper levels and redraws.
	const bool changed = level.highlighted != item;
	if (changed)
	{
		// leaving an entry closes the submenus opened from this level
		if (levels.size () > levelIndex + 1)
			closeLevelsAfter (levelIndex + 1);
		level.highlighted = item;
		drawLevel (levels[levelIndex]);
	}
	// A submenu opens only from the innermost level, so if the same entry's submenu is already
	// open it is not opened twice.
	if (openSubmenu && levels.size () == levelIndex + 1)
		openSubmenuOf (levelIndex);
}

//------------------------------------------------------------------------
void OptionMenu::openSubmenuOf (size_t levelIndex)
{
	// Everything needed from level is read before openLevel, since opening can reallocate levels
	// and leave this reference dangling.
	auto& level = levels[levelIndex];
	const int32_t i = level.highlighted;
	if (i < 0 || i >= static_cast<int32_t> (level.items.size ()) || !level.items[i].hasSubmenu)
		return;
	auto submenu = level.menu->getSubMenu (i);
	// The chain of submenus stops growing past 32 open levels.
	if (!submenu || levels.size () > 32)
		return;
	// The submenu overlaps its parent by toDevice (2). Its top is offset by the padding so its
	// first entry lines up with the parent entry; for an entry with top 28, y is level.y plus
	// toDevice (24).
	const int32_t x = level.x + level.width - toDevice (2);
	const int32_t y = level.y + toDevice (level.items[i].top - kPadding);
	const int32_t parentLeft = level.x;
	openLevel (submenu, x, y, parentLeft);
}

//------------------------------------------------------------------------
void OptionMenu::moveHighlight (int32_t direction)
{
	// Works on the innermost level only.
	auto& level = levels.back ();
	const auto count = static_cast<int32_t> (level.items.size ());
	int32_t i = level.highlighted;
	for (int32_t step = 0; step < count; ++step)
	{
		// Steps wrap around. With 4 items, moving down from 3 gives (3+1+4)%4 = 0, and with
		// nothing highlighted down starts at 0 and up at 3. At most count steps are taken, so a
		// level with no selectable entry changes nothing.
		i = i < 0 ? (direction > 0 ? 0 : count - 1) : (i + direction + count) % count;
		if (level.items[i].selectable)
		{
			highlight (levels.size () - 1, i, false);
			return;
		}
	}
}

//------------------------------------------------------------------------
void OptionMenu::activate (size_t levelIndex, int32_t item)
{
	// Out-of-range input, including -1 from Return with nothing highlighted, is ignored.
	if (levelIndex >= levels.size () || item < 0 ||
	    item >= static_cast<int32_t> (levels[levelIndex].items.size ()))
		return;
	const auto& g = levels[levelIndex].items[item];
	// Disabled entries, titles, separators and the empty placeholder cannot be chosen, even if
	// they have a submenu.
	if (!g.selectable)
		return;
	// A submenu entry is never chosen. It opens its submenu and, once the submenu is open,
	// highlights that submenu's first selectable entry, because moveHighlight works on the level
	// that is now last.
	if (g.hasSubmenu)
	{
		highlight (levelIndex, item, false);
		if (levels.size () == levelIndex + 1)
			openSubmenuOf (levelIndex);
		if (levels.size () > levelIndex + 1)
			moveHighlight (1);
		return;
	}
	// Only here, and in finish calls with null, does the menu end; the index is the item's
	// position in the menu of the level it was chosen from.
	finish (levels[levelIndex].menu, item);
}

//------------------------------------------------------------------------
bool OptionMenu::handleEvent (xcb_generic_event_t* event)
{
	// Returning false passes the event back to the frame. While active, input events are consumed,
	// though expose events for other windows still pass through.
	if (!active)
		return false;
	SharedPointer<OptionMenu> guard (this);
	// Masking with 0x7f drops the bit that marks events sent by another client.
	switch (event->response_type & 0x7f)
	{
		case XCB_EXPOSE:
		{
			auto e = reinterpret_cast<xcb_expose_event_t*> (event);
			if (auto level = levelOfWindow (e->window))
			{
				// Only the last expose of a series redraws, so several damaged rectangles cost one
				// redraw.
				if (e->count == 0)
					drawLevel (*level);
				return true;
			}
			return false;
		}
		case XCB_MOTION_NOTIFY:
		{
			auto e = reinterpret_cast<xcb_motion_notify_event_t*> (event);
			// The pointer must travel more than kArmDistance times the scale from where it was at
			// popup before a release can choose; for example, 8 pixels at scale 2. This way the
			// release of the click that opened the menu picks nothing.
			if (std::abs (e->root_x - startX) > kArmDistance * scale ||
			    std::abs (e->root_y - startY) > kArmDistance * scale)
				armed = true;
			size_t level;
			int32_t item;
			// Over padding or outside every level the highlight stays as it was; a submenu opens
			// on hover only if its entry is selectable.
			if (hitTest (e->root_x, e->root_y, level, item) && item >= 0)
				highlight (level, item, levels[level].items[item].hasSubmenu &&
				                            levels[level].items[item].selectable);
			return true;
		}
		case XCB_BUTTON_PRESS:
		{
			auto e = reinterpret_cast<xcb_button_press_event_t*> (event);
			// Buttons 4 to 7 are wheel and horizontal scroll, and are swallowed without effect.
			if (e->detail >= 4 && e->detail <= 7)
				return true;
			size_t level;
			int32_t item;
			// A press outside every level dismisses the menu; a press inside, even on padding,
			// arms so the following release can choose.
			if (!hitTest (e->root_x, e->root_y, level, item))
				finish (nullptr, -1);
			else
				armed = true;
			return true;
		}
		case XCB_BUTTON_RELEASE:
		{
			auto e = reinterpret_cast<xcb_button_press_event_t*> (event);
			if (e->detail >= 4 && e->detail <= 7)
				return true;
			size_t level;
			int32_t item;
			// A release on a submenu entry does nothing; hovering has already opened it. Other
			// entries go through activate, which still rejects unselectable ones.
			if (armed && hitTest (e->root_x, e->root_y, level, item) && item >= 0 &&
			    !levels[level].items[item].hasSubmenu)
				activate (level, item);
			return true;
		}
		case XCB_KEY_PRESS:
		{
			auto e = reinterpret_cast<xcb_key_press_event_t*> (event);
			if (levels.empty ())
				return true;
			switch (frame->keysymOf (*e))
			{
				case XKB_KEY_Up:
				case XKB_KEY_KP_Up: moveHighlight (-1); break;
				case XKB_KEY_Down:
				case XKB_KEY_KP_Down: moveHighlight (1); break;
				case XKB_KEY_Right:
				case XKB_KEY_KP_Right:
				{
					// Right only acts on a highlighted submenu entry, opening it and moving into
					// its first selectable entry.
					const auto i = levels.back ().highlighted;
					if (i >= 0 && levels.back ().items[i].hasSubmenu)
						activate (levels.size () - 1, i);
					break;
				}
				case XKB_KEY_Left:
				case XKB_KEY_KP_Left:
					// Left never closes the first level; Escape on the first level dismisses the
					// whole menu.
					if (levels.size () > 1)
						closeLevelsAfter (levels.size () - 1);
					break;
				case XKB_KEY_Escape:
					if (levels.size () > 1)
						closeLevelsAfter (levels.size () - 1);
					else
						finish (nullptr, -1);
					break;
				case XKB_KEY_Return:
				case XKB_KEY_KP_Enter:
				// With nothing highlighted, the -1 index makes activate do nothing.
				case XKB_KEY_space: activate (levels.size () - 1, levels.back ().highlighted); break;
				default: break;
			}
			return true;
		}
		case XCB_KEY_RELEASE:
		case XCB_ENTER_NOTIFY:
		// Swallowed so the frame beneath does not react while the menu is up.
		case XCB_LEAVE_NOTIFY: return true;
		default: return false;
	}
}

//------------------------------------------------------------------------
void OptionMenu::cancel ()
{
	// A menu that is not up, or has already finished, ignores cancel.
	if (active)
		finish (nullptr, -1);
}

//------------------------------------------------------------------------
void OptionMenu::finish (COptionMenu* menu, int32_t index)
{
	if (!active)
		return;
	// Cleared first, so nested calls from popupFinished or the callback return at once, and the
	// callback can open a new popup.
	active = false;
	SharedPointer<OptionMenu> guard (this);
	// the chosen menu must outlive the windows' teardown
	SharedPointer<COptionMenu> chosen (menu);
	if (auto c = frame->getConnection ())
	{
		if (pointerGrabbed)
			xcb_ungrab_pointer (c, XCB_CURRENT_TIME);
		if (keyboardGrabbed)
			xcb_ungrab_keyboard (c, XCB_CURRENT_TIME);
		pointerGrabbed = keyboardGrabbed = false;
	}
	// Grabs are released before the windows are destroyed; all levels close.
	closeLevelsAfter (0);
	frame->popupFinished (this);
	// Callback and owner are moved out before the call, so a popup started inside the callback can
	// store its own without the old ones being cleared afterwards.
	auto cb = std::move (callback);
	callback = nullptr;
	auto owner = std::move (optionMenu);
	// A null menu gives index -1, whatever index was passed.
	if (cb)
		cb (owner, PlatformOptionMenuResult {chosen, chosen ? index : -1});
}

//------------------------------------------------------------------------
} // X11
} // VSTGUI
