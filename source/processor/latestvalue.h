//------------------------------------------------------------------------
// LumBrask: a wait-free hand-over of the newest value from one thread to
// another (a triple buffer).
//------------------------------------------------------------------------
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace Talven {

//------------------------------------------------------------------------
/** Passes the most recent value of a small, trivially copyable record from
    one producer thread to one consumer thread. Neither side ever waits,
    locks or allocates; values published in between two takes are skipped,
    only the newest arrives, and always whole.

    Three slots: the producer owns one, the consumer owns one, and the third
    sits in `middle` together with a flag saying whether it holds a value
    the consumer has not taken yet. Both sides swap their slot with the
    middle one by a single atomic exchange, which also orders the slot's
    contents between the two threads.

    A side may move to another thread only when the two threads are ordered
    by other means (the host's own synchronisation). */
//------------------------------------------------------------------------
template <typename T>
class LatestValue
{
	static_assert (std::is_trivially_copyable<T>::value, "slots are copied as plain data");

public:
	/** Producer thread: makes `value` the newest one. */
	void publish (const T& value)
	{
		slots[producerSlot] = value;
		const std::uint8_t previous =
		    middle.exchange (static_cast<std::uint8_t> (producerSlot | kFresh), std::memory_order_acq_rel);
		producerSlot = previous & kSlotMask;
	}

	/** Consumer thread: the newest value when one was published since the
	    last take, else nullptr. The pointer stays valid until the next take. */
	const T* take ()
	{
		if ((middle.load (std::memory_order_relaxed) & kFresh) == 0)
			return nullptr;
		const std::uint8_t previous = middle.exchange (consumerSlot, std::memory_order_acq_rel);
		consumerSlot = previous & kSlotMask;
		return &slots[consumerSlot];
	}

private:
	static constexpr std::uint8_t kSlotMask = 0x3;
	static constexpr std::uint8_t kFresh = 0x4;

	T slots[3] {};
	std::atomic<std::uint8_t> middle {1};
	std::uint8_t producerSlot = 0; // producer thread only
	std::uint8_t consumerSlot = 2; // consumer thread only
};

//------------------------------------------------------------------------
} // namespace Talven
