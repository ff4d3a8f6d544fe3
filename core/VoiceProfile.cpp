/*
 * Stores the measured voice pitch as JSON and reads it back for later use. save() writes the pitch
 * with its note name, frame count and time, but readPitch() uses only "voix_hz". Reading tries the
 * current file, then the older location, and falls back to the default pitch when neither gives a
 * usable number.
 */
#include "core/VoiceProfile.h"

#include "core/AppData.h"
#include "core/JsonFile.h"
#include "core/NumberText.h"

#include <cmath>

namespace pelto
{
juce::File VoiceProfile::file()
{
    return tarvenDir().getChildFile ("voice_profile.json");
}

juce::File VoiceProfile::legacyFile()
{
    return appDataDir().getChildFile ("Pelto").getChildFile ("profil_voix.json");
}

juce::String VoiceProfile::noteName (float hz)
{
    static const char* const n[] = { "Do", "Do#", "Re", "Re#", "Mi", "Fa", "Fa#", "Sol", "Sol#", "La", "La#", "Si" };

    // Negated so that NaN gets the dash as well.
    if (! (hz > 0.0f))
        return "-";

    // Semitone scale with 440 Hz at 69. 200 Hz gives about 55.35: note 55, 35 cents, pitch class 7
    // and octave 3, so "Sol3 +35c".
    const double m = 12.0 * std::log2 ((double) hz / 440.0) + 69.0;
    const auto note = (long) std::lround (m);
    const auto cents = (long) std::lround ((m - (double) note) * 100.0);

    // Floor division, so notes below C0 land in octave -1 and lower.
    const long pitchClass = ((note % 12) + 12) % 12;
    const long octave = (note - pitchClass) / 12 - 1;

    juce::String name = juce::String (n[pitchClass]) + juce::String ((juce::int64) octave);
    if (cents > 0)
        name << " +" << juce::String ((juce::int64) cents) << "c";
    else if (cents < 0)
        name << " " << juce::String ((juce::int64) cents) << "c";
    return name;
}

void VoiceProfile::save (float hz, int voicedFrames)
{
    const auto f = file();
    (void) f.getParentDirectory().createDirectory();

    // Reference counted: the juce::var built for the write takes it over and releases it.
    auto* obj = new juce::DynamicObject();
    obj->setProperty ("voix_hz", hz);
    obj->setProperty ("note", noteName (hz));
    obj->setProperty ("trames_voisees", voicedFrames);
    obj->setProperty ("date", juce::Time::getCurrentTime().toISO8601 (true));

    (void) JsonFile::writeObject (f, juce::var (obj));
}

float VoiceProfile::readPitch()
{
    auto f = file();
    if (! isRegularFile (f))
        f = legacyFile();

    const auto pitch = JsonFile::readObject (f).getProperty ("voix_hz", {});
    // A missing key means the default; a value that is no number becomes 0, which the range test
    // below also turns into the default.
    const double v = pitch.isVoid() ? (double) kDefaultHz : NumberText::toNumber (pitch, 0.0);

    return (v > 50.0 && v < 1000.0) ? (float) v : kDefaultHz;
}
} // namespace pelto
