/*
 * Paints the window's background bands, section cards and screw heads, and measures the header's
 * title block. Band colours pass through themed() on each call and card titles use the live
 * palette, so a repaint after a theme change picks up the new colours. Separators, card edges and
 * screw slots are plain black or white, mostly translucent, and skip the theme transform.
 */
#include "ui/Surfaces.h"

#include "ui/Fonts.h"
#include "ui/Lettering.h"
#include "ui/Metal.h"
#include "ui/Palette.h"
#include "ui/Themes.h"

namespace pelto::ui
{
namespace
{
juce::Colour black (juce::uint8 alpha)
{
    // The uint8 argument selects JUCE's 0 to 255 overload; a float would be taken as 0 to 1.
    return juce::Colours::black.withAlpha (alpha);
}

juce::Colour white (juce::uint8 alpha)
{
    return juce::Colours::white.withAlpha (alpha);
}

juce::Font boldFont (float height)
{
    return Fonts::make (Fonts::get().nunitoXBold, height, "Segoe UI");
}
} // namespace

void paintBands (juce::Graphics& g, int width, int height, float /*pulse*/)
{
    const float w = (float) width, h = (float) height;

    // Painted back to front: the body and backdrop cover the whole window, and the two bands then
    // hide their top 120 units.
    fillMetal (g, { 0.0f, 0.0f, w, h }, 0.0f, themed (0xFF2B2C30), themed (0xFF1A1B1E), 0.9f);
    paintThemeBackdrop (g, { 0.0f, 0.0f, w, h });
    fillMetal (g, { 0.0f, 0.0f, w, 52.0f }, 0.0f, themed (0xFF46474D), themed (0xFF2E2F33), 1.0f);
    fillMetal (g, { 0.0f, 52.0f, w, 68.0f }, 0.0f, themed (0xFF3A3B40), themed (0xFF26272B), 1.0f);

    // Each separator is a dark line ending on the band's edge (50.5 + 1.5 = 52) with a light one
    // starting there.
    g.setColour (black (0xCC));
    g.fillRect (0.0f, 50.5f, w, 1.5f);
    g.setColour (white (0x29));
    g.fillRect (0.0f, 52.0f, w, 1.2f);
    g.setColour (black (0xCC));
    g.fillRect (0.0f, 118.5f, w, 1.5f);
    g.setColour (white (0x29));
    g.fillRect (0.0f, 120.0f, w, 1.2f);

    g.setColour (themed (0xFF0E0F11));
    g.fillRect (0.0f, h - 30.0f, w, 30.0f);
    g.setColour (juce::Colours::black);
    g.fillRect (0.0f, h - 30.0f, w, 1.5f);
}

void paintPanel (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& title, juce::Colour /*accent*/)
{
    g.setColour (black (0x12));
    g.fillRoundedRectangle (r, 9.0f);

    g.setColour (black (0x73));
    // The inset is half the 1.2 stroke, which keeps the outline inside r.
    g.drawRoundedRectangle (r.getX() + 0.6f, r.getY() + 0.6f,
                            juce::jmax (0.0f, r.getWidth() - 1.2f), juce::jmax (0.0f, r.getHeight() - 1.2f),
                            9.0f, 1.2f);

    g.setColour (white (0x99));
    // This highlight lies below r, down to 1.6 past its bottom, and starts 9 in to clear the
    // rounded corners.
    g.fillRect (r.getX() + 9.0f, r.getBottom() + 0.4f, r.getWidth() - 18.0f, 1.2f);

    if (title.isEmpty())
        return;

    g.setFont (boldFont (16.68f));
    g.setColour (vx::plateInk);
    drawSpaced (g, upper (title), { r.getX() + 14.0f, r.getY() + 2.0f, juce::jmax (r.getWidth() - 14.0f, 0.0f), 36.0f },
                juce::Justification::centredLeft, 1.8f);
}

juce::String makerLine()
{
    return "TARVEN ACOUSTICS";
}

juce::Font makerLineFont()
{
    return boldFont (15.81f);
}

juce::Font productLineFont()
{
    return boldFont (32.0f);
}

BlockSize titleBlock (juce::Rectangle<float> /*r*/, const juce::String& title)
{
    // Measured with the same fonts, trackings and upper case that the header has to draw with, or
    // the block's width will not fit its text.
    const float maker = spacedWidth (makerLineFont(), makerLine(), makerLineTracking);
    const float product = spacedWidth (productLineFont(), upper (title), productLineTracking);
    return { juce::jmax (product, maker, 0.0f), 60.0f };
}

void drawScrew (juce::Graphics& g, juce::Point<float> c, float /*size*/)
{
    const juce::Rectangle<float> head (c.x - 5.0f, c.y - 5.0f, 10.0f, 10.0f);

    if (currentTheme() == 4)
    {
        // Literal colours, because themed() would transform this finished brass a second time.
        juce::ColourGradient brass (juce::Colour (0xFFF7DF96), c.x, c.y - 5.0f, juce::Colour (0xFF6E4C1A), c.x, c.y + 5.0f, false);
        brass.addColour (0.38, juce::Colour (0xFFD8AC52));
        brass.addColour (0.62, juce::Colour (0xFFA87A30));
        brass.addColour (0.80, juce::Colour (0xFFC99A46));
        g.setGradientFill (brass);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (themed (0xFFE6E4DE), c.x, c.y - 5.0f, themed (0xFF86847E), c.x, c.y + 5.0f, false));
    }
    g.fillEllipse (head);

    g.setColour (black (0x99));
    g.drawEllipse (head, 0.9f);
    g.drawLine (c.x - 2.8f, c.y + 1.0f, c.x + 2.8f, c.y - 1.0f, 1.3f);
}
} // namespace pelto::ui
