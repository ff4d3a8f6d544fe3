// The LV2 play head against the host's time:Position objects: what each
// object gives, and nothing left over from the one before, whether the next
// object is laid out like the last or not.

#include "plugin/Lv2PlayHead.h"

#include <gtest/gtest.h>

#include <lv2/atom/forge.h>
#include <lv2/time/time.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;

struct UridMap
{
    std::map<std::string, LV2_URID> ids;

    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& self = *static_cast<UridMap*> (handle);
        return self.ids.emplace (uri, (LV2_URID) self.ids.size() + 1).first->second;
    }

    LV2_URID_Map feature() { return { this, map }; }
};

/** The fields one time:Position holds; a missing one is not written. */
struct Given
{
    std::optional<float> speed, beatsPerBar, bpm;
    std::optional<int64_t> frame;
    std::optional<double> beat;
    std::optional<int32_t> beatUnit;
};

class Lv2PlayHeadTest : public ::testing::Test
{
protected:
    /** The event the host would send for `given`, in the order hosts write the keys. */
    const LV2_Atom_Event& event (const Given& given)
    {
        storage.assign (256, 0);
        LV2_Atom_Forge forge;
        lv2_atom_forge_init (&forge, &mapFeature);
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (storage.data()), storage.size() * sizeof (uint64_t));
        LV2_Atom_Forge_Frame sequence, object;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &object, 0, urid (LV2_TIME__Position));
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
        lv2_atom_forge_pop (&forge, &object);
        lv2_atom_forge_pop (&forge, &sequence);
        return *lv2_atom_sequence_begin (&reinterpret_cast<const LV2_Atom_Sequence*> (storage.data())->body);
    }

    LV2_URID urid (const char* uri) { return UridMap::map (&uris, uri); }

    UridMap uris;
    LV2_URID_Map mapFeature = uris.feature();
    brimlet_plugin::Lv2PlayHead playHead { mapFeature, kRate };
    std::vector<uint64_t> storage;
};

TEST_F (Lv2PlayHeadTest, EachPositionGivesWhatItHoldsAndNothingOfTheOneBefore)
{
    const Given full { 1.0f, 3.0f, 90.0f, int64_t (48000), 1.5, 4 };
    const Given moved { 1.0f, 3.0f, 100.0f, int64_t (96000), 3.25, 4 };
    const Given stopped { 0.0f, {}, {}, int64_t (12000), {}, {} };
    struct Row
    {
        const char* what;
        const Given& given;
    };
    // The same layout twice, another, then the first again.
    for (const auto& [what, given] : { Row { "full", full }, Row { "moved", moved }, Row { "stopped", stopped },
                                       Row { "full again", full } })
    {
        SCOPED_TRACE (what);
        playHead.beginBlock();
        EXPECT_FALSE (playHead.getPosition().hasValue()) << "a block without a position has none";
        ASSERT_TRUE (playHead.read (event (given)));
        const auto position = playHead.getPosition();
        ASSERT_TRUE (position.hasValue());

        EXPECT_EQ (position->getIsPlaying(), *given.speed != 0.0f);
        EXPECT_EQ (position->getTimeInSamples().hasValue(), given.frame.has_value());
        if (given.frame)
        {
            EXPECT_EQ (*position->getTimeInSamples(), *given.frame);
            EXPECT_DOUBLE_EQ (*position->getTimeInSeconds(), (double) *given.frame / kRate);
        }
        EXPECT_EQ (position->getBpm().hasValue(), given.bpm.has_value());
        if (given.bpm)
            EXPECT_DOUBLE_EQ (*position->getBpm(), *given.bpm);
        EXPECT_EQ (position->getPpqPosition().hasValue(), given.beat.has_value());
        if (given.beat)
            EXPECT_DOUBLE_EQ (*position->getPpqPosition(), *given.beat);
        EXPECT_EQ (position->getTimeSignature().hasValue(), given.beatsPerBar.has_value());
        if (given.beatsPerBar)
        {
            EXPECT_EQ (position->getTimeSignature()->numerator, (int) *given.beatsPerBar);
            EXPECT_EQ (position->getTimeSignature()->denominator, *given.beatUnit);
        }
        EXPECT_FALSE (position->getBarCount().hasValue());
    }
}
} // namespace
