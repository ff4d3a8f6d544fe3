/*
 * Recolours the interface for one of five themes and holds the process's current choice. A colour
 * is measured as hue, saturation and value, sorted into a tone, sent through the theme's formula
 * and converted back with its alpha kept. changeTheme sets the id, rebuilds the live palette and
 * then bumps the version, so a window that notices a new version finds the colours in place. The
 * menu enters through chooseTheme and the watcher through pollTheme.
 */
#include "ui/Themes.h"

#include "core/Settings.h"
#include "ui/Palette.h"

#include <cmath>

namespace pelto::ui
{
namespace
{
// All three run from 0 to 1, hue being a fraction of a turn. Theme formulas may overshoot, as
// fromHsv wraps the hue and clamps the rest.
struct Hsv
{
    float h, s, v;
};

enum class Tone
{
    neutral,
    red,
    amber,
    other
};

// Orange (255, 128, 0) has gd = 0.498 and bd = 1, so h is 0.502 / 6, about 0.084.
Hsv measure (juce::Colour c)
{
    const int r = c.getRed(), g = c.getGreen(), b = c.getBlue();
    const int hi = juce::jmax (r, g, b), lo = juce::jmin (r, g, b);

    // Black would divide by zero in the saturation, and a grey, caught below, in the hue.
    if (hi == 0)
        return { 0.0f, 0.0f, 0.0f };

    const float v = (float) hi / 255.0f;
    const float s = (float) (hi - lo) / (float) hi;

    if (s == 0.0f)
        return { 0.0f, s, v };

    const float d = (float) (hi - lo);
    const float rd = (float) (hi - r) / d, gd = (float) (hi - g) / d, bd = (float) (hi - b) / d;

    float h;
    if (r == hi)
        h = bd - gd;
    else if (g == hi)
        h = 2.0f + rd - bd;
    else
        h = 4.0f + gd - rd;

    h /= 6.0f;
    // Reds leaning to blue come out negative: (255, 0, 51) gives -0.033, which becomes 0.967.
    if (h < 0.0f)
        h += 1.0f;

    return { h, s, v };
}

// The order matters: near-greys leave first because their hue means little. Red spans the wrap at
// 0, and a weak red (hue 0.01, saturation 0.3) fails both hue tests and ends as other.
Tone classify (juce::Colour c, Hsv m)
{
    if (juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) == 0 || m.s < 0.22f || m.v < 0.06f)
        return Tone::neutral;
    if (m.s > 0.45f && (m.h > 0.94f || m.h < 0.035f))
        return Tone::red;
    if (m.h >= 0.035f && m.h < 0.19f)
        return Tone::amber;
    return Tone::other;
}

juce::uint8 channel (float x)
{
    // The clamp comes before the cast because converting an out-of-range float to uint8 is
    // undefined.
    return (juce::uint8) juce::jlimit (0.0f, 255.0f, std::nearbyint (x));
}

juce::Colour fromHsv (Hsv n, juce::uint8 alpha)
{
    const float h = n.h - std::floor (n.h);
    const float s = juce::jlimit (0.0f, 1.0f, n.s);
    const float B = juce::jlimit (0.0f, 1.0f, n.v) * 255.0f;

    if (s == 0.0f)
        return juce::Colour (channel (B), channel (B), channel (B), alpha);

    const float sector = 6.0f * h;
    const int k = (int) std::floor (sector);
    const float f = sector - (float) k;
    // Within a sector one channel stays at B, one at P, and the third falls along Q or rises along
    // T.
    const float P = B * (1.0f - s), Q = B * (1.0f - s * f), T = B * (1.0f - s * (1.0f - f));

    float r, g, b;
    switch (k)
    {
        case 0: r = B; g = T; b = P; break;
        case 1: r = Q; g = B; b = P; break;
        case 2: r = P; g = B; b = T; break;
        case 3: r = P; g = Q; b = B; break;
        case 4: r = T; g = P; b = B; break;
        default: r = B; g = P; b = Q; break;
    }
    return juce::Colour (channel (r), channel (g), channel (b), alpha);
}

// Theme 2 is light: dark greys turn light and light ones dark, slightly blue.
juce::Colour aluGrey (float v, juce::uint8 alpha)
{
    // Black gives L = 242.25 and so (233, 236, 242); white drops to L = 28.05.
    const float L = 255.0f * juce::jlimit (0.0f, 1.0f, 0.95f - 0.84f * v);
    return juce::Colour (channel (0.96f * L), channel (0.976f * L), channel (L), alpha);
}

// Other hues are squeezed into 0.31 to 0.41, while the minimums keep dull reds and ambers visible
// as accents.
Hsv phosphor (Tone tone, Hsv m)
{
    switch (tone)
    {
        case Tone::neutral: return m.v >= 0.5f ? Hsv { 0.39f, 0.30f, m.v } : Hsv { 0.39f, 0.55f, 0.62f * m.v };
        case Tone::red: return { 0.40f, juce::jmax (0.85f * m.s, 0.6f), juce::jmax (m.v, 0.6f) };
        case Tone::amber: return { 0.40f, juce::jmax (0.85f * m.s, 0.55f), juce::jmax (m.v, 0.55f) };
        case Tone::other: break;
    }
    return { (m.h - 0.5f) * 0.1f + 0.36f, 0.55f * m.s, m.v < 0.5f ? 0.7f * m.v : m.v };
}

Hsv alu (Tone tone, Hsv m)
{
    if (tone == Tone::amber)
        return m.v > 0.55f ? Hsv { 0.005f, juce::jmax (m.s, 0.72f), 0.86f }
                           : Hsv { 0.005f, 0.45f * m.s, 0.95f - 0.6f * m.v };
    return m.v > 0.55f ? Hsv { m.h, 1.2f * m.s, 0.62f * m.v }
                       : Hsv { m.h, 0.4f * m.s, 0.95f - 0.75f * m.v };
}

// Other hues move towards 0.05, keeping 35 % of their distance: 0.6 becomes 0.2425.
Hsv ember (Tone tone, Hsv m)
{
    switch (tone)
    {
        case Tone::neutral: return m.v < 0.5f ? Hsv { 0.055f, 0.38f, 0.85f * m.v } : Hsv { 0.07f, 0.14f, m.v };
        case Tone::red: return { 0.065f, juce::jmax (m.s, 0.8f), juce::jmax (m.v, 0.62f) };
        case Tone::amber: return { 0.065f, juce::jmax (m.s, 0.78f), juce::jmax (m.v, 0.6f) };
        case Tone::other: break;
    }
    return { (m.h - 0.05f) * 0.35f + 0.05f, 0.75f * m.s, m.v };
}

// Bright neutrals may pass 1 here (1.03 times the value); fromHsv clamps them.
Hsv prestige (Tone tone, Hsv m)
{
    switch (tone)
    {
        case Tone::neutral: return m.v < 0.5f ? Hsv { 0.63f, 0.10f, 0.8f * m.v } : Hsv { 0.60f, 0.05f, 1.03f * m.v };
        case Tone::red: return { 0.10f, juce::jmax (0.9f * m.s, 0.78f), juce::jmax (0.92f * m.v, 0.72f) };
        case Tone::amber:
            return m.v > 0.55f ? Hsv { 0.118f, juce::jmax (0.85f * m.s, 0.58f), juce::jmax (m.v, 0.84f) }
                               : Hsv { 0.11f, 0.8f * m.s, 0.9f * m.v };
        case Tone::other: break;
    }
    return { m.h, 0.75f * m.s, m.v };
}

// Colours a theme sets outright after the transform; 0 keeps the transformed one.
struct FixedColours
{
    juce::uint32 accent, accentDark;
    bool platesAtBase; // the light theme keeps the plates and the meter face untransformed
    juce::uint32 plateHi, plateLo, plateInk, plateInk2, vuFace, vuRed;
};

// Row t - 1 belongs to theme t; theme 0 has none.
constexpr FixedColours fixedColours[4] = {
    { 0xFF3DFF88, 0xFF0F4A26, false, 0xFF10221A, 0xFF07110B, 0xFFB9FFCF, 0xFF6FD99A, 0xFF06140B, 0 },
    { 0xFFE0362B, 0xFFF2C9C4, true, 0, 0, 0, 0, 0, 0 },
    { 0xFFFF7A2E, 0xFF5A2A12, false, 0xFF241811, 0xFF130D0A, 0xFFFFE7D6, 0xFFC9A48C, 0xFF140C08, 0 },
    { 0xFFE4B85C, 0xFF4A3816, false, 0xFFEEF0F3, 0xFFAEB1B8, 0xFF131417, 0xFF3A3C42, 0xFFF3E8CC, 0xFFB8862E },
};

void overwrite (juce::Colour& live, juce::uint32 fixed)
{
    if (fixed != 0)
        live = juce::Colour (fixed);
}

struct ThemeTexts
{
    const char* nameEn;
    const char* nameFr;
    const char* subtitleEn;
    const char* subtitleFr;
};

// Indexed by theme id. Some literals are split because a hex escape takes in every hex digit after
// it, and would swallow the c of "cran".
constexpr ThemeTexts themeTexts[numThemes] = {
    { "Tarven (base)", "Tarven (de base)", "steel and amber", "acier et ambre" },
    { "Phosphor", "Phosphore", "black screen, green", "\xc3\xa9" "cran noir, vert" },
    { "Alu", "Alu", "silver faceplate, red", "fa\xc3\xa7" "ade argent, rouge" },
    { "Ember", "Braise", "warm black, orange", "noir chaud, orange" },
    { "Prestige", "Prestige", "gold and silver", "or et argent" },
};

const ThemeTexts& textsOf (int id)
{
    return themeTexts[juce::jlimit (0, numThemes - 1, id)];
}
} // namespace

