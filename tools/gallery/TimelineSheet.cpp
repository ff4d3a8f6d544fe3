/*
 * Builds three plug-in windows with made-up recorded lanes, paints them side by side into one
 * picture per theme and language, and checks the saved pictures. The state number picks the lanes,
 * the editor's mouse and drag fields and the window's column in the sheet, so those steps must
 * agree on it. Rendering goes through the shared sheet helpers, which set language and theme
 * before painting. Checking reads the files back and paints nothing, so the pictures must be
 * rendered first.
 */
#include "TimelineSheet.h"

#include "SheetImages.h"

#include "core/Processor.h"
#include "core/Settings.h"
#include "editor/Editor.h"
#include "ui/Themes.h"

#include <iostream>
#include <memory>

namespace gallery
{
namespace
{
using namespace pelto::ui;

constexpr int windowWidth = 800, windowHeight = 624, states = 3;
const char* const stateNames[] = { "empty", "six lanes", "close view" };
// The lane area in window pixels (the panel at 0.8), and the title row.
const juce::Rectangle<int> laneArea { 16, 133, 768, 457 }, titleRow { 16, 51, 400, 27 };

/** The n-th recorded parameter that is not stepped. */
int smoothLane (const AutoRec& rec, int n)
{
    // n goes down only on a lane that passes the first two tests, since && stops early. With n = 1
    // the first match leaves n at 0 and the second is returned; too few matches fall through to
    // lane 0.
    for (size_t i = 0; i < rec.lanes.size(); ++i)
        if (rec.lanes[i].tracked && ! AutoRec::isStepped (*rec.lanes[i].param) && n-- == 0)
            return (int) i;
    return 0;
}

void record (AutoRec& rec, int state)
{
    rec.ppq = 21.5;
    rec.blockMs = rec.clock();
    rec.blockSec = 0.0;
    if (state == 0)
        return;
    for (int i = 0; i < 6; ++i)
    {
        std::vector<AutoRec::Pt> pts;
        // Lane i gets nine points, two apart and shifted by half its number: lane 0 runs from 0 to
        // 16, lane 5 from 2.5 to 18.5. The sine keeps the values between 0.1 and 0.9.
        for (int k = 0; k <= 8; ++k)
            pts.push_back ({ 2.0 * k + 0.5 * i, 0.5f + 0.4f * (float) std::sin (0.9 * k + i), k % 3 == 0 ? 3.0f : (k % 3 == 1 ? 0.0f : 5.0f) });
        rec.setPoints (smoothLane (rec, i), pts, false);
    }
    if (state == 2)
    {
        // Held while the clip's points, flag and version change together. JUCE's SpinLock is not
        // re-entrant, so nothing called in this block may take it again.
        const juce::SpinLock::ScopedLockType sl (rec.lock);
        auto& clip = rec.lanes[(size_t) smoothLane (rec, 1)];
        clip.flPts = { { 0.0, 0.2f, 0.0f }, { 6.0, 0.9f, 0.0f }, { 12.0, 0.4f, 0.0f } };
        clip.fl = true;
        ++rec.version;
    }
}

juce::Image paintWindow (int state)
{
    BrimletProcessor proc;
    record (*proc.autoRec, state);
    // Declared after the processor, so it is destroyed first, as JUCE requires of an editor.
    std::unique_ptr<BrimletEditor> editor (static_cast<BrimletEditor*> (proc.createEditor()));
    auto& side = editor->side;
    auto& ed = side.laneEditor;
    const int chosen = smoothLane (*proc.autoRec, state == 2 ? 0 : 2);
    side.openEditor (state == 0 ? -1 : chosen, state == 2 ? 2.0 : 0.0, state == 2 ? 10.0 : 16.0);
    ed.stopTimer();

    if (state == 1)
    {
        ed.selected.assign (ed.selected.size(), 0);
        for (size_t i = 2; i < 5 && i < ed.selected.size(); ++i)
            ed.selected[i] = 1;
        ed.hoverRow = ed.rowOfLane (chosen);
        ed.hoverPoint = 6;
        const auto& p = ed.lanes[(size_t) ed.hoverRow].pts[6];
        // The pointer is worked out from the point's own place, so the two stay together if the
        // layout changes.
        ed.mousePos = { juce::roundToInt (ed.xOf (p.pos)), juce::roundToInt (ed.yOf (ed.hoverRow, p.value)) };
        ed.toast (juce::String::fromUTF8 (pelto::Settings::french() ? "3 points copiés" : "3 points copied"));
    }
    if (state == 2)
    {
        ed.gridIndex = 4;
        ed.selected.assign (ed.selected.size(), 0);
        // Needs at least four points in the row; the lane chosen for this state was recorded with
        // nine, point 3 at 2.0 * 3 = 6.0.
        ed.selected[3] = 1;
        ed.dragState = tarven::autodraw::LaneEditor::movePoints;
        ed.grabPoint = 3;
        ed.movedBeat = ed.lanes[0].pts[3].pos;
        ed.snapGuide = ed.movedBeat;
        ed.magnetValue = ed.lanes[0].pts[3].value;
        ed.mousePos = { juce::roundToInt (ed.xOf (ed.movedBeat)), juce::roundToInt (ed.yOf (0, ed.magnetValue)) };
    }
    auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    // Reset after the snapshot, so the editor is not destroyed in the middle of a made-up drag.
    ed.dragState = tarven::autodraw::LaneEditor::idle;
    return image;
}

/** An area of one state's window, in sheet pixels. */
juce::Rectangle<int> inState (int state, juce::Rectangle<int> area)
{
    return area.translated (state * windowWidth, 0);
}
} // namespace

int renderTimelineSheets (const juce::File& folder)
{
    return sheet::renderWindowSheets (folder, "gallery-timeline", [] { return sheet::statesSideBySide (states, windowWidth, windowHeight, paintWindow); });
}

int checkTimelineSheets (const juce::File& folder)
{
    bool ok = true;
    juce::Image images[numThemes][2];
    const bool loaded = sheet::loadEach (folder, "gallery-timeline", windowWidth * states, windowHeight, images,
                                         [&] (const juce::File& file, const juce::Image& image, int /*theme*/)
    {
        // Starts at 1 because state 0 has no recorded lanes and may be nearly plain.
        for (int s = 1; s < states; ++s)
            if (sheet::distinctColours (image, inState (s, laneArea)) < 200)
            {
                std::cerr << file.getFileName() << ": the lanes look blank (" << stateNames[s] << ")\n";
                ok = false;
            }
        for (int a = 0; a < states; ++a)
            for (int b = a + 1; b < states; ++b)
                if (sheet::meanGap (image, inState (a, laneArea), image, inState (b, laneArea)) < 2.0)
                {
                    std::cerr << file.getFileName() << ": the lanes look the same " << stateNames[a]
                              << " and " << stateNames[b] << "\n";
                    ok = false;
                }
    });
    if (! loaded)
        return 1;

    for (int s = 0; s < states; ++s)
    {
        // A state has the same place in each sheet, so one rectangle serves both pictures
        // compared. Themes are compared in English alone, languages by the title row.
        const auto lanes = inState (s, laneArea), title = inState (s, titleRow);
        for (int a = 0; a < numThemes; ++a)
            for (int b = a + 1; b < numThemes; ++b)
                if (sheet::meanGap (images[a][0], lanes, images[b][0], lanes) < 1.0)
                {
                    std::cerr << "timeline: themes " << a << " and " << b << " look alike (" << stateNames[s] << ")\n";
                    ok = false;
                }
        for (int theme = 0; theme < numThemes; ++theme)
            if (sheet::meanGap (images[theme][0], title, images[theme][1], title) < 0.3)
            {
                std::cerr << "timeline: theme " << theme << " looks the same in English and French (" << stateNames[s] << ")\n";
                ok = false;
            }
    }
    return sheet::verdict (ok, "timeline sheets");
}
} // namespace gallery
