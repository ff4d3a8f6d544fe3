#pragma once

#include <cmath>

namespace pelto::vox
{
/** A fourth-order Linkwitz-Riley crossover section of one channel, the same
    arithmetic as juce::dsp::LinkwitzRileyFilter (two topology-preserving
    state-variable stages), written inline so that a band split runs without
    a call per sample. */
class LinkwitzRiley
{
public:
    /** Designs for the rate and clears the states. */
    void prepare (double sampleRate, float cutoffHz) noexcept
    {
        g = (float) std::tan (3.14159265358979323846 * cutoffHz / sampleRate);
        r2 = (float) std::sqrt (2.0);
        h = (float) (1.0 / (1.0 + r2 * g + g * g));
        s1 = s2 = s3 = s4 = 0.0f;
    }

    /** The low-pass and high-pass outputs: they sum to the all-pass. */
    void split (float x, float& low, float& high) noexcept
    {
        float yB, yH;
        const float yL = firstStage (x, yB, yH);

        const float yH2 = (yL - (r2 + g) * s3 - s4) * h;
        const float yB2 = g * yH2 + s3;
        s3 = g * yH2 + yB2;
        low = g * yB2 + s4;
        s4 = g * yB2 + low;
        high = yL - r2 * yB + yH - low;
    }

    /** The all-pass output alone, from the first stage. */
    float allPass (float x) noexcept
    {
        float yB, yH;
        const float yL = firstStage (x, yB, yH);
        return yL - r2 * yB + yH;
    }

private:
    float firstStage (float x, float& yB, float& yH) noexcept
    {
        yH = (x - (r2 + g) * s1 - s2) * h;
        yB = g * yH + s1;
        s1 = g * yH + yB;
        const float yL = g * yB + s2;
        s2 = g * yB + yL;
        return yL;
    }

    float g = 0.0f, r2 = 1.41421354f, h = 1.0f;
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
};
} // namespace pelto::vox
