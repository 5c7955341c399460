//------------------------------------------------------------------------
// ParameterChanges and ParamValueQueue: preallocated host-side queues.
//------------------------------------------------------------------------
#include "testhost/parameterchanges.h"

namespace TestHost {

using namespace Steinberg;
using namespace Steinberg::Vst;

//------------------------------------------------------------------------
// ParamValueQueue
//------------------------------------------------------------------------
ParamValueQueue::ParamValueQueue (int32 maxPoints)
{
	// The reserved capacity, at least one point, is the most addPoint will ever hold.
	points.reserve (static_cast<size_t> (maxPoints > 0 ? maxPoints : 1));
}

//------------------------------------------------------------------------
void ParamValueQueue::reset (ParamID id)
{
	// Keeps the reserved capacity and clears the getPoint fault.
	paramId = id;
	points.clear ();
	failGetPoint = false;
}

//------------------------------------------------------------------------
bool ParamValueQueue::lastValue (ParamValue& value) const
{
	if (points.empty ())
		return false;
	value = points.back ().value;
	return true;
}

//------------------------------------------------------------------------
int32 PLUGIN_API ParamValueQueue::getPointCount ()
{
	return static_cast<int32> (points.size ());
}

//------------------------------------------------------------------------
tresult PLUGIN_API ParamValueQueue::getPoint (int32 index, int32& sampleOffset, ParamValue& value)
{
	// With failGetPoint set, every index fails, even a valid one.
	if (failGetPoint || index < 0 || index >= getPointCount ())
		return kResultFalse;
	sampleOffset = points[static_cast<size_t> (index)].sampleOffset;
	value = points[static_cast<size_t> (index)].value;
	return kResultOk;
}

//------------------------------------------------------------------------
tresult PLUGIN_API ParamValueQueue::addPoint (int32 sampleOffset, ParamValue value, int32& index)
{
	// 1. Find the place that keeps the offsets in order; an equal offset replaces.
	size_t at = 0;
	// Linear scan to the first offset not below the new one: with points at 0 and 64, offset 32
	// goes to index 1 and offset 64 replaces the value at index 1.
	while (at < points.size () && points[at].sampleOffset < sampleOffset)
		++at;
	if (at < points.size () && points[at].sampleOffset == sampleOffset)
	{
		points[at].value = value;
		index = static_cast<int32> (at);
		return kResultOk;
	}

	// 2. Insert within the reserved storage only.
	if (points.size () >= points.capacity ())
		return kResultFalse;
	// Points at and after the index shift up by one; capacity was checked above, so the insert
	// does not reallocate.
	points.insert (points.begin () + static_cast<std::ptrdiff_t> (at), Point {sampleOffset, value});
	index = static_cast<int32> (at);
	return kResultOk;
}

//------------------------------------------------------------------------
tresult PLUGIN_API ParamValueQueue::queryInterface (const TUID iid, void** obj)
{
	if (!obj)
		return kInvalidArgument;
	*obj = nullptr;
	if (!iid)
		return kInvalidArgument;
	// The queue is returned without changing any reference count.
	if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) ||
	    FUnknownPrivate::iidEqual (iid, IParamValueQueue::iid))
	{
		*obj = static_cast<IParamValueQueue*> (this);
		return kResultOk;
	}
	return kNoInterface;
}

//------------------------------------------------------------------------
// ParameterChanges
//------------------------------------------------------------------------
ParameterChanges::ParameterChanges (int32 maxQueues, int32 maxPointsPerQueue)
{
	// At least one queue is made, each with room for maxPointsPerQueue points.
	const size_t n = static_cast<size_t> (maxQueues > 0 ? maxQueues : 1);
	queues.reserve (n);
	for (size_t i = 0; i < n; ++i)
		queues.emplace_back (maxPointsPerQueue);
}

//------------------------------------------------------------------------
void ParameterChanges::clear ()
{
	// Only queues in use are reset, to ID 0, and their reserved storage is kept for the next
	// block.
	for (int32 i = 0; i < used; ++i)
		queues[static_cast<size_t> (i)].reset (0);
	used = 0;
}

