// Paints the toolkit's pieces in every theme, one PNG per theme, without a
// display; "--check" looks at such a set of pictures.
//
//   brimlet_gallery <folder>           writes gallery-theme-<id>.png for ids 0..4
//                                      gallery-widgets-<id>-<en|fr>.png,
//                                      gallery-frame-<id>-<en|fr>.png,
//                                      gallery-pages-<id>-<en|fr>.png,
//                                      gallery-drawer-<id>-<en|fr>.png and
//                                      gallery-timeline-<id>-<en|fr>.png
//   brimlet_gallery --check <folder>   fails unless all of them exist, are not
//                                      blank and differ from each other (and
//                                      each widget's hovered or pressed face
//                                      from its rest)

#include "DrawerSheet.h"
#include "FrameSheet.h"
#include "PanelSheet.h"
#include "TimelineSheet.h"
#include "WidgetSheet.h"
#include "ui/Blur.h"
#include "ui/EyeMark.h"
#include "ui/Fonts.h"
#include "ui/Icons.h"
#include "ui/Lettering.h"
#include "ui/Metal.h"
#include "ui/Palette.h"
#include "ui/Surfaces.h"
#include "ui/Themes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <set>

using namespace pelto::ui;

namespace
{
// Size of the theme pictures, in pixels. check() refuses a picture of another size, so a change
// here makes earlier sets fail until they are rendered again.
constexpr int width = 1400, height = 1160;

// Shared by render() and check(), which keeps the names they write and look for the same.
juce::File imageFile (const juce::File& folder, int theme)
{
    return folder.getChildFile ("gallery-theme-" + juce::String (theme) + ".png");
}

juce::Font semi (float h)
{
    return Fonts::make (Fonts::get().nunitoSemi, h, "Segoe UI");
}

juce::Font bold (float h)
{
    return Fonts::make (Fonts::get().nunitoXBold, h, "Segoe UI");
}

// Keeps the text on one line, squeezing it to no less than 70 % of its width before it is cut
// short.
void caption (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Colour colour, float h = 11.0f)
{
    g.setFont (semi (h));
    g.setColour (colour);
    g.drawFittedText (text, area.toNearestInt(), juce::Justification::centred, 1, 0.7f);
}

/** A section card on a plate, with screws; returns the area inside it below the title. */
juce::Rectangle<float> card (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& title)
{
    // The plate reaches 6 pixels beyond the card on each side, so neighbouring cards need more
    // than 12 pixels between them to keep their plates apart.
    fillMetal (g, r.expanded (6.0f), 12.0f, vx::plateHi, vx::plateLo, 0.5f);
    paintPanel (g, r, title, vx::accent);
    drawScrew (g, r.getTopRight() + juce::Point<float> (-9.0f, 9.0f), 10.0f);
    drawScrew (g, r.getBottomLeft() + juce::Point<float> (9.0f, -9.0f), 10.0f);
    drawScrew (g, r.getBottomRight() + juce::Point<float> (-9.0f, -9.0f), 10.0f);
    // Takes 36 pixels off the width and 54 off the height. The 670 x 200 palette card leaves 634 x
    // 146, and the fixed offsets in the paint functions are fitted to such sizes.
    return r.reduced (18.0f, 0.0f).withTrimmedTop (40.0f).withTrimmedBottom (14.0f);
}

/** A dark inset for what is meant to be seen on the window's dark faces. */
juce::Rectangle<float> well (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setColour (vx::well);
    g.fillRoundedRectangle (r, 8.0f);
    g.setColour (vx::line2);
    g.drawRoundedRectangle (r, 8.0f, 1.0f);
    return r.reduced (6.0f);
}

void paintHeader (juce::Graphics& g, int theme)
{
    const auto block = titleBlock ({}, "Brimlet");
    g.setColour (vx::muted);
    g.setFont (makerLineFont());
    drawSpaced (g, makerLine(), { 24.0f, 2.0f, block.width, 20.0f }, juce::Justification::centredLeft, makerLineTracking);
    g.setColour (vx::text);
    g.setFont (productLineFont());
    drawSpaced (g, upper ("Brimlet"), { 24.0f, 16.0f, block.width, 36.0f }, juce::Justification::centredLeft, productLineTracking);

    g.setColour (vx::text2);
    g.setFont (bold (16.0f));
    // The box ends at x = 1320, which leaves the corner to the eye centred at 1360.
    drawSpaced (g, upper (themeName (theme) + " - " + themeSubtitle (theme)), { (float) width - 780.0f, 0.0f, 700.0f, 52.0f },
                juce::Justification::centredRight, 1.2f);

    paintTarvenMark (g, (float) width - 40.0f, 26.0f, 18.0f, 3.0f, &vx::accent, { 0.05f, 0.02f });
    paintTarvenMark (g, (float) width - 100.0f, 86.0f, 26.0f, 3.0f, nullptr, { -0.06f, 0.0f });

    // Control-strip pills.
    float x = 24.0f;
    // The pills are 110 wide and step by 124, so they start at 24, 148 and 272 with gaps of 14.
    for (const char* label : { "Presets", "A / B", "Bypass" })
    {
        fillMetal (g, { x, 68.0f, 110.0f, 34.0f }, 6.0f, themed (0xFF5C5D63), themed (0xFF3A3B40), 0.6f);
        g.setColour (vx::text);
        g.setFont (bold (15.0f));
        drawSpaced (g, upper (label), { x, 68.0f, 110.0f, 34.0f }, juce::Justification::centred, 1.2f);
        x += 124.0f;
    }
}

// Draws the palette as a grid of 12 columns, then one strip of module colours under it. The strip
// sits at a fixed 120 pixels, so the grid has room for two rows, or 24 entries; a 25th would land
// on the strip.
void paintSwatches (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& entries = vx::entries();
    const float w = area.getWidth() / 12.0f;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // Entry 13 falls in column 1 of row 1, 58 pixels below the first row.
        const auto cell = juce::Rectangle<float> (area.getX() + w * (float) (i % 12), area.getY() + 58.0f * (float) (i / 12), w, 58.0f).reduced (4.0f);
        g.setColour (entries[i].live);
        g.fillRoundedRectangle (cell.withHeight (34.0f), 4.0f);
        // The cast picks the overload that takes alpha as 0 to 255; the other one takes a float
        // from 0 to 1.
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
        g.drawRoundedRectangle (cell.withHeight (34.0f), 4.0f, 1.0f);
        caption (g, entries[i].name, cell.withTrimmedTop (34.0f), vx::plateInk2);
    }

