// The automation tab and drawer in a window built headless on a real
// processor: the tab's release rules and the window size it sets, the
// environment switch, the REC plate's box, the status line in both
// languages and the Play back switch against the recorder's flag.

#include "autodraw/Drawer.h"
#include "autodraw/Side.h"
#include "editor/Editor.h"
#include "support/AutoRecRig.h"
#include "support/MessageQueue.h"
#include "support/SyntheticMouse.h"
#include "support/ThemeReset.h"
#include "ui/Palette.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using testing_support::SyntheticMouse;

namespace
{
// Fixture holding one editor at a time on the rig's real processor. Tests reach a window through
// open() and steer it through the state property, two environment variables and synthetic mouse
// events. The editor is declared last, so it could never outlive the rig whose processor made it.
class DrawerTest : public ::testing::Test
{
protected:
    // Clears a value inherited from the shell, which would otherwise open the drawer in tests that
    // expect it closed.
    DrawerTest() { ::unsetenv ("TARVEN_AUTO_DRAWER"); }

    ~DrawerTest() override
    {
        // The editor goes while its processor still exists, and the messages it leaves queued are
        // then run before the rig's members are destroyed.
        editor.reset();
        testing_support::drainMessages();
        ::unsetenv ("TARVEN_AUTO_DRAWER");
        ::unsetenv ("TARVEN_LANG");
    }

    BrimletEditor& open()
    {
        // Deleting the old window first matters: the next line alone would build the new editor
        // before letting go of the old one, so two would exist on one processor for a moment.
        editor.reset();
        // createEditor() hands over ownership, which the unique_ptr takes; the cast holds as long
        // as this processor makes a BrimletEditor.
        editor.reset (static_cast<BrimletEditor*> (rig.proc.createEditor()));
        return *editor;
    }

    // Gives a void var when the property is absent, which differs from a stored false.
    juce::var drawerProperty() { return rig.proc.params->state.getProperty ("auto_drawer"); }
    juce::Point<int> windowSize() const { return { editor->getWidth(), editor->getHeight() }; }

    testing_support::AutoRecRig rig;
    testing_support::ThemeReset theme;
    std::unique_ptr<BrimletEditor> editor;
};

// One mouse gesture on the tab. Both points are in the tab's own coordinates, so a negative or too
// large one lies outside it.
struct TabRelease
{
    const char* what;
    juce::Point<float> press, release;
    juce::ModifierKeys mods;
    // Whether the gesture toggles the drawer, not whether the drawer ends up open.
    bool flips;
};
} // namespace

