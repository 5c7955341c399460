// IFocusDrawing: a view that draws its own focus indicator shape.
#pragma once

#include "vstguifwd.h"

namespace VSTGUI {

//------------------------------------------------------------------------
class IFocusDrawing
{
public:
	virtual ~IFocusDrawing () noexcept = default;
	/** True to draw the focus shape over the view, false to draw it before (under) the view. */
	virtual bool drawFocusOnTop () = 0;
	/** Adds the focus shape (frame coordinates of the view's parent) to outPath; the frame
	    fills it even-odd with its focus colour. False: draw no focus. */
	virtual bool getFocusPath (CGraphicsPath& outPath) = 0;
};

//------------------------------------------------------------------------
} // VSTGUI
