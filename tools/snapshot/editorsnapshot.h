//------------------------------------------------------------------------
// LumBrask editor snapshot: builds the editor's template from a resource folder
// offscreen, with every control bound to a LumBraskController's parameter by its
// control tag as the editor's parameter binding does (values from the parameters,
// value readouts from the controller's own value text, edits back to the
// parameters), feeds the meters and renders PNG pictures at any zoom and content
// scale. Used by the README picture script and by the editor's tests.
//------------------------------------------------------------------------
#pragma once

#include "vstgui/lib/cframe.h"
#include "vstgui/lib/controls/ccontrol.h"
#include "vstgui/lib/controls/icontrollistener.h"
#include "vstgui/uidescription/uidescription.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Talven {

class LumBraskController;

//------------------------------------------------------------------------
class EditorSnapshot : public VSTGUI::IControlListener
{
public:
	EditorSnapshot ();
	~EditorSnapshot () override;

	/** Reads folder/lumbraskeditor.uidesc and builds template "view" in a frame; false
	    (with error) when the file or the template fails, or the description reports
	    anything (an unknown view, a missing bitmap). */
	bool load (const std::string& resourceFolder, std::string& error);

	VSTGUI::UIDescription* getDescription () const { return description; }
	VSTGUI::CFrame* getFrame () const { return frame; }
	VSTGUI::CViewContainer* getRoot () const { return root; }
	LumBraskController* getController () const { return controller; }

	/** Every control of the template that carries tag, in the order of the file. */
	std::vector<VSTGUI::CControl*> controlsWithTag (int32_t tag) const;
	/** Every control of the template (labels included), in the order of the file. */
	const std::vector<VSTGUI::CControl*>& allControls () const { return controls; }

	/** Sets parameter tag to a normalized value and shows it on its controls. */
	void setParameter (int32_t tag, double normalized);
	/** The controller's text for parameter tag at a normalized value. */
	std::string valueText (int32_t tag, double normalized) const;

	/** Renders the frame at zoom (editor zoom factor) and contentScale (the host's
	    scale factor) into a PNG file. */
	bool render (const std::string& path, double zoom, double contentScale);

	// IControlListener: the control's edits go to its parameter and its other views
	void valueChanged (VSTGUI::CControl* control) override;

private:
	void collect (VSTGUI::CView* view);

	LumBraskController* controller {nullptr};
	VSTGUI::UIDescription* description {nullptr};
	VSTGUI::CFrame* frame {nullptr};
	VSTGUI::CViewContainer* root {nullptr};
	std::vector<VSTGUI::CControl*> controls;
};

//------------------------------------------------------------------------
/** Meter values of a signal for the pictures: a loud master (input peaks near
    -6 dBFS, output near -1 dBFS, 2.5 dB of gain reduction). */
void feedMeters (EditorSnapshot& snapshot);

//------------------------------------------------------------------------
} // namespace Talven
