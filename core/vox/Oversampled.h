#pragma once

#include "core/vox/Lanes.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <memory>
#include <type_traits>

namespace pelto::vox
{
/** Runs a per-sample function on one or two blocks at twice the sample
    rate, through JUCE's two-times half-band polyphase IIR oversampler at its
    best quality, a channel of it per block. Its group delay is not
    compensated. */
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
        oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
            (size_t) numChannels, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
        oversampler->initProcessing ((size_t) maxBlock);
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

    /** The same on `channels` blocks at once, block c through channel c: each
        the same as on its own. More channels than prepared for leave the
        blocks as they are. */
    template <typename Function>
    [[gnu::always_inline]] void process (float* const* blocks, int channels, int count, Function&& f) noexcept
    {
        if (oversampler == nullptr || channels < 1 || channels > numChannels)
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
    template <typename Function>
    [[gnu::always_inline]] void processPiece (float* const* pieces, int channels, int count, Function& f) noexcept
    {
        // Up from and back down into the blocks themselves.
        auto block = juce::dsp::AudioBlock<float> (pieces, (size_t) channels, (size_t) count);
        auto up = oversampler->processSamplesUp (block);
        const int upCount = (int) up.getNumSamples();
        for (int c = 0; c < channels; ++c)
            apply (up.getChannelPointer ((size_t) c), upCount, f);
        oversampler->processSamplesDown (block);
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

    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    int maxBlock = 1;
    int numChannels = 1;
};
} // namespace pelto::vox
