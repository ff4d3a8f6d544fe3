/*
 * Draws the module chain and turns pointer positions into hover states, tooltips and clicks. The
 * geometry helpers work from the component's current size, so painting and hit tests follow a
 * resize without a stored layout. mouseMove keeps the result of targetAt in hover, and paint
 * combines hover with selected, french, the power parameters and the tempo, which it reads afresh
 * from the processor. mouseUp changes no module itself: it calls onPower or onSelect for a card
 * and opens the product page for the block. paint repeats many of the helpers' numbers as
 * literals, so a layout change must be made in both.
 */
#include "editor/ChainView.h"

#include "editor/BrowserOpener.h"
#include "editor/Modules.h"
#include "editor/PlainClick.h"
#include "ui/Icons.h"
#include "ui/Lettering.h"
#include "ui/Metal.h"
#include "ui/PaintKit.h"
#include "ui/Palette.h"
#include "ui/Themes.h"

#include <cmath>

namespace
{
using namespace pelto::ui;

/** One module of the full vocal chain, shown greyed. */
struct ChainModule
{
    pelto::Txt name;
    const char* icon;
    // Index handed to moduleColour, not a colour value.
    int colour;
    pelto::Txt description;
};

// The order is the order on screen: cellBounds fills two columns row by row, so entries 0 and 1
// share the top row. The count of six is repeated in the loops of tooltipAt and paint, and the
// three rows in cellBounds.
const ChainModule kDravim[6] = {
    { { "Tuning", "Justesse" }, "tuning", 0,
      { "Gentle pitch correction that keeps your voice natural.", "Une correction de justesse douce qui garde ta voix naturelle." } },
    { { "De-esser", "De-esser" }, "wind", 1,
      { "Tames the harsh S and T sounds.", "Adoucit les S et les T qui sifflent." } },
    { { "Compressor", "Compresseur" }, "tighten", 2,
      { "Keeps your vocal level steady and in front.", "Garde le niveau de ta voix régulier et devant." } },
    { { "EQ", "Égaliseur" }, "lowshelf", 3,
      { "Shapes the tone of your voice: body, presence, air.", "Sculpte le timbre de ta voix : corps, présence, air." } },
    { { "Saturation", "Saturation" }, "flame", 7,
      { "Warm harmonics that bring the voice forward.", "Des harmoniques chaudes qui avancent la voix." } },
    { { "Doubler", "Doubleur" }, "copies", 8,
      { "A second take beside yours, for a wider chorus.", "Une deuxième prise à côté de la tienne, pour un refrain plus large." } },
};

const pelto::Txt chainTitle { "CHAIN", "CHAÎNE" };
const pelto::Txt tempoPrefix { "Delay in time with your beat: ", "Delay au tempo de ta prod : " };
const pelto::Txt blockTitle { "FULL CHAIN IN DRAVIM", "LA SUITE DANS DRAVIM" };
const pelto::Txt buttonText { "DISCOVER DRAVIM", "DÉCOUVRIR DRAVIM" };
// The suffixes start with spaces because tooltipAt appends them straight to a description.
const pelto::Txt moduleTipSuffix { "  · Red light = on / off.", "  · Voyant rouge = marche / arrêt." };
const pelto::Txt blockTip { "Brimlet is three modules of Dravim, the full vocal chain by Tarven Acoustics. Click to discover Dravim.",
                            "Brimlet, ce sont trois modules de Dravim, la chaîne vocale complète de Tarven Acoustics. Clique pour découvrir Dravim." };
const pelto::Txt greyedTipSuffix { "  · In Dravim.", "  · Dans Dravim." };

// Ends in a slash so that productPage can put the language folder between it and the page name.
constexpr const char* siteRoot = "https://www.tarvenacoustics.com/";
constexpr const char* productPath = "dravim.html?utm_source=brimlet&utm_medium=plugin&utm_campaign=gratuit";

// The cards start at y = 34, 90 and 146, with 8 units between them; the last ends at 194, above
// the tempo line that paint puts at 206. paint also writes the height 48 as a literal.
constexpr float cardTop = 34.0f, cardPitch = 56.0f, cardHeight = 48.0f;
// Top of the full-chain block, shared by the hit tests and the block's title. The frame, cells and
// lock below it use their own fixed positions and do not follow this value.
constexpr float blockTop = 236.0f;

juce::Colour moduleColour (int index)
{
    // The theme is looked up on each call, so a theme change shows at the next paint with nothing
    // cached to refresh.
    return themeMap (vx::module (index), currentTheme());
}

juce::Rectangle<float> box (float x, float y, float w, float h)
{
    // Clamps negative sizes to zero, since widths such as cw - 100 fall below zero when the view
    // is very narrow or not yet sized.
    return { x, y, juce::jmax (w, 0.0f), juce::jmax (h, 0.0f) };
}
} // namespace

