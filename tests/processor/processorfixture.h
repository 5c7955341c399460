//------------------------------------------------------------------------
// Test helpers for the processor: the host's parameter queues, a block of
// audio with its buses, and a probe into the processor's meters and work
// buffers.
//------------------------------------------------------------------------
#pragma once

#include "processor/processor.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "public.sdk/source/common/memorystream.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

namespace Talven {

//------------------------------------------------------------------------
/** Looks into the processor's private meters, buffers and engine. */
class ProcessorProbe
{
public:
	explicit ProcessorProbe (LumBraskProcessor& p) : processor (p) {}

	std::size_t scratchInLength () const { return processor.scratchIn.size (); }
	std::size_t scratchOutLength () const { return processor.scratchOut.size (); }
	float held (int k) const { return processor.meterPeaks[k].load (); }
	void setHeld (int k, float value) { processor.meterPeaks[k].store (value); }
	float lastSent (int k) const { return processor.lastSentMeters[k]; }
	DspEngineHolder& engineHolder () { return processor.engineHolder; }
	const ParamSteps& engineSteps () { return processor.engineHolder.getEngine ().steps; }

private:
	LumBraskProcessor& processor;
};

} // namespace Talven

namespace ProcessorTest {

using namespace Steinberg;
using namespace Steinberg::Vst;

//------------------------------------------------------------------------
/** One parameter's queue; stack object, never deleted through release. */
class Queue final : public IParamValueQueue
{
public:
	struct Point
	{
		int32 offset;
		ParamValue value;
	};

	Queue (ParamID id, std::vector<Point> points = {}) : id (id), points (std::move (points)) {}

	ParamID PLUGIN_API getParameterId () override { return id; }
	int32 PLUGIN_API getPointCount () override { return static_cast<int32> (points.size ()); }
	tresult PLUGIN_API getPoint (int32 index, int32& offset, ParamValue& value) override
	{
		if (failGetPoint || index < 0 || index >= getPointCount ())
			return kResultFalse;
		offset = points[static_cast<size_t> (index)].offset;
		value = points[static_cast<size_t> (index)].value;
		return kResultOk;
	}
	tresult PLUGIN_API addPoint (int32 offset, ParamValue value, int32& index) override
	{
		index = getPointCount ();
		points.push_back ({offset, value});
		return kResultOk;
	}
	tresult PLUGIN_API queryInterface (const TUID, void** obj) override
	{
		*obj = nullptr;
		return kNoInterface;
	}
	uint32 PLUGIN_API addRef () override { return 1; }
	uint32 PLUGIN_API release () override { return 1; }

	ParamID id;
	std::vector<Point> points;
	bool failGetPoint = false;
};

//------------------------------------------------------------------------
/** The block's changes: inputs given up front, outputs collected. A null
    entry in `queues` stands for a queue the host cannot give. */
class Changes final : public IParameterChanges
{
public:
	int32 PLUGIN_API getParameterCount () override { return static_cast<int32> (queues.size ()); }
	IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
	{
		if (index < 0 || index >= getParameterCount ())
			return nullptr;
		return queues[static_cast<size_t> (index)];
	}
	IParamValueQueue* PLUGIN_API addParameterData (const ParamID& id, int32& index) override
	{
		++addCalls;
		if (refuseQueues)
			return nullptr;
		owned.emplace_back (id);
		index = static_cast<int32> (owned.size ()) - 1;
		return &owned.back ();
	}
	tresult PLUGIN_API queryInterface (const TUID, void** obj) override
	{
		*obj = nullptr;
		return kNoInterface;
	}
	uint32 PLUGIN_API addRef () override { return 1; }
	uint32 PLUGIN_API release () override { return 1; }

	/** The value reported for `id`, or -1 when none was. */
	double reported (ParamID id) const
	{
		for (const Queue& q : owned)
			if (q.id == id && !q.points.empty ())
				return q.points.back ().value;
		return -1.;
	}
	std::vector<ParamID> reportedIds () const
	{
		std::vector<ParamID> ids;
		for (const Queue& q : owned)
			ids.push_back (q.id);
		return ids;
	}
	void clearReports ()
	{
		owned.clear ();
		addCalls = 0;
	}

	std::vector<IParamValueQueue*> queues;
	std::deque<Queue> owned; // stable addresses
	bool refuseQueues = false;
	int addCalls = 0;
};

//------------------------------------------------------------------------
/** Host buffers of one block: an input and an output bus of 1 or 2 channels. */
struct Block
{
	Block (int32 inChannels, int32 outChannels, int32 numSamples)
	: in (static_cast<size_t> (inChannels), std::vector<float> (static_cast<size_t> (numSamples))),
	  out (static_cast<size_t> (outChannels), std::vector<float> (static_cast<size_t> (numSamples), 7.f))
	{
		for (auto& ch : in)
			inPtrs.push_back (ch.data ());
		for (auto& ch : out)
			outPtrs.push_back (ch.data ());
		inBus.numChannels = inChannels;
		inBus.channelBuffers32 = inPtrs.data ();
		outBus.numChannels = outChannels;
		outBus.channelBuffers32 = outPtrs.data ();
		outBus.silenceFlags = 0xFF;
		data.symbolicSampleSize = kSample32;
		data.numSamples = numSamples;
		data.numInputs = 1;
		data.numOutputs = 1;
		data.inputs = &inBus;
		data.outputs = &outBus;
		data.inputParameterChanges = &inChanges;
		data.outputParameterChanges = &outChanges;
	}

	Block (const Block&) = delete;
	Block& operator= (const Block&) = delete;

	/** A sine of `amplitude` on channel `ch`, `period` samples long, starting at its crest. */
	void sine (size_t ch, float amplitude, int period)
	{
		const double twoPi = 6.283185307179586;
		for (size_t i = 0; i < in[ch].size (); ++i)
			in[ch][i] = amplitude * static_cast<float> (std::cos (twoPi * static_cast<double> (i) / period));
	}

	std::vector<std::vector<float>> in;
	std::vector<std::vector<float>> out;
	std::vector<float*> inPtrs;
	std::vector<float*> outPtrs;
	AudioBusBuffers inBus;
	AudioBusBuffers outBus;
	Changes inChanges;
	Changes outChanges;
	ProcessData data;
};

//------------------------------------------------------------------------
/** A state stream of the given int32 values (little-endian, as on x86-64). */
inline std::vector<char> stateBytes (const std::vector<int32>& values)
{
	std::vector<char> bytes (values.size () * 4);
	std::memcpy (bytes.data (), values.data (), bytes.size ());
	return bytes;
}

} // namespace ProcessorTest
