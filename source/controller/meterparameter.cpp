//------------------------------------------------------------------------
// LumBrask: meter parameter (value texts and typed values).
//------------------------------------------------------------------------
#include "controller/meterparameter.h"

#include "controller/numbertext.h"

#include "pluginterfaces/base/ustring.h"

#include <cstdio>

namespace Talven {

using namespace Steinberg;
using namespace Steinberg::Vst;

//------------------------------------------------------------------------
void MeterParameter::toString (ParamValue valueNormalized, String128 string) const
{
	if (!string)
		return;
	// A value far outside 0..1 formats to hundreds of digits: the text is
	// cut to what String128 holds, never copied past it.
	char text[128] = {};
	std::snprintf (text, sizeof (text), "%.*f", static_cast<int> (precision), valueNormalized);
	UString (string, 128).fromAscii (text);
}

//------------------------------------------------------------------------
bool MeterParameter::fromString (const TChar* string, ParamValue& valueNormalized) const
{
	if (!string)
		return false;
	double x = 0.0;
	if (!scanNumber (string, x))
		return false;
	valueNormalized = x;
	return true;
}

//------------------------------------------------------------------------
} // namespace Talven