// Keeps a plain pointer and does not own the processor, which must outlive the view or be cleared;
// moduleOn and paint both accept null.
ChainView::ChainView (pelto::ProcessorBase& owner) : processor (&owner) {}

ChainView::~ChainView() = default;

// Geometry ---------------------------------------------------------------------

juce::Rectangle<float> ChainView::cardBounds (int i) const
{
    return box (8.0f, cardTop + cardPitch * (float) i, (float) juce::jmax (getWidth() - 16, 0), cardHeight);
}

juce::Point<float> ChainView::lampOrigin (int i) const
{
    // Top-left of the 11-unit glass. In a view 236 wide, card 0 gives (200.5, 52.5), so the glass
    // is centred on (206, 58), the card's middle height.
    return { (float) juce::jmax (getWidth() - 16, 0) - 19.5f, cardBounds (i).getY() + 18.5f };
}

juce::Rectangle<float> ChainView::lampBox (int i) const
{
    // Same centre as the glass but 35 units wide, which leaves 12 units around it as an easier
    // click target. For a width of 236, card 0's box runs from x = 188.5 to 223.5 and stays inside
    // the card.
    return { (float) juce::jmax (getWidth() - 16, 0) + 8.0f - 39.5f, cardBounds (i).getY() + 6.5f, 35.0f, 35.0f };
}

juce::Rectangle<float> ChainView::cellBounds (int k) const
{
    const float gw = ((float) juce::jmax (getWidth() - 36, 0) - 6.0f) / 2.0f;
    // The 334 is the 270 above the cells plus 64 below them, and the 12 is two gaps of 6. At a
    // height of 586 each cell is (252 - 12) / 3 = 80 high, the rows start at 270, 356 and 442, and
    // the last ends at 522, 6 units inside the frame.
    const float gh = ((float) juce::jmax (getHeight() - 334, 0) - 12.0f) / 3.0f;
    return { 18.0f + (float) (k % 2) * (gw + 6.0f), 270.0f + (float) (k / 2) * (gh + 6.0f), gw, gh };
}

juce::Rectangle<float> ChainView::buttonBounds() const
{
    return { 12.0f, (float) getHeight() - 48.0f, (float) getWidth() - 24.0f, 36.0f };
}

int ChainView::moduleRowAt (juce::Point<float> p) const
{
    // Left and top edges count as inside, right and bottom edges as outside. The gaps between
    // cards belong to no row, so y = 85 gives -1 while y = 90 gives row 1.
    if (p.x < 8.0f || p.x >= (float) (juce::jmax (getWidth() - 16, 0) + 8))
        return -1;
    for (int i = 0; i < 3; ++i)
    {
        const float top = cardTop + cardPitch * (float) i;
        if (p.y >= top && p.y < top + cardHeight)
            return i;
    }
    return -1;
}

int ChainView::targetAt (juce::Point<float> p) const
{
    // moduleRowAt has its own left check; this one is for the block test below, which only limits
    // the right side.
    if (p.x < 8.0f)
        return -1;
    if (const int row = moduleRowAt (p); row >= 0)
        return row;
    const bool inBlock = p.y >= blockTop && p.x < (float) (getWidth() - 8) && p.y < (float) (getHeight() - 10);
    return inBlock ? blockTarget : -1;
}

