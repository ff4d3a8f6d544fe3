// The timeline editor's toolbar: 21 button records built afresh from the
// editor's state for every paint and mouse event, and the view operations
// the buttons and keys share.

#include "autodraw/LaneEditor.h"

#include "core/Settings.h"

#include <algorithm>
#include <cmath>

namespace tarven::autodraw
{
namespace
{
/** Cuts pieces off one side of a strip, each its nominal width or what is left. */
struct Strip
{
    // The part still uncut: y and h stay fixed, a cut from the left moves x and shrinks w, a cut
    // from the right only shrinks w.
    int x, y, w, h;

    juce::Rectangle<int> fromLeft (int width)
    {
        // Once the strip is used up, further pieces come out with zero width, so w never drops
        // below zero as long as it starts at zero or more.
        const int used = std::min (width, w);
        juce::Rectangle<int> r (x, y, used, h);
        x += used;
        w -= used;
        return r;
    }

    juce::Rectangle<int> fromRight (int width)
    {
        const int used = std::min (width, w);
        // w shrinks first so that x + w is the left edge of the piece: with x 20 and w 960, a 40
        // wide cut leaves 920 and starts at 940.
        w -= used;
        return { x + w, y, used, h };
    }
};
} // namespace

// Cuts the bounds from the current width and binds each action to this editor, so a list must not
// outlive the editor, nor be kept across a change of size or state.
std::vector<LaneEditor::Btn> LaneEditor::buttons()
{
    const bool fr = pelto::Settings::french();
    // The texts hold accented letters and arrows, so they must go through fromUTF8 rather than the
    // plain char constructor.
    const auto t = [fr] (const char* en, const char* french) { return juce::String::fromUTF8 (fr ? french : en); };

    std::vector<Btn> list;
    list.reserve (21);
    const auto add = [&list] (juce::Rectangle<int> r, const char* icon, juce::String label, juce::String tip, bool on,
                              bool enabled, std::function<void()> action) {
        list.push_back ({ icon, std::move (label), std::move (tip), r, on, enabled, std::move (action) });
    };

    // Leaves 20 pixels on either side; the clamp keeps a very narrow editor from starting the
    // strips with a negative width.
    const int inner = std::max (0, getWidth() - 40);
    const auto span = viewEnd - viewStart;
    const bool laneShown = rowOfLane (selLane) >= 0;
    const bool anySelected = std::find (selected.begin(), selected.end(), (uint8_t) 1) != selected.end();

    Strip left { 20, 16, inner, 40 };
    add (left.fromLeft (92), "chevronL", t ("Back", "Retour"), t ("Back to the plugin (Esc).", "Revenir au plugin (Échap)."),
         false, true, [this] { close(); });
    // A cut whose result is dropped is a gap, so the order of these calls is the order on screen.
    left.fromLeft (14);
    add (left.fromLeft (40), "select", {}, t ("ARROW (V): select, move, bend points.", "FLÈCHE (V) : choisir, déplacer, courber les points."),
         tool == 0, true, [this] { tool = 0; repaint(); });
    left.fromLeft (8);
    add (left.fromLeft (40), "pencil", {},
         t ("PENCIL (P): draw by dragging, one point per grid step; right-click = erase.",
            "CRAYON (P) : dessiner en glissant, un point par pas de grille ; clic droit = gommer."),
         tool == 1, true, [this] { tool = 1; repaint(); });
    left.fromLeft (14);
    add (left.fromLeft (90), "magnet", t ("Snap", "Aimant"),
         t ("Snap: points land on the grid. Alt while dragging = no snap.",
            "Aimant : les points se posent sur la grille. Alt en glissant = sans aimant."),
         snap, true, [this] { snap = ! snap; });
    left.fromLeft (8);
    add (left.fromLeft (88), "", t ("Grid ", "Grille ") + gridName(),
         t ("The grid, snap and pencil step.", "Le pas de la grille, de l'aimant et du crayon."), false, true, [this] { gridMenu(); });
    left.fromLeft (8);
    add (left.fromLeft (100), "smooth", t ("Shape", "Forme"),
         t ("Shape of the chosen passages (or the whole line): single curve, smooth (S) or hold.",
            "Forme des passages choisis (ou de toute la ligne) : courbe simple, lisse (S) ou palier."),
         false, laneShown, [this] {
             // Asked again at the click, since laneShown was worked out when the record was built.
             if (rowOfLane (selLane) >= 0)
                 shapeMenu();
         });
    left.fromLeft (8);
    add (left.fromLeft (108), "feather", t ("Simplify", "Simplifier"),
         t ("Keeps the same curve with far fewer points: easier to edit (chosen line, or all).",
            "Garde la même courbe avec beaucoup moins de points : plus facile à régler (ligne choisie, ou toutes)."),
         false, ! lanes.empty(), [this] { simplify(); });
    left.fromLeft (8);
    add (left.fromLeft (108), "sliders", t ("+ Control", "+ Réglage"), t ("Add a control to draw here.", "Ajouter un réglage à dessiner ici."),
         false, true, [this] { addLaneMenu(); });
    left.fromLeft (8);
    add (left.fromLeft (40), "trash", {}, t ("Erase the chosen points (Del).", "Effacer les points choisis (Suppr)."), false, anySelected,
         [this] { deleteSelection(); });

    // Cut from its own full strip, not from what the left group leaves: 782 pixels on the left and
    // 86 here need an inner width of 868 to stay apart.
    Strip right { 20, 16, inner, 40 };
    add (right.fromRight (40), "redo", {}, t ("Redo (Ctrl+Y).", "Refaire (Ctrl+Y)."), false, ! rec.redo.empty(), [this] {
        rec.stepUndo (rec.redo, rec.undo);
        refresh (true);
    });
    right.fromRight (6);
    add (right.fromRight (40), "undo", {}, t ("Undo (Ctrl+Z).", "Annuler (Ctrl+Z)."), false, ! rec.undo.empty(), [this] {
        rec.stepUndo (rec.undo, rec.redo);
        refresh (true);
    });

    // Cut from the right, so the first button added is the outermost and the row reads in reverse
    // of this code.
    Strip row2 { 20, 64, inner, 34 };
    add (row2.fromRight (40), "target", {}, t ("Follow playback (the page turns with it).", "Suivre la lecture (la page tourne avec elle)."),
         follow, true, [this] {
             // Turning it on moves the view at once; turning it off leaves the view where it is.
             follow = ! follow;
             if (follow)
                 jumpToHead();
             repaint();
         });
    row2.fromRight (4);
    add (row2.fromRight (40), "fit", {}, t ("See everything recorded (End).", "Voir tout ce qui est enregistré (Fin)."), false, true,
         [this] { fitAll(); });
    row2.fromRight (4);
    add (row2.fromRight (40), "plus", {}, t ("Zoom in (wheel).", "Zoomer (molette)."), false, true, [this] { zoomAboutMiddle (0.6); });
    row2.fromRight (4);
    // The reciprocal of 0.6, so one step out undoes one step in unless a limit cut either short.
    add (row2.fromRight (40), "minus", {}, t ("Zoom out (wheel).", "Dézoomer (molette)."), false, true,
         [this] { zoomAboutMiddle (1.6666666666666667); });
    row2.fromRight (12);
    add (row2.fromRight (40), "", juce::String::fromUTF8 ("»"),
         t ("Forward one passage (4 bars) · Page Down", "Avancer d'un passage (4 mesures) · Page ↓"), false, true,
         [this] { scrollBy (16.0); });
    row2.fromRight (4);
    // Scroll amounts are in beats, with four beats to the bar.
    add (row2.fromRight (34), "chevronR", {}, t ("Forward one bar · →", "Avancer d'une mesure · →"), false, true, [this] { scrollBy (4.0); });
    row2.fromRight (4);
    add (row2.fromRight (34), "chevronL", {}, t ("Back one bar · ←", "Reculer d'une mesure · ←"), false, true, [this] { scrollBy (-4.0); });
    row2.fromRight (4);
    add (row2.fromRight (40), "", juce::String::fromUTF8 ("«"),
         t ("Back one passage (4 bars) · Page Up", "Reculer d'un passage (4 mesures) · Page ↑"), false, viewStart > 0.0,
         [this] { scrollBy (-16.0); });
    row2.fromRight (4);
    add (row2.fromRight (40), "play", {}, t ("Go to the playhead.", "Aller à la tête de lecture."), false, true, [this] {
        jumpToHead();
        repaint();
    });
    row2.fromRight (4);
    add (row2.fromRight (52), "chevronL", "1", t ("Go to the start of the song (Home).", "Aller au début du morceau, mesure 1 (Début)."),
         false, viewStart > 0.0, [this, span] {
             // span was copied when the list was built, so this keeps the zoom only if the view
             // has not changed since.
             viewStart = 0.0;
             viewEnd = span;
             follow = false;
         });
    return list;
}

bool LaneEditor::pressToolbar (juce::Point<int> p)
{
    // The returned list lives until the loop ends, so the button being run stays valid even when
    // its action changes the lanes.
    for (auto& b : buttons())
        if (b.bounds.contains (p))
        {
            if (b.enabled && b.action)
            {
                b.action();
                // Some actions, such as the snap toggle, change state without a repaint of their
                // own and rely on this one.
                repaint();
            }
            // A disabled button still counts as hit; false means the press landed on no button.
            return true;
        }
    return false;
}

void LaneEditor::jumpToHead()
{
    const auto span = viewEnd - viewStart;
    // Starts one bar before the bar holding the playhead: at beat 18.5 the view starts at 12, and
    // within the first two bars at 0.
    viewStart = std::max (0.0, 4.0 * std::floor (headNow() / 4.0) - 4.0);
    viewEnd = viewStart + span;
}

void LaneEditor::zoomAboutMiddle (double factor)
{
    const auto span = viewEnd - viewStart;
    const auto c = (viewStart + viewEnd) / 2.0;
    const auto s = juce::jlimit (0.5, kWidestSpan, factor * span);
    // The 1e-6 floor avoids dividing by zero on an empty view. When the start is held at 0, the
    // end still lies a full s later, so the middle shifts instead of the span.
    viewStart = std::max (0.0, c - (c - viewStart) / std::max (span, 1e-6) * s);
    viewEnd = viewStart + s;
    repaint();
}

void LaneEditor::scrollBy (double beats)
{
    const auto span = viewEnd - viewStart;
    // Clamped before the end is derived, so the span survives at the song start: 2 to 18 scrolled
    // by -4 gives 0 to 16.
    viewStart = std::max (0.0, viewStart + beats);
    viewEnd = viewStart + span;
    follow = false;
    repaint();
}

// Frames the points from the earliest one to the last change in value, ignoring flat tails. It
// takes each list to be in order of position.
void LaneEditor::fitAll()
{
    if (lanes.empty())
        return;

    bool found = false;
    double start = 0.0, end = 0.0;
    for (const auto& row : lanes)
        for (const auto* list : { &row.pts, &row.flPts })
        {
            if (list->empty())
                continue;
            const auto& pts = *list;
            auto last = pts.front().pos;
            // The empty check above keeps size() - 1 from wrapping. A single point or a flat list
            // never enters the branch, so its end stays at its first point.
            for (size_t i = pts.size() - 1; i > 0; --i)
                if (std::abs (pts[i].value - pts[i - 1].value) >= 1e-5f)
                {
                    last = pts[i].pos;
                    break;
                }
            // The first list sets both ends outright; taking the minimum with the initial 0 would
            // pin the start to the song start.
            start = found ? std::min (start, pts.front().pos) : pts.front().pos;
            end = found ? std::max (end, last) : last;
            found = true;
        }
    if (! found)
        return;

    viewStart = std::max (0.0, 4.0 * std::floor (start / 4.0));
    // Adds a spare bar and shows at least two: points at 5, 10 and 40 with values 0.2, 0.8 and 0.8
    // end at 10, giving a view of 4 to 16.
    viewEnd = std::max (4.0 * std::ceil (end / 4.0) + 4.0, viewStart + 8.0);
    // Zooming never shows more than this either; a wider view would be lines only.
    viewEnd = std::min (viewEnd, viewStart + kWidestSpan);
    follow = false;
    repaint();
}
} // namespace tarven::autodraw
