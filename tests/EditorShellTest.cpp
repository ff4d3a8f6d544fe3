// The editor shell built headless on a real processor: the window size from
// the stored zoom, the corner drag, the push-back of host sizes (and its
// limit), the resize limits with and without the drawer, the window-size
// menu, the theme watcher between two windows and the window's life cycle.

#include "core/Processor.h"
#include "core/Settings.h"
#include "editor/Editor.h"
#include "support/MenuLines.h"
#include "support/MessageQueue.h"
#include "support/SyntheticMouse.h"
#include "support/TempHome.h"
#include "support/ThemeReset.h"
#include "ui/Fonts.h"
#include "ui/MenuOpener.h"
#include "ui/Palette.h"
#include "ui/Themes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <malloc.h>
#include <memory>

using testing_support::drainMessages;
using testing_support::linesOf;
using Shell = pelto::ui::ScaledEditor<BrimletPanel>;

namespace
{
/** The window-size menu as the shell opens it, with its completion. */
struct CapturedMenu
{
    // A function-local static, because the replacement opener below captures nothing and still has
    // to reach the record. It outlives each test, so whoever reads it clears it first.
    static CapturedMenu& last()
    {
        static CapturedMenu m;
        return m;
    }

    bool opened = false;
    juce::PopupMenu menu;
    // Takes the chosen item's id, with 0 for a menu dismissed without a choice. Tests call it
    // themselves in place of a user's click.
    std::function<void (int)> done;
};

struct MenuCapture
{
    // Swaps the real opener for one that records the menu and its completion and shows nothing.
    // The menu is copied and the completion moved, so both stay usable after the code that opened
    // the menu has returned.
    MenuCapture()
    {
        CapturedMenu::last() = {};
        pelto::ui::MenuOpener::replacement() = [] (const juce::PopupMenu& m, const juce::PopupMenu::Options&,
                                                   pelto::ui::MenuOpener::Done done) {
            auto& c = CapturedMenu::last();
            c.opened = true;
            c.menu = m;
            c.done = std::move (done);
        };
    }
    // Goes back to an empty replacement, not to an earlier one, so captures must not be nested.
    ~MenuCapture() { pelto::ui::MenuOpener::replacement() = {}; }
};


/** Counts the resizes a component goes through. */
struct ResizeCount : juce::ComponentListener
{
    // Listens from construction to destruction and holds only a reference, so the component has to
    // outlive the counter.
    explicit ResizeCount (juce::Component& c) : target (c) { target.addComponentListener (this); }
    ~ResizeCount() override { target.removeComponentListener (this); }
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override { count += wasResized ? 1 : 0; }
    juce::Component& target;
    int count = 0;
};

class ShellTest : public ::testing::Test
{
protected:
    // The window goes first, while its processor still exists. Messages it left in the queue then
    // run before the message manager is torn down with the other members.
    ~ShellTest() override
    {
        editor.reset();
        drainMessages();
    }

    // The new editor is created before reset() deletes an old one. A test that needs the old
    // window closed first must reset the pointer itself.
    BrimletEditor& open()
    {
        editor.reset (static_cast<BrimletEditor*> (proc.createEditor()));
        return *editor;
    }

    juce::var zoomProperty() { return proc.params->state.getProperty ("uiZoom"); }
    // The horizontal scale factor of the panel's transform. The panel is laid out 1000 wide, so a
    // closed-drawer window of 800 gives 0.8.
    float panelScale() { return editor->panel.getTransform().mat00; }

    static juce::Point<int> sizeOf (const juce::Component& c) { return { c.getWidth(), c.getHeight() }; }

    /** A mouse press on the editor at a window position, as its listeners get it. */
    void pressEditor (juce::Point<int> at, juce::ModifierKeys mods)
    {
        // Built by hand and given straight to the menu's listener, so no native window or real
        // pointer is needed. The press and current positions are the same point, so it reads as a
        // click without a drag.
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), mods,
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                  juce::MouseInputSource::defaultTiltY, editor.get(), editor.get(),
                                  juce::Time::getCurrentTime(), at.toFloat(), juce::Time::getCurrentTime(), 1, false);
        editor->zoomMenu.mouseDown (e);
    }

    // Sets the drawer's fields directly, then has the shell work out its limits again, since
    // writing the fields alone would leave the old ones in the constrainer.
    void openDrawer()
    {
        editor->sideDrawer.width = BrimletEditor::drawerWidth;
        editor->sideDrawer.visible = true;
        editor->applyLimits();
    }

    // Member order matters: the message manager is built first and destroyed last, and the
    // processor is declared before the editor so that it outlives it.
    const juce::ScopedJuceInitialiser_GUI gui;
    testing_support::TempHome home;
    testing_support::ThemeReset theme;
    BrimletProcessor proc;
    std::unique_ptr<BrimletEditor> editor;
};

