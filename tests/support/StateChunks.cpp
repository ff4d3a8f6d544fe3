/*
 * Builds and unpacks plug-in state blocks, fills a recorder with varied lanes, and compares two
 * processors after a save and restore. Lanes are found by parameter ID through laneOf, and
 * lanePoints copies their points under the recorder's lock. expectSameSetting joins these with
 * samePoints to check a restored processor against its original. The expectations report into
 * whichever test is running.
 */
#include "StateChunks.h"

#include "AutoRecRig.h"
#include "core/Processor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace testing_support
{
juce::MemoryBlock binaryXml (const char* bytes, size_t size)
{
    juce::MemoryBlock chunk;
    {
        // The stream may give the block spare room while writing and trims it when destroyed, so
        // the inner scope must close before the chunk is returned.
        juce::MemoryOutputStream out (chunk, false);
        out.write ("VC2!", 4);
        // The count leaves out the closing zero: 5 bytes of text store 5 but make a chunk of 4 + 4
        // + 5 + 1 = 14.
        out.writeInt ((int) size);
        out.write (bytes, size);
        out.writeByte (0);
    }
    return chunk;
}

juce::MemoryBlock binaryXml (const juce::String& xml)
{
    return binaryXml (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
}

juce::String xmlOf (const juce::MemoryBlock& chunk)
{
    // Nine bytes are the header plus the closing zero. The text length comes from the chunk's
    // size, not the stored count, so a wrong count goes unnoticed here.
    if (chunk.getSize() < 9)
        return {};
    return juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9);
}

juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    return chunk;
}

juce::String pointsText (const std::vector<AutoRec::Pt>& pts)
{
    // JUCE's own base-64 form, not the standard one: the byte count and a dot come first, so two
    // 16-byte points start with "32.".
    return juce::MemoryBlock (pts.data(), pts.size() * sizeof (AutoRec::Pt)).toBase64Encoding();
}

int laneOf (const AutoRec& rec, const juce::String& id)
{
    for (size_t i = 0; i < rec.lanes.size(); ++i)
        if (rec.lanes[i].param->getParameterID() == id)
            return (int) i;
    return -1;
}

std::vector<AutoRec::Pt> lanePoints (AutoRec& rec, const juce::String& id, bool clip)
{
    const auto lane = laneOf (rec, id);
    // An unknown ID looks the same as a lane without points; use laneOf to tell them apart.
    if (lane < 0)
        return {};
    const juce::SpinLock::ScopedLockType sl (rec.lock);
    // The returned copy is made before the lock is released.
    return clip ? rec.lanes[(size_t) lane].flPts : rec.lanes[(size_t) lane].pts;
}

void recordEveryKindOfLane (AutoRecRig& rig)
{
    auto& rec = rig.rec;
    rec.armed = true;
    rig.playFor (300.0);
    auto& knob = rig.param ("rev_mix");
    // The gesture encloses both user moves, and recording is disarmed only after it ends.
    knob.beginChangeGesture();
    rig.userSet ("rev_mix", 0.2f);
    rig.playFor (400.0);
    rig.userSet ("rev_mix", 0.65f);
    rig.playFor (400.0);
    knob.endChangeGesture();
    rec.armed = false;

    for (int i = 0; i < 6; ++i)
    {
        rig.hostSet ("dly_mix", 0.1f + 0.1f * (float) i);
        rig.playFor (100.0);
    }

    rec.setPoints (rig.lane ("rev_l1"), { { 0.0, 0.1f, 0.0f }, { 4.0, 0.9f, 3.0f }, { 8.0, 0.5f, 5.0f }, { 9.5, 0.0f, -0.4f } }, false);
    rec.releaseFl (rig.lane ("space_level"));

    // Checks the fixture itself, so a later comparison cannot pass merely because these lanes
    // stayed empty.
    EXPECT_GE (rig.points ("rev_mix").size(), 2u);
    EXPECT_TRUE (rig.hostDriven ("dly_mix"));
    EXPECT_FALSE (rig.clipPoints ("dly_mix").empty());
}

void expectSameSetting (BrimletProcessor& restored, BrimletProcessor& original)
{
    const auto& a = restored.getParameters();
    const auto& b = original.getParameters();
    // Guards the indexing below. A failure leaves only this function, and the calling test runs
    // on.
    ASSERT_EQ (a.size(), b.size());
    for (int i = 0; i < a.size(); ++i)
        EXPECT_NEAR (a[i]->getValue(), b[i]->getValue(), 1e-6f) << a[i]->getName (64);

    auto& recA = *restored.autoRec;
    auto& recB = *original.autoRec;
    EXPECT_EQ (recA.read.load(), recB.read.load());
    EXPECT_EQ (recA.hasData.load(), recB.hasData.load());
    // Points are matched by ID but the flags by index, so both recorders must hold their lanes in
    // the same order.
    for (size_t i = 0; i < recB.lanes.size(); ++i)
    {
        const auto id = recB.lanes[i].param->getParameterID();
        SCOPED_TRACE (id);
        EXPECT_TRUE (samePoints (lanePoints (recA, id), lanePoints (recB, id)));
        EXPECT_TRUE (samePoints (lanePoints (recA, id, true), lanePoints (recB, id, true)));
        EXPECT_EQ (recA.lanes[i].fl, recB.lanes[i].fl);
        EXPECT_EQ (recA.flActive[i].load(), recB.flActive[i].load());
        EXPECT_EQ (recA.flMute[i].load(), recB.flMute[i].load());
    }
}

bool samePoints (const std::vector<AutoRec::Pt>& a, const std::vector<AutoRec::Pt>& b)
{
    // The size test comes first to keep memcmp within both lists. Comparing bits means 0.0 and
    // -0.0 count as different.
    return a.size() == b.size() && (a.empty() || std::memcmp (a.data(), b.data(), a.size() * sizeof (AutoRec::Pt)) == 0);
}
} // namespace testing_support