TEST_F (DrawerTest, TabFlipsTheDrawerOnlyOnALeftClickPressedAndReleasedInsideIt)
{
    auto& e = open();
    auto& tab = e.side.handle;
    // The tab's bounds are in the panel's unscaled units, while the window is measured after
    // scaling by 0.8: a panel of 1000 by 780 gives 800 by 624.
    ASSERT_EQ (tab.getBounds(), juce::Rectangle<int> (979, 140, 18, 548));
    ASSERT_EQ (tab.getParentComponent(), &e.panel);
    ASSERT_EQ (windowSize(), juce::Point<int> (800, 624));
    ASSERT_FALSE (e.side.drawer.isVisible());

    const auto left = SyntheticMouse::left(), right = SyntheticMouse::right();
    // The cases run in order on one tab, each starting from the state the one before left. The
    // first three open, close and open it, so the five gestures that must do nothing are tried on
    // an open drawer, and the last one closes it. The edges are half open: with a size of 18 by
    // 548, (17, 547) is still inside, while x = 18 or y = 548 is not.
    const TabRelease cases[] = {
        { "click in the middle", { 9, 270 }, { 9, 270 }, left, true },
        { "click again closes", { 9, 270 }, { 9, 270 }, left, true },
        { "pressed at one corner, released at the other", { 0, 0 }, { 17, 547 }, left, true },
        { "released at x = width", { 9, 270 }, { 18, 270 }, left, false },
        { "released at y = height", { 9, 270 }, { 9, 548 }, left, false },
        { "right-click", { 9, 270 }, { 9, 270 }, right, false },
        { "left click with control held", { 9, 270 }, { 9, 270 }, left.withFlags (juce::ModifierKeys::ctrlModifier), false },
        { "drag from the panel ending on the tab", { -40, 270 }, { 9, 270 }, left, false },
        { "pressed inside again", { 9, 10 }, { 9, 500 }, left, true },
    };

    // The expected state, kept apart from the tab's own so that the two can be compared. From here
    // on the name hides the fixture's open().
    bool open = false;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SyntheticMouse mouse (tab);
        mouse.press (c.press, c.mods);
        mouse.release (c.release);
        if (c.flips)
            open = ! open;

        // The tab, the drawer component, the editor's layout and the window size have to agree
        // after every gesture, including those that change nothing.
        EXPECT_EQ (tab.drawerOpen, open);
        EXPECT_EQ (e.side.drawer.isVisible(), open);
        EXPECT_EQ (e.sideDrawer.visible, open);
        // The open drawer adds its 290 units at the panel's scale: (1000 + 290) * 0.8 = 1032. The
        // height does not change.
        EXPECT_EQ (windowSize(), open ? juce::Point<int> (1032, 624) : juce::Point<int> (800, 624));
        EXPECT_EQ (e.wantedSize, windowSize());
        if (c.flips)
        {
            // A flip also goes into the processor's state, which is where a later window finds it.
            EXPECT_EQ ((bool) drawerProperty(), open);
        }
    }

    // The panel keeps its scale; the drawer sits right of it at the same scale.
    SyntheticMouse (tab).click ({ 9, 270 });
    // The loop left the drawer closed, so the single click before this opens it.
    ASSERT_TRUE (e.sideDrawer.visible);
    EXPECT_NEAR (e.panel.getTransform().mat00, 0.8f, 1e-6f);
    // Bounds are given before the transform: the drawer starts at 1000, where the panel ends, and
    // both are then scaled by 0.8.
    EXPECT_EQ (e.side.drawer.getBounds(), juce::Rectangle<int> (1000, 0, 290, 780));
    EXPECT_NEAR (e.side.drawer.getTransform().mat00, 0.8f, 1e-6f);
    // In the drawer's own units the list spans x from 24 to 250, the same columns as the REC plate
    // tested below.
    EXPECT_EQ (e.side.drawer.list.getBounds(), juce::Rectangle<int> (24, 206, 226, 522));
}

TEST_F (DrawerTest, StateAndEnvironmentDecideWhetherANewWindowOpensTheDrawer)
{
    // The drawer opens when the property is true or the variable holds any of the non-empty texts
    // tried here. The text is not read as a number or a yes/no: "0" opens it as "yes" does, and an
    // empty string counts as unset.
    const struct
    {
        juce::var property;
        const char* env; // null: unset
        bool opens;
    } cases[] = {
        { juce::var(), nullptr, false }, { false, nullptr, false }, { juce::var(), "", false },
        { false, "0", true },            { juce::var(), "yes", true }, { true, nullptr, true },
        { true, "", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.property.toString() + " / " + (c.env == nullptr ? "unset" : c.env));
        // The old window is closed before the state and the environment change, so the result
        // comes from how a new window starts and not from one that reacts to the change.
        editor.reset();
        // A void case stands for a state that never had the property, so it is removed and not set
        // to false.
        if (c.property.isVoid())
            rig.proc.params->state.removeProperty ("auto_drawer", nullptr);
        else
            rig.proc.params->state.setProperty ("auto_drawer", c.property, nullptr);
        if (c.env == nullptr)
            ::unsetenv ("TARVEN_AUTO_DRAWER");
        else
            ::setenv ("TARVEN_AUTO_DRAWER", c.env, 1);

        auto& e = open();
        EXPECT_EQ (e.side.handle.drawerOpen, c.opens);
        EXPECT_EQ (e.side.drawer.isVisible(), c.opens);
        EXPECT_EQ (windowSize(), c.opens ? juce::Point<int> (1032, 624) : juce::Point<int> (800, 624));
        // The variable opens the drawer but never writes the state.
        EXPECT_EQ (drawerProperty(), c.property);
    }

    // The next toggle writes the property as the tab now shows it.
    ::setenv ("TARVEN_AUTO_DRAWER", "0", 1);
    // The stored false and the open drawer disagree on purpose. The click must close the drawer
    // and store false; flipping the stored value instead would give true.
    rig.proc.params->state.setProperty ("auto_drawer", false, nullptr);
    auto& e = open();
    SyntheticMouse (e.side.handle).click ({ 9, 270 });
    EXPECT_FALSE (e.side.handle.drawerOpen);
    EXPECT_EQ (drawerProperty(), juce::var (false));
    EXPECT_EQ (windowSize(), juce::Point<int> (800, 624));
}