struct ZoomCase
{
    // A void value stands for a property that is absent from the state.
    juce::var stored;
    int width, height;
    double zoomAfter;
};
} // namespace

TEST_F (ShellTest, OpensAtTheStoredZoomWithinTheRangeAndStoresItBack)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Width is 800 times the zoom and height is 0.78 of the width, rounded: 0.5 is raised to 0.7,
    // giving 560 by 436.8, hence 437. Values that are not finite, and the text "nan", fall back to
    // 1.0, while the text "1.2" counts as a number.
    const ZoomCase cases[] = {
        { juce::var(), 800, 624, 1.0 },        { 2.5, 1440, 1123, 1.8 },    { 0.5, 560, 437, 0.7 },
        { 1.45, 1160, 905, 1.45 },             { nan, 800, 624, 1.0 },      { inf, 800, 624, 1.0 },
        { -inf, 800, 624, 1.0 },               { "nan", 800, 624, 1.0 },    { "1.2", 960, 749, 1.2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toString());
        // The previous window closes before the property changes, so each case is decided by the
        // stored value alone.
        editor.reset();
        if (c.stored.isVoid())
            proc.params->state.removeProperty ("uiZoom", nullptr);
        else
            proc.params->state.setProperty ("uiZoom", c.stored, nullptr);

        auto& e = open();
        EXPECT_EQ (sizeOf (e), juce::Point<int> (c.width, c.height));
        EXPECT_EQ (e.wantedSize, juce::Point<int> (c.width, c.height));
        EXPECT_NEAR ((double) zoomProperty(), c.zoomAfter, 2e-3);
        EXPECT_NEAR (panelScale(), c.width / 1000.0f, 1e-6f);
        // Only the transform changes with the zoom; the panel's own bounds stay at the design
        // size.
        EXPECT_EQ (e.panel.getBounds(), juce::Rectangle<int> (0, 0, 1000, 780));
        EXPECT_EQ (e.panel.controls.zoomButton.getButtonText(),
                   juce::String (juce::roundToInt (c.zoomAfter * 100.0)) + "%");
        EXPECT_FALSE (e.panel.controls.zoomButton.isVisible());
    }
}

TEST_F (ShellTest, SplashStateIsMarkedSeenAtOpeningAfterBeingRead)
{
    // Without the property the processor counts as fresh. Opening copies the old answer into
    // splashDone before writing the new one, which is why the flag is still false below while the
    // property is already true.
    proc.params->state.removeProperty ("splash_done", nullptr);
    open();
    EXPECT_FALSE (proc.splashDone) << "a fresh instance still plays its splash";
    EXPECT_EQ (editor->tooltipWindow.getParentComponent(), editor.get());
    EXPECT_EQ (editor->tooltipWindow.getName(), "tooltip");
    EXPECT_FALSE (editor->tooltipWindow.isVisible());
    EXPECT_TRUE (editor->getWantsKeyboardFocus());
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('a'))) << "keys go on to the host";
    EXPECT_TRUE ((bool) proc.params->state.getProperty ("splash_done"));

    editor.reset();
    open();
    EXPECT_TRUE (proc.splashDone) << "the second window knows it was seen";
}

TEST_F (ShellTest, SplashLiesOverTheWholeWindowAndTheHostMenuListens)
{
    // The session's record is shared by the whole process, so an earlier test could otherwise keep
    // this splash from playing.
    pelto::ui::Splash::sessionPlayed().clear();
    auto& e = open();
    // A higher child index lies further in front, so the splash sits directly above the panel.
    EXPECT_EQ (e.getIndexOfChildComponent (&e.splash), e.getIndexOfChildComponent (&e.panel) + 1);
    EXPECT_TRUE (e.splash.isVisible()) << "a fresh instance will play it";
    EXPECT_EQ (e.splash.getBounds(), e.getLocalBounds());
    EXPECT_EQ (e.hostParamMenu.editor, &e);
    EXPECT_EQ (e.hostParamMenu.state, proc.params.get());

    // Item 6 is 170 %: 800 x 1.7 = 1360 wide and 1360 x 0.78 = 1060.8, rounded to 1061.
    e.zoomChosen (6);
    EXPECT_EQ (e.splash.getBounds(), juce::Rectangle<int> (0, 0, 1360, 1061)) << "unscaled, the window's size";
    EXPECT_TRUE (e.splash.getTransform().isIdentity());
}

