/*
 * Paints the whole window at rest, bypassed and with its logo glowing, side by side in one picture
 * per theme and language, and checks such pictures afterwards. Each state gets its own processor
 * and editor, and is forced by setting values directly rather than by waiting for timers. The
 * checks compare areas inside one picture, with the rest state as the reference, before comparing
 * pictures with each other.
 */
#include "FrameSheet.h"

#include "SheetImages.h"

#include "core/Processor.h"
#include "editor/Editor.h"
#include "ui/Fonts.h"
#include "ui/Themes.h"

#include <cstdlib>
#include <iostream>
#include <memory>

namespace gallery
{
namespace
{
using namespace pelto::ui;

constexpr int windowWidth = 800, windowHeight = 624, states = 3;
using sheet::differingShare;
using sheet::distinctColours;
// Indexed by state number, in the order paintWindow tests them.
const char* const stateNames[] = { "rest", "bypassed", "logo" };

/** The window in one state, as its own picture. */
juce::Image paintWindow (int state)
{
    BrimletProcessor proc;
    // Set before the editor exists, so the editor is built on a processor that already has its
    // bypass value.
    proc.params->getParameter ("bypass")->setValueNotifyingHost (state == 1 ? 1.0f : 0.0f);
    std::unique_ptr<BrimletEditor> editor (static_cast<BrimletEditor*> (proc.createEditor()));
    auto& panel = editor->panel;
    if (state == 1)
    {
        // Settled on: the first tick takes the blurred snapshot.
        const auto saved = Panel::probes().showing;
        // The editor is never put on screen here, so the probe is made to answer yes for the one
        // tick. It is shared beyond this panel, hence the saved value goes back straight after.
        Panel::probes().showing = [] (const juce::Component&) { return true; };
        panel.timerCallback();
        Panel::probes().showing = saved;
    }
    if (state == 2)
        panel.logoGlow = panel.headerGlow = 1.0f;
    return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
}

juce::Rectangle<int> stateArea (int state, juce::Rectangle<int> inWindow)
{
    return inWindow.translated (state * windowWidth, 0);
}

} // namespace

int renderFrameSheets (const juce::File& folder)
{
    return sheet::renderWindowSheets (folder, "gallery-frame", [] { return sheet::statesSideBySide (states, windowWidth, windowHeight, paintWindow); });
}

int checkFrameSheets (const juce::File& folder)
{
    // Window areas, at 100 %: the card of the bypass overlay and the header title.
    const juce::Rectangle<int> card { 240, 284, 320, 131 }, title { 16, 52, 190, 44 };
    const juce::Rectangle<int> window { 0, 0, windowWidth, windowHeight };

    bool ok = true;
    juce::Image images[numThemes][2];
    const bool loaded = sheet::loadEach (folder, "gallery-frame", windowWidth * states, windowHeight, images,
                                         [&] (const juce::File& file, const juce::Image& image, int /*theme*/)
    {
        for (int s = 0; s < states; ++s)
            if (distinctColours (image, stateArea (s, window)) < 300)
            {
                std::cerr << file.getFullPathName() << ": " << stateNames[s] << " looks blank\n";
                ok = false;
            }
        // Each state is measured only where it should change: the card against bypassed, the title
        // against the glowing logo. In state 1 the card starts at x = 1040.
        const double cardShare = differingShare (image, stateArea (0, card), image, stateArea (1, card));
        const double titleShare = differingShare (image, stateArea (0, title), image, stateArea (2, title));
        if (cardShare < 0.3 || titleShare < 0.05)
        {
            std::cerr << file.getFullPathName() << ": bypass card (" << cardShare * 100.0 << " %) or logo eye ("
                      << titleShare * 100.0 << " %) missing\n";
            ok = false;
        }
    });
    if (! loaded)
        return 1;

    // The call stands left of && so that it runs and reports even when an earlier check has
    // failed.
    ok = sheet::themesAndLanguagesDiffer (images, "frame", 0.0005) && ok;

    return sheet::verdict (ok, "frame");
}
} // namespace gallery
