// Rendering a frame offscreen.
#include "coffscreencontext.h"
#include "cbitmap.h"
#include "cframe.h"

namespace VSTGUI {

//------------------------------------------------------------------------
SharedPointer<CBitmap> renderFrameOffscreen (CFrame* frame, double scaleFactor)
{
	if (!frame)
		return nullptr;
	// The frame is drawn at the origin of the new context, whatever position its view rect has;
	// only the size is used.
	const CRect frameRect = frame->getViewSize ();
	auto context = COffscreenContext::create (frameRect.getSize (), scaleFactor);
	if (!context)
		return nullptr;
	context->beginDraw ();
	frame->platformDrawRect (context, CRect (CPoint (0., 0.), frameRect.getSize ()));
	context->endDraw ();
	// shared () takes its own reference, so the bitmap outlives the context that drew it.
	return shared (context->getBitmap ());
}

//------------------------------------------------------------------------
bool renderFrameToPNG (CFrame* frame, UTF8StringPtr path, double scaleFactor)
{
	auto bitmap = renderFrameOffscreen (frame, scaleFactor);
	// A null bitmap short-circuits, so nothing is written.
	return bitmap && bitmap->writePNG (path);
}

//------------------------------------------------------------------------
} // VSTGUI
