#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pelto::vox
{
/** -120 dBFS: how close a resting chain stays to one that runs throughout. */
inline constexpr float kQuiet = 1.0e-6f;

/** The level under which the send and every tail count as silence for the
    rest: 18 dB under `kQuiet`, as the effects return their input at up to
    +11 dB (the main reverb at 3.5 times) and a reverb's many paths add up. */
inline constexpr float kRestLevel = kQuiet / 8.0f;

/** Index of the last sample of the block whose magnitude is above `level`;
    -1 for none (a NaN is never above). Looks at the last sample, then sixteen
    samples at a time from the end, so a loud block answers at once and a
    quiet one costs little. */
inline int lastAbove (const float* x, int count, float level = kRestLevel) noexcept
{
    // Most often, while sound plays, the very last sample answers.
    if (count > 0 && std::abs (x[count - 1]) > level)
        return count - 1;
    for (int end = count; end > 0; end -= 16)
    {
        const int begin = end > 16 ? end - 16 : 0;
        float largest = 0.0f;
        for (int i = begin; i < end; ++i)
            largest = std::abs (x[i]) > largest ? std::abs (x[i]) : largest;
        if (largest > level)
            for (int i = end - 1; i >= begin; --i)
                if (std::abs (x[i]) > level)
                    return i;
    }
    return -1;
}

/** Whether every sample of the block is zero (of either sign): exact silence,
    told from the bits with no branch per sample, so the loop runs as vectors. */
inline bool silent (const float* x, int count) noexcept
{
    uint32_t bits = 0;
    for (int i = 0; i < count; ++i)
    {
        uint32_t b;
        std::memcpy (&b, x + i, sizeof b);
        bits |= b;
    }
    return (bits & 0x7fffffffu) == 0;
}

/** `silent` of several blocks of one length, told in one pass over them. */
template <size_t N>
inline bool silentAll (const float* const (&blocks)[N], int count) noexcept
{
    uint32_t bits = 0;
    for (int i = 0; i < count; ++i)
        for (size_t k = 0; k < N; ++k)
        {
            uint32_t b;
            std::memcpy (&b, blocks[k] + i, sizeof b);
            bits |= b;
        }
    return (bits & 0x7fffffffu) == 0;
}

/** Index of the first sample of the block whose magnitude is above `level`; -1 for none. */
inline int firstAbove (const float* x, int count, float level = kRestLevel) noexcept
{
    for (int begin = 0; begin < count; begin += 16)
    {
        const int end = begin + 16 < count ? begin + 16 : count;
        float largest = 0.0f;
        for (int i = begin; i < end; ++i)
            largest = std::abs (x[i]) > largest ? std::abs (x[i]) : largest;
        if (largest > level)
            for (int i = begin; i < end; ++i)
                if (std::abs (x[i]) > level)
                    return i;
    }
    return -1;
}
} // namespace pelto::vox
