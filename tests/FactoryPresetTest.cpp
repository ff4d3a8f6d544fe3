// The factory presets: the product's table, what applying one does to every
// parameter, and indices that name no preset.

#include "core/Processor.h"
#include "support/GestureCounter.h"
#include "support/ProbedProcessor.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
using testing_support::ProbedProcessor;

// Applies factory presets to a real processor and compares the outcome with a second, hand-written
// table. That table gives each preset's names and the values it sets; an id left out is expected
// at its default, and the ids in kKept are expected to stay as they were. The fixture first
// displaces the parameters, so one that applyPreset leaves unwritten shows up as a wrong value.
// Beyond values, the tests follow the gestures the host sees, the before and after hook counters,
// presetIndex and the state's "preset" property, and they repeat this with indices outside the
// table.
struct ExpectedPreset
{
    const char* english;
    const char* frenchUtf8;
    std::vector<std::pair<const char*, float>> values; // own units
};

// Order matters, because a position here is the index given to applyPreset: "Signature" is 0,
// "Reverb Only" is 10. The literals starting "\xc3\x89" are split in two since a hex escape
// swallows the hex digits after it, and the "c" of "cho" is one.
const std::vector<ExpectedPreset> kExpected = {
    { "Signature", "Signature", {} },
    { "Close Mic", "Micro Proche", { { "rev_mix", 0.06f }, { "space_on", 0.0f }, { "dly_mix", 0.12f } } },
    { "Slapback", "Slapback",
      { { "rev_mix", 0.16f }, { "rev_time", 1.1f }, { "rev_pre", 10.0f }, { "dly_time", 6.0f }, { "dly_mix", 0.26f },
        { "dly_fb", 0.1f } } },
    { "Garage Slap", "\xc3\x89" "cho de Garage",
      { { "dly_time", 0.0f }, { "dly_mix", 0.22f }, { "dly_fb", 0.12f }, { "rev_time", 2.8f } } },
    { "Drill Lead", "Lead Drill",
      { { "rev_mix", 0.2f }, { "rev_time", 1.9f }, { "rev_pre", 50.0f }, { "rev_duck", 16.0f },
        { "rev_lowcut", 400.0f }, { "dly_time", 1.0f }, { "dly_fb", 0.3f }, { "dly_mix", 0.16f } } },
    { "Live Stage", "Sc\xc3\xa8ne Live", { { "rev_time", 1.0f }, { "rev_mix", 0.2f } } },
    { "Dark Echo", "\xc3\x89" "cho Sombre",
      { { "dly_time", 1.0f }, { "dly_mix", 0.22f }, { "dly_fb", 0.22f }, { "dly_spread", 0.4f },
        { "dly_tone", 2600.0f } } },
    { "Ping-Pong", "Ping-Pong",
      { { "dly_time", 2.0f }, { "dly_mix", 0.3f }, { "dly_fb", 0.36f }, { "dly_spread", 0.85f },
        { "dly_width", 0.3f } } },
    { "Canyon", "Canyon", { { "dly_mix", 0.26f }, { "dly_fb", 0.38f }, { "rev_time", 5.0f }, { "rev_mix", 0.36f } } },
    { "Ambient Float", "Nappe A\xc3\xa9rienne",
      { { "rev_mix", 0.26f }, { "rev_time", 4.5f }, { "rev_pre", 100.0f }, { "rev_duck", 12.0f },
        { "dly_mix", 0.2f }, { "dly_fb", 0.35f }, { "space_time", 3.5f } } },
    { "Reverb Only", "R\xc3\xa9verbe Seule", { { "dly_on", 0.0f }, { "space_on", 0.0f } } },
};

const char* const kKept[] = { "voix_hz", "bypass", "duck", "duck_depth" };

class FactoryPresets : public ::testing::Test
{
protected:
    /** Moves every parameter, kept ones included, well away from its default. */
    void moveEverything()
    {
        for (auto* p : proc.getParameters())
        {
            // The cast result is used unchecked, so this relies on the processor holding nothing
            // but RangedAudioParameters.
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            const auto def = ranged->getDefaultValue();
            // Works on the normalised value and jumps to the far side: a default of 0.2 goes to
            // 0.9, one of 0.5 goes to 0.1, so the move is at least 0.4.
            ranged->setValueNotifyingHost (def < 0.5f ? 0.9f : 0.1f);
        }
    }

