#pragma once

#include "ui/GlyphCoverage.h"

#include <juce_graphics/juce_graphics.h>

#include <mutex>

namespace pelto::ui
{
/** A built-in typeface that draws the characters it lacks (arrows, the
    play triangle, the circled i of the texts) from a system font instead of
    the font's empty box. Runs of characters are measured and drawn by the
    face that has them, so kerning inside a run is the font's own. */
class FallbackTypeface : public juce::Typeface
{
public:
    /** The system family asked for the missing characters; fontconfig
        substitutes the nearest one it has. */
    static constexpr const char* kFallbackFamily = "DejaVu Sans";

    FallbackTypeface (juce::Typeface::Ptr primary, GlyphCoverage coverage);

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;
    bool isHinted() const override;

    /** The face the characters `c` is drawn with. */
    juce::Typeface::Ptr faceFor (juce::juce_wchar c);

private:
    // Glyph numbers of the fallback face are moved above every character code,
    // which is what JUCE's own typefaces use as glyph numbers.
    static constexpr int kFallbackGlyphs = 1 << 28;

    juce::Typeface::Ptr fallback();
    bool fromPrimary (juce::juce_wchar c) const noexcept;

    template <typename RunFn>
    void forEachRun (const juce::String& text, RunFn&& fn);

    juce::Typeface::Ptr primary;
    GlyphCoverage coverage;
    std::once_flag fallbackMade;
    juce::Typeface::Ptr fallbackFace;
};
} // namespace pelto::ui