    const float mw = area.getWidth() / (float) vx::numModuleColours;
    for (int i = 0; i < vx::numModuleColours; ++i)
    {
        const auto cell = juce::Rectangle<float> (area.getX() + mw * (float) i, area.getY() + 120.0f, mw, 22.0f).reduced (3.0f, 2.0f);
        // Module colours go through themed() here, whereas the palette entries above are drawn
        // from their live value as it is.
        g.setColour (themed (vx::module (i).getARGB()));
        g.fillRoundedRectangle (cell, 3.0f);
    }
}

// Shows fillMetal with differing colours, shine and corner radius, in two rows of three. The rows
// take 128 pixels, the raw strip starts at 134 and ends at 164, just inside the 168 the card
// leaves.
void paintMetals (juce::Graphics& g, juce::Rectangle<float> area)
{
    const struct
    {
        juce::uint32 top, bottom;
        float shine, radius;
    } samples[] = {
        { 0xFF5C5D63, 0xFF3A3B40, 0.6f, 6.0f }, { 0xFF46474D, 0xFF2E2F33, 1.0f, 0.0f },
        { 0xFFECEAE4, 0xFF8F8D88, 0.0f, 3.0f }, { 0xFFDEDCD6, 0xFFB4B2AC, 0.8f, 12.0f },
        { 0xFF3A3B40, 0xFF26272B, 1.0f, 18.0f }, { 0xFFFFC75A, 0xFF5A4A26, 0.5f, 8.0f },
    };
    const float w = area.getWidth() / 3.0f;
    int i = 0;
    for (const auto& s : samples)
    {
        const auto r = juce::Rectangle<float> (area.getX() + w * (float) (i % 3), area.getY() + 64.0f * (float) (i / 3), w, 64.0f).reduced (6.0f);
        fillMetal (g, r, s.radius, themed (s.top), themed (s.bottom), s.shine);
        ++i;
    }

    // The raw tile, strengthened so its streaks show.
    const auto strip = juce::Rectangle<float> (area.getX() + 6.0f, area.getY() + 134.0f, area.getWidth() - 12.0f, 30.0f);
    g.setColour (juce::Colour (0xFF808080));
    g.fillRect (strip);
    g.setTiledImageFill (brushedTile(), 0, 0, 1.0f);
    // The tiled fill stays set on the graphics context, so each pass lays the same tile over the
    // last and its streaks add up.
    for (int k = 0; k < 3; ++k)
        g.fillRect (strip);
}

