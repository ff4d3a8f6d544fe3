// The timeline editor's painting: everything is recomputed from the editor's
// members and its own snapshot of the lanes at every repaint.
//
// Every loop over bars, beats or grid lines is bounded by what it can draw:
// at most one line per 2 units, so a far-away point (or a wide view) costs
// no more than a near one.

#include "autodraw/ArrowText.h"
#include "autodraw/CurvePath.h"
#include "autodraw/LaneEditor.h"

#include "ui/Icons.h"
#include "ui/Lettering.h"
#include "ui/Metal.h"
#include "ui/PaintKit.h"
#include "ui/Palette.h"
#include "ui/Surfaces.h"
#include "ui/Themes.h"

#include <algorithm>
#include <cmath>

namespace tarven::autodraw
{
using namespace pelto::ui;

namespace
{
// Paints the editor back to front: card, toolbar, title, overview, ruler and hint line, then the
// lanes clipped to their area with the playhead and marquee over them, and the scrollbar last.
// View, hover and drag members written by the mouse handlers decide what is in sight, what lights
// up and which guides appear. Lanes and ruler share xOf for turning beats into x, so their lines
// agree, while the overview scales the whole song to its own band. Each visible lane paints its
// header, grid, curves and points, then its readout on top.
constexpr float plotLeft = 196.0f;
constexpr float laneTop = 166.0f;

juce::Colour alpha (juce::Colour c, juce::uint8 a)
{
    return c.withAlpha (a);
}

/** The smallest power-of-two multiple of `step` whose lines lie at least 2 units apart. */
double sparseStride (double step, double unitsPerStep)
{
    // With step 1 and 0.3 units per step the spacing goes 0.3, 0.6, 1.2, 2.4, so the stride is 8.
    // The upper bound ends the loop when the spacing is zero and doubling would never reach 2.
    double stride = step;
    while (unitsPerStep * (stride / step) < 2.0 && stride < 1.0e15)
        stride *= 2.0;
    return stride;
}

void fitted (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> r, juce::Justification j, int lines, float minScale)
{
    g.drawFittedText (s, r.toNearestInt(), j, lines, minScale);
}
} // namespace

void LaneEditor::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const float w = (float) W, h = (float) H;
    // One reading serves both the ruler's marker and the line through the lanes, so the two cannot
    // drift apart within a repaint.
    const auto head = headNow();

    // 1. Background and card.
    {
        // The card hides the bands and its own shadow but for its margin;
        // brushing them under it would be most of the repaint's cost.
        const juce::Graphics::ScopedSaveState margin (g);
        // The two rectangles form a cross that leaves a 12 by 12 square open at each corner of the
        // card; the background must be painted there because it shows around the rounded corners.
        // The clip ends with this block, before the card itself is filled.
        g.excludeClipRegion ({ 8, 20, std::max (W - 16, 0), std::max (H - 40, 0) });
        g.excludeClipRegion ({ 20, 8, std::max (W - 40, 0), std::max (H - 16, 0) });
        g.fillAll (vx::bg);
        paintBands (g, W, H, 0.0f);
        kit::fill (g, 8.0f, 11.0f, w - 16.0f, h - 16.0f, 12.0f, kit::black (0x80));
    }
    kit::fill (g, 8.0f, 8.0f, w - 16.0f, h - 16.0f, 12.0f, vx::panel);
    kit::outline (g, 8.0f, 8.0f, w - 16.0f, h - 16.0f, 12.0f, 1.5f, vx::line2);

    paintToolbar (g);

    // Title and range.
    g.setColour (vx::text);
    g.setFont (kit::bold (16.68f));
    drawSpaced (g, text ("EFFECTS TIMELINE", "TIMELINE DES EFFETS"), { 20.0f, 64.0f, std::max (w - 496.0f, 0.0f), 34.0f },
                juce::Justification::centredLeft, 1.6f);