TEST_F (ShellTest, CornerDragIsAcceptedAndSetsTheZoom)
{
    auto& e = open();
    auto savedProbe = Shell::probes().cornerHeld;
    // The shell asks this probe whether the user holds the corner, which is how it tells a drag
    // from a size set by the host. Here any existing corner counts as held.
    Shell::probes().cornerHeld = [] (const juce::Component* corner) { return corner != nullptr; };

    juce::ResizableCornerComponent* corner = nullptr;
    for (auto* child : e.getChildren())
        if (auto* c = dynamic_cast<juce::ResizableCornerComponent*> (child))
            corner = c;
    ASSERT_NE (corner, nullptr);
    EXPECT_EQ (corner->getRight(), 800);
    EXPECT_EQ (corner->getBottom(), 624);

    testing_support::SyntheticMouse mouse (*corner);
    // Pressed 5 pixels inside the corner and moved by 200 by 156, which keeps the aspect: 800 +
    // 200 = 1000 and 624 + 156 = 780. The zoom becomes 1000 / 800 = 1.25 and the panel reaches
    // scale 1.
    mouse.dragBy ({ 5.0f, 5.0f }, { 200.0f, 156.0f });
    // Put back before the queue runs, so queued work sees the ordinary check.
    Shell::probes().cornerHeld = savedProbe;
    drainMessages();

    EXPECT_EQ (sizeOf (e), juce::Point<int> (1000, 780));
    EXPECT_EQ (e.wantedSize, juce::Point<int> (1000, 780));
    EXPECT_NEAR (e.zoom, 1.25f, 1e-6f);
    EXPECT_NEAR ((double) zoomProperty(), 1.25, 1e-6);
    EXPECT_NEAR (panelScale(), 1.0f, 1e-6f);
}

TEST_F (ShellTest, HostSizeIsPushedBackWithTheScaleUnchanged)
{
    auto& e = open();
    ResizeCount resizes (e);
    // No corner is held, so this counts as the host's size. The correction is queued, not made
    // inside the call, so the window is still 900 wide until the messages are drained.
    e.setSize (900, 700);
    EXPECT_NEAR (panelScale(), 0.8f, 1e-6f) << "the scale follows the wanted width, not the host's";
    EXPECT_NEAR ((double) zoomProperty(), 1.0, 1e-6);

    drainMessages();
    EXPECT_EQ (sizeOf (e), juce::Point<int> (800, 624));
    EXPECT_NEAR (panelScale(), 0.8f, 1e-6f);
    // One resize from the host and one from the push-back; a third would mean the shell answered
    // its own correction.
    EXPECT_EQ (resizes.count, 2);
}

TEST_F (ShellTest, HostThatKeepsImposingItsSizeEndsWithItWithinTheLimits)
{
    struct Imposed
    {
        int width, height, wantedWidth, wantedHeight;
    };
    // Beyond the limits the window stays as the host keeps it and the panel
    // takes the nearest scale within them.
    const Imposed cases[] = { { 900, 700, 900, 700 }, { 2000, 1600, 1440, 1123 }, { 300, 200, 560, 436 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        auto& e = open();

        // The host answers every size it did not ask for with its own, as a
        // window manager that insists does.
        struct Host : juce::ComponentListener
        {
            void componentMovedOrResized (juce::Component& comp, bool, bool) override
            {
                ++resizes;
                // Bounded, so a shell that never gives in fails here instead of hanging.
                if ((comp.getWidth() != w || comp.getHeight() != h) && ++posts <= 50)
                    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<juce::Component> (&comp), this] {
                        // The window may be gone when the message runs, hence the safe pointer.
                        // The host itself is captured raw, so the queue has to be drained before
                        // it leaves scope.
                        if (safe != nullptr)
                            safe->setSize (w, h);
                    });
            }
            int w = 0, h = 0, resizes = 0, posts = 0;
        } host;
        host.w = c.width;
        host.h = c.height;
        e.addComponentListener (&host);
        // This first size is the host's own, so it posts nothing; the exchange starts with the
        // shell's push-back.
        e.setSize (c.width, c.height);
        drainMessages();
        e.removeComponentListener (&host);

        // Each round costs up to two resizes, the shell's correction and the host's reply, and
        // three more are allowed around them.
        EXPECT_LE (host.resizes, 2 * Shell::maxPushBacks + 3) << "the fight ends";
        EXPECT_EQ (sizeOf (e), juce::Point<int> (c.width, c.height));
        EXPECT_EQ (e.wantedSize, juce::Point<int> (c.wantedWidth, c.wantedHeight));
        EXPECT_NEAR (panelScale(), c.wantedWidth / 1000.0f, 1e-6f) << "the scale comes from the accepted width";
        EXPECT_NEAR ((double) zoomProperty(), c.wantedWidth / 800.0, 1e-6);
        editor.reset();
    }
}

