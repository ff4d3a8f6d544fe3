#pragma once

#include "core/DiagEvent.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace tarven::diag
{
/** The events waiting for the log thread: any number of audio threads push
    without waiting, one consumer takes them in order. A producer claims a
    position with a compare-and-swap and marks it ready once the event is
    written; the consumer stops at the first position not ready yet. */
class EventQueue
{
public:
    static constexpr uint32_t kPositions = 4096;
    static constexpr uint32_t kMaxWaiting = kPositions - 1;

    EventQueue();

    /** Copies the event in; false (the event dropped) when 4,095 already wait. */
    bool push (const Ev& event) noexcept;

    /** Hands every ready event, oldest first, to `visit`, then frees their
        positions; returns how many. One consumer at a time. */
    template <typename Visit>
    uint32_t takeAll (Visit&& visit)
    {
        const auto start = readStart.load (std::memory_order_relaxed);
        uint32_t n = 0;
        while (n < kMaxWaiting)
        {
            auto& cell = cells[(start + n) & (kPositions - 1)];
            if (cell.ready.load (std::memory_order_acquire) == 0)
                break;
            visit (cell.event);
            cell.ready.store (0, std::memory_order_relaxed);
            ++n;
        }
        readStart.store (start + n, std::memory_order_release);
        return n;
    }

private:
    struct Cell
    {
        std::atomic<uint32_t> ready { 0 };
        Ev event {};
    };

    std::atomic<uint32_t> readStart { 0 };
    std::atomic<uint32_t> writeEnd { 0 };
    std::unique_ptr<Cell[]> cells;
};
} // namespace tarven::diag
