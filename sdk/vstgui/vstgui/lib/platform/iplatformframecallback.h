// What a platform frame calls on its CFrame.
#pragma once

#include "../crect.h"
#include "../events.h"
#include "../vstguifwd.h"

namespace VSTGUI {

//------------------------------------------------------------------------
class IPlatformFrameCallback
{
public:
	virtual ~IPlatformFrameCallback () noexcept = default;
	/** Draw the part rect (frame coordinates) into context. */
	virtual void platformDrawRect (CDrawContext* context, const CRect& rect) = 0;
	/** Dispatch input, positions in frame coordinates. */
	virtual void platformOnEvent (Event& event) = 0;
	virtual void platformOnActivate (bool state) = 0;
	virtual void platformOnWindowActivate (bool state) = 0;
	virtual void platformScaleFactorChanged (double newScaleFactor) = 0;
};

//------------------------------------------------------------------------
} // VSTGUI
