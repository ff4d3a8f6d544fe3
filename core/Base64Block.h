#pragma once

#include <juce_core/juce_core.h>

namespace pelto
{
/** True when the characters from `begin` to `end` are JUCE's memory-block
    base-64 text ("<byte count>.<characters>", as
    `juce::MemoryBlock::toBase64Encoding` writes it) with exactly the
    characters its count calls for. JUCE's reader sizes the block by the
    count alone, so a count of "-5" throws and a large one claims memory the
    text cannot fill; only texts that pass this are handed to it. */
bool isBase64BlockText (const char* begin, const char* end) noexcept;

/** Reads such a text; false, leaving `dest` untouched, for any other. */
bool decodeBase64Block (const juce::String& text, juce::MemoryBlock& dest);
} // namespace pelto
