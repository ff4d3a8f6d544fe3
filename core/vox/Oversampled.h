#pragma once

#include "core/vox/Lanes.h"
#include "core/vox/LaneOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

namespace pelto::vox
{
/** Runs a per-sample function on one or two blocks at twice the sample
    rate, through JUCE's two-times half-band polyphase IIR oversampling stage
    at its best quality, each block in a lane of it: every block filtered as
    through a channel of JUCE's float oversampler of its own. Its group delay
    is not compensated. */
class Oversampled
{
public:
    static constexpr int kMaxChannels = 2;

    /** Replaces the oversampler, with its filter memory cleared, for
        `channels` blocks (1 or 2) of up to `maximumBlock` samples. Allocates. */
    void prepare (double sampleRate, int maximumBlock, int channels = 1)
    {
        juce::ignoreUnused (sampleRate);
        maxBlock = std::max (maximumBlock, 1);
        numChannels = std::clamp (channels, 1, kMaxChannels);

        // One stage at the highest quality: up 0.05 and -90 dB, down 0.06 and -75 dB.
        oversampler.prepare (maxBlock);
        steps.assign ((size_t) maxBlock, LaneOversampler::FourLanes {});
        packed.assign ((size_t) (2 * maxBlock * kMaxChannels), 0.0f);
    }

    /** Replaces each of the 2n oversampled values v of the block by f (v), in
        place. A function that also takes eight or four lanes at once is run
        that way, on every value alike.
        Longer blocks than prepared for run in pieces, so nothing grows here;
        before `prepare` the block is left as it is. */
    template <typename Function>
    [[gnu::always_inline]] void process (float* samples, int count, Function&& f) noexcept
    {
        float* const blocks[1] = { samples };
        process (blocks, 1, count, f);
    }

    /** The same on `channels` blocks at once, block c through lane c: each
        the same as on its own. More channels than prepared for leave the
        blocks as they are. */
    template <typename Function>
    [[gnu::always_inline]] void process (float* const* blocks, int channels, int count, Function&& f) noexcept
    {
        if (! oversampler.isPrepared() || channels < 1 || channels > numChannels)
            return;

        for (int start = 0; start < count; start += maxBlock)
        {
            float* pieces[kMaxChannels] {};
            for (int c = 0; c < channels; ++c)
                pieces[c] = blocks[c] + start;
            processPiece (pieces, channels, std::min (count - start, maxBlock), f);
        }
    }

private:
    using FourLanes = LaneOversampler::FourLanes;

    template <typename Function>
    [[gnu::always_inline]] void processPiece (float* const* pieces, int channels, int count, Function& f) noexcept
    {
        // The blocks side by side, a lane each (the other lanes stay silent);
        // up; the function on the oversampled values of the used lanes; down
        // into the same steps; and back into the blocks.
        FourLanes* const lanesIn = steps.data();
        interleave (pieces[0], channels > 1 ? pieces[1] : nullptr, lanesIn, count);

        FourLanes* const up = oversampler.up (lanesIn, count);
        const int upCount = 2 * count;
        if constexpr (std::is_invocable_r_v<lanes::Float8, Function&, lanes::Float8>)
        {
            if (channels == 2)
                applyToPairs (up, upCount, f);
            else
                applyPacked (up, upCount, channels, f);
        }
        else
        {
            applyPacked (up, upCount, channels, f);
        }

        oversampler.down (lanesIn, count);
        deinterleave (lanesIn, pieces[0], channels > 1 ? pieces[1] : nullptr, count);
    }

    /** Steps of [left, right, 0, 0] (right 0 too without a second block),
        four at a time through shuffles. */
    [[gnu::always_inline]] static void interleave (const float* left, const float* right, FourLanes* to, int count) noexcept
    {
        const lanes::Float4 zero {};
        int i = 0;
        for (; i + 4 <= count; i += 4)
        {
            lanes::Float4 l, r = zero;
            lanes::load (l, left + i);
            if (right != nullptr)
                lanes::load (r, right + i);
            const lanes::Float4 low = PELTO_SHUFFLE (l, r, 0, 4, 1, 5);    // l0 r0 l1 r1
            const lanes::Float4 high = PELTO_SHUFFLE (l, r, 2, 6, 3, 7);   // l2 r2 l3 r3
            lanes::store (to + i, PELTO_SHUFFLE (low, zero, 0, 1, 4, 4));
            lanes::store (to + i + 1, PELTO_SHUFFLE (low, zero, 2, 3, 4, 4));
            lanes::store (to + i + 2, PELTO_SHUFFLE (high, zero, 0, 1, 4, 4));
            lanes::store (to + i + 3, PELTO_SHUFFLE (high, zero, 2, 3, 4, 4));
        }
        for (; i < count; ++i)
            lanes::store (to + i, lanes::Float4 { left[i], right != nullptr ? right[i] : 0.0f, 0.0f, 0.0f });
    }

