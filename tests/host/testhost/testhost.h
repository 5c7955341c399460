//------------------------------------------------------------------------
// Test host: one include for everything.
//
// A small, generic VST3 host for tests and benchmarks. It loads a built
// bundle the way a host does, reads its factory, creates and drives its
// components, and supplies the host-side objects that process() and the
// state calls need. It knows nothing of any particular plug-in.
//
//   pluginmodule.h     PluginModule: dlopen, ModuleEntry, GetPluginFactory, factory helpers
//   hostcontext.h      HostContext: IHostApplication for initialize()
//   parameterchanges.h ParameterChanges / ParamValueQueue (preallocated)
//   memorystream.h     MemoryStream: IBStream over bytes, with fault variants
//   processharness.h   ProcessHarness (buffers + ProcessData), ProcessorSession (call order)
//   alloccounter.h     AllocationScope: counts heap allocations on this thread
//
// All names live in namespace TestHost.
//------------------------------------------------------------------------
#pragma once

#include "testhost/alloccounter.h"
#include "testhost/hostcontext.h"
#include "testhost/memorystream.h"
#include "testhost/parameterchanges.h"
#include "testhost/pluginmodule.h"
#include "testhost/processharness.h"
