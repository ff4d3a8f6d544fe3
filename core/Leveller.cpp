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

// Levels in place to dB over `threshold`, eight at a time, the last few of a
// piece too: one way through for every sample, so no level depends on where
// a block ends.
[[gnu::always_inline]] inline void toDbOver (float* levels, int n, float threshold) noexcept
{
    using namespace pelto::vox;
    for (int j = 0; j < n; j += 8)
    {
        const int k = std::min (8, n - j);
        lanes::Float8 v;
        lanes::loadFirst (v, levels + j, k);
        lanes::storeFirst (levels + j, fastGainToDb (v) - threshold, k);
    }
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

// One step of a reduction toward its target: the attack when it rises, else
// the release. Both are worked out and one taken, so that the step does not
// hang on guessing which.
[[gnu::always_inline]] inline void Leveller::stepTowards (float target, float& now, float& average) const noexcept
{
    const float release = releaseFor (average);
    const float coefficient = target > now ? attack : release;
    now = target + (now - target) * coefficient;
    average = averaged (average, now, avgCoef);
}

// Measured as if the present reduction were already applied: `overThreshold`
// is the detector's level above the threshold before the reduction. Each
// sample's step waits on the last one's reduction, so the terms are arranged
// to leave it as few operations in a row as can be: one multiply-add above
// the knee, a multiply-add and a square in it, and the tests on the
// reduction itself.
[[gnu::always_inline]] inline float Leveller::nextReduction (float overThreshold, const Knee& curve, float& now, float& average) const noexcept
{
    float wanted = 0.0f;
    if (now <= overThreshold - curve.half)
        wanted = overThreshold * amount - now * amount;
    else if (now < overThreshold + curve.half)
    {
        // (over + half)^2 amount / (2 width), as the square of (now - overThreshold - half) root.
        const float into = now * curve.root - (overThreshold + curve.half) * curve.root;
        wanted = into * into;
    }

    const float target = wanted < maxReduction ? wanted : maxReduction;

    stepTowards (target, now, average);
    return now;
}

namespace
{
// Below this a reduction and its average are let go to none (see `rest`).
constexpr float kLetGo = 1.0e-7f;
} // namespace

bool Leveller::letGo() const noexcept
{
    return restTarget() == 0.0f && reduction == 0.0f && avgReduction == 0.0f;
}

bool Leveller::releasesAlone() const noexcept
{
    // Each release step lands between the reduction and the target (its
    // coefficient is below 1), and the knee test is monotonic in the
    // reduction: with neither end in the knee, no step of a stretch is. From
    // at or above the target every step is a release.
    const float target = restTarget();
    const float intoKnee = restKneeEdge();
    return ! letGo() && ! (reduction < intoKnee) && ! (target < intoKnee) && ! (target > reduction);
}

Leveller::Releasing Leveller::releasing() const noexcept
{
    return { *this, restTarget(), reduction, avgReduction };
}

void Leveller::endRelease (const Releasing& steps) noexcept
{
    reduction = steps.now;
    avgReduction = steps.average;
    if (steps.target == 0.0f && std::abs (reduction) < kLetGo && std::abs (avgReduction) < kLetGo)
        reduction = avgReduction = 0.0f;
}

PELTO_TUNED_FOR_AVX2 void Leveller::rest (int count) noexcept
{
    // Let go to none, where every step stays at none.
    if (letGo())
        return;

    if (releasesAlone())
    {
        auto steps = releasing();
        for (int j = 0; j < count; ++j)
            steps();
        endRelease (steps);
        return;
    }

    // A level so low that no reduction is wanted, as for any input far below
    // the knee: the steps of `nextReduction` with the knee at 0 and the
    // target fixed, the state in registers. A reduction that would bring the
    // level back into the knee (none within the range it keeps to) takes the
    // full step instead.
    float now = reduction, average = avgReduction;
    const float target = restTarget();
    const Knee curve = knee();
    const float overThreshold = -1000.0f - thresholdDb;
    const auto inKnee = [edge = restKneeEdge()] (float r) { return r < edge; };
    for (int j = 0; j < count; ++j)
    {
        if (inKnee (now))
        {
            nextReduction (overThreshold, curve, now, average);
            continue;
        }

        stepTowards (target, now, average);
    }
    reduction = now;
    avgReduction = average;
}

// The detector one sample on: the mid level's peak, held a while before it
// falls. Gives the level it reads (never 0) and the sample's mid level.
[[gnu::always_inline]] inline float Leveller::detect (float l, float r, float& envelope, int32_t& hold, float& mid) const noexcept
{
    const float a = std::abs (0.5f * (l + r));
    mid = a;
    if (a >= envelope)
    {
        envelope = a;
        hold = holdSamples;
    }
    else if (hold > 0)
    {
        --hold;
    }
    else
    {
        envelope = envelope * envRelease + a * (1.0f - envRelease);   // one multiply-add waiting on the last
    }
    return std::abs (envelope) + 1.0e-9f;
}

PELTO_TUNED_FOR_AVX2 void Leveller::process (float* left, float* right, int count) noexcept
{
    using namespace pelto::vox;

    // A piece at a time: the reduction runs sample by sample over a piece
    // whose levels are known, while the detector runs over the next piece in
    // the same loop (its steps go on while the reduction waits on its last);
    // the level conversions and the gains go eight samples at a time.
    constexpr int kPiece = 64;
    alignas (16) float mid[2][kPiece];
    alignas (16) float level[2][kPiece];

    // The detector and the reduction in locals: kept in the members, each
    // sample would wait on storing them, as the samples might alias them.
    float envelope = env, now = reduction, average = avgReduction;
    int32_t hold = holdCount;
    const Knee curve = knee();

    // The detector alone and the reduction alone are unrolled: a block no
    // longer than a piece, as hosts' short blocks are, runs every sample
    // through them, and each of their loop steps would add to every sample.
    int n = std::min (kPiece, count);
#pragma GCC unroll 4
    for (int j = 0; j < n; ++j)
        level[0][j] = detect (left[j], right[j], envelope, hold, mid[0][j]);
    toDbOver (level[0], n, thresholdDb);

    for (int start = 0, at = 0; start < count; at = 1 - at)
    {
        float* const l = left + start;
        float* const r = right + start;
        const int next = start + n;
        const int m = std::min (kPiece, count - next);   // 0 or less at the last piece
        const int both = std::min (n, m);
        float* const levels = level[at];
        float* const nextLevels = level[1 - at];
        float* const nextMid = mid[1 - at];

        // `levels` then holds the reduction of each sample.
        int j = 0;
        for (; j < both; ++j)
        {
            levels[j] = nextReduction (levels[j], curve, now, average);
            nextLevels[j] = detect (left[next + j], right[next + j], envelope, hold, nextMid[j]);
        }
#pragma GCC unroll 4
        for (int i = j; i < n; ++i)
            levels[i] = nextReduction (levels[i], curve, now, average);
        for (int i = j; i < m; ++i)
            nextLevels[i] = detect (left[next + i], right[next + i], envelope, hold, nextMid[i]);
        toDbOver (nextLevels, m, thresholdDb);

        for (int i = 0; i < n; i += 8)
        {
            const int k = std::min (8, n - i);
            lanes::Float8 a, reductions, x, y;
            lanes::loadFirst (a, mid[at] + i, k);
            lanes::loadFirst (reductions, levels + i, k);
            lanes::loadFirst (x, l + i, k);
            lanes::loadFirst (y, r + i, k);
            const lanes::Float8 factor = a > 1.0e-9f ? fastDbToGain (-reductions) * makeup : lanes::Float8 {} + 1.0f;
            lanes::storeFirst (l + i, x * factor, k);
            lanes::storeFirst (r + i, y * factor, k);
        }
        start = next;
        n = m;
    }
    env = envelope;
    holdCount = hold;
    reduction = now;
    avgReduction = average;
}
