// The module chain view at its panel size, 250 x 468: what a click does
// where, the tooltips, the tempo line's number, the product page's address
// (through a replaced opener, no browser), and its lamps and cards in pixels.

#include "core/Processor.h"
#include "editor/BrowserOpener.h"
#include "editor/ChainView.h"
#include "support/ImageProbe.h"
#include "support/SyntheticMouse.h"
#include "support/TempHome.h"
#include "support/ThemeReset.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/Themes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using testing_support::SyntheticMouse;

namespace
{
// Addresses caught by the replaced opener. They sit behind a function because the opener captures
// nothing, and being static they outlive a test, so they are cleared before use.
std::vector<juce::String>& opened()
{
    static std::vector<juce::String> addresses;
    return addresses;
}

class ChainViewTest : public ::testing::Test
{
protected:
    ChainViewTest()
    {
        // The opener is shared by the whole process, so the destructor puts the saved one back;
        // otherwise later tests would go on with the one set here.
        saved = pelto::ui::browserOpener();
        opened().clear();
        pelto::ui::browserOpener() = [] (const juce::URL& address) {
            // Passing true keeps the query, which is part of the expected addresses.
            opened().push_back (address.toString (true));
            return true;
        };
        view.setBounds (46, 200, 250, 468);
        view.onSelect = [this] (int i) { calls.push_back ("select " + juce::String (i)); };
        view.onPower = [this] (int i) { calls.push_back ("power " + juce::String (i)); };
    }

    ~ChainViewTest() override { pelto::ui::browserOpener() = saved; }

    /** What one click at the point led to: a callback, a page, or nothing. */
    juce::String clickAt (juce::Point<float> p, juce::ModifierKeys mods = SyntheticMouse::left())
    {
        // Both lists are emptied first and joined at the end, so a click that leads to two things
        // gives a string with both and fails the comparison. An empty string means that nothing
        // happened.
        calls.clear();
        opened().clear();
        SyntheticMouse (view).click (p, mods);
        juce::StringArray what;
        for (const auto& c : calls)
            what.add (c);
        for (const auto& a : opened())
            what.add ("open " + a);
        return what.joinIntoString (", ");
    }

    // The order matters: JUCE has to be up before the processor and the view exist and go down
    // after them, and the view refers to proc, so it is declared later.
    const juce::ScopedJuceInitialiser_GUI gui;
    testing_support::TempHome home;
    testing_support::ThemeReset theme;
    BrimletProcessor proc;
    ChainView view { proc };
    std::vector<juce::String> calls;
    pelto::ui::BrowserOpener saved = nullptr;
};

const juce::String page = "https://www.tarvenacoustics.com/dravim.html?utm_source=brimlet&utm_medium=plugin&utm_campaign=gratuit";
const juce::String pageFr = "https://www.tarvenacoustics.com/fr/dravim.html?utm_source=brimlet&utm_medium=plugin&utm_campaign=gratuit";
} // namespace

TEST_F (ChainViewTest, GeometryAt250By468)
{
    for (int i = 0; i < 3; ++i)
    {
        // Cards are 48 high and 8 apart, hence the step of 56: they start at 34, 90 and 146.
        const float y = 34.0f + 56.0f * (float) i;
        EXPECT_EQ (view.cardBounds (i), juce::Rectangle<float> (8.0f, y, 234.0f, 48.0f)) << i;
        // The lamp is 11 wide and its click box 35, both centred on x = 220 and the card's
        // mid-height: 202.5 + 17.5 = 220 and 6.5 + 17.5 = 24.
        const auto lamp = juce::Rectangle<float> (view.lampOrigin (i), view.lampOrigin (i) + juce::Point<float> (11.0f, 11.0f));
        EXPECT_EQ (lamp.getCentre(), juce::Point<float> (220.0f, y + 24.0f)) << i;
        EXPECT_EQ (view.lampBox (i), juce::Rectangle<float> (202.5f, y + 6.5f, 35.0f, 35.0f)) << i;
    }
    for (int k = 0; k < 6; ++k)
    {
        const auto cell = view.cellBounds (k);
        EXPECT_FLOAT_EQ (cell.getX(), k % 2 == 0 ? 18.0f : 128.0f) << k;
        EXPECT_FLOAT_EQ (cell.getWidth(), 104.0f) << k;
        EXPECT_NEAR (cell.getHeight(), 40.67f, 0.01f) << k;
        // Three rows share 134 pixels from y = 270. Less two gaps of 6 that leaves 122, or 40.67 a
        // row, so the rows start at 270, 316.67 and 363.33.
        EXPECT_NEAR (cell.getY(), 270.0f + (float) (k / 2) * (122.0f / 3.0f + 6.0f), 0.01f) << k;
    }
    EXPECT_EQ (view.buttonBounds(), juce::Rectangle<float> (12.0f, 420.0f, 226.0f, 36.0f));
}

