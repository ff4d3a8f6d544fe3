// The Space chain's four-band compressor and correction EQ, measured on tones
// and impulse responses.

#include "core/vox/CalEq.h"
#include "core/vox/FastMath.h"
#include "core/vox/MultiBand.h"
#include "support/Sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using pelto::vox::CalEq;
using pelto::vox::MultiBand;
using testing_support::Signal;

constexpr double kRate = 48000.0;

// The settings the processor gives both instances.
void configure (MultiBand& mb, double rate)
{
    struct BandSetting
    {
        float threshold, attackMs, releaseMs;
    };
    constexpr BandSetting settings[4] = { { -60.7f, 35.0f, 40.0f }, { -12.5f, 16.03f, 25.0f },
                                          { -24.7f, 5.0f, 9.98f }, { 0.0f, 0.5f, 5.0f } };
    mb.prepare (rate);
    for (int b = 0; b < 4; ++b)
        mb.setBand (b, settings[b].threshold, settings[b].attackMs, settings[b].releaseMs, 8.0f, 3.0f, 0.0f);
}

// Gain (dB) of a steady tone through a fresh, configured compressor.
double toneGainDb (double frequency, double amplitudeDb)
{
    MultiBand mb;
    configure (mb, kRate);
    auto tone = testing_support::sine (frequency, std::pow (10.0, amplitudeDb / 20.0), kRate, (int) kRate);
    const auto in = tone;
    mb.process (tone.data(), (int) tone.size());
    return testing_support::toneGainDb (in, tone, frequency, kRate);
}
} // namespace

TEST (MultiBand, QuietMaterialSumsFlat)
{
    MultiBand mb;
    configure (mb, kRate);

    // -80 dB stays under every threshold, band 0's -60.7 dB included.
    constexpr float level = 1e-4f;
    Signal ir (1 << 16, 0.0f);
    ir[0] = level;
    mb.process (ir.data(), (int) ir.size());
    for (auto& v : ir)
        v /= level;

    const auto db = testing_support::magnitudeDb (ir, 16);
    const double binHz = kRate / (1 << 16);
    for (size_t bin = (size_t) (20.0 / binHz); bin <= (size_t) (20000.0 / binHz); ++bin)
        ASSERT_NEAR (db[bin], 0.0, 0.01) << bin * binHz << " Hz";
}

TEST (MultiBand, CompressesByTheRatioOverTheThreshold)
{
    // Band 2 (730 Hz - 5.5 kHz), threshold -24.7 dB, ratio 3. A quiet tone
    // passes at unity; over the threshold each further 6 dB of input gives
    // 2 dB more output, so the reduction grows by 4 dB. (The detector follows
    // the rectified tone, a little under its peak, so the slope is the measure.)
    EXPECT_NEAR (toneGainDb (2000.0, -60.0), 0.0, 0.01);

    const double over6 = toneGainDb (2000.0, -24.7 + 6.0);
    const double over12 = toneGainDb (2000.0, -24.7 + 12.0);
    EXPECT_LT (over6, -1.0);
    EXPECT_NEAR (over12 - over6, -4.0, 0.2);
}

TEST (MultiBand, LowBandReductionStopsAtItsRange)
{
    // 30 Hz at -6 dBFS is some 50 dB over band 0's threshold: the 8 dB range caps it.
    EXPECT_NEAR (toneGainDb (30.0, -6.0) - toneGainDb (30.0, -70.0), -8.0, 0.15);
}

TEST (MultiBand, APairIsEachOnItsOwnAcrossTheThresholds)
{
    // Noise swelling from -100 dB to +6 dB and fading again, so every band's
    // detector goes from far under its threshold, through it, to its range
    // and back: the pair, which skips the level conversions while every band
    // is well under, gives each side exactly what one instance gives it.
    constexpr int length = 96000;
    auto left = testing_support::noise (length, 1.0f, 11);
    auto right = testing_support::noise (length, 1.0f, 12);
    for (int i = 0; i < length; ++i)
    {
        const double rise = 1.0 - std::abs (2.0 * i / length - 1.0);
        const auto gain = (float) std::pow (10.0, (-100.0 + 106.0 * rise) / 20.0);
        left[(size_t) i] *= gain;
        right[(size_t) i] *= 0.5f * gain;
    }

    MultiBand pair[2], alone[2];
    for (auto* mb : { &pair[0], &pair[1], &alone[0], &alone[1] })
        configure (*mb, kRate);
    auto pairedLeft = left, pairedRight = right;
    for (int start = 0; start < length; start += 480)
        MultiBand::processPair (pair[0], pairedLeft.data() + start, pair[1], pairedRight.data() + start, 480);
    alone[0].process (left.data(), length);
    alone[1].process (right.data(), length);

    EXPECT_EQ (pairedLeft, left);
    EXPECT_EQ (pairedRight, right);
    for (int b = 0; b < MultiBand::kBands; ++b)
    {
        EXPECT_EQ (pair[0].band (b).reduction, alone[0].band (b).reduction) << b;
        EXPECT_EQ (pair[1].band (b).envelope, alone[1].band (b).envelope) << b;
    }
}

