#pragma once

#include "ui/Fonts.h"
#include "ui/Themes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <set>

// What the gallery's sheets share: writing a picture, and the measures and
// checks that tell a real picture from a blank one and one theme or language
// from another.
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
    TARVEN_LANG set and the theme changed to; 1 when a picture cannot be written. */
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
    return 0;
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