TEST_F (DrawerTest, RecPlateArmsInsideItsBoxOnAPlainLeftClickOnly)
{
    rig.proc.params->state.setProperty ("auto_drawer", true, nullptr);
    // The reference stays valid for the whole test because the fixture keeps the editor until the
    // next open() or its destructor.
    auto& drawer = open().side.drawer;
    // The points below are in the drawer's unscaled units, so they only mean what they say at this
    // width.
    ASSERT_EQ (drawer.getWidth(), 290);

    const auto left = SyntheticMouse::left();
    // Together the edge cases pin the box: x from 24 to 249 and y from 60 to 105 arm, and one unit
    // further out on each side does not. That is a box of 226 by 46 at (24, 60). Press and release
    // must both be in it, though not at the same point.
    const struct
    {
        juce::Point<float> press, release;
        juce::ModifierKeys mods;
        bool arms;
    } cases[] = {
        { { 24, 80 }, { 24, 80 }, left, true },    { { 249, 80 }, { 249, 80 }, left, true },
        { { 250, 80 }, { 250, 80 }, left, false }, { { 23, 80 }, { 23, 80 }, left, false },
        { { 100, 60 }, { 100, 60 }, left, true },  { { 100, 105 }, { 100, 105 }, left, true },
        { { 100, 59 }, { 100, 59 }, left, false }, { { 100, 106 }, { 100, 106 }, left, false },
        { { 100, 80 }, { 100, 80 }, SyntheticMouse::right(), false },
        { { 100, 30 }, { 100, 80 }, left, false }, // a drag from the title ending on the plate
        { { 100, 80 }, { 100, 140 }, left, false }, // pressed on the plate, released on the status line
        { { 30, 62 }, { 240, 100 }, left, true },   // anywhere on the plate to anywhere on it
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.press.toString() + " -> " + c.release.toString());
        // Each gesture is tried from both states, since a plate that could only switch arming on
        // would pass from false alone.
        for (const bool was : { false, true })
        {
            // The flag is set on the recorder directly, so the result of one gesture does not
            // carry into the next.
            rig.rec.armed = was;
            SyntheticMouse mouse (drawer);
            mouse.press (c.press, c.mods);
            mouse.release (c.release);
            // A gesture that counts inverts the flag, so it also disarms; one that does not must
            // leave it as it was.
            EXPECT_EQ (rig.rec.armed.load(), c.arms ? ! was : was);
        }
    }
}