void paintIcons (juce::Graphics& g, juce::Rectangle<float> area)
{
    area = well (g, area);
    auto names = softIconNames();
    names.addArray (lineIconNames());
    names.addArray ({ "mix", "output", "air", "space", "unknown" });

    // The well is 264 pixels high, which holds five rows of 52, so 90 names fit. A longer list
    // needs a taller card or more columns.
    const int columns = 18;
    const float w = area.getWidth() / (float) columns, h = 52.0f;
    for (int i = 0; i < names.size(); ++i)
    {
        const auto cell = juce::Rectangle<float> (area.getX() + w * (float) (i % columns), area.getY() + h * (float) (i / columns), w, h);
        // Soft icons are told from the rest by position alone. The 66 has to match the number of
        // names softIconNames() returns, or icons near the boundary take the other group's colour.
        const bool soft = i < 66;
        drawIcon (g, names[i], cell.withSizeKeepingCentre (26.0f, 26.0f).withY (cell.getY() + 4.0f), soft ? vx::text : vx::accent);
        caption (g, names[i], cell.withTrimmedTop (34.0f), vx::muted, 10.0f);
    }
}

void paintEyes (juce::Graphics& g, juce::Rectangle<float> area)
{
    area = well (g, area);
    // Seven phases fill the first seven of eight columns; the last column, centred at 7.5 widths,
    // is kept for the accent version. An eighth phase would be painted over it.
    const float phases[] = { 0.1f, 0.3f, 0.5f, 0.8f, 1.0f, 1.3f, 3.0f };
    const float w = area.getWidth() / 8.0f;
    for (size_t i = 0; i < std::size (phases); ++i)
    {
        const float cx = area.getX() + w * ((float) i + 0.5f), cy = area.getY() + 40.0f;
        paintTarvenMark (g, cx, cy, 38.0f, phases[i], nullptr, {});
        caption (g, "phase " + juce::String (phases[i], 1), { cx - w / 2.0f, cy + 36.0f, w, 16.0f }, vx::text2);
    }
    const float cx = area.getX() + w * 7.5f, cy = area.getY() + 40.0f;
    paintTarvenMark (g, cx, cy, 38.0f, 3.0f, &vx::accent, { 0.08f, -0.04f });
    caption (g, "accent", { cx - w / 2.0f, cy + 36.0f, w, 16.0f }, vx::text2);
}

// One row per typeface: its role in small print, then the sample as written and in capitals, set
// in that face. Six rows of 28 pixels use up the 168 the well leaves, so a seventh face needs a
// taller card.
void paintTypefaces (juce::Graphics& g, juce::Rectangle<float> area)
{
    area = well (g, area).reduced (8.0f, 0.0f);
    auto& f = Fonts::get();
    const struct
    {
        const char* role;
        juce::Typeface::Ptr face;
        const char* fallback;
    } faces[] = {
        { "cinzel", f.cinzel, "Georgia" },           { "doto", f.doto, "Segoe UI" },
        { "nunitoXBold", f.nunitoXBold, "Segoe UI" }, { "nunitoSemi", f.nunitoSemi, "Segoe UI" },
        { "interSemi", f.interSemi, "Segoe UI" },     { "interMedium", f.interMedium, "Segoe UI" },
    };
    // The accented letters are spelt as UTF-8 bytes, so the result does not hang on the source
    // file's encoding. A hex escape runs on through any hex digit that follows, so a letter from a
    // to f right after one would need a split literal.
    const auto sample = juce::String::fromUTF8 ("Brimlet R\xc3\xa9verb\xc3\xa9ration 0123 \xc3\xa9t\xc3\xa9 ");

    float y = area.getY();
    for (const auto& face : faces)
    {
        g.setColour (vx::muted);
        g.setFont (semi (12.0f));
        g.drawText (face.role, juce::Rectangle<float> (area.getX(), y, 110.0f, 30.0f), juce::Justification::centredLeft);

        g.setColour (vx::text);
        g.setFont (Fonts::make (face.face, 22.0f, face.fallback));
        g.drawText (sample + upper (sample), juce::Rectangle<float> (area.getX() + 110.0f, y, area.getWidth() - 110.0f, 30.0f),
                    juce::Justification::centredLeft);
        y += 28.0f;
    }
}

