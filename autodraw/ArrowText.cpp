/*
 * Draws one line of text that may hold arrows, measuring and painting it piece by piece because
 * the arrow comes from another font than the rest. drawArrowText first shortens the text with
 * widthOf, then lays the pieces out with the same split and the same advances, so the measured
 * width is the drawn one.
 */
#include "autodraw/ArrowText.h"

#include "ui/Fonts.h"

namespace tarven::autodraw
{
namespace
{
const juce::String arrow = juce::String::fromUTF8 ("→");

float widthOf (const juce::String& text, const juce::Font& font, const juce::Font& arrowFont)
{
    const auto pieces = juce::StringArray::fromTokens (text, arrow, {});
    float w = 0.0f;
    // An arrow sits between two neighbours: "a→b" is two pieces and one arrow. An empty text has
    // no pieces and width 0.
    for (int i = 0; i < pieces.size(); ++i)
        w += font.getStringWidthFloat (pieces[i]) + (i > 0 ? arrowFont.getStringWidthFloat (arrow) : 0.0f);
    return w;
}
} // namespace

void drawArrowText (juce::Graphics& g, const juce::String& fullText, juce::Rectangle<float> area, const juce::Font& font)
{
    const auto arrowFont = pelto::ui::Fonts::make (pelto::ui::Fonts::get().interSemi, font.getHeight(), "Segoe UI");

    // Too long for the area: cut at the end, with an ellipsis.
    auto text = fullText;
    if (widthOf (text, font, arrowFont) > area.getWidth())
    {
        const juce::String ellipsis = juce::String::fromUTF8 ("…");
        // If not even the ellipsis fits, the text runs empty and ends the loop; the clip below
        // cuts what sticks out.
        while (text.isNotEmpty() && widthOf (text + ellipsis, font, arrowFont) > area.getWidth())
            text = text.dropLastCharacters (1);
        text = text.trimEnd() + ellipsis;
    }

    juce::GlyphArrangement glyphs;
    // With ascent 12, descent 4 and centre 20 the baseline is 24, so the line runs from 12 to 28.
    const float baseline = area.getCentreY() + (font.getAscent() - font.getDescent()) / 2.0f;
    float x = area.getX();
    const auto pieces = juce::StringArray::fromTokens (text, arrow, {});
    for (int i = 0; i < pieces.size(); ++i)
    {
        if (i > 0)
        {
            glyphs.addLineOfText (arrowFont, arrow, x, baseline);
            x += arrowFont.getStringWidthFloat (arrow);
        }
        glyphs.addLineOfText (font, pieces[i], x, baseline);
        x += font.getStringWidthFloat (pieces[i]);
    }

    const juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (area.getSmallestIntegerContainer());
    glyphs.draw (g);
}
} // namespace tarven::autodraw
