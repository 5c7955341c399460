// VST3Editor: see vst3editor.h.
#include "vstgui/plugin-bindings/vst3editor.h"

#include "vstgui/lib/controls/cparamdisplay.h"
#include "vstgui/lib/cresourcedescription.h"
#include "vstgui/lib/platform/iplatformframe.h"
#include "vstgui/uidescription/uiattributes.h"

#include "base/source/fobject.h"
#include "pluginterfaces/vst/ivstcontextmenu.h"
#include "public.sdk/source/vst/vstparameters.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace VSTGUI {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

//------------------------------------------------------------------------
// UTF-16 (the SDK's text) <-> UTF-8 (the UI library's text)
//------------------------------------------------------------------------
std::string toUTF8 (const char16* text, size_t maxLength)
{
	// Reads at most maxLength units and stops early at the first zero unit. A surrogate pair
	// becomes one code point, and any unpaired surrogate becomes U+FFFD. Each code point is then
	// written as one to four UTF-8 bytes.
	std::string result;
	for (size_t i = 0; i < maxLength && text[i]; ++i)
	{
		// Going through uint16_t keeps units of 0x8000 and above positive, whatever the signedness
		// of char16.
		uint32_t c = static_cast<uint16_t> (text[i]);
		// A pair is only read when its second unit still lies inside maxLength. A high surrogate
		// in the last allowed place falls through to the next branch and becomes U+FFFD.
		if (c >= 0xD800 && c < 0xDC00 && i + 1 < maxLength)
		{
			const uint32_t low = static_cast<uint16_t> (text[i + 1]);
			if (low >= 0xDC00 && low < 0xE000)
			{
				// Example: 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
				// 0x10000 + 0xF400 + 0x200 = 0x1F600.
				c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
				// Skips the low surrogate that has just been consumed.
				++i;
			}
			else
				c = 0xFFFD;
		}
		else if (c >= 0xD800 && c < 0xE000)
			c = 0xFFFD;
		// The byte count follows the code point's size: below 0x80 one byte, below 0x800 two,
		// below 0x10000 three, otherwise four. Example: U+00E9 gives 0xC0 | (0xE9 >> 6) = 0xC3,
		// then 0x80 | (0xE9 & 0x3F) = 0xA9.
		if (c < 0x80)
			result += static_cast<char> (c);
		else if (c < 0x800)
		{
			result += static_cast<char> (0xC0 | (c >> 6));
			result += static_cast<char> (0x80 | (c & 0x3F));
		}
		else if (c < 0x10000)
		{
			result += static_cast<char> (0xE0 | (c >> 12));
			result += static_cast<char> (0x80 | ((c >> 6) & 0x3F));
			result += static_cast<char> (0x80 | (c & 0x3F));
		}
		else
		{
			result += static_cast<char> (0xF0 | (c >> 18));
			result += static_cast<char> (0x80 | ((c >> 12) & 0x3F));
			result += static_cast<char> (0x80 | ((c >> 6) & 0x3F));
			result += static_cast<char> (0x80 | (c & 0x3F));
		}
	}
	return result;
}

/** Writes text into a String128 (at most 127 units and a terminating zero); a broken
    UTF-8 sequence becomes U+FFFD. */
void toString128 (const std::string& text, String128 out)
{
	// 127 units leave out[127] free for the terminator, so out must hold 128 units, as a String128
	// does.
	const size_t maxUnits = 127;
	size_t n = 0;
	// The loop stops once 127 units are written, so longer text is cut off, never overrun.
	for (size_t i = 0; i < text.size () && n < maxUnits;)
	{
		const auto b = static_cast<uint8_t> (text[i]);
		// Starting at U+FFFD with a length of 1 handles any lead byte that matches no pattern,
		// such as a stray continuation byte or 0xF8 to 0xFF. It becomes one replacement and the
		// loop moves on by a single byte.
		uint32_t c = 0xFFFD;
		size_t len = 1;
		if (b < 0x80)
			c = b;
		else if ((b & 0xE0) == 0xC0)
			len = 2, c = b & 0x1F;
		else if ((b & 0xF0) == 0xE0)
			len = 3, c = b & 0x0F;
		else if ((b & 0xF8) == 0xF0)
			len = 4, c = b & 0x07;
		if (len > 1)
		{
			// A sequence cut off by the end of the text consumes all remaining bytes as one
			// U+FFFD.
			if (i + len > text.size ())
				c = 0xFFFD, len = text.size () - i;
			else
			{
				for (size_t k = 1; k < len; ++k)
				{
					const auto cb = static_cast<uint8_t> (text[i + k]);
					// At a byte that does not continue the sequence, only the bytes before it are
					// replaced. len = k makes that byte be read again as a new lead. Example: the
					// bytes 0xC3 'A' give U+FFFD and then 'A'.
					if ((cb & 0xC0) != 0x80)
					{
						c = 0xFFFD;
						len = k;
						break;
					}
					c = (c << 6) | (cb & 0x3F);
				}
			}
		}
		i += len;
		// Code points above 0xFFFF need two units. When only one slot is left, the loop stops
		// rather than write half a pair. Example: 0x1F600 - 0x10000 = 0xF600 gives 0xD800 + 0x3D =
		// 0xD83D and 0xDC00 + 0x200 = 0xDE00.
		if (c >= 0x10000)
		{
			if (n + 2 > maxUnits)
				break;
			c -= 0x10000;
			out[n++] = static_cast<char16> (0xD800 + (c >> 10));
			out[n++] = static_cast<char16> (0xDC00 + (c & 0x3FF));
		}
		else
			out[n++] = static_cast<char16> (c);
	}
	// n is at most 127 here, so the terminator always fits.
	out[n] = 0;
}