TEST_F (ChainViewTest, ClickTable)
{
    // A lamp box wins over the card around it. The Space card starts at y = 146, so its box runs
    // from (202.5, 152.5) to (237.5, 187.5): x = 203 switches the power and x = 202 selects. A
    // card's top and left edges belong to it but its bottom edge does not: y = 34 hits the first
    // card, y = 82 misses it.
    const struct
    {
        juce::Point<float> at;
        const char* result;
        const char* what;
    } cases[] = {
        { { 100, 58 }, "select 0", "Reverb card" },
        { { 100, 114 }, "select 1", "Delay card" },
        { { 220, 114 }, "power 1", "Delay lamp" },
        { { 100, 170 }, "select 2", "Space card" },
        { { 203, 153 }, "power 2", "Space lamp box, top left" },
        { { 237, 187 }, "power 2", "Space lamp box, bottom right" },
        { { 202, 170 }, "select 2", "just left of the lamp box" },
        { { 8, 34 }, "select 0", "the card's corner" },
        { { 100, 82 }, "", "gap between cards, top" },
        { { 100, 89.5f }, "", "gap between cards, bottom" },
        { { 4, 58 }, "", "left of the cards" },
        { { 245, 58 }, "", "right of the cards, beside the lamps" },
        { { 100, 20 }, "", "title" },
        { { 100, 215 }, "", "tempo line" },
        { { 100, 236 }, "open", "block title" },
        { { 100, 300 }, "open", "greyed module" },
        { { 100, 438 }, "open", "button" },
        { { 100, 457.5f }, "open", "block's last line" },
        { { 100, 458 }, "", "below the block" },
        { { 242, 300 }, "", "right of the block" },
    };
    for (const auto& c : cases)
    {
        const juce::String expected = juce::String (c.result) == "open" ? "open " + page : juce::String (c.result);
        EXPECT_EQ (clickAt (c.at), expected) << c.what;
    }

    view.french = true;
    EXPECT_EQ (clickAt ({ 100, 300 }), "open " + pageFr) << "the French page";
    EXPECT_EQ (clickAt ({ 100, 58 }), "select 0") << "cards are the same in French";
}

TEST_F (ChainViewTest, OnlyAPlainLeftClickActs)
{
    for (const auto at : { juce::Point<float> (100, 300), { 100, 438 }, { 220, 114 }, { 100, 58 } })
    {
        EXPECT_EQ (clickAt (at, SyntheticMouse::right()), "") << at.toString() << ": right-click";
        // Control-click opens context menus on macOS, so it must not act although the left button
        // is the one pressed.
        EXPECT_EQ (clickAt (at, SyntheticMouse::left().withFlags (juce::ModifierKeys::ctrlModifier)), "")
            << at.toString() << ": control-click";
        EXPECT_EQ (clickAt (at, juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier)), "")
            << at.toString() << ": middle button";

        calls.clear();
        opened().clear();
        // The press comes 30 pixels above the point and the release on it. For the first point
        // both ends lie in the block, at y = 270 and 300, and still the drag opens nothing.
        SyntheticMouse (view).dragBy (at + juce::Point<float> (0, -30), { 0, 30 });
        EXPECT_TRUE (calls.empty() && opened().empty()) << at.toString() << ": a drag ending there";
    }
}

