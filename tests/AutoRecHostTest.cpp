// The host's side of the recorder: its automation captured as host clips that
// take precedence, clips judged deleted, and curves forwarded to a recording host.

#include "support/AutoRecRig.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Pt = AutoRec::Pt;
using testing_support::AutoRecRig;

/** Counts what the host would see of one parameter. */
class HostView : public juce::AudioProcessorParameter::Listener
{
public:
    void parameterValueChanged (int, float) override { ++values; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    int values = 0, begins = 0, ends = 0;
};

// An ASSERT in a helper returns from the helper alone, so a lane left unmuted is reported as a
// failure while the calling test goes on.
void mute (AutoRecRig& rig)
{
    rig.rec.releaseFl (rig.lane ("rev_mix"));
    ASSERT_TRUE (rig.rec.flMute[(size_t) rig.lane ("rev_mix")].load());
}
} // namespace

TEST (AutoRecHostPath, WhatBecomesAHostClip)
{
    struct Send
    {
        double afterMs;
        float value;
    };
    struct Case
    {
        const char* what;
        std::function<void (AutoRecRig&)> setup;
        std::vector<Send> sends;
        // Puts a stopped block between the last value and the playing one, so values already
        // queued meet a stop before they can be captured.
        bool stopBeforeTheBlock;
        bool captured;
    };

    const auto none = [] (AutoRecRig&) {};
    // The one-point curve holds 0.25 at each position, so the block writes 0.25 into the
    // parameter. A later 0.25 from the host differs from its earlier 0.9, so the value alone
    // cannot tell an echo from a host change; the time since playback decides.
    const auto playedBack = [] (AutoRecRig& rig) {
        rig.hostSet ("rev_mix", 0.9f);  // the host's first value: no change yet
        rig.rec.setPoints (rig.lane ("rev_mix"), { { 0.0, 0.25f, 0.0f } }, false);
        rig.block();
        ASSERT_FLOAT_EQ (rig.value ("rev_mix"), 0.25f);
    };
    const auto heardBeforeMuting = [] (AutoRecRig& rig) {
        rig.hostSet ("rev_mix", 0.4f);
        mute (rig);
    };
    const auto stopped = [] (AutoRecRig& rig) { rig.blockAt (1.0, false); };
    const auto userHolds = [] (AutoRecRig& rig) {
        rig.rec.armed = true;
        rig.param ("rev_mix").beginChangeGesture();
        ASSERT_TRUE (rig.rec.touched[(size_t) rig.lane ("rev_mix")].load());
    };

    // Neighbouring rows bracket the time limits: an echo is still recognised after 1900 ms but not
    // after 2100, and two moves wake a muted lane when 250 ms apart but not 350. In the muted rows
    // without an earlier host value, 0.5 just sets the reference and 0.6 is the first move, so it
    // takes 0.7 to make the second.
    const Case cases[] = {
        { "a host change while playing", none, { { 0, 0.3f }, { 50, 0.5f } }, false, true },
        { "a first value alone is no change", none, { { 0, 0.3f } }, false, false },
        { "a steady value is no change", none, { { 0, 0.3f }, { 50, 0.3f }, { 50, 0.3f } }, false, false },
        { "an echo of our playback 1.9 s later", playedBack, { { 1900, 0.25f } }, false, false },
        { "the same value 2.1 s later", playedBack, { { 2100, 0.25f } }, false, true },
        { "a muted lane and a steady value", heardBeforeMuting, { { 0, 0.4f }, { 100, 0.4f }, { 100, 0.4f } }, false, false },
        { "a muted lane, two moves 250 ms apart", heardBeforeMuting, { { 0, 0.5f }, { 250, 0.6f } }, false, true },
        { "a muted lane, two moves 350 ms apart", heardBeforeMuting, { { 0, 0.5f }, { 350, 0.6f } }, false, false },
        { "a muted lane ignores the host's first value", mute, { { 0, 0.5f }, { 100, 0.6f } }, false, false },
        { "... and wakes on the next two moves", mute, { { 0, 0.5f }, { 100, 0.6f }, { 100, 0.7f } }, false, true },
        { "values while stopped", stopped, { { 0, 0.3f }, { 50, 0.5f } }, false, false },
        { "queued, then stopped before the block", none, { { 0, 0.3f }, { 50, 0.5f } }, true, false },
        { "a lane the user holds", userHolds, { { 0, 0.3f }, { 50, 0.5f } }, false, false },
    };

    for (const auto& c : cases)
    {
        AutoRecRig rig;
        rig.blockAt (0.0);
        c.setup (rig);

        for (const auto& s : c.sends)
        {
            rig.clock.advance (s.afterMs);
            rig.hostSet ("rev_mix", s.value);
        }
        EXPECT_FLOAT_EQ (rig.rec.hostValue[(size_t) rig.lane ("rev_mix")].load(), c.sends.back().value) << c.what;

        if (c.stopBeforeTheBlock)
            rig.blockAt (2.0, false);
        rig.blockAt (4.0);
        rig.tick();

        EXPECT_EQ (rig.hostDriven ("rev_mix"), c.captured) << c.what;
        EXPECT_EQ (rig.clipPoints ("rev_mix").empty(), ! c.captured) << c.what;
        EXPECT_EQ (rig.rec.flActive[(size_t) rig.lane ("rev_mix")].load(), c.captured) << c.what;

        if (rig.rec.lanes[(size_t) rig.lane ("rev_mix")].inGesture)
            rig.param ("rev_mix").endChangeGesture();
    }
}

