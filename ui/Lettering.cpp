/*
 * Upper-cases text and lays out, measures and draws single lines of letter-spaced text. Drawing
 * and measuring both build their glyphs in spacedLine, so a width measured beforehand matches the
 * drawn line as long as font, text and tracking are the same. drawSpaced takes its font from the
 * graphics context, which must therefore be set before the call.
 */
#include "ui/Lettering.h"

namespace pelto::ui
{
namespace
{
struct CasePair
{
    const char* lower;
    const char* upper;
};

// Applied in this order after the platform's own upper-casing.
constexpr CasePair accentPairs[] = {
    { "\xc3\xa9", "\xc3\x89" }, { "\xc3\xa8", "\xc3\x88" }, { "\xc3\xaa", "\xc3\x8a" }, { "\xc3\xab", "\xc3\x8b" },
    { "\xc3\xa0", "\xc3\x80" }, { "\xc3\xa2", "\xc3\x82" }, { "\xc3\xa4", "\xc3\x84" }, { "\xc3\xae", "\xc3\x8e" },
    { "\xc3\xaf", "\xc3\x8f" }, { "\xc3\xb4", "\xc3\x94" }, { "\xc3\xb6", "\xc3\x96" }, { "\xc3\xb9", "\xc3\x99" },
    { "\xc3\xbb", "\xc3\x9b" }, { "\xc3\xbc", "\xc3\x9c" }, { "\xc3\xa7", "\xc3\x87" }, { "\xc5\x93", "\xc5\x92" },
    { "\xc3\xbf", "\xc5\xb8" },
};

/** The line laid out at the origin with the tracking applied. */
juce::GlyphArrangement spacedLine (const juce::Font& font, const juce::String& text, float tracking)
{
    juce::GlyphArrangement line;
    line.addCurtailedLineOfText (font, text, 0.0f, 0.0f, 1.0e10f, false);

    // Each glyph is shifted from its natural place, not from its neighbour: with a tracking of 2
    // the fourth glyph moves by 6. The first stays put and nothing is added after the last.
    for (int i = 1; i < line.getNumGlyphs(); ++i)
        line.moveRangeOfGlyphs (i, 1, (float) i * tracking, 0.0f);

    return line;
}
} // namespace

juce::String upper (const juce::String& text)
{
    auto result = text.toUpperCase();
    // A letter that toUpperCase already converted no longer matches, so its pair changes nothing.
    for (const auto& pair : accentPairs)
        result = result.replace (juce::String::fromUTF8 (pair.lower), juce::String::fromUTF8 (pair.upper));
    return result;
}

void drawSpaced (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                 juce::Justification justification, float tracking)
{
    const auto font = g.getCurrentFont();
    auto line = spacedLine (font, text, tracking);
    if (line.getNumGlyphs() == 0)
        return;

    const float width = line.getBoundingBox (0, -1, true).getWidth();

    float x0 = area.getX();
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        x0 += (area.getWidth() - width) / 2.0f;
    else if (justification.testFlags (juce::Justification::right))
        x0 += area.getWidth() - width;

    // The line was laid out with its baseline at 0, so this is the baseline, not the top: centre
    // 20, ascent 12 and descent 4 give 24, and the text spans 12 to 28.
    const float y0 = area.getCentreY() + (font.getAscent() - font.getDescent()) / 2.0f;

    line.moveRangeOfGlyphs (0, -1, x0, y0);
    line.draw (g);
}

float spacedWidth (const juce::Font& font, const juce::String& text, float tracking)
{
    const auto line = spacedLine (font, text, tracking);
    if (line.getNumGlyphs() == 0)
        return 0.0f;
    return line.getBoundingBox (0, -1, true).getWidth();
}
} // namespace pelto::ui
