#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace pelto
{
/** A 0..1 amount shown as a rounded percentage ("31 %"). Typed text is read
    back as a percentage, so the host's own text round-trips. */
std::unique_ptr<juce::AudioParameterFloat> pct (const juce::String& id, const juce::String& name, float defaultValue);

/** A value in a unit with a fixed number of decimals ("1.80 s", "0.55 "); the
    skew puts `skewCentre` at mid-travel when it lies strictly inside the range. */
std::unique_ptr<juce::AudioParameterFloat> range (const juce::String& id, const juce::String& name,
                                                  float minimum, float maximum, float defaultValue,
                                                  const juce::String& unit, int decimals, float skewCentre);

/** Text of a ranged value, as the host sees it. */
juce::String rangeText (float value, const juce::String& unit, int decimals);
} // namespace pelto