TEST_F (ShellTest, ResizeLimitsAndAspectFollowTheDrawer)
{
    auto& e = open();
    auto* c = e.getConstrainer();
    ASSERT_NE (c, nullptr);
    // The limits are the design size times 0.56 and 1.44 (zoom 0.7 and 1.8 at 0.8 scale), cut to
    // whole pixels: 780 x 0.56 = 436.8 gives 436.
    EXPECT_EQ (c->getMinimumWidth(), 560);
    EXPECT_EQ (c->getMaximumWidth(), 1440);
    EXPECT_EQ (c->getMinimumHeight(), 436);
    EXPECT_EQ (c->getMaximumHeight(), 1123);
    EXPECT_DOUBLE_EQ (c->getFixedAspectRatio(), 1000.0 / 780.0);
    EXPECT_TRUE (e.isResizable());

    openDrawer();
    // The open drawer widens the design from 1000 to 1290 and leaves its height alone: 1290 x 0.56
    // = 722.4 and 1290 x 1.44 = 1857.6, cut to 722 and 1857.
    EXPECT_EQ (c->getMinimumWidth(), 722);
    EXPECT_EQ (c->getMaximumWidth(), 1857);
    EXPECT_EQ (c->getMinimumHeight(), 436);
    EXPECT_EQ (c->getMaximumHeight(), 1123);
    EXPECT_DOUBLE_EQ (c->getFixedAspectRatio(), 1290.0 / 780.0);
}

TEST_F (ShellTest, WindowSizeMenuOpensOnlyOnARightClickOverTheCorner)
{
    MenuCapture capture;
    auto& e = open();
    struct Press
    {
        int x, y;
        bool right, opens;
    };
    // The window is 800 by 624 and the sensitive area covers its last 27 pixels each way. So 773,
    // 597 is the first point inside, while 772 and 596 each miss by one pixel.
    const Press presses[] = { { 790, 615, true, true }, { 773, 597, true, true }, { 772, 615, true, false },
                              { 790, 596, true, false }, { 400, 300, true, false }, { 790, 615, false, false } };
    for (const auto& p : presses)
    {
        SCOPED_TRACE (juce::String (p.x) + "," + juce::String (p.y));
        // Cleared before each press, or a menu from the previous one would still count as opened.
        CapturedMenu::last() = {};
        pressEditor ({ p.x, p.y }, p.right ? testing_support::SyntheticMouse::right()
                                           : testing_support::SyntheticMouse::left());
        EXPECT_EQ (CapturedMenu::last().opened, p.opens);
    }

    CapturedMenu::last() = {};
    pressEditor ({ 795, 620 }, testing_support::SyntheticMouse::right());
    const auto lines = linesOf (CapturedMenu::last().menu);
    ASSERT_EQ (lines.size(), 7u);
    EXPECT_TRUE (lines[0].header);
    EXPECT_EQ (lines[0].text, "Window size");
    const char* texts[] = { "70 %", "85 %", "100 %", "120 %", "145 %", "170 %" };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (lines[(size_t) i + 1].text, texts[i]);
        EXPECT_EQ (lines[(size_t) i + 1].id, i + 1);
        // A fresh window stands at 100 %, the third level, so only id 3 carries the tick.
        EXPECT_EQ (lines[(size_t) i + 1].ticked, i == 2);
    }
    juce::ignoreUnused (e);
}

