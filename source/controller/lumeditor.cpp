//------------------------------------------------------------------------
// LumBrask: the editor view.
//------------------------------------------------------------------------
#include "controller/lumeditor.h"

#include <cstdio>

namespace Talven {

using namespace VSTGUI;

// Zoom factors that createEditorView hands to each new editor as its allowed list; the custom
// context menu offers one entry per factor, in this order.
const std::vector<double> kZoomFactors = {0.5, 0.75, 1.0, 1.25};

//------------------------------------------------------------------------
LumEditor::LumEditor (Steinberg::Vst::EditController* controller, UTF8StringPtr templateName,
                      UTF8StringPtr xmlFile)
: VST3Editor (controller, templateName, xmlFile)
{
}

//------------------------------------------------------------------------
LumEditor::~LumEditor () noexcept = default;

//------------------------------------------------------------------------
Steinberg::tresult PLUGIN_API LumEditor::canResize () { return Steinberg::kResultFalse; }

//------------------------------------------------------------------------
void LumEditor::onMouseEvent (MouseEvent& event, CFrame* frame)
{
	// Only a mouse-down with button state 8 and a non-empty zoom list takes the path below; every
	// other event goes to VST3Editor unchanged.
	if (event.type != EventType::MouseDown || event.buttonState.value () != 8u ||
	    allowedZoomFactors.empty ())
	{
		VST3Editor::onMouseEvent (event, frame);
		return;
	}
	// A copy, because allowedZoomFactors is cleared before the call while zoomEntries and restore
	// still read the list. It is declared before restore, so it outlives restore's destructor.
	const std::vector<double> factors = allowedZoomFactors;
	// Wraps the current delegate and takes the current zoom factor, which decides the checked
	// entry.
	ZoomEntries zoomEntries (delegate, &factors, getZoomFactor ());

	// For the length of the call the editor's delegate is zoomEntries and the list is
	// empty, so that VST3Editor adds no "UI Zoom" submenu; the guard puts both back
	// however the call ends.
	struct Restore
	{
		LumEditor& editor;
		IVST3EditorDelegate* keptDelegate;
		const std::vector<double>& factors;
		~Restore ()
		{
			editor.delegate = keptDelegate;
			editor.allowedZoomFactors = factors;
		}
	} restore {*this, delegate, factors};
	// VST3Editor now asks zoomEntries for the context menu, which forwards to the kept delegate.
	delegate = &zoomEntries;
	allowedZoomFactors.clear ();
	VST3Editor::onMouseEvent (event, frame);
}

//------------------------------------------------------------------------
bool LumEditor::ZoomEntries::findParameter (const CPoint& pos, Steinberg::Vst::ParamID& paramID,
                                            VST3Editor* editor)
{
	// Forwards to the wrapped delegate; with none, no parameter is found.
	return wrappedDelegate ? wrappedDelegate->findParameter (pos, paramID, editor) : false;
}

//------------------------------------------------------------------------
bool LumEditor::ZoomEntries::isPrivateParameter (const Steinberg::Vst::ParamID paramID)
{
	return wrappedDelegate ? wrappedDelegate->isPrivateParameter (paramID) : false;
}

//------------------------------------------------------------------------
COptionMenu* LumEditor::ZoomEntries::createContextMenu (const CPoint& pos, VST3Editor* editor)
{
	// The wrapped delegate's menu, or a new empty one. A separator is added only when that menu
	// already has entries.
	COptionMenu* menu = wrappedDelegate ? wrappedDelegate->createContextMenu (pos, editor) : nullptr;
	if (!menu)
		menu = new COptionMenu ();
	else if (menu->getNbEntries () > 0)
		menu->addSeparator ();

	int32_t index = 0;
	for (double factor : *zoomFactors)
	{
		// Rounded to a whole percent: 0.75 gives 75.5, truncated to 75, shown as "UI Zoom 75%".
		const auto percent = static_cast<int32_t> (100. * factor + 0.5);
		char text[32];
		std::snprintf (text, sizeof (text), "UI Zoom %d%%", percent);
		CCommandMenuItem::Desc desc;
		desc.title = text;
		desc.commandCategory = "Zoom";
		desc.commandName = text;
		desc.target = editor ? static_cast<ICommandMenuItemTarget*> (editor) : nullptr;
		// The tag is the factor's position in the list.
		desc.tag = index++;
		auto item = menu->addEntry (new CCommandMenuItem (std::move (desc)));
		// Exact comparison, so an entry is checked only when the current factor equals a listed
		// one.
		if (item && factor == currentZoomFactor)
			item->setChecked (true);
	}
	return menu;
}

//------------------------------------------------------------------------
} // namespace Talven
