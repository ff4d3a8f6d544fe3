// Processors on the process's link bus: claiming and naming at preparation,
// renaming after the host's track, publishing, reading a key source one bar
// behind, giving a lost slot up, releasing on destruction, and a second
// process reading what the first one published.

#include "core/DiagLog.h"
#include "core/Link.h"
#include "core/Processor.h"
#include "support/AllocationCounter.h"
#include "support/EngineRig.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using pelto::link::Bus;

namespace
{
const juce::String middleDot = juce::String::fromUTF8 (" \xc2\xb7 ");

class LinkProcessors : public ::testing::Test
{
protected:
    Bus& bus() { return pelto::link::bus(); }

    std::unique_ptr<BrimletProcessor> prepared (const juce::String& track = {})
    {
        auto p = std::make_unique<BrimletProcessor>();
        if (track.isNotEmpty())
            p->updateTrackProperties ({ track, {} });
        p->prepareLink();
        return p;
    }

    /** Publishes `groups` groups from the song start, group g at (g + 1) / groups. */
    static void publishRamp (BrimletProcessor& p, int groups)
    {
        std::vector<float> block ((size_t) groups * 32, 0.0f);
        for (int g = 0; g < groups; ++g)
            block[(size_t) g * 32 + 5] = (float) (g + 1) / (float) groups;
        p.isPlaying = true;
        p.samplePos = 0;
        p.publishLink (block.data(), (int) block.size());
    }

    /** Claims through a second mapping whose clock runs 3 s ahead, so every
        slot looks stale, until it holds `slot`; returns every slot it took. */
    static std::vector<int> takeOver (Bus& other, int slot)
    {
        std::vector<int> claimed;
        while (claimed.size() < 24 && (claimed.empty() || claimed.back() != slot))
        {
            const int s = other.claim (0x7001 + 2 * (int64_t) claimed.size());
            if (s < 0)
                break;
            claimed.push_back (s);
        }
        return claimed;
    }

    static void giveBack (Bus& other, const std::vector<int>& claimed)
    {
        for (int s : claimed)
            other.release (s, other.ownerOf (s));
    }

    testing_support::TempHome home;
};
} // namespace

TEST_F (LinkProcessors, EachProcessorClaimsAndNamesItsOwnSlot)
{
    ASSERT_TRUE (bus().isMapped());
    auto a = prepared();
    auto b = prepared();
    const int slotA = a->linkSlot, slotB = b->linkSlot;
    ASSERT_GE (slotA, 0);
    ASSERT_GE (slotB, 0);
    EXPECT_NE (slotA, slotB);
    EXPECT_EQ (bus().ownerOf (slotA), a->instanceId);
    EXPECT_EQ (bus().ownerOf (slotB), b->instanceId);
    EXPECT_EQ (bus().nameOf (slotA), "Brimlet " + juce::String (slotA + 1));
    EXPECT_EQ (bus().nameOf (slotB), "Brimlet " + juce::String (slotB + 1));
    EXPECT_EQ (bus().kindOf (slotA), 0);

    // Preparing again keeps the slot and the first name.
    a->prepareLink();
    EXPECT_EQ (a->linkSlot, slotA);
    EXPECT_EQ (a->linkName, "Brimlet " + juce::String (slotA + 1));

    // The host's track renames the instance on the bus and in the log.
    a->updateTrackProperties ({ "Lead Vox", {} });
    EXPECT_EQ (bus().nameOf (slotA), "Lead Vox" + middleDot + "Brimlet");
    EXPECT_STREQ (a->diagName, "Lead Vox / Brimlet");
    a->updateTrackProperties ({ "", {} });
    EXPECT_EQ (bus().nameOf (slotA), "Lead Vox" + middleDot + "Brimlet");
    a->prepareLink();
    EXPECT_EQ (bus().nameOf (slotA), "Lead Vox" + middleDot + "Brimlet");

    // Long track names: 40 characters on the bus, 47 bytes in the log.
    const auto longTrack = juce::String::repeatedString ("0123456789", 5);
    b->updateTrackProperties ({ longTrack, {} });
    EXPECT_EQ (bus().nameOf (slotB), longTrack.substring (0, 40));
    EXPECT_EQ (juce::String (b->diagName), (longTrack + " / Brimlet").substring (0, 47));
}

