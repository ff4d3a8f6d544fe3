// The host parameter menu over a real processor: which releases act, the
// touch the host sees before any menu, the host's own menu or the fallback,
// and that a touch while recording leaves the automation alone.

#include "editor/HostParamMenu.h"
#include "support/AutoRecRig.h"
#include "support/GestureCounter.h"
#include "support/GestureLog.h"
#include "support/MenuLines.h"
#include "support/MessageQueue.h"
#include "support/SyntheticMouse.h"
#include "ui/Knob.h"
#include "ui/MenuOpener.h"
#include "ui/PillSlider.h"

#include <gtest/gtest.h>

#include <cstdlib>

using pelto::ui::HostParamMenu;
using pelto::ui::MenuOpener;
using testing_support::drainMessages;
using testing_support::GestureLog;
using testing_support::SyntheticMouse;

namespace
{
/** A window with a knob, the output pill slider, a labelled group and an
    empty card, the menu listening as the editor attaches it. */
class TestEditor : public juce::AudioProcessorEditor
{
public:
    TestEditor (BrimletProcessor& p, HostParamMenu& menu) : juce::AudioProcessorEditor (p), knob (*p.params, "rev_time", {})
    {
        setSize (800, 624);
        getProperties().set ("param", "mix"); // never reached: the walk stops below the editor

        output.getProperties().set ("param", "sortie");
        group.getProperties().set ("param", "dly_mix");
        stray.getProperties().set ("param", "no_such_param");
        group.addAndMakeVisible (inner);
        for (auto* c : std::initializer_list<juce::Component*> { &knob, &output, &group, &card, &stray })
            addAndMakeVisible (c);

        knob.setBounds (100, 100, 100, 200);
        output.setBounds (300, 500, 200, 30);
        group.setBounds (500, 100, 200, 100);
        inner.setBounds (10, 10, 50, 50);
        card.setBounds (500, 300, 200, 100);
        stray.setBounds (20, 500, 50, 50);

        menu.state = p.params.get();
        menu.editor = this;
        addMouseListener (&menu, true);
    }

    pelto::ui::Knob knob;
    pelto::ui::PillSlider output;
    juce::Component group, inner, card, stray;
};

using testing_support::linesOf;

class HostMenu : public ::testing::Test
{
protected:
    HostMenu()
    {
        MenuOpener::replacement() = [this] (const juce::PopupMenu& m, const juce::PopupMenu::Options& o, MenuOpener::Done) {
            shown.push_back ({ m, o.getTargetComponent(), knobLog.ended });
        };
    }

    ~HostMenu() override
    {
        MenuOpener::replacement() = nullptr;
        editor.reset();
        drainMessages();
    }

    /** A right-button press and release without moving, as JUCE hands it to
        the component and on to the editor's listener. */
    void rightClick (juce::Component& c, juce::Point<float> at = { 5.0f, 5.0f })
    {
        SyntheticMouse mouse (c);
        mouse.alsoTell (menu);
        mouse.click (at, SyntheticMouse::right());
    }

    juce::RangedAudioParameter& param (const char* id) { return rig.param (id); }

    struct Shown
    {
        juce::PopupMenu menu;
        juce::Component* target;
        int gesturesEndedBefore;
    };

    testing_support::AutoRecRig rig;
    HostParamMenu menu;
    std::unique_ptr<TestEditor> editor = std::make_unique<TestEditor> (rig.proc, menu);
    GestureLog knobLog { param ("rev_time") };
    std::vector<Shown> shown;
};

struct FakeHostMenu : juce::HostProvidedContextMenu
{
    explicit FakeHostMenu (std::vector<juce::Point<int>>& log) : shownAt (log) {}
    juce::PopupMenu getEquivalentPopupMenu() const override { return {}; }
    void showNativeMenu (juce::Point<int> at) const override { shownAt.push_back (at); }
    std::vector<juce::Point<int>>& shownAt;
};

struct FakeHost : juce::AudioProcessorEditorHostContext
{
    std::unique_ptr<juce::HostProvidedContextMenu> getContextMenuForParameter (const juce::AudioProcessorParameter* p) const override
    {
        asked.push_back (p);
        return offers ? std::make_unique<FakeHostMenu> (shownAt) : nullptr;
    }

