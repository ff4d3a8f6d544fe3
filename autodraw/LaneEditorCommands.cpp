// The timeline editor's whole operations: passage shapes, simplifying,
// deleting, and the value and point clipboards every editor of the process
// shares. Each change hands the lane's complete new list to the recorder as
// one undo step and reloads the lanes.

#include "autodraw/LaneEditor.h"
#include "autodraw/PointMath.h"

#include "core/Settings.h"
#include "ui/AzertyNumberFilter.h"
#include "ui/TypedValue.h"

#include <algorithm>

namespace tarven::autodraw
{
using Pt = AutoRec::Pt;

namespace
{
constexpr float simplifyTolerance = 0.006f;
// In beats. The shift applied in paste can leave a block end a rounding error off, so both ends
// are tested with this slack, for erasing old points and for flagging new ones.
constexpr double pasteSlack = 0.000001;

// An index outside the flags counts as not selected, so a flag list shorter than the points, or
// the empty one setShape makes for another lane, needs no check by the caller.
bool selectedAt (const std::vector<uint8_t>& flags, int i)
{
    return i >= 0 && (size_t) i < flags.size() && flags[(size_t) i] != 0;
}
} // namespace

// A function-local static, so an editor opened later still finds the value. copyValue fills it and
// copiedFor translates it for the lane that receives it.
LaneEditor::CopiedValue& LaneEditor::copied()
{
    static CopiedValue value;
    return value;
}

// The points keep the positions they had in their own lane; paste shifts them when it uses them.
std::vector<AutoRec::Pt>& LaneEditor::clip()
{
    static std::vector<AutoRec::Pt> points;
    return points;
}

// A point of -1 means no particular point: the selection changes, or the whole line when nothing
// is selected.
void LaneEditor::setShape (int lane, int point, AutoRec::Shape shape)
{
    const int row = rowOfLane (lane);
    if (row < 0)
        return;

    const float code = AutoRec::shapeCode (shape);
    auto pts = lanes[(size_t) row].pts;
    // The flags belong to the selected lane: on another lane they mean nothing.
    const auto marks = lane == selLane ? selected : std::vector<uint8_t>();
    const bool anySelected = std::any_of (marks.begin(), marks.end(), [] (uint8_t f) { return f != 0; });
    // With points 1 and 3 of five selected, a call for point 3 changes both, a call for point 2
    // changes only point 2, and -1 changes 1 and 3.
    const bool wholeSelection = point >= 0 ? selectedAt (marks, point) : anySelected;

    for (int i = 0; i < (int) pts.size(); ++i)
        if (i == point || (wholeSelection && selectedAt (marks, i)) || (point < 0 && ! anySelected))
            pts[(size_t) i].shape = code;

    rec.setPoints (lane, std::move (pts), true);
    refresh (true);
}

void LaneEditor::rdp (const std::vector<Pt>& points, size_t first, size_t last, float tolerance, std::vector<char>& keep)
{
    pointmath::rdp (points, first, last, tolerance, keep);
}

// Works on the selected lane, or on each lane shown when selLane is negative.
void LaneEditor::simplify()
{
    // One undo state is kept before the loop and setPoints is then called with false, so a run
    // over several lanes goes back in a single step.
    rec.keepUndo();

    long before = 0, after = 0;
    for (const auto& row : lanes)
    {
        if (selLane >= 0 && row.lane != selLane)
            continue;

        const auto& pts = row.pts;
        std::vector<Pt> kept;
        // With fewer than three points there is nothing between the ends to drop.
        if (pts.size() < 3)
            kept = pts;
        else if (row.stepped)
            kept = pointmath::thinStepped (pts);
        else
        {
            std::vector<char> keep (pts.size(), 0);
            // Both ends are marked by hand, so the line keeps its start and its finish whatever
            // rdp decides about the points between them.
            keep.front() = keep.back() = 1;
            rdp (pts, 0, pts.size() - 1, simplifyTolerance, keep);
            for (size_t i = 0; i < pts.size(); ++i)
                if (keep[i] != 0)
                    kept.push_back (pts[i]);
        }

        before += (long) pts.size();
        after += (long) kept.size();
        // The lanes are reloaded only after the loop, because the loop is still walking through
        // that list.
        rec.setPoints (row.lane, std::move (kept), false);
    }

    refresh (true);
    // Points have been dropped, so flags set by the old indexes would mark the wrong ones.
    selectLane (selLane, false);
    toast (text ("Simplified: ", "Simplifié : ") + juce::String (before) + juce::String::fromUTF8 (" → ") + juce::String (after)
           + text (" points · ↶ to go back", " points · ↶ pour revenir"));
}

void LaneEditor::deleteSelection()
{
    std::vector<int> indices;
    for (size_t i = 0; i < selected.size(); ++i)
        if (selected[i] != 0)
            indices.push_back ((int) i);
    // An empty selection stops here, so pressing Delete with nothing chosen adds no undo step.
    if (! indices.empty())
        deletePoints (selLane, std::move (indices));
}

// The indices may come in any order and those outside the list are skipped, but they must be
// distinct: a repeated one would also erase the point that moved into the gap.
void LaneEditor::deletePoints (int lane, std::vector<int> indices)
{
    const int row = rowOfLane (lane);
    if (row < 0)
        return;

    auto pts = lanes[(size_t) row].pts;
    std::sort (indices.begin(), indices.end());
    // Erasing runs from the highest index down, so the indexes still to come stay valid. For 1 and
    // 3, point 3 goes first and point 1 has not moved; the other way round, the old point 4 would
    // go.
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        if (*it >= 0 && (size_t) *it < pts.size())
            pts.erase (pts.begin() + *it);

    rec.setPoints (lane, std::move (pts), true);
    refresh (true);
    selectLane (lane, false);
}

// Takes a row, not a lane. A row or point out of range leaves the earlier copy in place.
void LaneEditor::copyValue (int row, int point)
{
    if (point < 0 || row < 0 || row >= (int) lanes.size() || (size_t) point >= lanes[(size_t) row].pts.size())
        return;

    auto& c = copied();
    c.has = true;
    c.lane = lanes[(size_t) row].lane;
    c.value = lanes[(size_t) row].pts[(size_t) point].value;
    // The displayed text is kept beside the 0 to 1 number, because copiedFor reads it to find the
    // same reading on a control with another range.
    c.text = rec.valueText (c.lane, c.value);
    toast (text ("Value copied: ", "Valeur copiée : ") + c.text
           + text ("  ·  right-click a point › Paste the value", "  ·  clic droit sur un point › Coller la valeur"));
}

// Gives the copied value as the given lane should take it: the reading in the text where it can be
// converted, otherwise the same place in the 0 to 1 range.
float LaneEditor::copiedFor (int lane) const
{
    const auto& c = copied();
    // On its own lane the number is returned directly, which avoids the rounding of a trip through
    // text. A lane without a parameter has nothing to convert the text with.
    if (lane == c.lane || lane < 0 || (size_t) lane >= rec.lanes.size() || rec.lanes[(size_t) lane].param == nullptr)
        return c.value;

    auto& param = *rec.lanes[(size_t) lane].param;
    // A number in another unit (decibels on a percentage) is no value of this
    // control: it keeps its place in the range instead.
    if (! AutoRec::isStepped (param) && ! pointmath::sameKindOfUnit (c.text, rec.valueText (lane, param.getValue())))
        return c.value;

    const float x = pelto::ui::typedToNorm (param, c.text);
    // A negative result is taken as text that could not be converted. So 1.2 gives 1.0, while -1
    // falls back to the copied number.
    return x >= 0.0f ? std::min (x, 1.0f) : c.value;
}

// Follows the selection rule of setShape for a given point: a selected point takes the whole
// selection with it, an unselected one changes alone.
void LaneEditor::setValue (int lane, int point, float value)
{
    const int row = rowOfLane (lane);
    if (row < 0 || point < 0 || (size_t) point >= lanes[(size_t) row].pts.size())
        return;

    // Clamped and put on the lane's steps before it is stored, and the message shows this final
    // value, not the one asked for.
    const float v = onSteps (lane, juce::jlimit (0.0f, 1.0f, value));
    auto pts = lanes[(size_t) row].pts;
    const bool wholeSelection = lane == selLane && selectedAt (selected, point);
    for (int i = 0; i < (int) pts.size(); ++i)
        if (i == point || (wholeSelection && selectedAt (selected, i)))
            pts[(size_t) i].value = v;

    rec.setPoints (lane, std::move (pts), true);
    refresh (true);
    toast (text ("Value set: ", "Valeur posée : ") + rec.valueText (lane, v));
}

// Returns as soon as the box is open; the change itself is made later by the callback, through
// setValue.
void LaneEditor::typeValue (int lane, int point)
{
    const int row = rowOfLane (lane);
    if (row < 0 || point < 0 || (size_t) point >= lanes[(size_t) row].pts.size())
        return;

    // This reference is used only before the box opens, since a reload could replace the points
    // behind it. The callback gets a copy of the position.
    const auto& p = lanes[(size_t) row].pts[(size_t) point];
    ValueBox box;
    box.title = text ("Point value", "Valeur du point");
    box.message = text ("Type the value (", "Tape la valeur (") + rec.valueText (lane, 0.0f) + juce::String::fromUTF8 (" … ")
                  + rec.valueText (lane, 1.0f) + ")";
    box.text = rec.valueText (lane, p.value);
    box.ok = "OK";
    box.cancel = text ("Cancel", "Annuler");

    // The lane may be re-recorded or edited while the box is open: the answer
    // goes to the point at the same position, not to whatever has its index.
    const double pos = p.pos;
    // The safe pointer turns null if the editor is deleted while the box is open. Only result 1,
    // the OK button, goes on.
    auto done = [editor = juce::Component::SafePointer<LaneEditor> (this), lane, pos] (int result, const juce::String& typed) {
        if (result != 1 || editor == nullptr || lane < 0 || (size_t) lane >= editor->rec.lanes.size())
            return;
        auto* param = editor->rec.lanes[(size_t) lane].param;
        if (param == nullptr)
            return;
        const float x = pelto::ui::typedToNorm (*param, typed);
        // Gives -1 when the lane has lost its row or no point lies at that position any more; the
        // typed value is then dropped.
        const int index = editor->pointAt (editor->rowOfLane (lane), pos);
        if (x >= 0.0f && index >= 0)
            editor->setValue (lane, index, std::min (x, 1.0f));
    };

    // A set openValueBox takes the place of the alert window and must call done with the same
    // result codes.
    if (openValueBox)
        openValueBox (box, std::move (done));
    else
        showValueBox (box, std::move (done));
}

void LaneEditor::showValueBox (const ValueBox& box, ValueBoxDone done)
{
    auto* window = new juce::AlertWindow (box.title, box.message, juce::MessageBoxIconType::NoIcon, this);
    window->setLookAndFeel (&getLookAndFeel());
    window->addTextEditor ("v", box.text, {});
    if (auto* field = window->getTextEditor ("v"))
        field->setInputFilter (&pelto::ui::AzertyNumberFilter::get(), false);
    // The codes 1 and 0 are what the callback in typeValue tests for.
    window->addButton (box.ok, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton (box.cancel, 0, juce::KeyPress (juce::KeyPress::escapeKey));

    juce::Component::SafePointer<juce::AlertWindow> alive (window);
    valueDialogs.open (window, juce::ModalCallbackFunction::create ([alive, done] (int result) {
        // The window is deleted only after this callback has run, unless the
        // editor closed it: then there is no field left to read.
        done (alive != nullptr ? result : 0, alive != nullptr ? alive->getTextEditorContents ("v") : juce::String());
    }));
}

// Points are copied in list order, so the first is the earliest, which paste relies on. Without a
// valid lane the clipboard stays as it was; with one but no selection it ends up empty.
void LaneEditor::copySel()
{
    const int row = rowOfLane (selLane);
    if (row < 0)
        return;

    auto& points = clip();
    points.clear();
    const auto& pts = lanes[(size_t) row].pts;
    for (size_t i = 0; i < pts.size(); ++i)
        if (selectedAt (selected, (int) i))
            points.push_back (pts[i]);

    if (! points.empty())
        toast (text ("Copied: ", "Copié : ") + juce::String ((int) points.size()) + " points");
}

// The latest selected position, or -1 when nothing is selected.
double LaneEditor::selEnd() const
{
    const int row = rowOfLane (selLane);
    if (row < 0)
        return -1.0;

    double end = -1.0;
    const auto& pts = lanes[(size_t) row].pts;
    for (size_t i = 0; i < pts.size(); ++i)
        if (selectedAt (selected, (int) i))
            end = std::max (end, pts[i].pos);
    return end;
}

// A negative beat means no place was given: the mouse position is used when it is over the lanes,
// otherwise headNow().
void LaneEditor::paste (double beat)
{
    const int row = rowOfLane (selLane);
    const auto& points = clip();
    if (row < 0 || points.empty())
        return;

    double t = beat;
    if (beat < 0.0)
    {
        const auto w = getWidth(), h = getHeight();
        // The inner std::max calls keep the far bounds from falling below the near ones, so a very
        // small window gives an empty area.
        const bool overLanes = mousePos.x >= 196 && mousePos.x < std::max (w - 20, 196)
                               && mousePos.y >= 166 && mousePos.y < std::max (h - 42, 166);
        t = overLanes ? beatOf (mousePos.x) : headNow();
    }
    t = softSnap (std::max (t, 0.0));

    // The first copied point lands on t and the spacing is kept. Points at 4, 5 and 6 pasted at 10
    // get an offset of 6 and end at 12.
    const double offset = t - points.front().pos;
    const double end = points.back().pos + offset;
    const auto inBlock = [t, end] (double pos) { return pos >= t - pasteSlack && pos <= end + pasteSlack; };

    auto pts = lanes[(size_t) row].pts;
    // The block replaces what lies under it: in that example, old points from 10 to 12 go before
    // the new ones are added.
    pts.erase (std::remove_if (pts.begin(), pts.end(), [&inBlock] (const Pt& p) { return inBlock (p.pos); }), pts.end());
    // Each point is a copy, so the clipboard keeps its own positions and can be pasted again.
    for (auto p : points)
    {
        p.pos += offset;
        p.value = onSteps (selLane, juce::jlimit (0.0f, 1.0f, p.value));
        pts.push_back (p);
    }
    std::stable_sort (pts.begin(), pts.end(), [] (const Pt& a, const Pt& b) { return a.pos < b.pos; });

    // Old points inside the block are gone, so whatever lies there now was pasted. The flags are
    // worked out here because pts is moved away next.
    std::vector<uint8_t> pasted (pts.size());
    for (size_t i = 0; i < pts.size(); ++i)
        pasted[i] = inBlock (pts[i].pos) ? 1 : 0;

    rec.setPoints (selLane, std::move (pts), true);
    refresh (true);
    // Set after the reload, so the flags belong to the list now shown.
    selected = std::move (pasted);
    toast (text ("Pasted at bar ", "Collé mesure ") + posOf (t));
}
} // namespace tarven::autodraw
