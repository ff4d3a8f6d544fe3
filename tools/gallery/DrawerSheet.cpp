/*
 * Paints the plug-in window in three states side by side, giving one picture per theme and
 * language, then reads those pictures back and measures them. Painting fills a fresh processor's
 * recorder, opens an editor on it and takes a snapshot, so no state leaks into the next. Checking
 * uses the same window size and state order to find each drawer again, so a change to either needs
 * the pictures rendered anew.
 */
#include "DrawerSheet.h"

#include "SheetImages.h"

#include "core/Processor.h"
#include "editor/Editor.h"
#include "ui/Themes.h"

#include <iostream>
#include <memory>

namespace gallery
{
namespace
{
using namespace pelto::ui;

constexpr int windowWidth = 1032, windowHeight = 624, states = 3;
const char* const stateNames[] = { "empty", "writing", "whole song" };
// The drawer in window pixels, and its list.
const juce::Rectangle<int> drawerArea { 800, 0, 232, 624 }, listArea { 819, 165, 181, 418 };

int laneOf (const AutoRec& rec, const char* id)
{
    // An id that no lane carries yields lane 0, the same answer as a match on the first lane.
    for (size_t i = 0; i < rec.lanes.size(); ++i)
        if (rec.lanes[i].param->getParameterID() == id)
            return (int) i;
    return 0;
}

void record (AutoRec& rec, int state)
{
    if (state == 0)
        return;
    const int mix = laneOf (rec, "mix");
    rec.setPoints (mix, { { 10.0, 0.1f, 0.0f }, { 22.0, 0.8f, 3.0f }, { 30.0, 0.3f, 0.0f }, { 40.0, 0.9f, 0.0f } }, false);
    rec.setPoints (laneOf (rec, "sortie"), { { 17.0, 0.4f, 0.0f }, { 26.0, 0.7f, 5.0f }, { 29.0, 0.2f, 0.0f } }, false);
    {
        // These points go straight into the lane, so the block takes the lock and raises the
        // version itself. juce::SpinLock is not re-entrant: keep calls that may take it, such as
        // setPoints, outside this scope.
        const juce::SpinLock::ScopedLockType sl (rec.lock);
        auto& clip = rec.lanes[(size_t) laneOf (rec, "rev_front")];
        clip.flPts = { { 8.0, 0.0f, 0.0f }, { 24.0, 1.0f, 0.0f } };
        clip.fl = true;
        ++rec.version;
    }
    // Needs at least 12 lanes. Lane 11 gets 0.75 at 22 and 0.24 at 41, so times stay in order and
    // values within 0 to 1.
    if (state == 2)
        for (int i = 0; i < 12; ++i)
            rec.setPoints (i, { { 2.0 * i, 0.2f + 0.05f * (float) i, 0.0f }, { 30.0 + i, 0.9f - 0.06f * (float) i, 1.0f } }, false);

    // 21.5 lies inside the spans of all three recorded lanes: 10 to 40, 17 to 29 and 8 to 24.
    rec.ppq = 21.5;
    rec.blockMs = rec.clock();
    rec.blockSec = 0.0;
    rec.playing = state == 1;
    rec.armed = state == 1;
    rec.touched[(size_t) mix] = state == 1;
}

juce::Image paintWindow (int state)
{
    BrimletProcessor proc;
    proc.params->state.setProperty ("auto_drawer", true, nullptr);
    record (*proc.autoRec, state);
    std::unique_ptr<BrimletEditor> editor (static_cast<BrimletEditor*> (proc.createEditor()));
    auto& list = editor->side.drawer.list;
    list.allMode = state == 2;
    list.refresh (true);
    if (state == 2)
    {
        list.scroll = 60.0f;
        list.hoverRow = 2;
    }
    auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    // The touch has to last until the snapshot is taken; it is let go before the editor and then
    // the processor are destroyed.
    proc.autoRec->touched[(size_t) laneOf (*proc.autoRec, "mix")] = false;
    return image;
}

/** An area of one state's window, in sheet pixels. */
juce::Rectangle<int> inState (int state, juce::Rectangle<int> area)
{
    // State 2 starts at 2064, so its list begins at x = 2883.
    return area.translated (state * windowWidth, 0);
}
} // namespace

int renderDrawerSheets (const juce::File& folder)
{
    return sheet::renderWindowSheets (folder, "gallery-drawer", [] { return sheet::statesSideBySide (states, windowWidth, windowHeight, paintWindow); });
}

int checkDrawerSheets (const juce::File& folder)
{
    bool ok = true;
    juce::Image images[numThemes][2];
    const bool loaded = sheet::loadEach (folder, "gallery-drawer", windowWidth * states, windowHeight, images,
                                         [&] (const juce::File& file, const juce::Image& image, int /*theme*/)
    {
        for (int s = 0; s < states; ++s)
            if (sheet::distinctColours (image, inState (s, drawerArea)) < 200)
            {
                std::cerr << file.getFileName() << ": the drawer looks blank (" << stateNames[s] << ")\n";
                ok = false;
            }
        for (int a = 0; a < states; ++a)
            for (int b = a + 1; b < states; ++b)
                if (sheet::meanGap (image, inState (a, listArea), image, inState (b, listArea)) < 2.0)
                {
                    std::cerr << file.getFileName() << ": the list looks the same " << stateNames[a]
                              << " and " << stateNames[b] << "\n";
                    ok = false;
                }
    });
    // The comparisons below index every theme and both languages, so they need the full set.
    if (! loaded)
        return 1;

    for (int s = 0; s < states; ++s)
    {
        const auto drawer = inState (s, drawerArea);
        for (int a = 0; a < numThemes; ++a)
            for (int b = a + 1; b < numThemes; ++b)
                if (sheet::meanGap (images[a][0], drawer, images[b][0], drawer) < 2.0)
                {
                    std::cerr << "drawer: themes " << a << " and " << b << " look alike (" << stateNames[s] << ")\n";
                    ok = false;
                }
        // The limit is far lower than between themes, since a language changes only the lettering.
        for (int theme = 0; theme < numThemes; ++theme)
            if (sheet::meanGap (images[theme][0], drawer, images[theme][1], drawer) < 0.3)
            {
                std::cerr << "drawer: theme " << theme << " looks the same in English and French (" << stateNames[s] << ")\n";
                ok = false;
            }
    }
    return sheet::verdict (ok, "drawer sheets");
}
} // namespace gallery