    // Bars are four beats long and counted from 1, so a start at beat 8 reads as bar 3. The end is
    // taken just before viewEnd: a view ending at beat 16 shows bar 4 as its last, not bar 5. The
    // 1e-9 keeps a start that rounding left a hair under a bar line in the right bar.
    auto range = text ("Bars ", "Mesures ") + juce::String ((juce::int64) std::floor (viewStart / 4.0 + 1e-9) + 1)
                 + juce::String::fromUTF8 (" → ") + juce::String ((juce::int64) std::floor ((viewEnd - 0.000001) / 4.0 + 1e-9) + 1);
    if (mouseIn (plotLeft, laneTop, w - 20.0f, h - 42.0f))
        range << "   " << juce::String::fromUTF8 ("·") << "   " << text ("mouse ", "souris ") << posOf (beatOf (mousePos.x));
    g.setColour (vx::text2);
    drawArrowText (g, range, { 250.0f, 64.0f, std::max (w - 726.0f, 0.0f), 34.0f }, kit::semi (15.52f));

    paintOverview (g);
    paintRuler (g, head);

    // Hint line, or the current notice.
    const bool noticeShowing = toastText.isNotEmpty() && clock() < toastUntil;
    g.setColour (noticeShowing ? vx::accent : vx::text2);
    g.setFont (kit::semi (15.52f));
    const auto hint = noticeShowing ? toastText
                      : tool == 1
                          ? text ("PENCIL: drag to draw (one point per grid step) · right-drag = erase · P / V = switch tool",
                                  "CRAYON : glisse pour dessiner (un point par pas de grille) · clic droit en glissant = gommer · P / V = changer d'outil")
                          : text ("ARROW: drag a point (Alt = free) · handle = bend · double-click = add · right-click = copy / paste / type the value · Ctrl+Shift+C / V",
                                  "FLÈCHE : glisse un point (Alt = libre) · poignée = courber · double-clic = ajouter · clic droit = copier / coller / taper la valeur · Ctrl+Maj+C / V");
    fitted (g, hint, { 20.0f, h - 36.0f, std::max (w - 40.0f, 0.0f), 20.0f }, juce::Justification::centredLeft, 1, 0.8f);

    if (lanes.empty())
    {
        g.setColour (vx::muted);
        g.setFont (kit::semi (17.26f));
        fitted (g,
                text ("No recorded move.\nArm REC in the drawer and move a control while the song plays, or \"+ Control\" to draw one here.",
                      "Aucun mouvement enregistré.\nArme REC dans le volet et bouge un réglage pendant la lecture, ou « + Réglage » pour en dessiner un ici."),
                { 50.0f, 196.0f, std::max (w - 100.0f, 0.0f), std::max (h - 268.0f, 0.0f) }, juce::Justification::centred, 4, 1.0f);
        return;
    }

    {
        // Scrolled rows may stick out above or below their area; the clip cuts them there. It ends
        // with this block, so the scrollbar is drawn unclipped.
        const juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (juce::Rectangle<float> (20.0f, laneTop, std::max (w - 40.0f, 0.0f), avail()).toNearestInt());
        for (int row = 0; row < (int) lanes.size(); ++row)
            paintLane (g, row);

        if (viewStart <= head && head <= viewEnd)
        {
            g.setColour (vx::rec);
            g.fillRect (juce::Rectangle<float> ((float) xOf (head) - 1.0f, laneTop, 2.0f, avail()));
        }
        if (dragState == marqueeSelect)
        {
            // Built from two opposite corners, so the rectangle is right whichever way the marquee
            // is dragged.
            const auto r = juce::Rectangle<int> (downPos, dragPos).toFloat();
            g.setColour (alpha (vx::accent, 0x1f));
            g.fillRect (r);
            g.setColour (alpha (vx::accent, 0xcc));
            g.drawRect (r, 1.0f);
        }
    }

    paintScrollbar (g);
}