TEST_F (LinkProcessors, NameBuiltWithoutASlotFollowsTheSlotClaimedLater)
{
    // Every slot held by someone else.
    std::vector<int> taken;
    for (int64_t owner = 0x9001; taken.size() < 24; owner += 2)
    {
        const int s = bus().claim (owner);
        ASSERT_GE (s, 0);
        taken.push_back (s);
    }

    auto late = prepared();
    EXPECT_EQ (late->linkSlot, -1);
    EXPECT_EQ (late->linkName, "Brimlet 0");

    // A slot comes free; the next preparation claims it and names it after itself.
    const int freed = taken.back();
    taken.pop_back();
    bus().release (freed, bus().ownerOf (freed));
    late->prepareLink();
    ASSERT_EQ (late->linkSlot, freed);
    EXPECT_EQ (late->linkName, "Brimlet " + juce::String (freed + 1));
    EXPECT_EQ (bus().nameOf (freed), "Brimlet " + juce::String (freed + 1));

    // A track name given while no slot was held stays.
    late.reset();
    bus().claim (0x7777);
    auto named = prepared ("Lead Vox");
    EXPECT_EQ (named->linkSlot, -1);
    bus().release (freed, 0x7777);
    named->prepareLink();
    EXPECT_EQ (bus().nameOf (freed), "Lead Vox" + middleDot + "Brimlet");

    for (int s : taken)
        bus().release (s, bus().ownerOf (s));
}

TEST_F (LinkProcessors, DestructionReleasesTheSlot)
{
    auto a = prepared();
    const int slot = a->linkSlot;
    ASSERT_GE (slot, 0);
    a.reset();
    EXPECT_EQ (bus().ownerOf (slot), 0);

    auto neverPrepared = std::make_unique<BrimletProcessor>();
    EXPECT_EQ (neverPrepared->linkSlot, -1);
    neverPrepared.reset();
}

TEST_F (LinkProcessors, LostSlotIsGivenUpAndClaimedAgain)
{
    auto a = prepared ("Lead Vox");
    const int held = a->linkSlot;
    ASSERT_GE (held, 0);

    // The host left the instance silent for 3 s and another instance took
    // the slot over; our next block finds out.
    testing_support::ManualClock later (pelto::Clock::system().wallMs() + 3000);
    Bus other (bus().objectName(), later);
    const auto claimed = takeOver (other, held);
    ASSERT_FALSE (claimed.empty());
    ASSERT_EQ (claimed.back(), held);
    const auto newOwner = other.ownerOf (held);
    const float takenPeak[32] = { 0.75f };
    ASSERT_TRUE (other.publish (held, newOwner, takenPeak, 32, 0));

    const std::vector<float> loud (256, 1.0f);
    a->isPlaying = true;
    a->samplePos = 0;
    a->publishLink (loud.data(), 256);
    EXPECT_EQ (a->linkSlot, -1);
    EXPECT_EQ (other.read (held, 0, 0), 0.75f) << "nothing written into the new owner's slot";

    // The next preparation claims another slot under the same name.
    a->prepareLink();
    const int again = a->linkSlot;
    ASSERT_GE (again, 0);
    EXPECT_NE (again, held);
    EXPECT_EQ (bus().nameOf (again), "Lead Vox" + middleDot + "Brimlet");

    // Destruction releases only the slot still held.
    a.reset();
    EXPECT_EQ (bus().ownerOf (held), newOwner);
    EXPECT_EQ (bus().ownerOf (again), 0);
    giveBack (other, claimed);
}

