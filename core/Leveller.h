#pragma once

#include <cmath>
#include <cstdint>

/** The Space chain's linked level control: a soft-knee compressor on the mid
    level of a stereo pair whose release slows while it has been working hard.
    The reduction is fed back into the detector's level, so `amount` 5 gives a
    6 : 1 compression. */
struct Leveller
{
    double sampleRate = 44100.0;
    float thresholdDb = -32.5f;
    float kneeDb = 9.0f;
    float amount = 5.0f;           // reduction per dB over the knee curve
    float attack = 0.0f;           // coefficient while the reduction grows
    float releaseFast = 0.0f;      // release at no average reduction
    float releaseSlow = 0.0f;      // release from 10 dB of average reduction
    float reduction = 0.0f;        // dB
    float avgReduction = 0.0f;     // slow average of the reduction, dB
    float makeup = 0.99999976f;    // 0 dB
    float env = 0.0f;              // detector envelope, linear
    float envRelease = 0.0f;
    float avgCoef = 0.0f;
    int32_t holdCount = 0;
    int32_t holdSamples = 0;
    float maxReduction = 1.0e9f;   // cap on the reduction target, dB

    /** Every field to its setting for the rate, the detector and reduction cleared. */
    void prepare (double rate) noexcept;

    /** Levels the pair in place, both channels by the same factor. */
    void process (float* left, float* right, int count) noexcept;

    /** Moves the reduction on by `count` samples of an input far below the
        knee, as `process` would, without touching any sample: for a chain
        standing still in silence. The detector keeps what it holds. Exactly
        as `process`, except that a reduction and an average released to
        within 1e-7 dB of none are let go to none, which then rests at no
        cost: the gains they would still have made differ from 1 by less
        than 1e-8, and the release they would have slowed by less than -140
        dB in the sound when it returns. */
    void rest (int count) noexcept;

    /** The steps of `rest`, one sample a call, where the reduction only
        releases throughout (the usual case in silence): for a caller's loop
        with waits of its own that these steps fill. */
    struct Releasing
    {
        const Leveller& leveller;
        float target, now, average;

        [[gnu::always_inline]] void operator()() noexcept
        {
            const float coefficient = leveller.releaseFor (average);
            now = target + (now - target) * coefficient;
            average = averaged (average, now, leveller.avgCoef);
        }
    };

    /** A `Releasing` from the present state where it gives what `rest`
        would: neither the reduction nor its target in the knee, the
        reduction not below the target, and not yet let go to none. */
    bool releasesAlone() const noexcept;
    Releasing releasing() const noexcept;

    /** Takes back the state of a `Releasing` that moved on, as `rest` would. */
    void endRelease (const Releasing& steps) noexcept;

private:
    /** The knee's terms that stay the same from sample to sample. */
    struct Knee
    {
        float half;    // half its width, dB
        float root;    // the square root of the reduction per dB squared into it, amount / (2 x its width)
    };

    Knee knee() const noexcept { return { 0.5f * kneeDb, std::sqrt (amount / (2.0f * kneeDb)) }; }

    /** The reduction `now` (its average `average`) after one sample whose
        detector reads `overThreshold` dB above the threshold. */
    float nextReduction (float overThreshold, const Knee& curve, float& now, float& average) const noexcept;
    // The release coefficient: slower the longer the reduction has been
    // held (its average, the slowest from 10 dB). Each sample's step waits
    // on it, so the tenth goes into the slope, worked out once, rather than
    // onto the average.
    [[gnu::always_inline]] float releaseFor (float average) const noexcept
    {
        // Written as the processor's own max and min take them, one step
        // each, where std::max and std::min would branch or blend.
        const float positive = average > 0.0f ? average : 0.0f;
        const float held = positive < 10.0f ? positive : 10.0f;
        return releaseFast + (releaseSlow - releaseFast) * 0.1f * held;
    }

    // The slow average of the reduction one sample on. Weighed as two
    // products so that it waits on the new reduction for one multiply-add only.
    [[gnu::always_inline]] static float averaged (float average, float now, float coefficient) noexcept
    {
        return now * (1.0f - coefficient) + average * coefficient;
    }

    // At rest: the target of a level far below the knee, the reduction
    // under which that level would be in the knee, and whether the
    // reduction has been let go to none.
    float restTarget() const noexcept { return 0.0f < maxReduction ? 0.0f : maxReduction; }
    float restKneeEdge() const noexcept { return (-1000.0f - thresholdDb) + 0.5f * kneeDb; }
    bool letGo() const noexcept;
    float detect (float l, float r, float& envelope, int32_t& hold, float& mid) const noexcept;
    void stepTowards (float target, float& now, float& average) const noexcept;
};