    bool offers = true;
    mutable std::vector<const juce::AudioProcessorParameter*> asked;
    mutable std::vector<juce::Point<int>> shownAt;
};
} // namespace

TEST_F (HostMenu, RightReleaseOnAKnobTouchesItThenShowsTheFallbackMenu)
{
    param ("rev_time").setValueNotifyingHost (0.3f);
    const auto value = param ("rev_time").getValue();
    knobLog.clear();

    rightClick (editor->knob.getDial());
    EXPECT_EQ (knobLog.begun, 0); // posted, after the mouse event is done with
    EXPECT_TRUE (shown.empty());

    drainMessages();
    EXPECT_EQ (knobLog.begun, 1);
    EXPECT_EQ (knobLog.ended, 1);
    EXPECT_TRUE (knobLog.tidy());
    EXPECT_EQ (param ("rev_time").getValue(), value);

    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].gesturesEndedBefore, 1); // the host knew the parameter before the menu
    EXPECT_EQ (shown[0].target, editor.get());
    const auto lines = linesOf (shown[0].menu);
    ASSERT_EQ (lines.size(), 2u);
    EXPECT_TRUE (lines[0].header);
    EXPECT_EQ (lines[0].text, param ("rev_time").getName (48));
    EXPECT_EQ (lines[1].id, 1);
    EXPECT_FALSE (lines[1].enabled);
    EXPECT_EQ (lines[1].text, juce::String::fromUTF8 ("To automate it: in FL, Tools menu \xe2\x86\x92 Last tweaked \xe2\x86\x92 Create automation clip"));
}

TEST_F (HostMenu, TheClickedControlOrItsNearestNamedParentGivesTheParameter)
{
    testing_support::GestureCounter gestures (rig.proc);
    const struct
    {
        juce::Component* where;
        const char* id; // null: nothing happens
    } cases[] = {
        { &editor->knob.getDial(), "rev_time" },
        { &editor->output, "sortie" },
        { &editor->inner, "dly_mix" },    // a child of a control takes its parameter
        { &editor->card, nullptr },       // empty panel; the editor's own property is not looked at
        { editor.get(), nullptr },
        { &editor->stray, nullptr },      // names no parameter
        { &editor->knob, nullptr },       // the knob's name band: the dial carries the parameter
    };

    for (const auto& c : cases)
    {
        shown.clear();
        const auto before = gestures.total();
        rightClick (*c.where);
        drainMessages();

        if (c.id == nullptr)
        {
            EXPECT_TRUE (shown.empty()) << c.where->getName();
            EXPECT_EQ (gestures.total(), before);
            continue;
        }
        EXPECT_EQ (gestures.total(), before + 1) << c.id;
        EXPECT_EQ (gestures.begun (c.id), 1) << c.id;
        ASSERT_EQ (shown.size(), 1u) << c.id;
        EXPECT_EQ (linesOf (shown[0].menu)[0].text, param (c.id).getName (48));
    }
}

TEST_F (HostMenu, OnlyAPopupClickReleasedWhereItWasPressedActs)
{
    testing_support::GestureCounter gestures (rig.proc);
    const auto ctrlLeft = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    const struct
    {
        const char* what;
        juce::ModifierKeys mods;
        bool drags;
        bool acts;
        int gestures; // the touch's, or the dial's own for a left click
    } cases[] = {
        { "right click", SyntheticMouse::right(), false, true, 1 },
        { "control click", ctrlLeft, false, true, 1 },
        { "left click", SyntheticMouse::left(), false, false, 1 },
        { "right drag", SyntheticMouse::right(), true, false, 0 },
        { "control drag", ctrlLeft, true, false, 0 },
    };

    for (const auto& c : cases)
    {
        shown.clear();
        const auto before = gestures.total();
        SyntheticMouse mouse (editor->knob.getDial());
        mouse.alsoTell (menu);
        if (c.drags)
            mouse.dragBy ({ 50.0f, 50.0f }, { 0.0f, -30.0f }, 4, c.mods);
        else
            mouse.click ({ 50.0f, 50.0f }, c.mods);
        drainMessages();

        EXPECT_EQ (shown.size(), c.acts ? 1u : 0u) << c.what;
        EXPECT_EQ (gestures.total() - before, c.gestures) << c.what;
    }

    // Without its targets the menu does nothing at all.
    HostParamMenu unset;
    SyntheticMouse mouse (editor->knob.getDial());
    mouse.alsoTell (unset);
    editor->removeMouseListener (&menu);
    const auto before = gestures.total();
    mouse.click ({ 50.0f, 50.0f }, SyntheticMouse::right());
    drainMessages();
    EXPECT_EQ (gestures.total(), before);
}

