// Offscreen drawing: COffscreenContext (declared with CDrawContext) and helpers
// that render a whole frame into a bitmap or a PNG file, for tests and previews.
#pragma once

#include "cdrawcontext.h"

namespace VSTGUI {

//------------------------------------------------------------------------
/** Draws the frame (at its zoom) into a new bitmap of the frame's size times scaleFactor
    pixels; null for a null frame or an empty size. Main thread. */
SharedPointer<CBitmap> renderFrameOffscreen (CFrame* frame, double scaleFactor = 1.);

/** Renders the frame as with renderFrameOffscreen and writes it to path as a PNG file;
    false when nothing could be rendered or the file could not be written. */
bool renderFrameToPNG (CFrame* frame, UTF8StringPtr path, double scaleFactor = 1.);

//------------------------------------------------------------------------
} // VSTGUI
