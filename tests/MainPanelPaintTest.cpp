// The module page painted by Brimlet's panel, probed in pixels in every
// theme: the MORE links and the hint line of the simple view and their hover,
// the module's description, its icon following the module's switch, and the
// intro line's language.

#include "editor/BrimletPanel.h"
#include "support/FrameWorld.h"
#include "support/ImageProbe.h"
#include "support/SyntheticMouse.h"
#include "ui/Palette.h"
#include "ui/Themes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

using testing_support::FrameProbes;
using testing_support::meanGap;
using testing_support::pixelsNear;

namespace
{
class MainPanelPaintTest : public ::testing::TestWithParam<int>, protected testing_support::FrameWorld
{
protected:
    MainPanelPaintTest()
    {
        pelto::ui::changeTheme (GetParam());
        ::unsetenv ("TARVEN_SNAP_PAGE");
        ::unsetenv ("TARVEN_SNAP_ADV");
    }

    /** The panel on a page, prepared by the function, then painted. */
    juce::Image paint (int page, const std::function<void (BrimletPanel&)>& prepare = {}, bool french = false)
    {
        ::setenv ("TARVEN_LANG", french ? "fr" : "en", 1);
        pelto::ui::LookAndFeel themedLook; // made after the theme change, in its colours
        BrimletPanel panel (proc);
        panel.setLookAndFeel (&themedLook);
        panel.setVisible (true);
        panel.select (page);
        if (prepare)
            prepare (panel);
        auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
        panel.setLookAndFeel (nullptr);
        return image;
    }

    static void openFullView (BrimletPanel& p)
    {
        testing_support::SyntheticMouse (p).click ({ 400.0f, 300.0f });
        FrameProbes::state().now += 1.0; // past the page-change veil
    }

    // Panel areas: the MORE link of each card, the description, the hint line
    // and the module's icon.
    const juce::Rectangle<int> more[2] { { 764, 202, 166, 36 }, { 764, 410, 166, 36 } };
    const juce::Rectangle<int> description { 480, 152, 290, 40 }, hint { 314, 614, 640, 30 }, icon { 54, 158, 26, 26 };
};
} // namespace

TEST_P (MainPanelPaintTest, SimpleViewLinksAndHintLineLeaveInTheFullView)
{
    using namespace pelto::ui;
    const auto simple = paint (2);
    const auto full = paint (2, openFullView);

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_GT (pixelsNear (simple, more[c], vx::plateInk2, 40), 40) << "MORE on card " << c;
        EXPECT_LT (pixelsNear (full, more[c], vx::plateInk2, 40), 3) << "no MORE in the full view, card " << c;
    }
    EXPECT_GT (pixelsNear (simple, hint, vx::plateInk2, 40), 80) << "the hint line";
    EXPECT_LT (pixelsNear (full, hint, vx::plateInk2, 40), 3);
    EXPECT_GT (pixelsNear (simple, description, vx::plateInk2, 40), 80) << "the description";
    EXPECT_LT (pixelsNear (full, description, vx::plateInk2, 40), 3);
}

TEST_P (MainPanelPaintTest, TimeAndLayerCardsHaveNoLink)
{
    using namespace pelto::ui;
    const auto delay = paint (1);
    const auto reverb = paint (0);
    EXPECT_GT (pixelsNear (delay, more[0], vx::plateInk2, 40), 40) << "the Echo card is a link";
    EXPECT_LT (pixelsNear (delay, more[1], vx::plateInk2, 40), 3) << "the Time card is not";
    // On the Layers card the UP FRONT switch sits where MORE would be; the
    // chevron's place right of it stays bare.
    EXPECT_LT (pixelsNear (reverb, { 944, 420, 8, 16 }, vx::plateInk2, 40), 2);
    EXPECT_GT (pixelsNear (reverb, { 934, 212, 12, 16 }, vx::plateInk2, 40), 5) << "the Reverb card's chevron";
}

TEST_P (MainPanelPaintTest, HoverLightsOneCardOrEveryCardFromTheHintLine)
{
    using namespace pelto::ui;
    const auto first = paint (2, [] (BrimletPanel& p) { p.hover = 0; });
    const auto all = paint (2, [] (BrimletPanel& p) { p.hover = BrimletPanel::hintTarget; });

    EXPECT_GT (pixelsNear (first, more[0], vx::accent, 40), 40);
    EXPECT_LT (pixelsNear (first, more[1], vx::accent, 40), 3);
    EXPECT_GT (pixelsNear (first, { 314, 200, 2, 196 }, vx::accent, 70), 100) << "the card's outline";
    for (int c = 0; c < 2; ++c)
        EXPECT_GT (pixelsNear (all, more[c], vx::accent, 40), 40) << c;
    EXPECT_GT (pixelsNear (all, hint, vx::accent, 40), 80);
    EXPECT_LT (pixelsNear (first, hint, vx::accent, 40), 3);
}

TEST_P (MainPanelPaintTest, PageIconFollowsTheModuleSwitch)
{
    using namespace pelto::ui;
    const auto on = paint (1);
    proc.params->getParameter ("dly_on")->setValueNotifyingHost (0.0f);
    const auto off = paint (1);
    const auto colour = themeMap (vx::module (5), currentTheme());
    EXPECT_GT (pixelsNear (on, icon, colour, 20), pixelsNear (off, icon, colour, 20) + 10);
    EXPECT_GT (pixelsNear (off, icon, vx::muted, 20), pixelsNear (on, icon, vx::muted, 20) + 10);
}

TEST_P (MainPanelPaintTest, IntroLineAndPageTextsFollowTheLanguage)
{
    const auto en = paint (0);
    const auto fr = paint (0, {}, true);
    EXPECT_GT (meanGap (en, fr, { 24, 10, 952, 32 }), 2.0) << "the intro line";
    EXPECT_GT (meanGap (en, fr, { 314, 614, 640, 30 }), 1.0) << "the hint line";
    EXPECT_GT (meanGap (en, fr, { 764, 202, 166, 36 }), 1.0) << "PLUS for MORE";
}

INSTANTIATE_TEST_SUITE_P (EveryTheme, MainPanelPaintTest, ::testing::Range (0, pelto::ui::numThemes));
