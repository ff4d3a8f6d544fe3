// Palette and themes: the colour transform, the live palette of each theme,
// the theme cache and the change protocol.

#include "core/Settings.h"
#include "support/TempHome.h"
#include "ui/Palette.h"
#include "ui/Themes.h"

#include <gtest/gtest.h>

namespace
{
using namespace pelto::ui;

/** Puts the process on a theme for one test and back on the base palette after. */
class ThemeScope
{
public:
    // The cached id is written directly, so neither the settings file nor the change protocol
    // takes part. It has to be set before applyThemePalette(), which derives the live colours from
    // it.
    explicit ThemeScope (int id)
    {
        themeId() = id;
        applyThemePalette();
    }

    // Id 0 brings the base colours back, then -1 marks the theme as not yet read, so the next
    // currentTheme() goes to the settings again. The -1 must come last, or the palette would be
    // derived from those settings.
    ~ThemeScope()
    {
        themeId() = 0;
        applyThemePalette();
        themeId() = -1;
    }
};

std::string hex (juce::Colour c)
{
    return c.toDisplayString (true).toStdString();
}

struct Mapped
{
    juce::uint32 in;
    int theme;
    juce::uint32 out;
};

// Worked values: bg and text are neutral, rec red, accent amber, 0x80336699 other.
const Mapped mappedColours[] = {
    { 0xFF1F2023, 1, 0xFF0A160E }, { 0xFF1F2023, 2, 0xFFCCD0D5 }, { 0xFF1F2023, 3, 0xFF1E1612 }, { 0xFF1F2023, 4, 0xFF191A1C },
    { 0xFFF4F1EA, 1, 0xFFABF4C4 }, { 0xFFF4F1EA, 2, 0xFF242425 }, { 0xFFF4F1EA, 3, 0xFFF4E0D2 }, { 0xFFF4F1EA, 4, 0xFFEFF4FB },
    { 0xFFFF4B3E, 1, 0xFF5BFF9D }, { 0xFFFF4B3E, 2, 0xFFFF4B3E }, { 0xFFFF4B3E, 3, 0xFFFF8333 }, { 0xFFFF4B3E, 4, 0xFFEBA134 },
    { 0xFFFFC75A, 1, 0xFF73FFAB }, { 0xFFFFC75A, 2, 0xFFDB423D }, { 0xFFFFC75A, 3, 0xFFFF8638 }, { 0xFFFFC75A, 4, 0xFFFFD46B },
    { 0x80336699, 1, 0x8061996D },
    { 0xFF000000, 1, 0xFF000000 }, { 0x40000000, 1, 0x40000000 },
    { 0xFFC8352B, 2, 0xFFC8352B },
};
} // namespace

// Some rows are there for an exception: black stays black, an alpha of 0x80 survives the change of
// hue, and theme 2 leaves the reds 0xFFFF4B3E and 0xFFC8352B as they are while it turns amber into
// red.
TEST (ThemeMap, WorkedValuesOfEveryTheme)
{
    for (const auto& m : mappedColours)
        EXPECT_EQ (hex (themeMap (juce::Colour (m.in), m.theme)), hex (juce::Colour (m.out)))
            << hex (juce::Colour (m.in)) << " in theme " << m.theme;
}

TEST (ThemeMap, ThemeZeroIsIdentityAndAlphaPassesThrough)
{
    // The fixed seed repeats the same colours in every run; nextInt() spans all 32 bits, so the
    // alpha varies too.
    juce::Random r (7);
    for (int i = 0; i < 2000; ++i)
    {
        const juce::Colour c ((juce::uint32) r.nextInt());
        EXPECT_EQ (themeMap (c, 0), c);
        for (int t = 1; t < numThemes; ++t)
            EXPECT_EQ (themeMap (c, t).getAlpha(), c.getAlpha());
    }
}

// An id outside 0 to 4 is not an error but maps like theme 3. That includes -1, which here does
// not stand for the theme in the settings.
TEST (ThemeMap, UnknownIdsFollowTheEmberRules)
{
    juce::Random r (11);
    for (int i = 0; i < 500; ++i)
    {
        const juce::Colour c ((juce::uint32) r.nextInt());
        for (int id : { 5, 7, -1, 1000 })
            EXPECT_EQ (themeMap (c, id), themeMap (c, 3));
    }
}

