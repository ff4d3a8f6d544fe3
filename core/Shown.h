#pragma once

#include <atomic>

namespace pelto
{
/** How the audio thread hands the window and the host's other threads a
    value of its own. Each value stands alone, so a release store does: a
    plain write here, where a sequentially consistent one would first wait
    for every earlier store of the block to drain. */
template <typename T, typename Value>
inline void show (std::atomic<T>& to, Value value) noexcept
{
    to.store (static_cast<T> (value), std::memory_order_release);
}
} // namespace pelto
