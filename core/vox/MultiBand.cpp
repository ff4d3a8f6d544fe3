#include "core/vox/MultiBand.h"

#include "core/vox/FastMath.h"

#include <algorithm>
#include <cmath>

namespace pelto::vox
{
namespace
{
using Type = juce::dsp::LinkwitzRileyFilterType;

// The split at 730 Hz, then an all-pass on each side matching the other
// side's split, then the splits at 127 and 5,500 Hz.
struct CrossoverDesign
{
    Type type;
    float frequency;
};

constexpr CrossoverDesign kCrossovers[10] = {
    { Type::lowpass, 730.0f },  { Type::highpass, 730.0f },
    { Type::lowpass, 127.0f },  { Type::highpass, 127.0f },
    { Type::lowpass, 5500.0f }, { Type::highpass, 5500.0f },
    { Type::lowpass, 5500.0f }, { Type::highpass, 5500.0f },
    { Type::lowpass, 127.0f },  { Type::highpass, 127.0f },
};

float poleForMs (double sampleRate, float ms) noexcept
{
    return (float) std::exp (-1.0 / (sampleRate * ms / 1000.0));
}
} // namespace

MultiBand::MultiBand()
{
    for (size_t b = 0; b < bands.size(); ++b)
        slopes[b] = 1.0f - 1.0f / bands[b].ratio;
}

void MultiBand::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    const juce::dsp::ProcessSpec spec { sampleRate, 1, 1 };
    for (size_t k = 0; k < crossovers.size(); ++k)
    {
        auto& filter = crossovers[k];
        filter.prepare (spec);
        filter.setType (kCrossovers[k].type);
        // Kept below Nyquist so very low rates still give stable filters.
        filter.setCutoffFrequency (std::min (kCrossovers[k].frequency, (float) (0.49 * sampleRate)));
    }
    prepared = true;

    for (auto& b : bands)
        b.envelope = b.reduction = 0.0f;
}

void MultiBand::setBand (int index, float thresholdDb, float attackMs, float releaseMs,
                         float rangeDb, float ratio, float makeupDb) noexcept
{
    if (index < 0 || index >= kBands)
        return;

    auto& b = bands[(size_t) index];
    b.threshold = thresholdDb;
    b.attack = poleForMs (sampleRate, attackMs);
    b.release = poleForMs (sampleRate, releaseMs);
    b.range = rangeDb;
    b.ratio = ratio;
    b.makeup = makeupDb;
    slopes[(size_t) index] = 1.0f - 1.0f / ratio;
}

float MultiBand::processSample (float x) noexcept
{
    auto& f = crossovers;
    const float low = f[0].processSample (0, x);
    const float high = f[1].processSample (0, x);

    // Each side passes the all-pass of the split it does not see, so the four
    // bands line up in phase and sum to an all-pass of x.
    const float lowAligned = f[6].processSample (0, low) + f[7].processSample (0, low);
    const float highAligned = f[8].processSample (0, high) + f[9].processSample (0, high);

    const float split[kBands] = { f[2].processSample (0, lowAligned), f[3].processSample (0, lowAligned),
                                  f[4].processSample (0, highAligned), f[5].processSample (0, highAligned) };

    float out = 0.0f;
    for (int i = 0; i < kBands; ++i)
    {
        auto& b = bands[(size_t) i];
        const float v = split[i];
        const float level = std::abs (v);
        const float c = level > b.envelope ? b.attack : b.release;
        b.envelope = level + c * (b.envelope - level);

        const float over = fastGainToDb (b.envelope + 1e-9f) - b.threshold;
        b.reduction = over > 0.0f ? std::min (over * slopes[(size_t) i], b.range) : 0.0f;
        out += v * fastDbToGain (b.makeup - b.reduction);
    }
    return out;
}

void MultiBand::process (float* samples, int count) noexcept
{
    if (! prepared)
        return;

    for (int i = 0; i < count; ++i)
        samples[i] = processSample (samples[i]);
}
} // namespace pelto::vox
