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
using sheet::languages;
const char* const stateNames[] = { "rest", "bypassed", "logo" };

juce::File sheetFile (const juce::File& folder, int theme, const char* language)
{
    return sheet::windowSheetFile (folder, "gallery-frame", theme, language);
}

/** The window in one state, as its own picture. */
juce::Image paintWindow (int state)
{
    BrimletProcessor proc;
    proc.params->getParameter ("bypass")->setValueNotifyingHost (state == 1 ? 1.0f : 0.0f);
    std::unique_ptr<BrimletEditor> editor (static_cast<BrimletEditor*> (proc.createEditor()));
    auto& panel = editor->panel;
    if (state == 1)
    {
        // Settled on: the first tick takes the blurred snapshot.
        const auto saved = Panel::probes().showing;
        Panel::probes().showing = [] (const juce::Component&) { return true; };
        panel.timerCallback();
        Panel::probes().showing = saved;
    }
    if (state == 2)
        panel.logoGlow = panel.headerGlow = 1.0f;
    return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
}

juce::Image paintSheet()
{
    juce::Image sheet (juce::Image::ARGB, windowWidth * states, windowHeight, true);
    juce::Graphics g (sheet);
    for (int s = 0; s < states; ++s)
        g.drawImageAt (paintWindow (s), s * windowWidth, 0);
    return sheet;
}

juce::Rectangle<int> stateArea (int state, juce::Rectangle<int> inWindow)
{
    return inWindow.translated (state * windowWidth, 0);
}

} // namespace

int renderFrameSheets (const juce::File& folder)
{
    return sheet::renderWindowSheets (folder, "gallery-frame", paintSheet);
}

int checkFrameSheets (const juce::File& folder)
{
    // Window areas, at 100 %: the card of the bypass overlay and the header title.
    const juce::Rectangle<int> card { 240, 284, 320, 131 }, title { 16, 52, 190, 44 };
    const juce::Rectangle<int> window { 0, 0, windowWidth, windowHeight };

    bool ok = true;
    juce::Image images[numThemes][2];
    for (int l = 0; l < 2; ++l)
        for (int theme = 0; theme < numThemes; ++theme)
        {
            const auto file = sheetFile (folder, theme, languages[l]);
            auto& image = images[theme][l];
            image = sheet::load (file, windowWidth * states, windowHeight);
            if (! image.isValid())
                return 1;
            for (int s = 0; s < states; ++s)
                if (distinctColours (image, stateArea (s, window)) < 300)
                {
                    std::cerr << file.getFullPathName() << ": " << stateNames[s] << " looks blank\n";
                    ok = false;
                }
            const double cardShare = differingShare (image, stateArea (0, card), image, stateArea (1, card));
            const double titleShare = differingShare (image, stateArea (0, title), image, stateArea (2, title));
            if (cardShare < 0.3 || titleShare < 0.05)
            {
                std::cerr << file.getFullPathName() << ": bypass card (" << cardShare * 100.0 << " %) or logo eye ("
                          << titleShare * 100.0 << " %) missing\n";
                ok = false;
            }
        }

    ok = sheet::themesAndLanguagesDiffer (images, "frame", 0.0005) && ok;

    std::cout << (ok ? "frame ok" : "frame FAILED") << "\n";
    return ok ? 0 : 1;
}
} // namespace gallery
