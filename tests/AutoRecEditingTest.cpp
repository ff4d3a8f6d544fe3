// The editing operations the window calls, and their undo.

#include "support/AutoRecRig.h"
#include "support/PointLists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Pt = AutoRec::Pt;
using testing_support::AutoRecRig;
using testing_support::samePoints;

constexpr auto kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr auto kInf = std::numeric_limits<double>::infinity();

// A flat curve over beats 0 to 8, so one value identifies which edit a lane holds.
std::vector<Pt> line (float value)
{
    return { { 0.0, value, 0.0f }, { 8.0, value, 0.0f } };
}

// Makes the lane follow a host clip: two host changes while the song plays, a further block, then
// the recorder's tick. A failed ASSERT leaves only this helper, not the test that called it.
void captureClip (AutoRecRig& rig, const juce::String& id)
{
    rig.blockAt (0.0);
    rig.hostSet (id, 0.2f);
    rig.hostSet (id, 0.3f);
    rig.block();
    rig.tick();
    ASSERT_TRUE (rig.hostDriven (id));
}
} // namespace

TEST (AutoRecEditing, SetPointsKeepsTheLaneSortedAndInRange)
{
    // What is passed to setPoints and what the lane must hold afterwards.
    struct Case
    {
        const char* what;
        std::vector<Pt> given;
        std::vector<Pt> stored;
    };
    const Case cases[] = {
        { "sorted, equal positions keep their order",
          { { 2.0, 0.3f, 0.0f }, { 1.0, 0.5f, 3.0f }, { 1.0, 0.7f, 5.0f } },
          { { 1.0, 0.5f, 3.0f }, { 1.0, 0.7f, 5.0f }, { 2.0, 0.3f, 0.0f } } },
        { "values clamped, shapes untouched",
          { { 0.0, 1.4f, -0.3f }, { 1.0, -0.2f, 9.0f } },
          { { 0.0, 1.0f, -0.3f }, { 1.0, 0.0f, 9.0f } } },
        { "positions and values that are not finite are refused",
          { { kNaN, 0.5f, 0.0f }, { 3.0, (float) kNaN, 0.0f }, { kInf, 0.3f, 0.0f }, { -kInf, 0.3f, 0.0f },
            { 1.0, (float) kInf, 0.0f }, { 2.0, 0.4f, 0.0f }, { 0.5, 0.1f, 0.0f } },
          { { 0.5, 0.1f, 0.0f }, { 2.0, 0.4f, 0.0f } } },
        { "an empty list", {}, {} },
    };

    for (const auto& c : cases)
    {
        // A new rig for each case, so the lane starts empty and hasData depends on this case
        // alone.
        AutoRecRig rig;
        const auto lane = rig.lane ("rev_mix");
        const auto version = rig.rec.version.load();
        // The last argument asks for an undo step; false stores the points without one.
        rig.rec.setPoints (lane, c.given, false);

        EXPECT_TRUE (samePoints (rig.points ("rev_mix"), c.stored)) << c.what;
        EXPECT_EQ (rig.rec.hasData.load(), ! c.stored.empty()) << c.what;
        EXPECT_GT (rig.rec.version.load(), version) << c.what;

        const auto shown = rig.rec.lanesData();
        // Setting an empty list still shows the lane, unlike clear(), which takes it off the list.
        ASSERT_EQ (shown.size(), 1u) << c.what << ": the lane is listed, even empty";
        EXPECT_EQ (shown[0].lane, lane);
    }
}

TEST (AutoRecEditing, LaneIndicesOutsideTheLanesAreIgnored)
{
    AutoRecRig rig;
    auto& rec = rig.rec;
    // The first index past the end, the value most likely to slip through a wrong comparison.
    const auto lanes = (int) rec.lanes.size();
    const auto version = rec.version.load();

    for (int bad : { -1, lanes, 1000 })
    {
        // An undo step is asked for, so the empty undo list below shows that the index is refused
        // before anything is kept.
        rec.setPoints (bad, line (0.5f), true);
        rec.clear (bad);
        rec.releaseFl (bad);
        EXPECT_TRUE (rec.valueText (bad, 0.5f).isEmpty());
    }
    EXPECT_EQ (rec.version.load(), version);
    EXPECT_TRUE (rec.undo.empty());
    EXPECT_TRUE (rec.lanesData().empty());
}