int& themeId()
{
    static int id = -1;
    return id;
}

int& themeVersion()
{
    static int version = 0;
    return version;
}

int currentTheme()
{
    auto& id = themeId();
    // Any negative id counts as not yet read.
    if (id < 0)
        id = Settings::theme();
    return id;
}

juce::Colour themeMap (juce::Colour c, int theme)
{
    // Returning early also spares the base theme the rounding of a trip through HSV.
    if (theme == 0)
        return c;

    const auto alpha = c.getAlpha();
    const auto m = measure (c);
    const auto tone = classify (c, m);

    switch (theme)
    {
        case 1: return fromHsv (phosphor (tone, m), alpha);
        case 2:
            if (tone == Tone::neutral)
                return aluGrey (m.v, alpha);
            if (tone == Tone::red)
                return c;
            return fromHsv (alu (tone, m), alpha);
        case 4: return fromHsv (prestige (tone, m), alpha);
        default: return fromHsv (ember (tone, m), alpha);
    }
}

juce::Colour themed (juce::uint32 argb)
{
    return themeMap (juce::Colour (argb), currentTheme());
}

void applyThemePalette()
{
    const int t = currentTheme();

    // Always starts from baseColour, never from the live colour, so switching themes repeatedly
    // does not stack transforms. The fixed colours must follow, or this loop would overwrite them.
    for (const auto& e : vx::entries())
        if (e.followsTheme)
            e.live = themeMap (e.baseColour, t);

    // Ids without a row in fixedColours keep the purely transformed palette.
    if (t < 1 || t > 4)
        return;

    const auto& f = fixedColours[t - 1];
    overwrite (vx::accent, f.accent);
    overwrite (vx::accentDark, f.accentDark);

    if (f.platesAtBase)
    {
        vx::plateHi = vx::base::plateHi;
        vx::plateLo = vx::base::plateLo;
        vx::plateInk = vx::base::plateInk;
        vx::plateInk2 = vx::base::plateInk2;
        vx::vuFace = vx::base::vuFace;
        return;
    }

    overwrite (vx::plateHi, f.plateHi);
    overwrite (vx::plateLo, f.plateLo);
    overwrite (vx::plateInk, f.plateInk);
    overwrite (vx::plateInk2, f.plateInk2);
    overwrite (vx::vuFace, f.vuFace);
    overwrite (vx::vuRed, f.vuRed);
}