TEST_F (HostMenu, TheHostsOwnMenuOpensAtTheClickWhenOffered)
{
    FakeHost host;
    editor->setHostContext (&host);

    // The dial lies at (0, 46) in the knob, the knob at (100, 100) in the editor.
    rightClick (editor->knob.getDial(), { 30.0f, 40.4f });
    drainMessages();
    ASSERT_EQ (host.asked.size(), 1u);
    EXPECT_EQ (host.asked[0], &param ("rev_time"));
    ASSERT_EQ (host.shownAt.size(), 1u);
    EXPECT_EQ (host.shownAt[0], juce::Point<int> (130, 186));
    EXPECT_TRUE (shown.empty());
    EXPECT_EQ (knobLog.ended, 1);

    // A host with no menu for it: the fallback.
    host.offers = false;
    rightClick (editor->knob.getDial());
    drainMessages();
    EXPECT_EQ (host.shownAt.size(), 1u);
    EXPECT_EQ (shown.size(), 1u);
    editor->setHostContext (nullptr);
}

TEST_F (HostMenu, TheFallbackKeepsTheLanguageOfTheClick)
{
    ::setenv ("TARVEN_LANG", "fr", 1);
    rightClick (editor->knob.getDial());
    ::setenv ("TARVEN_LANG", "en", 1);
    drainMessages();

    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (linesOf (shown[0].menu)[1].text,
               juce::String::fromUTF8 ("Pour l'automatiser : dans FL, menu Tools \xe2\x86\x92 Last tweaked \xe2\x86\x92 Create automation clip"));
}

TEST_F (HostMenu, AWindowClosedBeforeThePostedCallDoesNothing)
{
    rightClick (editor->knob.getDial());
    editor.reset();
    drainMessages();
    EXPECT_EQ (knobLog.begun, 0);
    EXPECT_TRUE (shown.empty());
}

TEST (HostMenuText, TheFallbackNamesTheParameterInAtMost48Characters)
{
    const juce::String longName ("A parameter whose name runs on well past what a menu header shows");
    juce::AudioParameterFloat p (juce::ParameterID { "long", 1 }, longName, 0.0f, 1.0f, 0.5f);
    const auto lines = linesOf (HostParamMenu::fallbackMenu (p, false));
    ASSERT_EQ (lines.size(), 2u);
    EXPECT_EQ (lines[0].text, longName.substring (0, 48));
}

TEST_F (HostMenu, ATouchWhileRecordingWritesNoPoint)
{
    auto& rec = rig.rec;
    rec.armed = true;
    rig.blockAt (0.0, false);
    rig.playFor (500.0);

    rightClick (editor->knob.getDial());
    drainMessages();
    rig.playFor (300.0);

    EXPECT_EQ (knobLog.begun, 1);  // the host saw the touch
    EXPECT_TRUE (rig.points ("rev_time").empty());
    EXPECT_FALSE (rec.hasData.load());
    EXPECT_FALSE (rec.touched[(size_t) rig.lane ("rev_time")].load());

    // The same gesture made by a user's move is recorded: the rig records.
    auto& knob = param ("rev_time");
    knob.beginChangeGesture();
    rig.playFor (300.0);
    knob.endChangeGesture();
    EXPECT_FALSE (rig.points ("rev_time").empty());
}

TEST_F (HostMenu, TheHostSendingTheTouchedValueBackIsNotItsAutomation)
{
    // The host last sent 0.2; the user then turned the knob to 0.6, long ago.
    rig.blockAt (0.0, false);
    rig.playFor (100.0);
    rig.hostSet ("rev_time", 0.2f);
    rig.userSet ("rev_time", 0.6f);
    rig.playFor (3000.0);

    // The touch goes out and the host echoes it from its own thread.
    rightClick (editor->knob.getDial());
    drainMessages();
    rig.hostSet ("rev_time", 0.6f);
    rig.playFor (300.0);

    EXPECT_FALSE (rig.hostDriven ("rev_time"));
    EXPECT_TRUE (rig.clipPoints ("rev_time").empty());
}