    /** Lanes 0 and 1 of the steps back into the blocks, four steps at a time. */
    [[gnu::always_inline]] static void deinterleave (const FourLanes* from, float* left, float* right, int count) noexcept
    {
        int i = 0;
        for (; i + 4 <= count; i += 4)
        {
            lanes::Float4 a, b, c, d;
            lanes::load (a, from + i);
            lanes::load (b, from + i + 1);
            lanes::load (c, from + i + 2);
            lanes::load (d, from + i + 3);
            const lanes::Float4 ab = PELTO_SHUFFLE (a, b, 0, 4, 1, 5);   // a0 b0 a1 b1
            const lanes::Float4 cd = PELTO_SHUFFLE (c, d, 0, 4, 1, 5);
            lanes::store (left + i, PELTO_SHUFFLE (ab, cd, 0, 1, 4, 5));
            if (right != nullptr)
                lanes::store (right + i, PELTO_SHUFFLE (ab, cd, 2, 3, 6, 7));
        }
        for (; i < count; ++i)
        {
            lanes::Float4 v;
            lanes::load (v, from + i);
            left[i] = v[0];
            if (right != nullptr)
                right[i] = v[1];
        }
    }

    /** The function on the two used lanes of every step, eight values (four
        steps) at a time; a count of 2 mod 4 ends with half a vector of
        zeros, whose results are dropped. The other lanes are left as they are. */
    template <typename Function>
    [[gnu::always_inline]] static void applyToPairs (FourLanes* up, int upCount, Function& f) noexcept
    {
        const lanes::Float4 zero {};
        for (int i = 0; i < upCount; i += 4)
        {
            const bool whole = i + 4 <= upCount;
            lanes::Float4 a, b, c = zero, d = zero;
            lanes::load (a, up + i);
            lanes::load (b, up + i + 1);
            if (whole)
            {
                lanes::load (c, up + i + 2);
                lanes::load (d, up + i + 3);
            }
            lanes::Float8 v;
            lanes::join (v, PELTO_SHUFFLE (a, b, 0, 1, 4, 5), PELTO_SHUFFLE (c, d, 0, 1, 4, 5));
            const lanes::Float8 out = f (v);
            const lanes::Float4 low = lanes::lowHalf (out), high = lanes::highHalf (out);
            lanes::store (up + i, PELTO_SHUFFLE (low, a, 0, 1, 6, 7));
            lanes::store (up + i + 1, PELTO_SHUFFLE (low, b, 2, 3, 6, 7));
            if (whole)
            {
                lanes::store (up + i + 2, PELTO_SHUFFLE (high, c, 0, 1, 6, 7));
                lanes::store (up + i + 3, PELTO_SHUFFLE (high, d, 2, 3, 6, 7));
            }
        }
    }

    /** The function on the used lanes' values, packed together first. */
    template <typename Function>
    [[gnu::always_inline]] void applyPacked (FourLanes* up, int upCount, int channels, Function& f) noexcept
    {
        float* const values = packed.data();
        const size_t used = (size_t) channels * sizeof (float);
        for (int i = 0; i < upCount; ++i)
            std::memcpy (values + i * channels, &up[i], used);
        apply (values, upCount * channels, f);
        for (int i = 0; i < upCount; ++i)
            std::memcpy (&up[i], values + i * channels, used);
    }

    template <typename Function>
    [[gnu::always_inline]] static void apply (float* upData, int upCount, Function& f) noexcept
    {
        if constexpr (std::is_invocable_r_v<lanes::Float8, Function&, lanes::Float8>)
        {
            for (int i = 0; i < upCount; i += 8)
            {
                const int n = std::min (8, upCount - i);
                lanes::Float8 v;
                lanes::join (v, lanes::loadFirst (upData + i, n), lanes::loadFirst (upData + i + 4, n - 4));
                const lanes::Float8 out = f (v);
                lanes::storeFirst (upData + i, lanes::lowHalf (out), n);
                lanes::storeFirst (upData + i + 4, lanes::highHalf (out), n - 4);
            }
        }
        else if constexpr (std::is_invocable_r_v<lanes::Float4, Function&, lanes::Float4>)
        {
            for (int i = 0; i < upCount; i += 4)
            {
                const int n = std::min (4, upCount - i);
                lanes::storeFirst (upData + i, f (lanes::loadFirst (upData + i, n)), n);
            }
        }
        else
        {
            for (int i = 0; i < upCount; ++i)
                upData[i] = f (upData[i]);
        }
    }

    LaneOversampler oversampler;
    std::vector<FourLanes> steps;   // the blocks side by side, in and out
    std::vector<float> packed;      // the used lanes' oversampled values
    int maxBlock = 1;
    int numChannels = 1;
};
} // namespace pelto::vox