void changeTheme (int id)
{
    themeId() = id;
    applyThemePalette();
    ++themeVersion();
}

void chooseTheme (int id)
{
    Settings::set ("theme", id);
    changeTheme (id);
}

bool followSettingsTheme()
{
    const int id = Settings::theme();
    // Compares with the raw cache rather than currentTheme(), so an unread cache (-1) counts as a
    // change and gets its palette built.
    if (id == themeId())
        return false;
    changeTheme (id);
    return true;
}

int64_t& themeFileTimeSeen()
{
    static int64_t seen = 0;
    return seen;
}

bool pollTheme()
{
    const int64_t t = Settings::fileTimeMs();
    // Tests for a different time, not a later one, so a file put back with an older date is
    // noticed too.
    if (t == themeFileTimeSeen())
        return false;
    // The time is shared, so one window's poll uses up the change and the others get false; they
    // learn of it from themeVersion().
    themeFileTimeSeen() = t;
    return followSettingsTheme();
}

juce::String themeName (int id)
{
    const auto& t = textsOf (id);
    return juce::String::fromUTF8 (Settings::french() ? t.nameFr : t.nameEn);
}

juce::String themeSubtitle (int id)
{
    const auto& t = textsOf (id);
    return juce::String::fromUTF8 (Settings::french() ? t.subtitleFr : t.subtitleEn);
}
} // namespace pelto::ui
