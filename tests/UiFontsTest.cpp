// The built-in typefaces: loading, the shared lifetime and font making.

#include "support/ImageProbe.h"
#include "ui/Fonts.h"
#include "ui/Metal.h"

#include <gtest/gtest.h>

namespace
{
using pelto::ui::Fonts;

/** Makes sure no user is left and the shared set is gone after each test. */
class SharedFonts : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ (Fonts::users(), 0); }

    void TearDown() override
    {
        // A test that created the set without users frees it the way a window would.
        if (Fonts::slot() != nullptr || pelto::ui::brushedTileSlot() != nullptr)
            Fonts::Ref {};
        EXPECT_EQ (Fonts::users(), 0);
        EXPECT_EQ (Fonts::slot(), nullptr);
    }
};

struct Face
{
    juce::Typeface::Ptr Fonts::*member;
    const char* family; // the family name begins with this
    const char* style;
};

const Face faces[] = {
    { &Fonts::cinzel, "Cinzel", "Medium" },       { &Fonts::doto, "Doto", "Bold" },
    { &Fonts::nunitoXBold, "Nunito", "ExtraBold" }, { &Fonts::nunitoSemi, "Nunito", "SemiBold" },
    { &Fonts::interSemi, "Inter", "SemiBold" },   { &Fonts::interMedium, "Inter", "Medium" },
};


} // namespace

TEST_F (SharedFonts, SixTypefacesLoadWithTheirFamilyAndStyle)
{
    auto& f = Fonts::get();
    for (const auto& face : faces)
    {
        const auto& typeface = f.*face.member;
        ASSERT_NE (typeface, nullptr) << face.family << " " << face.style;
        EXPECT_TRUE (typeface->getName().startsWith (face.family)) << typeface->getName();
        EXPECT_EQ (typeface->getStyle(), face.style) << face.family;

        // Real outlines, not an empty face.
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions ("A", glyphs, offsets);
        juce::Path glyph;
        ASSERT_EQ (glyphs.size(), 1);
        typeface->getOutlineForGlyph (glyphs[0], glyph);
        EXPECT_FALSE (glyph.isEmpty()) << face.family;
    }
}

TEST_F (SharedFonts, SharedByTwoUsersAndFreedWithTheLast)
{
    juce::Typeface::Ptr watched;
    {
        Fonts::Ref first;
        {
            Fonts::Ref second;
            EXPECT_EQ (Fonts::users(), 2);

            auto* shared = &Fonts::get();
            EXPECT_EQ (&Fonts::get(), shared);
            watched = shared->cinzel;
            (void) pelto::ui::brushedTile();
        }
        // One window closed: the set and the tile stay.
        EXPECT_EQ (Fonts::users(), 1);
        ASSERT_NE (Fonts::slot(), nullptr);
        EXPECT_EQ (Fonts::slot()->cinzel, watched);
        EXPECT_NE (pelto::ui::brushedTileSlot(), nullptr);
    }
    // The last one frees the set, its typefaces and the tile.
    EXPECT_EQ (Fonts::users(), 0);
    EXPECT_EQ (Fonts::slot(), nullptr);
    EXPECT_EQ (pelto::ui::brushedTileSlot(), nullptr);
    EXPECT_EQ (watched->getReferenceCount(), 1);

    // A later window makes them again.
    Fonts::Ref third;
    EXPECT_NE (Fonts::get().cinzel, nullptr);
    EXPECT_NE (Fonts::get().cinzel, watched);
}

TEST (FontMaking, TypefaceKeepsItsNameAndHeight)
{
    {
        const Fonts::Ref user;
        const auto typeface = Fonts::get().nunitoXBold;
        for (float h : { 1.0f, 16.68f, 32.0f, 500.0f })
        {
            const auto font = Fonts::make (typeface, h, "Segoe UI");
            EXPECT_FLOAT_EQ (font.getHeight(), h);
            EXPECT_EQ (font.getTypefacePtr(), typeface);
            EXPECT_EQ (font.getTypefaceName(), typeface->getName());
        }
    }
    EXPECT_EQ (Fonts::slot(), nullptr);
}