//------------------------------------------------------------------------
bool validFactor (double f) { return f > 0. && std::isfinite (f); }

//------------------------------------------------------------------------
/** One entry of our context menu inside the host's menu: executes it when chosen. The
    target keeps the entry (and through it the entry's target, the editor) alive for as
    long as the host keeps the menu. */
class HostMenuItemTarget : public FObject, public IContextMenuTarget
{
public:
	// The SharedPointer members take a reference to menu and item, so both outlive the editor's
	// own menu for as long as this target lives.
	HostMenuItemTarget (COptionMenu* menu, CMenuItem* item, int32 index)
	: menu (menu), item (item), index (index)
	{
	}
	// The host's tag is ignored because the target already knows its entry. A command item runs
	// its own command. Any other entry is selected in its option menu by index and reported
	// through valueChanged, as if it had been picked in the library's own popup.
	tresult PLUGIN_API executeMenuItem (int32) override
	{
		if (auto commandItem = item.cast<CCommandMenuItem> ())
		{
			commandItem->execute ();
			return kResultTrue;
		}
		// index is the entry's position within the menu that directly holds it. For an entry
		// inside a submenu, menu is that submenu.
		if (menu && index >= 0)
		{
			menu->setCurrent (index);
			menu->valueChanged ();
		}
		return kResultTrue;
	}

	// The SDK's FObject macros: DEFINE_INTERFACES lets the host query IContextMenuTarget, and
	// REFCOUNT_METHODS uses FObject's reference count.
	OBJ_METHODS (HostMenuItemTarget, FObject)
	DEFINE_INTERFACES
		DEF_INTERFACE (IContextMenuTarget)
	END_DEFINE_INTERFACES (FObject)
	REFCOUNT_METHODS (FObject)

private:
	SharedPointer<COptionMenu> menu;
	SharedPointer<CMenuItem> item;
	int32 index;
};

//------------------------------------------------------------------------
/** Appends menu's entries at the end of the host's menu: separators stay separators,
    checked entries stay checked, a submenu becomes a group. */
void appendToHostMenu (IContextMenu* hostMenu, COptionMenu* menu, int32& nextTag)
{
	// Every added item takes one tag from nextTag, including separators and both ends of a group,
	// so tags stay unique over the whole appended tree. Example, starting at 0x10000 with an
	// entry, a separator and a submenu of two entries: 0x10000, 0x10001, group start 0x10002,
	// entries 0x10003 and 0x10004, group end 0x10005.
	const int32 count = menu->getNbEntries ();
	for (int32 i = 0; i < count; ++i)
	{
		// Null entries are skipped without using a tag.
		auto item = menu->getEntry (i);
		if (!item)
			continue;
		// Zero-initialised, so fields not set below start empty.
		IContextMenuItem entry {};
		// Titles longer than 127 UTF-16 units are cut off by toString128.
		toString128 (item->getTitle ().getString (), entry.name);
		entry.tag = nextTag++;
		entry.flags = 0;
		if (item->isSeparator ())
		{
			entry.flags = IContextMenuItem::kIsSeparator;
			hostMenu->addItem (entry, nullptr);
			continue;
		}
		// A submenu's title becomes the group's start. Its entries follow by recursion, with
		// targets bound to the submenu, and the group ends with an unnamed item.
		if (auto submenu = item->getSubmenu ())
		{
			entry.flags = IContextMenuItem::kIsGroupStart;
			hostMenu->addItem (entry, nullptr);
			appendToHostMenu (hostMenu, submenu, nextTag);
			IContextMenuItem end {};
			end.tag = nextTag++;
			end.flags = IContextMenuItem::kIsGroupEnd;
			hostMenu->addItem (end, nullptr);
			continue;
		}
		// Titles are disabled like disabled entries, so they cannot be executed.
		if (!item->isEnabled () || item->isTitle ())
			entry.flags |= IContextMenuItem::kIsDisabled;
		if (item->isChecked ())
			entry.flags |= IContextMenuItem::kIsChecked;
		// owned adopts the new target's first reference. The local reference is dropped at the end
		// of this loop pass.
		auto target = Steinberg::owned (new HostMenuItemTarget (menu, item, i));
		hostMenu->addItem (entry, target);
	}
}

