//------------------------------------------------------------------------
// LumBrask: the editor view, built from the module's UI description.
//------------------------------------------------------------------------
#include "controller/editorview.h"

#include "controller/controller.h"
#include "controller/lumeditor.h"

namespace Talven {

//------------------------------------------------------------------------
Steinberg::IPlugView* createEditorView (LumBraskController* controller)
{
	auto editor = new LumEditor (controller, "view", "lumbraskeditor.uidesc");
	editor->setAllowedZoomFactors (kZoomFactors);
	editor->setZoomFactor (kInitialZoomFactor);
	// the reference of the new editor passes to the caller
	return editor;
}

//------------------------------------------------------------------------
} // namespace Talven
