#pragma once

#include "core/vox/Lanes.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <type_traits>
#include <vector>

namespace pelto::vox
{
/** Runs a per-sample function on a mono block at twice the sample rate,
    through the half-band polyphase IIR up- and down-samplers of JUCE's
    two-times oversampling at its best quality (the same all-pass cascades,
    designed by juce::dsp::FilterDesign), with the cascades' states held in
    registers for a whole piece. Its group delay is not compensated. */
class Oversampled
{
public:
    /** Designs the filters, clears their memory and sizes the work buffer for
        blocks of up to `maximumBlock` samples. Allocates. */
    void prepare (double sampleRate, int maximumBlock)
    {
        juce::ignoreUnused (sampleRate);
        maxBlock = std::max (maximumBlock, 1);
        up.assign ((size_t) (2 * maxBlock), 0.0f);

        // Transition widths and stopbands of JUCE's first two-times stage at its best quality.
        design (0.10f * 0.5f, -90.0f, upDirect, upDelayed);
        design (0.12f * 0.5f, -75.0f, downDirect, downDelayed);
        upDirectState = {};
        upDelayedState = {};
        downDirectState = {};
        downDelayedState = {};
        downDelay = 0.0f;
        prepared = true;
    }

    /** Replaces each of the 2n oversampled values v of the block by f (v), in
        place. A function that also takes four lanes at once is run that way,
        on every value alike.
        Longer blocks than prepared for run in pieces, so nothing grows here;
        before `prepare` the block is left as it is. */
    template <typename Function>
    [[gnu::always_inline]] void process (float* samples, int count, Function&& f) noexcept
    {
        if (! prepared)
            return;

        for (int start = 0; start < count; start += maxBlock)
            processPiece (samples + start, std::min (count - start, maxBlock), f);
    }

private:
    // The designs at these settings have four and three sections upwards, three and three downwards.
    static constexpr size_t kUpDirect = 4, kUpDelayed = 3, kDownDirect = 3, kDownDelayed = 3;

    template <size_t Direct, size_t Delayed>
    static void design (float transitionWidth, float stopbandDb, std::array<float, Direct>& direct, std::array<float, Delayed>& delayed)
    {
        const auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopbandDb);
        jassert ((size_t) structure.directPath.size() == Direct && (size_t) structure.delayedPath.size() == Delayed + 1);
        for (size_t i = 0; i < Direct; ++i)
            direct[i] = structure.directPath.getObjectPointer ((int) i)->coefficients[0];
        // The delayed path's first section is the pure delay the polyphase split already gives.
        for (size_t i = 0; i < Delayed; ++i)
            delayed[i] = structure.delayedPath.getObjectPointer ((int) i + 1)->coefficients[0];
    }

    /** A cascade of first-order all-passes in z^-2 (one sample of the half rate). */
    template <size_t Sections>
    static float cascade (float input, const std::array<float, Sections>& alphas, std::array<float, Sections>& states) noexcept
    {
        for (size_t n = 0; n < Sections; ++n)
        {
            const float output = alphas[n] * input + states[n];
            states[n] = input - alphas[n] * output;
            input = output;
        }
        return input;
    }

    template <typename Function>
    [[gnu::always_inline]] void processPiece (float* samples, int count, Function& f) noexcept
    {
        float* const upData = up.data();
        auto directState = upDirectState;
        auto delayedState = upDelayedState;
        for (int i = 0; i < count; ++i)
        {
            upData[2 * i] = cascade (samples[i], upDirect, directState);
            upData[2 * i + 1] = cascade (samples[i], upDelayed, delayedState);
        }
        upDirectState = directState;
        upDelayedState = delayedState;

        const int upCount = 2 * count;
        if constexpr (std::is_invocable_r_v<lanes::Float4, Function&, lanes::Float4>)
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

        auto downDirectNow = downDirectState;
        auto downDelayedNow = downDelayedState;
        float delay = downDelay;
        for (int k = 0; k < count; ++k)
        {
            const float direct = cascade (upData[2 * k], downDirect, downDirectNow);
            const float delayed = cascade (upData[2 * k + 1], downDelayed, downDelayedNow);
            samples[k] = (delay + direct) * 0.5f;
            delay = delayed;
        }
        downDirectState = downDirectNow;
        downDelayedState = downDelayedNow;
        downDelay = delay;
    }

    std::array<float, kUpDirect> upDirect {}, upDirectState {};
    std::array<float, kUpDelayed> upDelayed {}, upDelayedState {};
    std::array<float, kDownDirect> downDirect {}, downDirectState {};
    std::array<float, kDownDelayed> downDelayed {}, downDelayedState {};
    float downDelay = 0.0f;
    std::vector<float> up;
    int maxBlock = 1;
    bool prepared = false;
};
} // namespace pelto::vox
