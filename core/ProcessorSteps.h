#pragma once

#include <cmath>

// Per-sample steps of the processor's chunks over buffers that never
// overlap: saying so lets each loop run as vectors without checking the
// buffers against each other on every call, which at short blocks costs as
// much as the loop. Always inlined, so they are built into each tuned copy
// of the steps that call them.

namespace processor_steps
{
[[gnu::always_inline]] inline void magnitudes (float* __restrict out, const float* __restrict in, int count) noexcept
{
    for (int j = 0; j < count; ++j)
        out[j] = std::abs (in[j]);
}

/** Both sides times a gain per sample. */
[[gnu::always_inline]] inline void applyGains (float* __restrict left, float* __restrict right, const float* __restrict gains,
                                               int count) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        left[j] *= gains[j];
        right[j] *= gains[j];
    }
}

/** Both sides times one gain. */
[[gnu::always_inline]] inline void applyGain (float* __restrict left, float* __restrict right, float gain, int count) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        left[j] *= gain;
        right[j] *= gain;
    }
}

/** Mid and side: width 1 keeps the image, 0 makes it mono, 1.5 widens it. */
[[gnu::always_inline]] inline void applyWidth (float* __restrict left, float* __restrict right, float width, int count) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        const float l = left[j], r = right[j];
        const float mid = 0.5f * (l + r);
        const float side = 0.5f * (l - r) * width;
        left[j] = mid + side;
        right[j] = mid - side;
    }
}
} // namespace processor_steps
