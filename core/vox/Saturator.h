#pragma once

#include "core/vox/Oversampled.h"

#include <cstddef>

namespace pelto::vox
{
/** Soft, slightly asymmetric tanh saturation of a mono block, or of the two
    blocks of a pair, at twice the sample rate. `blend` mixes a curve that bends the two half-waves
    differently (even harmonics) with the plain one; `wet` is the share of
    the saturated signal. */
class Saturator
{
public:
    /** Prepares the oversampler for `channels` (1, or 2 for a pair) blocks of
        up to `maximumBlock` samples. Allocates. */
    void prepare (double sampleRate, int maximumBlock, int channels = 1)
    {
        oversampled.prepare (sampleRate, maximumBlock, channels);
    }

    /** Saturates in place; with `wet` at or below 0.0001 the block is not touched. */
    void process (float* samples, int count) noexcept;

    /** Saturates a pair prepared for two channels, each side as a mono
        saturator of the same settings would: one oversampler call for both. */
    void process (float* left, float* right, int count) noexcept;

    /** 1 / tanh (drive): brings a full-scale input of the plain curve back to full scale. */
    float makeupGain() const noexcept;

    /** The transfer applied to each oversampled value, given `makeupGain()`. */
    float curve (float v, float makeup) const noexcept;

    float drive = 1.0f;   // input gain into the curve
    float blend = 0.5f;   // share of the asymmetric curve, 0..1
    float wet = 1.0f;     // share of the saturated signal, 0..1

private:
    template <size_t Channels>
    void run (float* const (&blocks)[Channels], int count) noexcept;

    Oversampled oversampled;
    float makeupDrive = 0.0f;   // the drive `makeupNow` was worked out for
    float makeupNow = 1.0f;
};
} // namespace pelto::vox
