//------------------------------------------------------------------------
// ParameterChanges and ParamValueQueue: the host's side of
// ProcessData::inputParameterChanges / outputParameterChanges.
//
// All storage is reserved at construction: adding queues and points while a
// block is processed never allocates. Capacity limits are answered like a
// host answers them: addParameterData gives null when every queue is in use,
// addPoint gives kResultFalse when the queue is full.
//
// Queues keep their points in the order of sample offset; a point at an
// offset that is already present replaces that point's value (as the SDK's
// host classes do). getPoint on a bad index answers kResultFalse.
//
// Fault switches for tests of the plug-in's error paths (kept by clear ()):
//   ParameterChanges::setRefuseNewQueues (true)   addParameterData gives null
//   ParameterChanges::setNullQueueAt (i)          getParameterData (i) gives null
//   ParamValueQueue::setFailGetPoint (true)       getPoint answers kResultFalse
//
// Objects live on the stack or as members: addRef / release never delete.
//
// Thread: filled on the test's thread, read by process () on the same or the
// audio thread; one user at a time.
//------------------------------------------------------------------------
#pragma once

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <vector>

namespace TestHost {

//------------------------------------------------------------------------
class ParamValueQueue : public Steinberg::Vst::IParamValueQueue
{
public:
	struct Point
	{
		Steinberg::int32 sampleOffset;
		Steinberg::Vst::ParamValue value;
	};

	explicit ParamValueQueue (Steinberg::int32 maxPoints = 64);
	virtual ~ParamValueQueue () = default;

	/** Empties the queue and gives it a parameter ID; clears the fault switch. */
	void reset (Steinberg::Vst::ParamID id);
	Steinberg::Vst::ParamID id () const { return paramId; }
	Steinberg::int32 capacity () const { return static_cast<Steinberg::int32> (points.capacity ()); }
	const std::vector<Point>& allPoints () const { return points; }
	/** The last point's value; false when the queue is empty. */
	bool lastValue (Steinberg::Vst::ParamValue& value) const;

	void setFailGetPoint (bool state) { failGetPoint = state; }

	//--- IParamValueQueue ---
	Steinberg::Vst::ParamID PLUGIN_API getParameterId () override { return paramId; }
	Steinberg::int32 PLUGIN_API getPointCount () override;
	Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset,
	                                        Steinberg::Vst::ParamValue& value) override;
	Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 sampleOffset,
	                                        Steinberg::Vst::ParamValue value,
	                                        Steinberg::int32& index) override;

	//--- FUnknown ---
	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	Steinberg::uint32 PLUGIN_API addRef () override { return 1; }
	Steinberg::uint32 PLUGIN_API release () override { return 1; }

private:
	Steinberg::Vst::ParamID paramId {0};
	std::vector<Point> points;
	bool failGetPoint {false};
};

//------------------------------------------------------------------------
class ParameterChanges : public Steinberg::Vst::IParameterChanges
{
public:
	explicit ParameterChanges (Steinberg::int32 maxQueues = 32, Steinberg::int32 maxPointsPerQueue = 64);
	virtual ~ParameterChanges () = default;
	ParameterChanges (const ParameterChanges&) = delete;
	ParameterChanges& operator= (const ParameterChanges&) = delete;

	/** Drops every queue (storage kept); the fault switches stay as set. */
	void clear ();
	/** Turns both fault switches off. */
	void clearFaults ();

	/** Adds one point to the queue of id, making the queue when needed (host side of
	    filling inputParameterChanges). False when queues or points are exhausted. */
	bool addChange (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value,
	                Steinberg::int32 sampleOffset = 0);

	/** The queue for id, or null (read back outputParameterChanges). */
	ParamValueQueue* queueFor (Steinberg::Vst::ParamID id);
	const ParamValueQueue* queueFor (Steinberg::Vst::ParamID id) const;
	/** The last point's value of id's queue; false when there is no point for id. */
	bool lastValue (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue& value) const;
	/** Points in id's queue (0 when there is no queue). */
	Steinberg::int32 pointCount (Steinberg::Vst::ParamID id) const;
	/** The IDs of the queues in use, in queue order. */
	std::vector<Steinberg::Vst::ParamID> ids () const;
	/** The queue at index (as getParameterData, without the fault switch). */
	ParamValueQueue* queueAt (Steinberg::int32 index);

	void setRefuseNewQueues (bool state) { refuseNewQueues = state; }
	/** getParameterData (index) answers null for this index (-1: none). */
	void setNullQueueAt (Steinberg::int32 index) { nullQueueIndex = index; }

	//--- IParameterChanges ---
	Steinberg::int32 PLUGIN_API getParameterCount () override { return used; }
	Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
	Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id,
	                                                               Steinberg::int32& index) override;

	//--- FUnknown ---
	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	Steinberg::uint32 PLUGIN_API addRef () override { return 1; }
	Steinberg::uint32 PLUGIN_API release () override { return 1; }

private:
	std::vector<ParamValueQueue> queues;
	Steinberg::int32 used {0};
	Steinberg::int32 nullQueueIndex {-1};
	bool refuseNewQueues {false};
};

//------------------------------------------------------------------------
} // namespace TestHost
