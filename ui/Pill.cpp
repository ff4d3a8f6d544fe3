/*
 * Paints the button in layers from the metal face up to the edge lines, the state ring and the
 * label, with the toggle, hover and press states choosing the colours at each step.
 */
#include "ui/Pill.h"

#include "ui/Icons.h"
#include "ui/Lettering.h"
#include "ui/Metal.h"
#include "ui/PaintKit.h"
#include "ui/Palette.h"
#include "ui/Themes.h"

namespace pelto::ui
{
Pill::~Pill() = default;

void Pill::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const bool on = getToggleState();
    const float w = (float) juce::jmax (getWidth() - 2, 0), h = (float) juce::jmax (getHeight() - 2, 0);
    constexpr float corner = 6.0f, tracking = 1.2f;

    fillMetal (g, { 1.0f, 1.0f, w, h }, corner, themed (on ? 0xFF5C5D63 : 0xFF3A3B40), themed (on ? 0xFF3A3B40 : 0xFF26272B), 0.6f);
    kit::outline (g, 1.5f, 1.5f, w - 1.0f, h - 1.0f, corner, 1.2f, kit::black (0xBF));

    // Pressed or on, the dark line moves to the top edge and the light one to the bottom, which
    // makes the pill look sunken.
    const bool pressed = down || on;
    kit::strip (g, 7.0f, 2.4f, w - 12.0f, 1.2f, pressed ? kit::black (0x80) : kit::white (0x47));
    kit::strip (g, 7.0f, h - 1.4f, w - 12.0f, 1.2f, pressed ? kit::white (0x24) : kit::black (0x59));

    // The ring of the on state takes precedence, so hovering adds no second outline.
    if (on)
        kit::outline (g, 2.0f, 2.0f, w - 2.0f, h - 2.0f, corner, 1.6f, vx::accent);
    else if (highlighted)
        kit::outline (g, 2.0f, 2.0f, w - 2.0f, h - 2.0f, corner, 1.0f, vx::text2.withAlpha ((juce::uint8) 0x66));

    const auto font = kit::bold (16.1f);
    g.setFont (font);
    const auto label = getButtonText();

    if (icon == nullptr)
    {
        g.setColour (on ? vx::text : vx::text2);
        drawSpaced (g, label, { 1.0f, 1.0f, w, h }, juce::Justification::centred, tracking);
        return;
    }

    // Icon and text centred as one group.
    const float tw = label.isEmpty() ? 0.0f : font.getStringWidthFloat (label) + (float) label.length() * tracking + 10.0f;
    // With w = 100 and tw = 46 the group is 60 wide, so the icon starts at 21 and the text at 45.
    const float ix = w / 2.0f + 1.0f - (14.0f + tw) / 2.0f, iy = h / 2.0f + 1.0f - 7.0f;
    drawIcon (g, icon, { ix, iy, 14.0f, 14.0f }, highlighted ? vx::accent : vx::text);

    if (tw > 0.0f)
    {
        g.setColour (highlighted ? vx::text : vx::text2);
        drawSpaced (g, label, { ix + 24.0f, 1.0f, tw, h }, juce::Justification::centredLeft, tracking);
    }
}
} // namespace pelto::ui
