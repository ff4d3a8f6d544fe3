#include "tools/hosting/PluginLoader.h"

#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace brimlet_tools
{
namespace
{
/** Sets an environment variable for the object's life and puts the old value back. */
class ScopedVariable
{
public:
    ScopedVariable (const char* variableName, const juce::String& value) : name (variableName)
    {
        if (const char* old = std::getenv (name))
            previous = juce::String::fromUTF8 (old);
        ::setenv (name, value.toRawUTF8(), 1);
    }

    ~ScopedVariable()
    {
        if (previous.has_value())
            ::setenv (name, previous->toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }

private:
    const char* name;
    std::optional<juce::String> previous;
    JUCE_DECLARE_NON_COPYABLE (ScopedVariable)
};
} // namespace

PluginLoader::PluginLoader()
    // A name of this loader's own: loaders of other processes run beside it.
    : workFolder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("brimlet_lv2_bundles_" + juce::String ((int) ::getpid()) + "_"
                                     + juce::String::toHexString (juce::Random().nextInt64())))
{
    formats.addFormat (new juce::VST3PluginFormat());
}

PluginLoader::~PluginLoader()
{
    (void) workFolder.deleteRecursively();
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

juce::AudioPluginFormat* PluginLoader::lv2Format (bool withUserFolder)
{
    if (lv2 != nullptr)
        return lv2;

    // JUCE's LV2 hosting reads "~/.lv2" and the system folders as it is made;
    // an empty home hides the user's folder from it.
    std::unique_ptr<ScopedVariable> home;
    if (! withUserFolder && workFolder.getChildFile ("home").createDirectory())
        home = std::make_unique<ScopedVariable> ("HOME", workFolder.getChildFile ("home").getFullPathName());

    lv2 = new juce::LV2PluginFormat();
    formats.addFormat (lv2);
    userFolderRead = withUserFolder;
    return lv2;
}

bool PluginLoader::readAtStart (const juce::File& bundle) const
{
    const auto folder = bundle.getParentDirectory();
    const auto defaults = lv2->getDefaultLocationsToSearch();
    for (int i = 0; i < defaults.getNumPaths(); ++i)
    {
        const bool userFolder = defaults[i] == juce::File ("~/.lv2");
        if (folder == defaults[i] && (userFolderRead || ! userFolder))
            return true;
    }
    return false;
}

bool PluginLoader::findVst3 (const juce::File& bundle, juce::OwnedArray<juce::PluginDescription>& found, juce::String& error)
{
    if (! bundle.exists())
    {
        error = "no such bundle: " + bundle.getFullPathName();
        return false;
    }
    for (auto* format : formats.getFormats())
        if (format->getName() == "VST3")
            format->findAllTypesForFile (found, bundle.getFullPathName());
    return true;
}

bool PluginLoader::findLv2Bundle (const juce::File& bundle, juce::OwnedArray<juce::PluginDescription>& found, juce::String& error)
{
    const auto uri = lv2UriOfBundle (bundle);
    if (uri.isEmpty())
    {
        error = "no LV2 plug-in declared in " + bundle.getChildFile ("manifest.ttl").getFullPathName();
        return false;
    }

    auto* format = lv2Format (false);
    const auto path = bundle.getFullPathName();
    if (lv2Bundles.count (path) == 0)
    {
        // A URI known before its bundle is read comes from the bundle itself when
        // it sits in a folder read at the start, else from another copy, which
        // would win.
        format->findAllTypesForFile (found, uri);
        const bool known = ! found.isEmpty();
        found.clear();
        if (known && readAtStart (bundle))
        {
            lv2Bundles[path] = uri;
            format->findAllTypesForFile (found, uri);
            return true;
        }
        if (known)
        {
            error = "another bundle declaring " + uri + " is installed in a system folder and would be used "
                    "in place of " + path;
            return false;
        }

        // The bundle alone in a folder of its own: reading its real folder would
        // read every other bundle there too, reloading what is already known.
        const auto folder = workFolder.getChildFile (juce::String ((int) lv2Bundles.size()));
        if (! folder.createDirectory() || ! bundle.createSymbolicLink (folder.getChildFile (bundle.getFileName()), true))
        {
            error = "cannot prepare " + folder.getFullPathName() + " to read the bundle from";
            return false;
        }
        (void) format->searchPathsForPlugins (juce::FileSearchPath (folder.getFullPathName()), false, false);
        lv2Bundles[path] = uri;
    }

    format->findAllTypesForFile (found, uri);
    return true;
}

std::unique_ptr<juce::AudioPluginInstance> PluginLoader::load (const juce::String& what, double sampleRate,
                                                               int blockSize, juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> found;
    const juce::File file (juce::File::isAbsolutePath (what) ? juce::File (what)
                                                             : juce::File::getCurrentWorkingDirectory().getChildFile (what));

    if (what.endsWithIgnoreCase (".vst3"))
    {
        if (! findVst3 (file, found, error))
            return nullptr;
    }
    else if (what.endsWithIgnoreCase (".lv2") || file.isDirectory())
    {
        if (! file.isDirectory())
        {
            error = "no such bundle: " + file.getFullPathName();
            return nullptr;
        }
        if (! findLv2Bundle (file, found, error))
            return nullptr;
    }
    else
    {
        lv2Format (true)->findAllTypesForFile (found, what);
    }

    if (found.isEmpty())
    {
        error = "no plug-in found in " + what;
        return nullptr;
    }

    lastDescription = *found[0];
    return formats.createPluginInstance (lastDescription, sampleRate, blockSize, error);
}
} // namespace brimlet_tools
