#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>

namespace brimlet_tools
{
/** Loads a plug-in the way a host does, through JUCE's plug-in formats.
    Needs a JUCE message manager on the calling thread.

    A bundle named by its path is the one loaded, whatever else is installed:
    JUCE's LV2 hosting reads the default folders (~/.lv2 and the system's)
    when it starts, and the first of two bundles declaring one URI wins there,
    so the LV2 side starts without the user's ~/.lv2 when the first LV2 load
    names a bundle, and each bundle named is read alone, from a folder of its
    own. */
class PluginLoader
{
public:
    PluginLoader();
    ~PluginLoader();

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
    juce::AudioPluginFormat* lv2Format (bool withUserFolder);
    /** True when the bundle's folder is one JUCE's LV2 side read as it started. */
    bool readAtStart (const juce::File& bundle) const;
    bool findVst3 (const juce::File& bundle, juce::OwnedArray<juce::PluginDescription>& found, juce::String& error);
    bool findLv2Bundle (const juce::File& bundle, juce::OwnedArray<juce::PluginDescription>& found, juce::String& error);

    juce::AudioPluginFormatManager formats;
    juce::AudioPluginFormat* lv2 = nullptr;
    bool userFolderRead = false;
    juce::File workFolder;                        // the folders each LV2 bundle is read from
    std::map<juce::String, juce::String> lv2Bundles;   // bundle path -> URI, for the bundles read
    juce::PluginDescription lastDescription;
};
} // namespace brimlet_tools
