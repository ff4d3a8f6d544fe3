#include "core/Leveller.h"

#include "core/vox/FastMath.h"

#include <algorithm>
#include <cmath>

namespace
{
float poleFor (double rate, double seconds) noexcept
{
    return (float) std::exp (-1.0 / (seconds * rate));
}
} // namespace

void Leveller::prepare (double rate) noexcept
{
    sampleRate = rate;
    thresholdDb = -32.5f;
    kneeDb = 9.0f;
    amount = 5.0f;
    attack = poleFor (rate, 0.012);
    releaseFast = poleFor (rate, 0.200);
    releaseSlow = poleFor (rate, 0.600);
    reduction = 0.0f;
    avgReduction = 0.0f;
    makeup = 0.99999976f;
    env = 0.0f;
    envRelease = poleFor (rate, 0.003);
    avgCoef = poleFor (rate, 1.5);
    holdCount = 0;
    holdSamples = (int32_t) (0.005 * rate);
    maxReduction = 1.0e9f;
}

// One step of a reduction toward its target: the attack when it rises, else a
// release that slows the longer the reduction has been held (its average).
[[gnu::always_inline]] inline void Leveller::stepTowards (float target, float& now, float& average) const noexcept
{
    float coefficient = attack;
    if (! (target > now))
    {
        const float share = average / 10.0f;
        coefficient = releaseFast + (releaseSlow - releaseFast) * (share < 0.0f ? 0.0f : (share > 1.0f ? 1.0f : share));
    }

    now = target + (now - target) * coefficient;
    average = now + (average - now) * avgCoef;
}

// Measured as if the present reduction were already applied.
[[gnu::always_inline]] inline float Leveller::nextReduction (float levelDb) noexcept
{
    const float halfKnee = 0.5f * kneeDb;
    const float over = levelDb - reduction - thresholdDb;
    float knee = 0.0f;
    if (over >= halfKnee)
        knee = over;
    else if (over > -halfKnee)
        knee = (over + halfKnee) * (over + halfKnee) * (1.0f / (2.0f * kneeDb));

    const float wanted = knee * amount;
    const float target = wanted < maxReduction ? wanted : maxReduction;

    stepTowards (target, reduction, avgReduction);
    return reduction;
}

PELTO_TUNED_FOR_AVX2 void Leveller::rest (int count) noexcept
{
    // A level so low that no reduction is wanted, as for any input far below
    // the knee: the steps of `nextReduction` with the knee at 0 and the
    // target fixed, the state in registers. A reduction that would bring the
    // level back into the knee (none within the range it keeps to) takes the
    // full step instead.
    float now = reduction, average = avgReduction;
    const float wanted = 0.0f * amount;
    const float target = wanted < maxReduction ? wanted : maxReduction;
    const float halfKnee = 0.5f * kneeDb;
    const auto inKnee = [this, halfKnee] (float r) { return -1000.0f - r - thresholdDb > -halfKnee; };

    // Each step lands between the reduction and the target (its coefficient
    // is below 1), and the knee test is monotonic in the reduction: with
    // neither end in the knee, no step of the block is.
    if (! inKnee (now) && ! inKnee (target))
    {
        // From at or above the target every step is a release (the
        // reduction never passes the target), with the coefficients held.
        if (! (target > now))
        {
            const float fast = releaseFast, slow = releaseSlow, averaging = avgCoef;
            for (int j = 0; j < count; ++j)
            {
                const float share = average / 10.0f;
                const float coefficient = fast + (slow - fast) * (share < 0.0f ? 0.0f : (share > 1.0f ? 1.0f : share));
                now = target + (now - target) * coefficient;
                average = now + (average - now) * averaging;
            }
        }
        else
        {
            for (int j = 0; j < count; ++j)
                stepTowards (target, now, average);
        }
        reduction = now;
        avgReduction = average;
        return;
    }

    for (int j = 0; j < count; ++j)
    {
        if (inKnee (now))
        {
            reduction = now;
            avgReduction = average;
            nextReduction (-1000.0f);
            now = reduction;
            average = avgReduction;
            continue;
        }

        stepTowards (target, now, average);
    }
    reduction = now;
    avgReduction = average;
}

PELTO_TUNED_FOR_AVX2 void Leveller::process (float* left, float* right, int count) noexcept
{
    using namespace pelto::vox;
    using lanes::Float4;

    // A piece at a time: the detector and the reduction run sample by sample,
    // their level conversions four samples at a time in between.
    constexpr int kPiece = 64;
    alignas (16) float mid[kPiece];
    alignas (16) float level[kPiece];

    for (int start = 0; start < count; start += kPiece)
    {
        const int n = std::min (kPiece, count - start);
        float* const l = left + start;
        float* const r = right + start;

        for (int j = 0; j < n; ++j)
        {
            const float a = std::abs (0.5f * (l[j] + r[j]));
            mid[j] = a;

            if (a >= env)
            {
                env = a;
                holdCount = holdSamples;
            }
            else if (holdCount > 0)
            {
                --holdCount;
            }
            else
            {
                env = a + (env - a) * envRelease;
            }
            level[j] = std::abs (env) + 1.0e-9f;
        }

        for (int j = 0; j < n; j += 4)
        {
            const int k = std::min (4, n - j);
            lanes::storeFirst (level + j, fastGainToDb (lanes::loadFirst (level + j, k)), k);
        }

        // `level` then holds the reduction of each sample.
        for (int j = 0; j < n; ++j)
            level[j] = nextReduction (level[j]);

        for (int j = 0; j < n; j += 4)
        {
            const int k = std::min (4, n - j);
            const Float4 a = lanes::loadFirst (mid + j, k);
            const Float4 factor = a > 1.0e-9f ? fastDbToGain (-lanes::loadFirst (level + j, k)) * makeup : Float4 {} + 1.0f;
            lanes::storeFirst (l + j, lanes::loadFirst (l + j, k) * factor, k);
            lanes::storeFirst (r + j, lanes::loadFirst (r + j, k) * factor, k);
        }
    }
}
