// The frame's painting: background, header, cards, meters and footer under
// the children; the page veil, the header eye and the bypass overlay over them.
#include "ui/Panel.h"

#include "ui/EyeMark.h"
#include "ui/Icons.h"
#include "ui/Lettering.h"
#include "ui/PaintKit.h"
#include "ui/Palette.h"
#include "ui/Surfaces.h"
#include "ui/Themes.h"

#include <cmath>

namespace pelto::ui
{
namespace
{
// A panel squeezed below its design size can give a negative width or height; it becomes zero
// here, so the caller gets an empty rectangle at the same origin.
juce::Rectangle<float> box (float x, float y, float w, float h)
{
    return { x, y, juce::jmax (w, 0.0f), juce::jmax (h, 0.0f) };
}

// Maps a linear peak to a 0 to 1 bar height over a 48 dB range. The small offset keeps the
// logarithm finite at silence, which comes out near -120 dB and gives 0. A peak of 0.5 is about -6
// dB, so (48 - 6) / 48 fills 0.875 of the bar; peaks above 1 stop at a full bar.
float meterFill (float peak)
{
    const float level = 20.0f * std::log10 (peak + 1.0e-6f);
    return level < -48.0f ? 0.0f : (juce::jmin (level, 0.0f) + 48.0f) / 48.0f;
}

// Halves go away from zero, so 2.5 gives 3 and 3.5 gives 4.
int roundHalfAway (double v)
{
    return (int) std::round (v);
}
} // namespace

void Panel::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // The banded background changes only with the size and the theme.
    background.draw (g, w, h, themeVersion() * numThemes + currentTheme(), [w, h] (juce::Graphics& bg) {
        bg.fillAll (vx::bg);
        paintBands (bg, w, h, 0.0f);
    });

    // Measured from the title in the current language. paintOverChildren measures it the same way
    // for the eye, so both stay centred on the same block; change the two together.
    const float blockWidth = titleBlock ({}, t (title)).width;
    paintTitleBlock (g, blockWidth);
    if (! singlePage)
        paintTabWell (g);
    if (showVoiceHeader)
        paintVoiceHeader (g);

    paintContentBackground (g);

    // groups and sections run in parallel: entry i of one belongs to entry i of the other, so
    // sections must be at least as long. The accent colour follows the index over all pages, not
    // the position on the visible page.
    for (size_t i = 0; i < groups.size(); ++i)
        if (sections[i].page == page && ! groups[i].bounds.isEmpty())
            paintPanel (g, groups[i].bounds.toFloat(), t (sections[i].title), i % 2 == 0 ? col::blue : col::ice);

    paintOutputColumn (g);
    paintFooter (g);
}

// The maker line keeps its full strength, while the product title under it fades out as headerGlow
// rises. A glow of 0.25 leaves the title at 0.75 alpha, and from about 0.99 it is not drawn.
void Panel::paintTitleBlock (juce::Graphics& g, float blockWidth)
{
    g.setFont (makerLineFont());
    g.setColour (vx::text2);
    drawSpaced (g, makerLine(), { 24.0f, 59.0f, blockWidth, 16.0f }, juce::Justification::centred, makerLineTracking);

    const float a = juce::jlimit (0.0f, 1.0f, 1.0f - headerGlow);
    if (a <= 0.01f)
        return;
    const auto text = upper (t (title));
    g.setFont (productLineFont());
    // The dark copy sits 1.5 units above the text and goes down first, so only its upper edge
    // shows and the letters look engraved.
    g.setColour (juce::Colours::black.withAlpha (0.8f * a));
    drawSpaced (g, text, { 24.0f, 73.5f, blockWidth, 36.0f }, juce::Justification::centred, productLineTracking);
    g.setColour (vx::text.withAlpha (a));
    drawSpaced (g, text, { 24.0f, 75.0f, blockWidth, 36.0f }, juce::Justification::centred, productLineTracking);
}

