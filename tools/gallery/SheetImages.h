#pragma once

#include "ui/Fonts.h"
#include "ui/Themes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <set>

// What the gallery's sheets share: painting and writing the pictures, loading
// them back, and the measures and checks that tell a real picture from a blank
// one and one theme or language from another.
namespace gallery::sheet
{
inline const char* const languages[] = { "en", "fr" };

/** Writes the picture as PNG, replacing the file; false (and a message) when it cannot. */
inline bool writePng (const juce::File& file, const juce::Image& image)
{
    (void) file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (! out.openedOk() || ! png.writeImageToStream (image, out))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return false;
    }
    std::cout << file.getFullPathName() << "\n";
    return true;
}

/** The window's picture file of one theme and language: <prefix>-<theme>-<en|fr>.png. */
inline juce::File windowSheetFile (const juce::File& folder, const char* prefix, int theme, const char* language)
{
    return folder.getChildFile (juce::String (prefix) + "-" + juce::String (theme) + "-" + language + ".png");
}

/** Paints and writes one picture per theme and language, each painted with
    TARVEN_LANG set and the theme changed to; 1 when a picture cannot be written.
    TARVEN_LANG is cleared again once all are written. */
inline int renderWindowSheets (const juce::File& folder, const char* prefix, const std::function<juce::Image()>& paint)
{
    const pelto::ui::Fonts::Ref fontsUser;
    for (const char* language : languages)
    {
        ::setenv ("TARVEN_LANG", language, 1);
        for (int theme = 0; theme < pelto::ui::numThemes; ++theme)
        {
            pelto::ui::changeTheme (theme);
            if (! writePng (windowSheetFile (folder, prefix, theme, language), paint()))
                return 1;
        }
    }
    ::unsetenv ("TARVEN_LANG");
    return 0;
}

/** The window painted in each state, side by side in one picture. */
inline juce::Image statesSideBySide (int states, int windowWidth, int windowHeight, const std::function<juce::Image (int)>& paintWindow)
{
    juce::Image sheet (juce::Image::ARGB, windowWidth * states, windowHeight, true);
    juce::Graphics g (sheet);
    for (int s = 0; s < states; ++s)
        g.drawImageAt (paintWindow (s), s * windowWidth, 0);
    return sheet;
}

/** The picture in the file, or an invalid image (and a message) when it is
    missing or not width x height. */
inline juce::Image load (const juce::File& file, int width, int height)
{
    auto image = juce::ImageFileFormat::loadFrom (file);
    if (image.getWidth() == width && image.getHeight() == height)
        return image;
    std::cerr << file.getFullPathName() << ": missing or not " << width << " x " << height << "\n";
    return {};
}

/** Loads every theme's and language's picture into images[theme][language]
    in turn and hands each to `check` as soon as it is loaded; false when one
    is missing or not width x height. */
inline bool loadEach (const juce::File& folder, const char* prefix, int width, int height,
                      juce::Image (&images)[pelto::ui::numThemes][2],
                      const std::function<void (const juce::File&, const juce::Image&, int theme)>& check)
{
    for (int l = 0; l < 2; ++l)
        for (int theme = 0; theme < pelto::ui::numThemes; ++theme)
        {
            const auto file = windowSheetFile (folder, prefix, theme, languages[l]);
            auto& image = images[theme][l];
            image = load (file, width, height);
            if (! image.isValid())
                return false;
            check (file, image, theme);
        }
    return true;
}

/** Colours among every other pixel of every other row of the area. */
inline int distinctColours (const juce::Image& image, juce::Rectangle<int> area)
{
    std::set<juce::uint32> colours;
    for (int y = area.getY(); y < area.getBottom(); y += 2)
        for (int x = area.getX(); x < area.getRight(); x += 2)
            colours.insert (image.getPixelAt (x, y).getARGB());
    return (int) colours.size();
}

/** The share of pixels that differ between two areas of the same size. */
inline double differingShare (const juce::Image& a, juce::Rectangle<int> ra, const juce::Image& b, juce::Rectangle<int> rb)
{
    int differing = 0, total = 0;
    for (int y = 0; y < ra.getHeight(); ++y)
        for (int x = 0; x < ra.getWidth(); ++x, ++total)
            differing += a.getPixelAt (ra.getX() + x, ra.getY() + y) != b.getPixelAt (rb.getX() + x, rb.getY() + y) ? 1 : 0;
    return total > 0 ? (double) differing / (double) total : 0.0;
}

inline double differingShare (const juce::Image& a, const juce::Image& b)
{
    return differingShare (a, a.getBounds(), b, b.getBounds());
}

/** The largest gap between two colours in any one channel. */
inline int channelGap (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}

/** The mean channel gap between two areas of the same size. */
inline double meanGap (const juce::Image& a, juce::Rectangle<int> ra, const juce::Image& b, juce::Rectangle<int> rb)
{
    double sum = 0.0;
    for (int y = 0; y < ra.getHeight(); ++y)
        for (int x = 0; x < ra.getWidth(); ++x)
            sum += channelGap (a.getPixelAt (ra.getX() + x, ra.getY() + y), b.getPixelAt (rb.getX() + x, rb.getY() + y));
    return sum / juce::jmax (1.0, (double) ra.getWidth() * ra.getHeight());
}

/** Prints "<what> ok" or "<what> FAILED"; the exit code of a check. */
inline int verdict (bool ok, const char* what)
{
    std::cout << what << (ok ? " ok" : " FAILED") << "\n";
    return ok ? 0 : 1;
}

/** Fails (false, with messages) when two themes of one language differ in
    less than a fifth of their pixels, or one theme's two languages in less
    than `languageShare`. */
inline bool themesAndLanguagesDiffer (const juce::Image (&images)[pelto::ui::numThemes][2], const char* what,
                                      double languageShare)
{
    bool ok = true;
    for (int l = 0; l < 2; ++l)
        for (int a = 0; a < pelto::ui::numThemes; ++a)
            for (int b = a + 1; b < pelto::ui::numThemes; ++b)
                if (differingShare (images[a][l], images[b][l]) < 0.2)
                {
                    std::cerr << what << ": themes " << a << " and " << b << " look alike (" << languages[l] << ")\n";
                    ok = false;
                }
    for (int theme = 0; theme < pelto::ui::numThemes; ++theme)
    {
        const double share = differingShare (images[theme][0], images[theme][1]);
        std::cout << what << ", theme " << theme << ": English and French differ in " << share * 100.0 << " % of pixels\n";
        if (share < languageShare)
        {
            std::cerr << what << ": theme " << theme << " looks the same in English and French\n";
            ok = false;
        }
    }
    return ok;
}
} // namespace gallery::sheet
