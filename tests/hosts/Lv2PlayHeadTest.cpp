// The LV2 play head against the host's time:Position objects: what each
// object gives, and nothing left over from the one before, whether the next
// object is laid out like the last or not; and the position carried on
// through the blocks a host sends none in.

#include "plugin/Lv2PlayHead.h"
#include "support/UridTable.h"

#include <gtest/gtest.h>

#include <lv2/atom/forge.h>
#include <lv2/time/time.h>

#include <cmath>
#include <optional>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;

/** The fields one time:Position holds; a missing one is not written. */
struct Given
{
    // Rows fill these by position, in this order, which is not the order the keys are written in.
    std::optional<float> speed, beatsPerBar, bpm;
    std::optional<int64_t> frame;
    std::optional<double> beat;
    std::optional<int32_t> beatUnit;
    std::optional<int64_t> bar;
};

/** The position's frame and time are `frame`'s, or missing with it. */
void expectFrame (const juce::AudioPlayHead::PositionInfo& position, std::optional<int64_t> frame)
{
    // The match is asserted first so that the dereferences below never touch a missing value. A
    // failure here ends only this helper, not the test that called it.
    ASSERT_EQ (position.getTimeInSamples().hasValue(), frame.has_value());
    if (frame)
    {
        EXPECT_EQ (*position.getTimeInSamples(), *frame);
        // The seconds are derived from the frame: 12000 at 48 kHz must read as 0.25.
        EXPECT_DOUBLE_EQ (*position.getTimeInSeconds(), (double) *frame / kRate);
    }
}

// `event` builds the host's message and the tests pass it to a play head between `beginBlock` and
// `endEvents`. Forge and play head map their URIs through the same table, so the numbers in the
// object are those the play head looks for.
class Lv2PlayHeadTest : public ::testing::Test
{
protected:
    /** The event the host would send for `given`, in the order hosts write the keys. */
    const LV2_Atom_Event& event (const Given& given, int64_t at = 0)
    {
        // Elements of 64 bits give the atoms the 8-byte alignment they need; 256 of them make 2048
        // bytes. Zeroing them all keeps an earlier, longer object from showing behind a shorter
        // one.
        storage.assign (256, 0);
        LV2_Atom_Forge forge;
        lv2_atom_forge_init (&forge, &mapFeature);
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (storage.data()), storage.size() * sizeof (uint64_t));
        LV2_Atom_Forge_Frame sequence, object;
        // Unit 0 means the time stamps count audio frames, which is how `at` is written below.
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        lv2_atom_forge_frame_time (&forge, at);
        lv2_atom_forge_object (&forge, &object, 0, urid (LV2_TIME__Position));
        // A missing value leaves out its key too, so the object never holds a key with nothing
        // after it.
        const auto put = [&] (const char* key, const auto& value, auto write) {
            if (! value)
                return;
            lv2_atom_forge_key (&forge, urid (key));
            write (&forge, *value);
        };
        put (LV2_TIME__speed, given.speed, lv2_atom_forge_float);
        put (LV2_TIME__frame, given.frame, lv2_atom_forge_long);
        put (LV2_TIME__beat, given.beat, lv2_atom_forge_double);
        put (LV2_TIME__beatUnit, given.beatUnit, lv2_atom_forge_int);
        put (LV2_TIME__beatsPerBar, given.beatsPerBar, lv2_atom_forge_float);
        put (LV2_TIME__beatsPerMinute, given.bpm, lv2_atom_forge_float);
        put (LV2_TIME__bar, given.bar, lv2_atom_forge_long);
        // The frames are a stack: the object, opened last, is closed before the sequence around
        // it.
        lv2_atom_forge_pop (&forge, &object);
        lv2_atom_forge_pop (&forge, &sequence);
        return *lv2_atom_sequence_begin (&reinterpret_cast<const LV2_Atom_Sequence*> (storage.data())->body);
    }

    LV2_URID urid (const char* uri) { return uris.map (uri); }

    // The order of these members matters: the map feature comes from the table and the play head
    // is built from the map feature.
    testing_support::UridTable uris;
    LV2_URID_Map mapFeature = uris.mapData();
    brimlet_plugin::Lv2PlayHead playHead { mapFeature, kRate };
    std::vector<uint64_t> storage;
};

