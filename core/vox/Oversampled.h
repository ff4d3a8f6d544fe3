#pragma once

#include "core/vox/Lanes.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <memory>
#include <type_traits>

namespace pelto::vox
{
/** Runs a per-sample function on a mono block at twice the sample rate, through
    a half-band polyphase IIR up- and down-sampler. Its group delay is not
    compensated. */
class Oversampled
{
public:
    /** Builds a fresh two-times oversampler for blocks of up to `maximumBlock`
        samples (its filter memory starts from zero). Allocates. */
    void prepare (double sampleRate, int maximumBlock)
    {
        juce::ignoreUnused (sampleRate);
        maxBlock = std::max (maximumBlock, 1);
        oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
            1, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
        oversampler->initProcessing ((size_t) maxBlock);
        work.setSize (1, maxBlock);
    }

    /** Replaces each of the 2n oversampled values v of the block by f (v), in
        place. A function that also takes four lanes at once is run that way.
        Longer blocks than prepared for run in pieces, so nothing grows here;
        before `prepare` the block is left as it is. */
    template <typename Function>
    void process (float* samples, int count, Function&& f) noexcept
    {
        if (oversampler == nullptr)
            return;

        for (int start = 0; start < count; start += maxBlock)
            processPiece (samples + start, std::min (count - start, maxBlock), f);
    }

private:
    template <typename Function>
    void processPiece (float* samples, int count, Function& f) noexcept
    {
        float* const workData = work.getWritePointer (0);
        std::copy (samples, samples + count, workData);

        juce::dsp::AudioBlock<float> block (work);
        auto piece = block.getSubBlock (0, (size_t) count);

        auto up = oversampler->processSamplesUp (juce::dsp::AudioBlock<const float> (piece));
        float* const upData = up.getChannelPointer (0);
        const auto upCount = up.getNumSamples();
        size_t i = 0;
        if constexpr (std::is_invocable_r_v<lanes::Float4, Function&, lanes::Float4>)
        {
            for (; i + 4 <= upCount; i += 4)
            {
                lanes::Float4 v;
                lanes::load (v, upData + i);
                lanes::store (upData + i, f (v));
            }
        }
        for (; i < upCount; ++i)
            upData[i] = f (upData[i]);

        oversampler->processSamplesDown (piece);
        std::copy (workData, workData + count, samples);
    }

    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    juce::AudioBuffer<float> work;
    int maxBlock = 1;
};
} // namespace pelto::vox
