// The look's rotary dial (scale, knurled body, cap, pointer) and plain
// horizontal slider.

#include "ui/LookAndFeel.h"

#include "ui/Metal.h"
#include "ui/PaintKit.h"
#include "ui/Palette.h"
#include "ui/RotaryScale.h"
#include "ui/Themes.h"

#include <cmath>

namespace pelto::ui
{
namespace
{
/** The unit vector of a rotary angle, clockwise from 12 o'clock. */
juce::Point<float> unit (float angle)
{
    // The cosine is negated because y grows downwards on screen: angle 0 gives (0, -1), straight
    // up, and a quarter turn gives (1, 0), to the right.
    return { std::sin (angle), -std::cos (angle) };
}

// Draws a stroke along the ray at this angle, between two distances from the centre. It uses the
// context's current colour, so set that first.
void radial (juce::Graphics& g, juce::Point<float> centre, float angle, float from, float to, float thickness)
{
    const auto u = unit (angle);
    g.drawLine ({ centre + u * from, centre + u * to }, thickness);
}

juce::Rectangle<float> circle (juce::Point<float> centre, float radius)
{
    return { centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius };
}

/** The dial's cap: brass in theme 4 (its colours stay as they are), steel
    otherwise; returns the colour of its inner ring. */
juce::Colour paintCap (juce::Graphics& g, juce::Point<float> c, float r2, bool hover)
{
    const auto square = circle (c, r2);

    if (currentTheme() == 4)
    {
        juce::ColourGradient brass (juce::Colour (hover ? 0xFFFFF0B8 : 0xFFF7DF96), c.x, c.y - r2,
                                    juce::Colour (0xFF6E4C1A), c.x, c.y + r2, false);
        // Between the bright top and the dark bottom the brass darkens up to 0.62 and lightens
        // again at 0.80, which gives a reflected band as on polished metal. Hovering brightens
        // only the two upper stops.
        brass.addColour (0.38, juce::Colour (hover ? 0xFFE8C06A : 0xFFD8AC52));
        brass.addColour (0.62, juce::Colour (0xFFA87A30));
        brass.addColour (0.80, juce::Colour (0xFFC99A46));
        g.setGradientFill (brass);
        g.fillEllipse (square);

        // A soft highlight up and to the left of the centre, fading out at 0.55 of the cap's
        // radius. It is filled through the cap's own circle, so it cannot spill over the rim.
        const juce::Point<float> glint (c.x - 0.3f * r2, c.y - 0.45f * r2);
        g.setGradientFill (juce::ColourGradient (kit::white (0x73), glint, kit::white (0x00),
                                                 glint + juce::Point<float> (0.55f * r2, 0.0f), true));
        g.fillEllipse (square);

        g.setColour (kit::black (0x8C));
        g.drawEllipse (square, 1.2f);
        return juce::Colour (0x99FFF3C8);
    }

    g.setGradientFill (juce::ColourGradient (themed (hover ? 0xFFFFFFFF : 0xFFF3F2EE), c.x, c.y - r2,
                                             themed (hover ? 0xFFA6A5A1 : 0xFF8B8A86), c.x, c.y + r2, false));
    g.fillEllipse (square);
    g.setColour (kit::black (0x8C));
    g.drawEllipse (square, 1.2f);
    return kit::white (0x8C);
}
} // namespace

void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float startAngle, float endAngle, juce::Slider& slider)
{
    // Two pixels are kept free on each side, and the dial fits the shorter side. A square of 84
    // gives R = 40, a body radius r1 of 28.8 and a cap radius r2 of about 19.6.
    const float W = (float) juce::jmax (width - 4, 0), H = (float) juce::jmax (height - 4, 0);
    const float R = juce::jmin (W, H) / 2.0f;
    const juce::Point<float> c ((float) x + 2.0f + W / 2.0f, (float) y + 2.0f + H / 2.0f);
    const float r1 = 0.72f * R, r2 = 0.68f * r1;
    const bool hover = kit::hovered (slider);

    for (const auto& mark : scaleMarks (slider, sliderPos))
    {
        // Being lit decides the colour even for the default mark, which still stands out by its
        // longer and thicker stroke.
        if (mark.lit)
            g.setColour (vx::vuRed);
        else
            g.setColour (mark.isDefault ? vx::plateInk : vx::plateInk.withAlpha ((juce::uint8) 178));

        // This is the formula used for the pointer below, so the pointer meets a mark exactly when
        // sliderPos equals its proportion. Change both together.
        const float angle = startAngle + (float) mark.proportion * (endAngle - startAngle);
        radial (g, c, angle, (mark.isDefault ? 0.79f : 0.86f) * R, 0.99f * R, mark.isDefault ? 2.4f : 1.5f);
    }

    g.setColour (kit::black (0x4C));
    // The shadow goes down before the body, which then covers most of it. Its circle is one pixel
    // larger and its centre lies 0.12 r1 + 1 lower, so it shows mainly underneath.
    g.fillEllipse (c.x - r1 - 1.0f, c.y - 0.88f * r1, 2.0f * r1 + 2.0f, 2.0f * r1 + 2.0f);

    g.setGradientFill (juce::ColourGradient (themed (0xFF3A3A3E), c.x, c.y - r1, themed (0xFF0B0B0D), c.x, c.y + r1, false));
    g.fillEllipse (circle (c, r1));

    g.setColour (kit::white (0x17));
    // Forty short ribs, 9 degrees apart, just inside the body's edge. They do not turn with the
    // value.
    for (int i = 0; i < 40; ++i)
        radial (g, c, (float) i * juce::MathConstants<float>::twoPi / 40.0f, 0.86f * r1, 0.99f * r1, 1.0f);

    g.setColour (kit::black (0xD9));
    g.drawEllipse (circle (c, r1), 1.2f);

    const auto ring = paintCap (g, c, r2, hover);
    g.setColour (ring);
    g.drawEllipse (circle (c, 0.86f * r2), 0.8f);

    // With JUCE's usual range of 1.2 pi to 2.8 pi, a position of 0.5 gives 2 pi, which points
    // straight up.
    const float angle = startAngle + sliderPos * (endAngle - startAngle);
    // The pointer grows with the dial but never gets thinner than 2.6, the value for R below about
    // 35.
    const float tp = juce::jmax (0.075f * R, 2.6f);
    g.setColour (themed (0xFF17181A));
    // The pointer is drawn in two parts that meet at the cap's edge: dark on the bright cap, white
    // on the dark body. It comes last so that cap and ring do not cover it.
    radial (g, c, angle, 0.2f * r2, r2, tp);
    g.setColour (juce::Colours::white);
    radial (g, c, angle, r2, 0.97f * r1, tp);
}

void LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                    juce::Slider& slider)
{
    // Vertical, bar and multi-thumb styles are left to JUCE; the minimum and maximum positions
    // serve only that call.
    if (style != juce::Slider::LinearHorizontal)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const float cy = (float) y + (float) height / 2.0f;
    const float tx = (float) x + 6.0f, ty = cy - 3.5f, tw = (float) juce::jmax (width - 12, 0);

    kit::fill (g, tx, ty, tw, 7.0f, 3.5f, vx::well);
    kit::outline (g, tx + 0.5f, ty + 0.5f, tw - 1.0f, 6.0f, 3.5f, 1.2f, kit::black (0xBF));
    // Dark above and light below make the track look recessed. The thumb's strips further down are
    // the other way round, so it looks raised.
    kit::strip (g, tx + 3.5f, ty + 1.4f, tw - 7.0f, 1.2f, kit::black (0x80));
    kit::strip (g, tx + 3.5f, ty + 4.6f, tw - 7.0f, 1.2f, kit::white (0x24));

    // With the track starting at 6 and the thumb at 50, the fill runs from 7.5 to 48.5. Its end
    // disappears under the thumb, which spans 44 to 56 and must therefore be painted afterwards.
    kit::fill (g, juce::jmin (sliderPos, tx) + 1.5f, ty + 1.5f, juce::jmax (sliderPos - tx, 0.0f) - 3.0f, 4.0f, 2.0f, vx::accent);

    const bool hover = kit::hovered (slider);
    fillMetal (g, { sliderPos - 6.0f, cy - 10.0f, 12.0f, 20.0f }, 3.0f, themed (hover ? 0xFFFFFFFF : 0xFFECEAE4),
               themed (0xFF8F8D88), 0.0f);
    kit::outline (g, sliderPos - 5.5f, cy - 9.5f, 11.0f, 19.0f, 3.0f, 1.2f, kit::black (0xBF));
    kit::strip (g, sliderPos - 3.0f, cy - 8.6f, 6.0f, 1.2f, kit::white (0x47));
    kit::strip (g, sliderPos - 3.0f, cy + 7.6f, 6.0f, 1.2f, kit::black (0x59));
}
} // namespace pelto::ui