TEST_F (ChainViewTest, UnsetCallbacksAreSkipped)
{
    // Calling an empty std::function would throw, so the view has to test each callback first. The
    // two clicks try a card and its lamp.
    view.onSelect = nullptr;
    view.onPower = nullptr;
    EXPECT_EQ (clickAt ({ 100, 58 }), "");
    EXPECT_EQ (clickAt ({ 220, 58 }), "");
}

TEST_F (ChainViewTest, TooltipsAndHoverFollowTheMouse)
{
    // The texts hold accents and middle dots, so they must be decoded as UTF-8; the plain
    // juce::String constructor expects ASCII.
    const auto fr = [] (const char* s) { return juce::String::fromUTF8 (s); };
    const juce::String blockEn = "Brimlet is three modules of Dravim, the full vocal chain by Tarven Acoustics. Click to discover Dravim.";
    const juce::String blockFr = fr ("Brimlet, ce sont trois modules de Dravim, la chaîne vocale complète de Tarven Acoustics. "
                                     "Clique pour découvrir Dravim.");
    // hover is a card's index, blockTarget on the block outside its cells, or -1 over nothing. At
    // x = 125 the pointer is between the two columns of cells, which end at 122 and start at 128.
    const struct
    {
        juce::Point<float> at;
        int hover;
        juce::String en, fr;
    } cases[] = {
        { { 100, 114 }, 1, fr ("Echo in time with your beat. It stays dark and steps back while you sing.  · Red light = on / off."),
          fr ("Écho au tempo de ta prod. Il reste sombre et s'efface quand tu chantes.  · Voyant rouge = marche / arrêt.") },
        { { 100, 240 }, ChainView::blockTarget, blockEn, blockFr },   // the block's title
        { { 125, 300 }, ChainView::blockTarget, blockEn, blockFr },   // between two greyed cells
        { { 100, 438 }, ChainView::blockTarget, blockEn, blockFr },   // the button
        { { 245, 58 }, -1, "", "" },
        { { 100, 86 }, -1, "", "" },
        { { 4, 300 }, -1, "", "" },
    };
    SyntheticMouse mouse (view);
    for (int l = 0; l < 2; ++l)
    {
        view.french = l == 1;
        for (const auto& c : cases)
        {
            mouse.move (c.at);
            EXPECT_EQ (view.hover, c.hover) << c.at.toString();
            EXPECT_EQ (view.getTooltip(), l == 1 ? c.fr : c.en) << c.at.toString() << (l == 1 ? " fr" : " en");
        }
    }

    // Each greyed cell tells its own module, "In Dravim".
    view.french = false;
    juce::StringArray seen;
    for (int k = 0; k < 6; ++k)
    {
        mouse.move (view.cellBounds (k).getCentre());
        const auto tip = view.getTooltip();
        EXPECT_TRUE (tip.endsWith (juce::String::fromUTF8 ("  · In Dravim."))) << k << ": " << tip;
        // The common ending itself starts with two spaces, so a tip that starts with them would
        // have no text for its module.
        EXPECT_FALSE (tip.startsWith ("  ")) << k;
        seen.addIfNotAlreadyThere (tip);
    }
    // A repeated tip is not added again, so six entries mean six different texts.
    EXPECT_EQ (seen.size(), 6);
    view.french = true;
    mouse.move (view.cellBounds (3).getCentre());
    EXPECT_TRUE (view.getTooltip().endsWith (juce::String::fromUTF8 ("  · Dans Dravim.")));

    mouse.exit ({ 300, 300 });
    EXPECT_EQ (view.hover, -1);
}