//------------------------------------------------------------------------
} // namespace

//------------------------------------------------------------------------
// ParameterChangeListener: one parameter and the controls bound to it. It hears
// the parameter's changes through the SDK's dependency mechanism (FObject::changed
// and the module's update handler) and shows them in every control.
//------------------------------------------------------------------------
class ParameterChangeListener : public FObject
{
public:
	// Pairs with detach: addRef keeps the parameter alive while it is listened to, and
	// addDependent routes the parameter's changed notifications to update.
	ParameterChangeListener (EditController* controller, Parameter* parameter)
	: controller (controller), parameter (parameter)
	{
		parameter->addRef ();
		parameter->addDependent (this);
	}

	// Can be called repeatedly. Once parameter is null and controls is empty, a second call does
	// nothing, which is what lets the destructor call it after the editor has.
	void detach ()
	{
		if (parameter)
		{
			// The dependency is removed before the parameter is released, so no update arrives for
			// a parameter this listener no longer holds.
			parameter->removeDependent (this);
			parameter->release ();
			parameter = nullptr;
		}
		// Balances the remember in addControl.
		for (auto control : controls)
			control->forget ();
		controls.clear ();
	}

	~ParameterChangeListener () override { detach (); }

	// 0 once detached.
	ParamID getID () const { return parameter ? parameter->getInfo ().id : 0; }
	Parameter* getParameter () const { return parameter; }
	bool empty () const { return controls.empty (); }
	bool contains (CControl* control) const
	{
		return std::find (controls.begin (), controls.end (), control) != controls.end ();
	}
	CControl* firstControl () const { return controls.empty () ? nullptr : controls.front (); }
	// True while any control bound to this parameter is between its begin and end of edit.
	// valueChanged uses it to decide whether to open its own gesture.
	bool anyEditing () const
	{
		for (auto c : controls)
			if (c->isEditing ())
				return true;
		return false;
	}

	void addControl (CControl* control)
	{
		// Duplicates are ignored, and a detached listener accepts no controls.
		if (contains (control) || !parameter)
			return;
		control->remember ();
		controls.push_back (control);
		// A CParamDisplay gets the controller's text for the value. The IPtr keeps the controller
		// referenced for as long as the display keeps the function.
		if (auto display = dynamic_cast<CParamDisplay*> (control))
		{
			// the controller's text for the value, as the host shows it too
			IPtr<EditController> ctrl (controller);
			const ParamID id = getID ();
			display->setValueToStringFunction2 (
			    [ctrl, id] (float value, std::string& result, CParamDisplay* d) {
				    // Maps the display's own range to 0..1. Example: with min 0 and max 10, a
				    // value of 2.5 becomes 0.25. A zero range gives 0.
				    const float range = d->getMax () - d->getMin ();
				    const double normalized = range != 0.f ? (value - d->getMin ()) / range : 0.;
				    String128 text {};
				    if (ctrl->getParamStringByValue (id, normalized, text) != kResultTrue)
					    return false;
				    // 128 is the String128 length; conversion also stops at the first zero.
				    result = toUTF8 (text, 128);
				    return true;
			    });
		}
		// The control shows the parameter's current value at once, not only after the next change.
		showValue (control, parameter->getNormalized ());
	}

	// Controls not in the list are ignored, and forget balances addControl's remember.
	void removeControl (CControl* control)
	{
		auto it = std::find (controls.begin (), controls.end (), control);
		if (it == controls.end ())
			return;
		controls.erase (it);
		control->forget ();
	}

	// Only kChanged is handled. A null sender is accepted, and changes sent by any other object
	// are ignored.
	void PLUGIN_API update (FUnknown* changedUnknown, int32 message) override
	{
		if (message != IDependent::kChanged || !parameter)
			return;
		if (changedUnknown && changedUnknown != parameter->unknownCast ())
			return;
		const ParamValue value = parameter->getNormalized ();
		auto copy = controls; // a control's listener may change the list
		for (auto c : copy)
			showValue (c, value);
	}

	OBJ_METHODS (ParameterChangeListener, FObject)

private:
	static void showValue (CControl* control, ParamValue value)
	{
		// The float cast narrows the SDK's double value. The control is invalidated when setting
		// the value made it dirty; a CParamDisplay is invalidated every time.
		control->setValueNormalized (static_cast<float> (value));
		// only the control itself redraws: meters change at the host's rate
		if (control->isDirty () || dynamic_cast<CParamDisplay*> (control))
			control->invalid ();
	}

	// controller is not reference counted here. parameter holds the reference taken in the
	// constructor until detach.
	EditController* controller;
	Parameter* parameter;
	// Each control appears at most once and holds one remember from this listener.
	std::vector<CControl*> controls;
};