juce::String ChainView::tooltipAt (juce::Point<float> p) const
{
    const int target = targetAt (p);
    if (target >= 0 && target < 3)
        return kMods()[(size_t) target].description.get (french) + moduleTipSuffix.get (french);
    if (target != blockTarget)
        return {};
    // Cells are looked up here because targetAt reports the whole block as one target. The title,
    // the button and the gaps between cells fall through to the block's general tip.
    for (int k = 0; k < 6; ++k)
    {
        const auto cell = cellBounds (k);
        if (p.x >= cell.getX() && p.x < cell.getRight() && p.y >= cell.getY() && p.y < cell.getBottom())
            return kDravim[k].description.get (french) + greyedTipSuffix.get (french);
    }
    return blockTip.get (french);
}

juce::String ChainView::tempoText (double bpm)
{
    // 120.0 gives "120" and 92.5 gives "92.5". The test is on the exact value, so 120.04 is not
    // whole and is shown as "120.0".
    if (std::floor (bpm) == bpm)
        return juce::String ((juce::int64) bpm);
    return juce::String (bpm, 1);
}

juce::URL ChainView::productPage (bool french)
{
    return juce::URL (juce::String (siteRoot) + (french ? "fr/" : "") + productPath);
}

bool ChainView::moduleOn (int i) const
{
    // Without a processor, a state or the parameter, the module counts as off, so the card can
    // still be painted.
    if (processor == nullptr || processor->params == nullptr)
        return false;
    const auto* value = processor->params->getRawParameterValue (kMods()[(size_t) i].powerId);
    return value != nullptr && value->load() > 0.5f;
}

// Pointer ------------------------------------------------------------------------

