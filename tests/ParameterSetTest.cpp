// The 41 host parameters: order, identity, defaults, texts and travel.

#include "core/Processor.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
// One expected row per host parameter, compared by position with the processor's list, so moving a
// row means moving a lane in the host. The table test checks identity, default and travel against
// these rows; the other tests go on to choice steps, typed text and percent entry. Values are in
// the parameter's own unit, while JUCE hands out defaults and positions from 0 to 1, so the tests
// convert before they compare.
struct ParamRow
{
    const char* id;
    const char* name;
    float defaultValue;   // in the parameter's own unit
    // The text carries the unit itself and must match character for character, including the
    // trailing blank of the sizes, as in "0.55 ".
    const char* defaultText;
    float skewCentre;     // value that sits at mid-travel; NAN for linear or none
};

// The same value as a bare NAN; the name just marks the rows of continuous parameters with linear
// travel. NaN is not equal even to itself, so the test has to ask std::isnan.
constexpr float kLinear = NAN;

// Layout order is the host's parameter order and the order of automation lanes.
const ParamRow kRows[] = {
    { "voix_hz", "Voice (Hz)", 196.6f, "196.6 Hz", 200.0f },
    { "bypass", "Bypass", 0.0f, "Off", NAN },
    { "duck", "Duck", 0.0f, "Off", NAN },
    { "duck_depth", "Duck depth", 0.6f, "60 %", kLinear },
    { "rev_on", "Reverb on", 1.0f, "On", NAN },
    { "rev_mix", "Reverb", 0.31f, "31 %", kLinear },
    { "rev_time", "Reverb time", 1.8f, "1.80 s", 1.8f },
    { "rev_hf", "Reverb tone", 9460.0f, "9460 Hz", kLinear },
    { "rev_pre", "Pre-delay", 40.0f, "40 ms", kLinear },
    { "rev_duck", "Reverb duck", 10.5f, "10.5 dB", kLinear },
    { "rev_size", "Reverb size", 0.55f, "0.55 ", kLinear },
    { "rev_lowcut", "Reverb low cut", 150.0f, "150 Hz", 300.0f },
    { "rev_mod", "Reverb movement", 0.4f, "40 %", kLinear },
    { "rev_clear", "Reverb clarity", 0.64f, "64 %", kLinear },
    { "rev_l1", "Reverb short", 0.0f, "0 %", kLinear },
    { "rev_l2", "Reverb plate", 0.0f, "0 %", kLinear },
    { "rev_l3", "Reverb hall", 0.02f, "2 %", kLinear },
    { "rev_l4", "Reverb lush", 0.06f, "6 %", kLinear },
    { "rev_front", "Reverb layers up front", 1.0f, "On", NAN },
    { "rev_soft", "Reverb natural tone", 1.0f, "On", NAN },
    { "dly_on", "Echo on", 1.0f, "On", NAN },
    { "dly_mix", "Echo", 0.27f, "27 %", kLinear },
    { "dly_time", "Echo time", 3.0f, "1/4", NAN },
    { "dly_fb", "Echo repeats", 0.3f, "30 %", kLinear },
    { "dly_tone", "Echo tone", 4200.0f, "4200 Hz", 4200.0f },
    { "dly_lowcut", "Echo low cut", 280.0f, "280 Hz", 250.0f },
    { "dly_duck", "Echo duck", 13.0f, "13.0 dB", kLinear },
    { "dly_width", "Echo width", 0.0f, "0 %", kLinear },
    { "dly_spread", "Echo ping-pong", 0.0f, "0 %", kLinear },
    { "space_on", "Space on", 1.0f, "On", NAN },
    { "space_level", "Space level", -6.7f, "-6.7 dB", 0.0f },
    { "space_duck", "Space duck", 1.0f, "100 %", kLinear },
    { "space_time", "Space time", 2.6f, "2.60 s", 2.5f },
    { "space_size", "Space size", 0.9f, "0.90 ", kLinear },
    { "space_hp", "Space low cut", 250.0f, "250 Hz", 250.0f },
    { "space_lp", "Space high cut", 5500.0f, "5500 Hz", kLinear },
    { "space_pre", "Space pre-delay", 20.0f, "20 ms", kLinear },
    { "space_mod", "Space movement", 0.6f, "60 %", kLinear },
    { "space_width", "Space width", 100.0f, "100 %", kLinear },
    { "mix", "Mix", 1.0f, "100 %", kLinear },
    { "sortie", "Output", 0.0f, "0.0 dB", 0.0f },
};

// GoogleTest builds a new fixture for each test, so every test meets a processor with untouched
// values. home is declared before proc and is therefore in place when the processor is built, and
// is removed after it.
class ParameterSet : public ::testing::Test
{
protected:
    testing_support::TempHome home;   // no voice profile anywhere
    BrimletProcessor proc;
};

