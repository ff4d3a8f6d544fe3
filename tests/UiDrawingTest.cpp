// Drawing helpers: lettering, the blur and bypass snapshots, metal, backdrop,
// bands, cards, the title block and screws.

#include "support/ImageProbe.h"
#include "ui/Blur.h"
#include "ui/Fonts.h"
#include "ui/Lettering.h"
#include "ui/Metal.h"
#include "ui/Palette.h"
#include "ui/Surfaces.h"
#include "ui/Themes.h"

#include <gtest/gtest.h>

using namespace pelto::ui;
using testing_support::clearImage;
using testing_support::inkedPixels;
using testing_support::paintedImage;
using testing_support::samePixels;

namespace
{
juce::String utf8 (const char* s)
{
    return juce::String::fromUTF8 (s);
}

/** Holds the shared fonts for a test and puts the theme back afterwards. */
class Painting : public ::testing::Test
{
protected:
    // The palette is applied while the id is still 0, and only then does the id become -1. In the
    // other order the palette would be built for -1.
    void TearDown() override
    {
        themeId() = 0;
        applyThemePalette();
        themeId() = -1;
    }

    // Setting the id is not enough: the palette has to be applied again before anything is painted
    // in the new theme.
    static void useTheme (int id)
    {
        themeId() = id;
        applyThemePalette();
    }

    juce::Font bold (float height) const { return Fonts::make (Fonts::get().nunitoXBold, height, "Segoe UI"); }

    // Lives as long as the fixture, so the shared fonts and the brushed tile, which are freed with
    // the last user, stay valid through the whole test body.
    Fonts::Ref fontsUser;
};

/** The x range of the inked pixels. */
juce::Range<int> inkedColumns (const juce::Image& image)
{
    // Start values for a blank image: lo stays at the width and hi at -1, which juce::Range turns
    // into an empty range.
    int lo = image.getWidth(), hi = -1;
    for (int x = 0; x < image.getWidth(); ++x)
        if (inkedPixels (image, { x, 0, 1, image.getHeight() }, true) > 0)
        {
            // Columns are visited from left to right, so lo keeps the first inked one and hi ends
            // on the last. The range is half open, hence the hi + 1 on return.
            lo = juce::jmin (lo, x);
            hi = x;
        }
    return { lo, hi + 1 };
}
} // namespace

