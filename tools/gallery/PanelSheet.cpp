#include "PanelSheet.h"

#include "SheetImages.h"

#include "core/Processor.h"
#include "editor/Editor.h"
#include "ui/Fonts.h"
#include "ui/Metal.h"
#include "ui/Palette.h"
#include "ui/Themes.h"

#include <cstdlib>
#include <iostream>
#include <memory>

namespace gallery
{
namespace
{
using namespace pelto::ui;

constexpr int windowWidth = 800, windowHeight = 624, pages = 3, views = 2;
constexpr float scale = 0.8f; // the window at 100 %
using sheet::distinctColours;
using sheet::meanGap;
const char* const pageNames[] = { "Reverb", "Delay", "Space" };
const char* const viewNames[] = { "simple", "full" };

/** The window opened on a page and view, the way the snapshot switches open it. */
juce::Image paintWindow (int page, bool full)
{
    ::setenv ("TARVEN_SNAP_PAGE", juce::String (page).toRawUTF8(), 1);
    if (full)
        ::setenv ("TARVEN_SNAP_ADV", "1", 1);
    else
        ::unsetenv ("TARVEN_SNAP_ADV");

    BrimletProcessor proc;
    // A module switched off on the Space page, to show its dark lamp and grey icon.
    proc.params->getParameter ("dly_on")->setValueNotifyingHost (page == 2 ? 0.0f : 1.0f);
    proc.tempo = 127.5;
    std::unique_ptr<BrimletEditor> editor (static_cast<BrimletEditor*> (proc.createEditor()));
    editor->panel.onTick();
    auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);

    ::unsetenv ("TARVEN_SNAP_PAGE");
    ::unsetenv ("TARVEN_SNAP_ADV");
    return image;
}

juce::Image paintSheet()
{
    juce::Image sheet (juce::Image::ARGB, windowWidth * pages, windowHeight * views, true);
    juce::Graphics g (sheet);
    for (int v = 0; v < views; ++v)
        for (int p = 0; p < pages; ++p)
            g.drawImageAt (paintWindow (p, v == 1), p * windowWidth, v * windowHeight);
    return sheet;
}

/** A panel rectangle of one window of the sheet, in sheet pixels. */
juce::Rectangle<int> inWindow (int page, int view, juce::Rectangle<int> panelArea)
{
    return panelArea.toFloat().transformedBy (juce::AffineTransform::scale (scale)).getSmallestIntegerContainer().translated (
        page * windowWidth, view * windowHeight);
}

/** The bare plate of the window in the current theme, drawn here on its own,
    with or without the theme's picture showing through it at 70 %. */
juce::Image plateAlone (bool withBackdrop)
{
    juce::Image image (juce::Image::ARGB, windowWidth, windowHeight, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    const juce::Rectangle<float> plate { 24.0f, 138.0f, 952.0f, 548.0f };
    fillMetal (g, plate, 12.0f, vx::plateHi, vx::plateLo, 1.0f);
    if (withBackdrop)
    {
        juce::Path clip;
        clip.addRoundedRectangle (plate, 12.0f);
        g.reduceClipRegion (clip);
        g.beginTransparencyLayer (0.7f);
        paintThemeBackdrop (g, { 0.0f, 0.0f, 1000.0f, 780.0f });
        g.endTransparencyLayer();
    }
    return image;
}
} // namespace

int renderPanelSheets (const juce::File& folder)
{
    return sheet::renderWindowSheets (folder, "gallery-pages", paintSheet);
}

int checkPanelSheets (const juce::File& folder)
{
    // Panel areas: the two row cards, the module header, the intro line, and
    // a strip of bare plate between the chain view and the cards.
    const juce::Rectangle<int> cardsArea { 314, 200, 640, 404 }, header { 54, 152, 366, 38 }, intro { 24, 10, 952, 32 },
        plateStrip { 299, 210, 12, 390 };
    const juce::Rectangle<int> window { 0, 0, 1000, 780 };

    bool ok = true;
    juce::Image images[numThemes][2];
    const bool loaded = sheet::loadEach (folder, "gallery-pages", windowWidth * pages, windowHeight * views, images,
                                         [&] (const juce::File& file, const juce::Image& image, int theme)
    {
        changeTheme (theme);
        const bool backdrop = theme == 1 || theme == 3;
        const auto bare = plateAlone (false), behind = plateAlone (true);
        const auto strip = inWindow (0, 0, plateStrip);
        for (int v = 0; v < views; ++v)
            for (int p = 0; p < pages; ++p)
            {
                const auto name = file.getFileName() + ": " + pageNames[p] + " " + viewNames[v];
                if (distinctColours (image, inWindow (p, v, window)) < 300)
                {
                    std::cerr << name << " looks blank\n";
                    ok = false;
                }
                // Where the theme's picture is darker than the metal by a few
                // levels only, the plate must still match the right one of the two.
                const auto here = inWindow (p, v, plateStrip);
                const double toBare = meanGap (image, here, bare, strip), toBehind = meanGap (image, here, behind, strip);
                const double right = backdrop ? toBehind : toBare, wrong = backdrop ? toBare : toBehind;
                if (right > 1.0 || (theme != 0 && theme != 2 && wrong < right + 1.5))
                {
                    std::cerr << name << ": the plate is " << toBare << " from bare metal and " << toBehind
                              << " from metal over the theme's picture\n";
                    ok = false;
                }
            }
        for (int p = 0; p < pages; ++p)
            if (meanGap (image, inWindow (p, 0, cardsArea), image, inWindow (p, 1, cardsArea)) < 3.0)
            {
                std::cerr << file.getFileName() << ": " << pageNames[p] << " looks the same in both views\n";
                ok = false;
            }
        for (int v = 0; v < views; ++v)
            for (int p = 1; p < pages; ++p)
                if (meanGap (image, inWindow (0, v, header), image, inWindow (p, v, header)) < 3.0)
                {
                    std::cerr << file.getFileName() << ": " << pageNames[p] << " has the Reverb header\n";
                    ok = false;
                }
    });
    if (! loaded)
        return 1;

    ok = sheet::themesAndLanguagesDiffer (images, "pages", 0.0005) && ok;
    for (int theme = 0; theme < numThemes; ++theme)
        for (int p = 0; p < pages; ++p)
            if (meanGap (images[theme][0], inWindow (p, 0, intro), images[theme][1], inWindow (p, 0, intro)) < 2.0)
            {
                std::cerr << "pages: theme " << theme << ", " << pageNames[p] << ": the intro line is not French\n";
                ok = false;
            }

    return sheet::verdict (ok, "pages");
}
} // namespace gallery
