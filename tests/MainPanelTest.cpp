// Brimlet's main panel on a real processor, its clock and "showing" answer
// driven by the test: the page it opens on, its knobs and their parameters,
// the note pills, the module switches, the language, the layout of every page
// in both views, and the clicks that open the full view.

#include "editor/BrimletPanel.h"
#include "support/FrameWorld.h"
#include "support/GestureLog.h"
#include "support/MessageQueue.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

using testing_support::FrameProbes;
using testing_support::GestureLog;
using testing_support::SyntheticMouse;

namespace
{
// GoogleTest builds a new fixture for each test, so the constructor and destructor run around
// every one of them. The tests reach the processor, proc, through the protected FrameWorld base.
class MainPanelTest : public ::testing::Test, protected testing_support::FrameWorld
{
protected:
    // Environment variables belong to the whole process and the panel heeds them when it is built,
    // so a value set in the shell would otherwise decide the page or the view.
    MainPanelTest()
    {
        ::unsetenv ("TARVEN_SNAP_PAGE");
        ::unsetenv ("TARVEN_SNAP_ADV");
    }

    // Some tests set these variables and end early if an ASSERT fails, so the clearing sits here
    // rather than at the end of a test body.
    ~MainPanelTest() override
    {
        ::unsetenv ("TARVEN_SNAP_PAGE");
        ::unsetenv ("TARVEN_SNAP_ADV");
        // The test's own panel is gone by now, but the FrameWorld base is destroyed only after
        // this body. Messages still queued are delivered while the base stands.
        testing_support::drainMessages();
    }

    // The stored page and the environment must be set before this call, because the panel picks
    // its page and view while it is built. The caller owns the panel, and a second call makes
    // another one on the same processor.
    std::unique_ptr<BrimletPanel> makePanel()
    {
        auto p = std::make_unique<BrimletPanel> (proc);
        p->setVisible (true);
        return p;
    }

    // The pointer is dereferenced unchecked, so the id must name an existing parameter. Its
    // getValue() is normalised to 0..1, while raw() below gives the parameter's own units: the
    // last echo time is 1.0 here and 8.0 there.
    juce::RangedAudioParameter& param (const char* id) { return *proc.params->getParameter (id); }
    float raw (const char* id) { return proc.params->getRawParameterValue (id)->load(); }
};

/** The page knobs in the order the panel must build them. */
const char* const knobOrder[] = {
    "rev_mix",   "rev_time",   "rev_pre",    "rev_duck",  "rev_clear",  "rev_size",  "rev_hf",     "rev_lowcut",
    "rev_mod",   "rev_l1",     "rev_l2",     "rev_l3",    "rev_l4",     "dly_mix",   "dly_fb",     "dly_duck",
    "dly_tone",  "dly_lowcut", "dly_width",  "dly_spread", "space_level", "space_duck", "space_time", "space_pre",
    "space_size", "space_hp",  "space_lp",   "space_mod", "space_width",
};

// The result is in the coordinates of the rectangle given, so a mouse position inside a component
// needs its local bounds, not its bounds in the parent.
juce::Point<float> centreOf (juce::Rectangle<int> r)
{
    return r.getCentre().toFloat();
}
} // namespace

