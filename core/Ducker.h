#pragma once

#include "core/vox/FastMath.h"

#include <cmath>
#include <cstdint>

/** Level-driven gain reduction: an effect steps back while the voice is loud
    and opens in the gaps. Every level conversion of the step goes through the
    fast base-2 helpers, so it costs no library call per sample. */
struct Ducker
{
    float depthDb = 12.0f;       // largest reduction
    float thresholdDb = -30.0f;  // level above which reduction starts
    float attack = 0.99547512f;  // one-pole coefficient while the level rises (5 ms at 44.1 kHz)
    float release = 0.99991902f; // while it falls (280 ms at 44.1 kHz)
    float env = 0.0f;            // detector envelope, linear
    float gain = 1.0f;           // gain of the last sample
    int32_t holdSamples = 0;     // samples the envelope holds after a peak over the threshold
    int32_t holdCount = 0;
    float thresholdLin = 0.0316f;   // follows thresholdDb for the hold detector
    float thresholdSeen = -30.0f;

    /** Sets the 5 ms attack and 280 ms release for the rate and clears the detector. */
    void prepare (double sampleRate) noexcept
    {
        attack = (float) std::exp (-1.0 / (0.005 * sampleRate));
        release = (float) std::exp (-1.0 / (0.280 * sampleRate));
        env = 0.0f;
        gain = 1.0f;
        holdCount = 0;
    }

    /** The gain for one sample, given the detector input |x|. */
    float step (float level) noexcept
    {
        using namespace pelto::vox;

        if (holdSamples >= 1)
        {
            if (thresholdDb != thresholdSeen)
            {
                thresholdSeen = thresholdDb;
                thresholdLin = fastDbToGain (thresholdDb);
            }
            if (level > thresholdLin)
                holdCount = holdSamples;
        }

        if (level > env)
            env = level + (env - level) * attack;
        else if (holdCount > 0)
            --holdCount;
        else
            env = level + (env - level) * release;

        const float over = (fastGainToDb (std::abs (env) + 1.0e-9f) - thresholdDb) * 0.8f;
        const float reduction = over < 0.0f ? 0.0f : (over < depthDb ? over : depthDb);
        gain = fastDbToGain (-reduction);
        return gain;
    }
};