//------------------------------------------------------------------------
// VST3Editor
//------------------------------------------------------------------------
VST3Editor::VST3Editor (EditController* controller, UTF8StringPtr templateName,
                        UTF8StringPtr xmlFile)
: VSTGUIEditor (controller), templateName (templateName ? templateName : "")
{
	Steinberg::Vst::initVSTGUIModule ();
	// Null when the controller does not implement the delegate interface; every delegate hook is
	// then skipped.
	delegate = dynamic_cast<IVST3EditorDelegate*> (controller);
	// With no file, or a file that fails to parse, there is no description and open always returns
	// false.
	if (xmlFile && *xmlFile)
	{
		description = makeOwned<UIDescription> (CResourceDescription (xmlFile));
		if (!description->parse ())
			description = nullptr;
	}
	// When the template view cannot be made, templateSize keeps its initial value and open refuses
	// to run.
	if (description && !this->templateName.empty ())
	{
		// the template's size, for the host's getSize before the window opens
		if (auto view = owned (description->createView (this->templateName.c_str (), nullptr)))
			templateSize = CPoint (view->getViewSize ().getWidth (), view->getViewSize ().getHeight ());
	}
	// The host's rect is in device pixels: template size × zoom × content scale, with a window
	// scale of 1 while no frame exists. Example: 400×300 at zoom 1.5 and content scale 2 gives
	// 1200×900.
	rect = zoomedRect ();
}

//------------------------------------------------------------------------
VST3Editor::~VST3Editor () noexcept
{
	// close already clears the listeners. The loop afterwards only matters for listeners bound
	// while no frame was open, and detach can be called twice without harm.
	if (frame)
		close ();
	for (auto& entry : paramChangeListeners)
		entry.second->detach ();
	paramChangeListeners.clear ();
}

//------------------------------------------------------------------------
const UIDescription* VST3Editor::getUIDescription () const { return description; }

//------------------------------------------------------------------------
ViewRect VST3Editor::zoomedRect () const
{
	const double f = zoomFactor * contentScaleFactor;
	return toDeviceRect (templateSize.x * f, templateSize.y * f);
}

//------------------------------------------------------------------------
ViewRect VST3Editor::toDeviceRect (double width, double height) const
{
	// Rounds to the nearest pixel. Example: a width of 333.3 at scale 1.5 is 499.95, which gives
	// 500.
	const double s = windowScale ();
	return ViewRect (0, 0, static_cast<int32> (std::round (width * s)),
	                 static_cast<int32> (std::round (height * s)));
}

//------------------------------------------------------------------------
double VST3Editor::windowScale () const
{
	// A missing frame, or a scale of zero or below, counts as 1.
	const double s = frame ? frame->getScaleFactor () : 1.;
	return s > 0. ? s : 1.;
}

//------------------------------------------------------------------------
void VST3Editor::onScaleFactorChanged (double /*newScaleFactor*/)
{
	// while opening (or taking the host's scale) the host is told once, afterwards
	if (!inOpen && !inScaleChange)
		followWindowScale ();
}

//------------------------------------------------------------------------
void VST3Editor::followWindowScale ()
{
	// the open frame's size (a host may have resized it), else the template's
	ViewRect vr = zoomedRect ();
	// An open frame's actual size is converted at the window's current scale, so a size the host
	// set earlier is kept.
	if (frame)
		vr = toDeviceRect (frame->getViewSize ().getWidth (), frame->getViewSize ().getHeight ());
	// An unchanged device size needs no host call.
	if (vr.getWidth () == rect.getWidth () && vr.getHeight () == rect.getHeight ())
		return;
	// the window already has this size: the host's window follows it
	rect = vr;
	// rect is updated even without a plug frame. inResizeRequest keeps a nested call, made while
	// the host handles our resizeView, from asking again.
	if (plugFrame && !inResizeRequest)
	{
		inResizeRequest = true;
		plugFrame->resizeView (this, &vr);
		inResizeRequest = false;
	}
}

//------------------------------------------------------------------------
void VST3Editor::setAllowedZoomFactors (std::vector<double> zoomFactors)
{
	// Each factor's index becomes the tag of its zoom command in the context menu.
	allowedZoomFactors = std::move (zoomFactors);
}

//------------------------------------------------------------------------
void VST3Editor::setZoomFactor (double factor)
{
	// Invalid factors and the current factor are ignored.
	if (!validFactor (factor) || factor == zoomFactor)
		return;
	const double oldFactor = zoomFactor;
	zoomFactor = factor;
	// With no frame, only the host's rect changes; open applies zoomFactor later.
	if (!frame)
	{
		rect = zoomedRect ();
		return;
	}
	// A refused zoom restores the old factor, and only a zoom that took effect is reported to the
	// delegate.
	if (!applyZoom ())
	{
		zoomFactor = oldFactor;
		return;
	}
	if (delegate)
		delegate->onZoomChanged (this, zoomFactor);
}