TEST_F (MainPanelTest, OpensOnTheStoredPageOrTheSnapshotPageAndWritesItBack)
{
    // Pages are held to 0..2, so 7 opens page 2 and -3 opens page 0. Text is read as a number,
    // which makes "2" page 2 and "page" page 0. A snapshot page that is not empty wins over the
    // stored one, even when it is no number: "x" over a stored 1 gives 0, while "" leaves the
    // stored 2 in force.
    const struct
    {
        // Empty means that the property is missing altogether, which is a different start from a
        // stored 0.
        std::optional<juce::var> stored;
        const char* snapPage; // null: not set
        int shown;
    } cases[] = {
        { {}, nullptr, 0 },           { juce::var (1), nullptr, 1 },  { juce::var (7), nullptr, 2 },
        { juce::var (-3), nullptr, 0 }, { juce::var ("2"), nullptr, 2 }, { juce::var ("page"), nullptr, 0 },
        { juce::var (2), "1", 1 },    { juce::var (0), "9", 2 },      { juce::var (2), "", 2 },
        { juce::var (1), "x", 0 },
    };
    for (const auto& c : cases)
    {
        auto& state = proc.params->state;
        // Every panel writes its page back into this state, so the page left by the previous case
        // has to go before the next one is set up.
        state.removeProperty ("page", nullptr);
        if (c.stored)
            state.setProperty ("page", *c.stored, nullptr);
        if (c.snapPage != nullptr)
            ::setenv ("TARVEN_SNAP_PAGE", c.snapPage, 1);
        else
            ::unsetenv ("TARVEN_SNAP_PAGE");

        const auto label = (c.stored ? c.stored->toString() : juce::String ("absent")) + " / "
                           + (c.snapPage != nullptr ? c.snapPage : "unset");
        // The panel lives for one pass of the loop, so each case is read by a newly built panel.
        auto p = makePanel();
        EXPECT_EQ (p->page, c.shown) << label;
        EXPECT_EQ (p->chainView.selected, c.shown) << label;
        EXPECT_FALSE (p->fullView) << label;
        // A missing property converts to 0 and would pass the next check whenever page 0 is
        // expected, so its presence is checked separately.
        EXPECT_TRUE (state.hasProperty ("page")) << label;
        EXPECT_EQ ((int) state.getProperty ("page"), c.shown) << label << ": written back";
    }
}

TEST_F (MainPanelTest, SnapshotSwitchOpensTheFullView)
{
    ::setenv ("TARVEN_SNAP_PAGE", "2", 1);
    ::setenv ("TARVEN_SNAP_ADV", "1", 1);
    auto p = makePanel();
    EXPECT_EQ (p->page, 2);
    EXPECT_TRUE (p->fullView);
    EXPECT_TRUE (p->backPill.isVisible());
    // The test's clock stands still unless a test moves it, so the time can be compared exactly.
    EXPECT_DOUBLE_EQ (p->pageChangeTime, FrameProbes::state().now) << "opened with the page-change veil";

    ::setenv ("TARVEN_SNAP_ADV", "", 1);
    // The page variable is still "2" here; only the second variable decides between the views. The
    // temporary panel lasts until the end of this statement.
    EXPECT_FALSE (makePanel()->fullView) << "an empty switch is no switch";
}

TEST_F (MainPanelTest, TwentyNineKnobsInOrderEachBoundToItsParameter)
{
    auto p = makePanel();
    // The loop indexes knobOrder by the panel's own count, so a mismatch must stop the test here.
    ASSERT_EQ (p->knobs.size(), std::size (knobOrder));
    for (size_t i = 0; i < p->knobs.size(); ++i)
    {
        const auto& k = p->knobs[i];
        const juce::String id (knobOrder[i]);
        // Everything below looks up the parameter by the listed id, so a knob out of order would
        // be compared with the wrong one.
        ASSERT_EQ (k.id, id) << i;
        auto& dial = k.knob->getDial();
        EXPECT_EQ (k.knob->getParameterId(), id);
        EXPECT_EQ (dial.getProperties()["param"].toString(), id);
        EXPECT_TRUE ((bool) dial.getProperties()["free"]) << id;
        EXPECT_EQ (k.knob->getParentComponent(), p.get());

        // Both ways: the parameter moves the dial, the dial moves the parameter.
        auto& parameter = param (knobOrder[i]);
        // The two directions use different values, 0.25 and 0.75, so the second check cannot pass
        // on what the first one left behind. The dial works in the parameter's units, hence the
        // conversions; the synchronous notification makes the parameter follow before the next
        // line reads it.
        parameter.setValueNotifyingHost (0.25f);
        EXPECT_NEAR (dial.getValue(), parameter.convertFrom0to1 (0.25f), 1.0e-3) << id;
        dial.setValue (parameter.convertFrom0to1 (0.75f), juce::sendNotificationSync);
        EXPECT_NEAR (parameter.getValue(), 0.75f, 2.0e-3) << id;
    }
    // These parameters have controls of their own: two sliders, a switch and the note pills. For
    // an id without a page knob knobFor returns null, so its result needs checking when the id is
    // not certain.
    for (auto* id : { "mix", "sortie", "rev_front", "dly_time" })
        EXPECT_EQ (p->knobFor (id), nullptr) << id;
}