TEST (AutoRecHostPath, CaptureFollowsTheSongPosition)
{
    AutoRecRig rig;
    rig.blockAt (0.0);
    float v = 0.1f;
    for (int i = 0; i < 100; ++i)
    {
        // The very first value just sets the reference, but the second one in the same block is a
        // change. The first block therefore yields a point too, and the count comes to 100, not
        // 99.
        rig.hostSet ("rev_mix", v += 0.005f);
        rig.hostSet ("rev_mix", v += 0.001f);  // two values in one block keep one point
        rig.block();
        if (i % 3 == 2)
            rig.tick();
    }
    // The loop last ticks at i = 98, so the block of i = 99 still waits for this tick.
    rig.tick();

    const auto clip = rig.clipPoints ("rev_mix");
    ASSERT_EQ (clip.size(), 100u);  // one per block
    // A 10 ms block at 120 bpm is 0.02 beats, so each point sits at the song position of its own
    // block and not at that of the tick that collects it.
    for (size_t i = 1; i < clip.size(); ++i)
        EXPECT_NEAR (clip[i].pos - clip[i - 1].pos, 0.02, 1e-9);
    EXPECT_FLOAT_EQ (clip.back().value, v);
    EXPECT_TRUE (rig.points ("rev_mix").empty()) << "a host clip is no recording of ours";
}

