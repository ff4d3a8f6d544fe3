#include "autodraw/ArrowText.h"

#include "ui/Fonts.h"

namespace tarven::autodraw
{
void drawArrowText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font)
{
    const juce::String arrow = juce::String::fromUTF8 ("→");
    const auto arrowFont = pelto::ui::Fonts::make (pelto::ui::Fonts::get().interSemi, font.getHeight(), "Segoe UI");

    juce::GlyphArrangement glyphs;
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