TEST (Upper, FrenchAccentsAreCapitalised)
{
    // Some literals are split, as in "\xa9" "e", because a hex escape swallows every hex digit
    // after it and the letter would become part of the number. The cases include letters whose
    // capital lies outside Latin-1 (ÿ gives Ÿ), and digits and punctuation that must stay as they
    // are.
    const std::pair<const char*, const char*> cases[] = {
        { "\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89" },                                         // été
        { "cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e", "CR\xc3\x88ME BR\xc3\x9bL\xc3\x89" "E" },   // crème brûlée
        { "\xc5\x93uvre, na\xc3\xaf" "f, ma\xc3\xaf" "s", "\xc5\x92UVRE, NA\xc3\x8f" "F, MA\xc3\x8f" "S" },
        { "\xc3\xa0 \xc3\xa2 \xc3\xa4 \xc3\xae \xc3\xb4 \xc3\xb6 \xc3\xb9 \xc3\xbc \xc3\xa7 \xc3\xaa \xc3\xab \xc3\xbf",
          "\xc3\x80 \xc3\x82 \xc3\x84 \xc3\x8e \xc3\x94 \xc3\x96 \xc3\x99 \xc3\x9c \xc3\x87 \xc3\x8a \xc3\x8b \xc5\xb8" },
        { "R\xc3\xa9verb 2.5 s", "R\xc3\x89VERB 2.5 S" },
        { "", "" },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ (upper (utf8 (in)), utf8 (out)) << in;
}

// Tracking goes between letters and not after the last one, so n characters gain n - 1 gaps.
// REVERB at 3.4 grows by 5 * 3.4 = 17 pixels, and at -0.5 it shrinks by 2.5. A space counts as a
// character, so "A B" has two gaps.
TEST_F (Painting, SpacedWidthGrowsByTheTracking)
{
    const auto font = bold (17.0f);
    for (const char* text : { "REVERB", "A B", "TARVEN ACOUSTICS" })
    {
        const int n = juce::String (text).length();
        const float plain = spacedWidth (font, text, 0.0f);
        EXPECT_GT (plain, 0.0f);
        for (float tracking : { 1.2f, 3.4f, -0.5f })
            EXPECT_NEAR (spacedWidth (font, text, tracking) - plain, (float) (n - 1) * tracking, 1e-3f) << text;
    }

    // A single letter has no gap to widen. Empty text must give exactly 0 and not (0 - 1) * 5 =
    // -5.
    EXPECT_FLOAT_EQ (spacedWidth (font, "W", 5.0f), spacedWidth (font, "W", 0.0f));
    EXPECT_EQ (spacedWidth (font, "", 5.0f), 0.0f);
}

TEST_F (Painting, SpacedTextIsPlacedByTheJustification)
{
    // Spans x from 20 to 280; the limits checked below are measured from these two edges.
    const juce::Rectangle<float> area (20.0f, 10.0f, 260.0f, 40.0f);
    auto draw = [&] (const juce::String& text, juce::Justification j) {
        return paintedImage (300, 60, [&] (juce::Graphics& g) {
            g.setFont (bold (20.0f));
            g.setColour (juce::Colours::white);
            drawSpaced (g, text, area, j, 2.4f);
        });
    };

    EXPECT_EQ (inkedPixels (draw ("", juce::Justification::centred)), 0);

    // Right: the tracked text ends at the area's right edge (the last glyph's
    // side bearing aside); left: it starts at the area's left edge.
    const auto right = inkedColumns (draw ("MIX", juce::Justification::centredRight));
    // One pixel past the edge at 280 is allowed for a partly covered column, and up to four short
    // of it for the side bearing.
    EXPECT_LE (right.getEnd(), 281);
    EXPECT_GE (right.getEnd(), 276);

    const auto left = inkedColumns (draw ("MIX", juce::Justification::centredLeft));
    EXPECT_GE (left.getStart(), 20);
    EXPECT_LE (left.getStart(), 24);

    // Centred: equal room on both sides; the vertical flags are ignored.
    const auto centred = draw ("MIX", juce::Justification::centred);
    const auto columns = inkedColumns (centred);
    // Compares the room left of the text with the room right of it; 3 pixels of difference are
    // allowed, since the bearings of M and X need not match.
    EXPECT_NEAR (columns.getStart() - 20, 280 - columns.getEnd(), 3);
    EXPECT_TRUE (samePixels (centred, draw ("MIX", juce::Justification::centredTop)));
}

// The average of equal pixels is the same pixel, but only if the border is not mixed with empty
// pixels from outside the image. Radius 30 makes the window wider than the whole 37 by 23 image,
// so every pixel meets that edge case.
TEST (FastBlur, UniformImagesComeBackUnchanged)
{
    for (auto colour : { juce::Colour (0x80402010), juce::Colours::white, juce::Colour (0x00000000) })
    {
        auto image = clearImage (37, 23);
        image.clear (image.getBounds(), colour);
        for (auto [radius, passes] : { std::pair { 2, 2 }, std::pair { 4, 3 }, std::pair { 30, 1 } })
            EXPECT_TRUE (samePixels (fastBlur (image, radius, passes), image));
    }
}

TEST (FastBlur, SpreadsAPointOverTheBoxAndLeavesTheSource)
{
    auto image = clearImage (9, 9);
    image.setPixelAt (4, 4, juce::Colours::white);
    // A juce::Image is a handle to shared pixels, so plain assignment would follow any change to
    // the source; createCopy gives something independent to compare with.
    const auto before = image.createCopy();

    const auto blurred = fastBlur (image, 1, 1);
    EXPECT_TRUE (samePixels (image, before));
    // The loop below casts the raw bytes to PixelARGB, which is only valid for this format.
    EXPECT_EQ (blurred.getFormat(), juce::Image::ARGB);

    // 255 / 3 along the row, then / 3 down the columns, truncated.
    const juce::Image::BitmapData data (blurred, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
        {
            const auto* p = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
            // Radius 1 reaches one pixel each way, so the box is the 3 by 3 block from 3 to 5 on
            // both axes. Everything outside it must stay at zero.
            const bool inBox = std::abs (x - 4) <= 1 && std::abs (y - 4) <= 1;
            EXPECT_EQ (p->getAlpha(), inBox ? 28 : 0) << x << "," << y;
        }
}

TEST (FastBlur, NegativeRadiusBlursNothing)
{
    // A radius below zero counts as zero: each pixel stays as it was.
    auto image = clearImage (9, 7);
    // Two opposite corners and the middle are set, so the edge handling is covered as well as the
    // interior.
    image.setPixelAt (0, 0, juce::Colours::white);
    image.setPixelAt (4, 3, juce::Colour (0x80402010));
    image.setPixelAt (8, 6, juce::Colours::red);
    for (const int radius : { -1, -2, -50 })
        EXPECT_TRUE (samePixels (fastBlur (image, radius, 2), image)) << radius;
}

TEST (FastBlur, ThinImagesAreCopiedUnblurred)
{
    // One pixel wide but 20 high: a single thin side is enough to skip the blur, even though the
    // red pixel could have spread along the column.
    auto column = clearImage (1, 20);
    column.setPixelAt (0, 10, juce::Colours::red);
    const auto out = fastBlur (column, 4, 3);
    EXPECT_TRUE (samePixels (out, column));

    column.setPixelAt (0, 10, juce::Colours::blue);
    EXPECT_EQ (out.getPixelAt (0, 10), juce::Colours::red); // a copy, not the same pixels

    // A null image comes back null.
    EXPECT_TRUE (fastBlur (juce::Image(), 2, 2).isNull());
}

TEST (BypassImages, SizesFollowTheSnapshot)
{
    // Components need JUCE's GUI side running, so this must outlive the panel declared after it.
    const juce::ScopedJuceInitialiser_GUI gui;
    struct Painted : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::orange); }
    } panel;

    panel.setBounds (0, 0, 500, 400);
    juce::Image light, heavy;
    makeBypassImages (panel, { 0, 124, 500, 276 }, light, heavy);
    // The light image is 0.4 of the area, 500 * 0.4 = 200 and 276 * 0.4 = 110.4, cut to 110. The
    // heavy one is half of that each way.
    EXPECT_EQ (light.getBounds(), juce::Rectangle<int> (0, 0, 200, 110));
    EXPECT_EQ (heavy.getBounds(), juce::Rectangle<int> (0, 0, 100, 55));
    EXPECT_EQ (light.getPixelAt (100, 50), juce::Colours::orange);

    // A snapshot 10 across still gives a heavy image 8 across.
    panel.setBounds (0, 0, 25, 25);
    makeBypassImages (panel, panel.getLocalBounds(), light, heavy);
    EXPECT_EQ (light.getWidth(), 10);
    EXPECT_EQ (heavy.getWidth(), 8);
    EXPECT_EQ (heavy.getHeight(), 8);

    // Nothing to snapshot: both images stay as they were.
    const auto lightBefore = light, heavyBefore = heavy;
    // The area starts at 30, beyond the 25 by 25 panel, so the two do not overlap.
    makeBypassImages (panel, { 30, 30, 40, 40 }, light, heavy);
    // Comparing juce::Image objects asks whether they share the same pixel data, so an image
    // repainted with equal content would fail here.
    EXPECT_EQ (light, lightBefore);
    EXPECT_EQ (heavy, heavyBefore);
}

