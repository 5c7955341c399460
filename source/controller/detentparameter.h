//------------------------------------------------------------------------
// LumBrask: the controller's parameter object for the ten stepped
// parameters. It knows its parameter's positions (detents), snaps every
// value to one of them, shows a detent as text and reads a typed text back
// into the nearest detent.
//------------------------------------------------------------------------
#pragma once

#include "params.h"

#include "public.sdk/source/vst/vstparameters.h"

namespace Talven {

//------------------------------------------------------------------------
/** How a detent's value is found and shown. */
enum DetentMode : int32
{
	kDetentDecibels = 0,  // valueTable[i] in dB: "0 dB", "+3 dB", "-11.5 dB"
	kDetentFrequency = 1, // valueTable[i] in Hz: "OFF", "50 Hz", "12 kHz"
	kDetentNumeric = 2    // numericBase + 0.25 * i: "2.50", "-5", "+0.25"
};

//------------------------------------------------------------------------
/** A stepped parameter: detent i is step i, at the normalized value
    i / (detentCount - 1). Plain and normalized values are the same number.
    Decibel and frequency modes need a table with detentCount entries,
    numeric mode needs none. All calls on the controller's (main) thread. */
//------------------------------------------------------------------------
class DetentParameter : public Steinberg::Vst::Parameter
{
public:
	using ParamValue = Steinberg::Vst::ParamValue;
	using TChar = Steinberg::Vst::TChar;
	using String128 = Steinberg::Vst::String128;

	/** valueTable is not owned: it points to one of the constant tables. */
	DetentParameter (DetentMode mode, const float* valueTable, int32 detentCount,
	                 int32 numericBase);
	~DetentParameter () override;

	/** Stores the detent nearest to v; true when the stored value changed. */
	bool setNormalized (ParamValue v) override;
	/** Text of the detent nearest to valueNormalized (not of the stored value). */
	void toString (ParamValue valueNormalized, String128 string) const override;
	/** Normalized value of the detent that a typed text names; false, with
	    valueNormalized untouched, for a null text or one without a number. */
	bool fromString (const TChar* string, ParamValue& valueNormalized) const override;

private:
	int32 detentIndex (ParamValue v) const;

	DetentMode mode;
	const float* valueTable;
	int32 detentCount;
	int32 numericBase;
};

//------------------------------------------------------------------------
} // namespace Talven