TEST_F (LinkProcessors, KeySourceIsReadOneBarBehind)
{
    auto source = prepared ("Lead Vox");
    publishRamp (*source, 4000);

    auto listener = std::make_unique<BrimletProcessor>();
    listener->params->state.setProperty ("key_source", "Lead Vox" + middleDot + "Brimlet", nullptr);
    listener->prepareLink();
    EXPECT_TRUE (listener->keyNamed.load());
    ASSERT_EQ (listener->keySlot.load(), source->linkSlot.load());

    // 120 bpm, 4/4, 44.1 kHz: one bar is 88,200 samples, 2,756 groups back.
    EXPECT_EQ (listener->keyLagSamples(), 88200);
    listener->isPlaying = true;
    listener->samplePos = 4100 * 32;
    listener->readKeySource (32);
    EXPECT_EQ (listener->keyStatus.load(), 2);
    EXPECT_FLOAT_EQ (listener->keyLevel.load(), (4100.0f - 2756.0f + 1.0f) / 4000.0f);

    // Stopped: the newest peak; the level falls back by 0.85 per block at most.
    listener->isPlaying = false;
    listener->readKeySource (32);
    EXPECT_FLOAT_EQ (listener->keyLevel.load(), 1.0f);

    // A source that is not there yet is looked for again every 64th block.
    auto late = std::make_unique<BrimletProcessor>();
    late->params->state.setProperty ("key_source", "Late" + middleDot + "Brimlet", nullptr);
    late->prepareLink();
    EXPECT_EQ (late->keySlot.load(), -1);
    auto lateSource = prepared ("Late");
    publishRamp (*lateSource, 10);

    for (int block = 0; block < 63; ++block)
        late->readKeySource (32);
    EXPECT_EQ (late->keySlot.load(), -1);
    EXPECT_EQ (late->keyStatus.load(), 0);
    {
        // A busy key lock skips the lookup until the next 64th block.
        const juce::SpinLock::ScopedLockType held (late->keyLock);
        late->readKeySource (32);
    }
    EXPECT_EQ (late->keySlot.load(), -1);
    for (int block = 0; block < 63; ++block)
        late->readKeySource (32);
    EXPECT_EQ (late->keySlot.load(), -1);
    late->readKeySource (32);
    EXPECT_EQ (late->keySlot.load(), lateSource->linkSlot.load());
    EXPECT_EQ (late->keyStatus.load(), 2);
}

// A live slot of another process whose envelope is infinite: the key level
// stays finite and the sound is what it is without a key source.
TEST_F (LinkProcessors, InfiniteKeyLevelsLeaveTheKeyFiniteAndTheSoundAlone)
{
    const int64_t hostile = 0x6e6f;
    const int slot = bus().claim (hostile);
    ASSERT_GE (slot, 0);
    bus().setName (slot, "Hostile", 0);
    const std::vector<float> infinite (512, std::numeric_limits<float>::infinity());

    const auto render = [&] (const juce::String& keySource, float& keyLevel) {
        testing_support::EngineRig rig (44100.0, 512);
        rig.proc.params->state.setProperty ("key_source", keySource, nullptr);
        // Every ducking at work, the key's own switch on.
        rig.set ("duck", 1.0f);
        rig.set ("dly_duck", 12.0f);
        rig.set ("space_duck", 1.0f);
        rig.prepare();
        EXPECT_EQ (rig.proc.keySlot.load(), keySource.isEmpty() ? -1 : slot);

        const auto voice = testing_support::voiceLike (44100.0, 512 * 100, 5);
        testing_support::Stereo out;
        keyLevel = 0.0f;
        for (int b = 0; b < 100; ++b)
        {
            // Kept live, its envelope infinite all along.
            EXPECT_TRUE (bus().publish (slot, hostile, infinite.data(), 512, std::nullopt));
            const testing_support::Signal block (voice.begin() + b * 512, voice.begin() + (b + 1) * 512);
            const auto o = rig.run (block);
            out.left.insert (out.left.end(), o.left.begin(), o.left.end());
            out.right.insert (out.right.end(), o.right.begin(), o.right.end());
            keyLevel = std::max (keyLevel, rig.proc.keyLevel.load());
            EXPECT_TRUE (std::isfinite (rig.proc.keyLevel.load())) << "block " << b;
        }
        EXPECT_EQ (rig.proc.keyStatus.load(), keySource.isEmpty() ? 0 : 2);
        return out;
    };

    float hostileLevel = 0.0f, quietLevel = 0.0f;
    const auto keyed = render ("Hostile", hostileLevel);
    const auto plain = render ({}, quietLevel);
    EXPECT_LE (hostileLevel, 1000.0f);
    EXPECT_EQ (quietLevel, 0.0f);
    for (const auto* side : { &keyed.left, &keyed.right })
        for (const float v : *side)
            ASSERT_TRUE (std::isfinite (v));
    EXPECT_TRUE (keyed.left == plain.left && keyed.right == plain.right);
    EXPECT_GT (testing_support::rms (plain.left, 0, plain.left.size()), 0.01) << "a voice was heard";
    bus().release (slot, hostile);
}

