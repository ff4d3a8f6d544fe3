/*
 * Presents two typefaces as one. Text is split into runs by whether the primary face covers the
 * characters, and each run is measured by its own face. Glyph numbers from the fallback face are
 * shifted up by kFallbackGlyphs, and the outline and edge table calls use that shift to find the
 * right face again.
 */
#include "ui/FallbackTypeface.h"

namespace pelto::ui
{
// primaryFace must not be null. The base class is initialised first, so the name and style are
// read before the pointer is moved from.
FallbackTypeface::FallbackTypeface (juce::Typeface::Ptr primaryFace, GlyphCoverage glyphs)
    : juce::Typeface (primaryFace->getName(), primaryFace->getStyle()),
      primary (std::move (primaryFace)),
      coverage (std::move (glyphs))
{
}

// The vertical metrics come from the primary face alone, so a fallback character does not change
// the line height.
float FallbackTypeface::getAscent() const { return primary->getAscent(); }
float FallbackTypeface::getDescent() const { return primary->getDescent(); }
float FallbackTypeface::getHeightToPointsFactor() const { return primary->getHeightToPointsFactor(); }
bool FallbackTypeface::isHinted() const { return primary->isHinted(); }

juce::Typeface::Ptr FallbackTypeface::fallback()
{
    // The lookup waits for the first character that needs it and is not repeated, even when it
    // finds nothing usable; fallbackFace then stays null.
    std::call_once (fallbackMade, [this] {
        auto face = juce::Font (kFallbackFamily, "Book", 10.0f).getTypefacePtr();
        // Never this typeface itself, whatever the font lookup answers.
        if (face != nullptr && face.get() != this && face->getName() != getName())
            fallbackFace = face;
    });
    return fallbackFace;
}

bool FallbackTypeface::fromPrimary (juce::juce_wchar c) const noexcept
{
    // Spacing and control characters stay with the font: its advance widths
    // are the ones the layout was made with.
    return c < 0x80 || coverage.contains (c);
}

// Makes the same choice as forEachRun, for a single character.
juce::Typeface::Ptr FallbackTypeface::faceFor (juce::juce_wchar c)
{
    if (fromPrimary (c))
        return primary;
    auto other = fallback();
    return other != nullptr ? other : primary;
}

// Calls fn with the run, its face and whether that face is the fallback. With only the arrow
// uncovered, "ab→c" gives "ab", "→" and "c".
template <typename RunFn>
void FallbackTypeface::forEachRun (const juce::String& text, RunFn&& fn)
{
    auto t = text.getCharPointer();
    while (! t.isEmpty())
    {
        const auto runStart = t;
        const bool own = fromPrimary (*t);
        int length = 0;
        // The first character always matches its own test, so a run has at least one character and
        // the outer loop moves on.
        while (! t.isEmpty() && fromPrimary (*t) == own)
        {
            ++t;
            ++length;
        }
        auto face = own ? primary : fallback();
        if (face == nullptr)
            face = primary;
        // Without a fallback face the flag is false, so the primary's glyph numbers are not
        // shifted.
        fn (juce::String (runStart, (size_t) length), face, face != primary);
    }
}

float FallbackTypeface::getStringWidth (const juce::String& text)
{
    float width = 0.0f;
    forEachRun (text, [&width] (const juce::String& run, juce::Typeface::Ptr face, bool) {
        width += face->getStringWidth (run);
    });
    return width;
}

void FallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    // There is one more offset than there are glyphs: entry i + 1 is where glyph i ends.
    xOffsets.add (0.0f);
    float x = 0.0f;
    juce::Array<int> runGlyphs;
    juce::Array<float> runOffsets;
    forEachRun (text, [&] (const juce::String& run, juce::Typeface::Ptr face, bool isFallback) {
        runGlyphs.clearQuick();
        runOffsets.clearQuick();
        face->getGlyphPositions (run, runGlyphs, runOffsets);
        for (int i = 0; i < runGlyphs.size(); ++i)
        {
            glyphs.add (isFallback ? runGlyphs.getUnchecked (i) + kFallbackGlyphs : runGlyphs.getUnchecked (i));
            // Skips the leading 0 of the run. Offsets {0, 0.5, 1} followed by a run with {0, 0.6}
            // become {0, 0.5, 1, 1.6}.
            xOffsets.add (x + runOffsets[i + 1]);
        }
        x += runOffsets.isEmpty() ? 0.0f : runOffsets.getLast();
    });
}

bool FallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    // Undoes the shift made in getGlyphPositions before asking the fallback face.
    if (glyphNumber >= kFallbackGlyphs)
        if (auto other = fallback())
            return other->getOutlineForGlyph (glyphNumber - kFallbackGlyphs, path);
    return primary->getOutlineForGlyph (glyphNumber, path);
}

juce::EdgeTable* FallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight)
{
    if (glyphNumber >= kFallbackGlyphs)
        if (auto other = fallback())
            return other->getEdgeTableForGlyph (glyphNumber - kFallbackGlyphs, transform, fontHeight);
    return primary->getEdgeTableForGlyph (glyphNumber, transform, fontHeight);
}
} // namespace pelto::ui
