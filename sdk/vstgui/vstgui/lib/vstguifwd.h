// Forward declarations and the small shared enums of the UI library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace VSTGUI {

//------------------------------------------------------------------------
using CCoord = double;
using UTF8StringPtr = const char*;
using UTF8StringBuffer = char*;
using IdStringPtr = const char*;
using CViewAttributeID = size_t;

//------------------------------------------------------------------------
// values and events
struct CPoint;
struct CRect;
struct CColor;
struct CButtonState;
struct Event;
struct ModifierEvent;
struct MousePositionEvent;
struct MouseEvent;
struct MouseDownUpMoveEvent;
struct MouseDownEvent;
struct MouseMoveEvent;
struct MouseUpEvent;
struct MouseCancelEvent;
struct MouseEnterEvent;
struct MouseExitEvent;
struct MouseWheelEvent;
struct KeyboardEvent;
struct Modifiers;

// objects
class CBaseObject;
class UTF8String;
class CGraphicsTransform;
class CGraphicsPath;
class CDrawContext;
class COffscreenContext;
class CBitmap;
class CBitmapPixelAccess;
class CResourceDescription;
class CFontDesc;
using CFontRef = CFontDesc*;

// views
class CView;
class CViewContainer;
class CFrame;
class CControl;
class CKnobBase;
class CKnob;
class CAnimKnob;
class CParamDisplay;
class CTextLabel;
class COnOffButton;
class COptionMenu;
class CMenuItem;
class CCommandMenuItem;

// interfaces
class IControlListener;
class IFocusDrawing;
class IMultiBitmapControl;
class IMouseObserver;
class IKeyboardHook;
class IFocusViewObserver;
class IViewListener;
class IViewContainerListener;
class IViewAddedRemovedObserver;
class VSTGUIEditorInterface;
class IPlatformFrame;
class IPlatformFrameCallback;
class IPlatformOptionMenu;
struct IPlatformFrameConfig;

template <class I>
class SharedPointer;

//------------------------------------------------------------------------
/** What a classic mouse handler answers. */
enum CMouseEventResult
{
	kMouseEventNotImplemented = 0,
	kMouseEventHandled,
	kMouseEventNotHandled,
	kMouseDownEventHandledButDontNeedMovedOrUpEvents,
	kMouseMoveEventHandledButDontNeedMoreEvents
};

/** Horizontal text alignment. */
enum CHoriTxtAlign
{
	kLeftText = 0,
	kCenterText,
	kRightText
};

/** How a shape is drawn. */
enum CDrawStyle
{
	kDrawStroked = 0,
	kDrawFilled,
	kDrawFilledAndStroked
};

/** How a knob follows the mouse. */
enum CKnobMode
{
	kCircularMode = 0,
	kRelativCircularMode,
	kLinearMode
};

/** The kind of native parent a frame is opened in. */
enum class PlatformType : int32_t
{
	kHWND,
	kWindowRef,
	kNSWindow,
	kNSView,
	kUIView,
	kHWNDTopLevel,
	kX11EmbedWindowID,

	kDefaultNative = -1
};

/** Mouse cursors a view may ask for. */
enum CCursorType
{
	kCursorDefault = 0,
	kCursorWait,
	kCursorHSize,
	kCursorVSize,
	kCursorSizeAll,
	kCursorNESWSize,
	kCursorNWSESize,
	kCursorCopy,
	kCursorNotAllowed,
	kCursorHand,
	kCursorIBeam
};

/** Message answers of CBaseObject::notify. */
enum CMessageResult
{
	kMessageUnknown = 0,
	kMessageNotified = 1
};

//------------------------------------------------------------------------
} // VSTGUI
