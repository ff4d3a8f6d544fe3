// The host state chunk: what is saved, what a restore takes back, and the
// lanes of the automation recorder travelling with the parameters.

#include "support/AutoRecRig.h"
#include "support/StateChunks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Pt = AutoRec::Pt;
using namespace testing_support;

// Checks the state chunk in both directions. Some tests save a live processor with stateOf and
// examine the bytes or the parsed XML; others build a block by hand with binaryXml or lanesBlock,
// pass it to setStateInformation and read back the parameters, the tree properties and the
// recorder's lanes. The fixture's proc and rec refer to one rig, so transport, recorder and
// processor belong together, and tests that need a clean or second instance build their own.
// Restored data is expected to be repaired or dropped where it is out of range, not finite or
// unreadable.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Ends in a newline, where a chunk saved by the processor has a space, so restores are tried with
// both forms.
const char* const kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

/** A block holding the given children of "AUTOREC" (and its attributes) and no "PARAM". */
juce::MemoryBlock lanesBlock (const juce::String& autoRecAttributes, const juce::String& lanes)
{
    // The attributes and lanes are pasted in as they are, without escaping, so callers must pass
    // well-formed XML.
    return binaryXml (juce::String (kHeader) + "<TarvenBrimlet><AUTOREC " + autoRecAttributes + ">" + lanes
                      + "</AUTOREC></TarvenBrimlet>");
}

juce::String laneXml (const juce::String& id, const juce::String& attributes)
{
    return "<LANE id=\"" + id + "\" " + attributes + "/>";
}

// Takes the value in the parameter's own unit and converts it, since setValueNotifyingHost expects
// 0 to 1. The id must exist, because the pointer is used unchecked.
void setReal (BrimletProcessor& proc, const juce::String& id, float value)
{
    auto* param = proc.params->getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// Returns null when the text does not parse, so callers assert on the result before using it.
std::unique_ptr<juce::XmlElement> xmlTree (const juce::MemoryBlock& chunk)
{
    return juce::parseXML (xmlOf (chunk));
}

/** A processor on a fake transport, fresh for each test. */
class StateChunk : public ::testing::Test
{
protected:
    // Must stay above the two references, which are bound to its members in order of declaration.
    AutoRecRig rig;
    BrimletProcessor& proc = rig.proc;
    AutoRec& rec = rig.rec;
};
} // namespace

TEST_F (StateChunk, SaveRestoreSaveGivesTheSameBytesAcrossInstances)
{
    // Parameters of every kind, and tree properties as the window keeps them.
    setReal (proc, "rev_time", 3.25f);
    setReal (proc, "dly_time", 5.0f);
    setReal (proc, "space_on", 0.0f);
    setReal (proc, "sortie", -4.5f);
    setReal (proc, "voix_hz", 240.0f);
    proc.params->state.setProperty ("page", 2, nullptr);
    proc.params->state.setProperty ("uiZoom", 1.25, nullptr);
    proc.params->state.setProperty ("splash_done", true, nullptr);
    // Quotes, an ampersand, angle brackets and an accented letter must all survive XML escaping
    // and UTF-8.
    proc.params->state.setProperty ("char_tone", juce::String::fromUTF8 ("chaud \"&\" <é>"), nullptr);
    // Starts with a zero byte, and the explicit length of 5 keeps it from being cut there as a C
    // string would be.
    proc.params->state.setProperty ("char_blob", juce::MemoryBlock ("\0\1\2\3\4", 5), nullptr);

    recordEveryKindOfLane (rig);
    // A restore without a read attribute turns playback on, so saving it off shows that the switch
    // itself travels.
    rec.read = false;

    const auto first = stateOf (proc);

    BrimletProcessor second;
    second.setStateInformation (first.getData(), (int) first.getSize());
    expectSameSetting (second, proc);
    // Compared as text, because properties read back from XML are strings and no longer the int
    // that was set.
    EXPECT_EQ (second.params->state.getProperty ("page").toString(), "2");
    EXPECT_EQ (second.params->state.getProperty ("char_tone").toString(), juce::String::fromUTF8 ("chaud \"&\" <é>"));
    ASSERT_NE (second.params->state.getProperty ("char_blob").getBinaryData(), nullptr);
    EXPECT_EQ (*second.params->state.getProperty ("char_blob").getBinaryData(), juce::MemoryBlock ("\0\1\2\3\4", 5));

    const auto again = stateOf (second);
    // Equal bytes ask for more than equal settings: a change in attribute order or in the way
    // numbers are written would fail here too.
    EXPECT_EQ (again, first);

    // And once more, from the restored instance into a third.
    BrimletProcessor third;
    // A third generation, made from the second's chunk, shows that repeated saving and loading
    // does not drift.
    third.setStateInformation (again.getData(), (int) again.getSize());
    expectSameSetting (third, proc);
    EXPECT_EQ (stateOf (third), first);
}

