#include "core/vox/MultiBand.h"

#include "core/vox/FastMath.h"
#include "core/vox/Lanes.h"

#include <algorithm>
#include <cmath>

namespace pelto::vox
{
namespace
{
// The split at 730 Hz; on each side an all-pass matching the split the other
// side meets; then the splits at 127 and 5,500 Hz. A split's low-pass and
// high-pass outputs come from one filter (they sum to its all-pass), and the
// alignment all-pass is the sum of a split's two outputs.
enum Crossover
{
    split730,
    align5500,
    align127,
    split127,
    split5500
};

constexpr float kFrequencies[MultiBand::kCrossovers] = { 730.0f, 5500.0f, 127.0f, 127.0f, 5500.0f };

float poleForMs (double sampleRate, float ms) noexcept
{
    return (float) std::exp (-1.0 / (sampleRate * ms / 1000.0));
}
} // namespace

MultiBand::MultiBand()
{
    const Band defaults;
    for (int b = 0; b < kBands; ++b)
    {
        thresholds[b] = defaults.threshold;
        ranges[b] = defaults.range;
        attacks[b] = defaults.attack;
        releases[b] = defaults.release;
        makeups[b] = defaults.makeup;
        ratios[b] = defaults.ratio;
        slopes[b] = 1.0f - 1.0f / defaults.ratio;
        envelopes[b] = defaults.envelope;
        reductions[b] = defaults.reduction;
    }
}

void MultiBand::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    // Kept below Nyquist so very low rates still give stable filters.
    for (size_t k = 0; k < crossovers.size(); ++k)
        crossovers[k].prepare (sampleRate, std::min (kFrequencies[k], (float) (0.49 * sampleRate)));
    prepared = true;

    for (int b = 0; b < kBands; ++b)
        envelopes[b] = reductions[b] = 0.0f;
}

void MultiBand::setBand (int index, float thresholdDb, float attackMs, float releaseMs,
                         float rangeDb, float ratio, float makeupDb) noexcept
{
    if (index < 0 || index >= kBands)
        return;

    thresholds[index] = thresholdDb;
    attacks[index] = poleForMs (sampleRate, attackMs);
    releases[index] = poleForMs (sampleRate, releaseMs);
    ranges[index] = rangeDb;
    ratios[index] = ratio;
    makeups[index] = makeupDb;
    slopes[index] = 1.0f - 1.0f / ratio;
}

MultiBand::Band MultiBand::band (int index) const noexcept
{
    const auto i = (size_t) std::clamp (index, 0, kBands - 1);
    return { thresholds[i], ranges[i], attacks[i], releases[i], makeups[i], ratios[i], envelopes[i], reductions[i] };
}

PELTO_TUNED_FOR_AVX2 void MultiBand::process (float* samples, int count) noexcept
{
    using namespace lanes;

    if (! prepared)
        return;

    // A piece at a time: first the band split of every sample, then the
    // detectors, so neither waits on the other's arithmetic. The split runs
    // in two passes, the first split alone and then the two sides side by
    // side, so each pass has independent recursions to overlap.
    constexpr int kPiece = 64;
    alignas (16) float split[kPiece][kBands];
    float lows[kPiece], highs[kPiece];
    auto& f = crossovers;

    for (int start = 0; start < count; start += kPiece)
    {
        const int n = std::min (kPiece, count - start);
        float* const x = samples + start;

        for (int i = 0; i < n; ++i)
            f[split730].split (x[i], lows[i], highs[i]);
        for (int i = 0; i < n; ++i)
        {
            f[split127].split (f[align5500].allPass (lows[i]), split[i][0], split[i][1]);
            f[split5500].split (f[align127].allPass (highs[i]), split[i][2], split[i][3]);
        }

        Float4 envelope, attack, release, threshold, slope, range, makeup, reduction {};
        load (envelope, envelopes);
        load (attack, attacks);
        load (release, releases);
        load (threshold, thresholds);
        load (slope, slopes);
        load (range, ranges);
        load (makeup, makeups);

        for (int i = 0; i < n; ++i)
        {
            Float4 v;
            load (v, split[i]);

            // Peak detector: the attack pole while the level rises, else the release.
            const Float4 level = bitsAs<Float4> (bitsAs<Int4> (v) & 0x7fffffff);
            const Float4 pole = level > envelope ? attack : release;
            envelope = level + pole * (envelope - level);

            const Float4 over = fastGainToDb (envelope + 1e-9f) - threshold;
            const Float4 compressed = over * slope;
            reduction = over > 0.0f ? (compressed < range ? compressed : range) : 0.0f;
            x[i] = sumOf (v * fastDbToGain (makeup - reduction));
        }

        store (envelopes, envelope);
        store (reductions, reduction);
    }
}
} // namespace pelto::vox
