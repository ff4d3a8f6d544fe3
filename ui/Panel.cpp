/*
 * Runs the window frame: it builds knobs and choices from the section list, lays them out for the
 * current page, and animates the bypass fade and the logo glow. The constructor turns each section
 * into a group at the same index, and showPage, layoutSections and refreshLanguage depend on that
 * pairing. Bypass changes arrive from the button callback or from the timer's polling and meet in
 * bypassChanged, which starts a fade that timerCallback advances. Times are in seconds from the
 * replaceable clock in probes.
 */
#include "ui/Panel.h"

#include "core/Settings.h"
#include "ui/Blur.h"

#include <cmath>

namespace pelto::ui
{
namespace
{
constexpr int controlRowY = 69, controlRowHeight = 34;
constexpr int sectionTop = 190, sectionGap = 16;
constexpr int overlayTop = 124, footerHeight = 30;
// About 30 ticks a second at rest, and about 60 while a bypass fade runs.
constexpr int normalTimerMs = 33, fadeTimerMs = 16;

const SectionSpec::Item defaultMixItem { "mix", "mix", { "Mix", "Mix" },
                                         { "Original / processed balance (dry / wet).",
                                           "Dosage original / trait\xc3\xa9 (dry / wet)." } };
const SectionSpec::Item defaultOutputItem { "sortie", "output", { "Output", "Sortie" },
                                            { "Output level (soft limiter built in).",
                                              "Volume de sortie (limiteur doux int\xc3\xa9gr\xc3\xa9)." } };

bool isId (const char* id, const char* wanted)
{
    return id != nullptr && std::strcmp (id, wanted) == 0;
}

// Width share of a section. An explicit units value wins; otherwise each knob counts one and all
// choices beside knobs share one column, so 3 knobs with 2 choices give 4. Without knobs, each
// choice counts one.
int sectionUnits (const SectionSpec& s)
{
    if (s.units > 0)
        return s.units;
    if (! s.knobs.empty())
        return (int) s.knobs.size() + (s.choices.empty() ? 0 : 1);
    return (int) s.choices.size();
}
} // namespace

// The body runs before the fields are destroyed, so choices go before knobs whatever order the
// fields are declared in.
Panel::Group::~Group()
{
    choices.clear();
    knobs.clear();
}

// Returned by reference so the clock, mouse position and visibility test can be replaced for the
// whole process.
Panel::Probes& Panel::probes()
{
    static Probes p {
        [] { return juce::Time::getMillisecondCounterHiRes() * 0.001; },
        [] (const juce::Component& c) { return c.getMouseXYRelative(); },
        [] (const juce::Component& c) { return c.isShowing(); },
    };
    return p;
}

double Panel::now()
{
    return probes().now();
}

// The order of the steps matters: Mix and Output leave the sections before the groups are built,
// so widget indices match item indices, and the groups exist before setSize, whose resized() call
// lays them out.
Panel::Panel (ProcessorBase& owner, Txt productTitle, std::vector<SectionSpec> sectionList, int width, int height,
              bool /*flag*/)
    : processor (owner), controls (owner, *this), keyStrip (owner), title (productTitle),
      sections (std::move (sectionList))
{
    addAndMakeVisible (keyStrip);

    // The frame's own Mix and Output knobs take their descriptions out of the sections.
    for (auto& section : sections)
    {
        auto& knobs = section.knobs;
        // erase returns the next element, so the iterator advances by hand only when nothing was
        // removed.
        for (auto it = knobs.begin(); it != knobs.end();)
        {
            if (isId (it->id, "mix") || isId (it->id, "sortie"))
            {
                (isId (it->id, "mix") ? mixItem : outputItem) = *it;
                it = knobs.erase (it);
            }
            else
                ++it;
        }
    }

    auto& tree = *processor.params;
    if (tree.getParameter ("mix") != nullptr)
    {
        // A null id means no section described this knob, so the built-in texts are used.
        if (mixItem.id == nullptr)
            mixItem = defaultMixItem;
        mixKnob = std::make_unique<Knob> (tree, "mix", "mix");
        addAndMakeVisible (*mixKnob);
    }
    if (tree.getParameter ("sortie") != nullptr)
    {
        if (outputItem.id == nullptr)
            outputItem = defaultOutputItem;
        outputKnob = std::make_unique<Knob> (tree, "sortie", "output");
        addAndMakeVisible (*outputKnob);
    }

    for (const auto& section : sections)
    {
        Group group;
        for (const auto& item : section.knobs)
        {
            group.knobs.push_back (std::make_unique<Knob> (tree, juce::String::fromUTF8 (item.id),
                                                          juce::String::fromUTF8 (item.icon)));
            // Added hidden; showPage decides which groups are visible.
            addChildComponent (*group.knobs.back());
        }
        for (const auto& item : section.choices)
        {
            group.choices.push_back (std::make_unique<Choice> (tree, juce::String::fromUTF8 (item.id)));
            group.choices.back()->getBox().setName (juce::String::fromUTF8 (item.id));
            addChildComponent (*group.choices.back());
        }
        groups.push_back (std::move (group));
    }

    for (int i = 0; i < 2; ++i)
    {
        auto& tab = tabs[i];
        tab.setRadioGroupId (5150);
        tab.setClickingTogglesState (true);
        tab.getProperties().set ("tab", true);
        // The toggle check ignores a click callback from the tab being switched off, so only the
        // tab that is now on changes the page.
        tab.onClick = [this, i] {
            if (tabs[i].getToggleState())
                showPage (i);
        };
        addAndMakeVisible (tab);
    }
    tabs[0].setToggleState (true, juce::dontSendNotification);

    // With no section on page 1 there is nothing to switch to, so both tabs are hidden.
    singlePage = std::none_of (sections.begin(), sections.end(), [] (const SectionSpec& s) { return s.page == 1; });
    for (auto& tab : tabs)
        tab.setVisible (! singlePage);

    controls.onLanguage = [this] { refreshLanguage(); };

    // The fixed seed gives the same dots in every panel, with coordinates as fractions from 0 up
    // to 1.
    juce::Random random (1234);
    dots.reserve (420);
    for (int i = 0; i < 420; ++i)
    {
        Dot d;
        d.x = random.nextFloat();
        d.y = random.nextFloat();
        d.z = random.nextFloat();
        dots.push_back (d);
    }

    setSize (width, height);
    controls.applyLanguage();

    showPage (0);
    // Clears any time showPage has just stored, so opening the panel does not count as a page
    // change.
    pageChangeTime = 0.0;

    bypassValue = tree.getRawParameterValue ("bypass");
    jassert (bypassValue != nullptr);
    bypassed = bypassParameterOn();
    // The fade starts at its end value, so a panel opened while bypassed shows that state at once.
    bypassFade = bypassed ? 1.0f : 0.0f;

    controls.onBypass = [this] (bool on) { bypassChanged (on); };

    if (juce::SystemStats::getEnvironmentVariable ("TARVEN_SNAP_LOGO", {}) == "1")
    {
        logoHover = true;
        logoGlow = 1.0f;
        headerGlow = 1.0f;
        // Six seconds back lies past the 4 seconds during which timerCallback keeps repainting a
        // steady hover.
        logoHoverStart = now() - 6.0;
    }

    startTimer (normalTimerMs);
}

Panel::~Panel()
{
    // No tick may arrive once the members it uses start to be destroyed.
    stopTimer();
}

void Panel::paintContentBackground (juce::Graphics&) {}

bool Panel::bypassParameterOn() const
{
    return bypassValue != nullptr && bypassValue->load() > 0.5f;
}

juce::Rectangle<int> Panel::logoArea() const
{
    return { 16, 49, juce::jmin (getWidth(), 258) - 16, juce::jmin (getHeight(), 123) - 49 };
}

// The area ends where the footer begins: at height 700 it runs from 124 to 670, since 576 + 94 is
// 670. In very low windows the panel's bottom edge limits it.
juce::Rectangle<int> Panel::contentArea() const
{
    const int h = getHeight();
    return { 0, overlayTop, getWidth(), juce::jmin (h, juce::jmax (h - overlayTop, 30) + 94) - overlayTop };
}

juce::Rectangle<int> Panel::footerStrip() const
{
    const int h = getHeight(), top = juce::jmax (h - footerHeight, 0);
    return { 0, top, getWidth(), h - top };
}

// The floor of 30 equals the footer height, so the result is never negative; at height 700 it is
// 546.
juce::Rectangle<int> Panel::overlayArea() const
{
    return { 0, overlayTop, getWidth(), juce::jmax (getHeight() - overlayTop, 30) - footerHeight };
}

// The zone lies 6 pixels inside the full logoArea on each side, so the repainted area extends past
// the part that reacts to the mouse.
bool Panel::inLogoZone (juce::Point<int> p)
{
    return p.x >= 22 && p.x < 252 && p.y >= 55 && p.y < 117;
}

void Panel::showPage (int newPage)
{
    // The time is stored only for a real change on a showing panel; timerCallback then repaints
    // the content for 0.25 seconds.
    if (newPage != page && probes().showing (*this))
        pageChangeTime = now();
    page = newPage;

    for (size_t i = 0; i < groups.size(); ++i)
    {
        const bool shown = sections[i].page == newPage;
        for (auto& knob : groups[i].knobs)
            knob->setVisible (shown);
        for (auto& choice : groups[i].choices)
            choice->setVisible (shown);
    }
    // Called directly because the size has not changed, and layoutSections places only the
    // sections of the current page, so page must be set first.
    resized();
    repaint();
}

// Layout ---------------------------------------------------------------------

void Panel::layoutControlBar (int w)
{
    // W is the width without the two 24 pixel margins. The language button starts at W - 28 and is
    // 52 wide, so it ends at w - 24.
    const int W = juce::jmax (w - 48, 0);
    auto& c = controls;
    auto row = [] (juce::Component& widget, int x, int width) {
        widget.setBounds (x, controlRowY, width, controlRowHeight);
    };

    row (c.langButton, W - 28, 52);
    c.zoomButton.setVisible (false);
    c.zoomButton.setBounds ({});
    row (c.themeButton, W - 80, 44);
    row (c.bypassButton, W - 214, 124);

    // The 460 wide block from prevButton to bButton is centred between x 280 and the bypass
    // button. At width 1200 bypass starts at 938, e is 79 and the block runs from 379 to 839, with
    // 99 free on either side.
    const int e = (c.bypassButton.getX() - 780) / 2;
    row (c.prevButton, e + 300, 36);
    row (c.presetBox, e + 342, 250);
    row (c.nextButton, e + 598, 36);
    row (c.undoButton, e + 640, 34);
    row (c.aButton, e + 688, 34);
    row (c.bButton, e + 726, 34);

    c.scanButton.setBounds (W - 57, 141, 78, 28);
    c.voiceLabel.setBounds (W - 204, 138, 140, 34);
    tabs[0].setBounds (24, 138, 116, 34);
    tabs[1].setBounds (144, 138, 116, 34);
    keyStrip.setBounds (24, 10, w - 48, 32);
}

void Panel::resized()
{
    const int w = getWidth(), h = getHeight();
    layoutControlBar (w);

    transportBox = { 272, 138, 216, 34 };
    scopeBox = { 500, 138, w - 836, 34 };

    int budget = w - 48;
    int height = juce::jmax (h - 234, 0);
    if (! hideOutputColumn)
    {
        // At width 1200 the budget is 1152: the column takes 184 and starts at 992, and a 16 gap
        // leaves 952, so the sections end at 976. The inner jmin calls keep the budget from going
        // below zero in narrow windows.
        const int c = juce::jmin (budget, 184);
        outputColumn = { w - c - 24, sectionTop, c, h - 234 };
        budget -= c;
        budget -= juce::jmin (budget, 16);
    }
    else
        outputColumn = {};

    budget = juce::jmax (budget - padLeft, 0);
    height = juce::jmax (height - padTop, 0);
    budget = juce::jmax (budget - padRight, 0);
    height = juce::jmax (height - padBottom, 0);

    layoutSections ({ 24 + padLeft, sectionTop + padTop, budget, height }, budget);
    layoutOutputColumn();
}

// Splits the area into rows by weight, then each row into sections by units. B is the usable
// width. Within a section, knobs come first and choices stack in a column to their right; a
// section without knobs sets its choices side by side.
void Panel::layoutSections (juce::Rectangle<int> area, int B)
{
    std::vector<size_t> onPage;
    for (size_t i = 0; i < sections.size(); ++i)
    {
        // Sections of other pages keep empty bounds, which also clears those left from the page
        // shown before.
        groups[i].bounds = {};
        if (sections[i].page == page)
            onPage.push_back (i);
    }
    if (onPage.empty())
        return;

    int rows = 1;
    for (auto i : onPage)
        rows = juce::jmax (rows, sections[i].row + 1);

    std::vector<float> weights ((size_t) rows, 0.0f);
    std::vector<int> rowUnits ((size_t) rows, 0);
    std::vector<std::vector<size_t>> members ((size_t) rows);
    for (auto i : onPage)
    {
        const auto& s = sections[i];
        // A section with a negative row is left out of the layout and keeps its empty bounds.
        if (s.row < 0)
            continue;
        const float weight = s.weight > 0.0f ? s.weight : 1.0f;
        // The heaviest section sets the row's weight, while the units of all its sections add up.
        weights[(size_t) s.row] = juce::jmax (weights[(size_t) s.row], weight);
        rowUnits[(size_t) s.row] += sectionUnits (s);
        members[(size_t) s.row].push_back (i);
    }
    float sum = 0.0f;
    for (auto& weight : weights)
    {
        // A row number that no section uses still gets weight 1 and so keeps a share of the
        // height.
        if (weight <= 0.0f)
            weight = 1.0f;
        sum += weight;
    }

    int widest = 1;
    for (int units : rowUnits)
        widest = juce::jmax (widest, units);
    // The row with the most units sets one unit width for the whole page, capped at 210, so knobs
    // look alike across rows. With B 952 and 5 units, u is 936 / 5 = 187 and a choice box is 167
    // wide.
    const int u = juce::jmin (210, (B - 16) / widest);
    const int v = u - 20;

    const int R = area.getHeight() - sectionGap * (rows - 1);
    const int right = area.getX() + B;
    int y0 = area.getY();
    for (int r = 0; r < rows; ++r)
    {
        // With R 470 and weights 1.5 and 1, the rows get 282 and 188. In the first, 42 goes to the
        // title band and 8 to the bottom, leaving D 232; knobs stop at 196 and sit 18 below the
        // band.
        const int Y = juce::jmax ((int) ((float) R * weights[(size_t) r] / sum), 0);
        const int tb = juce::jmin (Y, 42);
        const int D = Y - tb - juce::jmin (Y - tb, 8);
        const int kh = juce::jmin (D, 196);
        const int knobTop = y0 + tb + (D - kh) / 2;
        const int contentTop = y0 + tb;

        const auto& row = members[(size_t) r];
        const int m = (int) row.size();
        // This is B less the 16 pixel gaps between m sections: 952 with two sections leaves 936.
        const int U = (B + 16) - 16 * m;
        int x = area.getX();
        for (int k = 0; k < m; ++k)
        {
            const size_t i = row[(size_t) k];
            const auto& s = sections[i];
            auto& group = groups[i];
            // The last section takes whatever is left up to the right edge, which absorbs
            // rounding. For 2 and 3 units in 936, the first gets 374 and the last 562, where its
            // exact share is 561.6.
            const int units = sectionUnits (s);
            const int G = k == m - 1 ? juce::jmax (right - x, 0)
                                     : juce::jmax (units * U / juce::jmax (rowUnits[(size_t) r], 1), 0);
            group.bounds = { x, y0, G, Y };

            const int cw = juce::jmax (juce::jmin (units * u, G - 16), 0);
            const int start = x + (G - cw) / 2;
            int left = start;
            // Width still free in the centred content strip; it caps each slot so that rounding or
            // a narrow section cannot push slots past the end.
            auto remaining = [&] { return juce::jmax (cw - (left - start), 0); };

            if (group.knobs.empty())
            {
                for (auto& choice : group.choices)
                {
                    const int slot = juce::jmin (remaining(), u);
                    choice->setBounds (left + (juce::jmax (slot - 20, 0) - v) / 2 + 10, contentTop + (D - 66) / 2,
                                       juce::jmax (v, 0), 66);
                    left += slot;
                }
            }
            else
            {
                const int numKnobs = (int) group.knobs.size();
                const int numChoices = (int) group.choices.size();
                const int I = numChoices == 0 ? 0 : juce::jmax (u, juce::jlimit (100, 130, 2 * cw / 5));
                const int J = (cw - (I > u ? I : 0)) / juce::jmax (1, I > u ? numKnobs : units);
                for (auto& knob : group.knobs)
                {
                    const int slot = juce::jmin (remaining(), J);
                    knob->setBounds (left + 6, knobTop, juce::jmax (slot - 12, 0), juce::jmax (kh, 0));
                    left += slot;
                }
                if (numChoices > 0)
                {
                    const int columnX = left + 8;
                    const int columnWidth = juce::jmax (juce::jmin (remaining(), I) - 16, 0);
                    // Choices are at most 68 apart and centred on the knob height: two in 196 use
                    // 136 and start 30 down, while four are squeezed to 49 each.
                    const int pitch = juce::jmin (kh / numChoices, 68);
                    int y = knobTop + (kh - numChoices * pitch) / 2;
                    for (auto& choice : group.choices)
                    {
                        choice->setBounds (columnX, y + 3, columnWidth, juce::jmax (pitch - 6, 0));
                        y += pitch;
                    }
                }
            }
            x += G + 16;
        }
        y0 += Y + sectionGap;
    }
}

// Pins the output knob to the top of the column and the mix knob to the bottom. For a column 466
// high, C is 408 and L is 164, so mix starts 244 below output and 80 stays free between them.
void Panel::layoutOutputColumn()
{
    if (outputColumn.isEmpty())
        return;
    const int A = juce::jmax (outputColumn.getHeight(), 0);
    const int tb = juce::jmin (A, 44);
    const int C = A - tb - juce::jmin (A - tb, 14);
    const int L = juce::jmin (C / 2, 204) - 40;
    const int x = outputColumn.getX() + 8;
    const int width = juce::jmax (outputColumn.getWidth() - 16, 0);
    const int top = outputColumn.getY() + tb;

    const int outputHeight = juce::jmax (juce::jmin (C, L), 0);
    if (outputKnob != nullptr)
        outputKnob->setBounds (x, top, width, outputHeight);
    const int mixHeight = juce::jmax (juce::jmin (C - outputHeight, L), 0);
    if (mixKnob != nullptr)
        mixKnob->setBounds (x, top + C - mixHeight, width, mixHeight);
}

// Bypass, logo, footer -------------------------------------------------------

bool Panel::snapshotAllowed() const
{
    // The limits guarantee an overlay at least 40 wide and 40 high, and the snapping flag refuses
    // a second snapshot while one is being made.
    return getWidth() >= 40 && getHeight() - overlayTop >= 70 && ! snapping && probes().showing (*this);
}

void Panel::takeSnapshot()
{
    snapping = true;
    makeBypassImages (*this, overlayArea(), bypassBlur, bypassBlurHeavy);
    snapping = false;
}

void Panel::bypassChanged (bool on)
{
    // The button callback and the timer can both report the same change; the second report ends
    // here and does not restart the fade.
    if (! effectsOn || on == bypassed)
        return;
    bypassed = on;
    if (on)
    {
        // Stored even when no snapshot is allowed, so timerCallback waits half a second before
        // trying again.
        snapTime = now();
        if (snapshotAllowed())
            takeSnapshot();
    }
    // Starting from the current value lets a switch in mid-fade turn back without a jump.
    fadeFrom = bypassFade;
    fadeStart = now();
    startTimer (fadeTimerMs);
    repaint();
}

void Panel::mouseMove (const juce::MouseEvent& e)
{
    if (effectsOn)
    {
        const bool inside = inLogoZone (e.getPosition());
        // While the glow is still visible, leaving the zone also repaints the logo; once it is
        // gone, moves elsewhere cost no repaint.
        if (! inside && logoGlow <= 0.01f)
            logoHover = false;
        else
        {
            if (getWidth() > 16 && getHeight() > 49)
                repaint (logoArea());
            // Set only on entry, so moving about inside the logo does not restart the 4 second
            // repaint period.
            if (inside && ! logoHover)
                logoHoverStart = now();
            logoHover = inside;
        }
    }
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void Panel::mouseExit (const juce::MouseEvent&)
{
    // Only the flag is cleared; timerCallback then lets the glow fade out.
    logoHover = false;
}

// Walks from the deepest component under the mouse up to the panel and takes the first tooltip
// that is not empty, so a child without one inherits its parent's. The footer is repainted on a
// change and otherwise on every fifth unchanged tick.
void Panel::updateFooterHint()
{
    juce::String hint;
    const auto p = probes().mouse (*this);
    for (auto* c = getComponentAt (p); c != nullptr && c != this; c = c->getParentComponent())
        if (auto* client = dynamic_cast<juce::TooltipClient*> (c))
        {
            hint = client->getTooltip();
            if (hint.isNotEmpty())
                break;
        }

    if (hint != footerHint)
    {
        footerHint = hint;
        repaint (footerStrip());
    }
    else if (++hintTicks % 5 == 0)
        repaint (footerStrip());
}

void Panel::timerCallback()
{
    const double t = now();
    bool fadeRepaint = false;

    if (effectsOn)
    {
        // Polling catches parameter changes that did not come through controls.onBypass.
        const bool on = bypassParameterOn();
        if (on != bypassed)
            bypassChanged (on);
        else if (on)
        {
            // Once fully faded in, the blurred pictures are renewed about twice a second so they
            // follow the content beneath.
            if (bypassFade > 0.99f && t - snapTime > 0.5)
            {
                snapTime = t;
                if (snapshotAllowed())
                    takeSnapshot();
                repaint();
            }
        }
        else if (bypassFade < 0.01f)
        {
            // The pictures are dropped only after the fade out has all but ended, because they are
            // still needed until then.
            bypassBlur = {};
            bypassBlurHeavy = {};
        }

        const float target = bypassed ? 1.0f : 0.0f;
        if (std::abs (target - bypassFade) > 0.001f)
        {
            const double d = bypassed ? 0.22 : 0.18;
            const float x = (float) juce::jlimit (0.0, 1.0, (t - fadeStart) / d);
            // Fading in slows towards the end and fading out eases at both ends: halfway through,
            // the first has covered 0.875 of the way and the second 0.5.
            const float eased = bypassed ? 1.0f - std::pow (1.0f - x, 3.0f) : x * x * (3.0f - 2.0f * x);
            bypassFade = fadeFrom + (target - fadeFrom) * eased;
            fadeRepaint = true;
        }
        else
        {
            bypassFade = target;
            // An interval below 30 means the fast fade timer is still on; testing it avoids
            // restarting the normal timer on every tick.
            if (getTimerInterval() < 30)
                startTimer (normalTimerMs);
        }

        const float glowTarget = logoHover ? 1.0f : 0.0f;
        // Each tick covers a tenth of the remaining distance, 0 to 0.1 to 0.19 on the way up; the
        // snap below ends an approach that would otherwise drag on.
        logoGlow += (glowTarget - logoGlow) * 0.1f;
        if (std::abs (glowTarget - logoGlow) < 0.005f)
            logoGlow = glowTarget;
        headerGlow = logoGlow;

        if (fadeRepaint)
            repaint();
        if (std::abs (glowTarget - logoGlow) > 0.01f || (logoHover && t - logoHoverStart < 4.0))
            repaint (logoArea());
        if (t - pageChangeTime <= 0.25)
            repaint (contentArea());
    }

    updateFooterHint();
}

// Sets all texts again in the current language. Widgets take their texts from the section item at
// the same index.
void Panel::refreshLanguage()
{
    const bool french = controls.french;
    keyStrip.french = french;
    keyStrip.refresh (true);

    const Txt tabTexts[2] { { "MAIN", "ESSENTIEL" }, { "MORE", "PLUS" } };
    const Txt tabTips[2] { { "The essential effects, big and simple.", "Les effets essentiels, en grand." },
                           { "Fine settings.", "Les r\xc3\xa9glages fins." } };
    for (int i = 0; i < 2; ++i)
    {
        const auto text = t (tabTexts[i]);
        if (tabs[i].getButtonText() != text)
        {
            tabs[i].setButtonText (text);
            tabs[i].repaint();
        }
        tabs[i].setTooltip (t (tabTips[i]));
    }

    if (mixKnob != nullptr)
        mixKnob->setTexts (t (mixItem.name), t (mixItem.tip), french);
    if (outputKnob != nullptr)
        outputKnob->setTexts (t (outputItem.name), t (outputItem.tip), french);

    for (size_t i = 0; i < groups.size(); ++i)
    {
        const auto& section = sections[i];
        auto& group = groups[i];
        for (size_t j = 0; j < group.knobs.size(); ++j)
            group.knobs[j]->setTexts (t (section.knobs[j].name), t (section.knobs[j].tip), french);
        for (size_t j = 0; j < group.choices.size(); ++j)
        {
            const auto& item = section.choices[j];
            auto& choice = *group.choices[j];
            auto& box = choice.getBox();
            choice.setCaption (t (item.name));
            box.setTooltip (t (item.tip));
            if (! item.options.empty())
            {
                // Clearing the box also loses its selection, so it is restored from the parameter
                // below. Nothing is notified, so a language change does not look like a user's
                // choice.
                box.clear (juce::dontSendNotification);
                for (size_t k = 0; k < item.options.size(); ++k)
                    box.addItem (t (item.options[k]), (int) k + 1);
                auto* parameter = dynamic_cast<juce::AudioParameterChoice*> (
                    processor.params->getParameter (juce::String::fromUTF8 (item.id)));
                // Item ids start at 1 because a ComboBox uses 0 for no selection, so parameter
                // index 2 selects id 3. A parameter that is not a choice falls back to the first
                // item.
                box.setSelectedId (parameter != nullptr ? parameter->getIndex() + 1 : 1, juce::dontSendNotification);
            }
            choice.repaint();
        }
    }
    repaint();
}
} // namespace pelto::ui
