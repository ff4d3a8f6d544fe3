#include "core/AppData.h"

#include <cstdlib>

namespace pelto
{
juce::File appDataDir()
{
    if (const char* xdg = std::getenv ("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/')
        return juce::File (juce::String::fromUTF8 (xdg));

    const char* home = std::getenv ("HOME");
    const auto homeDir = (home != nullptr && *home == '/')
                             ? juce::File (juce::String::fromUTF8 (home))
                             : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return homeDir.getChildFile (".config");
}

juce::File tarvenDir()
{
    return appDataDir().getChildFile ("Tarven");
}

bool replaceFileWithCrlfText (const juce::File& target, const juce::String& text)
{
    (void) target.getParentDirectory().createDirectory();

    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk())
            return false;

        // "\r\n" line ends whatever the text used; no byte-order mark.
        out.writeText (text, false, false, "\r\n");
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}
} // namespace pelto
