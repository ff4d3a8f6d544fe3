// The voice profile: where it lives, what it holds, and the "voix_hz" default
// it gives a new processor.

#include "core/Processor.h"
#include "core/VoiceProfile.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
using pelto::VoiceProfile;

// The helpers are static and ask VoiceProfile for its paths at each call, so they follow the
// temporary home held by the fixture. A test starts with no profile file until it writes one.
class VoiceProfileFile : public ::testing::Test
{
protected:
    // Returns void because ASSERT_TRUE requires it. A failure leaves this helper only; the calling
    // test carries on.
    static void writeCurrent (const juce::String& text)
    {
        (void) VoiceProfile::file().getParentDirectory().createDirectory();
        ASSERT_TRUE (VoiceProfile::file().replaceWithText (text));
    }

    static void writeLegacy (const juce::String& text)
    {
        (void) VoiceProfile::legacyFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (VoiceProfile::legacyFile().replaceWithText (text));
    }

    // Builds a new processor per call, since the profile supplies the default at construction. The
    // default is stored normalised and is converted back to Hz here.
    static float voiceDefault()
    {
        BrimletProcessor proc;
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (proc.params->getParameter ("voix_hz"));
        return p->convertFrom0to1 (p->getDefaultValue());
    }

    testing_support::TempHome home;
};
} // namespace

TEST_F (VoiceProfileFile, Locations)
{
    EXPECT_EQ (VoiceProfile::file(), home.config().getChildFile ("Tarven/voice_profile.json"));
    EXPECT_EQ (VoiceProfile::legacyFile(), home.config().getChildFile ("Pelto/profil_voix.json"));
}

TEST_F (VoiceProfileFile, PitchWindow)
{
    // With neither file present the built-in pitch is returned.
    EXPECT_FLOAT_EQ (VoiceProfile::readPitch(), 196.6f);

    // Both ends of the window are excluded: 50 and 1000 fall back to 196.6, while 50.5 and 999.5
    // are taken. A number in quotes counts, but a bare array, a missing key or an overflowing
    // number gives the fallback.
    const std::pair<const char*, float> cases[] = {
        { R"({"voix_hz": 250})", 250.0f },   { R"({"voix_hz": 1000})", 196.6f },
        { R"({"voix_hz": 999.5})", 999.5f }, { R"({"voix_hz": 50})", 196.6f },
        { R"({"voix_hz": 50.5})", 50.5f },   { "not json", 196.6f },
        { R"({"other": 1})", 196.6f },       { R"([250])", 196.6f },
        { R"({"voix_hz": "250"})", 250.0f }, { R"({"voix_hz": 1e99999999999})", 196.6f },
        { R"({"voix_hz": 2500000000000000000000000})", 196.6f },
    };
    for (const auto& [text, expected] : cases)
    {
        writeCurrent (text);
        EXPECT_FLOAT_EQ (VoiceProfile::readPitch(), expected) << text;
    }

    // Objects nested 100000 deep and never closed: reading must end in the fallback rather than
    // run out of stack.
    writeCurrent (juce::String::repeatedString ("{\"a\":", 100000));
    EXPECT_FLOAT_EQ (VoiceProfile::readPitch(), 196.6f) << "deep nesting";
}

TEST_F (VoiceProfileFile, LegacyFileOnlyWhenCurrentIsMissing)
{
    // With no current file yet, the legacy pitch is used.
    writeLegacy (R"({"voix_hz": 300})");
    EXPECT_FLOAT_EQ (VoiceProfile::readPitch(), 300.0f);

    writeCurrent ("{ broken");
    EXPECT_FLOAT_EQ (VoiceProfile::readPitch(), 196.6f) << "a broken current file does not fall back";

    (void) VoiceProfile::file().deleteFile();
    (void) VoiceProfile::file().createDirectory();
    EXPECT_FLOAT_EQ (VoiceProfile::readPitch(), 300.0f) << "a directory counts as missing";
}

