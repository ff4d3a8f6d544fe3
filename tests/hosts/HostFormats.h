#pragma once

// The built plug-in formats the host tests load, one test run each, and what
// differs between them as a host sees the parameters.

#include <juce_audio_processors/juce_audio_processors.h>

#include <ostream>

namespace host_tests
{
struct Format
{
    const char* name;
    const char* bundle;

    bool isLv2() const { return juce::String (name) == "LV2"; }
};

inline void PrintTo (const Format& format, std::ostream* os)
{
    *os << format.name;
}

inline constexpr Format kFormats[] = {
    { "VST3", BRIMLET_VST3_BUNDLE },
    { "LV2", BRIMLET_LV2_BUNDLE },
};

/** The host's 0..1 for a value in the parameter's own unit: LV2 carries
    parameters in their units, so its 0..1 is linear over the range. */
inline float hostValue (const Format& format, const juce::RangedAudioParameter& ours, float real)
{
    if (! format.isLv2())
        return ours.convertTo0to1 (real);
    const auto& range = ours.getNormalisableRange();
    return (real - range.start) / (range.end - range.start);
}

/** The host's parameter with the name of ours, or nullptr. */
inline juce::AudioProcessorParameter* hostedParameter (juce::AudioProcessor& instance,
                                                       const juce::AudioProcessorParameter& ours)
{
    for (auto* param : instance.getParameters())
        if (param->getName (100) == ours.getName (100))
            return param;
    return nullptr;
}
} // namespace host_tests
