//------------------------------------------------------------------------
// LumBrask: the editor view. A VST3Editor built from "lumbraskeditor.uidesc"
// (template "view") that the host may not resize and whose context menu offers
// the zoom factors as flat entries "UI Zoom 50%" ... "UI Zoom 125%", the
// current one checked, in place of VST3Editor's "UI Zoom" submenu.
//------------------------------------------------------------------------
#pragma once

#include "vstgui/plugin-bindings/vst3editor.h"

#include <vector>

namespace Talven {

/** The zoom factors the context menu offers; an entry's tag is its index here. */
extern const std::vector<double> kZoomFactors;
/** The zoom factor of every new editor. */
constexpr double kInitialZoomFactor = 0.75;

//------------------------------------------------------------------------
class LumEditor : public VSTGUI::VST3Editor
{
public:
	/** controller: the edit controller; the two names are passed on unchanged. */
	LumEditor (Steinberg::Vst::EditController* controller, VSTGUI::UTF8StringPtr templateName,
	           VSTGUI::UTF8StringPtr xmlFile);

	/** The user may not resize the window: kResultFalse, open or not. */
	Steinberg::tresult PLUGIN_API canResize () override;
	/** A right click (that button alone, any modifiers) while there are allowed zoom
	    factors builds the context menu with the flat zoom entries; every other event
	    goes to VST3Editor unchanged. */
	void onMouseEvent (VSTGUI::MouseEvent& event, VSTGUI::CFrame* frame) override;

	//--------------------------------------------------------------------
	/** The delegate for the length of one right click: forwards the parameter lookup to
	    the editor's own delegate and appends the zoom entries to its menu. */
	struct ZoomEntries : VSTGUI::VST3EditorDelegate
	{
		ZoomEntries (VSTGUI::IVST3EditorDelegate* wrappedDelegate,
		             const std::vector<double>* zoomFactors, double currentZoomFactor)
		: wrappedDelegate (wrappedDelegate)
		, zoomFactors (zoomFactors)
		, currentZoomFactor (currentZoomFactor)
		{
		}
		~ZoomEntries () noexcept override = default;

		bool findParameter (const VSTGUI::CPoint& pos, Steinberg::Vst::ParamID& paramID,
		                    VSTGUI::VST3Editor* editor) override;
		bool isPrivateParameter (const Steinberg::Vst::ParamID paramID) override;
		/** The wrapped delegate's menu (or a new one), a separator when it has entries,
		    then one "UI Zoom %d%%" entry per factor; owned by the caller. */
		VSTGUI::COptionMenu* createContextMenu (const VSTGUI::CPoint& pos,
		                                        VSTGUI::VST3Editor* editor) override;

		VSTGUI::IVST3EditorDelegate* const wrappedDelegate;
		const std::vector<double>* const zoomFactors;
		const double currentZoomFactor;
	};

protected:
	~LumEditor () noexcept override;
};

//------------------------------------------------------------------------
} // namespace Talven
