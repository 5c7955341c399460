//------------------------------------------------------------------------
// LumBrask: the editor view that the controller hands to the host. Built with
// the UI library it is a LumEditor; a module built without one has no editor.
//------------------------------------------------------------------------
#pragma once

#include "pluginterfaces/gui/iplugview.h"

namespace Talven {

class LumBraskController;

/** A new editor for the controller, with one reference for the caller, or null
    when the module has no editor. Main thread. */
Steinberg::IPlugView* createEditorView (LumBraskController* controller);

//------------------------------------------------------------------------
} // namespace Talven
