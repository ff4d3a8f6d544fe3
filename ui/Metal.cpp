/*
 * Paints brushed-metal faces and the dark backdrop by laying a semi-transparent noise tile over
 * colour gradients. fillMetal and paintThemeBackdrop both read the current theme on each call and
 * share one tile, held in brushedTileSlot. The tile is made on first need and stays until
 * releaseBrushedTile empties the slot, so a reference from brushedTile must not be kept across
 * that call.
 */
#include "ui/Metal.h"

#include "ui/Palette.h"
#include "ui/Themes.h"

namespace pelto::ui
{
namespace
{
constexpr int tileWidth = 1024, tileHeight = 128;

juce::Image makeBrushedTile()
{
    juce::Image tile (juce::Image::ARGB, tileWidth, tileHeight, true, juce::NativeImageType());
    juce::Image::BitmapData pixels (tile, juce::Image::BitmapData::writeOnly);
    // The fixed seed gives the same texture each time the tile is made again after a release.
    juce::Random random (4242);

    for (int y = 0; y < tileHeight; ++y)
    {
        // A per-row offset sets rows against each other; the leaky sum draws
        // streaks whose brightness drifts along the row.
        const float rowOffset = random.nextFloat() - 0.5f;
        float sum = 0.0f;

        for (int x = 0; x < tileWidth; ++x)
        {
            const float n = random.nextFloat() - 0.5f;
            sum = sum * 0.94f + n * 0.2f;
            // The sum alone could approach 0.1 / 0.06, about 1.67, so the clamp keeps the alpha
            // below at 41 or less.
            const float v = juce::jlimit (-1.0f, 1.0f, rowOffset * 0.8f + sum);

            // The image was created cleared, so a skipped pixel stays transparent.
            if (v == 0.0f)
                continue;

            const auto a = (juce::uint8) juce::roundToInt (std::abs (v) * 0.16f * 255.0f);
            const juce::uint8 level = v > 0.0f ? a : 0; // premultiplied white or black
            auto* p = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            p->setARGB (a, level, level, level);
        }
    }
    return tile;
}

float shineFactor (int theme)
{
    switch (theme)
    {
        case 1: return 0.75f;
        case 3: return 0.85f;
        case 4: return 0.8f;
        default: return 1.0f;
    }
}
} // namespace

std::unique_ptr<juce::Image>& brushedTileSlot()
{
    static std::unique_ptr<juce::Image> slot;
    return slot;
}

const juce::Image& brushedTile()
{
    auto& slot = brushedTileSlot();
    if (slot == nullptr)
        slot = std::make_unique<juce::Image> (makeBrushedTile());
    return *slot;
}

void releaseBrushedTile()
{
    brushedTileSlot().reset();
}

void fillMetal (juce::Graphics& g, juce::Rectangle<float> r, float radius,
                juce::Colour top, juce::Colour bottom, float shine)
{
    juce::Path p;
    p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), radius, radius,
                           true, true, true, true);
    // An empty clip or path returns before brushedTile is called, so no tile is built for nothing.
    if (g.isClipEmpty() || p.isEmpty())
        return;

    const juce::Graphics::ScopedSaveState keep (g);
    const int theme = currentTheme();

    g.setGradientFill (juce::ColourGradient (top, r.getX(), r.getY(), bottom, r.getX(), r.getBottom(), false));
    g.fillPath (p);

    // The caller's shine is scaled by theme: 0.5 becomes 0.375 in theme 1. At zero or less the
    // tile pass is skipped.
    const float scaledShine = shine * shineFactor (theme);
    if (scaledShine > 0.0f)
    {
        g.setTiledImageFill (brushedTile(), 0, 0, scaledShine);
        g.fillPath (p);
    }

    if (theme == 4 && r.getHeight() > 6.0f)
    {
        juce::ColourGradient sheen (juce::Colours::white.withAlpha ((juce::uint8) 0x21), r.getX(), r.getY(),
                                    juce::Colours::white.withAlpha ((juce::uint8) 0x00),
                                    r.getX() + 0.45f * r.getWidth(), r.getBottom(), false);
        // The sheen fades out by 75% of the diagonal, rises faintly up to 90% and fades again to
        // the end.
        sheen.addColour (0.75, juce::Colours::white.withAlpha ((juce::uint8) 0x00));
        sheen.addColour (0.90, juce::Colours::white.withAlpha ((juce::uint8) 0x0D));
        g.setGradientFill (sheen);
        g.fillPath (p);
    }
}

void paintThemeBackdrop (juce::Graphics& g, juce::Rectangle<float> r)
{
    const int theme = currentTheme();
    juce::uint32 from, to;
    juce::uint8 glow;

    switch (theme)
    {
        case 1: from = 0xFF0E2617; to = 0xFF020604; glow = 0x14; break;
        case 3: from = 0xFF2A170D; to = 0xFF080504; glow = 0x1A; break;
        case 4: from = 0xFF1E1D21; to = 0xFF060607; glow = 0x1A; break;
        // Returning here also means from, to and glow are set wherever they are read below.
        default: return;
    }

    const juce::Graphics::ScopedSaveState keep (g);
    const float cx = r.getCentreX();

    g.setGradientFill (juce::ColourGradient (juce::Colour (from), cx, r.getY(), juce::Colour (to), cx, r.getBottom(), false));
    g.fillRect (r);

    // The glow is radial: for a 1000 x 600 area at the origin its centre is (500, 72) and it fades
    // out at radius 550.
    const float glowY = r.getY() + 0.12f * r.getHeight();
    g.setGradientFill (juce::ColourGradient (vx::accent.withAlpha (glow), cx, glowY,
                                             vx::accent.withAlpha ((juce::uint8) 0), cx + 0.55f * r.getWidth(), glowY, true));
    g.fillRect (r);

    g.setTiledImageFill (brushedTile(), 0, 0, 0.7f);
    g.fillRect (r);
}
} // namespace pelto::ui
