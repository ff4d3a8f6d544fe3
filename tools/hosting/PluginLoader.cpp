#include "tools/hosting/PluginLoader.h"

namespace brimlet_tools
{
PluginLoader::PluginLoader()
{
    formats.addFormat (new juce::VST3PluginFormat());
    formats.addFormat (new juce::LV2PluginFormat());
}

juce::String PluginLoader::lv2UriOfBundle (const juce::File& bundle)
{
    // The manifest names the plug-in as "<uri>" followed by "a lv2:Plugin".
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    auto lines = juce::StringArray::fromLines (manifest);
    for (int i = 0; i + 1 < lines.size(); ++i)
    {
        const auto line = lines[i].trim();
        if (line.startsWithChar ('<') && line.endsWithChar ('>') && lines[i + 1].contains ("lv2:Plugin"))
            return line.substring (1, line.length() - 1);
    }
    return {};
}

std::unique_ptr<juce::AudioPluginInstance> PluginLoader::load (const juce::String& what, double sampleRate,
                                                               int blockSize, juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> found;
    const juce::File file (juce::File::isAbsolutePath (what) ? juce::File (what)
                                                             : juce::File::getCurrentWorkingDirectory().getChildFile (what));

    if (what.endsWithIgnoreCase (".vst3"))
    {
        for (auto* format : formats.getFormats())
            if (format->getName() == "VST3")
                format->findAllTypesForFile (found, file.getFullPathName());
    }
    else
    {
        juce::String uri = what;
        for (auto* format : formats.getFormats())
        {
            if (format->getName() != "LV2")
                continue;

            if (what.endsWithIgnoreCase (".lv2") || file.isDirectory())
            {
                uri = lv2UriOfBundle (file);
                (void) format->searchPathsForPlugins (juce::FileSearchPath (file.getParentDirectory().getFullPathName()), false, false);
            }
            format->findAllTypesForFile (found, uri);
        }
    }

    if (found.isEmpty())
    {
        error = "no plug-in found in " + what;
        return nullptr;
    }

    lastDescription = *found[0];
    auto instance = formats.createPluginInstance (lastDescription, sampleRate, blockSize, error);
    return instance;
}
} // namespace brimlet_tools
