/*
 * Paints a clickable tab and mirrors the recorder's armed and writing state in a small light. A
 * click only calls onClick: drawerOpen is not changed here, and paint reads it to turn the
 * chevron. The constructor starts no timer, so the tooltip and the light's updates depend on
 * startTimer being called on the tab.
 */
#include "autodraw/Handle.h"

#include "autodraw/Clicks.h"
#include "autodraw/Shading.h"
#include "core/Settings.h"
#include "ui/Metal.h"
#include "ui/PaintKit.h"
#include "ui/Palette.h"
#include "ui/Themes.h"
#include "ui/Txt.h"

namespace tarven::autodraw
{
namespace
{
namespace kit = pelto::ui::kit;
namespace vx = pelto::ui::vx;

const pelto::Txt tip { "Automation: open / close the right-hand drawer.", "Automation : ouvrir / fermer le volet de droite." };
} // namespace

Handle::Handle (AutoRec& recorder) : rec (recorder) {}

Handle::~Handle() = default;

void Handle::mouseEnter (const juce::MouseEvent&)
{
    // The hover colours are worked out in paint, so entering and leaving only ask for a new one.
    repaint();
}

void Handle::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void Handle::mouseUp (const juce::MouseEvent& e)
{
    // A left click pressed and released inside the tab; a right-click, or a
    // press that ends outside, leaves the drawer as it is.
    const auto inside = [this] (juce::Point<int> p) { return p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < getHeight(); };
    if (isLeftClick (e) && inside (e.getMouseDownPosition()) && inside (e.getPosition()) && onClick)
        onClick();
}

void Handle::timerCallback()
{
    const bool f = pelto::Settings::french();
    // The empty tooltip test makes the first tick set the text even when the language already
    // matches french.
    if (f != french || getTooltip().isEmpty())
    {
        french = f;
        setTooltip (tip.get (french));
    }
    const bool armed = rec.armed.load();
    // Repaints at each tick while armed, for the pulse, and once more on the tick after disarming;
    // without wasArmed the light would stay lit.
    if (armed || wasArmed)
        repaint();
    wasArmed = armed;
}

void Handle::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const bool over = kit::hovered (*this);

    kit::fill (g, 0.5f, 2.5f, w - 1.0f, h - 1.0f, 7.0f, kit::black (0x73));
    pelto::ui::fillMetal (g, { 0.5f, 0.5f, w - 1.0f, h - 1.0f }, 7.0f, pelto::ui::themed (over ? 0xff66676d : 0xff55565c),
                          pelto::ui::themed (over ? 0xff3a3b40 : 0xff2e2f33), 0.85f);
    kit::outline (g, 1.0f, 1.0f, w - 2.0f, h - 2.0f, 7.0f, 1.2f, kit::black (0xbf));
    kit::strip (g, 7.5f, 1.9f, w - 15.0f, 1.2f, kit::white (0x47));
    kit::strip (g, 7.5f, h - 2.9f, w - 15.0f, 1.2f, kit::black (0x59));

    const float cx = w / 2.0f, cy = h / 2.0f;
    // Three grip lines above and three below the chevron, 6 apart, each a dark line over a light
    // one so that it looks engraved.
    for (const float dy : { -26.0f, -32.0f, -38.0f, 26.0f, 32.0f, 38.0f })
    {
        kit::strip (g, cx - 4.0f, cy + dy, 8.0f, 1.0f, kit::black (0x80));
        kit::strip (g, cx - 4.0f, cy + dy + 1.0f, 8.0f, 1.0f, kit::white (0x24));
    }

    // Points right (towards opening) while closed, left while open.
    const float d = drawerOpen ? -4.0f : 4.0f;
    juce::Path chevron;
    // The tip lies at cx + d and both ends at cx - d, so the sign of d alone flips the arrow.
    chevron.startNewSubPath (cx - d, cy - 8.0f);
    chevron.lineTo (cx + d, cy);
    chevron.lineTo (cx - d, cy + 8.0f);
    g.setColour (over ? vx::accent : vx::text);
    g.strokePath (chevron, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const juce::Rectangle<float> dot { cx - 4.0f, h - 20.5f, 8.0f, 8.0f };
    if (rec.armed.load())
    {
        // A pulse of -1 gives opacity 0.55 and a pulse of 1 gives full opacity; armed without
        // writing is steady.
        const float opacity = writingNow (rec) ? 0.55f + 0.45f * (0.5f + 0.5f * recPulse (rec)) : 1.0f;
        g.setColour (vx::rec.withMultipliedAlpha (opacity));
        g.fillEllipse (dot);
    }
    else
    {
        // Unlit: a radial gradient centred up and to the left of the dot.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff47484c), cx - 5.2f, h - 18.9f, juce::Colour (0xff26272a), cx,
                                                 h - 12.5f, true));
        g.fillEllipse (dot);
    }
    g.setColour (kit::black (0x99));
    g.drawEllipse (dot, 0.8f);
}
} // namespace tarven::autodraw