TEST_F (MainPanelTest, KnobDragIsOneGestureTheHostSees)
{
    auto p = makePanel();
    auto* knob = p->knobFor ("rev_time");
    ASSERT_NE (knob, nullptr);
    ASSERT_TRUE (knob->isVisible());
    auto& dial = knob->getDial();
    GestureLog log (param ("rev_time"));
    const float before = param ("rev_time").getValue();
    // Screen y grows downwards, so -50 drags the dial up and raises the value. Only a clear rise
    // is asked for, not an exact amount.
    SyntheticMouse (dial).dragBy (centreOf (dial.getLocalBounds()), { 0.0f, -50.0f });
    EXPECT_GT (param ("rev_time").getValue(), before + 0.1f);
    EXPECT_EQ (log.begun, 1);
    EXPECT_EQ (log.ended, 1);
    EXPECT_TRUE (log.tidy());
}

TEST_F (MainPanelTest, NotePillsFollowTheEchoTimeAndSetItInOneGesture)
{
    // Stored before the panel is built, so that it opens on the page that shows the note pills.
    proc.params->state.setProperty ("page", 1, nullptr);
    auto p = makePanel();
    auto& time = param ("dly_time");
    for (int choice = 0; choice < 9; ++choice)
    {
        // Nine choices spread over 0..1 in steps of an eighth: choice 4 is 0.5 and choice 8 is
        // 1.0.
        time.setValueNotifyingHost ((float) choice / 8.0f);
        // The pills read the parameter at the tick, which the test calls by hand instead of
        // waiting for the timer.
        p->onTick();
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ (p->notePills[i].getToggleState(), i == choice) << "choice " << choice << ", pill " << i;
    }

    // Starting away from the last choice makes the click on pill 8 a real change.
    time.setValueNotifyingHost (0.5f); // choice 4
    p->onTick();
    GestureLog log (time);
    // JUCE posts this click as a message, so nothing has happened until the queue is drained.
    p->notePills[8].triggerClick();
    testing_support::drainMessages();
    EXPECT_FLOAT_EQ (time.getValue(), 1.0f);
    EXPECT_EQ (raw ("dly_time"), 8.0f);
    EXPECT_EQ (log.begun, 1);
    EXPECT_EQ (log.changingGestures, 1);
    EXPECT_TRUE (log.tidy());
    // The click sets only the parameter. The lit pill comes from the parameter at the next tick,
    // so a click and a change from the host take the same path.
    EXPECT_FALSE (p->notePills[8].getToggleState()) << "the pills light at the next tick";
    p->onTick();
    EXPECT_TRUE (p->notePills[8].getToggleState());
    EXPECT_FALSE (p->notePills[4].getToggleState());
}

TEST_F (MainPanelTest, PowerSwitchesTheModuleInOneGesture)
{
    auto p = makePanel();
    auto& space = param ("space_on");
    // The power callback toggles, so the expected 0 and then 1 hold only if the module starts
    // switched on.
    ASSERT_GT (space.getValue(), 0.5f);
    GestureLog log (space);
    // The argument is the module's place in the chain, numbered like the pages, so 2 is the module
    // behind space_on.
    p->chainView.onPower (2);
    EXPECT_EQ (space.getValue(), 0.0f);
    EXPECT_EQ (log.begun, 1);
    EXPECT_EQ (log.changingGestures, 1);
    EXPECT_TRUE (log.tidy());
    p->chainView.onPower (2);
    EXPECT_EQ (space.getValue(), 1.0f);
    EXPECT_EQ (log.begun, 2);
    EXPECT_TRUE (log.tidy());
    EXPECT_EQ (p->page, 0) << "switching a module does not change the page";

    // Watching the first module would reveal an index of -1 being pulled up to 0.
    GestureLog reverb (param ("rev_on"));
    p->chainView.onPower (7);
    p->chainView.onPower (-1);
    EXPECT_EQ (reverb.begun, 0) << "no module there";
}

