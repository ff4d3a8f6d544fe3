#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace brimlet_tools
{
/** Loads a plug-in the way a host does, through JUCE's plug-in formats.
    Needs a JUCE message manager on the calling thread. */
class PluginLoader
{
public:
    PluginLoader();

    /** `what` is a .vst3 bundle path, a .lv2 bundle path (its URI is read
        from the bundle's manifest) or an LV2 URI found in the default folders.
        On failure returns null and fills `error`. */
    std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& what, double sampleRate, int blockSize,
                                                     juce::String& error);

    /** The description the last successful load used. */
    const juce::PluginDescription& description() const noexcept { return lastDescription; }

    /** The plug-in URI declared by an LV2 bundle's manifest, empty if none. */
    static juce::String lv2UriOfBundle (const juce::File& bundle);

private:
    juce::AudioPluginFormatManager formats;
    juce::PluginDescription lastDescription;
};
} // namespace brimlet_tools
