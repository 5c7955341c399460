// Frame coordinates to a platform window's device pixels, the same on every platform:
// a window's size is whole device pixels (1 to 32767, what X11 and Win32 windows can be),
// an invalid rectangle covers every device pixel it touches.
#pragma once

#include "../crect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace VSTGUI {

//------------------------------------------------------------------------
inline int32_t toWindowPixels (CCoord v, double scale)
{
	const double px = std::round (v * scale);
	if (!(px >= 1.))
		return 1;
	return static_cast<int32_t> (std::min (px, 32767.));
}

//------------------------------------------------------------------------
inline CRect toDevicePixelsOutward (const CRect& rect, double scale)
{
	return CRect (std::floor (rect.left * scale), std::floor (rect.top * scale), std::ceil (rect.right * scale),
	              std::ceil (rect.bottom * scale));
}

//------------------------------------------------------------------------
} // VSTGUI
