//------------------------------------------------------------------------
// LumBrask: the controller's parameter object for the five read-only
// meters. Its value is shown as the plain number, four decimals.
//------------------------------------------------------------------------
#pragma once

#include "public.sdk/source/vst/vstparameters.h"

namespace Talven {

//------------------------------------------------------------------------
/** A plain parameter whose texts stay within the host's buffer for every
    value and never throw: toString writes at most 127 characters and a
    terminator, fromString answers false for a null text or one without a
    number. Main thread. */
//------------------------------------------------------------------------
class MeterParameter : public Steinberg::Vst::Parameter
{
public:
	using ParamValue = Steinberg::Vst::ParamValue;
	using TChar = Steinberg::Vst::TChar;
	using String128 = Steinberg::Vst::String128;

	/** Parameter's own constructor: title, tag, units, default, step count,
	    flags, unit, short title. */
	using Parameter::Parameter;

	/** "%.4f" of the value (4 being the display precision); a value whose
	    text would not fit String128 in that form shows as "%.4e". */
	void toString (ParamValue valueNormalized, String128 string) const override;
	/** The leading number of the text, taken as it is. */
	bool fromString (const TChar* string, ParamValue& valueNormalized) const override;
};

//------------------------------------------------------------------------
} // namespace Talven
