// The look's text buttons (metal pills, the round power button) and toggle
// switches.

#include "ui/LookAndFeel.h"

#include "ui/Icons.h"
#include "ui/Metal.h"
#include "ui/PaintKit.h"
#include "ui/Palette.h"
#include "ui/Themes.h"

namespace pelto::ui
{
namespace
{
// Without the property this is an empty string, which drawButtonText takes as no icon.
juce::String iconOf (const juce::Component& c)
{
    return c.getProperties()["icon"].toString();
}

bool isPowerButton (const juce::Component& c)
{
    return iconOf (c) == "power";
}

// The gradient colours of a metal button before theming, and the shine handed to fillMetal. The
// caller passes both colours through themed.
struct Face
{
    juce::uint32 top, bottom;
    float shine;
};

// The first match wins: a button that is on keeps its brass face even while pressed or hovered,
// and pressing beats hovering. A disabled button does not react to the mouse being over it.
Face faceOf (bool on, bool down, bool highlighted, bool enabled)
{
    if (on)
        return { 0xFFFFDF9A, 0xFFE2A53C, 0.0f };
    if (down)
        return { 0xFF2A2B2F, 0xFF3C3D42, 0.8f }; // darker at the top: sunken
    if (highlighted && enabled)
        return { 0xFF6C6D74, 0xFF3A3B41, 0.8f };
    return { 0xFF5A5B61, 0xFF303136, 0.8f };
}
} // namespace

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& /*backgroundColour*/,
                                        bool highlighted, bool down)
{
    const float W = (float) juce::jmax (button.getWidth() - 2, 0), H = (float) juce::jmax (button.getHeight() - 2, 0);
    const bool on = button.getToggleState();

    if (isPowerButton (button))
    {
        const float d = juce::jmin (W, H);
        // Centres the circle in the whole button, adding back the one pixel margin: a button of 42
        // by 32 gives d = 30, x = 6 and y = 1, so the centre lies at 21, 16.
        const float x = W / 2.0f + 1.0f - d / 2.0f, y = H / 2.0f + 1.0f - d / 2.0f;
        g.setColour (highlighted ? themed (0xFF35353A) : themed (0xFF222225));
        g.fillEllipse (x, y, d, d);
        g.setColour (on ? vx::rec.withAlpha ((juce::uint8) 0x8C) : themed (0xFF4A4A4F));
        g.drawEllipse (x + 1.0f, y + 1.0f, juce::jmax (d - 2.0f, 0.0f), juce::jmax (d - 2.0f, 0.0f), 1.6f);
        // The power button is finished here, without metal face, edge lines or lamp.
        return;
    }

    const float r = juce::jmin (0.28f * H, 8.0f);
    const auto face = faceOf (on, down, highlighted, button.isEnabled());
    fillMetal (g, { 1.0f, 1.0f, W, H }, r, themed (face.top), themed (face.bottom), face.shine);
    kit::outline (g, 1.5f, 1.5f, W - 1.0f, H - 1.0f, r, 1.2f, kit::black (0xBF));

    // Light from above: a raised button has a bright upper and a dark lower edge. Pressing swaps
    // them, which makes it look pushed in.
    kit::strip (g, r + 1.0f, 2.4f, W - 2.0f * r, 1.2f, down ? kit::black (0x80) : kit::white (0x47));
    kit::strip (g, r + 1.0f, H - 1.4f, W - 2.0f * r, 1.2f, down ? kit::white (0x24) : kit::black (0x59));

    if (! on)
        return;

    kit::outline (g, 1.8f, 1.8f, W - 1.6f, H - 1.6f, r, 1.8f, themed (0xFFFFF2CC));

    // The lamp of a wide "on" button; an icon-only button has no room for it.
    const auto* textButton = dynamic_cast<juce::TextButton*> (&button);
    if (W >= 70.0f && ! (textButton != nullptr && textButton->getButtonText().isEmpty()))
    {
        // Measured from the right edge: with W = 100 the lamp spans 87.5 to 94.5.
        const juce::Rectangle<float> lamp (W - 12.5f, 7.5f, 7.0f, 7.0f);
        g.setColour (themed (0xFF8A2414));
        g.fillEllipse (lamp);
        g.setColour (kit::white (0x73));
        g.drawEllipse (lamp, 0.8f);
    }
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton& /*button*/, int buttonHeight)
{
    // JUCE uses this font to work out the width a button needs for its text. drawButtonText
    // chooses its own size, so a change here does not alter the painted lettering.
    return kit::bold (kit::grownSize (juce::jmin (0.5f * (float) buttonHeight, 15.0f)));
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool /*down*/)
{
    const float w = (float) button.getWidth(), h = (float) button.getHeight();
    const bool on = button.getToggleState();

    // Disabled comes first, so a button that is on but disabled is still greyed. The power button
    // comes before the general "on" case because its symbol sits on a dark disc, where the dark
    // ink meant for the brass face would not fit.
    juce::Colour colour;
    if (! button.isEnabled())
        colour = vx::muted.withAlpha ((juce::uint8) 0x73);
    else if (isPowerButton (button))
        colour = on ? vx::rec : vx::muted;
    else if (on)
        colour = vx::ink;
    else if (highlighted)
        colour = themed (0xFFFFFFFF);
    else
        colour = vx::text;

    float left = 0.0f;
    if (const auto icon = iconOf (button); icon.isNotEmpty())
    {
        // The icon is sized by the shorter side. On a button of 100 by 30 it is 16.8 wide and sits
        // at 8, so left becomes 26.8 and the text gets the box from 31 to 96. The text is thus
        // centred in the room beside the icon, not in the whole button.
        const float s = 0.56f * juce::jmin (w, h);
        if (button.getButtonText().isEmpty())
        {
            drawIcon (g, icon, { (w - s) / 2.0f, (h - s) / 2.0f, s, s }, colour);
            return;
        }
        drawIcon (g, icon, { 8.0f, (h - s) / 2.0f, s, s }, colour);
        left = juce::jmin (w, s + 10.0f);
    }

    g.setColour (colour);
    // Before grownSize, heights up to 30 give 14 and heights from 37 give 17.
    g.setFont (kit::bold (kit::grownSize (juce::jlimit (14.0f, 17.0f, 0.46f * h))));
    const int li = juce::roundToInt (left), wi = juce::roundToInt (w - left);
    // One line only; text that is too long is squeezed to no less than 80 % of its width before it
    // is shortened.
    g.drawFittedText (button.getButtonText(), { li + 4, 0, juce::jmax (wi - 8, 0), juce::jmax (button.getHeight(), 0) },
                      juce::Justification::centred, 1, 0.8f);
}

void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool /*down*/)
{
    const float w = (float) button.getWidth(), h = (float) button.getHeight();
    const bool on = button.getToggleState();

    kit::fill (g, 1.0f, h / 2.0f - 9.0f, 32.0f, 18.0f, 9.0f, on ? vx::accent : (highlighted ? vx::muted : vx::line2));

    const float cx = on ? 24.0f : 10.0f;
    g.setColour (on ? vx::ink : vx::text2);
    g.fillEllipse (cx - 6.0f, h / 2.0f - 3.0f, 12.0f, 12.0f);

    // Only the presence of the property counts, so even a "plate" set to false selects this
    // colour.
    if (button.getProperties().contains ("plate"))
        g.setColour (vx::plateInk);
    else
        g.setColour (on ? vx::text : vx::text2);

    g.setFont (kit::bold (16.68f));
    // The label starts at 40, clear of the switch that ends at 33. In a narrower button the jmin
    // leaves it a width of 0 instead of a negative one.
    const float x0 = juce::jmin (w, 40.0f);
    g.drawText (button.getButtonText(), juce::Rectangle<float> (x0, 0.0f, w - x0, h), juce::Justification::centredLeft, true);
}
} // namespace pelto::ui