// Draws one sunken well around the tabs that have bounds, 3 units wider at the left and right but
// no taller. Tabs spanning x 100 to 300 give a well from 97 to 303.
void Panel::paintTabWell (juce::Graphics& g)
{
    juce::Rectangle<int> u;
    for (auto& tab : tabs)
        if (! tab.getBounds().isEmpty())
            u = u.isEmpty() ? tab.getBounds() : u.getUnion (tab.getBounds());
    if (u.isEmpty())
        return;
    const auto well = u.toFloat().withX ((float) u.getX() - 3.0f).withWidth ((float) u.getWidth() + 6.0f);
    g.setColour (themed (0xff050508));
    g.fillRoundedRectangle (well, 6.0f);
    g.setColour (col::line2);
    g.drawRoundedRectangle (well, 6.0f, 1.0f);
    // The divider between the tabs keeps 8 units clear at the top and bottom, so a row of 16 units
    // or less has no room for it.
    if (u.getHeight() > 16)
        g.fillRect (tabs[1].getX() - 2, u.getY() + 8, 1, u.getHeight() - 16);
}

// The processor's values are read with separate atomic loads while painting, so two of them can
// come from different moments. The arithmetic below has to tolerate that, as the clamps in the
// scope do.
void Panel::paintVoiceHeader (juce::Graphics& g)
{
    const int w = getWidth();
    {
        const auto R = transportBox.toFloat();
        const float x = R.getX(), y = R.getY(), bw = R.getWidth(), bh = R.getHeight();
        kit::fill (g, x, y, bw, bh, 12.0f, vx::card);
        kit::outline (g, x + 1.0f, y + 1.0f, bw - 2.0f, bh - 2.0f, 12.0f, 2.0f, vx::line2);

        g.setFont (kit::bold (18.42f));
        g.setColour (vx::text);
        g.drawText (juce::String (processor.shownTempo.load(), 1), box (x + 12.0f, y, 60.0f, bh),
                    juce::Justification::centredLeft, true);
        g.setFont (kit::semi (15.23f));
        g.setColour (vx::muted);
        g.drawText ("bpm", box (x + 70.0f, y, 32.0f, bh), juce::Justification::centredLeft, false);

        // Splits the position into a bar and a beat. With p = 9.5 and b = 4, bar is 2 and beat is
        // 1, so the second dot lights and the number shown is 3. Flooring keeps the beat positive
        // before the start: p = -1 gives bar -1 and beat 3. A bar length of zero counts as bar 0.
        const double p = processor.shownPpq.load() - processor.shownBarPhase.load();
        const double b = processor.shownBarBeats.load();
        const double bar = b > 0.0 ? std::floor (p / b) : 0.0;
        const int beat = (int) std::floor (p - bar * b);
        // At least one and at most eight dots are drawn. A beat index at or past n lights none of
        // them.
        const int n = juce::jlimit (1, 8, roundHalfAway (b));
        for (int i = 0; i < n; ++i)
        {
            g.setColour (i == beat ? vx::accent : vx::line2);
            g.fillEllipse (x + 108.0f + 14.0f * (float) i, y + bh / 2.0f - 4.5f, 9.0f, 9.0f);
        }
        g.setFont (kit::bold (15.52f));
        g.setColour (vx::text2);
        g.drawText (juce::String ((juce::int64) bar + 1), box (x + bw - 40.0f, y, 30.0f, bh),
                    juce::Justification::centredRight, false);
    }
    {
        const auto S = scopeBox.toFloat();
        const float x = S.getX(), y = S.getY(), sw = S.getWidth(), sh = S.getHeight();
        kit::fill (g, x, y, sw, sh, 12.0f, vx::well);
        kit::outline (g, x, y, sw, sh, 12.0f, 2.0f, vx::line2);

        // The plot keeps half the box height free at each end and 5 units at the top and bottom;
        // the envelope, curve and playhead all share this area.
        const float left = x + sh / 2.0f, pw = juce::jmax (sw - sh, 0.0f), top = y + 5.0f;
        const float ph = juce::jmax (sh - 10.0f, 0.0f), half = ph / 2.0f, mid = top + half;
        constexpr int cells = ProcessorBase::kScopeColumns;
        // The starting value is a floor: it prevents a division by zero on silence and limits how
        // far very quiet signals are blown up.
        float peak = 1.0e-4f;
        for (int i = 0; i < cells; ++i)
            peak = juce::jmax (peak, processor.scopeIn[(size_t) i].load(), processor.scopeOut[(size_t) i].load());
        // Input and output share one scale, so their sizes stay comparable. With a peak of 0.5, k
        // is 1.9 and the loudest column reaches 95 % of its half. The columns are loaded again
        // below and may have grown since this scan, hence the limit of 1 there.
        const float k = 0.95f / peak;

        // One closed shape: the output runs left to right above the middle line, then the input
        // returns right to left below it. Dividing by cells - 1 puts the last column exactly on
        // the right edge.
        juce::Path envelope;
        envelope.startNewSubPath (left, mid);
        for (int i = 0; i < cells; ++i)
            envelope.lineTo (left + (float) i * pw / (float) (cells - 1),
                             mid - juce::jmin (processor.scopeOut[(size_t) i].load() * k, 1.0f) * half);
        for (int i = cells - 1; i >= 0; --i)
            envelope.lineTo (left + (float) i * pw / (float) (cells - 1),
                             mid + juce::jmin (processor.scopeIn[(size_t) i].load() * k, 1.0f) * half);
        envelope.closeSubPath();
        g.setColour (vx::accent.withAlpha ((juce::uint8) 0x8C));
        g.fillPath (envelope);

        // A negative value at the start means there is no curve to draw. Otherwise 161 points span
        // the plot, with 0 at the bottom and 1 at the top.
        if (processor.scopeCurve (0.0) >= 0.0f)
        {
            juce::Path curve;
            for (int i = 0; i <= 160; ++i)
            {
                const juce::Point<float> q { left + (float) i * pw / 160.0f,
                                             top + ph - processor.scopeCurve (i / 160.0) * ph };
                if (i == 0)
                    curve.startNewSubPath (q);
                else
                    curve.lineTo (q);
            }
            g.setColour (juce::Colours::white);
            g.strokePath (curve, juce::PathStrokeType (1.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }

        // The playhead uses the fraction of the current window: position 6 in a window of 4 is 1.5
        // cycles, so the line stands halfway. A window of zero parks it at the left edge.
        const double window = processor.scopeWindow.load();
        const double cycle = window > 0.0 ? (processor.shownPpq.load() - processor.shownBarPhase.load()) / window : 0.0;
        g.setColour (vx::rec);
        g.fillRect (left + pw * (float) (cycle - std::floor (cycle)) - 1.0f, top, 2.0f, ph);
    }

    kit::fill (g, (float) w - 324.0f, 138.0f, 300.0f, 34.0f, 12.0f, vx::card);
    kit::outline (g, (float) w - 323.0f, 139.0f, 298.0f, 32.0f, 12.0f, 2.0f, vx::line2);
    drawSoftIcon (g, "mic", { (float) w - 313.0f, 144.0f, 22.0f, 22.0f }, controls.scanning ? vx::rec : vx::text2);
}

// The meters fill the gap between the output knob above and the mix knob below, so both must have
// their bounds before this runs. Without the knobs, or with a gap of 60 units or less, only the
// card is drawn.
void Panel::paintOutputColumn (juce::Graphics& g)
{
    if (outputColumn.isEmpty())
        return;
    const auto C = outputColumn.toFloat();
    paintPanel (g, C, controls.french ? "Sortie" : "Output", col::red);
    if (mixKnob == nullptr || outputKnob == nullptr)
        return;

    const float T = (float) outputKnob->getBottom() + 10.0f;
    const float B = (float) mixKnob->getY() - 10.0f;
    const float S = B - T;
    if (S <= 60.0f)
        return;

    // The 18 units taken off hold the label under each bar: a gap of 3 and a text height of 15.
    const float bh = S - 18.0f;
    const float xc = C.getX() + C.getWidth() / 2.0f;
    const struct
    {
        float x, peak;
        const char* label;
    } bars[] { { xc - 19.0f, processor.inPeak.load(), "IN" }, { xc + 9.0f, processor.outPeak.load(), "OUT" } };
    for (const auto& bar : bars)
    {
        kit::fill (g, bar.x, T, 10.0f, bh, 5.0f, vx::line2);
        const float fill = meterFill (bar.peak);
        // The bar grows upward from its lower end. It turns to the warning colour above 0.94,
        // which on the 48 dB scale is about -2.9 dB.
        if (fill > 0.0f)
            kit::fill (g, bar.x, T + bh - fill * bh, 10.0f, fill * bh, 5.0f, fill > 0.94f ? vx::rec : vx::accent);
        g.setFont (kit::bold (14.94f));
        g.setColour (col::text2);
        g.drawText (bar.label, box (bar.x + 5.0f - 18.0f, T + bh + 3.0f, 36.0f, 15.0f), juce::Justification::centred,
                    false);
    }

    g.setFont (kit::semi (15.23f));
    for (int dB : { 0, -12, -24, -36 })
    {
        // Uses the same 48 dB range as meterFill, so the marks agree with the bars: -12 lands at
        // 36 / 48, three quarters of the way up. Change both together.
        const float y = T + bh - ((float) dB + 48.0f) / 48.0f * bh;
        g.setColour (col::muted.withAlpha ((juce::uint8) 0xB2));
        g.drawText (juce::String (dB), box (xc - 54.0f, y - 6.0f, 28.0f, 12.0f), juce::Justification::centredRight,
                    false);
        g.setColour (col::line2);
        g.fillRect ((int) (xc - 24.0f), (int) y, 4, 1);
    }
}

// A hint takes the place of the processor's info lines for as long as it is set. The strip is 28
// units high, or the whole panel if that is lower.
void Panel::paintFooter (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const juce::Rectangle<int> F { 24, h - juce::jmin (h, 28), juce::jmax (w - 48, 0), juce::jmin (h, 28) };
    juce::String text;
    if (footerHint.isNotEmpty())
    {
        g.setFont (kit::semi (16.97f));
        g.setColour (vx::accent);
        text = juce::String::fromUTF8 ("\xe2\x93\x98  ") + footerHint;
    }
    else
    {
        g.setFont (kit::semi (16.68f));
        g.setColour (vx::text2);
        // Blank lines are dropped before joining, so no separator is left with nothing beside it.
        juce::StringArray lines;
        for (const auto& line : processor.infoLines (controls.french))
            if (line.trim().isNotEmpty())
                lines.add (line);
        text = lines.joinIntoString (juce::String::fromUTF8 ("   \xc2\xb7   "));
    }
    if (text.isNotEmpty())
        g.drawFittedText (text, F, juce::Justification::centredLeft, 1);
}

void Panel::paintOverChildren (juce::Graphics& g)
{
    // Turning the effects off drops everything painted over the children, the bypass overlay
    // included.
    if (! effectsOn)
        return;
    // The veil over a new page clears in 0.2 seconds, fast at first because the remainder is
    // squared: halfway through, its alpha is 0.85 * 0.25, about 0.21.
    const float p = (float) juce::jlimit (0.0, 1.0, (now() - pageChangeTime) / 0.2);
    if (p < 1.0f)
    {
        g.setColour (vx::bg.withAlpha (0.85f * (1.0f - p) * (1.0f - p)));
        g.fillRect (overlayArea());
    }

    if (logoGlow > 0.01f)
        paintLogoEye (g, titleBlock ({}, t (title)).width);

    // Painted last to cover the veil as well. It stays out while snapping is set, since a picture
    // of the panel rendered then would contain the overlay itself.
    if (bypassFade > 0.01f && ! snapping)
        paintBypassOverlay (g);
}

void Panel::paintLogoEye (juce::Graphics& g, float blockWidth)
{
    // While hovered, the phase starts at 0.12 and advances by 0.65 a second; otherwise it rests at
    // 3.
    const double phase = logoHover ? 0.12 + 0.65 * (now() - logoHoverStart) : 3.0;
    const float ex = 24.0f + blockWidth / 2.0f, ey = 93.0f;
    const auto mouse = probes().mouse (*this).toFloat();
    const auto d = mouse - juce::Point<float> (ex, ey);
    const float r = d.getDistanceFromOrigin();
    // The pupil follows the mouse with an offset that levels off at 0.165: at a distance of 34.2
    // units it is about 0.104. The test for a tiny r avoids dividing by zero when the mouse is on
    // the centre.
    const auto pupil = r < 0.001f ? juce::Point<float>() : d * (0.165f * (1.0f - std::exp (-r / 34.2f)) / r);

    // The mark is drawn opaque into a layer and faded as a whole, so overlapping parts do not show
    // through each other.
    g.beginTransparencyLayer (juce::jmin (1.0f, logoGlow));
    const auto colour = vx::text;
    paintTarvenMark (g, ex, ey, 38.0f, (float) phase, &colour, pupil);
    g.endTransparencyLayer();
}

// Every alpha here is scaled by bypassFade, so the backdrop, card and text fade together.
void Panel::paintBypassOverlay (juce::Graphics& g)
{
    const float a = bypassFade;
    const int w = getWidth();
    const auto A = overlayArea().toFloat();
    const float Ha = A.getHeight();

    // A snapshot stretched over the content area, a little ahead of the fade.
    const auto drawSnapshot = [&] (const juce::Image& picture) {
        if (! picture.isValid())
            return;
        // The picture is fully opaque once the fade reaches about 0.83.
        g.setOpacity (juce::jmin (1.0f, 1.2f * a));
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (picture, A);
        g.setOpacity (1.0f);
    };

    drawSnapshot (bypassBlur);
    // The tint is twice as strong without a snapshot, because the sharp controls then lie directly
    // beneath it.
    g.setColour (themed (0xff0d0e10).withAlpha (a * (bypassBlur.isValid() ? 0.3f : 0.6f)));
    g.fillRect (A);

    const float cw = (float) juce::jmin (w - 48, 400);
    // The 124 is the top of the area the card is centred in, so it has to match overlayArea. A
    // panel 1000 wide gives cx = 500 and a card from x 300 to 700.
    const int cx = roundHalfAway (w / 2.0), cy = roundHalfAway (124.0 + Ha / 2.0);
    const juce::Rectangle<float> K ((float) cx - cw / 2.0f, (float) cy - 82.0f, juce::jmax (cw, 0.0f), 164.0f);
    juce::Path card;
    card.addRoundedRectangle (K, 18.0f);
    juce::DropShadow (juce::Colours::black.withAlpha (0.38f * a), 30, { 0, 10 }).drawForPath (g, card);

    {
        // The heavier blur is stretched over the whole area, not the card, and clipped to the
        // card's shape, so it lines up with the softer picture around it. The clip ends with this
        // scope; the border below needs it gone.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (card);
        drawSnapshot (bypassBlurHeavy);
        g.setColour (themed (0xff0e0f12).withAlpha (a * (bypassBlurHeavy.isValid() ? 0.5f : 0.8f)));
        g.fillRect (K);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.085f * a), 0.0f, K.getY(),
                                                 juce::Colours::white.withAlpha (0.0f), 0.0f, K.getY() + 101.68f, false));
        g.fillRect (K);
    }

    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.3f * a), 0.0f, K.getY(),
                                             juce::Colours::white.withAlpha (0.07f * a), 0.0f, K.getY() + 164.0f, false));
    g.drawRoundedRectangle (K.getX() + 0.5f, K.getY() + 0.5f, juce::jmax (cw - 1.0f, 0.0f), 163.0f, 18.0f, 1.0f);

    // The centre and radius given here must match those of the mark drawn next, or the gaze would
    // be worked out from another spot.
    const auto pupil = liveLook (*this, "eyeBypass", (float) cx, K.getY() + 34.0f, 17.0f);
    const auto eyeColour = vx::text2.withAlpha (0.9f * a);
    paintTarvenMark (g, (float) cx, K.getY() + 34.0f, 17.0f, 3.0f, &eyeColour, pupil);

    g.setFont (kit::bold (36.0f));
    g.setColour (vx::text.withAlpha (0.96f * a));
    drawSpaced (g, "BYPASS", { K.getX(), K.getY() + 56.0f, cw, 44.0f }, juce::Justification::centred, 12.0f);

    g.setColour (vx::accent.withAlpha (0.9f * a));
    g.fillRoundedRectangle ((float) cx - 28.0f, K.getY() + 110.0f, 56.0f, 2.0f, 1.0f);

    g.setFont (kit::semi (16.39f));
    g.setColour (vx::text2.withAlpha (0.9f * a));
    g.drawText (controls.french ? "Le son passe sans traitement" : "The sound passes through untouched",
                box (K.getX(), K.getY() + 122.0f, cw, 22.0f), juce::Justification::centred, true);
}
} // namespace pelto::ui