TEST_F (ShellTest, WindowSizeMenuHeaderIsFrenchInFrench)
{
    ::setenv ("TARVEN_LANG", "fr", 1);
    MenuCapture capture;
    open();
    pressEditor ({ 795, 620 }, testing_support::SyntheticMouse::right());
    ASSERT_TRUE (CapturedMenu::last().opened);
    // The two escaped bytes are the UTF-8 form of the accented e; the second escape ends at the t,
    // which is not a hex digit.
    EXPECT_EQ (linesOf (CapturedMenu::last().menu)[0].text, juce::String::fromUTF8 ("Taille de la fen\xc3\xaatre"));
}

TEST_F (ShellTest, WindowSizeMenuChoicesGiveTheTabledSizes)
{
    struct Level
    {
        int id, closedW, closedH, openW, openH;
    };
    // Open widths are the unrounded closed width times 1.29, with the height unchanged: level 2
    // gives 680 x 1.29 = 877.2, so 877 by 530.
    const Level levels[] = { { 1, 560, 437, 722, 437 },   { 2, 680, 530, 877, 530 },   { 3, 800, 624, 1032, 624 },
                             { 4, 960, 749, 1238, 749 },  { 5, 1160, 905, 1496, 905 }, { 6, 1360, 1061, 1754, 1061 } };
    MenuCapture capture;
    auto& e = open();
    // Closed comes first because nothing in the loop shuts the drawer again.
    for (bool drawer : { false, true })
    {
        if (drawer)
            openDrawer();
        for (const auto& l : levels)
        {
            SCOPED_TRACE (juce::String (l.id) + (drawer ? " open" : " closed"));
            CapturedMenu::last() = {};
            // Measured from the current size, since the previous choice has moved the corner.
            pressEditor ({ e.getWidth() - 5, e.getHeight() - 5 }, testing_support::SyntheticMouse::right());
            ASSERT_TRUE (CapturedMenu::last().opened);
            CapturedMenu::last().done (l.id);
            drainMessages();
            const juce::Point<int> expected = drawer ? juce::Point<int> (l.openW, l.openH)
                                                     : juce::Point<int> (l.closedW, l.closedH);
            EXPECT_EQ (sizeOf (e), expected);
            EXPECT_EQ (e.wantedSize, expected);
            // Taken from the height, because the width includes the drawer. The tolerance covers
            // rounding to whole pixels, at most 0.5 / 780.
            EXPECT_NEAR (panelScale(), expected.y / 780.0f, 0.002f) << "the drawer does not change the panel's scale";
        }
    }

    // Dismissing does nothing; a choice that comes after the window closed finds nothing.
    CapturedMenu::last() = {};
    pressEditor ({ e.getWidth() - 5, e.getHeight() - 5 }, testing_support::SyntheticMouse::right());
    const auto before = sizeOf (e);
    CapturedMenu::last().done (0);
    EXPECT_EQ (sizeOf (e), before);
    // A copy of the completion outlives the window, as a menu still on screen would. Calling it
    // after the reset must find the editor gone and do nothing.
    auto late = CapturedMenu::last().done;
    editor.reset();
    late (2);
}

