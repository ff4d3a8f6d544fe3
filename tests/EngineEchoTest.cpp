// The tempo-locked echo through the whole processor: where its repeats land
// for each note value and tempo, its width and ping-pong, the level law that
// keeps it steady as the feedback changes, and repeats that die away.

#include "support/EngineRig.h"
#include "support/FakePlayHead.h"

#include <gtest/gtest.h>

#include <cmath>

using testing_support::EngineRig;
using testing_support::firstAbove;
using testing_support::Signal;
using testing_support::Stereo;

namespace
{
/** Only the echo, at full mix, not ducking, with a play head at `bpm`. */
struct EchoRig
{
    EchoRig (double rate, double bpm, float choice, float feedback = 0.0f) : rig (rate, 512)
    {
        head.bpm = bpm;
        head.playing = true;
        rig.proc.setPlayHead (&head);
        rig.only ("dly");
        rig.set ("dly_time", choice);
        rig.set ("dly_fb", feedback);
        rig.set ("dly_duck", 0.0f);
        rig.set ("mix", 1.0f);
        rig.prepare();
        rig.runSilence ((int) (2.0 * rate));   // the tempo arrives, the time and width glides settle
    }

    /** The impulse response, the dry impulse at sample 0. */
    Stereo impulse (int length)
    {
        Signal x ((size_t) length, 0.0f);
        x[0] = 1.0f;
        return rig.run (x);
    }

    testing_support::FakePlayHead head;
    EngineRig rig;
};

/** The energy centre of s[from, to), in samples. */
double energyCentre (const Signal& s, size_t from, size_t to)
{
    double moment = 0.0, energy = 0.0;
    for (size_t i = from; i < to; ++i)
    {
        const double e = (double) s[i] * s[i];
        moment += e * (double) i;
        energy += e;
    }
    return moment / energy;
}

double peakIn (const Signal& s, size_t from, size_t to)
{
    double peak = 0.0;
    for (size_t i = from; i < to; ++i)
        peak = std::max (peak, (double) std::abs (s[i]));
    return peak;
}

struct Landing
{
    const char* name;
    float choice;
    double bpm, rate;
    double samples;
};

void PrintTo (const Landing& l, std::ostream* os)
{
    *os << l.name << " at " << l.bpm << " bpm, " << l.rate << " Hz";
}

class EchoLanding : public ::testing::TestWithParam<Landing>
{
};

const Landing kLandings[] = {
    { "1/4", 3, 120, 44100, 22050 },
    { "1/8 dotted", 2, 120, 44100, 16537.5 },
    { "1/16", 0, 120, 44100, 5512.5 },
    { "1/8", 1, 120, 48000, 12000 },
    { "1/4 dotted", 4, 120, 44100, 33075 },
    { "1/8 triplet", 6, 120, 48000, 8000 },
    { "1/4 triplet", 7, 90, 44100, 19600 },
    { "1/16 triplet", 8, 100, 96000, 9600 },
    { "1/4 at 90 bpm", 3, 90, 44100, 29400 },
    { "1/2 at 40 bpm is limited to the line", 5, 40, 44100, 131063 },
    { "1/2 below 40 bpm counts as 40", 5, 30, 44100, 131063 },
    { "1/16 at 240 bpm", 0, 240, 44100, 2756.25 },
};
} // namespace

TEST_P (EchoLanding, FirstRepeatLandsOnTheNoteValue)
{
    const auto& c = GetParam();

    // The filters spread the repeat over a few samples in the same way for
    // every time, so the energy centre of a repeat sits a fixed distance
    // after its onset: taken from a repeat of a whole number of samples.
    EchoRig reference (c.rate, 120.0, 3);
    const auto quarter = c.rate / 2.0;
    const auto ref = reference.impulse ((int) quarter + 4000);
    ASSERT_EQ (firstAbove (ref.left, 0.0f, 1), (long) quarter);
    const double filterOffset = energyCentre (ref.left, (size_t) quarter - 50, (size_t) quarter + 3000) - quarter;

    EchoRig echo (c.rate, c.bpm, c.choice);
    const auto out = echo.impulse ((int) c.samples + 4000);
    const auto from = (size_t) c.samples - 50, to = (size_t) c.samples + 3000;
    EXPECT_NEAR (energyCentre (out.left, from, to) - filterOffset, c.samples, 0.05);
    EXPECT_NEAR (energyCentre (out.right, from, to) - filterOffset, c.samples, 0.05);

    // Times the table gives exactly (the triplets are a rounding away): a
    // whole number starts on the sample, a fraction one sample before the
    // point below it, the first of the four the interpolation reads.
    if (c.choice < 6)
    {
        const bool whole = c.samples == std::floor (c.samples);
        EXPECT_EQ (firstAbove (out.left, 0.0f, 1), (long) std::floor (c.samples) - (whole ? 0 : 1));
    }
}

