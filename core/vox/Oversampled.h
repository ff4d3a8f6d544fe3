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
        // up; the function on the oversampled values of the used lanes, packed
        // together; down into the same steps; and back into the blocks.
        FourLanes* const lanesIn = steps.data();
        for (int i = 0; i < count; ++i)
        {
            float values[4] = { pieces[0][i], channels > 1 ? pieces[1][i] : 0.0f, 0.0f, 0.0f };
            std::memcpy (&lanesIn[i], values, sizeof values);
        }

        FourLanes* const up = oversampler.up (lanesIn, count);
        const int upCount = 2 * count;
        float* const values = packed.data();
        const size_t used = (size_t) channels * sizeof (float);
        for (int i = 0; i < upCount; ++i)
            std::memcpy (values + i * channels, &up[i], used);
        apply (values, upCount * channels, f);
        for (int i = 0; i < upCount; ++i)
            std::memcpy (&up[i], values + i * channels, used);

        oversampler.down (lanesIn, count);
        for (int i = 0; i < count; ++i)
        {
            float out[4];
            std::memcpy (out, &lanesIn[i], sizeof out);
            for (int c = 0; c < channels; ++c)
                pieces[c][i] = out[c];
        }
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