//------------------------------------------------------------------------
/** Zooms the open frame to zoom factor x content scale; its size then is exactly the
    template's size times that (no drift from earlier zooms). False when the host
    refused the new size: the frame is as it was. */
bool VST3Editor::applyZoom ()
{
	// The size is set from the template each time, not from the current size. Example: a 400×300
	// template at zoom 1.25 and content scale 2 becomes exactly 1000×750, however earlier zooms
	// rounded.
	const double oldZoom = frame->getZoom ();
	const double newZoom = zoomFactor * contentScaleFactor;
	if (!frame->setZoom (newZoom))
		return false;
	const CRect exact (0., 0., templateSize.x * newZoom, templateSize.y * newZoom);
	// When setSize is refused, the old zoom is put back so the frame is as it was.
	if (frame->getViewSize () != exact && !frame->setSize (exact.getWidth (), exact.getHeight ()))
	{
		frame->setZoom (oldZoom);
		return false;
	}
	return true;
}

//------------------------------------------------------------------------
bool VST3Editor::beforeSizeChange (const CRect& newSize, const CRect& /*oldSize*/)
{
	// During open or a resize the host started, the host already knows the size, so the change is
	// accepted without asking it.
	if (inOpen || inHostResize)
		return true;
	ViewRect vr = toDeviceRect (newSize.getWidth (), newSize.getHeight ());
	if (vr.getWidth () == rect.getWidth () && vr.getHeight () == rect.getHeight ())
		return true;
	if (!plugFrame)
	{
		rect = vr;
		return true;
	}
	// A second request while ours is still pending is refused.
	if (inResizeRequest)
		return false;
	inResizeRequest = true;
	// the host may answer with onSize before resizeView returns: see onSize
	const auto result = plugFrame->resizeView (this, &vr);
	inResizeRequest = false;
	// The host's refusal vetoes the frame's size change, and rect keeps the old size.
	if (result != kResultTrue)
		return false;
	rect = vr;
	return true;
}

//------------------------------------------------------------------------
tresult PLUGIN_API VST3Editor::onSize (ViewRect* newSize)
{
	if (!newSize)
		return kInvalidArgument;
	// Our own resizeView is under way; the frame change that started it carries on in
	// beforeSizeChange's caller.
	if (inResizeRequest)
		return kResultTrue; // the host's answer to our own request: the frame follows
	// With no frame, the base class records the size.
	if (!frame)
		return CPluginView::onSize (newSize);
	// A fixed-size editor ignores the host's value and keeps the zoomed template size, yet still
	// answers true.
	if (canResize () != kResultTrue)
	{
		// the size follows zoom and content scale only
		rect = zoomedRect ();
		return kResultTrue;
	}
	if (newSize->getWidth () <= 0 || newSize->getHeight () <= 0)
		return kResultFalse;
	// inHostResize makes beforeSizeChange accept setSize without asking the host back.
	inHostResize = true;
	const double s = windowScale ();
	// Device pixels become frame coordinates, and the top view gets them divided by the zoom.
	// Example: 1200×900 at window scale 2 gives a 600×450 frame; at zoom 1.5 the view is 400×300.
	const CPoint size (newSize->getWidth () / s, newSize->getHeight () / s);
	frame->setSize (size.x, size.y);
	if (auto view = frame->getView (0))
	{
		const double z = frame->getZoom ();
		view->setViewSize (CRect (0., 0., size.x / z, size.y / z));
	}
	inHostResize = false;
	rect = *newSize;
	return kResultTrue;
}

//------------------------------------------------------------------------
tresult PLUGIN_API VST3Editor::checkSizeConstraint (ViewRect* r)
{
	if (!r)
		return kInvalidArgument;
	// A fixed-size editor forces the rect to its own size and keeps the rect's origin. A resizable
	// one only enforces at least 1×1.
	if (canResize () != kResultTrue)
	{
		const auto size = frame ? rect : zoomedRect ();
		r->right = r->left + size.getWidth ();
		r->bottom = r->top + size.getHeight ();
		return kResultTrue;
	}
	if (r->getWidth () < 1)
		r->right = r->left + 1;
	if (r->getHeight () < 1)
		r->bottom = r->top + 1;
	return kResultTrue;
}

