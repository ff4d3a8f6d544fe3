#pragma once

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>

namespace tarven
{
/** The last 32 values the plug-in itself put into one parameter, with the time
    of each, so a value coming back from the host can be recognised as our own.
    Any thread may record and test; a pair read while it is being replaced is at
    worst one stale comparison. */
class EchoRing
{
public:
    static constexpr int kSize = 32;

    EchoRing() noexcept
    {
        for (auto& v : values)
            v.store (-1.0f, std::memory_order_relaxed);
        for (auto& t : times)
            t.store (-1.0e12, std::memory_order_relaxed);
    }

    void record (float value, double ms) noexcept
    {
        const auto index = (size_t) ((uint32_t) counter.fetch_add (1, std::memory_order_relaxed) % (uint32_t) kSize);
        values[index].store (value, std::memory_order_relaxed);
        times[index].store (ms, std::memory_order_relaxed);
    }

    /** True when some value recorded less than `maxAgeMs` before `nowMs` lies within `tolerance` of `value`. */
    bool holds (float value, double nowMs, double maxAgeMs, float tolerance) const noexcept
    {
        for (size_t i = 0; i < (size_t) kSize; ++i)
            if (nowMs - times[i].load (std::memory_order_relaxed) < maxAgeMs
                && std::abs (values[i].load (std::memory_order_relaxed) - value) <= tolerance)
                return true;
        return false;
    }

private:
    std::array<std::atomic<float>, kSize> values;
    std::array<std::atomic<double>, kSize> times;
    std::atomic<int32_t> counter { 0 };
};
} // namespace tarven