TEST_F (DrawerTest, StatusLineFollowsTheRecorderInBothLanguages)
{
    auto& rec = rig.rec;
    // Read once from the rig's clock, so the ages in the table are exact and the 5999 and 6000 ms
    // cases fall on either side of the limit.
    const double now = rig.clock.now();
    // The rows fix which line wins when several apply. Host recording with REC unarmed comes
    // first, even over a clip deleted 100 ms ago. The deleted clip comes next and, for less than
    // 6000 ms, hides even the recording line. After that an armed recorder shows its own lines,
    // also while the host records, and the hint to arm REC is what remains.
    const struct
    {
        bool hostRec, armed, playing, touched;
        // With the host recording and REC unarmed, 2 gives the line about moves going into the
        // automation and 0 the one with nothing to send.
        int forwarded;
        double sinceClipGone; // ms; negative: none recently
        const char* en;
        const char* fr;
    } cases[] = {
        { true, false, true, false, 2, -1, "● FL is recording: your moves go into its automation",
          "● FL enregistre : tes tracés partent dans son automation" },
        { true, false, false, false, 0, 100, "FL is recording · nothing to send here", "FL enregistre · rien à lui envoyer ici" },
        { false, false, false, false, 0, 100, "FL clip deleted: the move recorded here takes over again.",
          "Clip FL supprimé : le tracé d'ici reprend." },
        { false, true, true, true, 0, 5999, "FL clip deleted: the move recorded here takes over again.",
          "Clip FL supprimé : le tracé d'ici reprend." },
        { false, false, true, false, 0, 6000, "Arm REC, play the song, move a control.", "Arme REC, lance le morceau, bouge un réglage." },
        { false, true, true, true, 0, -1, "● recording what you move", "● enregistre ce que tu bouges" },
        { true, true, true, true, 3, -1, "● recording what you move", "● enregistre ce que tu bouges" },
        { false, true, true, false, 0, -1, "Ready · touch a control to write it", "Prêt · touche un réglage pour l'écrire" },
        { false, true, false, true, 0, -1, "Armed · start playback in FL", "Armé · lance la lecture dans FL" },
        { true, true, false, false, 1, 7000, "Armed · start playback in FL", "Armé · lance la lecture dans FL" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.en);
        rec.hostRecording = c.hostRec;
        rec.armed = c.armed;
        rec.playing = c.playing;
        // One touched lane is enough for the recording line; which lane it is does not show in the
        // text.
        rec.touched[3] = c.touched;
        rec.forwarded = c.forwarded;
        // A deletion time far in the past stands for none recently: its age is then far beyond the
        // 6000 ms for which the notice shows.
        rec.flGoneMs = c.sinceClipGone < 0 ? -1.0e12 : now - c.sinceClipGone;
        EXPECT_EQ (tarven::autodraw::Drawer::statusText (rec, false, now), juce::String::fromUTF8 (c.en));
        EXPECT_EQ (tarven::autodraw::Drawer::statusText (rec, true, now), juce::String::fromUTF8 (c.fr));
    }
    rec.touched[3] = false;
}

TEST_F (DrawerTest, PlayBackSwitchAndRecorderFlagFollowEachOtherWithinOneTick)
{
    // Set before the window opens, and to the opposite of the recorder's initial true, so a switch
    // that merely started at its own default would be caught.
    rig.rec.read = false;
    rig.proc.params->state.setProperty ("auto_drawer", true, nullptr);
    auto& drawer = open().side.drawer;
    auto& toggle = drawer.playBack;
    EXPECT_FALSE (toggle.getToggleState()) << "a new window shows the flag as it is";
    EXPECT_TRUE ((bool) toggle.getProperties()["plate"]);

    for (const bool on : { true, false })
    {
        // triggerClick() only posts the click as a message, so neither the switch nor the flag can
        // be relied on until the queue has been drained.
        toggle.triggerClick();
        testing_support::drainMessages();
        EXPECT_EQ (toggle.getToggleState(), on);
        EXPECT_EQ (rig.rec.read.load(), on) << "the click stores the switch into the recorder";
    }
    // The clicks left the flag false, so each of these three values is a real change.
    for (const bool on : { true, false, true })
    {
        rig.rec.read = on;
        // Calling the timer's callback by hand stands for one tick and spares the test from
        // waiting for a real one.
        drawer.timerCallback();
        EXPECT_EQ (toggle.getToggleState(), on) << "a flag changed elsewhere shows at the next tick";
        EXPECT_EQ (rig.rec.read.load(), on) << "showing it does not write it back";
    }

    // While the drawer is hidden the switch waits; it catches up when shown.
    drawer.setVisible (false);
    // The switch shows true from the last step, so a hidden drawer that went on following the flag
    // would turn it off here.
    rig.rec.read = false;
    drawer.timerCallback();
    EXPECT_TRUE (toggle.getToggleState());
    drawer.setVisible (true);
    // Becoming visible is followed by a tick before the check: the promise is to catch up by the
    // next tick.
    drawer.timerCallback();
    EXPECT_FALSE (toggle.getToggleState());
}