TEST_F (VoiceProfileFile, DefaultOfTheVoiceParameter)
{
    EXPECT_FLOAT_EQ (voiceDefault(), 196.6f);
    writeCurrent (R"({"voix_hz": 250})");
    // Compared with a tolerance because the pitch goes through the normalised range and back.
    EXPECT_NEAR (voiceDefault(), 250.0f, 1e-3f);

    // Beyond the parameter's own range the default is its end, and the tree's
    // raw value agrees with the parameter. The parameter's own value is the
    // one to watch: its normalised default, the raw value and the text are
    // clamped by the framework whatever the default handed to it.
    writeCurrent (R"({"voix_hz": 900})");
    // 900 Hz passes the profile's window, which ends at 1000, but exceeds the parameter's top of
    // 800, so the clamp has to happen between reading the profile and building the parameter.
    BrimletProcessor proc;
    auto* p = proc.params->getParameter ("voix_hz");
    auto* own = dynamic_cast<juce::AudioParameterFloat*> (p);
    ASSERT_NE (own, nullptr);
    EXPECT_FLOAT_EQ (own->get(), 800.0f);
    EXPECT_FLOAT_EQ (p->getDefaultValue(), 1.0f);
    EXPECT_FLOAT_EQ (proc.params->getRawParameterValue ("voix_hz")->load(), 800.0f);
    EXPECT_EQ (p->getCurrentValueAsText(), "800.0 Hz");
}

TEST_F (VoiceProfileFile, NoteNames)
{
    // Counted from La4 at 440 Hz, with cents to the nearest semitone: 452 Hz is about 0.47
    // semitone above, giving "+47c". A deviation that rounds to zero is left out. Octaves change
    // at Do and must round downwards below zero: 8.1758 Hz is Do-1, and the semitone beneath it is
    // Si-2, not Si-1. Zero and negative pitches have no note.
    const std::pair<float, const char*> cases[] = {
        { 196.0f, "Sol3" },  { 100.0f, "Sol2 +35c" }, { 440.0f, "La4" },   { 261.63f, "Do4" },
        { 27.5f, "La0" },    { 16.35f, "Do0" },       { 15.43f, "Si-1" },  { 0.0f, "-" },
        { -5.0f, "-" },      { 8.1758f, "Do-1" },     { 7.7169f, "Si-2" },   { 452.0f, "La4 +47c" },
        { 428.0f, "La4 -48c" },
    };
    for (const auto& [hz, name] : cases)
        EXPECT_EQ (VoiceProfile::noteName (hz), name) << hz;
}

TEST_F (VoiceProfileFile, SaveWritesTheWholeProfile)
{
    VoiceProfile::save (196.0f, 412);
    const auto text = VoiceProfile::file().loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));

    const auto root = juce::JSON::parse (text);
    const auto& props = root.getDynamicObject()->getProperties();
    ASSERT_EQ (props.size(), 4);
    // Checked by index because the order of the keys in the file is part of what is pinned, not
    // just their presence.
    EXPECT_EQ (props.getName (0).toString(), "voix_hz");
    EXPECT_EQ (props.getName (1).toString(), "note");
    EXPECT_EQ (props.getName (2).toString(), "trames_voisees");
    EXPECT_EQ (props.getName (3).toString(), "date");
    EXPECT_FLOAT_EQ ((float) props["voix_hz"], 196.0f);
    EXPECT_EQ (props["note"].toString(), "Sol3");
    EXPECT_EQ ((int) props["trames_voisees"], 412);
    // ISO 8601 with milliseconds and either a numeric offset or Z, so the test passes in whichever
    // time zone it runs.
    const std::regex iso (R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}([+-]\d{2}:\d{2}|Z))");
    EXPECT_TRUE (std::regex_match (props["date"].toString().toStdString(), iso)) << props["date"].toString();
    // Reads the saved file back, so writer and reader must agree on the key and the unit.
    EXPECT_FLOAT_EQ (VoiceProfile::readPitch(), 196.0f);

    // A second save replaces the first, and a pitch of zero is still written, with "-" as its
    // note.
    VoiceProfile::save (0.0f, 0);
    EXPECT_EQ (juce::JSON::parse (VoiceProfile::file().loadFileAsString()).getProperty ("note", {}).toString(), "-");
}