TEST_F (MainPanelTest, UpFrontSwitchIsBoundToItsParameter)
{
    auto p = makePanel();
    EXPECT_TRUE ((bool) p->upFront.getProperties()["plate"]);
    auto& front = param ("rev_front");
    // The switch follows its parameter at once, with no tick in between, unlike the note pills.
    front.setValueNotifyingHost (0.0f);
    EXPECT_FALSE (p->upFront.getToggleState());
    GestureLog log (front);
    p->upFront.triggerClick();
    testing_support::drainMessages();
    EXPECT_EQ (front.getValue(), 1.0f);
    EXPECT_EQ (log.begun, 1);
    EXPECT_TRUE (log.tidy());
}

TEST_F (MainPanelTest, LanguageSwitchRetextsEverythingWithinOneTick)
{
    auto p = makePanel();
    // 33 ms gives about thirty ticks a second, which bounds how long old texts can stay after a
    // switch.
    EXPECT_EQ (p->tick.getTimerInterval(), 33);
    ASSERT_FALSE (p->controls.french);
    EXPECT_EQ (p->knobFor ("rev_pre")->getShownName(), "Pre-Delay");
    EXPECT_EQ (p->upFront.getButtonText(), "UP FRONT");

    // The flag alone is set here; the tick that follows carries the new language to the knobs,
    // pills, sliders and chain view.
    p->controls.french = true; // what the language button does
    p->onTick();

    const struct
    {
        const char* id;
        const char* french;
    } names[] = {
        { "rev_mix", "Mix" },         { "rev_time", "Durée" },        { "rev_clear", "Netteté" },
        { "rev_l1", "Courte" },       { "dly_tone", "Coupe-haut" },   { "dly_spread", "Ping-pong" },
        { "space_level", "Niveau" },  { "space_width", "Largeur" },   { "space_hp", "Coupe-bas" },
    };
    // The accented names are UTF-8 bytes, which juce::String does not assume of a plain char
    // pointer, so they are converted explicitly.
    for (const auto& n : names)
        EXPECT_EQ (p->knobFor (n.id)->getShownName(), juce::String::fromUTF8 (n.french)) << n.id;
    // Knobs hidden on other pages are included: they must already be in the new language when
    // their page is selected.
    for (const auto& k : p->knobs)
        EXPECT_EQ (k.knob->getValueLabel().getTooltip(), pelto::ui::Knob::typingHint (true)) << k.id;
    EXPECT_TRUE (p->knobFor ("rev_mix")->getDial().getTooltip().startsWith (juce::String::fromUTF8 ("Niveau de la réverbe")));

    EXPECT_EQ (p->upFront.getButtonText(), "EN AVANT");
    EXPECT_EQ (p->backPill.getButtonText(), "VUE SIMPLE");
    EXPECT_EQ (p->backPill.getTooltip(), juce::String::fromUTF8 ("Retour à la vue simple."));
    EXPECT_EQ (p->notePills[2].getButtonText(), "1/8.");
    EXPECT_EQ (p->notePills[2].getTooltip(), juce::String::fromUTF8 ("Croche pointée, au tempo de ta prod."));
    EXPECT_EQ (p->outputSlider.getCaption(), "Sortie");
    EXPECT_EQ (p->mixSlider.getCaption(), "Mix");
    EXPECT_EQ (p->mixSlider.getTooltip(), juce::String::fromUTF8 ("La part des trois effets. Ta voix sèche ne bouge jamais."));
    EXPECT_TRUE (p->chainView.french);
    EXPECT_TRUE (p->textsFrench);

    // Switching back shows that the texts follow the flag both ways.
    p->controls.french = false;
    p->onTick();
    EXPECT_EQ (p->knobFor ("rev_time")->getShownName(), "Decay");
    EXPECT_EQ (p->notePills[2].getTooltip(), "Dotted eighth, in time with your beat.");
    EXPECT_EQ (p->outputSlider.getCaption(), "Output");
    EXPECT_FALSE (p->chainView.french);
}