TEST_F (LinkProcessors, KeyLagNeedsAUsableTempoBarAndRate)
{
    BrimletProcessor p;
    struct Case
    {
        double tempo, barBeats, sampleRate;
        int64_t lag;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        { 120.0, 4.0, 44100.0, 88200 }, { 90.0, 3.0, 48000.0, 96000 },
        { 0.0, 4.0, 44100.0, 0 },       { -120.0, 4.0, 44100.0, 0 },
        { nan, 4.0, 44100.0, 0 },       { inf, 4.0, 44100.0, 0 },
        { 120.0, 0.0, 44100.0, 0 },     { 120.0, 4.0, nan, 0 },
        { 1.0e-300, 4.0, 44100.0, (int64_t) 1.0e15 },
    };
    for (const auto& c : cases)
    {
        p.tempo = c.tempo;
        p.barBeats = c.barBeats;
        p.sampleRate = c.sampleRate;
        EXPECT_EQ (p.keyLagSamples(), c.lag) << c.tempo << " bpm, " << c.barBeats << " beats, " << c.sampleRate << " Hz";
    }
}

TEST_F (LinkProcessors, SecondProcessFindsTheSlotAndReadsItsEnvelope)
{
    auto source = prepared ("Lead Vox");
    publishRamp (*source, 100);

    juce::ChildProcess peer;
    const juce::StringArray args { BRIMLET_LINK_PEER, juce::String (bus().objectName()),
                                   "Lead Vox" + middleDot + "Brimlet", "0", "1600", "3199", "-1" };
    ASSERT_TRUE (peer.start (args));
    const auto output = peer.readAllProcessOutput();
    EXPECT_EQ (peer.getExitCode(), 0u) << output;

    const auto lines = juce::StringArray::fromLines (output.trim());
    ASSERT_EQ (lines.size(), 6) << output;
    EXPECT_EQ (lines[0], "slot " + juce::String (source->linkSlot.load()));
    EXPECT_EQ (lines[1], "name Lead Vox" + middleDot + "Brimlet");
    const struct
    {
        const char* position;
        double peak;
    } expected[] = { { "0", 0.01 }, { "1600", 0.51 }, { "3199", 1.0 }, { "-1", 1.0 } };
    for (int i = 0; i < 4; ++i)
    {
        const auto fields = juce::StringArray::fromTokens (lines[2 + i], " ", "");
        ASSERT_EQ (fields.size(), 3) << lines[2 + i];
        EXPECT_EQ (fields[1], expected[i].position);
        EXPECT_NEAR (fields[2].getDoubleValue(), expected[i].peak, 1.0e-6) << lines[2 + i];
    }
}

TEST_F (LinkProcessors, AudioPathNeitherAllocatesNorWaits)
{
    // The process's log switches on when its marker exists as the first
    // processor is made (always so when this test runs as its own process).
    ASSERT_TRUE (home.tarven().createDirectory());
    ASSERT_TRUE (home.tarven().getChildFile ("tarven_diag.on").create());
    auto source = prepared ("Lead Vox");
    auto& log = tarven::diag::Log::get();
    auto listener = std::make_unique<BrimletProcessor>();
    listener->params->state.setProperty ("key_source", "Lead Vox" + middleDot + "Brimlet", nullptr);
    listener->prepareLink();
    ASSERT_GE (listener->keySlot.load(), 0);

    const std::vector<float> block (512, 0.25f);
    source->isPlaying = listener->isPlaying = true;
    {
        testing_support::AllocationCounter counter;
        for (int b = 0; b < 130; ++b)
        {
            source->samplePos = listener->samplePos = (int64_t) b * 512;
            source->publishLink (block.data(), 512);
            listener->publishLink (block.data(), 512);
            if (b == 60)
                listener->keySlot = -1; // looked up again at the next 64th block
            listener->readKeySource (512);
            listener->reportSound (b % 2 == 0 ? 0.5f : 0.0f);
        }
        EXPECT_EQ (counter.count(), 0);
    }
    EXPECT_EQ (listener->keySlot.load(), source->linkSlot.load());
    EXPECT_GT (listener->keyLevel.load(), 0.0f);

    if (log.isEnabled() && log.logFile().getParentDirectory() == home.tarven())
    {
        log.flush();
        const auto text = log.logFile().loadFileAsString();
        EXPECT_TRUE (text.contains ("  Brimlet #" + juce::String::toHexString ((int) (listener->instanceId & 0xffff))
                                    + "  SILENCE  -180.00  0.00\r\n")) << text;
        EXPECT_TRUE (text.contains ("  SON  -6.02  ")) << text;
    }
}
