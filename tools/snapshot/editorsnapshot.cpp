//------------------------------------------------------------------------
// LumBrask editor snapshot.
//------------------------------------------------------------------------
#include "editorsnapshot.h"

#include "controller/controller.h"
#include "params.h"
#include "views/viewcreators.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/coffscreencontext.h"
#include "vstgui/lib/controls/cparamdisplay.h"
#include "vstgui/lib/controls/ctextlabel.h"
#include "vstgui/lib/cviewcontainer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace Talven {

using namespace VSTGUI;

namespace {
// The text of a parameter string (UTF-16, ASCII in practice) as UTF-8.
std::string toUtf8 (const Steinberg::Vst::String128 text)
{
	// Each UTF-16 unit is encoded on its own; a zero unit ends the text early, otherwise all 128
	// units of the buffer are read.
	std::string result;
	for (int i = 0; i < 128 && text[i] != 0; ++i)
	{
		const auto c = static_cast<uint32_t> (text[i]);
		// One byte below 0x80, two bytes below 0x800: for example 0xE9 gives 0xC3 0xA9.
		if (c < 0x80)
			result += static_cast<char> (c);
		else if (c < 0x800)
		{
			result += static_cast<char> (0xC0 | (c >> 6));
			result += static_cast<char> (0x80 | (c & 0x3F));
		}
		else
		{
			// Three bytes for the remaining units: for example 0x20AC gives 0xE2 0x82 0xAC.
			result += static_cast<char> (0xE0 | (c >> 12));
			result += static_cast<char> (0x80 | ((c >> 6) & 0x3F));
			result += static_cast<char> (0x80 | (c & 0x3F));
		}
	}
	return result;
}

// The meter scale of the processor: a peak in dBFS as a normalized value.
float levelValue (double dB)
{
	// The offset above the floor as a share of the range, clamped, so a peak below the floor reads
	// 0 and one above the top of the range reads 1.
	return static_cast<float> (std::clamp ((dB - kMeterFloorDb) / kMeterRangeDb, 0.0, 1.0));
}
} // namespace

//------------------------------------------------------------------------
EditorSnapshot::EditorSnapshot ()
{
	controller = new LumBraskController;
	controller->initialize (nullptr); // registers the custom views as well
}

//------------------------------------------------------------------------
EditorSnapshot::~EditorSnapshot ()
{
	if (frame)
		frame->forget ();
	if (description)
		description->forget ();
	// The frame and description have been released just above, so no bound control or display
	// function can reach the controller after it terminates.
	controller->terminate ();
	controller->release ();
}

//------------------------------------------------------------------------
bool EditorSnapshot::load (const std::string& folder, std::string& error)
{
	const std::string resourceFolder = std::filesystem::absolute (folder).string ();
	// The base path is set before parsing so the bitmaps named in the description resolve inside
	// this absolute folder.
	CBitmap::setResourceBasePath (resourceFolder);
	description = new UIDescription (CResourceDescription (resourceFolder + "/lumbraskeditor.uidesc"));
	if (!description->parse ())
	{
		error = description->getLastError ();
		return false;
	}
	auto view = description->createView ("view", nullptr);
	// A view built while the description recorded an error still counts as a failure; it is
	// released here because the frame does not own it yet.
	if (view == nullptr || !description->getLastError ().empty ())
	{
		error = description->getLastError ();
		if (view)
			view->forget ();
		return false;
	}
	// A template that is not a container leaves root null, so no controls are collected or bound.
	root = view->asViewContainer ();
	// No parent window is given, so the frame exists only offscreen at the template's own size.
	frame = new CFrame (view->getViewSize (), nullptr);
	frame->addView (view);
	if (root)
		collect (root);

	// the parameter binding: listener, range and value from the parameter, value text
	for (auto control : controls)
	{
		const int32_t tag = control->getTag ();
		// Tags outside the parameter range and text labels keep their own listener and range.
		if (tag < 0 || tag >= static_cast<int32_t> (kNumParams) || dynamic_cast<CTextLabel*> (control))
			continue;
		control->setListener (this);
		// A 0..1 range makes the control's value equal to the parameter's normalized value.
		control->setMin (0.f);
		control->setMax (1.f);
		const auto id = static_cast<Steinberg::Vst::ParamID> (tag);
		// The default is the controller's value at load time.
		control->setDefaultValue (static_cast<float> (controller->getParamNormalized (id)));
		if (auto display = dynamic_cast<CParamDisplay*> (control))
		{
			// Displays show the controller's own text for a value; the lambda captures this, so it
			// is only valid while the snapshot lives.
			display->setValueToStringFunction2 (
			    [this, tag] (float value, std::string& result, CParamDisplay*) {
				    result = valueText (tag, value);
				    return true;
			    });
		}
	}
	// This runs after binding so that the displays already format through valueText when the first
	// values arrive.
	for (int32_t tag = 0; tag < static_cast<int32_t> (kNumParams); ++tag)
		setParameter (tag, controller->getParamNormalized (static_cast<Steinberg::Vst::ParamID> (tag)));
	return true;
}

