#include "DrawerSheet.h"

#include "core/Processor.h"
#include "editor/Editor.h"
#include "ui/Fonts.h"
#include "ui/Themes.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>

namespace gallery
{
namespace
{
using namespace pelto::ui;

constexpr int windowWidth = 1032, windowHeight = 624, states = 3;
const char* const languages[] = { "en", "fr" };
const char* const stateNames[] = { "empty", "writing", "whole song" };
// The drawer in window pixels, and its list.
const juce::Rectangle<int> drawerArea { 800, 0, 232, 624 }, listArea { 819, 165, 181, 418 };

juce::File sheetFile (const juce::File& folder, int theme, const char* language)
{
    return folder.getChildFile ("gallery-drawer-" + juce::String (theme) + "-" + language + ".png");
}

int laneOf (const AutoRec& rec, const char* id)
{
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
        const juce::SpinLock::ScopedLockType sl (rec.lock);
        auto& clip = rec.lanes[(size_t) laneOf (rec, "rev_front")];
        clip.flPts = { { 8.0, 0.0f, 0.0f }, { 24.0, 1.0f, 0.0f } };
        clip.fl = true;
        ++rec.version;
    }
    if (state == 2)
        for (int i = 0; i < 12; ++i)
            rec.setPoints (i, { { 2.0 * i, 0.2f + 0.05f * (float) i, 0.0f }, { 30.0 + i, 0.9f - 0.06f * (float) i, 1.0f } }, false);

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
    proc.autoRec->touched[(size_t) laneOf (*proc.autoRec, "mix")] = false;
    return image;
}

juce::Image paintSheet()
{
    juce::Image sheet (juce::Image::ARGB, windowWidth * states, windowHeight, true);
    juce::Graphics g (sheet);
    for (int s = 0; s < states; ++s)
        g.drawImageAt (paintWindow (s), s * windowWidth, 0);
    return sheet;
}

int channelGap (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}

double meanGap (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int stateA, int stateB)
{
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += channelGap (a.getPixelAt (x + stateA * windowWidth, y), b.getPixelAt (x + stateB * windowWidth, y));
    return sum / juce::jmax (1.0, (double) area.getWidth() * area.getHeight());
}

int distinctColours (const juce::Image& image, juce::Rectangle<int> area)
{
    std::set<juce::uint32> colours;
    for (int y = area.getY(); y < area.getBottom(); y += 2)
        for (int x = area.getX(); x < area.getRight(); x += 2)
            colours.insert (image.getPixelAt (x, y).getARGB());
    return (int) colours.size();
}
} // namespace

int renderDrawerSheets (const juce::File& folder)
{
    const Fonts::Ref fontsUser;
    for (const char* language : languages)
    {
        ::setenv ("TARVEN_LANG", language, 1);
        for (int theme = 0; theme < numThemes; ++theme)
        {
            changeTheme (theme);
            const auto file = sheetFile (folder, theme, language);
            (void) file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat png;
            if (! out.openedOk() || ! png.writeImageToStream (paintSheet(), out))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }
            std::cout << file.getFullPathName() << "\n";
        }
    }
    ::unsetenv ("TARVEN_LANG");
    return 0;
}

int checkDrawerSheets (const juce::File& folder)
{
    bool ok = true;
    juce::Image images[numThemes][2];
    for (int l = 0; l < 2; ++l)
        for (int theme = 0; theme < numThemes; ++theme)
        {
            const auto file = sheetFile (folder, theme, languages[l]);
            auto& image = images[theme][l];
            image = juce::ImageFileFormat::loadFrom (file);
            if (image.getWidth() != windowWidth * states || image.getHeight() != windowHeight)
            {
                std::cerr << file.getFullPathName() << ": missing or not " << windowWidth * states << " x " << windowHeight << "\n";
                return 1;
            }
            for (int s = 0; s < states; ++s)
                if (distinctColours (image, drawerArea.translated (s * windowWidth, 0)) < 200)
                {
                    std::cerr << file.getFileName() << ": the drawer looks blank (" << stateNames[s] << ")\n";
                    ok = false;
                }
            for (int a = 0; a < states; ++a)
                for (int b = a + 1; b < states; ++b)
                    if (meanGap (image, image, listArea, a, b) < 2.0)
                    {
                        std::cerr << file.getFileName() << ": the list looks the same " << stateNames[a] << " and "
                                  << stateNames[b] << "\n";
                        ok = false;
                    }
        }

    for (int s = 0; s < states; ++s)
    {
        for (int a = 0; a < numThemes; ++a)
            for (int b = a + 1; b < numThemes; ++b)
                if (meanGap (images[a][0], images[b][0], drawerArea, s, s) < 2.0)
                {
                    std::cerr << "drawer: themes " << a << " and " << b << " look alike (" << stateNames[s] << ")\n";
                    ok = false;
                }
        for (int theme = 0; theme < numThemes; ++theme)
            if (meanGap (images[theme][0], images[theme][1], drawerArea, s, s) < 0.3)
            {
                std::cerr << "drawer: theme " << theme << " looks the same in English and French (" << stateNames[s] << ")\n";
                ok = false;
            }
    }
    std::cout << (ok ? "drawer sheets ok" : "drawer sheets FAILED") << "\n";
    return ok ? 0 : 1;
}
} // namespace gallery
