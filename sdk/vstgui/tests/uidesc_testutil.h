// Helpers of the UI-description and menu tests: scratch files, a recording
// controller and a platform frame whose menus "choose" an entry.
#pragma once

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cframe.h"
#include "vstgui/lib/coffscreencontext.h"
#include "vstgui/lib/controls/ccontrol.h"
#include "vstgui/lib/controls/coptionmenu.h"
#include "vstgui/lib/platform/iplatformframe.h"
#include "vstgui/lib/platform/iplatformoptionmenu.h"
#include "vstgui/uidescription/icontroller.h"
#include "vstgui/uidescription/uiattributes.h"
#include "vstgui/uidescription/uidescription.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace VSTGUI {
namespace TestUtil {

//------------------------------------------------------------------------
/** A folder for the files of one test, made empty. */
inline std::string scratchFolder (const std::string& name)
{
	auto path = std::filesystem::path (VSTGUI_TEST_OUTPUT_DIR) / "uidesc" / name;
	std::filesystem::remove_all (path);
	std::filesystem::create_directories (path);
	return path.string ();
}

inline void writeTextFile (const std::string& path, const std::string& text)
{
	std::ofstream (path, std::ios::binary) << text;
}

/** A description file written into folder and read; check parse's answer yourself. */
inline SharedPointer<UIDescription> writeDescription (const std::string& folder,
                                                      const std::string& xml,
                                                      bool& parsed)
{
	auto path = folder + "/test.uidesc";
	writeTextFile (path, xml);
	auto desc = makeOwned<UIDescription> (CResourceDescription (path));
	parsed = desc->parse ();
	return desc;
}

/** The XML of a description whose only content is the given sections. */
inline std::string descriptionXml (const std::string& body)
{
	return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
	       "<vstgui-ui-description version=\"1\">\n" +
	       body + "\n</vstgui-ui-description>\n";
}

//------------------------------------------------------------------------
/** The colour that filmStripPNG gives image k. */
inline CColor filmStripColor (int32_t k)
{
	return CColor (static_cast<uint8_t> (20 + 40 * k), static_cast<uint8_t> (220 - 40 * k), 90, 255);
}

/** Writes a film strip of count knob images of width x height: on a transparent
    ground, a disc filled with filmStripColor (k) whose white pointer turns from
    -135 to +135 degrees over the strip, and a white 4 x 4 mark at the image's
    top-left corner. The centre pixel of image k has filmStripColor (k). */
inline bool writeFilmStripPNG (const std::string& path, int32_t count, uint32_t width,
                               uint32_t height)
{
	auto context = COffscreenContext::create (CPoint (width, height * count));
	if (!context)
		return false;
	context->beginDraw ();
	for (int32_t k = 0; k < count; ++k)
	{
		const CRect image (0, height * k, width, height * (k + 1));
		const CPoint centre = image.getCenter ();
		const double radius = 0.45 * std::min (width, height);
		context->setFillColor (filmStripColor (k));
		context->drawEllipse (CRect (centre.x - radius, centre.y - radius, centre.x + radius,
		                             centre.y + radius),
		                      kDrawFilled);
		const double turn = count > 1 ? static_cast<double> (k) / (count - 1) : 0.;
		const double angle = (-135. + 270. * turn) * 3.14159265358979323846 / 180.;
		const CPoint direction (std::sin (angle), -std::cos (angle));
		context->setFrameColor (kWhiteCColor);
		context->setLineWidth (3.);
		context->drawLine (CPoint (centre.x + direction.x * radius * 0.35,
		                           centre.y + direction.y * radius * 0.35),
		                   CPoint (centre.x + direction.x * radius * 0.9,
		                           centre.y + direction.y * radius * 0.9));
		context->setFillColor (kWhiteCColor);
		context->drawRect (CRect (0, image.top, 4, image.top + 4), kDrawFilled);
	}
	context->endDraw ();
	return context->getBitmap ()->writePNG (path.c_str ());
}

//------------------------------------------------------------------------
/** Records what controls tell their listener, as "begin 3", "value 3 0.5", "end 3". */
class RecordingController : public IController
{
public:
	void valueChanged (CControl* control) override
	{
		char number[32];
		auto end = std::to_chars (number, number + sizeof (number), control->getValue ()).ptr;
		log.push_back ("value " + std::to_string (control->getTag ()) + " " +
		               std::string (number, end));
	}
	void controlBeginEdit (CControl* control) override
	{
		log.push_back ("begin " + std::to_string (control->getTag ()));
	}
	void controlEndEdit (CControl* control) override
	{
		log.push_back ("end " + std::to_string (control->getTag ()));
	}

	std::vector<std::string> log;
};

//------------------------------------------------------------------------
/** A platform menu that answers with choose (menu -> result), at once or, when
    deferred, when answer () is called. */
class FakeOptionMenu : public IPlatformOptionMenu
{
public:
	using Chooser = std::function<PlatformOptionMenuResult (COptionMenu*)>;

	void popup (COptionMenu* menu, const PlatformOptionMenuCallback& callback) override
	{
		shown.push_back (menu);
		pending = callback;
		pendingMenu = menu;
		if (!deferred)
			answer ();
	}
	void answer ()
	{
		auto cb = std::move (pending);
		pending = nullptr;
		if (cb)
			cb (pendingMenu, choose ? choose (pendingMenu) : PlatformOptionMenuResult {});
	}

	Chooser choose;
	bool deferred {false};
	std::vector<COptionMenu*> shown;
	PlatformOptionMenuCallback pending;
	COptionMenu* pendingMenu {nullptr};
};

/** A platform frame that offers FakeOptionMenu (the same one each time). */
class FakePlatformFrame : public IPlatformFrame
{
public:
	FakePlatformFrame () : menu (makeOwned<FakeOptionMenu> ()) {}
	void invalidRect (const CRect&) override {}
	SharedPointer<IPlatformOptionMenu> createPlatformOptionMenu () override { return menu; }

	SharedPointer<FakeOptionMenu> menu;
};

//------------------------------------------------------------------------
} // TestUtil
} // VSTGUI