TEST (MultiBand, QuietMaterialIsTheCrossoverTreeOfJucesFilter)
{
    // The four bands from JUCE's float Linkwitz-Riley filters, one per
    // crossover: the split at 730 Hz, each side through the all-pass of the
    // split the other side meets, then the splits at 127 and 5,500 Hz, every
    // cutoff kept under 0.49 of the rate (at 8 kHz, 5,500 Hz becomes 3,920).
    // Under every threshold the compressor gives their sum at its unity gain,
    // up to the rounding of its sum (under 2e-7 of the level): a crossover
    // on the wrong cutoff or in the wrong band is far outside that, and so is
    // one whose coefficients are a rounding away from JUCE's (over 5e-7).
    using Filter = juce::dsp::LinkwitzRileyFilter<float>;
    using Type = juce::dsp::LinkwitzRileyFilterType;
    for (const double rate : { 44100.0, 48000.0, 96000.0, 8000.0 })
    {
        const auto crossover = [rate] (Type type, float frequency) {
            Filter f;
            f.setType (type);
            f.prepare ({ rate, 1, 1 });
            f.setCutoffFrequency (std::min (frequency, (float) (0.49 * rate)));
            return f;
        };
        auto split730 = crossover (Type::lowpass, 730.0f), align5500 = crossover (Type::allpass, 5500.0f),
             align127 = crossover (Type::allpass, 127.0f), split127 = crossover (Type::lowpass, 127.0f),
             split5500 = crossover (Type::lowpass, 5500.0f);

        MultiBand mb;
        configure (mb, rate);
        constexpr float level = 1e-4f; // -80 dB, under band 0's -60.7 dB threshold
        auto signal = testing_support::noise ((int) rate, level, 21);
        const auto input = signal;
        for (int start = 0; start < (int) signal.size(); start += 100)
            mb.process (signal.data() + start, std::min (100, (int) signal.size() - start));

        const double unity = pelto::vox::fastDbToGain (0.0f);
        double largest = 0.0;
        for (size_t i = 0; i < input.size(); ++i)
        {
            float low, high, bands[4];
            split730.processSample (0, input[i], low, high);
            split127.processSample (0, align5500.processSample (0, low), bands[0], bands[1]);
            split5500.processSample (0, align127.processSample (0, high), bands[2], bands[3]);
            const double sum = (double) bands[0] + bands[1] + bands[2] + bands[3];
            largest = std::max (largest, std::abs (signal[i] - unity * sum));
        }
        EXPECT_LT (largest, 4e-7 * level) << rate << " Hz";
    }
}

TEST (CalEq, InactivePassesTheInputBitForBit)
{
    CalEq eq;
    eq.design (kRate, { 0.01f, -0.01f, 0.0f, 0.005f, -0.002f, 0.0f, 0.01f, 0.0f });
    EXPECT_FALSE (eq.isActive());

    const auto input = testing_support::noise (4096, 1.0f, 9);
    for (const float x : input)
        ASSERT_EQ (eq.process (x), x);
}

TEST (CalEq, EachBandReachesItsGainAtItsCentre)
{
    struct Case
    {
        double rate;
        size_t band;
        float gainDb;
        double centre;
    };
    std::vector<Case> cases;
    for (size_t b = 0; b < CalEq::kBands; ++b)
    {
        cases.push_back ({ kRate, b, pelto::vox::kSpaceEq[b], CalEq::freqs[b] });
        cases.push_back ({ kRate, b, b % 2 == 0 ? 6.0f : -6.0f, CalEq::freqs[b] });
    }
    // At 22.05 kHz the top band moves down to 0.45 x the rate.
    cases.push_back ({ 22050.0, 7, 6.0f, 9922.5 });

    for (const auto& c : cases)
    {
        std::array<float, CalEq::kBands> gains {};
        gains[c.band] = c.gainDb;
        CalEq eq;
        eq.design (c.rate, gains);
        ASSERT_TRUE (eq.isActive());

        auto tone = testing_support::sine (c.centre, 0.5, c.rate, (int) c.rate);
        const auto in = tone;
        for (auto& v : tone)
            v = eq.process (v);
        EXPECT_NEAR (testing_support::toneGainDb (in, tone, c.centre, c.rate), c.gainDb, 0.005) << c.band << " at " << c.rate;
    }
}
