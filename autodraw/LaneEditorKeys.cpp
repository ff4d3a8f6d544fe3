// The timeline editor's keys. A binding with a modifier wants exactly that
// modifier; the rows are tried in order and the first that matches handles
// the key.

#include "autodraw/LaneEditor.h"

#include <algorithm>

namespace tarven::autodraw
{
namespace
{
// The raw flags also carry the mouse buttons; the mask drops them, so a held button does not spoil
// a key binding.
constexpr int modifierMask = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier
                             | juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::commandModifier;

// A wanted value of 0 means no modifier at all. Extra modifiers fail: Ctrl+Shift+Z does not count
// as Ctrl+Z, which leaves it free for redo.
bool exactly (const juce::ModifierKeys& mods, int wanted)
{
    return (mods.getRawFlags() & modifierMask) == wanted;
}

// Compares letters without regard to case and ignores modifiers; callers that need one test it
// separately.
bool isLetter (const juce::KeyPress& key, char upper)
{
    return juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode()) == (juce::juce_wchar) upper;
}
} // namespace

// Runs one key press as a complete drag through applyMove. The selected lane must have a row, as
// it is not checked here; keyPressed calls this only after finding a selected point.
void LaneEditor::arrowMove (double dt, float dv)
{
    const int row = rowOfLane (selLane);
    // Needed before the move, because applyMove stores its result without an undo step.
    rec.keepUndo();
    dragPts = lanes[(size_t) row].pts;
    // A copy, since applyMove rewrites selected while it places the moved points.
    dragSel = selected;
    grabPoint = -1;
    applyMove (row, dt, dv);
    refresh (true);
}

// Returning true consumes the key. The command bindings come before the plain letters, so Ctrl+V
// pastes before the V of the tool keys is tried.
bool LaneEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();
    constexpr int cmd = juce::ModifierKeys::commandModifier;
    constexpr int shift = juce::ModifierKeys::shiftModifier;
    const bool command = exactly (mods, cmd);
    const bool commandShift = exactly (mods, cmd | shift);

    if (code == juce::KeyPress::escapeKey)
    {
        // Shift+Escape and the like are left to whoever else wants them.
        if (! exactly (mods, 0))
            return false;
        close();
        return true;
    }

    if (command && isLetter (key, 'Z'))
    {
        rec.stepUndo (rec.undo, rec.redo);
        refresh (true);
        return true;
    }
    if ((command && isLetter (key, 'Y')) || (commandShift && isLetter (key, 'Z')))
    {
        // The same call as for undo, with the two histories swapped.
        rec.stepUndo (rec.redo, rec.undo);
        refresh (true);
        return true;
    }
    if (command && isLetter (key, 'A'))
    {
        if (rowOfLane (selLane) >= 0)
            selectLane (selLane, true);
        repaint();
        return true;
    }

    const int selRow = rowOfLane (selLane);
    // Gives -1 without a row or a selected point. The search stops at the shorter of flags and
    // points, so the index is valid in the lane.
    const auto firstSelected = [this, selRow] {
        if (selRow < 0)
            return -1;
        const auto n = std::min (selected.size(), lanes[(size_t) selRow].pts.size());
        const auto it = std::find (selected.begin(), selected.begin() + (long) n, (uint8_t) 1);
        return it == selected.begin() + (long) n ? -1 : (int) (it - selected.begin());
    };

    if (commandShift && isLetter (key, 'C'))
    {
        if (hoverRow >= 0 && hoverRow < (int) lanes.size() && hoverPoint >= 0 && hoverPoint < (int) lanes[(size_t) hoverRow].pts.size())
        {
            copyValue (hoverRow, hoverPoint);
        }
        else
        {
            // With no point under the mouse, the first selected one is copied, but only if the
            // mouse is over no row or over the selected one.
            const int row = hoverRow >= 0 ? hoverRow : selRow;
            const int point = firstSelected();
            if (row >= 0 && row == selRow && point >= 0)
                copyValue (row, point);
        }
        return true;
    }
    if (commandShift && isLetter (key, 'V'))
    {
        const int point = firstSelected();
        // One index is enough: the point is selected, so setValue spreads the value over the whole
        // selection.
        if (point >= 0 && copied().has)
            setValue (selLane, point, copiedFor (selLane));
        return true;
    }
    if (command && isLetter (key, 'C'))
    {
        copySel();
        return true;
    }
    if (command && isLetter (key, 'V'))
    {
        paste (-1.0);
        return true;
    }
    if (command && isLetter (key, 'D'))
    {
        copySel();
        // The copy starts one grid step after the selection's last point: points from 4 to 6 with
        // a step of 1 go to 7 to 9. With nothing selected the clipboard is empty and paste does
        // nothing.
        paste (selEnd() + grid());
        return true;
    }

    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
    {
        deleteSelection();
        return true;
    }
    if (code == juce::KeyPress::homeKey)
    {
        // The width is kept, so the zoom stays: a view from 12 to 20 becomes 0 to 8.
        const auto span = viewEnd - viewStart;
        viewStart = 0.0;
        viewEnd = span;
        follow = false;
        repaint();
        return true;
    }
    if (code == juce::KeyPress::endKey)
    {
        fitAll();
        return true;
    }
    if (code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey)
    {
        scrollBy (code == juce::KeyPress::pageUpKey ? -16.0 : 16.0);
        return true;
    }
    if (isLetter (key, 'P'))
    {
        tool = 1;
        repaint();
        return true;
    }
    if (isLetter (key, 'S') || isLetter (key, 'V'))
    {
        tool = 0;
        repaint();
        return true;
    }

    const bool horizontal = code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey;
    const bool vertical = code == juce::KeyPress::upKey || code == juce::KeyPress::downKey;
    if (! horizontal && ! vertical)
        return false;

    const bool forward = code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey;
    if (firstSelected() >= 0)
    {
        // A sideways step is one grid step even with snapping off. Up and down add 0.01, or 0.1
        // with Shift, before the value is put on the lane's steps.
        if (horizontal)
            arrowMove (forward ? grid() : -grid(), 0.0f);
        else
            arrowMove (0.0, (forward ? 1.0f : -1.0f) * (mods.isShiftDown() ? 0.1f : 0.01f));
    }
    else if (horizontal)
    {
        scrollBy (forward ? 4.0 : -4.0);
    }
    // Up and down are consumed even with no selection, when they do nothing.
    return true;
}
} // namespace tarven::autodraw
