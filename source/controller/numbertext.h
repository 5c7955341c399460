//------------------------------------------------------------------------
// LumBrask: reading the number at the start of a text that a host or the
// editor hands to a parameter.
//------------------------------------------------------------------------
#pragma once

#include "pluginterfaces/vst/vsttypes.h"

namespace Talven {

/** The leading number of a NUL-terminated UTF-16 text, read as
    UString::scanFloat reads it (what follows the number is ignored).
    False, with x untouched, when the text holds no number. Any UTF-16 text
    is answered: an unpaired surrogate counts as one more non-digit. The
    text must not be null. */
bool scanNumber (const Steinberg::Vst::TChar* text, double& x);

} // namespace Talven
