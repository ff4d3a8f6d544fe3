#pragma once

#include <juce_core/juce_core.h>

namespace pelto
{
/** The user's typical voice pitch, remembered across the maker's plug-ins so a
    new instance starts its "voix_hz" there. */
class VoiceProfile
{
public:
    VoiceProfile() = delete;

    static constexpr float kDefaultHz = 196.6f;

    /** "voice_profile.json" in the maker's folder. Path arithmetic only. */
    static juce::File file();

    /** The older location, read only when the current file is missing. */
    static juce::File legacyFile();

    /** Writes the whole profile. */
    static void save (float hz, int voicedFrames);

    /** The stored pitch when it lies strictly between 50 and 1000 Hz, else 196.6. */
    static float readPitch();

    /** French solfège name with octave and cents ("Sol2 +35c"), "-" for hz <= 0. */
    static juce::String noteName (float hz);
};
} // namespace pelto