TEST (Palette, ModuleColoursClampTheirIndex)
{
    EXPECT_EQ (vx::module (-3), juce::Colour (0xFF8FD3C8));
    EXPECT_EQ (vx::module (0), juce::Colour (0xFF8FD3C8));
    EXPECT_EQ (vx::module (7), juce::Colour (0xFFFFB07A));
    EXPECT_EQ (vx::module (16), juce::Colour (0xFFFF8F5A));
    EXPECT_EQ (vx::module (20), juce::Colour (0xFFFF8F5A));
}

TEST (Palette, ThemeZeroIsTheBasePalette)
{
    const ThemeScope scope (0);
    for (const auto& e : vx::entries())
        EXPECT_EQ (e.live, e.baseColour) << e.name;
}

TEST (Palette, FourColoursAreNeverRemapped)
{
    for (int t : { 1, 2, 3, 4, 6 })
    {
        // The scope needs a name: an unnamed temporary would put the base palette back before the
        // checks ran.
        const ThemeScope scope (t);
        EXPECT_EQ (vx::line, vx::base::line) << t;
        EXPECT_EQ (vx::knob, vx::base::knob) << t;
        EXPECT_EQ (vx::plate, vx::base::plate) << t;
        EXPECT_EQ (vx::groove, vx::base::groove) << t;

        int kept = 0;
        for (const auto& e : vx::entries())
            kept += e.followsTheme ? 0 : 1;
        EXPECT_EQ (kept, 4);
    }
}

TEST (Palette, EachThemesFixedColours)
{
    struct Fixed
    {
        int theme;
        // A reference, so the loop reads the colour after ThemeScope has applied the row's theme;
        // a copy would keep the palette from when the table was built.
        const juce::Colour& live;
        juce::uint32 argb;
    };
    const Fixed fixed[] = {
        { 1, vx::accent, 0xFF3DFF88 }, { 1, vx::accentDark, 0xFF0F4A26 }, { 1, vx::plateHi, 0xFF10221A },
        { 1, vx::plateLo, 0xFF07110B }, { 1, vx::plateInk, 0xFFB9FFCF }, { 1, vx::plateInk2, 0xFF6FD99A },
        { 1, vx::vuFace, 0xFF06140B },
        { 2, vx::accent, 0xFFE0362B }, { 2, vx::accentDark, 0xFFF2C9C4 }, { 2, vx::plateHi, 0xFFDEDCD6 },
        { 2, vx::plateLo, 0xFFB4B2AC }, { 2, vx::plateInk, 0xFF17181A }, { 2, vx::plateInk2, 0xFF3C3C3E },
        { 2, vx::vuFace, 0xFFF1E6CA }, { 2, vx::vuRed, 0xFFC8352B }, { 2, vx::rec, 0xFFFF4B3E },
        { 3, vx::accent, 0xFFFF7A2E }, { 3, vx::accentDark, 0xFF5A2A12 }, { 3, vx::plateHi, 0xFF241811 },
        { 3, vx::plateLo, 0xFF130D0A }, { 3, vx::plateInk, 0xFFFFE7D6 }, { 3, vx::plateInk2, 0xFFC9A48C },
        { 3, vx::vuFace, 0xFF140C08 },
        { 4, vx::accent, 0xFFE4B85C }, { 4, vx::accentDark, 0xFF4A3816 }, { 4, vx::plateHi, 0xFFEEF0F3 },
        { 4, vx::plateLo, 0xFFAEB1B8 }, { 4, vx::plateInk, 0xFF131417 }, { 4, vx::plateInk2, 0xFF3A3C42 },
        { 4, vx::vuFace, 0xFFF3E8CC }, { 4, vx::vuRed, 0xFFB8862E },
        // Transformed colours of the worked values land in the live palette too.
        { 1, vx::bg, 0xFF0A160E }, { 2, vx::bg, 0xFFCCD0D5 }, { 3, vx::text, 0xFFF4E0D2 }, { 4, vx::rec, 0xFFEBA134 },
    };

    for (const auto& f : fixed)
    {
        const ThemeScope scope (f.theme);
        EXPECT_EQ (hex (f.live), hex (juce::Colour (f.argb))) << "theme " << f.theme;
    }
}

