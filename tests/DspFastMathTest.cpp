// The fast level conversions against the library's, and the small building
// blocks under the modules: the delay line and the filter designs.

#include "core/vox/Biquad.h"
#include "core/vox/Delay.h"
#include "core/vox/FastMath.h"
#include "support/Sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace pelto::vox;

// Sweeps the fast decibel conversions against std::log10 and std::pow, keeping the largest error,
// and requires the four-lane versions to equal the scalar ones exactly. The delay line is fed a
// ramp, so each value read back tells when it was written. Filter designs are judged by their
// output, on noise for the frequency clamps and on steady tones for the gains.
TEST (FastDecibels, GainsFollowTheLibraryAcrossTheRange)
{
    // Negative exponents included: the split into whole and fraction must floor.
    double worst = 0.0;
    for (double db = -140.0; db <= 40.0; db += 0.0037)
        worst = std::max (worst, std::abs (20.0 * std::log10 ((double) fastDbToGain ((float) db)) - db));
    EXPECT_LT (worst, 0.0005);

    EXPECT_FLOAT_EQ (fastDbToGain (0.0f), 0.999999762f);
    // -6.0206 dB is a factor of 2^-1 and -60.206 dB is 2^-10, or 0.0009765625.
    EXPECT_NEAR (fastDbToGain (-6.0206f), 0.5f, 1e-6f);
    EXPECT_NEAR (fastDbToGain (-60.206f), 0.0009765625f, 1e-9f);
}

TEST (FastDecibels, LevelsFollowTheLibraryAcrossTheRange)
{
    double worst = 0.0;
    for (double db = -180.0; db <= 20.0; db += 0.0041)
        worst = std::max (worst, std::abs ((double) fastGainToDb ((float) std::pow (10.0, db / 20.0)) - db));
    EXPECT_LT (worst, 0.001);
}

TEST (FastDecibels, OutOfRangeInputsStayFinite)
{
    EXPECT_TRUE (std::isfinite (fastDbToGain (5000.0f)));
    // The true gain, 10^-50000, would round to zero in a float, and a later logarithm would then
    // give minus infinity.
    EXPECT_GT (fastDbToGain (-1e6f), 0.0f);
    EXPECT_LT (fastDbToGain (-1e6f), 1e-37f);
    // Comparisons with NaN are false, so a clamp has to be written to fall back on a bound and not
    // on its input.
    EXPECT_TRUE (std::isfinite (fastDbToGain (std::numeric_limits<float>::quiet_NaN())));
    EXPECT_NEAR (fastGainToDb (1e-9f), -180.0f, 0.01f);
}

TEST (FastDecibels, FourLanesGiveTheSameAsOne)
{
    for (float start = -130.0f; start < 40.0f; start += 0.37f)
    {
        // Four different levels, so a result in the wrong lane shows.
        const lanes::Float4 db { start, start + 0.1f, start - 0.05f, start * 0.5f };
        const lanes::Float4 gains = fastDbToGain (db);
        const lanes::Float4 back = fastGainToDb (gains);
        for (int i = 0; i < 4; ++i)
        {
            ASSERT_EQ (gains[i], fastDbToGain (db[i])) << db[i];
            ASSERT_EQ (back[i], fastGainToDb (gains[i])) << db[i];
        }
    }
}

TEST (Delay, SizesToAPowerOfTwoAndReadsBack)
{
    pelto::Delay line;
    line.prepare (1000);
    EXPECT_EQ (line.length(), 1024);
    EXPECT_EQ (line.mask(), 1023);

    for (int i = 0; i < 3000; ++i)
        line.write ((float) i);
    // back (n) reads the value 3000 - n; at 1024 that is 1976, the oldest one still held.
    EXPECT_EQ (line.back (1), 2999.0f);
    EXPECT_EQ (line.back (1024), 3000.0f - 1024.0f);

    line.clear();
    EXPECT_EQ (line.back (1), 0.0f);
}

TEST (Biquad, DesignFrequenciesAreClamped)
{
    // Below 10 Hz designs at 10 Hz, above 0.49 x the rate at 0.49 x the rate.
    auto response = [] (auto design) {
        Biquad section;
        design (section);
        auto s = testing_support::noise (4000, 0.5f, 2);
        for (auto& v : s)
            v = section.process (v);
        return s;
    };
    EXPECT_EQ (response ([] (Biquad& b) { b.setHighPass (48000.0, 2.0, 1.08); }),
               response ([] (Biquad& b) { b.setHighPass (48000.0, 10.0, 1.08); }));
    // 0.49 x 22050 is 10804.5, the frequency of the second design.
    EXPECT_EQ (response ([] (Biquad& b) { b.setLowPass (22050.0, 16000.0, 1.08); }),
               response ([] (Biquad& b) { b.setLowPass (22050.0, 10804.5, 1.08); }));
}

TEST (Biquad, DesignsMeetTheirGains)
{
    constexpr double rate = 48000.0;
    // Takes the section by value, so every tone starts from the caller's untouched state.
    auto gainDb = [] (Biquad section, double frequency) {
        auto tone = testing_support::sine (frequency, 0.5, rate, 48000);
        const auto in = tone;
        for (auto& v : tone)
            v = section.process (v);
        return testing_support::toneGainDb (in, tone, frequency, rate);
    };

    Biquad section;
    section.setLowPass (rate, 1000.0, std::sqrt (2.0));   // Q 0.707: -3 dB at the corner
    EXPECT_NEAR (gainDb (section, 1000.0), -3.01, 0.02);
    EXPECT_NEAR (gainDb (section, 100.0), 0.0, 0.01);

    section.setHighPass (rate, 1000.0, std::sqrt (2.0));
    EXPECT_NEAR (gainDb (section, 1000.0), -3.01, 0.02);
    EXPECT_NEAR (gainDb (section, 12000.0), 0.0, 0.01);

    section.setPeak (rate, 900.0, 1.4, 1.1547819846894583);   // +2.5 dB
    EXPECT_NEAR (gainDb (section, 900.0), 2.5, 0.005);

    // The gain argument counts squared: 10^(-1.5 / 40) is about 0.917, and its square 0.841 is
    // -1.5 dB.
    section.setHighShelf (rate, 2000.0, 1.2, std::pow (10.0, -1.5 / 40.0));   // -1.5 dB shelf
    EXPECT_NEAR (gainDb (section, 15000.0), -1.5, 0.05);
    EXPECT_NEAR (gainDb (section, 100.0), 0.0, 0.01);
}