INSTANTIATE_TEST_SUITE_P (NoteValues, EchoLanding, ::testing::ValuesIn (kLandings));

TEST (EchoImage, FullWidthSetsTheSidesTwoPercentApart)
{
    EchoRig echo (44100.0, 120.0, 3);
    echo.rig.set ("dly_width", 1.0f);
    echo.rig.runSilence (88200);   // the width glides in

    // The width glides to within a rounding of full, which leaves a weight
    // of about 1e-7 on the point before.
    const auto out = echo.impulse (30000);
    EXPECT_EQ (firstAbove (out.left, 1.0e-5f, 1), 22050 + 441);
    EXPECT_EQ (firstAbove (out.right, 1.0e-5f, 1), 22050 - 441);
}

TEST (EchoImage, PingPongStartsLeftAndAlternates)
{
    EchoRig echo (44100.0, 120.0, 3, 0.5f);
    echo.rig.set ("dly_spread", 1.0f);
    echo.rig.runSilence (4410);

    const auto out = echo.impulse (70000);
    EXPECT_EQ (firstAbove (out.left, 0.0f, 1), 22050) << "the voice enters the left line only";
    EXPECT_EQ (firstAbove (out.right, 0.0f, 1), 44100) << "the right line hears only the left repeats";
    EXPECT_EQ (firstAbove (out.left, 0.0f, 30000), 66150);

    // Without spread both lines take half the voice: the first repeat is on both sides alike.
    EchoRig centred (44100.0, 120.0, 3, 0.5f);
    const auto both = centred.impulse (30000);
    EXPECT_EQ (firstAbove (both.right, 0.0f, 1), 22050);
    EXPECT_NEAR (peakIn (both.left, 22000, 25000), peakIn (both.right, 22000, 25000), 1e-7);
    EXPECT_NEAR (peakIn (both.left, 22000, 25000), 0.5 * peakIn (out.left, 22000, 25000), 1e-6)
        << "with full spread the left line takes the whole voice";
}

TEST (EchoLevel, FeedbackLawKeepsTheLoudnessSteady)
{
    // The first repeat does not hear the feedback, so its height shows the law.
    const auto firstRepeat = [] (float feedback) {
        EchoRig echo (44100.0, 120.0, 3, feedback);
        const auto out = echo.impulse (25000);
        return peakIn (out.left, 22000, 25000);
    };
    const double atDefault = firstRepeat (0.3f);
    EXPECT_NEAR (firstRepeat (0.0f) / atDefault, 1.0483, 0.0005);
    EXPECT_NEAR (firstRepeat (0.95f) / atDefault, 0.4, 0.0005);
    EXPECT_NEAR (firstRepeat (1.0f) / atDefault, 0.4, 0.0005);
    EXPECT_NEAR (firstRepeat (0.6f) / atDefault, std::sqrt ((1.0 - 0.36) / 0.91), 0.0005);
}

TEST (EchoLevel, FullFeedbackRepeatsDieAway)
{
    EchoRig echo (44100.0, 120.0, 3, 1.0f);
    const auto out = echo.impulse (22050 * 41 + 2000);

    // The loop gain is 1 before the filters, which take a little of every
    // frequency at each pass.
    std::vector<double> energies;
    for (size_t k = 1; k <= 40; ++k)
    {
        const auto from = 22050 * k - 10, to = 22050 * k + 4000;
        const double r = testing_support::rms (out.left, from, to) + testing_support::rms (out.right, from, to);
        energies.push_back (r * r);
    }
    for (size_t k = 1; k < energies.size(); ++k)
        EXPECT_LT (energies[k], energies[k - 1]) << "repeat " << k + 1;
    EXPECT_LT (energies.back(), 0.25 * energies.front());
}