TEST (AutoRecEditing, LanesDataCopiesTheShownLanes)
{
    AutoRecRig rig;
    auto& rec = rig.rec;
    // This lane gets a host clip and no points of its own, the next one the reverse, and the third
    // an empty list: three ways to be shown.
    captureClip (rig, "rev_time");
    rec.setPoints (rig.lane ("rev_mix"), line (0.4f), false);
    rec.setPoints (rig.lane ("dly_time"), {}, false);

    const auto shown = rec.lanesData();
    ASSERT_EQ (shown.size(), 3u);
    // The lanes do not come in the order of the edits: "rev_time" was touched first but is listed
    // second.
    EXPECT_EQ (shown[0].name, "Reverb");
    EXPECT_EQ (shown[0].pts.size(), 2u);
    EXPECT_FALSE (shown[0].fl);
    EXPECT_EQ (shown[1].name, "Reverb time");
    EXPECT_TRUE (shown[1].fl);
    EXPECT_TRUE (shown[1].pts.empty());
    EXPECT_FALSE (shown[1].flPts.empty());
    EXPECT_FALSE (shown[1].stepped);
    EXPECT_EQ (shown[2].name, "Echo time");
    EXPECT_TRUE (shown[2].stepped);

    // Clearing removes the lane from the list, although its points were already empty.
    rec.clear (rig.lane ("dly_time"));
    EXPECT_EQ (rec.lanesData().size(), 2u);
}

TEST (AutoRecUndo, KeepsFortyStepsAndANewEditEmptiesRedo)
{
    AutoRecRig rig;
    auto& rec = rig.rec;
    const auto lane = rig.lane ("rev_mix");

    // Each edit keeps the state before it: 41 steps kept, of the lane empty and at 0.00 .. 0.39.
    for (int i = 0; i <= 40; ++i)
        rec.setPoints (lane, line ((float) i / 100.0f), true);
    // The 41st step pushed out the oldest one, the lane still empty, so 40 remain.
    ASSERT_EQ (rec.undo.size(), AutoRec::kMaxUndo);

    for (int i = 39; i >= 0; --i)
    {
        // The lane stands at 0.40 and the newest kept state is 0.39, so the first undo gives 0.39
        // and the fortieth 0.00. Each one moves the state it replaces to the redo list.
        rec.stepUndo (rec.undo, rec.redo);
        ASSERT_FLOAT_EQ (rig.points ("rev_mix")[0].value, (float) i / 100.0f);
    }
    EXPECT_TRUE (rec.undo.empty()) << "the empty lane, the oldest state, is gone";
    EXPECT_EQ (rec.redo.size(), 40u);

    const auto version = rec.version.load();
    rec.stepUndo (rec.undo, rec.redo);
    EXPECT_EQ (rec.version.load(), version) << "nothing to undo";

    // Redo is the same call with the lists swapped: from 0.00 it goes to 0.01 and takes one of the
    // 40 steps.
    rec.stepUndo (rec.redo, rec.undo);
    EXPECT_FLOAT_EQ (rig.points ("rev_mix")[0].value, 0.01f);
    EXPECT_EQ (rec.redo.size(), 39u);

    rec.setPoints (lane, line (0.9f), false);
    EXPECT_EQ (rec.redo.size(), 39u) << "an edit without an undo step";
    // Keeping a new undo step is what empties redo, since the redone states would no longer follow
    // from the current one.
    rec.keepUndo();
    EXPECT_TRUE (rec.redo.empty());

    rec.setPoints (lane, {}, false);
    EXPECT_FALSE (rec.hasData.load());
    // Brings back the points at 0.9 kept by keepUndo(), and hasData has to be worked out again
    // along with them.
    rec.stepUndo (rec.undo, rec.redo);
    EXPECT_TRUE (rec.hasData.load());
}

TEST (AutoRecUndo, RestoresOwnPointsOnly)
{
    AutoRecRig rig;
    auto& rec = rig.rec;
    rec.setPoints (rig.lane ("rev_time"), line (0.6f), true);
    // clear() keeps an undo step of its own, so the single undo below brings back the two points
    // it removed.
    rec.clear (rig.lane ("rev_time"));
    // Captured after the last undo step, so an undo that restored whole lanes would wipe the clip
    // out.
    captureClip (rig, "rev_time");

    rec.stepUndo (rec.undo, rec.redo);
    EXPECT_EQ (rig.points ("rev_time").size(), 2u);
    EXPECT_TRUE (rig.hostDriven ("rev_time")) << "the host clip captured after the step stays";
    EXPECT_FALSE (rig.clipPoints ("rev_time").empty());
}

