//------------------------------------------------------------------------
// LumBrask: detent parameter (value texts, typed values, snapping).
//------------------------------------------------------------------------
#include "controller/detentparameter.h"
#include "controller/numbertext.h"

#include "pluginterfaces/base/fstrdefs.h"
#include "pluginterfaces/base/ustring.h"

#include <cmath>
#include <cstdio>

namespace Talven {

using namespace Steinberg;
using namespace Steinberg::Vst;

//------------------------------------------------------------------------
DetentParameter::DetentParameter (DetentMode mode, const float* valueTable, int32 detentCount,
                                  int32 numericBase)
: mode (mode), valueTable (valueTable), detentCount (detentCount), numericBase (numericBase)
{
}

//------------------------------------------------------------------------
DetentParameter::~DetentParameter () = default;

//------------------------------------------------------------------------
int32 DetentParameter::detentIndex (ParamValue v) const
{
	return normalizedToStep (v, detentCount);
}

//------------------------------------------------------------------------
bool DetentParameter::setNormalized (ParamValue v)
{
	if (detentCount < 2)
		return Parameter::setNormalized (0.0);
	return Parameter::setNormalized (stepToNormalized (detentIndex (v), detentCount));
}

//------------------------------------------------------------------------
void DetentParameter::toString (ParamValue valueNormalized, String128 string) const
{
	// 1. The detent that the value stands for.
	const int32 i = detentIndex (valueNormalized);

	// 2. Its text, in a fixed buffer: nothing is allocated here.
	char text[64] = {};
	switch (mode)
	{
		case kDetentNumeric:
		{
			const double d = i * 0.25 + numericBase;
			const bool whole = (i % 4) == 0;
			if (numericBase != 0 && d != 0.0)
				std::snprintf (text, sizeof (text), whole ? "%+.0f" : "%+.2f", d);
			else
				std::snprintf (text, sizeof (text), whole ? "%.0f" : "%.2f", d);
			break;
		}
		case kDetentFrequency:
		{
			const float c = valueTable[i];
			if (c <= 0.0f)
				std::snprintf (text, sizeof (text), "OFF");
			else if (c < 1000.0f)
				std::snprintf (text, sizeof (text), "%.0f Hz", static_cast<double> (c));
			else
				std::snprintf (text, sizeof (text), "%.0f kHz", static_cast<double> (c) / 1000.0);
			break;
		}
		case kDetentDecibels:
		{
			const float c = valueTable[i];
			if (c == 0.0f)
			{
				std::snprintf (text, sizeof (text), "0 dB");
				break;
			}
			// Whole decibels without a decimal, half steps with one.
			const float r = std::floor (c + 0.5f);
			const char* format = std::fabs (c - r) < 1e-4f ? "%+.0f dB" : "%+.1f dB";
			std::snprintf (text, sizeof (text), format, static_cast<double> (c));
			break;
		}
	}

	// 3. Widen byte by byte into the host's buffer, always terminated.
	UString (string, 128).fromAscii (text);
}

//------------------------------------------------------------------------
bool DetentParameter::fromString (const TChar* string, ParamValue& valueNormalized) const
{
	// 1. No text, no value.
	if (!string)
		return false;

	// 2. An 8-bit copy, for the look at the first character.
	char ascii[128] = {};
	UString (const_cast<TChar*> (string), 128).toAscii (ascii, 128);

	// 3. "off", "Off", "o"...: the first detent of a filter whose first
	//    detent switches it off.
	if (mode == kDetentFrequency && valueTable && valueTable[0] == 0.0f &&
	    (ascii[0] == 'O' || ascii[0] == 'o'))
	{
		valueNormalized = 0.0;
		return true;
	}

	// 4. The leading number; a unit after it (" dB", " kHz") is ignored.
	double x = 0.0;
	if (!scanNumber (string, x))
		return false;

	// 5. The nearest detent, ties to the lower one. A frequency may also be
	//    typed in kilohertz: 12 and 12000 both name 12000 Hz.
	double bestDistance = 1e30;
	int32 index = 0;
	for (int32 i = 0; i < detentCount; ++i)
	{
		const double t = mode == kDetentNumeric ? numericBase + 0.25 * i
		                                        : static_cast<double> (valueTable[i]);
		double distance = std::fabs (t - x);
		if (mode == kDetentFrequency)
			distance = std::fmin (std::fabs (t - 1000.0 * x), distance);
		if (distance < bestDistance)
		{
			index = i;
			bestDistance = distance;
		}
	}

	// 6. Its normalized value.
	valueNormalized = stepToNormalized (index, detentCount);
	return true;
}

//------------------------------------------------------------------------
} // namespace Talven