TEST_F (MainPanelTest, OutputTypedValueIsOneGestureAndNonsenseChangesNothing)
{
    auto p = makePanel();
    auto& output = param ("sortie");
    GestureLog log (output);
    // Calling an empty std::function throws, so the test stops here if no handler is set.
    ASSERT_TRUE (p->outputSlider.onTypedValue != nullptr);
    p->outputSlider.onTypedValue ("-6");
    EXPECT_NEAR (raw ("sortie"), -6.0f, 1.0e-3f);
    EXPECT_EQ (log.begun, 1);
    EXPECT_TRUE (log.tidy());
    // Text without a number must not even open a gesture, so the count stays at the 1 left by the
    // first entry.
    p->outputSlider.onTypedValue ("loud");
    EXPECT_NEAR (raw ("sortie"), -6.0f, 1.0e-3f);
    EXPECT_EQ (log.begun, 1);

    // Mix is typed in percent but stored as a fraction, so "40" becomes 0.4. Output is typed in
    // its own units.
    p->mixSlider.onTypedValue ("40");
    EXPECT_NEAR (raw ("mix"), 0.4f, 1.0e-3f);
}

TEST_F (MainPanelTest, SlidersReturnToTheirDefaultsAndIgnoreTheWheel)
{
    auto p = makePanel();
    EXPECT_TRUE (p->mixSlider.isDoubleClickReturnEnabled());
    // Return values are in the slider's own units: a full mix and an output of 0.
    EXPECT_DOUBLE_EQ (p->mixSlider.getDoubleClickReturnValue(), 1.0);
    EXPECT_DOUBLE_EQ (p->outputSlider.getDoubleClickReturnValue(), 0.0);
    EXPECT_FALSE (p->mixSlider.isScrollWheelEnabled());
    EXPECT_EQ (p->mixSlider.getProperties()["param"].toString(), "mix");
    EXPECT_EQ (p->outputSlider.getProperties()["param"].toString(), "sortie");

    // Moved off its default first, or the double-click would have nothing to restore.
    param ("mix").setValueNotifyingHost (0.3f);
    GestureLog log (param ("mix"));
    SyntheticMouse (p->mixSlider).doubleClick ({ 40.0f, 19.0f });
    EXPECT_FLOAT_EQ (raw ("mix"), 1.0f);
    EXPECT_TRUE (log.tidy());

    param ("sortie").setValueNotifyingHost (0.8f);
    // A JUCE slider with a double-click return value also takes Alt-click as a reset, unless told
    // otherwise.
    SyntheticMouse (p->outputSlider).click ({ 40.0f, 19.0f }, SyntheticMouse::left().withFlags (juce::ModifierKeys::altModifier));
    EXPECT_NEAR (raw ("sortie"), 0.0f, 1.0e-4f) << "Alt-click";
}

// Layout -------------------------------------------------------------------------

namespace
{
// A knob's parameter id and its expected bounds in the panel's coordinates.
struct Placed
{
    const char* id;
    juce::Rectangle<int> bounds;
};

// The knobs are the complete set for this page and view; one that shows without being listed fails
// the count.
struct PageLayout
{
    int page;
    bool full;
    std::vector<Placed> knobs;
};
} // namespace