TEST (AutoRecEditing, ReleaseHandsTheLaneBackAndClearUnmutes)
{
    AutoRecRig rig;
    auto& rec = rig.rec;
    const auto lane = (size_t) rig.lane ("rev_mix");
    rec.setPoints ((int) lane, line (0.25f), false);
    captureClip (rig, "rev_mix");

    const auto version = rec.version.load();
    // Drops the host's clip and mutes the lane for the host, which leaves the lane's own curve at
    // 0.25 to play.
    rec.releaseFl ((int) lane);
    EXPECT_FALSE (rig.hostDriven ("rev_mix"));
    EXPECT_TRUE (rig.clipPoints ("rev_mix").empty());
    EXPECT_TRUE (rec.flMute[lane].load());
    EXPECT_GT (rec.version.load(), version);
    EXPECT_TRUE (rec.undo.empty()) << "no undo step";

    rig.block();
    EXPECT_FLOAT_EQ (rig.value ("rev_mix"), 0.25f) << "the own curve plays at once, though the host just moved it";

    // A host change that would normally be captured; the mute has to outlast the release itself.
    rig.hostSet ("rev_mix", 0.7f);
    rig.block();
    rig.tick();
    EXPECT_FALSE (rig.hostDriven ("rev_mix")) << "muted";

    // Clearing lifts the mute as well as removing the points, so the same host change, block and
    // tick now capture.
    rec.clear ((int) lane);
    EXPECT_FALSE (rec.flMute[lane].load());
    EXPECT_FALSE (rec.hasData.load());
    rig.hostSet ("rev_mix", 0.8f);
    rig.block();
    rig.tick();
    EXPECT_TRUE (rig.hostDriven ("rev_mix")) << "after a clear the next host change is captured at once";
}

TEST (AutoRecEditing, ValueTextWithoutALabel)
{
    AutoRecRig rig;
    // Values are normalised: for "sortie" 0 to 1 spans -12 to 12 dB, and values outside are
    // clamped first. The space that ends "0.30 " is part of the parameter's own text and is kept.
    const struct
    {
        const char* id;
        float value;
        const char* text;
    } cases[] = {
        { "rev_mix", 0.31f, "31 %" },
        { "rev_size", 0.0f, "0.30 " },
        { "sortie", 1.0f, "12.0 dB" },
        { "sortie", 1.7f, "12.0 dB" },   // clamped
        { "sortie", -0.5f, "-12.0 dB" },
        { "rev_on", 0.0f, "Off" },
        { "dly_time", 1.0f, "1/16 triplet" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (rig.rec.valueText (rig.lane (c.id), c.value), c.text) << c.id << " " << c.value;
}

TEST (AutoRecEditing, ValueTextWithALabel)
{
    // Brimlet's own parameters carry their unit in the text and no label, so a
    // plain processor with labelled parameters stands in.
    juce::AudioProcessorGraph processor;
    // The range is linear from 0 to 1000, so 0.44 reads as 440. The flag chooses whether the text
    // already ends with the unit.
    const auto hz = [] (const char* id, bool unitInText) {
        return new juce::AudioParameterFloat (
            juce::ParameterID { id, 1 }, id, juce::NormalisableRange<float> (0.0f, 1000.0f), 440.0f,
            juce::AudioParameterFloatAttributes().withLabel ("Hz").withStringFromValueFunction ([unitInText] (float v, int) {
                return juce::String (juce::roundToInt (v)) + (unitInText ? " Hz" : "");
            }));
    };
    // The processor takes ownership of the parameters, and their order makes them lanes 0 and 1.
    processor.addParameter (hz ("bare", false));
    processor.addParameter (hz ("unit", true));

    // The filter accepts every parameter. The recorder is declared after the processor it refers
    // to, so it is destroyed first.
    AutoRec rec (processor, [] (const juce::String&) { return true; });
    EXPECT_EQ (rec.valueText (0, 0.44f), "440 Hz") << "a label the text lacks follows one space";
    EXPECT_EQ (rec.valueText (1, 0.44f), "440 Hz") << "a text that ends with its label stays";
}
