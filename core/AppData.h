#pragma once

#include <juce_core/juce_core.h>

namespace pelto
{
/** The user's application-data folder: $XDG_CONFIG_HOME when it is set to an
    absolute path, else ~/.config. Every per-user file of the maker lives under it. */
juce::File appDataDir();

/** The maker's own folder inside the application-data folder ("Tarven"). */
juce::File tarvenDir();

/** Writes text as UTF-8 without byte-order mark, every "\n" as "\r\n", through a
    temporary file moved over the target so readers never see half a file.
    Creates missing parent folders. Returns false when the file could not be replaced. */
bool replaceFileWithCrlfText (const juce::File& target, const juce::String& text);
} // namespace pelto
