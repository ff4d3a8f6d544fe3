#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tarven
{
/** A bounded lock-free queue over a fixed array: any number of threads may
    push at once, one thread pops. Every slot carries a sequence number, so a
    push claims its slot with one compare-and-swap and neither side ever waits
    for the other: a full queue refuses the push, and a slot claimed but not yet
    filled reads as empty until its writer is done. */
template <typename Item, size_t Capacity>
class MpscQueue
{
    static_assert (Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
    MpscQueue() noexcept
    {
        for (size_t i = 0; i < Capacity; ++i)
            cells[i].sequence.store (i, std::memory_order_relaxed);
    }

    MpscQueue (const MpscQueue&) = delete;
    MpscQueue& operator= (const MpscQueue&) = delete;

    /** Any thread. False when the queue is full (the item is dropped). */
    bool push (const Item& item) noexcept
    {
        auto position = pushPosition.load (std::memory_order_relaxed);

        for (;;)
        {
            auto& cell = cells[position & kMask];
            const auto sequence = cell.sequence.load (std::memory_order_acquire);
            const auto lag = (intptr_t) sequence - (intptr_t) position;

            if (lag == 0)
            {
                if (pushPosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
                {
                    cell.item = item;
                    cell.sequence.store (position + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (lag < 0)
            {
                return false;
            }
            else
            {
                position = pushPosition.load (std::memory_order_relaxed);
            }
        }
    }

    /** The one reading thread. False when nothing is ready. */
    bool pop (Item& item) noexcept
    {
        const auto position = popPosition.load (std::memory_order_relaxed);
        auto& cell = cells[position & kMask];

        if (cell.sequence.load (std::memory_order_acquire) != position + 1)
            return false;

        item = cell.item;
        cell.sequence.store (position + Capacity, std::memory_order_release);
        popPosition.store (position + 1, std::memory_order_relaxed);
        return true;
    }

    static constexpr size_t capacity() noexcept { return Capacity; }

private:
    static constexpr size_t kMask = Capacity - 1;

    struct Cell
    {
        std::atomic<size_t> sequence { 0 };
        Item item {};
    };

    std::array<Cell, Capacity> cells;
    alignas (64) std::atomic<size_t> pushPosition { 0 };
    alignas (64) std::atomic<size_t> popPosition { 0 };
};
} // namespace tarven