//------------------------------------------------------------------------
tresult PLUGIN_API VST3Editor::setContentScaleFactor (ScaleFactor factor)
{
	if (!validFactor (factor))
		return kResultFalse;
	// from now on the host's scale counts, not the window's own (its DPI, see
	// IPlatformFrame): the window drops its scale first, the host hears of the size once
	hostScalesContent = true;
	// hostScalesContent is remembered so that a frame opened later also gets it in open.
	// inScaleChange keeps onScaleFactorChanged from resizing during the switch; the host hears of
	// the size once, below.
	if (frame && frame->getPlatformFrame ())
	{
		inScaleChange = true;
		frame->getPlatformFrame ()->setHostScalesContent (true);
		inScaleChange = false;
	}
	const double oldFactor = contentScaleFactor;
	contentScaleFactor = factor;
	if (!frame)
	{
		rect = zoomedRect ();
		return kResultTrue;
	}
	// A refused zoom restores the old scale. The window's own scale has still been dropped, so its
	// size is reported anyway.
	if (factor != oldFactor && !applyZoom ())
	{
		contentScaleFactor = oldFactor;
		followWindowScale ();
		return kResultFalse;
	}
	followWindowScale ();
	return kResultTrue;
}

//------------------------------------------------------------------------
bool PLUGIN_API VST3Editor::open (void* parent, const PlatformType& type)
{
	// Refuses a second open, a missing description, or an empty template size.
	if (frame || !description || templateSize.x <= 0. || templateSize.y <= 0.)
		return false;
	// With this as the controller, creating the views calls back into createView, verifyView and
	// createSubController. verifyView binds controls before any frame exists.
	auto view = owned (description->createView (templateName.c_str (), this));
	if (!view)
		return false;

	// inOpen makes beforeSizeChange accept every size and keeps onScaleFactorChanged from resizing
	// until open has finished.
	inOpen = true;
	// The frame is in template coordinates, and its zoom maps them to the window's size.
	frame = new CFrame (CRect (0., 0., templateSize.x, templateSize.y), this);
	frame->setViewAddedRemovedObserver (this);
	const double z = zoomFactor * contentScaleFactor;
	frame->setZoom (z);
	view->setViewSize (CRect (0., 0., templateSize.x, templateSize.y));
	view->setMouseableArea (view->getViewSize ());
	// take hands the view's reference to the frame.
	frame->addView (view.take ());
	frame->registerMouseObserver (this);
	// Set before the window is made, so that host queries during openFrame see the zoomed size.
	rect = zoomedRect ();
	const bool opened = openFrame (parent, type);
	if (opened && hostScalesContent && frame->getPlatformFrame ())
		frame->getPlatformFrame ()->setHostScalesContent (true);
	inOpen = false;
	// close also detaches the listeners bound while the views were created.
	if (!opened)
	{
		close ();
		return false;
	}
	// a window with a scale of its own (its DPI, when the host gives none) is larger
	followWindowScale ();
	if (delegate)
		delegate->didOpen (this);
	return true;
}

//------------------------------------------------------------------------
bool VST3Editor::openFrame (void* parent, PlatformType type)
{
#if SMTG_OS_LINUX
	// On Linux, the frame needs the host's run loop for its events.
	X11::FrameConfig config;
	config.runLoop = runLoop;
	return frame->open (parent, type, &config);
#else
	// The window lives on the thread's message loop: no configuration.
	return frame->open (parent, type);
#endif
}

//------------------------------------------------------------------------
void PLUGIN_API VST3Editor::close ()
{
	if (!frame)
		return;
	if (delegate && frame->isOpen ())
		delegate->willClose (this);
	// frame is cleared before the teardown, so calls into the editor made during it find the
	// editor closed. The observers are removed first, and the listeners are then dropped all at
	// once.
	auto f = frame;
	frame = nullptr;
	f->unregisterMouseObserver (this);
	f->setViewAddedRemovedObserver (nullptr);
	f->close (); // drops the views and the frame
	for (auto& entry : paramChangeListeners)
		entry.second->detach ();
	paramChangeListeners.clear ();
}

//------------------------------------------------------------------------
// parameter binding
//------------------------------------------------------------------------
ParameterChangeListener* VST3Editor::getParameterChangeListener (ParamID tag) const
{
	auto it = paramChangeListeners.find (tag);
	return it == paramChangeListeners.end () ? nullptr : it->second.get ();
}

//------------------------------------------------------------------------
void VST3Editor::bindControl (CControl* control)
{
	// Controls with a negative tag, or an editor without a controller, stay unbound.
	if (!controller || control->getTag () < 0)
		return;
	const auto tag = static_cast<ParamID> (control->getTag ());
	// All controls with the same tag share one listener.
	if (auto listener = getParameterChangeListener (tag))
	{
		listener->addControl (control);
		return;
	}
	// A tag that matches no parameter leaves the control unbound.
	auto parameter = controller->getParameterObject (tag);
	if (!parameter)
		return;
	// owned adopts the new listener's first reference, and the map keeps the listener.
	auto listener = Steinberg::owned (new ParameterChangeListener (controller, parameter));
	listener->addControl (control);
	paramChangeListeners.emplace (tag, listener);
}

//------------------------------------------------------------------------
void VST3Editor::unbindControl (CControl* control)
{
	for (auto it = paramChangeListeners.begin (); it != paramChangeListeners.end (); ++it)
	{
		if (!it->second->contains (control))
			continue;
		it->second->removeControl (control);
		// The last control's removal detaches the listener, ending its dependency on the
		// parameter.
		if (it->second->empty ())
		{
			it->second->detach ();
			paramChangeListeners.erase (it);
		}
		return;
	}
}

