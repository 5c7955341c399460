//------------------------------------------------------------------------
// LumBrask: the processor state stream (ProcessorState).
//
// 22 little-endian int32 values, 88 bytes:
//   version (kProcessorStateVersion), count (10),
//   then for each parameter of kStateOrder: {step count, step index}.
// Each step travels with the step count it was saved under, so a state
// saved under another step count is rescaled when it is read.
// The processor writes it; the processor and the controller read it.
//------------------------------------------------------------------------
#pragma once

#include "params.h"

namespace Steinberg { class IBStreamer; }

namespace Talven {

inline constexpr int32 kProcessorStateVersion = 1;

//------------------------------------------------------------------------
/** Writes the ten steps of `steps` as the state stream, each clamped to its
    parameter's range. Every value is offered to the stream even after one
    failed; returns false when any write was refused or took fewer bytes
    than offered. Main thread. */
bool writeProcessorState (Steinberg::IBStreamer& streamer, const ParamSteps& steps);

/** Reads a state stream from the streamer's current position (the caller
    sets it up over a non-null stream with kLittleEndian).
    On entry `steps` holds what each parameter keeps when the stream has no
    pair for it. Returns false, leaving `steps` untouched, when the version
    cannot be read or is not positive, when the count cannot be read, or
    when the stream ends before or inside its first pair. Otherwise stores
    every pair read (rescaled to the current step counts, clamped) and
    returns true. Pairs beyond the tenth are read and dropped; a stream
    ending inside a later pair keeps the pairs read before it. Main thread. */
bool readProcessorState (Steinberg::IBStreamer& streamer, ParamSteps& steps);

//------------------------------------------------------------------------
} // namespace Talven