// Checks the tile through its raw premultiplied pixels: a white streak has red equal to its alpha,
// a black one has red 0. Any other value would mean a grey or coloured streak.
TEST_F (Painting, BrushedTileIsFaintStreaks)
{
    const auto& tile = brushedTile();
    ASSERT_EQ (tile.getBounds(), juce::Rectangle<int> (0, 0, 1024, 128));
    EXPECT_EQ (tile.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (&brushedTile(), &tile); // made once

    // Of the 1024 * 128 = 131072 pixels, more than 10000 must be light and more than 10000 dark,
    // so neither kind may be missing or rare.
    int maxAlpha = 0, light = 0, dark = 0;
    const juce::Image::BitmapData data (tile, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 1024; ++x)
        {
            const auto* p = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
            maxAlpha = juce::jmax (maxAlpha, (int) p->getAlpha());
            if (p->getAlpha() > 0)
                (p->getRed() == p->getAlpha() ? light : dark) += 1;
            EXPECT_TRUE (p->getRed() == 0 || p->getRed() == p->getAlpha());
        }
    EXPECT_LE (maxAlpha, 41);
    EXPECT_GT (maxAlpha, 20);
    EXPECT_GT (light, 10000);
    EXPECT_GT (dark, 10000);
}

TEST_F (Painting, MetalShineFollowsTheTheme)
{
    const juce::Rectangle<float> r (4.0f, 4.0f, 120.0f, 30.0f);
    auto metal = [&] (int theme, float shine, float height) {
        // Each call selects its own theme before painting, so two calls can be arguments of one
        // comparison whichever is evaluated first.
        useTheme (theme);
        return paintedImage (130, 40, [&] (juce::Graphics& g) {
            fillMetal (g, r.withHeight (height), 6.0f, juce::Colour (0xFF5C5D63), juce::Colour (0xFF26272B), shine);
        });
    };
    // The plain gradient without any streaks. It uses the full 30 pixel height of r, so it can
    // only be compared with metal of that height.
    const auto gradientOnly = paintedImage (130, 40, [&] (juce::Graphics& g) {
        juce::Path p;
        p.addRoundedRectangle (r, 6.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF5C5D63), r.getX(), r.getY(), juce::Colour (0xFF26272B),
                                                 r.getX(), r.getBottom(), false));
        g.fillPath (p);
    });

    // With a shine of zero or less, theme 0 adds nothing to the gradient.
    EXPECT_TRUE (samePixels (metal (0, 0.0f, 30.0f), gradientOnly));
    EXPECT_TRUE (samePixels (metal (0, -1.0f, 30.0f), gradientOnly));
    EXPECT_FALSE (samePixels (metal (0, 1.0f, 30.0f), gradientOnly));

    // Theme 1 brushes at three quarters of the asked shine.
    EXPECT_TRUE (samePixels (metal (1, 1.0f, 30.0f), metal (0, 0.75f, 30.0f)));

    // The theme-4 sheen needs more than 6 pixels of height.
    EXPECT_TRUE (samePixels (metal (4, 0.0f, 6.0f), metal (0, 0.0f, 6.0f)));
    // Shine is 0 on both sides, so brushing cannot cause the difference; half a pixel more height
    // brings in the sheen.
    EXPECT_FALSE (samePixels (metal (4, 0.0f, 6.5f), metal (0, 0.0f, 6.5f)));
}