//------------------------------------------------------------------------
void VST3Editor::valueChanged (CControl* control)
{
	// A control is found by its current tag and must be in that listener's list. A control whose
	// tag changed without being rebound is ignored.
	auto listener = control ? getParameterChangeListener (static_cast<ParamID> (control->getTag ()))
	                        : nullptr;
	if (!listener || !listener->contains (control))
		return;
	const ParamID id = listener->getID ();
	// Keeps the listener alive across the controller calls below, whatever they trigger.
	IPtr<ParameterChangeListener> keep (listener);
	// When a gesture is already open through controlBeginEdit, the change joins it. Otherwise the
	// single change gets its own beginEdit and endEdit.
	const bool inGesture = listener->anyEditing ();
	if (!inGesture)
		controller->beginEdit (id);
	// the parameter takes the value first (it may snap it), the host gets what it took
	controller->setParamNormalized (id, control->getValueNormalized ());
	controller->performEdit (id, controller->getParamNormalized (id));
	if (!inGesture)
		controller->endEdit (id);
}

//------------------------------------------------------------------------
void VST3Editor::controlBeginEdit (CControl* control)
{
	// Gestures are only reported for bound controls.
	auto listener = getParameterChangeListener (static_cast<ParamID> (control->getTag ()));
	if (listener && listener->contains (control))
		controller->beginEdit (listener->getID ());
}

//------------------------------------------------------------------------
void VST3Editor::controlEndEdit (CControl* control)
{
	auto listener = getParameterChangeListener (static_cast<ParamID> (control->getTag ()));
	if (listener && listener->contains (control))
		controller->endEdit (listener->getID ());
}

//------------------------------------------------------------------------
void VST3Editor::controlTagWillChange (CControl* control)
{
	// A tag change unbinds the control before the change and binds it again afterwards, but only
	// while a frame is open.
	if (control && control->getListener () == this)
		unbindControl (control);
}

//------------------------------------------------------------------------
void VST3Editor::controlTagDidChange (CControl* control)
{
	if (control && control->getListener () == this && frame)
		bindControl (control);
}

//------------------------------------------------------------------------
CView* VST3Editor::createView (const UIAttributes& attributes, const IUIDescription* desc)
{
	if (!delegate)
		return nullptr;
	// Custom views come only from the delegate, keyed by the custom view name attribute.
	auto name = attributes.getAttributeValue (IUIDescription::kCustomViewName);
	return name ? delegate->createCustomView (name->c_str (), attributes, desc, this) : nullptr;
}

//------------------------------------------------------------------------
CView* VST3Editor::verifyView (CView* view, const UIAttributes& attributes,
                               const IUIDescription* desc)
{
	// Every created control whose listener is this editor is bound; the delegate may then check or
	// replace the view.
	if (auto control = dynamic_cast<CControl*> (view))
	{
		if (control->getListener () == this)
			bindControl (control);
	}
	return delegate ? delegate->verifyView (view, attributes, desc, this) : view;
}

//------------------------------------------------------------------------
IController* VST3Editor::createSubController (UTF8StringPtr name, const IUIDescription* desc)
{
	return delegate ? delegate->createSubController (name, desc, this) : nullptr;
}

//------------------------------------------------------------------------
void VST3Editor::onViewAdded (CFrame*, CView*) {}

//------------------------------------------------------------------------
void VST3Editor::onViewRemoved (CFrame*, CView* view)
{
	if (auto control = dynamic_cast<CControl*> (view))
		unbindControl (control);
}

//------------------------------------------------------------------------
tresult PLUGIN_API VST3Editor::findParameter (int32 xPos, int32 yPos, ParamID& resultTag)
{
	if (!frame)
		return kResultFalse;
	const CPoint where (xPos, yPos);
	// The delegate is asked first. Otherwise the walk goes from the deepest view under the point
	// outwards and takes the first bound control whose parameter is not private.
	if (delegate && delegate->findParameter (where, resultTag, this))
		return kResultTrue;
	auto view = frame->getViewAt (where, GetViewOptions ().deep ().includeViewContainer ());
	for (; view && view != frame; view = view->getParentView ())
	{
		auto control = dynamic_cast<CControl*> (view);
		if (!control || control->getTag () < 0)
			continue;
		auto listener = getParameterChangeListener (static_cast<ParamID> (control->getTag ()));
		if (!listener || !listener->contains (control))
			continue;
		if (delegate && delegate->isPrivateParameter (listener->getID ()))
			continue;
		resultTag = listener->getID ();
		return kResultTrue;
	}
	return kResultFalse;
}

//------------------------------------------------------------------------
// zoom commands
//------------------------------------------------------------------------
bool VST3Editor::validateCommandMenuItem (CCommandMenuItem* item)
{
	(void)item;
	return false;
}