// One panel goes through all six layouts in turn, so a control left visible by the previous page
// is caught as well.
TEST_F (MainPanelTest, EveryPageInBothViewsAt1000By780)
{
    // Handles two to five knobs despite its name, with a gap of 4 and the row centred on x = 634,
    // the middle of a card. Four knobs start at 324 in steps of 156 and are 152 wide, so they end
    // at 944; five start at 326 in steps of 124 and are 120 wide, so they end at 942.
    const auto row4 = [] (int y, std::vector<const char*> ids) {
        std::vector<Placed> placed;
        for (size_t j = 0; j < ids.size(); ++j)
            placed.push_back ({ ids[j], { (ids.size() == 5 ? 326 : ids.size() == 4 ? 324 : ids.size() == 3 ? 402 : 480)
                                              + (ids.size() == 5 ? 124 : 156) * (int) j,
                                          y, ids.size() == 5 ? 120 : 152, 152 } });
        return placed;
    };
    // The first list is taken by value, so the row passed in stays untouched while the copy grows.
    const auto join = [] (std::vector<Placed> a, const std::vector<Placed>& b) {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    };
    // Opening the full view can move a knob as well as add some: space_time stands at 480, 448 in
    // the simple view and at 636, 240 in the full one. The simple Echo page lists one row because
    // the note pills fill its second card.
    const PageLayout layouts[] = {
        { 0, false, join (row4 (240, { "rev_mix", "rev_time", "rev_pre", "rev_duck" }), row4 (448, { "rev_l1", "rev_l2", "rev_l3", "rev_l4" })) },
        { 0, true, join (row4 (240, { "rev_mix", "rev_time", "rev_pre", "rev_duck", "rev_clear" }),
                         row4 (448, { "rev_size", "rev_hf", "rev_lowcut", "rev_mod" })) },
        { 1, false, row4 (240, { "dly_mix", "dly_fb", "dly_duck", "dly_width" }) },
        { 1, true, join (row4 (240, { "dly_mix", "dly_fb", "dly_duck", "dly_width" }), row4 (448, { "dly_tone", "dly_lowcut", "dly_spread" })) },
        { 2, false, join (row4 (240, { "space_level", "space_duck" }), row4 (448, { "space_time", "space_pre" })) },
        { 2, true, join (row4 (240, { "space_level", "space_duck", "space_time", "space_pre" }),
                         row4 (448, { "space_size", "space_hp", "space_lp", "space_mod", "space_width" })) },
    };

    auto p = makePanel();
    for (const auto& layout : layouts)
    {
        // Selecting a page also returns to the simple view, which is why each full layout needs a
        // click of its own.
        p->select (layout.page);
        if (layout.full)
            SyntheticMouse (*p).click ({ 400.0f, 300.0f }); // the first card opens the full view
        const auto label = juce::String ("page ") + juce::String (layout.page) + (layout.full ? " full" : " simple");
        ASSERT_EQ (p->fullView, layout.full) << label;

        // Exactly the listed knobs show, where listed.
        int shown = 0;
        // The count together with the check of each listed knob proves that exactly these are
        // visible.
        for (const auto& k : p->knobs)
            shown += k.knob->isVisible() ? 1 : 0;
        EXPECT_EQ (shown, (int) layout.knobs.size()) << label;
        for (const auto& placed : layout.knobs)
        {
            auto* knob = p->knobFor (placed.id);
            EXPECT_TRUE (knob->isVisible()) << label << " " << placed.id;
            EXPECT_EQ (knob->getBounds(), placed.bounds) << label << " " << placed.id;
        }

        // Both cards are indexed below, so a different number must end the test first.
        ASSERT_EQ (p->cards.size(), 2u) << label;
        EXPECT_EQ (juce::Rectangle<int> (p->cards[0].x, p->cards[0].y, p->cards[0].w, p->cards[0].h),
                   juce::Rectangle<int> (314, 200, 640, 196)) << label;
        EXPECT_EQ (juce::Rectangle<int> (p->cards[1].x, p->cards[1].y, p->cards[1].w, p->cards[1].h),
                   juce::Rectangle<int> (314, 408, 640, 196)) << label;
        EXPECT_EQ (p->cards[1].row, 1);

        // From here to the mix slider the bounds are the same in all six layouts, and the back
        // pill keeps its place even while hidden.
        EXPECT_EQ (p->chainView.getBounds(), juce::Rectangle<int> (46, 200, 250, 468)) << label;
        EXPECT_EQ (p->backPill.isVisible(), layout.full) << label;
        EXPECT_EQ (p->backPill.getBounds(), juce::Rectangle<int> (784, 154, 170, 34)) << label;
        // The two sliders share the width of 1000 with margins of 24 and a gap of 14: 24 to 493,
        // then 507 to 976.
        EXPECT_EQ (p->outputSlider.getBounds(), juce::Rectangle<int> (24, 700, 469, 38)) << label;
        EXPECT_EQ (p->mixSlider.getBounds(), juce::Rectangle<int> (507, 700, 469, 38)) << label;
        EXPECT_TRUE (p->outputSlider.isVisible() && p->mixSlider.isVisible()) << label;

        const bool layers = layout.page == 0 && ! layout.full;
        EXPECT_EQ (p->upFront.isVisible(), layers) << label;
        if (layers)
        {
            EXPECT_EQ (p->upFront.getBounds(), juce::Rectangle<int> (792, 413, 150, 28));
        }

        const bool notes = layout.page == 1 && ! layout.full;
        for (int j = 0; j < 9; ++j)
        {
            EXPECT_EQ (p->notePills[j].isVisible(), notes) << label << " pill " << j;
            if (notes)
            {
                // Nine pills of 64 with gaps of 6 run from 322 to 946, centred in the card like
                // the knob rows.
                EXPECT_EQ (p->notePills[j].getBounds(), juce::Rectangle<int> (322 + 70 * j, 504, 64, 40)) << j;
            }
        }
        // The second card ends at 604, so the hint line starts 10 below it.
        EXPECT_EQ (p->hintLine(), juce::Rectangle<int> (314, 614, 640, 30)) << label;
    }
    // This is the area of the cards and hint line with 4 extra on each side, reaching down to 4
    // below the chain view's bottom edge: 668 + 4 = 672.
    EXPECT_EQ (p->hoverArea(), juce::Rectangle<int> (310, 196, 648, 476));
    EXPECT_FALSE (p->mixKnob->isVisible()) << "the frame's own Mix and Output stay hidden";
    EXPECT_FALSE (p->keyStrip.isVisible());
}