//------------------------------------------------------------------------
void EditorSnapshot::collect (CView* view)
{
	if (auto control = dynamic_cast<CControl*> (view))
		controls.push_back (control);
	if (auto container = view->asViewContainer ())
	{
		for (uint32_t i = 0; i < container->getNbViews (); ++i)
			collect (container->getView (i));
	}
}

//------------------------------------------------------------------------
std::vector<CControl*> EditorSnapshot::controlsWithTag (int32_t tag) const
{
	std::vector<CControl*> result;
	for (auto control : controls)
		if (control->getTag () == tag && !dynamic_cast<CTextLabel*> (control))
			result.push_back (control);
	return result;
}

//------------------------------------------------------------------------
std::string EditorSnapshot::valueText (int32_t tag, double normalized) const
{
	Steinberg::Vst::String128 text {};
	if (controller->getParamStringByValue (static_cast<Steinberg::Vst::ParamID> (tag), normalized,
	                                       text) != Steinberg::kResultOk)
		return {};
	return toUtf8 (text);
}

//------------------------------------------------------------------------
void EditorSnapshot::setParameter (int32_t tag, double normalized)
{
	const auto id = static_cast<Steinberg::Vst::ParamID> (tag);
	controller->setParamNormalized (id, normalized);
	// The value is read back so that the controls show what the controller stored rather than the
	// value that was requested.
	const double value = controller->getParamNormalized (id);
	for (auto control : controlsWithTag (tag))
	{
		control->setValueNormalized (static_cast<float> (value));
		// This marks the control for redraw, so the next render shows the new value.
		control->invalid ();
	}
}

//------------------------------------------------------------------------
void EditorSnapshot::valueChanged (CControl* control)
{
	const int32_t tag = control->getTag ();
	const auto id = static_cast<Steinberg::Vst::ParamID> (tag);
	controller->setParamNormalized (id, control->getValueNormalized ());
	const double value = controller->getParamNormalized (id);
	for (auto other : controlsWithTag (tag))
	{
		// The edited control already shows its value; only its other views are updated.
		if (other == control)
			continue;
		other->setValueNormalized (static_cast<float> (value));
		other->invalid ();
	}
}

//------------------------------------------------------------------------
bool EditorSnapshot::render (const std::string& path, double zoom, double contentScale)
{
	// If the zoom cannot be set, the method returns false without writing a file.
	if (!frame || !frame->setZoom (zoom))
		return false;
	return renderFrameToPNG (frame, path.c_str (), contentScale);
}

//------------------------------------------------------------------------
void feedMeters (EditorSnapshot& snapshot)
{
	// Peaks in dBFS pass through the meter scale, so -6.2 dB maps to its share between the floor
	// and the top of the range.
	snapshot.setParameter (static_cast<int32_t> (kParamInputMeterL), levelValue (-6.2));
	snapshot.setParameter (static_cast<int32_t> (kParamInputMeterR), levelValue (-7.9));
	// Gain reduction is normalized against kMaxGainReductionDb, giving 2.5 dB as a fraction of
	// that maximum.
	snapshot.setParameter (static_cast<int32_t> (kParamGainReduction), 2.5 / kMaxGainReductionDb);
	snapshot.setParameter (static_cast<int32_t> (kParamOutputMeterL), levelValue (-1.1));
	snapshot.setParameter (static_cast<int32_t> (kParamOutputMeterR), levelValue (-2.4));
}

//------------------------------------------------------------------------
} // namespace Talven
