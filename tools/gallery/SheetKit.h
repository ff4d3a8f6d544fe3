#pragma once

#include "ui/Fonts.h"
#include "ui/Themes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <set>

// What the sheets of windows share: writing one picture per theme and
// language, and the measures their checks take of them.
namespace gallery::kit
{
inline const char* const languages[] = { "en", "fr" };

/** The sheet file of a theme and language: <prefix>-<theme>-<en|fr>.png. */
inline juce::File sheetFile (const juce::File& folder, const juce::String& prefix, int theme, const char* language)
{
    return folder.getChildFile (prefix + "-" + juce::String (theme) + "-" + language + ".png");
}

/** Paints and writes the sheet in every theme and language; non-zero on a failed write. */
inline int writeSheets (const juce::File& folder, const juce::String& prefix, const std::function<juce::Image()>& paintSheet)
{
    const pelto::ui::Fonts::Ref fontsUser;
    for (const char* language : languages)
    {
        ::setenv ("TARVEN_LANG", language, 1);
        for (int theme = 0; theme < pelto::ui::numThemes; ++theme)
        {
            pelto::ui::changeTheme (theme);
            const auto file = sheetFile (folder, prefix, theme, language);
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

inline int channelGap (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}

/** Mean channel gap between the area in two pictures, each moved right by its own offset. */
inline double meanGap (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int offsetA, int offsetB)
{
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += channelGap (a.getPixelAt (x + offsetA, y), b.getPixelAt (x + offsetB, y));
    return sum / juce::jmax (1.0, (double) area.getWidth() * area.getHeight());
}

/** How many colours every other pixel of the area takes. */
inline int distinctColours (const juce::Image& image, juce::Rectangle<int> area)
{
    std::set<juce::uint32> colours;
    for (int y = area.getY(); y < area.getBottom(); y += 2)
        for (int x = area.getX(); x < area.getRight(); x += 2)
            colours.insert (image.getPixelAt (x, y).getARGB());
    return (int) colours.size();
}
} // namespace gallery::kit