    juce::var presetProperty() const { return proc.params->state.getProperty ("preset"); }

    // Declared before proc so that it is constructed first and destroyed last; the processor lives
    // entirely within the temporary home.
    testing_support::TempHome home;
    ProbedProcessor proc;
};

// How far a value read back in its own unit may lie from the table's decimal.
float tolerance (float value)
{
    // Relative above 1 and absolute below it: 2600 may be off by 0.26, while 0.06 may be off by
    // 0.0001.
    return 1e-4f * juce::jmax (1.0f, std::abs (value));
}
} // namespace

TEST_F (FactoryPresets, TableHoldsTheProductsElevenPresets)
{
    const auto& table = proc.presets();
    // Stops the test on a mismatch, because the loop indexes both tables with the same i.
    ASSERT_EQ (table.size(), kExpected.size());

    for (size_t i = 0; i < table.size(); ++i)
    {
        SCOPED_TRACE (kExpected[i].english);
        EXPECT_EQ (table[i].name, kExpected[i].english);
        EXPECT_EQ (table[i].nameFr, juce::String::fromUTF8 (kExpected[i].frenchUtf8));
        EXPECT_FALSE (table[i].hidden);

        // Checks that the entries are usable: a known id, not a kept one, a value inside the
        // parameter's range in its own unit. The numbers themselves are compared after applying,
        // in the next test.
        for (const auto& [id, value] : table[i].values)
        {
            auto* p = proc.params->getParameter (id);
            ASSERT_NE (p, nullptr) << id;
            EXPECT_FALSE (pelto::ProcessorBase::presetKeepsParam (id)) << id;
            const auto range = p->getNormalisableRange();
            EXPECT_TRUE (value >= range.start && value <= range.end) << id << " " << value;
        }
    }

    BrimletProcessor other;
    // Comparing addresses shows that two processors share one table rather than each holding a
    // copy.
    EXPECT_EQ (&other.presets(), &table);

    juce::Array<int> inTableOrder;
    for (int i = 0; i < 11; ++i)
        inTableOrder.add (i);
    EXPECT_EQ (proc.presetOrder(), inTableOrder);
}

TEST_F (FactoryPresets, EachAppliesItsValuesAndDefaultsEverythingElse)
{
    for (int index = 0; index < (int) kExpected.size(); ++index)
    {
        SCOPED_TRACE (kExpected[(size_t) index].english);
        // The presets run one after another on the same processor, so this also wipes out what the
        // previous one set. The kept values are read after it, as these displaced values are what
        // must survive.
        moveEverything();
        std::map<juce::String, float> keptBefore;
        for (const auto* id : kKept)
            keptBefore[id] = proc.param (id).getValue();

        proc.beforeCalls = proc.afterCalls = 0;
        testing_support::GestureCounter gestures (proc);
        proc.applyPreset (index);

        EXPECT_EQ (proc.beforeCalls, 1);
        EXPECT_EQ (proc.afterCalls, 1);
        EXPECT_EQ (proc.hookIndex, index);
        EXPECT_EQ (proc.presetIndex, index);
        EXPECT_EQ (presetProperty(), juce::var (index));
        // One gesture per parameter that is not kept, as the loop below confirms id by id. Adding
        // a parameter that presets reset changes this number.
        EXPECT_EQ (gestures.total(), 37);

        for (auto* p : proc.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            const auto id = ranged->getParameterID();
            if (pelto::ProcessorBase::presetKeepsParam (id))
            {
                EXPECT_EQ (ranged->getValue(), keptBefore[id]) << id;
                EXPECT_EQ (gestures.begun (id), 0) << id;
                continue;
            }

            EXPECT_EQ (gestures.begun (id), 1) << id;
            const auto& values = kExpected[(size_t) index].values;
            const auto named = std::find_if (values.begin(), values.end(), [&] (const auto& v) { return id == v.first; });
            // Defaults are compared in normalised form, named values in their own unit, where the
            // conversion there and back calls for a tolerance.
            if (named == values.end())
                EXPECT_FLOAT_EQ (ranged->getValue(), ranged->getDefaultValue()) << id;
            else
                EXPECT_NEAR (proc.unit (id), named->second, tolerance (named->second)) << id;
        }
    }
}

