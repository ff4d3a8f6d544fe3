#pragma once

#include "core/vox/FastMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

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
        gain = gainFor (follow (level));
        return gain;
    }

    /** The gains for a block of detector inputs, the same as `step` on each in
        turn. `gains` may be `levels` itself. The envelope runs sample by
        sample, the level conversions four samples at a time. */
    [[gnu::always_inline]] void process (const float* levels, float* gains, int count) noexcept
    {
        if (count <= 0)
            return;

        // On a copy, so the detector stays in registers while the gains are stored.
        Ducker working = *this;
        if (holdSamples >= 1)
            for (int j = 0; j < count; ++j)
                gains[j] = working.follow (levels[j]);
        else
            for (int j = 0; j < count; ++j)
                gains[j] = working.followWithoutHold (levels[j]);
        *this = working;

        // Eight at a time, the last few too: were they four at a time, the
        // compiler could round them differently from the eights, and a gain
        // would depend on where a block ends.
        using namespace pelto::vox::lanes;
        for (int j = 0; j < count; j += 8)
        {
            const int n = std::min (8, count - j);
            Float8 envelopes;
            loadFirst (envelopes, gains + j, n);
            storeFirst (gains + j, gainFor (envelopes), n);
        }
        gain = gains[count - 1];
    }

    /** Advances the detector over a block of inputs as `process` would, and
        leaves the gain of its last sample, without working out the others:
        for an effect standing still in silence, whose detector must still be
        where a running one's would be when sound returns. */
    void listen (const float* levels, int count) noexcept
    {
        if (count <= 0)
            return;
        Ducker working = *this;
        float envelope = env;
        if (holdSamples >= 1)
            for (int j = 0; j < count; ++j)
                envelope = working.follow (levels[j]);
        else
            for (int j = 0; j < count; ++j)
                envelope = working.followWithoutHold (levels[j]);
        *this = working;
        gain = gainFor (envelope);
    }

    /** Where an envelope falling in silence is let go to zero. */
    static constexpr float kLetGo = 1.0e-10f;

    /** `listen` over `count` detector inputs of exact silence (all zero),
        without reading them: the envelope, never negative, only holds or
        falls, so each step is one product. An envelope fallen below
        kLetGo is then let go to zero. */
    void listenToSilence (int count) noexcept
    {
        if (count <= 0)
            return;
        if (holdSamples >= 1 && thresholdDb != thresholdSeen)
        {
            thresholdSeen = thresholdDb;
            thresholdLin = pelto::vox::fastDbToGain (thresholdDb);
        }
        // A zero then never rises above the envelope nor the hold threshold.
        if (! (env >= 0.0f) || (holdSamples >= 1 && ! (thresholdLin >= 0.0f)))
        {
            Ducker working = *this;
            for (int j = 0; j < count; ++j)
                working.follow (0.0f);
            *this = working;
            gain = gainFor (env);
            return;
        }

        // The hold counts down first; then each step is 0 + (env - 0) x release,
        // which is env x release for an envelope at or above zero, and stays
        // at zero once there.
        const int held = std::min (count, std::max (holdCount, 0));
        holdCount -= held;
        float envelope = env;
        const float r = release;
        // Fallen to zero (the usual case once a rest has gone on), it stays there.
        int j = envelope > 0.0f ? held : count;
        for (; j + 8 <= count; j += 8)
            envelope = envelope * r * r * r * r * r * r * r * r;
        for (; j < count; ++j)
            envelope = envelope * r;
        // Fallen this far, it is let go to zero, where it then stays at no
        // cost: its gain is already that of none, and the most it could
        // still add to a returning level is far below -120 dBFS.
        env = envelope < kLetGo ? 0.0f : envelope;
        gain = env > 0.0f ? gainFor (env) : gainAtNone();
    }

private:
    // The gain of an envelope at zero, and the settings it was worked out
    // for: through a long rest it is the gain of every block.
    float noneGain = 1.0f;
    float noneGainThreshold = std::numeric_limits<float>::quiet_NaN();
    float noneGainDepth = std::numeric_limits<float>::quiet_NaN();

    float gainAtNone() noexcept
    {
        if (thresholdDb != noneGainThreshold || depthDb != noneGainDepth)
        {
            noneGainThreshold = thresholdDb;
            noneGainDepth = depthDb;
            noneGain = gainFor (0.0f);
        }
        return noneGain;
    }

    /** Advances the envelope by one detector input and returns it. */
    float follow (float level) noexcept
    {
        if (holdSamples >= 1)
        {
            if (thresholdDb != thresholdSeen)
            {
                thresholdSeen = thresholdDb;
                thresholdLin = pelto::vox::fastDbToGain (thresholdDb);
            }
            if (level > thresholdLin)
                holdCount = holdSamples;
        }
        return followWithoutHold (level);
    }

    // Each step waits on the last envelope, so it gets one multiply-add of
    // it: the level's share does not wait.
    float followWithoutHold (float level) noexcept
    {
        if (level > env)
            env = env * attack + level * (1.0f - attack);
        else if (holdCount > 0)
            --holdCount;
        else
            env = env * release + level * (1.0f - release);
        return env;
    }

    /** The gain for an envelope value (or eight), written once for both;
        forced in line, as eight-lane values must not cross a call. */
    template <typename Value>
    [[gnu::always_inline]] Value gainFor (Value envelope) const noexcept
    {
        using namespace pelto::vox;
        const Value over = (fastGainToDb (magnitude (envelope) + 1.0e-9f) - thresholdDb) * 0.8f;
        const Value reduction = over < 0.0f ? Value {} : (over < depthDb ? over : Value {} + depthDb);
        return fastDbToGain (-reduction);
    }

    static float magnitude (float v) noexcept { return std::abs (v); }
    [[gnu::always_inline]] static pelto::vox::lanes::Float8 magnitude (pelto::vox::lanes::Float8 v) noexcept
    {
        using namespace pelto::vox::lanes;
        return bitsAs<Float8> (bitsAs<Int8> (v) & 0x7fffffff);
    }
};
