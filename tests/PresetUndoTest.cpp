// Preset-change undo and redo, and the A/B comparison of two settings.

#include "support/GestureCounter.h"
#include "support/ProbedProcessor.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
using testing_support::ProbedProcessor;

// Drives the processor's preset history and its A/B slots, comparing whole maps of parameter
// values taken before and after each step. Changes go through choose(), which brackets them as
// presetChangeBegin and presetChangeEnd require. presetUndo and presetRedo then move entries
// between the two stacks, and the tests check stack sizes, preset index and user preset name along
// with the values. The A/B tests use abSelect instead, which is expected to leave both stacks
// empty.
class PresetHistory : public ::testing::Test
{
protected:
    /** A preset chosen in the window: bracketed as the window brackets it. */
    void choose (int index)
    {
        // Begin comes before the name is cleared and the preset applied, because an undo has to
        // bring back the earlier name and values.
        proc.presetChangeBegin();
        proc.userPreset.clear();
        proc.applyPreset (index);
        proc.presetChangeEnd();
        // The limit of thirty covers both stacks together, so it is checked on their sum after
        // each choice.
        EXPECT_LE (proc.undoStack.size() + proc.redoStack.size(), 30u);
    }

    std::map<juce::String, float> values() const { return proc.values(); }

    // Takes the map by value, so the caller's snapshot stays whole. The four ids erased are the
    // parameters a preset undo leaves where they are.
    static std::map<juce::String, float> withoutKept (std::map<juce::String, float> all)
    {
        for (const char* id : { "voix_hz", "bypass", "duck", "duck_depth" })
            all.erase (id);
        return all;
    }

    // Declared before proc, so the temporary home is in place when the processor is built and
    // outlives it.
    testing_support::TempHome home;
    ProbedProcessor proc;
};
} // namespace

TEST_F (PresetHistory, PresetsInARowMakeOneEntryAndUndoGoesBackBeforeTheFirst)
{
    // Two knobs and a name set by hand give a starting point that no preset holds, so the undo has
    // to restore a real snapshot and not just reapply preset 0.
    proc.setUnit ("rev_mix", 0.47f);
    proc.setUnit ("dly_tone", 9000.0f);
    proc.userPreset = "Mine";
    const auto before = values();

    for (int index : { 1, 2, 3, 4, 5 })
        choose (index);
    // The first choice records the hand-made setting. Choices 2 to 5 each find the setting as the
    // last change left it and add nothing.
    ASSERT_EQ (proc.undoStack.size(), 1u);
    const auto afterFive = values();

    proc.presetUndo();
    EXPECT_TRUE (testing_support::sameValues (values(), before));
    EXPECT_EQ (proc.presetIndex, 0);
    // The index is kept both in presetIndex and as a tree property, and an undo must move the two
    // together.
    EXPECT_EQ (proc.params->state.getProperty ("preset"), juce::var (0));
    EXPECT_EQ (proc.userPreset, "Mine");
    EXPECT_TRUE (proc.undoStack.empty());
    EXPECT_EQ (proc.redoStack.size(), 1u);

    proc.presetRedo();
    EXPECT_TRUE (testing_support::sameValues (values(), afterFive));
    EXPECT_EQ (proc.presetIndex, 5);
    EXPECT_TRUE (proc.userPreset.isEmpty());
    EXPECT_EQ (proc.undoStack.size(), 1u);
    EXPECT_TRUE (proc.redoStack.empty());

    // Nothing left to step: both do nothing.
    proc.presetRedo();
    EXPECT_TRUE (testing_support::sameValues (values(), afterFive));
}

TEST_F (PresetHistory, AKnobMovedBetweenChangesMakesItsOwnEntry)
{
    choose (2);
    proc.setUnit ("rev_time", 5.5f);
    // With rev_time at 5.5 the setting no longer matches what preset 2 left, so the next choice
    // records it as a second entry, and one undo returns here.
    const auto moved = values();
    choose (3);
    ASSERT_EQ (proc.undoStack.size(), 2u);

    proc.presetUndo();
    EXPECT_TRUE (testing_support::sameValues (values(), moved));
    EXPECT_EQ (proc.presetIndex, 2);
}

