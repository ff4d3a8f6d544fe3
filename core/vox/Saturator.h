#pragma once

#include "core/vox/Oversampled.h"

namespace pelto::vox
{
/** Soft, slightly asymmetric tanh saturation of a mono block at twice the
    sample rate. `blend` mixes a curve that bends the two half-waves
    differently (even harmonics) with the plain one; `wet` is the share of
    the saturated signal. */
class Saturator
{
public:
    /** Prepares the oversampler for blocks of up to `maximumBlock` samples. Allocates. */
    void prepare (double sampleRate, int maximumBlock) { oversampled.prepare (sampleRate, maximumBlock); }

    /** Saturates in place; with `wet` at or below 0.0001 the block is not touched. */
    void process (float* samples, int count) noexcept;

    /** 1 / tanh (drive): brings a full-scale input of the plain curve back to full scale. */
    float makeupGain() const noexcept;

    /** The transfer applied to each oversampled value, given `makeupGain()`. */
    float curve (float v, float makeup) const noexcept;

    float drive = 1.0f;   // input gain into the curve
    float blend = 0.5f;   // share of the asymmetric curve, 0..1
    float wet = 1.0f;     // share of the saturated signal, 0..1

private:
    Oversampled oversampled;
    float makeupDrive = 0.0f;   // the drive `makeupNow` was worked out for
    float makeupNow = 1.0f;
};
} // namespace pelto::vox
