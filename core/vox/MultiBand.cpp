#include "core/vox/MultiBand.h"

#include "core/vox/FastMath.h"
#include "core/vox/Lanes.h"

#include <algorithm>
#include <cmath>

// JUCE's Linkwitz-Riley filter keeps its per-sample steps in its module's
// source, which makes every step a call from here; with that source seen in
// this file too, the steps inline into the crossover loop below (the
// filter is still JUCE's, unchanged).
#include <juce_dsp/processors/juce_LinkwitzRileyFilter.cpp>

// The same filter on a register of four lanes runs four crossovers in one
// step, each lane with its own cutoff. Its per-sample steps are JUCE's, as
// they are; only the coefficients (worked out with std::tan, which takes no
// register) are set here, lane by lane, in the same steps as JUCE's float
// filter takes, so that each lane is that filter to the bit.
namespace juce::dsp
{
template <>
void LinkwitzRileyFilter<SIMDRegister<float>>::update()
{
    constexpr size_t lanes = SIMDRegister<float>::size();
    alignas (16) float laneG[lanes], laneR2[lanes], laneH[lanes];
    for (size_t lane = 0; lane < lanes; ++lane)
    {
        const auto gain = (float) std::tan (MathConstants<double>::pi * cutoffFrequency.get (lane) / sampleRate);
        const auto root2 = (float) std::sqrt (2.0);
        laneG[lane] = gain;
        laneR2[lane] = root2;
        laneH[lane] = (float) (1.0 / (1.0 + root2 * gain + gain * gain));
    }
    g = SIMDRegister<float>::fromRawArray (laneG);
    R2 = SIMDRegister<float>::fromRawArray (laneR2);
    h = SIMDRegister<float>::fromRawArray (laneH);
}

template <>
void LinkwitzRileyFilter<SIMDRegister<float>>::setCutoffFrequency (SIMDRegister<float> newCutoffFrequencyHz)
{
    for (size_t lane = 0; lane < SIMDRegister<float>::size(); ++lane)
        jassert (isPositiveAndBelow (newCutoffFrequencyHz.get (lane), static_cast<float> (sampleRate * 0.5)));

    cutoffFrequency = newCutoffFrequencyHz;
    update();
}
} // namespace juce::dsp

