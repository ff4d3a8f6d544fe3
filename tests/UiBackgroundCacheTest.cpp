// The background picture cache: what it draws matches painting directly at
// the window's scale, and it paints again only for a new size, scale or key.

#include "support/ImageProbe.h"
#include "support/TempHome.h"
#include "support/ThemeReset.h"
#include "ui/BackgroundCache.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/Surfaces.h"

#include <gtest/gtest.h>

#include <cmath>

using pelto::ui::BackgroundCache;

namespace
{
// Compares red, green and blue but not alpha, over the size of the first image, so both images
// must be painted at the same size.
int largestGap (const juce::Image& a, const juce::Image& b)
{
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            worst = juce::jmax (worst, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                std::abs (p.getBlue() - q.getBlue()));
        }
    return worst;
}

// Paints in unscaled units onto a pixel image. Sizes round up so that a part-covered last row
// still fits: 780 * 0.32 = 249.6 gives 250 rows.
juce::Image at (float scale, int w, int h, const std::function<void (juce::Graphics&)>& paint)
{
    return testing_support::paintedImage ((int) std::ceil (w * scale), (int) std::ceil (h * scale), [&] (juce::Graphics& g) {
        g.addTransform (juce::AffineTransform::scale (scale));
        paint (g);
    });
}
} // namespace

TEST (BackgroundCache, DrawsWhatPaintingDirectlyGivesAndRepaintsOnlyWhenAsked)
{
    testing_support::TempHome home;
    testing_support::ThemeReset theme;
    const pelto::ui::Fonts::Ref fonts;
    // Counts direct and cached painting alike, because both go through bands.
    int paints = 0;
    const auto bands = [&] (juce::Graphics& g) {
        ++paints;
        g.fillAll (pelto::ui::vx::bg);
        pelto::ui::paintBands (g, 1000, 780, 0.0f);
    };

    // One cache serves the whole test, so each block depends on what the blocks before it left
    // inside.
    BackgroundCache cache;
    for (float scale : { 0.8f, 1.36f, 0.32f })
    {
        SCOPED_TRACE (scale);
        const auto direct = at (scale, 1000, 780, bands);
        const auto cached = at (scale, 1000, 780, [&] (juce::Graphics& g) { cache.draw (g, 1000, 780, 7, bands); });
        EXPECT_LE (largestGap (direct, cached), 2);
    }
    // Three scales, each painted once directly and once into the cache.
    EXPECT_EQ (paints, 6);

    // The window's scale and the snapshot's take turns without painting again.
    paints = 0;
    // After the first loop the cache still holds 0.32 but no longer 0.8. The first draw here
    // therefore paints, and the other five find their picture only if two scales are held side by
    // side.
    for (int i = 0; i < 3; ++i)
        for (float scale : { 0.8f, 0.32f })
            at (scale, 1000, 780, [&] (juce::Graphics& g) { cache.draw (g, 1000, 780, 7, bands); });
    EXPECT_EQ (paints, 1) << "0.32 was kept, 0.8 painted once more";

    // The key alone changes here, from 7 to 8; the next line keeps key 8 and changes only the
    // height. The count runs on from 1 to 2 and then 3.
    at (0.8f, 1000, 780, [&] (juce::Graphics& g) { cache.draw (g, 1000, 780, 8, bands); });
    at (0.8f, 1000, 700, [&] (juce::Graphics& g) { cache.draw (g, 1000, 700, 8, bands); });
    EXPECT_EQ (paints, 3) << "a new key and a new size paint again";
}
