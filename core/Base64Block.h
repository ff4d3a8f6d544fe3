#pragma once

#include <juce_core/juce_core.h>

namespace pelto
{
/** Reads JUCE's memory-block base-64 text ("<byte count>.<characters>", as
    `juce::MemoryBlock::toBase64Encoding` writes it). The count is checked
    against the characters that follow before anything is sized by it, so a
    corrupt count can neither throw nor claim memory the text cannot fill.
    False, leaving `dest` untouched, for any text that writer would not make. */
bool decodeBase64Block (const juce::String& text, juce::MemoryBlock& dest);
} // namespace pelto