TEST_F (FactoryPresets, AppliesWhileBypassedKeepBypassAndVoice)
{
    proc.setUnit ("bypass", 1.0f);
    proc.setUnit ("voix_hz", 312.0f);
    // Index 10 is "Reverb Only", which switches off dly_on and space_on. It does not name rev_on,
    // so the 1 expected below is that parameter's default.
    proc.applyPreset (10);

    EXPECT_EQ (proc.unit ("bypass"), 1.0f);
    EXPECT_NEAR (proc.unit ("voix_hz"), 312.0f, 0.01f);
    EXPECT_EQ (proc.unit ("dly_on"), 0.0f);
    EXPECT_EQ (proc.unit ("space_on"), 0.0f);
    EXPECT_EQ (proc.unit ("rev_on"), 1.0f);
}

TEST_F (FactoryPresets, IndexNamingNoPresetChangesNothing)
{
    // Starts from a valid, non-zero preset, then moves the parameters off its values, so that a
    // fallback to index 0 or a repeated apply would both be noticed.
    proc.applyPreset (4);
    moveEverything();
    proc.beforeCalls = proc.afterCalls = 0;
    const auto before = proc.abTake();

    // Valid indices are 0 to 10, so 11 is the first one past the end and -1 the last one before
    // the start.
    for (int index : { 11, -1, 12, INT_MIN, INT_MAX })
    {
        SCOPED_TRACE (index);
        testing_support::GestureCounter gestures (proc);
        proc.applyPreset (index);

        EXPECT_EQ (proc.factoryPreset (index), nullptr);
        EXPECT_EQ (gestures.total(), 0);
        EXPECT_EQ (proc.beforeCalls + proc.afterCalls, 0);
        EXPECT_EQ (proc.presetIndex, 4);
        EXPECT_EQ (presetProperty(), juce::var (4));
        const auto after = proc.abTake();
        for (size_t i = 0; i < before.params.size(); ++i)
            EXPECT_EQ (after.params[i].second, before.params[i].second) << before.params[i].first;
    }
}

TEST_F (FactoryPresets, KeptSetIsExactlyFourIds)
{
    for (const auto* id : kKept)
        EXPECT_TRUE (pelto::ProcessorBase::presetKeepsParam (id)) << id;
    // The match must be exact: these differ from a kept id by case, a missing or extra character,
    // or a trailing space, or merely contain "duck".
    for (const char* id : { "Bypass", "duck_", "voix", "duck_depth ", "rev_mix", "", "space_duck", "dly_duck" })
        EXPECT_FALSE (pelto::ProcessorBase::presetKeepsParam (id)) << id;
}

// A restored state may carry any number in "preset": the export proposal (the
// place the model names the current preset) must not index the table with it.
TEST_F (FactoryPresets, ExportProposalNamesTheCurrentPreset)
{
    struct Case
    {
        int index;
        const char* user;
        bool french;
        const char* expectedUtf8;
    };
    const Case cases[] = {
        { 0, "", false, "Brimlet - Signature.json" },
        { 3, "", false, "Brimlet - Garage Slap.json" },
        { 3, "", true, "Brimlet - \xc3\x89" "cho de Garage.json" },
        { 3, "My Take", true, "Brimlet - My Take.json" },
        { 11, "", false, "Brimlet - Preset.json" },
        { -7, "", true, "Brimlet - Preset.json" },
        { INT_MAX, "", false, "Brimlet - Preset.json" },
    };

    for (const auto& c : cases)
    {
        // Set directly, without applyPreset, which would refuse 11 or -7. An empty user name means
        // the factory name is used; "My Take" wins over it even in French.
        proc.presetIndex = c.index;
        proc.userPreset = c.user;
        EXPECT_EQ (proc.exportFileName (c.french), juce::String::fromUTF8 (c.expectedUtf8)) << c.index;
    }
}
