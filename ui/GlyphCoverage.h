#pragma once

#include <juce_core/juce_core.h>

namespace pelto::ui
{
/** Which characters a TrueType or OpenType font has glyphs for, read from
    its character map. JUCE 7.0.5's FreeType typefaces draw the font's empty
    box for a character the font lacks instead of asking a fallback font, so
    the typeface that wraps them needs to know beforehand. */
class GlyphCoverage
{
public:
    /** Reads the character map of the font file bytes; an empty coverage
        (see isEmpty) when there is no usable Unicode map. Every offset is
        checked against the data. */
    static GlyphCoverage fromFontBytes (const void* data, size_t size);

    bool isEmpty() const noexcept { return map.getSize() == 0; }

    /** True when the font maps the character to a real glyph. */
    bool contains (juce::juce_wchar c) const noexcept;

private:
    // A copy of the Unicode subtable (format 4 or 12), so that the coverage
    // does not depend on the lifetime of the bytes it was read from.
    juce::MemoryBlock map;
    int format = 0;
};
} // namespace pelto::ui