/** Something to snapshot for the bypass images. */
class SnapshotSubject : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        fillMetal (g, getLocalBounds().toFloat(), 0.0f, themed (0xFF3A3B40), themed (0xFF26272B), 1.0f);
        paintPanel (g, getLocalBounds().toFloat().reduced (8.0f), "Space", vx::accent);
        // Takes every seventh soft icon, indices 0 to 28, to get a spread of shapes; the last one
        // ends at x = 228, inside the 250 pixel subject.
        for (int i = 0; i < 5; ++i)
            drawIcon (g, softIconNames()[i * 7], { 20.0f + 44.0f * (float) i, 60.0f, 32.0f, 32.0f }, vx::accent);
    }
};

// Shows the subject plain, then its light and heavy bypass images, each in a third of the area and
// with its proportions kept.
void paintBypass (juce::Graphics& g, juce::Rectangle<float> area)
{
    SnapshotSubject subject;
    // The subject is never shown or laid out by a parent, so it needs a size here before anything
    // can be snapshot from it.
    subject.setBounds (0, 0, 250, 140);
    juce::Image light, heavy;
    makeBypassImages (subject, subject.getLocalBounds(), light, heavy);

    const auto third = area.getWidth() / 3.0f;
    g.drawImage (subject.createComponentSnapshot (subject.getLocalBounds()),
                 area.withWidth (third).reduced (6.0f), juce::RectanglePlacement::centred);
    g.drawImage (light, area.withX (area.getX() + third).withWidth (third).reduced (6.0f), juce::RectanglePlacement::centred);
    g.drawImage (heavy, area.withX (area.getX() + 2 * third).withWidth (third).reduced (6.0f), juce::RectanglePlacement::centred);
}

juce::Image paintTheme (int theme)
{
    // Has to come first, because the painting below reads the theme's colours as it goes. The
    // change is global and stays in force after the function returns.
    changeTheme (theme);

    // A software image is drawn in plain memory, so no display or native graphics context is
    // needed.
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    paintBands (g, width, height, 0.0f);
    paintHeader (g, theme);

    const float left = 20.0f, wide = (float) width - 40.0f, half = (wide - 20.0f) / 2.0f;
    // card() runs as the argument, so the plate, panel and screws are down before the contents are
    // painted into the area it returns.
    paintSwatches (g, card (g, { left, 136.0f, half, 200.0f }, "Palette"));
    paintMetals (g, card (g, { left + half + 20.0f, 136.0f, half, 222.0f }, "Metal"));
    paintIcons (g, card (g, { left, 372.0f, wide, 330.0f }, "Icons"));
    paintEyes (g, card (g, { left, 716.0f, half, 166.0f }, "Eye mark"));
    paintBypass (g, card (g, { left + half + 20.0f, 716.0f, half, 166.0f }, "Bypass blur"));
    paintTypefaces (g, card (g, { left, 896.0f, wide, 234.0f }, "Typefaces"));
    return image;
}

// Writes the theme pictures, then hands the folder to each sheet renderer in turn. The first
// failure ends the run with its code, and pictures already written stay in the folder.
int render (const juce::File& folder)
{
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // Held until the function returns, so it covers the theme loop and the sheet renderers after
    // it.
    const Fonts::Ref fontsUser;
    for (int theme = 0; theme < numThemes; ++theme)
    {
        // juce::FileOutputStream appends to an existing file, so without the delete a second run
        // would leave the old picture at the front of the file.
        const auto file = imageFile (folder, theme);
        (void) file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        // The stream is tested first, so nothing is painted for a file that could not be opened.
        if (! out.openedOk() || ! png.writeImageToStream (paintTheme (theme), out))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
        std::cout << file.getFullPathName() << "\n";
    }
    if (const int widgets = gallery::renderWidgetSheets (folder); widgets != 0)
        return widgets;
    if (const int frame = gallery::renderFrameSheets (folder); frame != 0)
        return frame;
    if (const int pages = gallery::renderPanelSheets (folder); pages != 0)
        return pages;
    if (const int drawer = gallery::renderDrawerSheets (folder); drawer != 0)
        return drawer;
    return gallery::renderTimelineSheets (folder);
}