TEST_F (ShellTest, TwoWindowsFollowAnOutsideThemeChangeOnce)
{
    BrimletProcessor otherProc;
    auto& first = open();
    std::unique_ptr<BrimletEditor> second (static_cast<BrimletEditor*> (otherProc.createEditor()));
    // Only the interval is checked here; the test calls the timer callbacks itself and so need not
    // wait for them.
    EXPECT_EQ (first.themeWatch.getTimerInterval(), 500);

    struct LookCount : juce::Component
    {
        void lookAndFeelChanged() override { ++changes; }
        int changes = 0;
    } look1, look2;
    first.addChildComponent (look1);
    second->addChildComponent (look2);

    // Both watchers have seen the file as it is now.
    first.themeWatch.timerCallback();
    second->themeWatch.timerCallback();
    look1.changes = look2.changes = 0;

    auto writeTheme = [&] (int id) {
        // Another process writes the file: nothing in this one knows of it.
        home.tarven().createDirectory();
        ASSERT_TRUE (pelto::Settings::file().replaceWithText ("{\r\n  \"theme\": " + juce::String (id) + "\r\n}\r\n"));
    };

    // The version is compared with this starting value, as it keeps counting across the process.
    const int version = pelto::ui::themeVersion();
    writeTheme (3);
    // Each watcher is polled twice: the first round picks up the change, the second must find
    // nothing new. Two windows seeing one write still raise the version only once, yet both have
    // their looks refreshed.
    first.themeWatch.timerCallback();
    second->themeWatch.timerCallback();
    first.themeWatch.timerCallback();
    second->themeWatch.timerCallback();
    EXPECT_EQ (pelto::ui::themeId(), 3);
    EXPECT_EQ (pelto::ui::themeVersion(), version + 1);
    EXPECT_EQ (look1.changes, 1);
    EXPECT_EQ (look2.changes, 1);
    EXPECT_EQ (first.lookAndFeel.findColour (juce::PopupMenu::backgroundColourId), pelto::ui::vx::card);

    // A second write within the same second is seen too. The kernel stamps
    // files from its coarse clock, which moves every few milliseconds: wait
    // for it to move, as any two writes a person makes are that far apart.
    juce::Thread::sleep (30);
    writeTheme (1);
    // The order is reversed, so this time the other window discovers the change first.
    second->themeWatch.timerCallback();
    first.themeWatch.timerCallback();
    EXPECT_EQ (pelto::ui::themeId(), 1);
    EXPECT_EQ (pelto::ui::themeVersion(), version + 2);
    EXPECT_EQ (look1.changes, 2);
    EXPECT_EQ (look2.changes, 2);

    // The counters are locals that the windows do not own, so they are detached before going out
    // of scope.
    first.removeChildComponent (&look1);
    second->removeChildComponent (&look2);
}

TEST_F (ShellTest, ClosingWithAPushBackQueuedIsHarmless)
{
    auto& e = open();
    // Queues a correction that is still waiting when the window is deleted; draining afterwards
    // runs it with no window left.
    e.setSize (900, 700);
    editor.reset();
    drainMessages();
    EXPECT_TRUE ((bool) proc.params->state.getProperty ("splash_done"));
}

TEST_F (ShellTest, OpeningAndClosingTwoHundredTimesLeaksNothing)
{
    // The splash plays as it would on screen: a fresh instance each time.
    const auto savedSplash = pelto::ui::Splash::probes();
    // Headless, the splash would find neither a screen nor a native window and would not play, so
    // both probes answer yes.
    pelto::ui::Splash::probes().onScreen = [] (const juce::Component&) { return true; };
    pelto::ui::Splash::probes().hasPeer = [] (const juce::Component&) { return true; };

    auto cycle = [&] (bool fade) {
        // All three records of a played splash are cleared: the session's, the processor's and the
        // saved state's. Any one left set could stop the next window from playing it.
        pelto::ui::Splash::sessionPlayed().clear();
        proc.splashDone = false;
        proc.params->state.setProperty ("splash_done", false, nullptr);
        auto& e = open();
        e.splash.timerCallback();
        EXPECT_TRUE (e.splash.isPlaying());
        if (fade)
        {
            auto& bypass = *proc.params->getParameter ("bypass");
            // Flipped away from its present side, so each fading cycle makes a real change
            // whatever the last one left. The panel's timer then ticks twice before the window
            // closes.
            bypass.setValueNotifyingHost (bypass.getValue() > 0.5f ? 0.0f : 1.0f);
            e.panel.timerCallback();
            e.panel.timerCallback();
        }
        e.setSize (900, 700); // a push-back still queued when the window closes
        editor.reset();
        drainMessages();
    };

    // Warm-up rounds of both kinds let caches and one-time allocations settle, so the baselines
    // below do not count them as growth.
    for (int i = 0; i < 5; ++i)
        cycle (i % 2 == 1);
    const int fontUsers = pelto::ui::Fonts::users();
    const int desktop = juce::Desktop::getInstance().getNumComponents();
    // Bytes in use according to glibc's allocator. The values are unsigned, so they are cast
    // before subtracting: the heap may also shrink.
    const auto before = mallinfo2().uordblks;

    for (int i = 0; i < 200; ++i)
        cycle (i % 2 == 1);

    const auto after = mallinfo2().uordblks;
    pelto::ui::Splash::probes() = savedSplash;
    std::cout << "heap growth over 200 windows: " << (long long) after - (long long) before << " bytes\n";
    EXPECT_EQ (pelto::ui::Fonts::users(), fontUsers);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktop);
    // One window holds far more than this; 200 leaked ones would be megabytes.
    EXPECT_LT ((long long) after - (long long) before, 256 * 1024);
}