void LaneEditor::paintToolbar (juce::Graphics& g)
{
    for (const auto& b : buttons())
    {
        const auto r = b.bounds.toFloat();
        const auto f = juce::Rectangle<float> (r.getX() + 0.5f, r.getY() + 0.5f, std::max (r.getWidth() - 1.0f, 0.0f),
                                               std::max (r.getHeight() - 1.0f, 0.0f));
        kit::fill (g, f.getX(), f.getY() + 2.0f, f.getWidth(), f.getHeight(), 7.0f, kit::black (0x66));

        const bool over = b.bounds.contains (mousePos);
        if (b.on)
            fillMetal (g, f, 7.0f, vx::accent.brighter (0.1f), vx::accentDark, 0.6f);
        else
            fillMetal (g, f, 7.0f, themed (over && b.enabled ? 0xFF5A5B61 : 0xFF45464C), themed (0xFF26272B), 0.8f);

        kit::outline (g, r.getX() + 1.0f, r.getY() + 1.0f, r.getWidth() - 2.0f, r.getHeight() - 2.0f, 7.0f, 1.2f, kit::black (0xbf));
        // The light and dark edges are inset by 7.5 on each side to clear the rounded corners,
        // which leaves nothing to draw at 15 units or less.
        if (r.getWidth() > 15.0f)
        {
            kit::strip (g, r.getX() + 7.5f, r.getY() + 1.9f, r.getWidth() - 15.0f, 1.2f, kit::white (0x47));
            kit::strip (g, r.getX() + 7.5f, r.getBottom() - 2.9f, r.getWidth() - 15.0f, 1.2f, kit::black (0x59));
        }

        // Disabled is tested first, so a button that is both on and disabled still gets the faded
        // ink.
        const auto ink = ! b.enabled ? alpha (vx::muted, 0x73) : b.on ? vx::ink : vx::text;
        if (b.label.isNotEmpty())
        {
            auto textX = r.getX() + 10.5f;
            if (b.icon.isNotEmpty())
            {
                drawIcon (g, b.icon, { textX, r.getY() + r.getHeight() / 2.0f - 8.5f, 17.0f, 17.0f }, ink);
                textX += 23.0f;
            }
            // What remains after the 10.5 inset, the icon with its gap (17 + 6) if there is one,
            // and a margin of 6 on the right. A button too narrow for that shows no label.
            const auto textW = r.getRight() - 0.5f - textX - 6.0f;
            if (textW > 0.0f)
            {
                g.setColour (ink);
                g.setFont (kit::bold (15.81f));
                fitted (g, b.label, { textX, r.getY() + 0.5f, textW, r.getHeight() - 1.0f },
                        b.icon.isNotEmpty() ? juce::Justification::centredLeft : juce::Justification::centred, 1, 0.8f);
            }
        }
        else if (f.getWidth() > 0.0f)
        {
            drawIcon (g, b.icon, f.withSizeKeepingCentre (19.0f, 19.0f), ink);
        }
    }
}

void LaneEditor::paintOverview (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float width = std::max (w - 216.0f, 0.0f);
    const juce::Rectangle<float> band (plotLeft, 104.0f, width, 26.0f);
    g.setColour (vx::well);
    g.fillRoundedRectangle (band, 5.0f);

    const juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (band.toNearestInt());

    const auto end = songEnd();
    const double unitsPerBeat = width / std::max (end, 1.0);

    // A line every 16 beats, brighter every 64; fewer when they would crowd.
    const double stride = sparseStride (16.0, 16.0 * unitsPerBeat);
    for (double beat = 0.0; beat <= end; beat += stride)
    {
        g.setColour (kit::white (std::fmod (beat, 64.0) == 0.0 ? 0x1f : 0x0d));
        g.fillRect (juce::Rectangle<float> (plotLeft + (float) (beat * unitsPerBeat), 104.0f, 1.0f, 26.0f));
    }

    // The curve is sampled about once per unit of width, so the path's length depends on the
    // window and not on how many points the lane holds.
    const int segments = std::max ((int) width, 8);
    for (const auto& row : lanes)
    {
        // The clip's curve stands in for the recorded one only if it has points. Without them the
        // recorded curve is drawn, still in the warm colour, which depends on fl alone.
        const bool clipDriven = row.fl && ! row.flPts.empty();
        const auto& pts = clipDriven ? row.flPts : row.pts;
        if (pts.empty())
            continue;

        juce::Path path;
        // Value 0 lies at 126 and value 1 at 108, which leaves 4 units free at the top and bottom
        // of the band.
        path.startNewSubPath (plotLeft, 126.0f - 18.0f * AutoRec::valueAtPts (pts, row.stepped, 0.0));
        for (int i = 1; i <= segments; ++i)
            path.lineTo (plotLeft + (float) i * width / (float) segments,
                         126.0f - 18.0f * AutoRec::valueAtPts (pts, row.stepped, end * i / segments));
        g.setColour (alpha (row.fl ? vx::warm : vx::accent, row.lane == selLane ? 0xe6 : 0x73));
        g.strokePath (path, juce::PathStrokeType (1.0f));
    }

    const auto x0 = plotLeft + (float) (viewStart / end) * width;
    const auto x1 = plotLeft + (float) (viewEnd / end) * width;
    // At least 6 units wide so that it stays visible: 2 beats of a 1600 beat song on an 800 unit
    // band would be 1 unit. The band's clip cuts what sticks out at the end.
    const juce::Rectangle<float> window (x0, 105.0f, std::max (x1 - x0, 6.0f), 24.0f);
    g.setColour (alpha (vx::accent, 0x24));
    g.fillRoundedRectangle (window, 4.0f);
    g.setColour (vx::accent);
    g.drawRoundedRectangle (window, 4.0f, 1.5f);

    const auto hx = plotLeft + (float) (headNow() / end) * width;
    g.setColour (vx::rec);
    g.fillRect (juce::Rectangle<float> (hx - 0.75f, 104.0f, 1.5f, 26.0f));
}