// Pointer --------------------------------------------------------------------------

TEST_F (MainPanelTest, CardsAndHintLineOpenTheFullViewOnAPlainClickOnly)
{
    // The points lie close to the edges that matter: 402 falls between the first card's end at 396
    // and the second's start at 408, 960 is just past the right edge at 954, and 660 is below the
    // hint line's end at 644.
    const struct
    {
        int page;
        juce::Point<float> at;
        bool opens;
        const char* what;
    } cases[] = {
        { 0, { 400, 300 }, true, "Reverb card" },        { 0, { 330, 220 }, true, "Reverb card's title" },
        { 0, { 400, 500 }, false, "Layers card" },       { 0, { 400, 628 }, true, "hint line" },
        { 0, { 400, 402 }, false, "gap between cards" }, { 0, { 200, 300 }, false, "left of the cards" },
        { 1, { 400, 300 }, true, "Echo card" },          { 1, { 400, 420 }, false, "Time card" },
        { 2, { 900, 500 }, true, "Room card" },          { 2, { 960, 300 }, false, "right of the cards" },
        { 2, { 400, 660 }, false, "under the hint line" },
    };
    auto p = makePanel();
    for (const auto& c : cases)
    {
        // Selecting the page already open also closes its full view, so a case that expects no
        // opening is not misled by the one before.
        p->select (c.page);
        // Moves the clock past any earlier change, so a matching time can come only from this
        // click.
        FrameProbes::state().now += 10.0;
        SyntheticMouse (*p).click (c.at);
        EXPECT_EQ (p->fullView, c.opens) << c.what;
        if (c.opens)
        {
            EXPECT_DOUBLE_EQ (p->pageChangeTime, FrameProbes::state().now) << c.what << ": the page-change veil";
            EXPECT_TRUE (p->backPill.isVisible());
            EXPECT_EQ (p->page, c.page) << c.what;
        }
    }

    // A right-click, a control-click and a drag released on a card do nothing.
    p->select (0);
    SyntheticMouse mouse (*p);
    mouse.click ({ 400, 300 }, SyntheticMouse::right());
    mouse.click ({ 400, 300 }, SyntheticMouse::left().withFlags (juce::ModifierKeys::ctrlModifier));
    // This drag starts and ends on the same card, at 400, 250 and 430, 290. The next one starts
    // left of the cards and is released on one; neither counts as a click.
    mouse.dragBy ({ 400, 250 }, { 30, 40 });
    mouse.dragBy ({ 200, 250 }, { 200, 30 });
    EXPECT_FALSE (p->fullView);

    // In the full view the cards are not links.
    mouse.click ({ 400, 300 });
    ASSERT_TRUE (p->fullView);
    // Kept to show that the second click did nothing at all, since reopening the view would have
    // moved this time on.
    const double opened = p->pageChangeTime;
    FrameProbes::state().now += 10.0;
    mouse.click ({ 400, 300 });
    EXPECT_TRUE (p->fullView);
    EXPECT_DOUBLE_EQ (p->pageChangeTime, opened);

    // Back to the simple view by the back pill, with the veil.
    FrameProbes::state().now += 10.0;
    // The clock was moved on just before, so the time checked below belongs to this return and not
    // to the opening.
    p->backPill.triggerClick();
    testing_support::drainMessages();
    EXPECT_FALSE (p->fullView);
    EXPECT_DOUBLE_EQ (p->pageChangeTime, FrameProbes::state().now);

    // Not showing: the view changes without the veil.
    FrameProbes::state().showing = false;
    FrameProbes::state().now += 10.0;
    mouse.click ({ 400, 300 });
    EXPECT_TRUE (p->fullView);
    // The time still belongs to the return by the back pill, 10 seconds earlier.
    EXPECT_LT (p->pageChangeTime, FrameProbes::state().now);
}

