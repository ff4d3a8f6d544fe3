#pragma once

// The reverbs' modulators one sample on, and their steps while the reverbs
// stand still: shared by the reverb's own code and by a caller that steps a
// recursion of its own in the same loop (see FdnReverb::idleTogether).

#include "core/vox/FdnReverb.h"
#include "core/vox/Lanes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace pelto::vox
{
namespace modulators
{
constexpr int32_t kRenormalisePeriod = 4096;

/** The modulators' phase one sample on; renormalised every 4,096 samples so
    rounding cannot make them grow or shrink. */
[[gnu::always_inline]] inline void rotate (lanes::Float8& c, lanes::Float8& s, const lanes::Float8& cs, const lanes::Float8& ss) noexcept
{
    const lanes::Float8 nc = c * cs - s * ss;
    s = s * cs + c * ss;
    c = nc;
}

[[gnu::always_inline]] inline void renormalise (lanes::Float8& c, lanes::Float8& s) noexcept
{
    for (int j = 0; j < FdnReverb::kLines; ++j)
    {
        const float norm = std::sqrt (c[j] * c[j] + s[j] * s[j]);
        c[j] /= norm;
        s[j] /= norm;
    }
}

/** A step that does nothing, for the modulators alone. */
struct NothingAlongside
{
    void operator()() const noexcept {}
};

/** The modulator steps of `idle` for N reverbs at once, each with its own
    renormalisation points, and `alongside` once a sample. */
template <size_t N, typename Step>
[[gnu::always_inline]] inline void idleInterleaved (lanes::Float8 (&c)[N], lanes::Float8 (&s)[N], const lanes::Float8 (&cs)[N],
                                                    const lanes::Float8 (&ss)[N], int32_t (&counter)[N], int count,
                                                    Step& alongside) noexcept
{
    for (int remaining = count; remaining > 0;)
    {
        int n = remaining;
        for (size_t r = 0; r < N; ++r)
            n = std::min (n, (int) (kRenormalisePeriod - counter[r]));
        // Alone, two steps a turn, so that each step's phases land in the
        // registers the other's came from and none needs copying aside. With
        // a step alongside, one a turn: two would leave the caller's
        // recursion no registers, and its chain would wait on the stack.
        int i = 0;
        if constexpr (std::is_same_v<Step, NothingAlongside>)
        {
            for (; i + 2 <= n; i += 2)
                for (int step = 0; step < 2; ++step)
                    for (size_t r = 0; r < N; ++r)
                        rotate (c[r], s[r], cs[r], ss[r]);
        }
        for (; i < n; ++i)
        {
            for (size_t r = 0; r < N; ++r)
                rotate (c[r], s[r], cs[r], ss[r]);
            alongside();
        }
        remaining -= n;
        for (size_t r = 0; r < N; ++r)
        {
            counter[r] += n;
            if (counter[r] >= kRenormalisePeriod)
            {
                counter[r] = 0;
                renormalise (c[r], s[r]);
            }
        }
    }
}

} // namespace modulators

template <size_t N, typename Step>
[[gnu::always_inline]] inline void FdnReverb::idleGroup (FdnReverb* const* reverbs, int count, Step& alongside) noexcept
{
    using lanes::Float8;
    Float8 c[N], s[N], cs[N], ss[N];
    int32_t counter[N];
    for (size_t r = 0; r < N; ++r)
    {
        lanes::load (c[r], reverbs[r]->modCos);
        lanes::load (s[r], reverbs[r]->modSin);
        lanes::load (cs[r], reverbs[r]->modCosStep);
        lanes::load (ss[r], reverbs[r]->modSinStep);
        counter[r] = reverbs[r]->modCounter;
    }
    modulators::idleInterleaved (c, s, cs, ss, counter, count, alongside);
    for (size_t r = 0; r < N; ++r)
    {
        lanes::store (reverbs[r]->modCos, c[r]);
        lanes::store (reverbs[r]->modSin, s[r]);
        reverbs[r]->modCounter = counter[r];
        reverbs[r]->readsPlanned = false;
    }
}

template <typename Step>
[[gnu::always_inline]] inline void FdnReverb::idleTogether (FdnReverb* const* reverbs, int n, int count, Step& alongside) noexcept
{
    if (count <= 0)
        return;
    FdnReverb* ready[kMostIdleTogether] {};
    int m = 0;
    for (int r = 0; r < n; ++r)
    {
        if (reverbs[r] == nullptr || ! reverbs[r]->prepared)
            continue;
        if (m == kMostIdleTogether)
        {
            reverbs[r]->idle (count);
            continue;
        }
        ready[m++] = reverbs[r];
    }
    switch (m)
    {
        case 4: idleGroup<4> (ready, count, alongside); break;
        case 3: idleGroup<3> (ready, count, alongside); break;
        case 2: idleGroup<2> (ready, count, alongside); break;
        case 1: idleGroup<1> (ready, count, alongside); break;
        default:
            for (int j = 0; j < count; ++j)
                alongside();
            break;
    }
}
} // namespace pelto::vox