TEST_F (Lv2PlayHeadTest, EachPositionGivesWhatItHoldsAndNothingOfTheOneBefore)
{
    // No row gives a bar. The tempos and beats are exact in binary, so going from float to double
    // does not disturb the comparisons below.
    const Given full { 1.0f, 3.0f, 90.0f, int64_t (48000), 1.5, 4, {} };
    const Given moved { 1.0f, 3.0f, 100.0f, int64_t (96000), 3.25, 4, {} };
    const Given stopped { 0.0f, {}, {}, int64_t (12000), {}, {}, {} };
    struct Row
    {
        const char* what;
        const Given& given;
    };
    // The same layout twice, another, then the first again.
    playHead.beginBlock();
    playHead.endEvents (512);
    EXPECT_FALSE (playHead.getPosition().hasValue()) << "no position before the host gives one";
    // `stopped` holds only a speed and a frame, so a tempo, beat or time signature kept from
    // `moved` would show there. The last row then checks that the fields come back.
    for (const auto& [what, given] : { Row { "full", full }, Row { "moved", moved }, Row { "stopped", stopped },
                                       Row { "full again", full } })
    {
        SCOPED_TRACE (what);
        playHead.beginBlock();
        ASSERT_TRUE (playHead.read (event (given)));
        playHead.endEvents (512);
        const auto position = playHead.getPosition();
        ASSERT_TRUE (position.hasValue());

        EXPECT_EQ (position->getIsPlaying(), *given.speed != 0.0f);
        expectFrame (*position, given.frame);
        EXPECT_EQ (position->getBpm().hasValue(), given.bpm.has_value());
        if (given.bpm)
        {
            EXPECT_DOUBLE_EQ (*position->getBpm(), *given.bpm);
        }
        EXPECT_EQ (position->getPpqPosition().hasValue(), given.beat.has_value());
        if (given.beat)
        {
            EXPECT_DOUBLE_EQ (*position->getPpqPosition(), *given.beat);
        }
        EXPECT_EQ (position->getTimeSignature().hasValue(), given.beatsPerBar.has_value());
        if (given.beatsPerBar)
        {
            EXPECT_EQ (position->getTimeSignature()->numerator, (int) *given.beatsPerBar);
            // The unit is read on the strength of `beatsPerBar` alone, so a row must give both or
            // neither.
            EXPECT_EQ (position->getTimeSignature()->denominator, *given.beatUnit);
        }
        EXPECT_FALSE (position->getBarCount().hasValue());
    }
}