void LaneEditor::paintRuler (juce::Graphics& g, double head)
{
    const float w = (float) getWidth();
    kit::fill (g, plotLeft, 134.0f, w - 216.0f, 28.0f, 5.0f,
               kit::white (mouseIn (plotLeft, 134.0f, w - 20.0f, 161.0f) ? 0x14 : 0x0a));

    const double p = plotW() / std::max (viewEnd - viewStart, 0.000001);
    int k = 1;
    // k is the number of bars between labels, doubled until they are 44 units apart. At 5 units
    // per beat a bar is 20 wide, so k goes 1, 2, 4 and the labels read 1, 5, 9.
    while (k < 256 && 4.0 * k * p < 44.0)
        k *= 2;
    // When k stops at 256 and the view is wider still, the second stride takes over. Both are
    // powers of two, so the larger is a multiple of k and its lines still pass the label test.
    const double stride = std::max ((double) k, sparseStride (1.0, 4.0 * p));

    const auto boldFont = kit::bold (15.52f);
    const auto semiFont = kit::semi (14.0f);
    const auto first = std::max (std::floor (viewStart / 4.0), 0.0);
    // Starts at a multiple of the stride rather than at the view's edge, so labels stay on the
    // same bars while the view moves: from bar index 5 with stride 4 the first is 8.
    for (double b = std::ceil (first / stride) * stride; 4.0 * b <= viewEnd; b += stride)
    {
        const auto x = (float) xOf (4.0 * b);
        // The bar that begins left of the view is still visited, since some of its beats may be in
        // sight, but it gets no label. Testing against 195 instead of 196 lets through a line that
        // rounding put just short of the edge.
        if (x >= 195.0f && std::fmod (b, (double) k) == 0.0)
        {
            g.setColour (vx::text);
            g.fillRect (juce::Rectangle<float> (x, 138.0f, 1.0f, 24.0f));
            g.setFont (boldFont);
            g.drawText (juce::String ((juce::int64) b + 1), juce::Rectangle<float> (x + 4.0f, 134.0f, 60.0f, 20.0f),
                        juce::Justification::centredLeft, false);
        }
        // From 30 units per beat a bar is at least 120 wide, so the stride is 1 and no bar's beats
        // are skipped. The labels, such as 5.2 for the second beat of bar 5, wait for 60 units per
        // beat.
        if (p >= 30.0)
            for (int j = 1; j <= 3; ++j)
            {
                const auto bx = (float) xOf (4.0 * b + j);
                if (bx < plotLeft || bx > w - 20.0f)
                    continue;
                g.setColour (vx::muted);
                g.fillRect (juce::Rectangle<float> (bx, 155.0f, 1.0f, 7.0f));
                if (p >= 60.0)
                {
                    g.setFont (semiFont);
                    g.drawText (juce::String ((juce::int64) b + 1) + "." + juce::String (j + 1),
                                juce::Rectangle<float> (bx + 3.0f, 136.0f, 40.0f, 18.0f), juce::Justification::centredLeft, false);
                }
            }
    }

    if (viewStart <= head && head <= viewEnd)
    {
        const auto x = (float) xOf (head);
        juce::Path marker;
        marker.addTriangle (x - 7.0f, 138.0f, x + 7.0f, 138.0f, x, 162.0f);
        g.setColour (vx::rec);
        g.fillPath (marker);
    }
}

