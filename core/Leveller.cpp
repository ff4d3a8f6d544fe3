#include "core/Leveller.h"

#include "core/vox/FastMath.h"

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

void Leveller::process (float* left, float* right, int count) noexcept
{
    using namespace pelto::vox;

    const float halfKnee = 0.5f * kneeDb;
    const float kneeScale = 1.0f / (2.0f * kneeDb);
    const float releaseSpan = releaseSlow - releaseFast;

    for (int j = 0; j < count; ++j)
    {
        const float a = std::abs (0.5f * (left[j] + right[j]));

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

        // Measured as if the present reduction were already applied.
        const float over = fastGainToDb (std::abs (env) + 1.0e-9f) - reduction - thresholdDb;
        float knee = 0.0f;
        if (over >= halfKnee)
            knee = over;
        else if (over > -halfKnee)
            knee = (over + halfKnee) * (over + halfKnee) * kneeScale;

        const float wanted = knee * amount;
        const float target = wanted < maxReduction ? wanted : maxReduction;

        float coefficient = attack;
        if (! (target > reduction))
        {
            const float share = avgReduction / 10.0f;
            coefficient = releaseFast + releaseSpan * (share < 0.0f ? 0.0f : (share > 1.0f ? 1.0f : share));
        }

        reduction = target + (reduction - target) * coefficient;
        avgReduction = reduction + (avgReduction - reduction) * avgCoef;

        const float factor = a > 1.0e-9f ? fastDbToGain (-reduction) * makeup : 1.0f;
        left[j] *= factor;
        right[j] *= factor;
    }
}
