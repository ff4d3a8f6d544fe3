/*
 * Designs the equaliser's eight peaking sections and runs them over left and right blocks in
 * place, in vector lanes when both sides are active.
 */
#include "core/vox/CalEq.h"

#include "core/vox/BiquadLanes.h"

#include <algorithm>
#include <cmath>

namespace pelto::vox
{
void CalEq::design (double sampleRate, const std::array<float, kBands>& gainsDb) noexcept
{
    gains = gainsDb;
    active = false;

    for (size_t i = 0; i < sections.size(); ++i)
    {
        // At a 32 kHz rate the cap is 14400 Hz, so only the 16 kHz band moves.
        const double frequency = std::min (0.45 * sampleRate, (double) freqs[i]);
        sections[i].setPeak (sampleRate, frequency, 2.0, std::pow (10.0, gains[i] / 40.0));
        // One gain beyond 0.01 dB is enough to keep all eight sections running.
        active = active || std::abs (gains[i]) > 0.01f;
    }
}

void CalEq::processPair (CalEq& left, CalEq& right, float* leftSamples, float* rightSamples, int count) noexcept
{
    // The lane path does not look at the active flags, so one inactive side sends both through
    // `process`, which checks its own.
    if (left.active && right.active)
    {
        Biquad::processPair (left.sections.data(), right.sections.data(), kBands, leftSamples, rightSamples, count);
        return;
    }
    for (int j = 0; j < count; ++j)
    {
        leftSamples[j] = left.process (leftSamples[j]);
        rightSamples[j] = right.process (rightSamples[j]);
    }
}

PELTO_TUNED_FOR_AVX2 void CalEq::Pair::process (float* leftSamples, float* rightSamples, int count) noexcept
{
    if (! designs.active)
        return;   // inactive, both sides pass their input untouched
    const float* const from[2] = { leftSamples, rightSamples };
    float* const to[2] = { leftSamples, rightSamples };
    held.run (from, to, count);
}
} // namespace pelto::vox
