// The frame's painting, probed in pixels in every theme and both languages:
// the title and its eye, the bypass overlay (blurred picture, veil, card),
// the footer hint and the page-change veil.

#include "core/Processor.h"
#include "editor/BrimletPanel.h"
#include "support/FrameProbes.h"
#include "support/ImageProbe.h"
#include "support/TempHome.h"
#include "support/ThemeReset.h"
#include "ui/LookAndFeel.h"
#include "ui/Palette.h"
#include "ui/Surfaces.h"
#include "ui/Themes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using testing_support::channelGap;
using testing_support::FrameProbes;
using testing_support::pixelsNear;

namespace
{
/** Mean of the largest channel difference between two pictures over the area. */
double meanGap (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += channelGap (a.getPixelAt (x, y), b.getPixelAt (x, y));
    return sum / (double) (area.getWidth() * area.getHeight());
}

/** Mean of the largest channel difference from one colour over the area. */
double meanGapTo (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += channelGap (image.getPixelAt (x, y), colour);
    return sum / (double) (area.getWidth() * area.getHeight());
}

class PaintTest : public ::testing::TestWithParam<int>
{
protected:
    PaintTest() { pelto::ui::changeTheme (GetParam()); }

    /** Brimlet's panel at design size, prepared by the function, then painted. */
    juce::Image paint (bool french, bool bypassed, const std::function<void (BrimletPanel&)>& prepare = {})
    {
        ::setenv ("TARVEN_LANG", french ? "fr" : "en", 1);
        proc.params->getParameter ("bypass")->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
        pelto::ui::LookAndFeel look;
        BrimletPanel panel (proc);
        panel.setLookAndFeel (&look);
        panel.setVisible (true);
        if (bypassed)
            panel.timerCallback(); // settled on: takes the blurred picture when showing
        if (prepare)
            prepare (panel);
        auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
        panel.setLookAndFeel (nullptr);
        return image;
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    testing_support::TempHome home;
    testing_support::ThemeReset theme;
    FrameProbes probes;
    BrimletProcessor proc;

    // The bypass card of a 1000 x 780 panel and the bands within it.
    const juce::Rectangle<int> card { 300, 355, 400, 164 };
    const juce::Rectangle<int> bypassWord { 300, 411, 400, 44 };
    const juce::Rectangle<int> subtitle { 300, 477, 400, 22 };
    const juce::Rectangle<int> beside { 730, 200, 230, 480 }; // content area, away from the card
};
} // namespace

TEST_P (PaintTest, BypassShowsTheCardOverAVeiledPicture)
{
    using namespace pelto::ui;
    const auto rest = paint (false, false);
    const auto on = paint (false, true);
    FrameProbes::state().showing = false;
    const auto bare = paint (false, true);

    EXPECT_GT (pixelsNear (on, bypassWord, vx::text, 40), pixelsNear (rest, bypassWord, vx::text, 40) + 150)
        << "the word BYPASS";
    EXPECT_LE (channelGap (on.getPixelAt (500, 466), vx::accent), 45) << "the accent bar under it";
    EXPECT_GT (pixelsNear (on, subtitle, vx::text2, 50), 40) << "the subtitle";

    // The veil pulls the content beside the card toward its colour; without a
    // picture it is stronger.
    const auto veil = themed (0xff0d0e10);
    const double restGap = meanGapTo (rest, beside, veil), onGap = meanGapTo (on, beside, veil),
                 bareGap = meanGapTo (bare, beside, veil);
    EXPECT_GT (meanGap (rest, on, beside), 3.0);
    EXPECT_LT (onGap, restGap);
    EXPECT_LT (bareGap, onGap);
    EXPECT_LT (meanGap (rest, on, { 24, 0, 240, 120 }), 0.01) << "the header title stays untouched";
}

TEST_P (PaintTest, FrenchSubtitleAndLanguageButton)
{
    const auto en = paint (false, true);
    const auto fr = paint (true, true);
    EXPECT_GT (meanGap (en, fr, subtitle), 2.0);
    // The page blurred under the card has its own language: a fraction of a
    // level on average there, where another word would differ by several.
    EXPECT_LT (meanGap (en, fr, bypassWord), 1.0) << "BYPASS is the same word in both";
}

TEST_P (PaintTest, LogoGlowTurnsTheTitleIntoTheEye)
{
    using namespace pelto::ui;
    const float blockWidth = titleBlock ({}, "Brimlet").width;
    const int ex = juce::roundToInt (24.0f + blockWidth / 2.0f);
    // The title's ends, left and right of the eye; the eye itself; the maker line.
    const juce::Rectangle<int> titleEnds[] = { { 24, 78, ex - 24 - 44, 30 }, { ex + 44, 78, ex - 24 - 44, 30 } };
    const juce::Rectangle<int> eye { ex - 20, 80, 40, 26 }, maker { 24, 59, (int) blockWidth, 16 };

    const auto rest = paint (false, false);
    const auto glow = paint (false, false, [] (BrimletPanel& p) { p.logoGlow = p.headerGlow = 1.0f; });
    const auto half = paint (false, false, [] (BrimletPanel& p) { p.logoGlow = p.headerGlow = 0.5f; });

    for (const auto& r : titleEnds)
    {
        EXPECT_GT (pixelsNear (rest, r, vx::text, 40), 10) << r.toString();
        EXPECT_EQ (pixelsNear (glow, r, vx::text, 40), 0) << r.toString();
    }
    EXPECT_GT (meanGap (rest, glow, eye), 10.0) << "the eye in the title's place";
    EXPECT_GT (meanGap (rest, half, eye), 2.0);
    EXPECT_LT (meanGap (rest, half, eye), meanGap (rest, glow, eye)) << "a cross-fade";
    EXPECT_LT (meanGap (rest, glow, maker), 0.01) << "the maker line stays";
}

TEST_P (PaintTest, FooterShowsTheHintInTheAccent)
{
    using namespace pelto::ui;
    const juce::Rectangle<int> footer { 24, 752, 500, 28 };
    const auto none = paint (false, false);
    const auto hint = paint (false, false, [] (BrimletPanel& p) { p.footerHint = "Bypass: hear without / with the plugin"; });
    EXPECT_EQ (pixelsNear (none, footer, vx::accent, 40), 0) << "Brimlet has no info lines";
    EXPECT_GT (pixelsNear (hint, footer, vx::accent, 40), 60);
}

TEST_P (PaintTest, PageChangeVeilsTheContentAndFadesOut)
{
    using namespace pelto::ui;
    const auto rest = paint (false, false);
    const auto start = paint (false, false, [] (BrimletPanel& p) { p.pageChangeTime = FrameProbes::state().now; });
    const auto late = paint (false, false, [] (BrimletPanel& p) { p.pageChangeTime = FrameProbes::state().now - 0.21; });
    const juce::Rectangle<int> content { 40, 200, 900, 500 };
    EXPECT_GT (meanGap (rest, start, content), meanGap (rest, late, content) + 0.5);
    EXPECT_LT (meanGap (rest, late, content), 0.01);
    EXPECT_LT (meanGapTo (start, content, vx::bg), 0.25 * meanGapTo (rest, content, vx::bg))
        << "mostly the background colour at the start";
}

INSTANTIATE_TEST_SUITE_P (EveryTheme, PaintTest, ::testing::Range (0, pelto::ui::numThemes));
