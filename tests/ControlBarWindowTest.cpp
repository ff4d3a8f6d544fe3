// The control bar inside real plug-in windows: the theme menu reaches every
// open window, and a dialog's answer after its window closed does nothing.

#include "editor/Editor.h"
#include "support/FakeDialogs.h"
#include "support/MessageQueue.h"
#include "support/SyntheticMouse.h"
#include "support/TempHome.h"
#include "support/ThemeReset.h"
#include "ui/MenuOpener.h"
#include "ui/Palette.h"
#include "ui/Themes.h"

#include <gtest/gtest.h>

namespace
{
/** The menus the window opens, kept with their completion instead of shown. */
struct MenuCapture
{
    // Remembers the current replacement and installs one that stores each menu, so clicking a
    // button opens nothing on screen. The test then plays the user by calling done with an item
    // id.
    MenuCapture()
    {
        saved = pelto::ui::MenuOpener::replacement();
        pelto::ui::MenuOpener::replacement() = [] (const juce::PopupMenu& m, const juce::PopupMenu::Options&,
                                      std::function<void (int)> done) {
            last().menu = m;
            last().done = std::move (done);
        };
    }
    ~MenuCapture() { pelto::ui::MenuOpener::replacement() = saved; }

    struct Shown
    {
        juce::PopupMenu menu;
        std::function<void (int)> done;
    };
    // One static slot for the whole process: each new menu overwrites the one before, so a
    // completion needed later must be copied out first.
    static Shown& last()
    {
        static Shown shown;
        return shown;
    }

    pelto::ui::MenuOpener::Open saved;
};

class ControlBarWindow : public ::testing::Test
{
protected:
    // Closes both windows while the processors are still alive, then runs the messages left in the
    // queue before the GUI initialiser goes.
    ~ControlBarWindow() override
    {
        first.reset();
        second.reset();
        testing_support::drainMessages();
    }

    // createEditor() hands over a raw pointer that the caller owns, so it is wrapped at once.
    static std::unique_ptr<BrimletEditor> open (BrimletProcessor& p)
    {
        return std::unique_ptr<BrimletEditor> (static_cast<BrimletEditor*> (p.createEditor()));
    }

    static void click (juce::Button& b) { testing_support::SyntheticMouse (b).click ({ 5.0f, 5.0f }); }

    // Order matters: members are destroyed in reverse, so the GUI initialiser outlives everything,
    // and the temporary home is in place before the processors are built.
    const juce::ScopedJuceInitialiser_GUI gui;
    testing_support::TempHome home;
    testing_support::ThemeReset theme;
    MenuCapture menus;
    BrimletProcessor proc1, proc2;
    std::unique_ptr<BrimletEditor> first, second;
};
} // namespace

TEST_F (ControlBarWindow, ChoosingAThemeRecoloursEveryOpenWindowOnce)
{
    first = open (proc1);
    second = open (proc2);
    // JUCE passes a look-and-feel change down to child components, so a child added to each editor
    // counts how often that window was recoloured.
    struct LookCount : juce::Component
    {
        void lookAndFeelChanged() override { ++changes; }
        int changes = 0;
    } look1, look2;
    first->addChildComponent (look1);
    second->addChildComponent (look2);
    // Lets each watch settle on the current theme version before the counters are zeroed, so only
    // the choice below is counted.
    first->themeWatch.timerCallback();
    second->themeWatch.timerCallback();
    look1.changes = look2.changes = 0;

    click (first->panel.controls.themeButton);
    ASSERT_TRUE (MenuCapture::last().done != nullptr);
    int phosphor = 0;
    for (juce::PopupMenu::MenuItemIterator it (MenuCapture::last().menu); it.next();)
        if (it.getItem().text.startsWith ("Phosphor"))
            phosphor = it.getItem().itemID;
    ASSERT_EQ (phosphor, 2);

    const int version = pelto::ui::themeVersion();
    MenuCapture::last().done (phosphor);
    EXPECT_EQ ((int) juce::JSON::parse (pelto::Settings::file())["theme"], 1);
    EXPECT_EQ (pelto::ui::themeVersion(), version + 1);

    // The first round must pick up the new version; the second must find nothing new, which is why
    // both counters stop at 1.
    for (int i = 0; i < 2; ++i)
    {
        first->themeWatch.timerCallback();
        second->themeWatch.timerCallback();
    }
    EXPECT_EQ (look1.changes, 1);
    EXPECT_EQ (look2.changes, 1);
    for (auto* editor : { first.get(), second.get() })
        EXPECT_EQ (editor->lookAndFeel.findColour (juce::PopupMenu::backgroundColourId), pelto::ui::vx::card);

    // A menu answered after its window closed changes nothing.
    click (first->panel.controls.themeButton);
    auto late = MenuCapture::last().done;
    // look1 is a local of this test, not owned by the editor, so it is taken out before the editor
    // is destroyed.
    first->removeChildComponent (&look1);
    first.reset();
    // Id 4 would mean theme 3, so staying at 1 shows the late answer was ignored.
    late (4);
    EXPECT_EQ (pelto::ui::themeId(), 1);
    second->removeChildComponent (&look2);
}

TEST_F (ControlBarWindow, ClosingTheWindowDismissesItsDialogsAndIgnoresTheirAnswers)
{
    first = open (proc1);
    auto& bar = first->panel.controls;
    bool gone = false;
    auto fake = std::make_unique<testing_support::FakeDialogs> (&gone);
    // The bar takes ownership below; this pointer is only good until the window closes.
    auto* dialogs = fake.get();
    bar.dialogs = std::move (fake);

    bar.presetBox.setSelectedId (pelto::ui::Controls::saveId, juce::sendNotificationSync);
    // Copied because the fake that holds the callback is destroyed with the window, and the answer
    // is given afterwards.
    auto saveDone = dialogs->nameDone;
    bar.presetBox.setSelectedId (pelto::ui::Controls::importId, juce::sendNotificationSync);
    auto importDone = dialogs->fileDone;

    first.reset();
    EXPECT_TRUE (gone);
    saveDone (1, "Late");
    importDone (juce::File());
    testing_support::drainMessages();
    EXPECT_TRUE (proc1.userPreset.isEmpty());
    // A save that went through would have left the preset folder behind.
    EXPECT_FALSE (proc1.userPresetDir ({}).exists());
}
