#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace testing_support
{
/** A host transport the test sets by hand. With `answers` false it gives no
    position at all, as some hosts do outside playback. */
class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! answers)
            return {};

        PositionInfo info;
        info.setPpqPosition (ppq);
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        info.setIsRecording (recording);
        info.setTimeSignature (signature);
        info.setPpqPositionOfLastBarStart (lastBarStart);
        info.setTimeInSamples (timeInSamples);
        return info;
    }

    double ppq = 0.0;
    double bpm = 120.0;
    bool playing = false;
    bool recording = false;
    bool answers = true;
    // Not given unless a test sets them.
    juce::Optional<TimeSignature> signature;
    juce::Optional<double> lastBarStart;
    juce::Optional<int64_t> timeInSamples;
};
} // namespace testing_support