TEST_F (DrawerTest, LanguageSwitchRetextsTheSwitchAndTheTabWithinOneTick)
{
    rig.proc.params->state.setProperty ("auto_drawer", true, nullptr);
    auto& e = open();
    auto& drawer = e.side.drawer;
    auto& tab = e.side.handle;
    // The tab sets its tooltip on its tick, so one is run before the English text is read.
    tab.timerCallback();
    EXPECT_EQ (drawer.playBack.getButtonText(), "Play back");
    EXPECT_EQ (tab.getTooltip(), "Automation: open / close the right-hand drawer.");

    ::setenv ("TARVEN_LANG", "fr", 1);
    // The drawer and the tab have separate timers, and each picks up the new language on its own
    // tick, so both are called.
    drawer.timerCallback();
    tab.timerCallback();
    EXPECT_TRUE (drawer.french);
    EXPECT_EQ (drawer.playBack.getButtonText(), "Relire");
    EXPECT_TRUE (drawer.playBack.getTooltip().startsWith (juce::String::fromUTF8 ("Allumé")));
    EXPECT_EQ (tab.getTooltip(), "Automation : ouvrir / fermer le volet de droite.");

    // The plate's tooltip is set only when the mouse enters the box, in the drawer's language.
    drawer.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 100.0f, 80.0f }, {},
                                        1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &drawer, &drawer, juce::Time(), { 100.0f, 80.0f },
                                        juce::Time(), 0, false));
    // The event at (100, 80) lies inside the plate's box, so the drawer's own tooltip becomes the
    // plate's.
    EXPECT_TRUE (drawer.getTooltip().startsWith ("Arme l'enregistrement"));
    EXPECT_TRUE (drawer.getTooltip().contains ("\n\n"));
}

TEST_F (DrawerTest, TabAndPlatePaintTheArmedFlagAndTheDrawerState)
{
    rig.proc.params->state.setProperty ("auto_drawer", true, nullptr);
    auto& e = open();
    auto& tab = e.side.handle;
    auto& drawer = e.side.drawer;
    // The sum of three channels, 0 to 765, so the margin of 150 below is about a fifth of the
    // range.
    const auto brightness = [] (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); };
    // Signed, and near 0 for greys, so it tells the REC red from a neutral colour whatever the
    // brightness.
    const auto redness = [] (juce::Colour c) { return (int) c.getRed() - (int) c.getGreen(); };
    // Each call paints a new snapshot, so it shows the flags as they are at that moment. Pixels
    // are in the component's own unscaled coordinates.
    const auto tabAt = [&] (int x, int y) { return tab.createComponentSnapshot (tab.getLocalBounds()).getPixelAt (x, y); };
    const auto plateAt = [&] (int x, int y) { return drawer.createComponentSnapshot ({ 0, 0, 290, 200 }).getPixelAt (x, y); };
    // The centre of the 18 by 548 tab, where the chevron is, and the height of the dot, 17 above
    // the bottom edge.
    const int cx = 9, cy = 274, dotY = 548 - 17;

    // Armed with the host stopped: the dot is the full REC colour, the plate lit.
    rig.rec.armed = true;
    rig.rec.playing = false;
    const auto dot = tabAt (cx, dotY);
    // A few steps of tolerance per channel leave room for blending at the sampled pixel.
    EXPECT_LE (std::abs (dot.getRed() - pelto::ui::vx::rec.getRed()), 8);
    EXPECT_LE (std::abs (dot.getGreen() - pelto::ui::vx::rec.getGreen()), 8);
    EXPECT_GT (redness (plateAt (150, 70)), 60);
    EXPECT_EQ (tarven::autodraw::Drawer::statusText (rig.rec, false, rig.clock.now()), "Armed · start playback in FL");

    rig.rec.armed = false;
    EXPECT_LT (redness (tabAt (cx, dotY)), 20);
    // The plate's neutral colour may lean slightly either way, hence the absolute value.
    EXPECT_LT (std::abs (redness (plateAt (150, 70))), 20);

    // The chevron points left while the drawer is open, right while closed.
    EXPECT_GT (brightness (tabAt (cx - 3, cy)), brightness (tabAt (cx + 3, cy)) + 150);
    SyntheticMouse (tab).click ({ 9, 100 });
    ASSERT_FALSE (tab.drawerOpen);
    EXPECT_GT (brightness (tabAt (cx + 3, cy)), brightness (tabAt (cx - 3, cy)) + 150);
}