// Looks at every second pixel in both directions, a quarter of the image: 700 x 580 samples for a
// theme picture. The result can miss colours but never overstates them.
int distinctColours (const juce::Image& image)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            colours.insert (image.getPixelAt (x, y).getARGB());
    return (int) colours.size();
}

// Gives the share, 0 to 1, of sampled pixels that are not exactly equal. Both images must have the
// same size and not be empty, as the loops follow the first one and the total is the divisor;
// check() makes sure of that before it calls.
double differingShare (const juce::Image& a, const juce::Image& b)
{
    int differing = 0, total = 0;
    for (int y = 0; y < a.getHeight(); y += 2)
        for (int x = 0; x < a.getWidth(); x += 2, ++total)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return (double) differing / (double) total;
}

int check (const juce::File& folder)
{
    juce::Array<juce::Image> images;
    bool ok = true;
    for (int theme = 0; theme < numThemes; ++theme)
    {
        const auto file = imageFile (folder, theme);
        const auto image = juce::ImageFileFormat::loadFrom (file);
        // loadFrom gives a null image, whose width and height are 0, when it cannot read the file,
        // so this one test covers missing, unreadable and wrongly sized pictures. Returning at
        // once keeps the pair loops below from indexing a picture that was not added, and it also
        // skips the other sheets.
        if (image.getWidth() != width || image.getHeight() != height)
        {
            std::cerr << file.getFullPathName() << ": missing or not " << width << " x " << height << "\n";
            return 1;
        }

        // A real picture has many colours; a blank or single-fill one has a few.
        const int colours = distinctColours (image);
        std::cout << "theme " << theme << ": " << colours << " colours\n";
        if (colours < 500)
        {
            std::cerr << file.getFullPathName() << ": looks blank (" << colours << " colours)\n";
            ok = false;
        }
        images.add (image);
    }

    // Visits each pair once; five themes make 10 pairs. A pair passes when at least a fifth of the
    // samples differ, which is 81200 of 406000.
    for (int a = 0; a < numThemes; ++a)
        for (int b = a + 1; b < numThemes; ++b)
        {
            const double share = differingShare (images[a], images[b]);
            std::cout << "themes " << a << " and " << b << ": " << juce::roundToInt (share * 100.0) << " % of pixels differ\n";
            if (share < 0.2)
            {
                std::cerr << "themes " << a << " and " << b << " look alike\n";
                ok = false;
            }
        }
    // This verdict is for the theme pictures alone; the sheets checked below can still make the
    // exit code 1.
    std::cout << (ok ? "gallery ok" : "gallery FAILED") << "\n";
    // All results are gathered before they are combined, so one failing sheet does not keep the
    // later ones from being checked and reported.
    const int widgets = gallery::checkWidgetSheets (folder);
    const int frame = gallery::checkFrameSheets (folder);
    const int pages = gallery::checkPanelSheets (folder);
    const int drawer = gallery::checkDrawerSheets (folder);
    const int timeline = gallery::checkTimelineSheets (folder);
    return ok && widgets == 0 && frame == 0 && pages == 0 && drawer == 0 && timeline == 0 ? 0 : 1;
}
} // namespace

// Exits with 0 on success, 2 when the arguments do not fit either form, and otherwise with what
// render() or check() returned.
int main (int argc, char** argv)
{
    // Sets up JUCE's GUI side before any font, image or component is made, and as the first local
    // it is torn down last.
    const juce::ScopedJuceInitialiser_GUI gui;
    const juce::StringArray args (argv + 1, argc - 1);

    // A leading dash rules the argument out as a folder, so "--check" without a folder ends at the
    // usage line instead of creating a folder of that name. getChildFile also takes an absolute
    // path, which then replaces the working directory.
    if (args.size() == 1 && ! args[0].startsWith ("-"))
        return render (juce::File::getCurrentWorkingDirectory().getChildFile (args[0]));
    if (args.size() == 2 && args[0] == "--check")
        return check (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]));

    std::cerr << "usage: brimlet_gallery <folder> | --check <folder>\n";
    return 2;
}