void LaneEditor::paintScrollbar (juce::Graphics& g)
{
    // The same half unit as in the mouse code, so the bar is drawn exactly when it can be grabbed.
    if (maxScroll() <= 0.5f)
        return;
    const float w = (float) getWidth(), h = (float) getHeight();
    const bool inColumn = mouseIn (w - 36.0f, laneTop, w - 20.0f, h - 42.0f);
    const bool dragging = dragState == scrollLanes;
    kit::fill (g, w - 33.0f, 168.0f, 10.0f, avail() - 4.0f, 5.0f, kit::black (dragging || inColumn ? 0x73 : 0x4c));
    const auto thumb = barThumb();
    // A drag keeps the thumb fully lit even when the mouse strays out of the column.
    g.setColour (vx::accent.withMultipliedAlpha (dragging ? 1.0f : inColumn ? 0.85f : 0.6f));
    g.fillRoundedRectangle (thumb, thumb.getWidth() / 2.0f);
}

void LaneEditor::paintLane (juce::Graphics& g, int row)
{
    const int top = rowTop (row);
    const int ch = cardH();
    const float H = (float) getHeight();
    // Rows wholly above or below the lane area return before any work is done. Below a height of
    // 209 that area, from 166 to the height minus 42, is empty.
    if (top + ch <= laneTop || top >= H - 42.0f || ch <= 0 || getWidth() < 57 || getHeight() < 209)
        return;

    const auto& data = lanes[(size_t) row];
    const bool isSel = data.lane == selLane;
    const float ftop = (float) top, fch = (float) ch;
    const float pw = (float) plotW();

    // Header card.
    kit::fill (g, 20.0f, ftop, 168.0f, fch, 8.0f, isSel ? vx::cardSel : vx::card);
    if (isSel)
        kit::outline (g, 20.75f, ftop + 0.75f, 166.5f, fch - 1.5f, 8.0f, 1.5f, vx::accent);

    g.setColour (vx::text);
    g.setFont (kit::bold (16.1f));
    fitted (g, data.name, { 30.0f, ftop + 6.0f, 122.0f, 36.0f }, juce::Justification::topLeft, 2, 0.8f);

    // The header's value comes from the curve that has priority: the clip's if it has points,
    // otherwise the recorded one. With neither there is no value to show.
    const auto& shownList = data.fl && ! data.flPts.empty() ? data.flPts : data.pts;
    if (! shownList.empty())
    {
        g.setColour (vx::accent);
        g.setFont (kit::semi (15.52f));
        g.drawText (rec.valueText (data.lane, AutoRec::valueAtPts (shownList, data.stepped, headNow())),
                    juce::Rectangle<float> (30.0f, ftop + 44.0f, 148.0f, 18.0f), juce::Justification::centredLeft, true);
    }

    if (data.fl)
    {
        const auto badge = flBadge (row);
        g.setColour (badge.contains (mousePos.toFloat()) ? vx::warm.brighter (0.3f) : vx::warm);
        g.fillRoundedRectangle (badge, 4.0f);
        g.setColour (vx::ink);
        g.setFont (kit::bold (14.0f));
        g.drawText (text ("FL CLIP FIRST", "CLIP FL D'ABORD"), badge, juce::Justification::centred, false);
    }

    {
        const auto cross = headCross (row);
        g.setColour (cross.contains (mousePos) ? vx::text : vx::muted);
        g.drawLine (166.0f, ftop + 12.0f, 176.0f, ftop + 22.0f, 1.6f);
        g.drawLine (176.0f, ftop + 12.0f, 166.0f, ftop + 22.0f, 1.6f);
    }

    // Plot.
    const juce::Rectangle<float> plot (plotLeft, ftop, pw, fch);
    g.setColour (vx::well);
    g.fillRoundedRectangle (plot, 6.0f);

    // Stays in force to the end of the method, so the points, the guides and the readout are all
    // cut at the plot's edge.
    const juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (plot.toNearestInt());

    const double p = pw / std::max (viewEnd - viewStart, 0.000001);
    const auto first = std::max (std::floor (viewStart / 4.0), 0.0);
    const double barStride = sparseStride (1.0, 4.0 * p);
    for (double b = std::ceil (first / barStride) * barStride; 4.0 * b <= viewEnd; b += barStride)
    {
        const auto x = (float) xOf (4.0 * b);
        // Tints every second bar, but only while no bar is left out; with a larger stride the
        // bands would no longer alternate.
        if (barStride == 1.0 && std::fmod (b, 2.0) == 1.0)
        {
            g.setColour (kit::white (0x06));
            g.fillRect (juce::Rectangle<float> (x, ftop, (float) xOf (4.0 * b + 4.0) - x, fch));
        }
        g.setColour (kit::white (0x29));
        g.fillRect (juce::Rectangle<float> (x, ftop, 1.0f, fch));
        if (p >= 12.0)
        {
            g.setColour (kit::white (0x12));
            for (int j = 1; j <= 3; ++j)
                g.fillRect (juce::Rectangle<float> ((float) xOf (4.0 * b + j), ftop, 1.0f, fch));
        }
    }

    const auto step = grid();
    if ((gridIndex == 3 || gridIndex == 4) && p * step >= 9.0)
    {
        g.setColour (kit::white (0x08));
        // Starting from a multiple of the step ties the lines to the song, so they do not slide
        // when the view moves. The test for 9 units between lines also bounds this loop.
        for (auto beat = std::ceil (viewStart / step) * step; beat <= viewEnd; beat += step)
        {
            // Skips whole beats. The small offset makes a beat that rounding left at 2.9999999
            // count as 3: its fraction is then below 0.000002, while 3.25 gives 0.250001 and is
            // drawn.
            const auto fraction = beat + 0.000001 - std::floor (beat + 0.000001);
            if (fraction > 0.000002)
                g.fillRect (juce::Rectangle<float> ((float) xOf (beat), ftop, 1.0f, fch));
        }
    }

    // Value guides.
    const float valTop = ftop + 12.0f, vh = valH();
    for (const float v : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
    {
        const float y = valTop + vh - v * vh;
        // The dashes are collected and filled in one call. They never overlap, so the list need
        // not check them against each other.
        juce::RectangleList<float> dashes;
        for (float x = plotLeft; x < plotLeft + pw; x += 6.0f)
            dashes.addWithoutMerging ({ x, y, 3.0f, 1.0f });
        g.setColour (kit::white (v == 0.5f ? 0x14 : 0x0b));
        g.fillRectList (dashes);
        if (v == 0.0f || v == 0.5f || v == 1.0f)
        {
            g.setColour (alpha (vx::muted, 0xd9));
            g.setFont (kit::semi (14.0f));
            // The label for 1 hangs below its line and the others sit above theirs, so the top and
            // bottom labels both stay inside the value area.
            g.drawText (rec.valueText (data.lane, v), juce::Rectangle<float> (200.0f, v == 1.0f ? y : y - 13.0f, 90.0f, 13.0f),
                        juce::Justification::centredLeft, false);
        }
    }

    // Curves.
    const auto endBeat = beatOf (plotLeft + pw);
    const juce::Rectangle<float> area (plotLeft, valTop, pw, vh);
    const juce::PathStrokeType stroke22 (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    if (! data.pts.empty())
    {
        const auto path = curvePath (data.pts, data.stepped, viewStart, endBeat, area);
        if (! data.fl)
        {
            // The fill needs a closed outline along the bottom, so it is made on a copy; closing
            // the original would make the stroke run around the edges as well.
            auto under = path;
            under.lineTo (plotLeft + pw, valTop + vh);
            under.lineTo (plotLeft, valTop + vh);
            under.closeSubPath();
            g.setGradientFill (juce::ColourGradient (alpha (vx::accent, isSel ? 0x38 : 0x1f), 0.0f, valTop,
                                                     alpha (vx::accent, 0), 0.0f, valTop + vh, false));
            g.fillPath (under);
            g.setColour (isSel ? vx::accent : alpha (vx::accent, 0xcc));
            g.strokePath (path, stroke22);
        }
        else
        {
            // With fl set, the recorded curve is thin, grey and unfilled, because the clip comes
            // before it. The clip's own curve is drawn afterwards and lies on top.
            g.setColour (alpha (vx::muted, 0x8c));
            g.strokePath (path, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }
    if (! data.flPts.empty())
    {
        g.setColour (vx::warm);
        g.strokePath (curvePath (data.flPts, data.stepped, viewStart, endBeat, area),
                      juce::PathStrokeType (2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // Visible points: found by bisection, so a long lane costs what is in view.
    const auto& pts = data.pts;
    const auto byPos = [] (const AutoRec::Pt& a, double b) { return a.pos < b; };
    // Needs the points sorted by position. lo is the first point at or after the view's start, hi
    // is one past the last at or before its end: for points at 0, 4, 8, 12 and a view from 4 to 8,
    // lo is 1 and hi is 3.
    const int lo = (int) (std::lower_bound (pts.begin(), pts.end(), viewStart, byPos) - pts.begin());
    const int hi = (int) (std::upper_bound (pts.begin(), pts.end(), endBeat, [] (double b, const AutoRec::Pt& a) { return b < a.pos; })
                          - pts.begin());
    const int m = hi - lo;
    // Points count as sparse while they average more than 7 units each, so fewer than 100 on a 700
    // unit plot. Beyond that only selected or hovered points are drawn, and no handles.
    const bool sparse = (float) m < pw / 7.0f;
    const bool hoverHere = row == hoverRow;

    if (sparse && (isSel || hoverHere) && pts.size() >= 2)
    {
        // Handle i belongs to the passage from point i to i + 1, so the last point has none. The
        // loop starts one before lo because a passage can enter the view from a point to its left.
        const int last = std::min (hi, (int) pts.size() - 2);
        for (int i = std::max (lo - 1, 0); i <= last; ++i)
        {
            juce::Point<float> c;
            if (! handleAt (row, i, c))
                continue;
            bool hot = false;
            float r = 5.0f;
            if (hoverHere && i == hoverHandle)
                hot = true, r = 6.5f;
            else if (dragState == bendPassage && isSel && i == bendSeg)
                hot = true, r = 6.5f;
            g.setColour (kit::black (0xa6));
            g.fillEllipse (c.x - r - 1.0f, c.y - r - 1.0f, 2.0f * r + 2.0f, 2.0f * r + 2.0f);
            g.setColour (hot ? juce::Colours::white : alpha (vx::accent, 0xe6));
            g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, 1.6f);
        }
    }

    for (int i = lo; i < hi; ++i)
    {
        // The flags describe the selected lane alone and may be shorter than its points, so both
        // are checked before the index is used.
        const bool sel = isSel && (size_t) i < selected.size() && selected[(size_t) i] != 0;
        const bool hov = hoverHere && i == hoverPoint;
        if (! (sel || hov || sparse))
            continue;
        const auto& pt = pts[(size_t) i];
        const float r = hov ? 6.5f : sel ? 5.5f : 4.5f;
        const float cx = (float) xOf (pt.pos), cy = yOf (row, pt.value);
        g.setColour (kit::black (0x99));
        g.fillEllipse (cx - r - 1.5f, cy - r - 1.5f, 2.0f * r + 3.0f, 2.0f * r + 3.0f);
        g.setColour (sel ? juce::Colours::white : data.fl ? vx::muted : vx::accent);
        g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
        // The short dash marks a point whose passage holds its value. Lanes that are stepped
        // throughout do without it.
        if (pt.shape >= 4.5f && ! data.stepped)
        {
            g.setColour (kit::white (0xb2));
            g.fillRect (juce::Rectangle<float> (cx + r + 2.0f, cy - 0.75f, 6.0f, 1.5f));
        }
    }

    // moveDrag sets both guides again at each event and uses a negative number for none, so a
    // guide vanishes as soon as the point leaves its snap position.
    if (isSel && dragState == movePoints)
    {
        g.setColour (alpha (vx::accent, 0xbf));
        if (snapGuide >= 0.0)
        {
            const auto x = (float) xOf (snapGuide) - 0.75f;
            juce::RectangleList<float> dashes;
            for (float y = ftop; y < ftop + fch; y += 7.0f)
                dashes.addWithoutMerging ({ x, y, 1.5f, 4.0f });
            g.fillRectList (dashes);
        }
        if (magnetValue >= 0.0f)
        {
            const auto y = valTop + vh - magnetValue * vh - 0.75f;
            juce::RectangleList<float> dashes;
            for (float x = plotLeft; x < plotLeft + pw; x += 7.0f)
                dashes.addWithoutMerging ({ x, y, 4.0f, 1.5f });
            g.fillRectList (dashes);
        }
    }

    // Called last so that the readout covers the curve and the points.
    paintReadout (g, row, top, valTop);
}

void LaneEditor::paintReadout (juce::Graphics& g, int row, int top, float valTop)
{
    const auto& data = lanes[(size_t) row];
    const bool isSel = data.lane == selLane;
    const bool editing = dragState == movePoints || dragState == pencilStroke;
    const float pw = (float) plotW(), fch = (float) cardH(), vh = valH();
    const bool mouseInPlot = mousePos.x >= plotLeft && mousePos.x <= plotLeft + pw && mousePos.y >= top && mousePos.y < top + fch;
    // While a point is moved or the pencil draws, the readout stays with the selected lane even if
    // the mouse leaves it. Otherwise it follows the hovered lane and needs the mouse inside the
    // plot.
    if (! (editing ? isSel : (row == hoverRow && mouseInPlot)))
        return;

    double beat = beatOf (mousePos.x);
    // The reverse of the mapping used for drawing: with valTop = 178 and vh = 100, a mouse at 203
    // reads (278 - 203) / 100 = 0.75. Above or below the area the value stays at 1 or 0.
    float value = juce::jlimit (0.0f, 1.0f, (valTop + vh - (float) mousePos.y) / std::max (vh, 1.0f));
    const auto& pts = data.pts;
    if (dragState == movePoints && grabPoint >= 0)
    {
        // Shows the moved point's own place, which snapping can make differ from the mouse. It is
        // looked up by movedBeat among the selected points, because grabPoint is an index into the
        // points as they were at the press. If none matches, the mouse position stands.
        for (size_t i = 0; i < pts.size() && i < selected.size(); ++i)
            if (selected[i] != 0 && std::abs (pts[i].pos - movedBeat) <= 1e-9)
            {
                beat = pts[i].pos;
                value = pts[i].value;
                break;
            }
    }
    else if (dragState == idle && hoverPoint >= 0 && hoverPoint < (int) pts.size())
    {
        beat = pts[(size_t) hoverPoint].pos;
        value = pts[(size_t) hoverPoint].value;
    }

    const float y = valTop + vh - value * vh;
    g.setColour (kit::white (0x2e));
    g.fillRect (juce::Rectangle<float> ((float) xOf (beat) - 0.5f, (float) top, 1.0f, fch));
    g.fillRect (juce::Rectangle<float> (plotLeft, y - 0.5f, pw, 1.0f));

    // The value as the control will take it.
    float shown = value;
    // The editor's snapshot carries the lane index, so it is checked against the recorder's list,
    // and the parameter against null, before either is used. Without a parameter the unrounded
    // value is shown.
    if ((size_t) data.lane < rec.lanes.size() && rec.lanes[(size_t) data.lane].param != nullptr)
    {
        const auto& param = *rec.lanes[(size_t) data.lane].param;
        const int steps = param.getNumSteps();
        // A switch turns on from 0.5. A stepped control goes to its nearest step: with 5 steps,
        // 0.6 * 4 = 2.4 rounds to 2 and shows as 0.5. Requiring two steps avoids dividing by zero.
        if (param.isBoolean())
            shown = value >= 0.5f ? 1.0f : 0.0f;
        else if (param.isDiscrete() && steps >= 2 && steps <= 4095)
            shown = (float) std::round (value * (float) (steps - 1)) / (float) (steps - 1);
    }

    const auto label = rec.valueText (data.lane, shown) + "  " + juce::String::fromUTF8 ("·") + "  " + posOf (beat);
    const auto font = kit::bold (15.23f);
    const float w = font.getStringWidthFloat (label) + 18.0f;
    // Centred on the mouse but kept inside the plot. The right limit is applied last, so a label
    // wider than the plot loses its beginning, not its end.
    const float x = std::min (std::max ((float) mousePos.x - w / 2.0f, plotLeft), plotLeft + pw - w);
    // The box goes below the mouse in the upper half of the lane and above it in the lower half,
    // so the clip does not cut it off needlessly. The gap is 11 either way: 33 is the box's height
    // of 22 plus 11.
    const float by = (float) mousePos.y < valTop + vh / 2.0f ? (float) mousePos.y + 11.0f : (float) mousePos.y - 33.0f;

    g.setColour (alpha (themed (0xFF17181B), 0xf2));
    g.fillRoundedRectangle (x, by, w, 22.0f, 6.0f);
    g.setColour (vx::accent);
    g.drawRoundedRectangle (x + 0.5f, by + 0.5f, w - 1.0f, 21.0f, 6.0f, 1.0f);
    g.setFont (font);
    g.drawText (label, juce::Rectangle<float> (x, by, w, 22.0f), juce::Justification::centred, true);
}
} // namespace tarven::autodraw
