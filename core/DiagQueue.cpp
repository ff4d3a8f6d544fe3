#include "core/DiagQueue.h"

namespace tarven::diag
{
EventQueue::EventQueue()
    : cells (std::make_unique<Cell[]> (kPositions))
{
}

bool EventQueue::push (const Ev& event) noexcept
{
    // Positions count up and wrap at 2^32, a multiple of the ring size.
    auto position = writeEnd.load (std::memory_order_acquire);
    for (;;)
    {
        const auto waiting = (int32_t) (position - readStart.load (std::memory_order_acquire));
        if (waiting >= (int32_t) kMaxWaiting)
        {
            // Full, unless our view of the write end is out of date.
            const auto fresh = writeEnd.load (std::memory_order_acquire);
            if (fresh == position)
                return false;
            position = fresh;
            continue;
        }
        if (writeEnd.compare_exchange_weak (position, position + 1, std::memory_order_acq_rel,
                                            std::memory_order_acquire))
            break;
    }

    auto& cell = cells[position & (kPositions - 1)];
    cell.event = event;
    cell.ready.store (1, std::memory_order_release);
    return true;
}
} // namespace tarven::diag