TEST (Palette, VuRedIsOnlyTransformedOutsideThemeFour)
{
    for (int t : { 1, 3 })
    {
        const ThemeScope scope (t);
        EXPECT_EQ (vx::vuRed, themeMap (vx::base::vuRed, t));
    }
}

// Theme 7 borrows theme 3's transform but not its fixed colours. The two differ: amber 0xFFFFC75A
// transforms to 0xFFFF8638, while theme 3's accent is set to 0xFFFF7A2E.
TEST (Palette, IdsOutsideTheFiveSetNoFixedColours)
{
    const ThemeScope scope (7);
    EXPECT_EQ (vx::accent, themeMap (vx::base::accent, 3));
    EXPECT_EQ (vx::plateInk, themeMap (vx::base::plateInk, 3));
    EXPECT_EQ (vx::vuFace, themeMap (vx::base::vuFace, 3));
}

TEST (Palette, ThemedMapsLiteralsWithTheCurrentTheme)
{
    const ThemeScope scope (4);
    EXPECT_EQ (themed (0xFFFF4B3E), juce::Colour (0xFFEBA134));
}

// Starts each test with no theme cached, so the first lookup reads the file in the temporary home.
// TearDown runs before home is destroyed.
class ThemeProtocol : public ::testing::Test
{
protected:
    void SetUp() override { themeId() = -1; }

    void TearDown() override
    {
        themeId() = 0;
        applyThemePalette();
        themeId() = -1;
    }

    // Writes the file behind the cache's back: neither the cached id nor the version changes until
    // the code under test looks.
    void writeTheme (int id)
    {
        (void) home.tarven().createDirectory();
        ASSERT_TRUE (pelto::Settings::file().replaceWithText ("{ \"theme\": " + juce::String (id) + " }"));
    }

    testing_support::TempHome home;
};

TEST_F (ThemeProtocol, TheFileIsReadOnceAndThenCached)
{
    writeTheme (2);
    EXPECT_EQ (currentTheme(), 2);
    EXPECT_EQ (themeId(), 2);

    writeTheme (4);
    EXPECT_EQ (currentTheme(), 2);
    EXPECT_EQ (themed (0xFFFF4B3E), juce::Colour (0xFFFF4B3E)); // still theme 2: reds stay
}

TEST_F (ThemeProtocol, TheWatcherAdoptsOnlyAChangedTheme)
{
    writeTheme (1);
    // With the cache at -1 this loads theme 1 from the file, so the first followSettingsTheme()
    // finds nothing new.
    applyThemePalette();
    // Compared relatively, since earlier tests in the process may have bumped it.
    const int version = themeVersion();

    EXPECT_FALSE (followSettingsTheme());
    EXPECT_EQ (themeVersion(), version);

    writeTheme (4);
    EXPECT_TRUE (followSettingsTheme());
    EXPECT_EQ (themeId(), 4);
    EXPECT_EQ (themeVersion(), version + 1);
    EXPECT_EQ (vx::accent, juce::Colour (0xFFE4B85C));
}

TEST_F (ThemeProtocol, TheMenuStoresTheThemeAndBumpsTheVersion)
{
    writeTheme (0);
    const int version = themeVersion();

    // One call has to do all four: store the setting, move the cache, bump the version and derive
    // the palette.
    chooseTheme (3);
    EXPECT_EQ (pelto::Settings::theme(), 3);
    EXPECT_EQ (themeId(), 3);
    EXPECT_EQ (themeVersion(), version + 1);
    EXPECT_EQ (vx::accent, juce::Colour (0xFFFF7A2E));
}

TEST_F (ThemeProtocol, NamesFollowTheLanguage)
{
    ::setenv ("TARVEN_LANG", "fr", 1);
    // The language is looked up at each call: the same process gets French, then English, with no
    // reset between.
    EXPECT_EQ (themeName (3), "Braise");
    // The literal is split after the two UTF-8 bytes because the c that follows is a hex digit:
    // unsplit, the second escape would swallow it.
    EXPECT_EQ (themeSubtitle (1), juce::String::fromUTF8 ("\xc3\xa9" "cran noir, vert"));
    ::setenv ("TARVEN_LANG", "en", 1);
    EXPECT_EQ (themeName (3), "Ember");
    EXPECT_EQ (themeSubtitle (2), "silver faceplate, red");
    ::unsetenv ("TARVEN_LANG");
}