TEST_F (PresetHistory, KeptParametersNeitherCountNorMove)
{
    for (const char* id : { "bypass", "voix_hz", "duck", "duck_depth" })
    {
        SCOPED_TRACE (id);
        // The four passes share one processor, so the stack is emptied to count this pass alone:
        // choose (2) records, and choose (3) must not.
        proc.undoStack.clear();
        choose (2);
        // Jumps to the other half of the range, for example 0.5 to 0.2, so the value really
        // changes wherever it stood.
        proc.param (id).setValueNotifyingHost (proc.param (id).getValue() < 0.5f ? 0.8f : 0.2f);
        choose (3);
        EXPECT_EQ (proc.undoStack.size(), 1u);

        const auto kept = proc.param (id).getValue();
        proc.presetUndo();
        EXPECT_EQ (proc.param (id).getValue(), kept) << "an undo leaves it where the user put it";
    }
}

TEST_F (PresetHistory, HistoryHoldsThirtyEntriesAtMost)
{
    // 31 changes, each after a knob move: the oldest entry is dropped.
    std::vector<std::map<juce::String, float>> beforeChange;
    for (int i = 0; i < 31; ++i)
    {
        // Runs from -10 at i = 0 to -2.5 at i = 30. A different value each time makes each change
        // record; otherwise changes would merge into one entry.
        proc.setUnit ("sortie", -10.0f + (float) i * 0.25f); // never its default 0
        beforeChange.push_back (values());
        choose (i % 11);
    }
    ASSERT_EQ (proc.undoStack.size(), 30u);

    // Walks back from the newest entry: the first undo gives beforeChange[30], the thirtieth
    // beforeChange[1].
    for (int i = 30; i >= 1; --i)
    {
        proc.presetUndo();
        EXPECT_TRUE (testing_support::sameValues (withoutKept (values()), withoutKept (beforeChange[(size_t) i]))) << i;
        EXPECT_LE (proc.undoStack.size() + proc.redoStack.size(), 30u);
    }
    EXPECT_TRUE (proc.undoStack.empty());
    EXPECT_EQ (proc.redoStack.size(), 30u);

    // One undo more than there are entries must change nothing, so the setting stays at
    // beforeChange[1] and beforeChange[0] is out of reach.
    proc.presetUndo();
    EXPECT_TRUE (testing_support::sameValues (withoutKept (values()), withoutKept (beforeChange[1]))) << "the first setting is gone";
}

TEST_F (PresetHistory, AfterAStepTheNextChangeAlwaysRecords)
{
    choose (4);
    proc.presetUndo();
    proc.presetRedo();
    ASSERT_EQ (proc.undoStack.size(), 1u);

    // The setting equals the last change's, yet the step cleared the flag.
    choose (4);
    EXPECT_EQ (proc.undoStack.size(), 2u);
}

TEST_F (PresetHistory, BeginClearsRedoEvenWhenItRecordsNothing)
{
    // Choice 1 records, choice 2 does not, and the moved knob makes choice 3 record. The undo then
    // leaves one entry on each stack.
    choose (1);
    choose (2);
    proc.setUnit ("rev_mix", 0.9f);
    choose (3);
    proc.presetUndo();
    ASSERT_EQ (proc.redoStack.size(), 1u);
    ASSERT_EQ (proc.undoStack.size(), 1u);

    // Back at the setting of change 2, but the step cleared the flag: this
    // records; a second change right after it does not, and clears redo.
    choose (5);
    EXPECT_EQ (proc.undoStack.size(), 2u);
    EXPECT_TRUE (proc.redoStack.empty());

    proc.presetUndo();
    choose (5);
    choose (6);
    EXPECT_TRUE (proc.redoStack.empty());
}

