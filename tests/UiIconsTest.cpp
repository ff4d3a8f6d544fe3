// Named icons: every icon stays in its box, the names and aliases resolve as
// they should and the context is left with the icon's colour.

#include "support/ImageProbe.h"
#include "ui/Icons.h"

#include <gtest/gtest.h>

using namespace pelto::ui;
using testing_support::inkedPixels;
using testing_support::paintedImage;
using testing_support::samePixels;

namespace
{
const juce::Colour ink { 0xFFE0E0E0 };

juce::Image softIcon (const juce::String& name, juce::Rectangle<float> area, int w, int h, bool* known = nullptr)
{
    return paintedImage (w, h, [&] (juce::Graphics& g) {
        const bool k = drawSoftIcon (g, name, area, ink);
        if (known != nullptr)
            *known = k;
    });
}

juce::Image icon (const juce::String& name, juce::Rectangle<float> area, int w, int h)
{
    return paintedImage (w, h, [&] (juce::Graphics& g) { drawIcon (g, name, area, ink); });
}
} // namespace

TEST (Icons, TheTwoSetsHoldTheirNames)
{
    const auto soft = softIconNames();
    EXPECT_EQ (soft.size(), 66);
    EXPECT_EQ (soft[0], "clean");
    EXPECT_EQ (soft[65], "speaker");
    EXPECT_EQ (lineIconNames().size(), 15);

    juce::StringArray unique (soft);
    unique.addArray (lineIconNames());
    unique.removeDuplicates (false);
    EXPECT_EQ (unique.size(), 81);
}

TEST (Icons, EverySoftIconDrawsInsideItsBox)
{
    // A wide area: the grid is the centred square of the shorter side, 48 x 48
    // from x 106 to 154; strokes may reach half their width (1.9 px) past it.
    const juce::Rectangle<float> area (10.0f, 6.0f, 240.0f, 48.0f);
    const juce::Rectangle<int> grid (106, 6, 48, 48);
    for (const auto& name : softIconNames())
    {
        bool known = false;
        const auto image = softIcon (name, area, 260, 60, &known);
        EXPECT_TRUE (known) << name;
        EXPECT_GT (inkedPixels (image, grid, true), 20) << name;
        EXPECT_EQ (inkedPixels (image, grid.expanded (3), false), 0) << name;
    }
}

TEST (Icons, EveryLineIconDrawsInsideItsBox)
{
    // Radius 16: lines are 2.56 px ("sub" 3.84); shapes reach the radius plus
    // half a line, and the two "binaural" cups 7.5 % past it.
    const juce::Rectangle<float> area (20.0f, 20.0f, 32.0f, 32.0f);
    for (const auto& name : lineIconNames())
    {
        const auto image = icon (name, area, 72, 72);
        EXPECT_GT (inkedPixels (image, area.toNearestInt(), true), 20) << name;
        EXPECT_EQ (inkedPixels (image, area.toNearestInt().expanded (4), false), 0) << name;
        EXPECT_FALSE (samePixels (image, icon ("no such icon", area, 72, 72))) << name;
    }
}

TEST (Icons, UnknownNamesAreRefusedOrDotted)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, 40.0f, 40.0f);
    for (const char* name : { "Undo", "undo ", "", "mix", "breathing", "nonsense" })
    {
        bool known = true;
        const auto image = softIcon (name, area, 40, 40, &known);
        EXPECT_FALSE (known) << name;
        EXPECT_EQ (inkedPixels (image), 0) << name;
    }

    // drawIcon never fails: a name neither set holds gets a dot of radius 0.3 r.
    for (const char* name : { "", "nonsense", "Undo" })
    {
        const auto dot = icon (name, area, 40, 40);
        EXPECT_GT (inkedPixels (dot), 50) << name;
        EXPECT_EQ (inkedPixels (dot, { 13, 13, 14, 14 }, false), 0) << name;
    }
}

TEST (Icons, ModuleNamesDrawTheirSoftIcons)
{
    const juce::Rectangle<float> area (2.0f, 2.0f, 36.0f, 36.0f);
    const std::pair<const char*, const char*> aliases[] = {
        { "mix", "mixknob" }, { "output", "speaker" }, { "air", "wind" }, { "breath", "wind" }, { "space", "planet" }, { "undo", "undo" },
    };
    for (const auto& [name, soft] : aliases)
        EXPECT_TRUE (samePixels (icon (name, area, 40, 40), softIcon (soft, area, 40, 40))) << name;
}

TEST (Icons, StrokesScaleWithTheArea)
{
    // The stroke is 1.9 grid units, never under 1.3 px: a 10 px "x" still shows
    // a line, a 48 px one a line 3.8 px thick.
    const auto small = softIcon ("x", { 0.0f, 0.0f, 10.0f, 10.0f }, 10, 10);
    EXPECT_GT (inkedPixels (small), 10);

    const auto large = softIcon ("x", { 0.0f, 0.0f, 48.0f, 48.0f }, 48, 48);
    int across = 0; // inked pixels along the row through the centre of the cross
    for (int x = 0; x < 48; ++x)
        across += large.getPixelAt (x, 24).getAlpha() > 128 ? 1 : 0;
    EXPECT_GE (across, 4);
    EXPECT_LE (across, 7);
}

TEST (Icons, TheContextKeepsTheIconColour)
{
    auto image = testing_support::clearImage (20, 20);
    juce::Graphics g (image);
    g.setColour (juce::Colours::blue);
    EXPECT_FALSE (drawSoftIcon (g, "unknown", { 0.0f, 0.0f, 20.0f, 20.0f }, juce::Colours::green));
    g.fillRect (0, 0, 2, 2);
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::green);

    drawIcon (g, "vinyl", { 0.0f, 0.0f, 20.0f, 20.0f }, juce::Colours::red);
    g.fillRect (18, 18, 2, 2);
    EXPECT_EQ (image.getPixelAt (19, 19), juce::Colours::red);
}