// The other themes must leave the image fully transparent. Where a backdrop is painted, its last
// row (y = 47 of 48) has to be opaque.
TEST_F (Painting, BackdropOnlyInTheDarkScreenThemes)
{
    for (int theme = 0; theme < numThemes; ++theme)
    {
        useTheme (theme);
        const auto image = paintedImage (64, 48, [] (juce::Graphics& g) { paintThemeBackdrop (g, { 0.0f, 0.0f, 64.0f, 48.0f }); });
        const bool painted = theme == 1 || theme == 3 || theme == 4;
        EXPECT_EQ (inkedPixels (image) > 0, painted) << theme;
        if (painted)
        {
            EXPECT_EQ (image.getPixelAt (32, 47).getAlpha(), 255);
        }
    }
}

TEST_F (Painting, BandsCoverTheWindow)
{
    for (int theme = 0; theme < numThemes; ++theme)
    {
        useTheme (theme);
        const auto image = paintedImage (300, 240, [] (juce::Graphics& g) { paintBands (g, 300, 240, 0.5f); });
        // Every one of the 72000 pixels must have ink, so no gap may open between bands in any
        // theme.
        EXPECT_EQ (inkedPixels (image), 300 * 240) << theme;
        // themed is called while the theme under test is still selected, so the expected colour
        // belongs to the same theme as the picture.
        EXPECT_EQ (image.getPixelAt (150, 239), themed (0xFF0E0F11)) << theme; // footer
    }
}