TEST_F (PresetHistory, CarriedPropertiesAndTheExtraTextTravelWithASnapshot)
{
    auto& state = proc.params->state;
    state.setProperty ("char_a", 5, nullptr);
    state.setProperty ("uchar_b", "x", nullptr);
    state.setProperty ("page", 1, nullptr);
    proc.extra = "E1";

    choose (6);
    // One property changed, one added and one removed after the snapshot: the undo has to reverse
    // all three.
    state.setProperty ("char_a", 6, nullptr);
    state.setProperty ("char_new", true, nullptr);
    state.removeProperty ("uchar_b", nullptr);
    state.setProperty ("page", 2, nullptr);
    proc.extra = "E2";

    proc.presetUndo();
    EXPECT_EQ (state.getProperty ("char_a"), juce::var (5));
    EXPECT_EQ (state.getProperty ("uchar_b"), juce::var ("x"));
    EXPECT_FALSE (state.hasProperty ("char_new"));
    EXPECT_EQ (state.getProperty ("page"), juce::var (2)) << "only char_ and uchar_ properties travel";
    EXPECT_EQ (proc.restoredExtras, juce::StringArray { "E1" });

    // A different extra text alone makes the next change record.
    proc.presetRedo();
    proc.extra = "E3";
    // The redo leaves one entry, the first choice adds the second, and the repeat adds none.
    choose (6);
    choose (6);
    EXPECT_EQ (proc.undoStack.size(), 2u);
}

TEST_F (PresetHistory, SwitchingBetweenAAndBRestoresEachSideExactly)
{
    proc.setUnit ("rev_mix", 0.2f);
    proc.setUnit ("voix_hz", 150.0f);
    proc.userPreset = "Side A";
    proc.presetIndex = 3;
    const auto sideA = values();

    // First switch to B: the setting goes on and is stored in A.
    proc.abSelect (1);
    EXPECT_EQ (proc.abIndex, 1);
    EXPECT_TRUE (testing_support::sameValues (values(), sideA));
    EXPECT_TRUE (proc.ab[0].filled);
    EXPECT_FALSE (proc.ab[1].filled);

    // Applied without the begin and end calls, so the empty undo stack checked at the end holds.
    proc.applyPreset (9);
    proc.setUnit ("voix_hz", 500.0f);
    proc.setUnit ("duck", 1.0f);
    proc.setUnit ("bypass", 1.0f);
    proc.userPreset = "Side B";
    const auto sideB = values();

    proc.abSelect (0);
    // Unlike a preset undo, A/B carries voix_hz and duck, so both must return to side A's values;
    // bypass alone keeps the 1 set on B.
    auto expectedA = sideA;
    expectedA["bypass"] = 1.0f; // the one parameter A/B leaves alone
    EXPECT_TRUE (testing_support::sameValues (values(), expectedA));
    EXPECT_EQ (proc.presetIndex, 3);
    EXPECT_EQ (proc.userPreset, "Side A");

    proc.abSelect (1);
    EXPECT_TRUE (testing_support::sameValues (values(), sideB));
    EXPECT_EQ (proc.presetIndex, 9);
    EXPECT_EQ (proc.userPreset, "Side B");

    EXPECT_TRUE (proc.undoStack.empty()) << "A/B is no preset change";
    EXPECT_TRUE (proc.redoStack.empty());
}

TEST_F (PresetHistory, SlotsOutsideAAndBAndTheCurrentSlotAreIgnored)
{
    proc.abSelect (1);
    proc.setUnit ("rev_mix", 0.9f);
    const auto slots = std::make_pair (proc.abTake().params, proc.ab[0].params);
    const auto current = values();

    for (int slot : { 1, 2, -1, -2, INT_MIN, INT_MAX })
    {
        SCOPED_TRACE (slot);
        // Created anew for each slot and after the setup, so it counts the gestures of this one
        // call.
        testing_support::GestureCounter gestures (proc);
        proc.abSelect (slot);
        EXPECT_EQ (proc.abIndex, 1);
        EXPECT_TRUE (testing_support::sameValues (values(), current));
        EXPECT_EQ (gestures.total(), 0);
        EXPECT_FALSE (proc.ab[1].filled);
        EXPECT_EQ (proc.ab[0].params, slots.second);
    }
}

TEST_F (PresetHistory, ValuesWithinAMillionthAreNotSet)
{
    proc.abSelect (1);
    auto& revMix = proc.param ("rev_mix");
    // Half of a millionth away from the value stored in A, so the switch back must skip rev_mix,
    // while dly_mix gets exactly one gesture.
    revMix.setValueNotifyingHost (revMix.getValue() + 5.0e-7f);
    proc.setUnit ("dly_mix", 0.8f);

    testing_support::GestureCounter gestures (proc);
    proc.abSelect (0);
    EXPECT_EQ (gestures.begun ("rev_mix"), 0);
    EXPECT_EQ (gestures.begun ("dly_mix"), 1);
    EXPECT_EQ (gestures.total(), 1);
}