void ChainView::mouseMove (const juce::MouseEvent& e)
{
    const int target = targetAt (e.position);
    // Repaints only when the target changes, not on each pointer move.
    if (target != hover)
    {
        hover = target;
        repaint();
    }
    setMouseCursor (target >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    // Set on each move, outside the test above, because the tip can change from one greyed cell to
    // the next while the target stays blockTarget.
    setTooltip (tooltipAt (e.position));
}

void ChainView::mouseExit (const juce::MouseEvent&)
{
    if (hover >= 0)
    {
        hover = -1;
        repaint();
    }
}

void ChainView::mouseUp (const juce::MouseEvent& e)
{
    // A right-click is the parameter menu's and a drag is no click: neither
    // may switch a module or send the user to a web page.
    if (! isPlainLeftClick (e))
        return;

    const auto p = e.position;
    if (p.x < 8.0f)
        return;

    if (const int row = moduleRowAt (p); row >= 0)
    {
        // The lamp's box lies within the card, so it has to be tested first to tell power from
        // selection. The reference avoids copying the std::function, and an unset callback is
        // skipped.
        const auto& callback = lampBox (row).contains (p) ? onPower : onSelect;
        if (callback)
            callback (row);
        // The callback may have changed the selection or the power state, and this view gets no
        // other notice of that here.
        repaint();
        return;
    }

    // The whole block is clickable, not just its button. These limits must match targetAt's, or
    // the hand cursor and highlight would promise a click that does nothing.
    if (p.y >= blockTop && p.x < (float) (getWidth() - 8) && p.y < (float) (getHeight() - 10))
        pelto::ui::openInBrowser (productPage (french));
}

// Painting -----------------------------------------------------------------------

void ChainView::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const float cw = juce::jmax (W - 16.0f, 0.0f);

    // Sunken well.
    kit::fill (g, 0.0f, 0.0f, W, H, 10.0f, vx::well);
    // Dark line at the top and light line at the bottom make the well look sunken; the selected
    // card and the button use the reverse to look raised.
    kit::outline (g, 0.5f, 0.5f, W - 1.0f, H - 1.0f, 10.0f, 1.2f, kit::black (0xBF));
    kit::strip (g, 10.0f, 1.4f, W - 20.0f, 1.2f, kit::black (0x80));
    kit::strip (g, 10.0f, H - 2.4f, W - 20.0f, 1.2f, kit::white (0x24));

    g.setFont (kit::bold (15.52f));
    g.setColour (vx::text2);
    drawSpaced (g, chainTitle.get (french), { 16.0f, 4.0f, 140.0f, 28.0f }, juce::Justification::centredLeft, 2.4f);

    for (int i = 0; i < 3; ++i)
    {
        const auto& module = kMods()[(size_t) i];
        const bool on = moduleOn (i);
        const bool current = i == selected;
        const float y = cardBounds (i).getY();

        // The selected card takes precedence over hover, so pointing at it adds no highlight.
        if (current)
        {
            fillMetal (g, { 8.0f, y, cw, 48.0f }, 8.0f, themed (0xff5c5d63), themed (0xff34353a), 0.8f);
            kit::outline (g, 8.5f, y + 0.5f, cw - 1.0f, 47.0f, 8.0f, 1.2f, kit::black (0xBF));
            kit::strip (g, 16.0f, y + 1.4f, cw - 16.0f, 1.2f, kit::white (0x47));
            kit::strip (g, 16.0f, y + 45.6f, cw - 16.0f, 1.2f, kit::black (0x59));
            g.setColour (vx::accent);
            g.fillRoundedRectangle (11.0f, y + 8.0f, 4.0f, 32.0f, 2.0f);
        }
        else if (i == hover)
            kit::fill (g, 8.0f, y, cw, 48.0f, 8.0f, kit::white (0x12));

        g.setFont (kit::bold (16.1f));
        g.setColour (current ? vx::text : vx::muted);
        g.drawText (juce::String (i + 1), juce::Rectangle<float> (15.0f, y, 21.0f, 48.0f), juce::Justification::centredRight, false);

        drawIcon (g, module.icon, { 42.0f, y + 12.0f, 24.0f, 24.0f }, on ? moduleColour (module.colour) : vx::muted);

        g.setFont (kit::bold (18.13f));
        // Power decides before selection: a module that is off stays muted even on the selected
        // card, and white is kept for one that is both on and selected.
        g.setColour (on ? (current ? juce::Colours::white : vx::text) : vx::muted);
        // The name area ends at W - 40, just short of the lamp's bezel at W - 38.5; longer names
        // end in an ellipsis.
        g.drawText (module.name.get (french), box (76.0f, y, cw - 100.0f, 48.0f), juce::Justification::centredLeft, true);

        // The lamp: bezel, socket, then the glass lit red or dark.
        const auto L = lampOrigin (i);
        // Bezel, socket, glow and glass share one centre, 5.5 units right of and below L. Each
        // offset is half the extra width: (17 - 11) / 2 = 3 for the bezel.
        const auto B = L - juce::Point<float> (3.0f, 3.0f);
        g.setGradientFill (juce::ColourGradient (themed (0xff6a6b70), B.x + 8.5f, B.y, themed (0xff1b1c1f), B.x + 8.5f, B.y + 17.0f, false));
        g.fillEllipse (B.x, B.y, 17.0f, 17.0f);
        g.setColour (kit::black (0xB2));
        g.fillEllipse (L.x - 0.8f, L.y - 0.8f, 12.6f, 12.6f);

        juce::uint8 highlight;
        if (on)
        {
            // The glow is painted before the glass, so only its rim shows around it.
            g.setColour (vx::rec.withAlpha ((juce::uint8) 0x38));
            g.fillEllipse (L.x - 6.0f, L.y - 6.0f, 23.0f, 23.0f);
            g.setGradientFill (juce::ColourGradient (themed (0xffffb8ad), L.x + 4.0f, L.y + 1.5f, vx::rec, L.x + 5.5f, L.y + 11.0f, true));
            highlight = 0x8C;
        }
        else
        {
            g.setGradientFill (juce::ColourGradient (themed (0xff3a3b40), L.x + 4.0f, L.y + 1.5f, themed (0xff111214), L.x + 5.5f, L.y + 11.0f, true));
            highlight = 0x2E;
        }
        // Fills with the gradient chosen in the branch above, so no other colour may be set in
        // between.
        g.fillEllipse (L.x, L.y, 11.0f, 11.0f);
        g.setColour (kit::white (highlight));
        g.fillEllipse (L.x + 1.98f, L.y + 1.65f, 3.96f, 2.86f);
    }

    // Tempo line and separator.
    const double bpm = processor != nullptr ? processor->tempo.load() : 120.0;
    g.setFont (kit::semi (16.1f));
    g.setColour (vx::muted);
    g.drawFittedText (tempoPrefix.get (french) + tempoText (bpm) + " BPM",
                      { 16, 206, juce::roundToInt (W - 32.0f), 22 }, juce::Justification::centredLeft, 1, 0.8f);
    kit::strip (g, 16.0f, 228.0f, W - 32.0f, 1.0f, vx::line2.withAlpha ((juce::uint8) 0x99));

    // The full chain: title with its lock, frame, greyed modules, button.
    const bool blockHovered = hover == blockTarget;
    const auto titleColour = blockHovered ? vx::accent : vx::text2;
    g.setFont (kit::bold (15.23f));
    g.setColour (titleColour);
    drawSpaced (g, blockTitle.get (french), box (16.0f, blockTop, W - 24.0f, 24.0f), juce::Justification::centredLeft, 1.6f);
    drawIcon (g, "lock", { W - 28.0f, 242.0f, 12.0f, 12.0f }, titleColour);

    // The frame runs from 264 to H - 58, leaving 10 units above the button at H - 48.
    kit::fill (g, 12.0f, 264.0f, W - 24.0f, H - 322.0f, 8.0f, kit::black (0x59));
    kit::outline (g, 12.5f, 264.5f, W - 25.0f, H - 323.0f, 8.0f, 1.0f, vx::line2.withAlpha ((juce::uint8) 0xCC));

    for (int k = 0; k < 6; ++k)
    {
        const auto& module = kDravim[k];
        const auto R = cellBounds (k);
        const auto m = moduleColour (module.colour);
        kit::fill (g, R.getX(), R.getY(), R.getWidth(), R.getHeight(), 6.0f, m.withAlpha ((juce::uint8) (blockHovered ? 0x29 : 0x17)));
        kit::outline (g, R.getX() + 0.5f, R.getY() + 0.5f, R.getWidth() - 1.0f, R.getHeight() - 1.0f, 6.0f, 1.0f,
                      m.withAlpha ((juce::uint8) (blockHovered ? 0x99 : 0x4C)));
        drawIcon (g, module.icon, { R.getX() + 9.0f, R.getY() + R.getHeight() / 2.0f - 8.0f, 16.0f, 16.0f }, m);
        g.setFont (kit::bold (15.81f));
        g.setColour (blockHovered ? vx::text : vx::text.withAlpha ((juce::uint8) 0xE0));
        const juce::Rectangle<int> nameArea { juce::roundToInt (R.getX() + 31.0f), juce::roundToInt (R.getY()),
                                              juce::roundToInt (R.getWidth() - 35.0f), juce::roundToInt (R.getHeight()) };
        g.drawFittedText (module.name.get (french), nameArea, juce::Justification::centredLeft, 1, 0.85f);
    }

    const auto button = buttonBounds();
    fillMetal (g, box (button.getX(), button.getY(), button.getWidth(), button.getHeight()), 7.0f,
               themed (blockHovered ? 0xff5c5d63 : 0xff3a3b40), themed (blockHovered ? 0xff3a3b40 : 0xff26272b), 0.6f);
    // The edges below repeat buttonBounds as literals, each inset a little, and must move with it.
    kit::outline (g, 12.5f, H - 47.5f, W - 25.0f, 35.0f, 7.0f, 1.2f, kit::black (0xBF));
    kit::strip (g, 19.0f, H - 46.6f, W - 38.0f, 1.2f, kit::white (0x47));
    kit::strip (g, 19.0f, H - 14.4f, W - 38.0f, 1.2f, kit::black (0x59));
    kit::outline (g, 13.0f, H - 47.0f, W - 26.0f, 34.0f, 7.0f, 1.4f, vx::accent.withAlpha (blockHovered ? 1.0f : 0.7f));
    g.setFont (kit::bold (16.1f));
    g.setColour (blockHovered ? vx::text : vx::text2);
    // The text area is 14 units narrower than the button, which moves the centred text 7 units
    // left to make room for the chevron.
    drawSpaced (g, buttonText.get (french), box (12.0f, H - 48.0f, W - 38.0f, 36.0f), juce::Justification::centred, 1.4f);
    drawIcon (g, "chevronR", { W - 36.0f, H - 36.0f, 12.0f, 12.0f }, vx::accent);
}