//------------------------------------------------------------------------
bool VST3Editor::onCommandMenuItemSelected (CCommandMenuItem* item)
{
	// Commands of other categories are left to others. An out-of-range zoom tag is taken as
	// handled but changes nothing.
	if (!item || !item->isCommandCategory ("Zoom"))
		return false;
	const auto tag = item->getTag ();
	if (tag < 0 || static_cast<size_t> (tag) >= allowedZoomFactors.size ())
		return true;
	setZoomFactor (allowedZoomFactors[static_cast<size_t> (tag)]);
	return true;
}

//------------------------------------------------------------------------
// context menu
//------------------------------------------------------------------------
void VST3Editor::onMouseEvent (MouseEvent& event, CFrame* f)
{
	// Only a right-button press opens the context menu.
	if (event.type != EventType::MouseDown || !event.buttonState.is (MouseButton::Right) || !f)
		return;
	showContextMenu (event, f);
}

//------------------------------------------------------------------------
void VST3Editor::showContextMenu (MouseEvent& event, CFrame* f)
{
	const CPoint where (event.mousePosition);
	SharedPointer<COptionMenu> menu;
	if (delegate)
		menu = owned (delegate->createContextMenu (where, this));

	// The zoom submenu comes after the delegate's entries, set apart by a separator when there are
	// any.
	if (!allowedZoomFactors.empty ())
	{
		if (!menu)
			menu = makeOwned<COptionMenu> ();
		else if (menu->getNbEntries () > 0)
			menu->addSeparator ();
		auto zoomMenu = makeOwned<COptionMenu> ();
		int32_t tag = 0;
		for (auto factor : allowedZoomFactors)
		{
			char title[32];
			// The percent value is truncated: 1.5 gives "150%", 0.333 gives "33%". The tag is the
			// factor's index, matched in onCommandMenuItemSelected.
			std::snprintf (title, sizeof (title), "%d%%", static_cast<int> (factor * 100.));
			auto item = new CCommandMenuItem (
			    CCommandMenuItem::Desc (title, tag++, this, "Zoom", title));
			// Only a factor exactly equal to the current zoom gets the check mark.
			if (factor == zoomFactor)
				item->setChecked (true);
			zoomMenu->addEntry (item);
		}
		menu->addEntry (zoomMenu, "UI Zoom");
	}

	// the controllers of the views under the mouse, innermost last
	std::vector<CView*> path;
	// Inserting at the front orders the path from outermost to innermost, so outer controllers add
	// their items first.
	for (auto view = f->getViewAt (where, GetViewOptions ().deep ().includeViewContainer ());
	     view && view != f; view = view->getParentView ())
		path.insert (path.begin (), view);
	for (auto view : path)
	{
		IController* viewController = nullptr;
		if (!view->getAttribute (kCViewControllerAttribute, viewController) || !viewController)
			continue;
		if (auto cmc = dynamic_cast<IContextMenuController2*> (viewController))
		{
			if (!menu)
				menu = makeOwned<COptionMenu> ();
			else if (menu->getNbEntries () > 0)
				menu->addSeparator ();
			CPoint local (where);
			view->frameToLocal (local);
			cmc->appendContextMenuItems (*menu, view, local);
		}
	}
	if (menu)
		menu->cleanupSeparators (true);

	// the host's menu, when it offers one
	FUnknownPtr<IComponentHandler3> handler3 (controller ? controller->getComponentHandler ()
	                                                     : nullptr);
	// When the host offers IComponentHandler3, its menu is used, told of the parameter under the
	// mouse, and the editor's entries are appended to it.
	if (handler3)
	{
		ParamID paramID = 0;
		const bool found = findParameter (static_cast<int32> (where.x),
		                                  static_cast<int32> (where.y), paramID) == kResultTrue;
		if (auto hostMenu = Steinberg::owned (
		        handler3->createContextMenu (this, found ? &paramID : nullptr)))
		{
			if (menu)
			{
				int32 nextTag = 0x10000; // clear of the host's own tags
				appendToHostMenu (hostMenu, menu, nextTag);
			}
			const auto x = static_cast<UCoord> (where.x);
			const auto y = static_cast<UCoord> (where.y);
			// The popup waits until event processing has finished. The lambda's copy of hostMenu
			// keeps the menu alive until then.
			f->doAfterEventProcessing ([hostMenu, x, y] () { hostMenu->popup (x, y); });
			event.consumed = true;
			return;
		}
	}
	if (menu && menu->getNbEntries () > 0)
	{
		// frameRef keeps the frame alive until the deferred popup runs.
		auto frameRef = shared (f);
		f->doAfterEventProcessing ([menu, frameRef, where] () { menu->popup (frameRef, where); });
		event.consumed = true;
	}
}

//------------------------------------------------------------------------
} // VSTGUI
