#pragma once

#include "core/vox/Lanes.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <memory>
#include <type_traits>

namespace pelto::vox
{
/** Runs a per-sample function on a mono block at twice the sample rate,
    through JUCE's two-times half-band polyphase IIR oversampler at its best
    quality. Its group delay is not compensated. */
class Oversampled
{
public:
    /** Replaces the oversampler, with its filter memory cleared, and sizes the
        work buffer for blocks of up to `maximumBlock` samples. Allocates. */
    void prepare (double sampleRate, int maximumBlock)
    {
        juce::ignoreUnused (sampleRate);
        maxBlock = std::max (maximumBlock, 1);

        // One stage at the highest quality: up 0.05 and -90 dB, down 0.06 and -75 dB.
        oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
            1, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
        oversampler->initProcessing ((size_t) maxBlock);
        work.setSize (1, maxBlock);
    }

    /** Replaces each of the 2n oversampled values v of the block by f (v), in
        place. A function that also takes eight or four lanes at once is run
        that way, on every value alike.
        Longer blocks than prepared for run in pieces, so nothing grows here;
        before `prepare` the block is left as it is. */
    template <typename Function>
    [[gnu::always_inline]] void process (float* samples, int count, Function&& f) noexcept
    {
        if (oversampler == nullptr)
            return;

        for (int start = 0; start < count; start += maxBlock)
            processPiece (samples + start, std::min (count - start, maxBlock), f);
    }

private:
    template <typename Function>
    [[gnu::always_inline]] void processPiece (float* samples, int count, Function& f) noexcept
    {
        float* const held = work.getWritePointer (0);
        std::copy (samples, samples + count, held);
        auto block = juce::dsp::AudioBlock<float> (work).getSubBlock (0, (size_t) count);

        auto up = oversampler->processSamplesUp (block);
        float* const upData = up.getChannelPointer (0);
        const int upCount = (int) up.getNumSamples();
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

        oversampler->processSamplesDown (block);
        std::copy (held, held + count, samples);
    }

    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    juce::AudioBuffer<float> work;   // one channel
    int maxBlock = 1;
};
} // namespace pelto::vox
