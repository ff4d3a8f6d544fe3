#pragma once

#include <juce_dsp/juce_dsp.h>

namespace pelto::vox
{
/** Four-band downward compressor on a mono signal: Linkwitz-Riley crossovers
    at 127, 730 and 5,500 Hz, a peak detector and gain computer per band, and
    the bands summed again. Quiet material leaves it as an all-pass of the input. */
class MultiBand
{
public:
    static constexpr int kBands = 4;

    /** One band's settings and detector. The coefficients are one-pole poles. */
    struct Band
    {
        float threshold = 0.0f;   // dB
        float range = 8.0f;       // largest reduction, dB
        float attack = 0.0f;      // used while the level rises
        float release = 0.0f;     // used while it falls
        float makeup = 0.0f;      // dB
        float ratio = 3.0f;
        float envelope = 0.0f;    // linear
        float reduction = 0.0f;   // dB, of the last sample
    };

    MultiBand();

    /** Prepares the crossovers at the rate (clearing them) and clears every
        band's detector. The band settings stay. */
    void prepare (double sampleRate);

    /** Sets one band; the times are in ms and become coefficients at the prepared rate. */
    void setBand (int index, float thresholdDb, float attackMs, float releaseMs,
                  float rangeDb, float ratio, float makeupDb) noexcept;

    Band band (int index) const noexcept;

    /** Processes the block in place; a count below 1 does nothing, and so does
        any block before `prepare`. */
    void process (float* samples, int count) noexcept;

    /** Two instances, each over its own block, the same as `process` on each:
        run side by side, their recursions overlap. The second unit's
        all-passes and last splits run in the first one's filters, in the
        lanes the first leaves free, so the second goes on from where it was
        only in pairs with the same first: keep a pair together (`prepare`
        starts both afresh). */
    static void processPair (MultiBand& first, float* firstSamples, MultiBand& second, float* secondSamples, int count) noexcept;

private:
    // The block goes through the crossovers, then the detectors, a piece at a time.
    static constexpr int kPiece = 64;
    static void detectPair (MultiBand* const* units, const float (*split)[kPiece][kBands], float* const* samples, int start, int n) noexcept;
    template <size_t Units>
    static void splitBands (MultiBand* const* units, float* const* samples, int start, int n, float (*split)[kPiece][kBands]) noexcept;
    template <size_t Units>
    static void processUnits (MultiBand* const* units, float* const* samples, int count) noexcept;

    // The four bands side by side, a row per field, so the detectors run as
    // one four-lane step.
    alignas (16) float thresholds[kBands];
    alignas (16) float ranges[kBands];
    alignas (16) float attacks[kBands];
    alignas (16) float releases[kBands];
    alignas (16) float makeups[kBands];
    alignas (16) float ratios[kBands];
    alignas (16) float slopes[kBands];       // 1 - 1 / ratio
    alignas (16) float envelopes[kBands];
    alignas (16) float reductions[kBands];
    alignas (16) float quietLevels[kBands];  // detector levels surely below the threshold (1 dB under it)

    // The crossovers, JUCE's filter on four lanes at a time, each lane a
    // crossover of its own: the split at 730 Hz in one lane, the two
    // alignment all-passes side by side, and the two last splits likewise,
    // so each pair takes one step (see splitBands). Run as a pair, the
    // first unit's all-passes and last splits carry the second unit's in
    // their other lanes.
    using FourLanes = juce::dsp::SIMDRegister<float>;
    juce::dsp::LinkwitzRileyFilter<FourLanes> middleSplit;
    juce::dsp::LinkwitzRileyFilter<FourLanes> alignments;
    juce::dsp::LinkwitzRileyFilter<FourLanes> outerSplits;
    double sampleRate = 44100.0;
    bool prepared = false;
};
} // namespace pelto::vox