//------------------------------------------------------------------------
void ParameterChanges::clearFaults ()
{
	// Faults are cleared separately from clear(), so they survive from one block to the next until
	// this is called.
	nullQueueIndex = -1;
	refuseNewQueues = false;
}

//------------------------------------------------------------------------
bool ParameterChanges::addChange (ParamID id, ParamValue value, int32 sampleOffset)
{
	// Unlike addParameterData, this ignores refuseNewQueues; it returns false when every queue is
	// taken or the queue has no room for a new point.
	ParamValueQueue* queue = queueFor (id);
	if (!queue)
	{
		if (used >= static_cast<int32> (queues.size ()))
			return false;
		// Takes the next unused queue and counts it as used.
		queue = &queues[static_cast<size_t> (used++)];
		queue->reset (id);
	}
	int32 index = 0;
	return queue->addPoint (sampleOffset, value, index) == kResultOk;
}

//------------------------------------------------------------------------
ParamValueQueue* ParameterChanges::queueFor (ParamID id)
{
	for (int32 i = 0; i < used; ++i)
	{
		if (queues[static_cast<size_t> (i)].getParameterId () == id)
			return &queues[static_cast<size_t> (i)];
	}
	return nullptr;
}

//------------------------------------------------------------------------
const ParamValueQueue* ParameterChanges::queueFor (ParamID id) const
{
	// The const overload reuses the search of the non-const one, which modifies nothing.
	return const_cast<ParameterChanges*> (this)->queueFor (id);
}

//------------------------------------------------------------------------
bool ParameterChanges::lastValue (ParamID id, ParamValue& value) const
{
	const ParamValueQueue* queue = queueFor (id);
	return queue && queue->lastValue (value);
}

//------------------------------------------------------------------------
int32 ParameterChanges::pointCount (ParamID id) const
{
	const ParamValueQueue* queue = queueFor (id);
	return queue ? static_cast<int32> (queue->allPoints ().size ()) : 0;
}

//------------------------------------------------------------------------
std::vector<ParamID> ParameterChanges::ids () const
{
	std::vector<ParamID> result;
	// IDs come in the order their queues were first taken.
	for (int32 i = 0; i < used; ++i)
		result.push_back (queues[static_cast<size_t> (i)].id ());
	return result;
}

//------------------------------------------------------------------------
ParamValueQueue* ParameterChanges::queueAt (int32 index)
{
	// Only queues in use, indices 0 to used - 1, are reachable.
	if (index < 0 || index >= used)
		return nullptr;
	return &queues[static_cast<size_t> (index)];
}

//------------------------------------------------------------------------
IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData (int32 index)
{
	// The fault hides the queue at nullQueueIndex even when it exists; the value -1 set by
	// clearFaults matches no valid index.
	if (index == nullQueueIndex)
		return nullptr;
	return queueAt (index);
}

//------------------------------------------------------------------------
IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData (const ParamID& id, int32& index)
{
	// The same ID always gets the same queue within one block.
	for (int32 i = 0; i < used; ++i)
	{
		if (queues[static_cast<size_t> (i)].getParameterId () == id)
		{
			index = i;
			return &queues[static_cast<size_t> (i)];
		}
	}
	// refuseNewQueues stops only new IDs; an ID already in use got its queue in the loop above.
	if (refuseNewQueues || used >= static_cast<int32> (queues.size ()))
		return nullptr;
	// The index is taken before used is incremented, so it names the queue returned.
	index = used;
	ParamValueQueue& queue = queues[static_cast<size_t> (used++)];
	queue.reset (id);
	return &queue;
}

//------------------------------------------------------------------------
tresult PLUGIN_API ParameterChanges::queryInterface (const TUID iid, void** obj)
{
	if (!obj)
		return kInvalidArgument;
	*obj = nullptr;
	if (!iid)
		return kInvalidArgument;
	if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) ||
	    FUnknownPrivate::iidEqual (iid, IParameterChanges::iid))
	{
		*obj = static_cast<IParameterChanges*> (this);
		return kResultOk;
	}
	return kNoInterface;
}

//------------------------------------------------------------------------
} // namespace TestHost