// The position is read after the last block's `endEvents` but belongs to that block's start, so
// the last length never counts: three blocks of 512 move the frame by 1024.
TEST_F (Lv2PlayHeadTest, BlocksWithoutAPositionCarryTheLastOneOnAtItsSpeed)
{
    // 120 bpm at 48 kHz: a beat every 24,000 samples.
    constexpr double beatsPerSample = 120.0 / 60.0 / kRate;
    struct Case
    {
        const char* what;
        Given given;
        int64_t at;                          // where in its block the host put it
        std::vector<uint32_t> blocks;        // the block it came in, then the blocks without one
        std::optional<int64_t> frame;        // at the last block's start
        std::optional<double> beat;
        std::optional<int64_t> bar;
    };
    // An event inside its block moves only through the rest of it: 512 - 100 = 412. At half speed
    // three blocks of 64 give 96. 4800 samples are 0.2 beats, so 3.9 becomes 4.1 and bar 0 becomes
    // bar 1, while the beat runs on without wrapping. A speed of NaN holds both frame and beat; a
    // tempo of NaN holds the beat only.
    const Case cases[] = {
        { "playing", { 1.0f, 4.0f, 120.0f, int64_t (48000), 2.0, 4, int64_t (0) }, 0, { 512, 512, 512 },
          int64_t (48000 + 1024), 2.0 + 1024 * beatsPerSample, int64_t (0) },
        { "stopped", { 0.0f, 4.0f, 120.0f, int64_t (48000), 2.0, 4, int64_t (0) }, 0, { 512, 512, 512 },
          int64_t (48000), 2.0, int64_t (0) },
        { "given inside its block", { 1.0f, 4.0f, 120.0f, int64_t (48000), 2.0, 4, {} }, 100, { 512, 256 },
          int64_t (48000 + 412), 2.0 + 412 * beatsPerSample, {} },
        { "at half speed", { 0.5f, 4.0f, 120.0f, int64_t (48000), 2.0, 4, {} }, 0, { 64, 64, 64, 64 },
          int64_t (48000 + 96), 2.0 + 96 * beatsPerSample, {} },
        { "across a bar line", { 1.0f, 4.0f, 120.0f, int64_t (0), 3.9, 4, int64_t (0) }, 0, { 4800, 4800 },
          int64_t (4800), 3.9 + 4800 * beatsPerSample, int64_t (1) },
        { "without a frame or a beat", { 1.0f, 4.0f, 120.0f, {}, {}, 4, {} }, 0, { 512, 512 }, {}, {}, {} },
        // A broken host's numbers move nothing they would make broken.
        { "at a speed that is no number", { NAN, 4.0f, 120.0f, int64_t (48000), 2.0, 4, {} }, 0, { 512, 512 },
          int64_t (48000), 2.0, {} },
        { "at a tempo that is no number", { 1.0f, 4.0f, NAN, int64_t (48000), 2.0, 4, {} }, 0, { 512, 512 },
          int64_t (48000 + 512), 2.0, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A head of its own for each case, so none starts from the position another case carried.
        brimlet_plugin::Lv2PlayHead head { mapFeature, kRate };
        for (size_t b = 0; b < c.blocks.size(); ++b)
        {
            head.beginBlock();
            if (b == 0)
            {
                ASSERT_TRUE (head.read (event (c.given, c.at)));
            }
            head.endEvents (c.blocks[b]);
        }
        const auto position = head.getPosition();
        ASSERT_TRUE (position.hasValue());
        // NaN differs from zero, so the case with that speed is expected to report playing
        // although its position stands still.
        EXPECT_EQ (position->getIsPlaying(), *c.given.speed != 0.0f);
        EXPECT_EQ (position->getTimeSignature()->numerator, 4);
        expectFrame (*position, c.frame);
        ASSERT_EQ (position->getPpqPosition().hasValue(), c.beat.has_value());
        if (c.beat)
        {
            EXPECT_NEAR (*position->getPpqPosition(), *c.beat, 1.0e-9);
        }
        ASSERT_EQ (position->getBarCount().hasValue(), c.bar.has_value());
        if (c.bar)
        {
            EXPECT_EQ (*position->getBarCount(), *c.bar);
        }
    }
}

// By the fifth block the carried frame would be 48000 + 4 * 512 = 50048, far from the 960000 the
// host now sends, so the two cannot be confused.
TEST_F (Lv2PlayHeadTest, ANewPositionTakesOverFromTheCarriedOne)
{
    playHead.beginBlock();
    ASSERT_TRUE (playHead.read (event ({ 1.0f, 4.0f, 120.0f, int64_t (48000), 2.0, 4, {} })));
    playHead.endEvents (512);
    for (int b = 0; b < 3; ++b)
    {
        playHead.beginBlock();
        playHead.endEvents (512);
    }
    // The host moved the transport: its position counts, not the carried one,
    // and the blocks after carry on from it.
    playHead.beginBlock();
    ASSERT_TRUE (playHead.read (event ({ 1.0f, 4.0f, 120.0f, int64_t (960000), 40.0, 4, {} })));
    playHead.endEvents (512);
    EXPECT_EQ (*playHead.getPosition()->getTimeInSamples(), 960000);
    EXPECT_DOUBLE_EQ (*playHead.getPosition()->getPpqPosition(), 40.0);
    playHead.beginBlock();
    playHead.endEvents (512);
    EXPECT_EQ (*playHead.getPosition()->getTimeInSamples(), 960000 + 512);
}
} // namespace