TEST (FontMaking, MissingTypefaceFallsBackToTheNamedFontInBold)
{
    struct Case
    {
        const char* fallback;
        float height;
        const char* name;
        float madeHeight;
    };
    const Case cases[] = {
        { "Segoe UI", 17.84f, "Segoe UI", 17.84f }, { "Georgia", 0.0f, "Georgia", 0.1f },
        { "Georgia", 20000.0f, "Georgia", 10000.0f }, { nullptr, 12.0f, nullptr, 12.0f }, { "", 12.0f, nullptr, 12.0f },
    };
    for (const auto& c : cases)
    {
        // This JUCE stores an empty name as its default sans-serif placeholder.
        const auto font = Fonts::make (nullptr, c.height, c.fallback);
        EXPECT_EQ (font.getTypefaceName(), c.name != nullptr ? juce::String (c.name) : juce::Font::getDefaultSansSerifFontName());
        EXPECT_EQ (font.getTypefaceStyle(), "Bold");
        EXPECT_FLOAT_EQ (font.getHeight(), c.madeHeight);
    }
}

TEST (FontMaking, FallbackFamiliesMissingHereStillDrawText)
{
    // Neither family is installed on Linux: the system's matching picks a face.
    for (const char* fallback : { "Segoe UI", "Georgia" })
    {
        const auto image = testing_support::paintedImage (200, 40, [&] (juce::Graphics& g) {
            g.setFont (Fonts::make (nullptr, 20.0f, fallback));
            g.setColour (juce::Colours::white);
            g.drawText ("Reverb", 0, 0, 200, 40, juce::Justification::centred);
        });
        EXPECT_GT (testing_support::inkedPixels (image), 100) << fallback;
    }
}

TEST (FontMaking, BytesThatAreNotAFontGiveNoTypeface)
{
    const char woff2[] = "wOF2\0\1\0\0 a compressed web font";
    const char text[] = "<html>not found</html>";
    juce::MemoryBlock truncated;
    truncated.append ("\0\1\0\0\0\x10\0\0\0\0\0\0", 12); // 16 tables promised, none there

    juce::MemoryBlock pointsOutside;
    pointsOutside.append ("true\0\1\0\0\0\0\0\0" "glyf\0\0\0\0\0\0\0\x1c\x7f\0\0\0", 28); // table past the end

    EXPECT_EQ (Fonts::fromBytes (nullptr, 0), nullptr);
    EXPECT_EQ (Fonts::fromBytes (woff2, sizeof (woff2)), nullptr);
    EXPECT_EQ (Fonts::fromBytes (text, sizeof (text)), nullptr);
    EXPECT_EQ (Fonts::fromBytes (truncated.getData(), truncated.getSize()), nullptr);
    EXPECT_EQ (Fonts::fromBytes (pointsOutside.getData(), pointsOutside.getSize()), nullptr);
    EXPECT_EQ (Fonts::fromBytes ("OTTO", 4), nullptr);
}

TEST (FontMaking, UnknownFileTagIsRefusedThoughTheTablesLieInside)
{
    // One table record, pointing at the four bytes after it: a directory the
    // table check accepts. Only the file's tag is not a TrueType or OpenType one.
    for (const char* tag : { "wOFF", "ttcf", "typ1", "\0\2\0\0" })
    {
        juce::MemoryBlock bytes;
        bytes.append (tag, 4);
        bytes.append ("\0\1\0\x10\0\0\0\0", 8);                 // 1 table
        bytes.append ("glyf\0\0\0\0\0\0\0\x1c\0\0\0\x04", 16);  // at 28, 4 bytes long
        bytes.append ("\0\0\0\0", 4);
        ASSERT_EQ (bytes.getSize(), 32u);
        EXPECT_EQ (Fonts::fromBytes (bytes.getData(), bytes.getSize()), nullptr) << juce::String (tag, 4).quoted();
    }
}
