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
	// A value far outside 0..1 would take hundreds of digits: such a value
	// is shown in exponent form instead ("1.0000e+300"). Either text is
	// bounded by the buffer and never copied past String128.
	const int digits = static_cast<int> (precision);
	char text[128] = {};
	const int length = std::snprintf (text, sizeof (text), "%.*f", digits, valueNormalized);
	if (length < 0 || length >= static_cast<int> (sizeof (text)))
		std::snprintf (text, sizeof (text), "%.*e", digits, valueNormalized);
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