TEST_F (ChainViewTest, TempoTextIsWholeOrOneDecimal)
{
    // Whether the number is whole is judged before rounding: 119.9999 is not, so it reads 120.0
    // with its decimal, while an exact 120 has none.
    const struct
    {
        double bpm;
        const char* text;
    } cases[] = { { 120.0, "120" }, { 127.5, "127.5" }, { 127.26, "127.3" }, { 119.9999, "120.0" },
                  { 60.04, "60.0" }, { 99.95, "100.0" }, { 174.0, "174" } };
    for (const auto& c : cases)
        EXPECT_EQ (ChainView::tempoText (c.bpm), c.text) << c.bpm;
}

// Pixels ------------------------------------------------------------------------

using testing_support::channelGap;
using testing_support::meanGap;

TEST_F (ChainViewTest, LampsCardsAndTheTempoInPixels)
{
    using namespace pelto::ui;
    const Fonts::Ref fonts;
    for (int t = 0; t < numThemes; ++t)
    {
        changeTheme (t);
        auto& on = *proc.params->getParameter ("dly_on");
        on.setValueNotifyingHost (1.0f);
        // The first card is selected in both images, so what changes on the Delay card comes from
        // its power state alone.
        view.selected = 0;
        const auto lit = view.createComponentSnapshot (view.getLocalBounds());
        on.setValueNotifyingHost (0.0f);
        const auto dark = view.createComponentSnapshot (view.getLocalBounds());

        // The Delay lamp: red while on, dark while off; its icon leaves the module colour.
        const auto litGlass = themed (0xffffb8ad).interpolatedWith (vx::rec, 0.45f);
        const auto darkGlass = themed (0xff3a3b40).interpolatedWith (themed (0xff111214), 0.45f);
        EXPECT_LE (channelGap (lit.getPixelAt (220, 114), litGlass), 30) << "theme " << t << ": the lamp lit";
        EXPECT_LE (channelGap (dark.getPixelAt (220, 114), darkGlass), 30) << "theme " << t << ": the lamp dark";
        EXPECT_GT (meanGap (lit, dark, { 42, 102, 24, 24 }), 4.0) << "theme " << t << ": the icon";
        EXPECT_GT (meanGap (lit, dark, { 76, 100, 80, 28 }), 3.0) << "theme " << t << ": the name";
        // These areas stop at x = 188, short of the lamps; the near-zero limit shows that
        // switching Delay leaves the cards above and below as they were.
        EXPECT_LT (meanGap (lit, dark, { 8, 34, 180, 48 }), 0.01) << "theme " << t << ": the other cards";
        EXPECT_LT (meanGap (lit, dark, { 8, 146, 180, 48 }), 0.01) << "theme " << t;

        // The current page's card is raised in metal with its accent bar.
        view.selected = 1;
        const auto raised = view.createComponentSnapshot (view.getLocalBounds());
        EXPECT_GT (meanGap (dark, raised, { 20, 92, 160, 44 }), 15.0) << "theme " << t;
        EXPECT_LE (channelGap (raised.getPixelAt (12, 114), vx::accent), 24) << "theme " << t << ": the accent bar";
        EXPECT_GT (meanGap (dark, raised, { 16, 38, 160, 40 }), 2.0) << "theme " << t << ": card 1 is no longer raised";

        // The tempo line changes with the host's tempo.
        proc.tempo = 127.5;
        const auto faster = view.createComponentSnapshot (view.getLocalBounds());
        proc.tempo = 120.0;
        EXPECT_GT (meanGap (raised, faster, { 16, 206, 218, 22 }), 1.0) << "theme " << t;
        EXPECT_LT (meanGap (raised, faster, { 0, 0, 250, 200 }), 0.01) << "theme " << t;

        // Hovering the block lights its title and button.
        view.hover = ChainView::blockTarget;
        const auto hovered = view.createComponentSnapshot (view.getLocalBounds());
        // Without this reset the next theme's raised image would already show the block lit, and
        // hovering would make no difference.
        view.hover = -1;
        EXPECT_GT (meanGap (raised, hovered, { 12, 420, 226, 36 }), 5.0) << "theme " << t;
        EXPECT_GT (meanGap (raised, hovered, { 16, 236, 200, 24 }), 2.0) << "theme " << t;
    }
}