TEST_F (MainPanelTest, ChainViewSelectsPagesAndLeavesTheFullView)
{
    auto p = makePanel();
    SyntheticMouse (*p).click ({ 400, 300 });
    ASSERT_TRUE (p->fullView);

    FrameProbes::state().now += 10.0;
    // Called directly as the chain view would on a click. A different module changes the page,
    // stores it in the state and drops the full view in one go.
    p->chainView.onSelect (1);
    EXPECT_EQ (p->page, 1);
    EXPECT_FALSE (p->fullView);
    EXPECT_EQ (p->chainView.selected, 1);
    EXPECT_EQ ((int) proc.params->state.getProperty ("page"), 1);
    EXPECT_LT (p->pageChangeTime, FrameProbes::state().now) << "a page change has no veil of its own";

    SyntheticMouse (*p).click ({ 400, 300 });
    ASSERT_TRUE (p->fullView);
    FrameProbes::state().now += 10.0;
    // With the page unchanged only the view changes, and that does start the veil, unlike the page
    // change above.
    p->chainView.onSelect (1);
    EXPECT_EQ (p->page, 1);
    EXPECT_FALSE (p->fullView) << "the current module again: back to its simple view";
    EXPECT_DOUBLE_EQ (p->pageChangeTime, FrameProbes::state().now);

    FrameProbes::state().now += 10.0;
    // The clock has moved by 10 while the recorded time has not, which shows that this call did no
    // work.
    p->chainView.onSelect (1);
    EXPECT_FALSE (p->fullView);
    EXPECT_LT (p->pageChangeTime, FrameProbes::state().now) << "already simple: nothing happens";
}

TEST_F (MainPanelTest, HoverFollowsCardsAndTheHintLineInTheSimpleViewOnly)
{
    auto p = makePanel();
    SyntheticMouse mouse (*p);
    // Each point expects a different answer from the one before, so every move has to update the
    // hover. -1 means no link, as over the second card of page 0.
    const struct
    {
        juce::Point<float> at;
        int hover;
    } path[] = {
        { { 400, 300 }, 0 }, { { 400, 500 }, -1 }, { { 400, 628 }, BrimletPanel::hintTarget }, { { 100, 100 }, -1 },
    };
    for (const auto& step : path)
    {
        mouse.move (step.at);
        EXPECT_EQ (p->hover, step.hover) << step.at.toString();
    }
    mouse.move ({ 400, 300 });
    ASSERT_EQ (p->hover, 0);
    // Leaving the panel must clear the hover by itself, as no further move arrives to do it.
    mouse.exit ({ 100, 100 });
    EXPECT_EQ (p->hover, -1);

    p->select (2);
    mouse.move ({ 400, 300 });
    ASSERT_EQ (p->hover, 0);
    mouse.click ({ 400, 300 });
    EXPECT_EQ (p->hover, -1) << "a view change forgets the hover";
    // The pointer is back on the spot that lit the card before the click, so only the view makes
    // the difference.
    mouse.move ({ 400, 300 });
    EXPECT_EQ (p->hover, -1) << "the full view has no links";
}