namespace pelto::vox
{
namespace
{
// The split at 730 Hz; on each side an all-pass matching the split the other
// side meets; then the splits at 127 and 5,500 Hz. A split's low-pass and
// high-pass outputs come from one filter's two-output step (they sum to its
// all-pass), and the alignment all-pass is that filter's all-pass type.
// The all-passes share one filter, a lane each, and so do the last splits:
// the lows' lane first, then the highs'. The other lanes repeat those
// cutoffs and run on silence, as do all but the first of the 730 Hz split.
constexpr float kMiddle = 730.0f;
constexpr float kAlignments[2] = { 5500.0f, 127.0f };
constexpr float kOuterSplits[2] = { 127.0f, 5500.0f };

float poleForMs (double sampleRate, float ms) noexcept
{
    return (float) std::exp (-1.0 / (sampleRate * ms / 1000.0));
}

// A level whose fast conversion surely reads below the threshold: 1 dB under
// it, far more than the conversion's error. A NaN threshold gives a NaN that
// no level is below.
float quietLevelFor (float thresholdDb) noexcept
{
    return (float) std::pow (10.0, ((double) thresholdDb - 1.0) / 20.0);
}

// Whether every lane of a comparison holds.
inline bool allOf (const lanes::Int8& holds) noexcept
{
    using Pairs = int64_t __attribute__ ((vector_size (32)));
    const auto pairs = lanes::bitsAs<Pairs> (holds);
    return (pairs[0] & pairs[1] & pairs[2] & pairs[3]) == -1;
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
        quietLevels[b] = quietLevelFor (defaults.threshold);
        envelopes[b] = defaults.envelope;
        reductions[b] = defaults.reduction;
    }
}

void MultiBand::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    // Kept below Nyquist so very low rates still give stable filters.
    const auto below = [this] (float frequency) { return std::min (frequency, (float) (0.49 * sampleRate)); };
    const auto lanesOf = [&below] (const float (&pair)[2]) {
        alignas (16) const float cutoffs[4] = { below (pair[0]), below (pair[1]), below (pair[0]), below (pair[1]) };
        return FourLanes::fromRawArray (cutoffs);
    };
    using Type = juce::dsp::LinkwitzRileyFilterType;
    const auto set = [this] (juce::dsp::LinkwitzRileyFilter<FourLanes>& filter, Type type, FourLanes cutoffs) {
        filter.setType (type);
        filter.prepare ({ sampleRate, 1, 1 });
        filter.setCutoffFrequency (cutoffs);
    };
    set (middleSplit, Type::lowpass, below (kMiddle));
    set (alignments, Type::allpass, lanesOf (kAlignments));
    set (outerSplits, Type::lowpass, lanesOf (kOuterSplits));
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
    quietLevels[index] = quietLevelFor (thresholdDb);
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

[[gnu::always_inline]] inline void MultiBand::detectPair (MultiBand* const* units, const float (*split)[kPiece][kBands],
                                                        float* const* samples, int start, int n) noexcept
{
    using namespace lanes;
    const auto joined = [units] (const float(MultiBand::*field)[kBands], Float8& v) {
        Float4 a, b;
        load (a, units[0]->*field);
        load (b, units[1]->*field);
        join (v, a, b);
    };
    Float8 envelope, attack, release, threshold, slope, range, makeup, quiet, reduction {};
    joined (&MultiBand::envelopes, envelope);
    joined (&MultiBand::attacks, attack);
    joined (&MultiBand::releases, release);
    joined (&MultiBand::thresholds, threshold);
    joined (&MultiBand::slopes, slope);
    joined (&MultiBand::ranges, range);
    joined (&MultiBand::makeups, makeup);
    joined (&MultiBand::quietLevels, quiet);

    // The gain with no reduction, for the samples every band's detector
    // reads under its threshold (most of them): the same as worked out.
    const Float8 unreduced = fastDbToGain (makeup - Float8 {});

    for (int i = 0; i < n; ++i)
    {
        Float4 first, second;
        load (first, split[0][i]);
        load (second, split[1][i]);
        Float8 v;
        join (v, first, second);
        const Float8 level = bitsAs<Float8> (bitsAs<Int8> (v) & 0x7fffffff);
        const Float8 pole = level > envelope ? attack : release;
        envelope = level + pole * (envelope - level);
        const Float8 detected = envelope + 1e-9f;
        Float8 gain;
        if (allOf (detected < quiet))
        {
            reduction = Float8 {};
            gain = unreduced;
        }
        else
        {
            const Float8 db = fastGainToDb (detected);
            const Float8 over = db - threshold;
            const Float8 compressed = over * slope;
            reduction = over > 0.0f ? (compressed < range ? compressed : range) : Float8 {};
            gain = fastDbToGain (makeup - reduction);
        }
        sumsOfHalves (v * gain, samples[0][start + i], samples[1][start + i]);
    }

    store (units[0]->envelopes, lowHalf (envelope));
    store (units[1]->envelopes, highHalf (envelope));
    store (units[0]->reductions, lowHalf (reduction));
    store (units[1]->reductions, highHalf (reduction));
}

template <size_t Units>
[[gnu::noinline, gnu::flatten]] void MultiBand::splitBands (MultiBand* const* units, float* const* samples, int start, int n,
                                                            float (*split)[kPiece][kBands]) noexcept
{
    // Built for any x86-64, unlike its callers, so that JUCE's filter steps
    // (built the same way) may inline here: the filters run as JUCE builds
    // them, to the bit, their lanes in plain SSE with no fused steps, as the
    // float filter's.
    using namespace lanes;
    if constexpr (Units == 2)
    {
        // The split at 730 Hz in each unit's own first lane, the two side by
        // side so their recursions overlap. Then both units in the first
        // one's all-passes and last splits: the second unit's lows and highs
        // take the third and fourth lanes, which repeat the first two lanes'
        // cutoffs. Every crossover is still a lane of its own, so each unit
        // comes out as alone, and one step serves both. (With the 730 Hz
        // splits in one register too, a lane each, the pair took twice as
        // long, though it ran fewer instructions.)
        MultiBand& shared = *units[0];
        MultiBand& other = *units[1];
        const float* const first = samples[0] + start;
        const float* const second = samples[1] + start;
        Float4 middle[kPiece];
        for (int i = 0; i < n; ++i)
        {
            FourLanes low, high, otherLow, otherHigh;
            shared.middleSplit.processSample (0, FourLanes::fromNative (Float4 { first[i], 0.0f, 0.0f, 0.0f }), low, high);
            other.middleSplit.processSample (0, FourLanes::fromNative (Float4 { second[i], 0.0f, 0.0f, 0.0f }), otherLow, otherHigh);
            // Each unit's lows and highs side by side, the first unit's first.
            middle[i] = Float4 { Float4 (low.value)[0], Float4 (high.value)[0], Float4 (otherLow.value)[0], Float4 (otherHigh.value)[0] };
        }
        for (int i = 0; i < n; ++i)
        {
            FourLanes low, high;
            shared.outerSplits.processSample (0, shared.alignments.processSample (0, FourLanes::fromNative (middle[i])), low, high);
            // Bands 0 and 1 from each unit's lows' lane, 2 and 3 from its highs'.
            store (split[0][i], PELTO_SHUFFLE (Float4 (low.value), Float4 (high.value), 0, 4, 1, 5));
            store (split[1][i], PELTO_SHUFFLE (Float4 (low.value), Float4 (high.value), 2, 6, 3, 7));
        }
    }
    else
    {
        MultiBand& m = *units[0];
        const float* const x = samples[0] + start;
        // The split at 730 Hz in the first lane, on silence in the others: its
        // lows and highs come out as the first two lanes of the next step's input.
        Float4 middle[kPiece];
        for (int i = 0; i < n; ++i)
        {
            FourLanes low, high;
            m.middleSplit.processSample (0, FourLanes::fromNative (Float4 { x[i], 0.0f, 0.0f, 0.0f }), low, high);
            middle[i] = PELTO_SHUFFLE (Float4 (low.value), Float4 (high.value), 0, 4, 1, 5);
        }

        for (int i = 0; i < n; ++i)
        {
            FourLanes low, high;
            m.outerSplits.processSample (0, m.alignments.processSample (0, FourLanes::fromNative (middle[i])), low, high);
            // Bands 0 and 1 from the lows' lane, 2 and 3 from the highs'.
            store (split[0][i], PELTO_SHUFFLE (Float4 (low.value), Float4 (high.value), 0, 4, 1, 5));
        }
    }
}

template <size_t Units>
[[gnu::always_inline]] inline void MultiBand::processUnits (MultiBand* const* units, float* const* samples, int count) noexcept
{
    using namespace lanes;

    alignas (16) float split[Units][kPiece][kBands];

    for (int start = 0; start < count; start += kPiece)
    {
        const int n = std::min (kPiece, count - start);

        splitBands<Units> (units, samples, start, n, split);

        if constexpr (Units == 2)
        {
            // Both units' four bands as one eight-lane step.
            detectPair (units, split, samples, start, n);
            continue;
        }

        Float4 envelope[Units], attack[Units], release[Units], threshold[Units], slope[Units], range[Units],
            makeup[Units], reduction[Units];
        for (size_t u = 0; u < Units; ++u)
        {
            const auto& m = *units[u];
            load (envelope[u], m.envelopes);
            load (attack[u], m.attacks);
            load (release[u], m.releases);
            load (threshold[u], m.thresholds);
            load (slope[u], m.slopes);
            load (range[u], m.ranges);
            load (makeup[u], m.makeups);
            reduction[u] = Float4 {};
        }

        for (int i = 0; i < n; ++i)
            for (size_t u = 0; u < Units; ++u)
            {
                Float4 v;
                load (v, split[u][i]);
                const Float4 level = bitsAs<Float4> (bitsAs<Int4> (v) & 0x7fffffff);
                const Float4 pole = level > envelope[u] ? attack[u] : release[u];
                envelope[u] = level + pole * (envelope[u] - level);
                const Float4 over = fastGainToDb (envelope[u] + 1e-9f) - threshold[u];
                const Float4 compressed = over * slope[u];
                reduction[u] = over > 0.0f ? (compressed < range[u] ? compressed : range[u]) : 0.0f;
                samples[u][start + i] = sumOf (v * fastDbToGain (makeup[u] - reduction[u]));
            }

        for (size_t u = 0; u < Units; ++u)
        {
            store (units[u]->envelopes, envelope[u]);
            store (units[u]->reductions, reduction[u]);
        }
    }
}

PELTO_TUNED_FOR_AVX2 void MultiBand::process (float* samples, int count) noexcept
{
    MultiBand* units[1] = { this };
    float* blocks[1] = { samples };
    if (prepared)
        processUnits<1> (units, blocks, count);
}

PELTO_TUNED_FOR_AVX2 void MultiBand::processPair (MultiBand& first, float* firstSamples,
                                                 MultiBand& second, float* secondSamples, int count) noexcept
{
    if (! first.prepared || ! second.prepared)
    {
        first.process (firstSamples, count);
        second.process (secondSamples, count);
        return;
    }

    MultiBand* units[2] = { &first, &second };
    float* blocks[2] = { firstSamples, secondSamples };
    processUnits<2> (units, blocks, count);
}
} // namespace pelto::vox
