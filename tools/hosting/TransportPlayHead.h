#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace brimlet_tools
{
/** A host's transport for offline runs: tempo, time signature, playing and
    recording flags, and a position in samples that the caller advances after
    each block. Quarter-note position and bar start follow from them. */
class TransportPlayHead : public juce::AudioPlayHead
{
public:
    double sampleRate = 48000.0;
    double bpm = 120.0;
    int numerator = 4;
    int denominator = 4;
    bool playing = true;
    bool recording = false;
    bool givesTempo = true;
    bool givesPosition = true;
    int64_t samplePosition = 0;
    double ppqOffset = 0.0;   // song position at sample 0, may be negative (pre-roll)

    juce::Optional<PositionInfo> getPosition() const override;

    double ppqNow() const noexcept;
    void advance (int numSamples) noexcept { samplePosition += numSamples; }
};
} // namespace brimlet_tools