// Gives access to the range and the conversions that the plain parameter type lacks. The parameter
// must really be a ranged one, since the result is a reference; a failed cast is recorded as a
// test failure.
juce::RangedAudioParameter& ranged (juce::AudioProcessorParameter* p)
{
    auto* r = dynamic_cast<juce::RangedAudioParameter*> (p);
    EXPECT_NE (r, nullptr);
    return *r;
}
} // namespace

TEST_F (ParameterSet, TableOfAllParameters)
{
    const auto& list = proc.getParameters();
    // Stops the test on a mismatch, because the loop uses the list's index to read the table.
    ASSERT_EQ (list.size(), (int) std::size (kRows));

    for (int i = 0; i < list.size(); ++i)
    {
        const auto& row = kRows[i];
        SCOPED_TRACE (row.id);
        auto& p = ranged (list[i]);
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (list[i]);
        ASSERT_NE (withId, nullptr);

        EXPECT_EQ (p.getParameterID(), row.id);
        EXPECT_EQ (withId->getVersionHint(), 1);
        EXPECT_EQ (p.getName (100), row.name);
        // The unit is already part of the text, so a host that appends the label would show it
        // twice if there were one.
        EXPECT_TRUE (p.getLabel().isEmpty());
        EXPECT_TRUE (p.isAutomatable());
        EXPECT_FALSE (p.isMetaParameter());
        EXPECT_EQ (p.getCategory(), juce::AudioProcessorParameter::genericParameter);

        const float norm = p.getDefaultValue();
        // The tolerance is relative for large values and absolute below 1: 9.46 for the 9460 Hz
        // default, 0.001 for the 0.31 one.
        EXPECT_NEAR (p.convertFrom0to1 (norm), row.defaultValue, 1e-3f * std::max (1.0f, std::abs (row.defaultValue)));
        // A fresh processor must stand at its defaults.
        EXPECT_NEAR (p.getValue(), norm, 1e-7f);
        EXPECT_EQ (p.getText (norm, 1024), row.defaultText);
        EXPECT_EQ (p.getCurrentValueAsText(), row.defaultText);

        // A number in the row is the value expected at half travel, such as 300 Hz for rev_lowcut.
        // Without one, a float parameter must have the middle of its range there, while switches
        // and choices have no travel to check.
        const auto& range = p.getNormalisableRange();
        if (! std::isnan (row.skewCentre))
        {
            EXPECT_NEAR (p.convertTo0to1 (row.skewCentre), 0.5f, 1e-5f);
        }
        else if (dynamic_cast<juce::AudioParameterFloat*> (list[i]) != nullptr)
        {
            EXPECT_NEAR (p.convertTo0to1 ((range.start + range.end) * 0.5f), 0.5f, 1e-6f) << "linear travel";
        }
    }
}

// A choice is spread evenly from 0 to 1: index 3 of nine options is 3 / 8 = 0.375, and 1.0 is
// index 8, the last.
TEST_F (ParameterSet, ChoiceAndLevelSpotValues)
{
    auto* echoTime = proc.params->getParameter ("dly_time");
    EXPECT_FLOAT_EQ (echoTime->getDefaultValue(), 0.375f);
    EXPECT_EQ (echoTime->getNumSteps(), 9);
    EXPECT_EQ (echoTime->getText (1.0f, 100), "1/16 triplet");

    auto& level = ranged (proc.params->getParameter ("space_level"));
    // The default of -6.7 dB lies below the 0 dB at mid-travel, so its position is well under 0.5.
    EXPECT_NEAR (level.getDefaultValue(), 0.191f, 0.001f);
}

// Guards what happens when a user confirms a shown value unchanged: the display must not move.
TEST_F (ParameterSet, TypedTextRoundTripsForEveryParameter)
{
    for (auto* p : proc.getParameters())
    {
        auto& r = ranged (p);
        SCOPED_TRACE (r.getParameterID());
        // Both ends, the middle and two uneven positions. For dly_time 0.13 * 8 = 1.04 picks index
        // 1, whose text reads back as 0.125: another position, yet the same text.
        for (float norm : { 0.0f, 0.13f, 0.5f, 0.77f, 1.0f })
        {
            const auto text = r.getText (norm, 1024);
            // The result is normalised from 0 to 1 again, not in the parameter's unit, so it can
            // go straight back into getText().
            const float back = r.getValueForText (text);
            // The text is rounded to its shown decimals: reading it back must
            // land on a value that shows the same text.
            EXPECT_EQ (r.getText (back, 1024), text) << "norm " << norm;
        }
    }
}

TEST_F (ParameterSet, PercentTextMeansPercent)
{
    auto& mix = ranged (proc.params->getParameter ("rev_mix"));
    EXPECT_NEAR (mix.getValueForText ("31 %"), 0.31f, 1e-6f);
    EXPECT_NEAR (mix.getValueForText ("31%"), 0.31f, 1e-6f);
    EXPECT_NEAR (mix.getValueForText ("7"), 0.07f, 1e-6f);
}
