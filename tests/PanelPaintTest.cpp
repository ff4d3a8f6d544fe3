// The frame's painting, probed in pixels in every theme and both languages:
// the title and its eye, the bypass overlay (blurred picture, veil, card),
// the footer hint and the page-change veil.

#include "core/Processor.h"
#include "editor/BrimletPanel.h"
#include "support/FrameProbes.h"
#include "support/FrameWorld.h"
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

using testing_support::FrameProbes;
using testing_support::channelGap;
using testing_support::meanGap;
using testing_support::meanGapTo;
using testing_support::pixelsNear;

namespace
{
class PaintTest : public ::testing::TestWithParam<int>, protected testing_support::FrameWorld
{
protected:
    PaintTest() { pelto::ui::changeTheme (GetParam()); }

    /** Brimlet's panel at design size, prepared by the function, then painted. */
    juce::Image paint (bool french, bool bypassed, const std::function<void (BrimletPanel&)>& prepare = {})
    {
        ::setenv ("TARVEN_LANG", french ? "fr" : "en", 1);
        proc.params->getParameter ("bypass")->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
        pelto::ui::LookAndFeel themedLook; // made after the theme change, in its colours
        BrimletPanel panel (proc);
        panel.setLookAndFeel (&themedLook);
        panel.setVisible (true);
        if (bypassed)
            panel.timerCallback(); // settled on: takes the blurred picture when showing
        if (prepare)
            prepare (panel);
        auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
        panel.setLookAndFeel (nullptr);
        return image;
    }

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

namespace
{
/** The bare frame with its voice/scope header and Mix/Output column, as other
    products show them, painted at design size. */
class FramePartsTest : public ::testing::Test, protected testing_support::FrameWorld
{
protected:
    juce::Image paint (const std::function<void()>& publish)
    {
        publish();
        pelto::ui::Panel panel (proc, { "Brimlet", "Brimlet" }, {}, 1000, 780, false);
        panel.setLookAndFeel (&look);
        auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
        panel.setLookAndFeel (nullptr);
        return image;
    }
};
} // namespace

TEST_F (FramePartsTest, BeatDotsFollowThePlayHeadAndTheBar)
{
    using namespace pelto::ui;
    // Dot i of the tempo card is centred at (384.5 + 14 i, 155).
    struct Case
    {
        double position, beatsPerBar;
        int lit, dots;
    };
    const Case cases[] = { { 9.5, 4.0, 1, 4 }, { 3.2, 12.0, 3, 8 }, { 0.0, 3.0, 0, 3 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        const auto image = paint ([&] {
            proc.shownPpq = c.position;
            proc.shownBarBeats = c.beatsPerBar;
        });
        for (int i = 0; i < 8; ++i)
        {
            const auto pixel = image.getPixelAt (384 + 14 * i, 155);
            if (i == c.lit)
                EXPECT_LE (channelGap (pixel, vx::accent), 8) << i;
            else if (i < c.dots)
                EXPECT_LE (channelGap (pixel, vx::line2), 8) << i;
            else
                EXPECT_LE (channelGap (pixel, vx::card), 8) << i << ": no dot";
        }
    }
}

TEST_F (FramePartsTest, MetersShowThePeaksInDecibels)
{
    using namespace pelto::ui;
    // Column (792, 190, 184, 546): bars from y 408, 122 high, the input bar at
    // x 865, the output bar at x 893, 10 wide.
    const auto image = paint ([&] {
        proc.inPeak = 0.001f;  // -60 dB: empty
        proc.outPeak = 1.0f;   // 0 dB: full, in the warning colour
    });
    EXPECT_LE (channelGap (image.getPixelAt (870, 469), vx::line2), 8);
    EXPECT_LE (channelGap (image.getPixelAt (898, 469), vx::rec), 8);
    EXPECT_LE (channelGap (image.getPixelAt (898, 412), vx::rec), 8);

    const auto half = paint ([&] {
        proc.inPeak = 0.0631f; // -24 dB: the lower half lit in the accent
        proc.outPeak = 0.0f;
    });
    EXPECT_LE (channelGap (half.getPixelAt (870, 520), vx::accent), 8);
    EXPECT_LE (channelGap (half.getPixelAt (870, 440), vx::line2), 8);
    EXPECT_LE (channelGap (half.getPixelAt (898, 520), vx::line2), 8);
}
