// Helpers of the core library tests: recording listeners and views, a fake
// platform frame, generated film strips and pixel reading.
#pragma once

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cdrawcontext.h"
#include "vstgui/lib/cframe.h"
#include "vstgui/lib/coffscreencontext.h"
#include "vstgui/lib/controls/ccontrol.h"
#include "vstgui/lib/platform/iplatformframe.h"

#include <filesystem>
#include <string>
#include <vector>

namespace VSTGUI {
namespace LibTest {

//------------------------------------------------------------------------
/** A path in the test output folder (the folder is created). */
inline std::string outputPath (const std::string& name)
{
	auto dir = std::filesystem::path (VSTGUI_TEST_OUTPUT_DIR) / "lib";
	std::filesystem::create_directories (dir);
	return (dir / name).string ();
}

//------------------------------------------------------------------------
/** Records what a control tells its listener, as "begin", "change <value>", "end". */
struct RecordingListener : IControlListener
{
	std::vector<std::string> log;
	std::vector<float> values;
	int32_t modifierClicks {0};
	int32_t modifierClickAnswer {0};

	void valueChanged (CControl* c) override
	{
		log.push_back ("change");
		values.push_back (c->getValue ());
	}
	void controlBeginEdit (CControl*) override { log.push_back ("begin"); }
	void controlEndEdit (CControl*) override { log.push_back ("end"); }
	int32_t controlModifierClicked (CControl*, CButtonState) override
	{
		++modifierClicks;
		return modifierClickAnswer;
	}
	void clear ()
	{
		log.clear ();
		values.clear ();
	}
};

//------------------------------------------------------------------------
/** A view that records the classic mouse calls and answers with a set result. */
struct RecordingView : CView
{
	explicit RecordingView (const CRect& size, CMouseEventResult answer = kMouseEventHandled)
	: CView (size), answer (answer)
	{
	}
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override
	{
		calls.push_back ("down");
		lastWhere = where;
		lastButtons = buttons;
		return answer;
	}
	CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons) override
	{
		calls.push_back ("move");
		lastWhere = where;
		lastButtons = buttons;
		return answer;
	}
	CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons) override
	{
		calls.push_back ("up");
		lastWhere = where;
		lastButtons = buttons;
		return answer;
	}
	CMouseEventResult onMouseCancel () override
	{
		calls.push_back ("cancel");
		return kMouseEventHandled;
	}
	CMouseEventResult onMouseEntered (CPoint&, const CButtonState&) override
	{
		calls.push_back ("enter");
		return kMouseEventHandled;
	}
	CMouseEventResult onMouseExited (CPoint&, const CButtonState&) override
	{
		calls.push_back ("exit");
		return kMouseEventHandled;
	}
	void onMouseWheelEvent (MouseWheelEvent& event) override
	{
		calls.push_back ("wheel");
		lastWhere = event.mousePosition;
		event.consumed = consumeWheel;
	}
	void onKeyboardEvent (KeyboardEvent& event) override
	{
		calls.push_back (event.type == EventType::KeyDown ? "keydown" : "keyup");
		event.consumed = consumeKeys;
	}

	CMouseEventResult answer;
	bool consumeWheel {true};
	bool consumeKeys {true};
	std::vector<std::string> calls;
	CPoint lastWhere;
	CButtonState lastButtons;
};

//------------------------------------------------------------------------
/** A container that records the wheel and key events that reach it. */
struct RecordingContainer : CViewContainer
{
	using CViewContainer::CViewContainer;
	void onMouseWheelEvent (MouseWheelEvent& event) override
	{
		CViewContainer::onMouseWheelEvent (event);
		if (!event.consumed)
			calls.push_back ("wheel");
	}
	void onKeyboardEvent (KeyboardEvent& event) override
	{
		calls.push_back ("key");
		event.consumed = consumeKeys;
	}
	bool consumeKeys {false};
	std::vector<std::string> calls;
};

//------------------------------------------------------------------------
/** A platform frame that records the areas it is asked to redraw. */
struct FakePlatformFrame : IPlatformFrame
{
	void invalidRect (const CRect& rect) override { invalidRects.push_back (rect); }
	bool setSize (const CRect& newSize) override
	{
		size = newSize;
		return true;
	}
	void onFrameClosed () override { closed = true; }

	std::vector<CRect> invalidRects;
	CRect size;
	bool closed {false};
};

//------------------------------------------------------------------------
/** An editor whose host asks for the linear knob mode. */
struct LinearKnobEditor : VSTGUIEditorInterface
{
	int32_t getKnobMode () const override { return kLinearMode; }
};

//------------------------------------------------------------------------
/** A vertical film strip of colors.size () images of width x height, each filled with
    its colour. */
inline SharedPointer<CBitmap> makeFilmStrip (CCoord width, CCoord height, const std::vector<CColor>& colors)
{
	auto context = COffscreenContext::create (CPoint (width, height * colors.size ()));
	if (!context)
		return nullptr;
	context->beginDraw ();
	for (size_t i = 0; i < colors.size (); ++i)
	{
		context->setFillColor (colors[i]);
		context->drawRect (CRect (0., height * i, width, height * (i + 1)), kDrawFilled);
	}
	context->endDraw ();
	return shared (context->getBitmap ());
}

//------------------------------------------------------------------------
/** The (unpremultiplied) colour of pixel (x, y) of bitmap. */
inline CColor pixelAt (CBitmap* bitmap, uint32_t x, uint32_t y)
{
	CColor color (0, 0, 0, 0);
	auto access = CBitmapPixelAccess::create (bitmap, false);
	if (access && access->setPosition (x, y))
		access->getColor (color);
	return color;
}

//------------------------------------------------------------------------
/** Number of pixels in rect (pixel coordinates) whose colour differs from background. */
inline int32_t countPixelsDifferentFrom (CBitmap* bitmap, const CRect& rect, const CColor& background)
{
	auto access = CBitmapPixelAccess::create (bitmap, false);
	if (!access)
		return 0;
	int32_t count = 0;
	for (auto y = static_cast<uint32_t> (rect.top); y < static_cast<uint32_t> (rect.bottom); ++y)
	{
		for (auto x = static_cast<uint32_t> (rect.left); x < static_cast<uint32_t> (rect.right); ++x)
		{
			CColor c;
			if (!access->setPosition (x, y))
				continue;
			access->getColor (c);
			if (c != background)
				++count;
		}
	}
	return count;
}

//------------------------------------------------------------------------
inline MouseEventButtonState leftButton () { return MouseEventButtonState (MouseButton::Left); }

//------------------------------------------------------------------------
} // LibTest
} // VSTGUI

//------------------------------------------------------------------------
namespace VSTGUI {
inline std::ostream& operator<< (std::ostream& os, const CColor& c)
{
	return os << "CColor(" << int (c.red) << ", " << int (c.green) << ", " << int (c.blue) << ", "
	          << int (c.alpha) << ")";
}
inline std::ostream& operator<< (std::ostream& os, const CRect& r)
{
	return os << "CRect(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline std::ostream& operator<< (std::ostream& os, const CPoint& p)
{
	return os << "CPoint(" << p.x << ", " << p.y << ")";
}
} // VSTGUI
