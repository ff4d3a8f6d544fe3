#pragma once

#include <juce_core/juce_core.h>

namespace pelto
{
/** The user's application-data folder: $XDG_CONFIG_HOME when it is set to an
    absolute path, else ~/.config. Every per-user file of the maker lives under it. */
juce::File appDataDir();

/** The maker's own folder inside the application-data folder ("Tarven"). */
juce::File tarvenDir();

/** True when `file` is a regular file or a link to one. */
bool isRegularFile (const juce::File& file);

/** The bytes of a per-user file into `bytes`, at most `maxBytes` of them.
    Anyone may put something else in place of such a file: it is opened
    without blocking (a FIFO would wait for a writer) and read only when it is
    a regular file. False, leaving `bytes` empty, when the file is missing, is
    anything but a regular file or a link to one, cannot be read, or holds
    more than `maxBytes`. */
bool readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& bytes);

/** Writes text as UTF-8 without byte-order mark, every "\n" as "\r\n", through a
    temporary file moved over the target so readers never see half a file.
    Creates missing parent folders. Returns false when the file could not be replaced. */
bool replaceFileWithCrlfText (const juce::File& target, const juce::String& text);
} // namespace pelto