TEST_F (StateChunk, TheBlockIsJucesBinaryXmlWithTheLanesLast)
{
    const auto lane = rig.lane ("rev_mix");
    rec.setPoints (lane, { { 1.0, 0.25f, 0.0f }, { 2.0, 0.75f, 3.0f } }, false);
    {
        // The inner scope releases the lock before the save below. A juce::SpinLock is not
        // re-entrant, so a save that took it on this thread would wait forever.
        const juce::SpinLock::ScopedLockType sl (rec.lock);
        rec.lanes[(size_t) rig.lane ("dly_fb")].flPts = { { 0.5, 0.4f, 0.0f } };
        rec.lanes[(size_t) rig.lane ("dly_fb")].fl = true;
    }
    // This lane has no points at all; the mute flag alone must be enough to get it saved.
    rec.flMute[(size_t) rig.lane ("space_time")] = true;

    const auto chunk = stateOf (proc);
    const auto* bytes = static_cast<const char*> (chunk.getData());
    // Guards the reads below: four bytes of mark, four of length and one closing zero are the
    // least a block can hold.
    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // The stored length counts the text alone, so the 8 header bytes and the closing zero are
    // taken off the total.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), chunk.getSize() - 9);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);
    EXPECT_TRUE (xmlOf (chunk).startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <TarvenBrimlet"));
    EXPECT_FALSE (xmlOf (chunk).containsChar ('\n'));

    const auto xml = xmlTree (chunk);
    ASSERT_NE (xml, nullptr);
    // The 41 parameters and one AUTOREC, which therefore sits at index 41.
    EXPECT_EQ (xml->getNumChildElements(), 42);
    for (int i = 0; i < 41; ++i)
        EXPECT_TRUE (xml->getChildElement (i)->hasTagName ("PARAM"));

    const auto* autoRec = xml->getChildElement (41);
    ASSERT_TRUE (autoRec->hasTagName ("AUTOREC"));
    EXPECT_EQ (autoRec->getStringAttribute ("read"), "1");
    EXPECT_EQ (autoRec->getStringAttribute ("pv"), "2");
    // Just the three lanes touched above are written; one without points, clip or mute is left
    // out.
    ASSERT_EQ (autoRec->getNumChildElements(), 3);  // in lane order

    const auto* own = autoRec->getChildElement (0);
    EXPECT_EQ (own->getStringAttribute ("id"), "rev_mix");
    EXPECT_EQ (own->getStringAttribute ("pts"), pointsText ({ { 1.0, 0.25f, 0.0f }, { 2.0, 0.75f, 3.0f } }));
    // The id and the points and nothing else: a plain lane carries no clip or mute attributes.
    EXPECT_EQ (own->getNumAttributes(), 2);

    const auto* clip = autoRec->getChildElement (1);
    EXPECT_EQ (clip->getStringAttribute ("id"), "dly_fb");
    // A lane with no points of its own still writes pts, as the text of an empty list.
    EXPECT_EQ (clip->getStringAttribute ("pts"), "0.");
    EXPECT_EQ (clip->getStringAttribute ("flpts"), pointsText ({ { 0.5, 0.4f, 0.0f } }));
    EXPECT_EQ (clip->getStringAttribute ("fl"), "1");
    // The id, pts, flpts and fl; flmute is absent because this lane is not muted.
    EXPECT_EQ (clip->getNumAttributes(), 4);

    const auto* muted = autoRec->getChildElement (2);
    EXPECT_EQ (muted->getStringAttribute ("id"), "space_time");
    EXPECT_EQ (muted->getStringAttribute ("pts"), "0.");
    EXPECT_EQ (muted->getStringAttribute ("flmute"), "1");
    EXPECT_EQ (muted->getNumAttributes(), 3);
}

TEST_F (StateChunk, NothingRecordedSavesTheSwitchesOnly)
{
    const auto xml = xmlTree (stateOf (proc));
    ASSERT_NE (xml, nullptr);
    const auto* autoRec = xml->getChildByName ("AUTOREC");
    ASSERT_NE (autoRec, nullptr);
    EXPECT_EQ (autoRec->getNumChildElements(), 0);
    // The two are read and pv, which are written even when there are no lanes.
    EXPECT_EQ (autoRec->getNumAttributes(), 2);
    EXPECT_EQ (autoRec->getStringAttribute ("pv"), "2");
}

TEST_F (StateChunk, EachSaveWritesTheLanesAsTheyAreNow)
{
    rec.setPoints (rig.lane ("rev_mix"), { { 1.0, 0.5f, 0.0f } }, false);
    const auto saved = stateOf (proc);
    // Restoring into the same processor leaves an AUTOREC child in its tree, which the next save
    // has to replace.
    proc.setStateInformation (saved.getData(), (int) saved.getSize());

    // After the restore the lanes are the truth, not the child the block left in the tree.
    rec.clear (rig.lane ("rev_mix"));
    // Different lanes before and after the restore, so a stale child would betray itself by naming
    // rev_mix.
    rec.setPoints (rig.lane ("dly_mix"), { { 2.0, 0.25f, 0.0f } }, false);

    const auto xml = xmlTree (stateOf (proc));
    ASSERT_NE (xml, nullptr);
    int autoRecs = 0;
    for (auto* child : xml->getChildIterator())
        autoRecs += child->hasTagName ("AUTOREC") ? 1 : 0;
    // Counts over all children, since getChildByName below returns the first match and would hide
    // a second one.
    EXPECT_EQ (autoRecs, 1);

    const auto* lanes = xml->getChildByName ("AUTOREC");
    ASSERT_EQ (lanes->getNumChildElements(), 1);
    EXPECT_EQ (lanes->getChildElement (0)->getStringAttribute ("id"), "dly_mix");
}

TEST_F (StateChunk, ASecondLanesChildIsNotKept)
{
    // Restored from a block with two: the first is read, and a save writes only
    // the lanes as they are, so no stale copy can shadow them at the next restore.
    const auto chunk = binaryXml ("<TarvenBrimlet><AUTOREC pv=\"2\">" + laneXml ("rev_mix", "pts=\"" + pointsText ({ { 1.0, 0.5f, 0.0f } }) + "\"")
                                  + "</AUTOREC><AUTOREC pv=\"2\">" + laneXml ("dly_mix", "pts=\"" + pointsText ({ { 2.0, 0.5f, 0.0f } }) + "\"")
                                  + "</AUTOREC></TarvenBrimlet>");
    proc.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (rig.points ("rev_mix").size(), 1u);
    EXPECT_TRUE (rig.points ("dly_mix").empty());

    // A change made after the restore: the save must hold it beside rev_mix, which came from the
    // first child.
    rec.setPoints (rig.lane ("rev_time"), { { 3.0, 0.5f, 0.0f } }, false);
    const auto saved = stateOf (proc);
    const auto xml = xmlTree (saved);
    ASSERT_NE (xml, nullptr);
    int autoRecs = 0;
    for (auto* child : xml->getChildIterator())
        autoRecs += child->hasTagName ("AUTOREC") ? 1 : 0;
    EXPECT_EQ (autoRecs, 1);

    // Restored into a fresh instance, so a dly_mix point could only come from the second child
    // having been saved.
    BrimletProcessor next;
    next.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (lanePoints (*next.autoRec, "rev_time").size(), 1u);
    EXPECT_EQ (lanePoints (*next.autoRec, "rev_mix").size(), 1u);
    EXPECT_TRUE (lanePoints (*next.autoRec, "dly_mix").empty());
}

TEST_F (StateChunk, WhatARestoreTakesFromTheLanes)
{
    // The shapes 0, 3 and NaN separate the two repairs. Version 1 data turns all of them to 0, as
    // in flat, while version 2 keeps the 3 and replaces the NaN, as in repaired.
    const std::vector<Pt> pts { { 0.0, 0.2f, 0.0f }, { 4.0, 0.8f, 3.0f }, { 8.0, 0.4f, kNaN } };
    const std::vector<Pt> flat { { 0.0, 0.2f, 0.0f }, { 4.0, 0.8f, 0.0f }, { 8.0, 0.4f, 0.0f } };
    const std::vector<Pt> repaired { { 0.0, 0.2f, 0.0f }, { 4.0, 0.8f, 3.0f }, { 8.0, 0.4f, 0.0f } };
    const auto text = pointsText (pts);

    struct Case
    {
        // Shown by SCOPED_TRACE, so a failure names its row.
        const char* what;
        juce::String autoRecAttributes;
        juce::String lanes;
        std::vector<Pt> ownPoints;   // of "rev_mix"
        std::vector<Pt> clipPoints;
        bool followsClip;
        bool muted;
    };

    const Case cases[] = {
        { "points version 2 keeps shapes, a NaN shape straightens", "read=\"1\" pv=\"2\"",
          laneXml ("rev_mix", "pts=\"" + text + "\""), repaired, {}, false, false },
        { "points version 1 straightens every shape", "read=\"1\" pv=\"1\"",
          laneXml ("rev_mix", "pts=\"" + text + "\""), flat, {}, false, false },
        { "no points version is version 1", "read=\"1\"",
          laneXml ("rev_mix", "pts=\"" + text + "\""), flat, {}, false, false },
        { "host-clip points without fl follow their clip", "pv=\"2\"",
          laneXml ("rev_mix", "pts=\"0.\" flpts=\"" + text + "\""), {}, repaired, true, false },
        { "host-clip points with fl 0 do not", "pv=\"2\"",
          laneXml ("rev_mix", "pts=\"0.\" flpts=\"" + text + "\" fl=\"0\""), {}, repaired, false, false },
        { "an empty host-clip block is no clip", "pv=\"2\"",
          laneXml ("rev_mix", "pts=\"0.\" flpts=\"0.\" fl=\"1\""), {}, {}, false, false },
        { "a mute flag alone", "pv=\"2\"", laneXml ("rev_mix", "pts=\"0.\" flmute=\"1\""), {}, {}, false, true },
        { "any tag names a lane by its id", "pv=\"2\"",
          "<WHATEVER id=\"rev_mix\" pts=\"" + text + "\"/>", repaired, {}, false, false },
        { "the id is compared with its case", "pv=\"2\"", laneXml ("REV_MIX", "pts=\"" + text + "\""), {}, {}, false, false },
        { "the last of two lanes with one id wins", "pv=\"2\"",
          laneXml ("rev_mix", "pts=\"" + text + "\"") + laneXml ("rev_mix", "pts=\"0.\" flmute=\"1\""), {}, {}, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new processor for each row, so no lane, flag or version count carries over from the
        // row before.
        BrimletProcessor fresh;
        auto& r = *fresh.autoRec;
        r.setPoints (laneOf (r, "dly_mix"), { { 1.0, 1.0f, 0.0f } }, false);  // emptied by any accepted restore
        // Read after setPoints, so that the difference of 1 checked below belongs to the restore
        // alone.
        const auto version = r.version.load();

        const auto chunk = lanesBlock (c.autoRecAttributes, c.lanes);
        fresh.setStateInformation (chunk.getData(), (int) chunk.getSize());

        const auto lane = (size_t) laneOf (r, "rev_mix");
        EXPECT_TRUE (samePoints (lanePoints (r, "rev_mix"), c.ownPoints));
        // The last argument selects the points of the host clip instead of the lane's own.
        EXPECT_TRUE (samePoints (lanePoints (r, "rev_mix", true), c.clipPoints));
        EXPECT_EQ (r.lanes[lane].fl, c.followsClip);
        // The flag exists twice, in the lane and in flActive, and a restore must set both alike.
        EXPECT_EQ (r.flActive[lane].load(), c.followsClip);
        EXPECT_EQ (r.flMute[lane].load(), c.muted);
        EXPECT_TRUE (lanePoints (r, "dly_mix").empty());
        // Counts the lane's own points only: the rows with clip points and no others expect false.
        EXPECT_EQ (r.hasData.load(), ! c.ownPoints.empty());
        EXPECT_EQ (r.version.load(), version + 1);
    }
}

TEST_F (StateChunk, AnUntrackedLaneIsNotRestored)
{
    // Both points and a mute flag are given for bypass, one of the four parameters that are not
    // recorded, and both must be ignored.
    const auto chunk = lanesBlock ("pv=\"2\"", laneXml ("bypass", "pts=\"" + pointsText ({ { 0.0, 1.0f, 0.0f } }) + "\" flmute=\"1\""));
    proc.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_TRUE (lanePoints (rec, "bypass").empty());
    EXPECT_FALSE (rec.flMute[(size_t) rig.lane ("bypass")].load());
    EXPECT_FALSE (rec.hasData.load());
}

TEST_F (StateChunk, TheReadSwitch)
{
    struct Case
    {
        const char* what;
        juce::String xml;
        bool before;
        bool after;
    };
    // The first three rows start from the opposite of what they expect. The last starts from off,
    // so a restore that fell back to playing would be noticed.
    const Case cases[] = {
        { "read 0", "<TarvenBrimlet><AUTOREC read=\"0\" pv=\"2\"/></TarvenBrimlet>", true, false },
        { "read 1", "<TarvenBrimlet><AUTOREC read=\"1\" pv=\"2\"/></TarvenBrimlet>", false, true },
        { "no read attribute plays back", "<TarvenBrimlet><AUTOREC pv=\"2\"/></TarvenBrimlet>", false, true },
        { "no AUTOREC leaves it as it was", "<TarvenBrimlet/>", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Set again for each row: even a block with no AUTOREC must empty the lanes.
        rec.setPoints (rig.lane ("rev_mix"), { { 1.0, 1.0f, 0.0f } }, false);
        rec.read = c.before;
        const auto chunk = binaryXml (c.xml);
        proc.setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_EQ (rec.read.load(), c.after);
        EXPECT_TRUE (rig.points ("rev_mix").empty());
    }
}

TEST_F (StateChunk, RestoredPointsAreFiniteInRangeAndSorted)
{
    // Nine points go in and four come out. A position or value that is NaN or infinite drops its
    // point, so the infinite value at 1.0 is not held to 1. Finite values are held to 0 to 1,
    // which turns 1.5 into 1 and -0.25 into 0, and the rest are sorted by position.
    const std::vector<Pt> stored {
        { 8.0, 0.5f, 3.0f },  { 2.0, 1.5f, 0.0f },           { std::nan (""), 0.5f, 0.0f }, { 4.0, -0.25f, 5.0f },
        { kInf, 0.5f, 0.0f }, { 6.0, kNaN, 0.0f },           { 2.0, 0.3f, 0.0f },           { -kInf, 0.1f, 0.0f },
        { 1.0, std::numeric_limits<float>::infinity(), 0.0f },
    };
    // Equal positions keep their order.
    const std::vector<Pt> expected { { 2.0, 1.0f, 0.0f }, { 2.0, 0.3f, 0.0f }, { 4.0, 0.0f, 5.0f }, { 8.0, 0.5f, 3.0f } };

    // The same list goes in as own points and as clip points, since both must pass through the
    // same repair.
    const auto chunk = lanesBlock ("pv=\"2\"", laneXml ("rev_mix", "pts=\"" + pointsText (stored) + "\" flpts=\"" + pointsText (stored) + "\""));
    proc.setStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_TRUE (samePoints (rig.points ("rev_mix"), expected));
    EXPECT_TRUE (samePoints (rig.clipPoints ("rev_mix"), expected));

    // Nothing but unreadable points: no points, and no clip to follow.
    const std::vector<Pt> unreadable { { std::nan (""), 0.5f, 0.0f }, { 1.0, kNaN, 0.0f } };
    const auto bad = lanesBlock ("pv=\"2\"", laneXml ("rev_mix", "pts=\"" + pointsText (unreadable) + "\" flpts=\"" + pointsText (unreadable) + "\""));
    // Restored over the lanes filled just above, so this also shows that unreadable data does not
    // leave the old points standing.
    proc.setStateInformation (bad.getData(), (int) bad.getSize());
    EXPECT_TRUE (rig.points ("rev_mix").empty());
    EXPECT_FALSE (rig.hostDriven ("rev_mix"));
    EXPECT_FALSE (rec.flActive[(size_t) rig.lane ("rev_mix")].load());
    EXPECT_FALSE (rec.hasData.load());
}

TEST_F (StateChunk, TheRestoredPresetIndexNamesAFactoryPresetOrNone)
{
    const int count = (int) proc.presets().size();
    const auto restorePreset = [this] (const juce::String& attribute) {
        // Set beforehand, so a restore that left the index alone would not pass for one that wrote
        // it.
        proc.presetIndex = 123;
        const auto chunk = binaryXml ("<TarvenBrimlet " + attribute + "/>");
        proc.setStateInformation (chunk.getData(), (int) chunk.getSize());
        return proc.presetIndex;
    };

    for (int i = 0; i < count; ++i)
        EXPECT_EQ (restorePreset ("preset=\"" + juce::String (i) + "\""), i);

    // 4294967296 is 2 to the power 32 and would wrap to 0 in a 32-bit int, naming the first
    // preset; it has to give -1 like the others.
    for (const auto* outside : { "-1", "-7", "2147483647", "-2147483648", "99999999999", "4294967296", "1e99999999999" })
        EXPECT_EQ (restorePreset (juce::String ("preset=\"") + outside + "\""), -1) << outside;
    // The first index past the end, the nearest wrong value to a valid one.
    EXPECT_EQ (restorePreset ("preset=\"" + juce::String (count) + "\""), -1);

    // Absent, the first preset; as any property it stays in the tree as written.
    EXPECT_EQ (restorePreset ({}), count > 0 ? 0 : -1);
    // The returned index does not matter here: the next line checks that the tree keeps the
    // written text.
    restorePreset ("preset=\"40\"");
    EXPECT_EQ (proc.params->state.getProperty ("preset").toString(), "40");
}

TEST_F (StateChunk, ParametersComeInTheirOwnUnitsAndOneThatIsNoNumberTakesItsDefault)
{
    // These four are moved first, so taking the default can be told from simply keeping the old
    // value.
    setReal (proc, "rev_mix", 0.42f);
    setReal (proc, "dly_mix", 0.1f);
    setReal (proc, "space_time", 7.0f);
    setReal (proc, "space_pre", 80.0f);
    const auto chunk = binaryXml ("<TarvenBrimlet>"
                                  "<PARAM id=\"rev_time\" value=\"4.5\"/>"
                                  "<PARAM id=\"dly_time\" value=\"6\"/>"
                                  "<PARAM id=\"sortie\" value=\"99\"/>"
                                  "<PARAM id=\"rev_mix\" value=\"nan\"/>"
                                  "<PARAM id=\"dly_mix\" value=\"-inf\"/>"
                                  "<PARAM id=\"dly_fb\" value=\"0.5e8999999760\"/>"
                                  "<PARAI id=\"space_pre\" value=\"nan20\"/>"  // JUCE binds any child by its id
                                  "<PARAM id=\"nothing\" value=\"1\"/>"
                                  "</TarvenBrimlet>");
    proc.setStateInformation (chunk.getData(), (int) chunk.getSize());

    const auto real = [this] (const char* id) {
        // getValue gives 0 to 1, so it is converted back to the unit the block was written in.
        const auto* param = proc.params->getParameter (id);
        return param->convertFrom0to1 (param->getValue());
    };
    // A tolerance is needed because the value has been through the 0 to 1 scale and back in float.
    EXPECT_NEAR (real ("rev_time"), 4.5f, 1e-4f);
    EXPECT_EQ (real ("dly_time"), 6.0f);
    EXPECT_EQ (real ("sortie"), 12.0f);   // held to its range
    EXPECT_NEAR (rig.value ("rev_mix"), rig.param ("rev_mix").getDefaultValue(), 1e-6f);
    // Minus infinity is held to the bottom of the range, 0, while the "nan" given for rev_mix
    // leads to the default.
    EXPECT_EQ (real ("dly_mix"), 0.0f);
    EXPECT_NEAR (rig.value ("dly_fb"), rig.param ("dly_fb").getDefaultValue(), 1e-6f);  // an exponent no reader holds
    EXPECT_NEAR (rig.value ("space_pre"), rig.param ("space_pre").getDefaultValue(), 1e-6f);
    EXPECT_NEAR (rig.value ("space_time"), rig.param ("space_time").getDefaultValue(), 1e-6f);  // no "PARAM"
    // Covers every parameter, including those the block does not mention.
    for (auto* param : proc.getParameters())
        EXPECT_TRUE (std::isfinite (param->getValue())) << param->getName (64);
}

TEST_F (StateChunk, TheRootTagIsTakenInAnyCaseAndKeepsOurs)
{
    const auto chunk = binaryXml ("<tarvenBRIMLET page=\"3\"><PARAM id=\"rev_time\" value=\"5\"/></tarvenBRIMLET>");
    proc.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (proc.params->state.getProperty ("page").toString(), "3");
    EXPECT_NEAR (rig.param ("rev_time").convertFrom0to1 (rig.value ("rev_time")), 5.0f, 1e-4f);
    // The save must write the processor's own spelling, not the one that came in.
    EXPECT_TRUE (xmlOf (stateOf (proc)).contains ("<TarvenBrimlet "));
}

TEST_F (StateChunk, ACountBeyondTheBlockReadsWhatIsThere)
{
    auto chunk = binaryXml ("<TarvenBrimlet page=\"4\"/>");
    // The length is the second 32-bit word, right after the four-byte mark.
    auto* count = static_cast<uint32_t*> (chunk.getData()) + 1;
    *count = juce::ByteOrder::swapIfBigEndian ((uint32_t) 0x7fffffff);
    // The stored length now claims far more than the block holds, so reading must stop at the size
    // passed in here.
    proc.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (proc.params->state.getProperty ("page").toString(), "4");

    // Without its zero byte too: the text ends where the block does.
    auto cut = binaryXml ("<TarvenBrimlet page=\"5\"/>");
    // One byte less leaves off the closing zero, so the reader cannot rely on finding it.
    proc.setStateInformation (cut.getData(), (int) cut.getSize() - 1);
    EXPECT_EQ (proc.params->state.getProperty ("page").toString(), "5");
}

TEST_F (StateChunk, ARestoreWhileRecordingIsNoMoveOfTheUser)
{
    BrimletProcessor source;
    setReal (source, "rev_time", 4.0f);
    setReal (source, "dly_mix", 0.7f);
    // The source's lane covers a parameter other than the two moved above, so restored points and
    // wrongly recorded ones cannot be confused.
    source.autoRec->setPoints (laneOf (*source.autoRec, "rev_l2"), { { 0.0, 0.3f, 0.0f }, { 64.0, 0.6f, 0.0f } }, false);
    const auto chunk = stateOf (source);

    rec.armed = true;
    // The transport is already running with recording armed when the restore makes the parameters
    // jump.
    rig.playFor (500.0);
    proc.setStateInformation (chunk.getData(), (int) chunk.getSize());
    // Playing on gives a jump mistaken for a touch the time to leave points in its lane.
    rig.playFor (1000.0);

    for (const char* id : { "rev_time", "dly_mix" })
    {
        EXPECT_TRUE (rig.points (id).empty()) << id;
        // Checked as well as the points: a lane still marked as touched could begin recording
        // later.
        EXPECT_FALSE (rec.touched[(size_t) rig.lane (id)].load()) << id;
    }
    // The restored lane must come through the armed playback exactly as it was in the source.
    EXPECT_TRUE (samePoints (rig.points ("rev_l2"), lanePoints (*source.autoRec, "rev_l2")));
}
