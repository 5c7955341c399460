//------------------------------------------------------------------------
// LumBrask: a module built without the UI library (Windows, for now) has no
// editor view; the host shows its own parameter list instead.
//------------------------------------------------------------------------
#include "controller/editorview.h"

namespace Talven {

//------------------------------------------------------------------------
Steinberg::IPlugView* createEditorView (LumBraskController*)
{
	return nullptr;
}

//------------------------------------------------------------------------
} // namespace Talven