TEST_F (Painting, PanelCardWithItsTitle)
{
    useTheme (0);
    const juce::Rectangle<float> card (10.0f, 10.0f, 200.0f, 120.0f);
    auto panel = [&] (const juce::String& title) {
        return paintedImage (220, 140, [&] (juce::Graphics& g) { paintPanel (g, card, title, juce::Colours::red); });
    };

    const auto bare = panel ({});
    const auto titled = panel ("Reverb");
    EXPECT_GT (inkedPixels (bare), 0);
    EXPECT_FALSE (samePixels (bare, titled));
    // The title sits in the card's top 36 pixels, from 14 in.
    EXPECT_EQ (inkedPixels (titled, { 24, 12, 186, 36 }, false), inkedPixels (bare, { 24, 12, 186, 36 }, false));
    // The lit lip just under the bottom edge.
    EXPECT_GT (bare.getPixelAt (110, 130).getAlpha(), 0);
    // The card ends at y = 10 + 120 = 130, so row 130 is the first below it. Near the left corner,
    // one row further down, nothing may be drawn.
    EXPECT_EQ (bare.getPixelAt (15, 131).getAlpha(), 0);
}

// The width is the larger of the maker line and the product line, each measured with its own font
// and tracking. With no product name the maker line decides.
TEST_F (Painting, TitleBlockMeasuresTheWiderLine)
{
    const float maker = spacedWidth (makerLineFont(), "TARVEN ACOUSTICS", 3.4f);
    const auto empty = titleBlock ({}, {});
    EXPECT_FLOAT_EQ (empty.width, maker);
    EXPECT_FLOAT_EQ (empty.height, 60.0f);

    // The 5 by 5 area does not limit the result: width and height come from the text alone. The
    // name is measured in capitals, as BRIMLET.
    const auto named = titleBlock ({ 0.0f, 0.0f, 5.0f, 5.0f }, "Brimlet");
    EXPECT_FLOAT_EQ (named.width, juce::jmax (maker, spacedWidth (productLineFont(), "BRIMLET", 2.4f)));
    EXPECT_FLOAT_EQ (named.height, 60.0f);
    // Long enough for the product line to win, so the other outcome of the maximum is covered too.
    EXPECT_GT (titleBlock ({}, "Brimlet and a much longer product name").width, maker);
}

TEST_F (Painting, ScrewIsTenAcrossWhateverTheSize)
{
    for (int theme : { 0, 4 })
    {
        useTheme (theme);
        const auto small = paintedImage (40, 40, [] (juce::Graphics& g) { drawScrew (g, { 20.0f, 20.0f }, 4.0f); });
        const auto large = paintedImage (40, 40, [] (juce::Graphics& g) { drawScrew (g, { 20.0f, 20.0f }, 40.0f); });
        EXPECT_TRUE (samePixels (small, large));
        // No ink outside the square from 14 to 26: a screw 10 across reaches from 15 to 25, which
        // leaves one pixel of room on each side.
        EXPECT_EQ (inkedPixels (small, { 14, 14, 12, 12 }, false), 0);
        // The inner 8 by 8 square has 64 pixels and more than 50 must be inked, so the head is a
        // filled disc and not just a ring.
        EXPECT_GT (inkedPixels (small, { 16, 16, 8, 8 }, true), 50);
    }

    // Brass in theme 4: the head is warm, red above blue.
    useTheme (4);
    const auto brass = paintedImage (40, 40, [] (juce::Graphics& g) { drawScrew (g, { 20.0f, 20.0f }, 10.0f); });
    // Four pixels above the centre, still inside the radius of 5.
    const auto top = brass.getPixelAt (20, 16);
    EXPECT_GT (top.getRed(), top.getBlue() + 40);
}