TEST (AutoRecHostClip, DroppedWhenTheHostFallsSilentOverItsMovingCurve)
{
    AutoRecRig rig;
    auto& rec = rig.rec;
    const auto lane = (size_t) rig.lane ("rev_mix");
    rec.setPoints ((int) lane, { { 0.0, 0.25f, 0.0f } }, false);

    // First pass: the host's clip ramps over six beats.
    rig.blockAt (0.0);
    for (int i = 0; i < 300; ++i)
    {
        rig.hostSet ("rev_mix", 0.1f + 0.002f * (float) i);
        rig.block();
        if (i % 3 == 2)
            rig.tick();
    }
    const double lastHostValue = rig.clock.now() - AutoRecRig::kBlockMs;
    ASSERT_TRUE (rig.hostDriven ("rev_mix"));

    // The song loops back over the clip, which the user deleted meanwhile.
    rig.head.ppq = 0.0;
    const auto version = rec.version.load();
    double droppedAt = 0.0;
    for (int i = 0; i < 300 && droppedAt == 0.0; ++i)
    {
        rig.block();
        // The host sends nothing in this pass, so the parameter stays at the ramp's last value,
        // 0.698. A fall to 0.25 would mean that the recorded curve came back too early.
        EXPECT_FLOAT_EQ (rig.value ("rev_mix"), 0.1f + 0.002f * 299.0f) << "the clip still holds the lane";
        if (i % 3 == 2)
        {
            rig.tick();
            if (! rig.hostDriven ("rev_mix"))
                droppedAt = rig.clock.now();
        }
    }

    // Half a beat plus 300 ms of silence, then 1.5 s of the curve moving unheard.
    ASSERT_GT (droppedAt, 0.0);
    // Half a beat at 120 bpm is 250 ms, so the sum is 250 + 300 + 1500 = 2050 ms. The drop is
    // noticed at a tick, every third block, which the 100 ms of slack covers.
    EXPECT_GT (droppedAt - lastHostValue, 550.0 + 1500.0);
    EXPECT_LT (droppedAt - lastHostValue, 550.0 + 1500.0 + 100.0);
    EXPECT_TRUE (rig.clipPoints ("rev_mix").empty());
    EXPECT_FALSE (rec.flActive[lane].load());
    EXPECT_TRUE (rec.flMute[lane].load());
    EXPECT_DOUBLE_EQ (rec.flGoneMs.load(), droppedAt);
    EXPECT_GT (rec.version.load(), version);

    rig.block();
    EXPECT_FLOAT_EQ (rig.value ("rev_mix"), 0.25f) << "the recorded curve plays again";
}

TEST (AutoRecHostClip, AFlatClipIsDroppedWhenARestartedSongBringsNothing)
{
    AutoRecRig rig;
    rig.blockAt (0.0);
    // 0.5 sets the reference and the two tiny steps make the clip, whose whole range is 0.0015.
    // Such a curve barely moves, so the host's silence over a moving stretch cannot be what drops
    // it.
    for (float v : { 0.5f, 0.501f, 0.5015f })
    {
        rig.hostSet ("rev_mix", v);
        rig.block();
    }
    rig.tick();
    ASSERT_TRUE (rig.hostDriven ("rev_mix"));

    // A stop and a fresh start at beat 0 begin the grace period; the checks after 2900 and 3100 ms
    // bracket its three seconds.
    rig.blockAt (8.0, false);
    rig.blockAt (0.0);
    rig.playFor (2900.0);
    EXPECT_TRUE (rig.hostDriven ("rev_mix")) << "three seconds of grace";
    rig.playFor (200.0);
    EXPECT_FALSE (rig.hostDriven ("rev_mix"));
    EXPECT_TRUE (rig.rec.flMute[(size_t) rig.lane ("rev_mix")].load());
}

TEST (AutoRecForwarding, PlayedCurvesGoToARecordingHostInsideAGesture)
{
    AutoRecRig rig;
    auto& rec = rig.rec;
    HostView host;
    rig.param ("rev_mix").addListener (&host);
    rec.setPoints (rig.lane ("rev_mix"), { { 0.0, 0.0f, 0.0f }, { 16.0, 1.0f, 0.0f } }, false);

    rig.head.recording = true;
    rig.blockAt (1.0);
    rig.playFor (300.0);
    // One begin and no end after some thirty blocks: the gesture stays open across blocks instead
    // of being opened for each value.
    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 0);
    EXPECT_EQ (rec.forwarded.load(), 1);
    EXPECT_FALSE (rec.touched[(size_t) rig.lane ("rev_mix")].load()) << "our own gesture is not the user's";

    rig.head.recording = false;
    rig.playFor (40.0);
    EXPECT_EQ (host.ends, 1);
    EXPECT_EQ (rec.forwarded.load(), 0);

    rec.read = false;
    rig.head.recording = true;
    rig.playFor (300.0);
    EXPECT_EQ (host.begins, 1) << "nothing is forwarded with playback off";
    EXPECT_EQ (rec.forwarded.load(), 0);

    // The listener is destroyed before the rig, so the parameter must let go of its pointer first.
    rig.param ("rev_mix").removeListener (&host);
}
