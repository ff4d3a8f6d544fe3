// The effects on a voice-like signal through the whole processor: a reverb
// tail that ducks while the voice sounds and decays after it stops, and
// effects that fade out in 50 ms when switched off and then stand still.

#include "support/EngineRig.h"

#include <gtest/gtest.h>

#include <cmath>

using testing_support::EngineRig;
using testing_support::Signal;
using testing_support::Stereo;

namespace
{
constexpr double kRate = 44100.0;

size_t at (double seconds)
{
    return (size_t) (seconds * kRate);
}

double level (const Stereo& s, double from, double to)
{
    const double l = testing_support::rms (s.left, at (from), at (to));
    const double r = testing_support::rms (s.right, at (from), at (to));
    return testing_support::toDb (std::sqrt (0.5 * (l * l + r * r)) + 1e-30);
}

/** 2 s of voice, then 4 s of silence, through the reverb alone at its default setting. */
Stereo reverbOnVoice (bool ducking)
{
    EngineRig rig (kRate, 512);
    rig.only ("rev");
    if (! ducking)
    {
        rig.set ("rev_duck", 0.0f);
        rig.set ("rev_clear", 0.0f);
    }
    rig.prepare();

    auto input = testing_support::voiceLike (kRate, (int) at (2.0), 3);
    input.resize (at (6.0), 0.0f);
    return rig.wetPart (rig.run (input), input);
}
} // namespace

TEST (Reverb, TailDecaysAfterTheVoiceAndDucksWhileItSounds)
{
    const auto ducked = reverbOnVoice (true);
    const auto open = reverbOnVoice (false);

    // After the voice the tail rings on, well above silence, and dies away.
    EXPECT_GT (level (ducked, 2.0, 2.5), -45.0);
    double previous = level (ducked, 2.5, 3.0);
    for (double t = 3.0; t < 5.9; t += 0.5)
    {
        const double now = level (ducked, t, t + 0.5);
        EXPECT_LT (now, previous - 3.0) << "at " << t << " s";
        previous = now;
    }

    // While the voice sounds the ducked reverb sits well below the open one...
    EXPECT_LT (level (ducked, 0.3, 2.0), level (open, 0.3, 2.0) - 6.0);
    // ...and opens in the gap after it: once the voice has been gone for a
    // second and a half, the two tails are one.
    EXPECT_NEAR (level (ducked, 3.5, 4.5), level (open, 3.5, 4.5), 0.01);
}

namespace
{
struct Effect
{
    const char* name;     // "rev", "dly" or "space"
    bool linearFade;      // the level scales the whole effect (the reverb's layers also follow the main level)
};

void PrintTo (const Effect& e, std::ostream* os)
{
    *os << e.name;
}

class SwitchedOff : public ::testing::TestWithParam<Effect>
{
};
} // namespace

TEST_P (SwitchedOff, FadesOutIn50MsThenStandsStillUntilSwitchedOn)
{
    const juce::String effect = GetParam().name;
    const auto voice = testing_support::voiceLike (kRate, (int) at (1.0), 5);
    const Signal silence (at (1.0), 0.0f);

    // Two processors alike; one is switched off after a second of voice. The
    // reverb does not duck here, so that its tail depends on nothing but its
    // own memory.
    EngineRig kept (kRate, 441), switched (kRate, 441);
    for (auto* rig : { &kept, &switched })
    {
        rig->only (effect);
        rig->set ("dly_fb", 0.6f);
        rig->set ("rev_duck", 0.0f);
        rig->set ("rev_clear", 0.0f);
        rig->prepare();
        rig->run (voice);
    }

    switched.set (effect + "_on", 0.0f);
    const auto still = kept.wetPart (kept.run (silence), silence);
    const auto fading = switched.wetPart (switched.run (silence), silence);

    // 50 ms of fade, every 5 ms window below the one before, relative to the
    // effect left on, then nothing at all.
    const auto fade = (size_t) (0.05 * kRate);
    double previousShare = 1.0;
    for (size_t w = 0; w + 1 < 10; ++w)
    {
        const auto from = w * fade / 10, to = (w + 1) * fade / 10;
        const double share = (testing_support::rms (fading.left, from, to) + testing_support::rms (fading.right, from, to))
                             / (testing_support::rms (still.left, from, to) + testing_support::rms (still.right, from, to));
        EXPECT_LT (share, previousShare) << "window " << w;
        if (GetParam().linearFade)
        {
            EXPECT_NEAR (share, 1.0 - (w + 0.5) / 10.0, 0.05) << "window " << w;
        }
        previousShare = share;
    }
    for (size_t i = fade; i < silence.size(); ++i)
        ASSERT_TRUE (fading.left[i] == 0.0f && fading.right[i] == 0.0f) << "sample " << i;

    // Switched on again after a second of silence, the effect goes on from
    // where it stopped, as if the second had not passed: once faded in, it is
    // the other processor's output from the end of the fade on.
    switched.set (effect + "_on", 1.0f);
    const auto resumed = switched.wetPart (switched.run (silence), silence);
    const auto compare = [&] (size_t offset) {
        double worst = 0.0;
        for (size_t j = 2 * fade; j < 2 * fade + 4410; ++j)
            worst = std::max ({ worst, (double) std::abs (resumed.left[j] - still.left[j + offset]),
                                (double) std::abs (resumed.right[j] - still.right[j + offset]) });
        return worst;
    };
    double best = 1.0;
    for (size_t offset = fade - 10; offset <= fade + 10; ++offset)
        best = std::min (best, compare (offset));
    EXPECT_LT (best, 1.0e-6);
    EXPECT_GT (level (resumed, 0.1, 0.2), -70.0) << "there is a tail to resume";
}

INSTANTIATE_TEST_SUITE_P (Effects, SwitchedOff,
                          ::testing::Values (Effect { "rev", false }, Effect { "dly", true }, Effect { "space", true }),
                          [] (const auto& test) { return std::string (test.param.name); });
