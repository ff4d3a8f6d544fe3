#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace brimlet_tools
{
/** Brimlet's parameters as a user names them to the tools: by ID or by name,
    each value in the parameter's own unit, as a preset file holds it (a
    switch 0 or 1, a choice its index, a percentage shown as "31 %" 0.31).
    The ranges, units and conversions come from the plug-in's own code. */
class OwnUnitParameters
{
public:
    OwnUnitParameters();
    ~OwnUnitParameters();

    /** One value, checked against its parameter. */
    struct Setting
    {
        const juce::RangedAudioParameter* param = nullptr;
        float value = 0.0f;
    };

    /** Reads "<ID or name>=<value>"; on failure fills `error` and returns a
        setting without a parameter. A choice also takes its label. */
    Setting parse (const juce::String& assignment, juce::String& error) const;

    /** One line per parameter: ID, name, range in its unit and default. */
    juce::StringArray describe() const;

    /** Sets a hosted instance's parameter to the setting's value: VST3 carries
        our normalised value, LV2 the value itself, so the host's 0..1 is linear
        over the range there. False when the instance has no such parameter. */
    static bool apply (juce::AudioPluginInstance& instance, bool lv2, const Setting& setting);

    /** The host's 0..1 for a value in the parameter's own unit. */
    static float hostValue (const juce::RangedAudioParameter& ours, float value, bool lv2);

private:
    const juce::RangedAudioParameter* find (const juce::String& idOrName) const;

    std::unique_ptr<juce::AudioProcessor> reference;   // the plug-in's own processor, never played
};
} // namespace brimlet_tools
