// The frame on a real processor, with its clock and mouse driven by the test:
// the control bar's and the grid's layout, the Mix/Output column, page tabs,
// the bypass cross-fade with its snapshots, the logo glow, the footer hint
// and the language refresh. Brimlet's own panel is the frame with its parts
// switched off.

#include "core/Processor.h"
#include "editor/BrimletPanel.h"
#include "support/FrameProbes.h"
#include "support/FrameWorld.h"
#include "support/MessageQueue.h"
#include "support/TempHome.h"
#include "support/ThemeReset.h"
#include "ui/LookAndFeel.h"
#include "ui/Panel.h"

#include <gtest/gtest.h>

#include <memory>

using pelto::ui::Panel;
using pelto::ui::SectionSpec;
using testing_support::FrameProbes;

namespace
{
// Builds real frames on one processor and reads their layout, texts and fade state directly,
// without a window or a running timer. A test describes sections, passes them to frame(), changes
// a parameter, the probed mouse or the language, then calls tick(), which moves the probed clock
// and runs the timer callback by hand. Clock, mouse and on-screen state live in the shared
// FrameProbes state, so they hold for each frame a test opens. Clicks travel as posted messages
// and take effect after drainMessages(). The destructor drains what is left while the processor in
// the base class still exists.
class FrameTest : public ::testing::Test, protected testing_support::FrameWorld
{
protected:
    ~FrameTest() override { testing_support::drainMessages(); }

    // Opens a panel at the 1000 x 780 design size that the expected rectangles are measured in.
    // Frames opened in one test share proc, so a parameter set before the call is already in force
    // when the panel is built.
    std::unique_ptr<Panel> frame (std::vector<SectionSpec> sections)
    {
        auto p = std::make_unique<Panel> (proc, pelto::Txt { "Brimlet", "Brimlet" }, std::move (sections), 1000, 780, false);
        // JUCE components start out hidden, and a hidden panel would not take part in the search
        // for the component under the mouse.
        p->setVisible (true);
        return p;
    }

    // Goes through the parameter as a host would, so its listeners hear of the change. The value
    // is normalised: 1 is on, 0 is off.
    void setBypass (bool on) { proc.params->getParameter ("bypass")->setValueNotifyingHost (on ? 1.0f : 0.0f); }

    /** One frame tick, after the clock moved on by dt seconds. */
    static void tick (Panel& p, double dt)
    {
        // The clock has to move first, because the callback reads it to work out how far a fade
        // has come. A dt of 0 runs the callback with no time passing.
        FrameProbes::state().now += dt;
        p.timerCallback();
    }
};

// Makes a section whose knobs bear their parameter id as name in both languages, so getShownName()
// tells which item a knob was built from. Tests that need two different names overwrite them
// afterwards.
SectionSpec section (std::vector<const char*> knobIds, int row = 0, int page = 0)
{
    SectionSpec s;
    s.title = { "Section", "Section" };
    s.row = row;
    s.page = page;
    for (auto* id : knobIds)
        s.knobs.push_back ({ id, "", { id, id }, { "tip", "astuce" } });
    return s;
}

// An expected rectangle in panel coordinates, with a name that is printed when the check fails.
struct Placed
{
    const char* name;
    juce::Rectangle<int> bounds;
};
} // namespace

// Pins the bar to the pixel. The margins are 24 on both sides: the key strip runs from 24 to 976,
// and the language button ends at 924 + 52 = 976.
TEST_F (FrameTest, ControlBarAndHeaderBoxesAt1000Wide)
{
    auto p = frame ({});
    auto& c = p->controls;
    const Placed placed[] = {
        { "prev", { 279, 69, 36, 34 } },     { "preset", { 321, 69, 250, 34 } }, { "next", { 577, 69, 36, 34 } },
        { "undo", { 619, 69, 34, 34 } },     { "A", { 667, 69, 34, 34 } },       { "B", { 705, 69, 34, 34 } },
        { "bypass", { 738, 69, 124, 34 } },  { "theme", { 872, 69, 44, 34 } },   { "lang", { 924, 69, 52, 34 } },
        { "scan", { 895, 141, 78, 28 } },    { "voice", { 748, 138, 140, 34 } }, { "tab1", { 24, 138, 116, 34 } },
        { "tab2", { 144, 138, 116, 34 } },   { "keys", { 24, 10, 952, 32 } },    { "zoom", {} },
    };
    // Paired with the table above by index, so a widget added to one list must be added to the
    // other at the same place.
    juce::Component* widgets[] = { &c.prevButton, &c.presetBox,  &c.nextButton, &c.undoButton, &c.aButton,
                                   &c.bButton,    &c.bypassButton, &c.themeButton, &c.langButton, &c.scanButton,
                                   &c.voiceLabel, &p->tabs[0],   &p->tabs[1],   &p->keyStrip,  &c.zoomButton };
    // The tabs have their bounds here although a frame without a second page hides them: layout
    // does not depend on visibility.
    for (size_t i = 0; i < std::size (placed); ++i)
        EXPECT_EQ (widgets[i]->getBounds(), placed[i].bounds) << placed[i].name;
    EXPECT_FALSE (c.zoomButton.isVisible());
    // These two are plain rectangles, not child components. They follow the second tab with gaps
    // of 12: 144 + 116 + 12 = 272, then 272 + 216 + 12 = 500.
    EXPECT_EQ (p->transportBox, juce::Rectangle<int> (272, 138, 216, 34));
    EXPECT_EQ (p->scopeBox, juce::Rectangle<int> (500, 138, 164, 34));

    // Children in the order the widgets lie on each other.
    const juce::Component* order[] = { &c.presetBox, &c.prevButton, &c.nextButton, &c.undoButton, &c.aButton,
                                       &c.bButton,   &c.bypassButton, &c.zoomButton, &c.langButton, &c.scanButton,
                                       &c.voiceLabel, &c.themeButton, &p->keyStrip };
    // Index 0 is the rearmost child. The order shows where widgets touch: B ends at 705 + 34 = 739
    // while bypass starts at 738, so bypass, the later child, lies on top in that column. The zoom
    // button keeps its index although it is invisible.
    for (int i = 0; i < (int) std::size (order); ++i)
        EXPECT_EQ (p->getChildComponent (i), order[i]) << i;
}

// Checks the split between grid and column, then how rows and groups share the grid. The grid ends
// at 24 + 752 = 776, and the column starts 16 further on at 792.
TEST_F (FrameTest, GridAndOutputColumnOfOneRow)
{
    auto p = frame ({ section ({ "rev_mix", "rev_time", "rev_hf" }) });
    EXPECT_EQ (p->outputColumn, juce::Rectangle<int> (792, 190, 184, 546));
    ASSERT_EQ (p->groups.size(), 1u);
    EXPECT_EQ (p->groups[0].bounds, juce::Rectangle<int> (24, 190, 752, 546));
    // Three knobs of 198 with gaps of 12 take 618 of the 752, which leaves 67 on either side: the
    // first starts at 24 + 67 = 91 and the last ends at 709.
    const juce::Rectangle<int> knobs[] = { { 91, 382, 198, 196 }, { 301, 382, 198, 196 }, { 511, 382, 198, 196 } };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (p->groups[0].knobs[(size_t) i]->getBounds(), knobs[i]) << i;
        EXPECT_TRUE (p->groups[0].knobs[(size_t) i]->isVisible());
    }
    ASSERT_NE (p->outputKnob, nullptr);
    ASSERT_NE (p->mixKnob, nullptr);
    // Both knobs are inset by 8 in the column: 792 + 8 = 800, and 184 - 16 = 168 wide. No section
    // names them, so the frame builds them by itself.
    EXPECT_EQ (p->outputKnob->getBounds(), juce::Rectangle<int> (800, 234, 168, 164));
    EXPECT_EQ (p->mixKnob->getBounds(), juce::Rectangle<int> (800, 558, 168, 164));

    // Two rows, the second twice as heavy, two groups side by side in the first.
    auto a = section ({ "rev_mix", "rev_time" });
    auto b = section ({ "dly_mix" });
    auto c = section ({ "space_level" }, 1);
    c.weight = 2.0f;
    auto q = frame ({ a, b, c });
    // R = 546 - 16 = 530: rows of 176 and 353; U = 768 - 32 = 736; group a takes 2/3 of it.
    EXPECT_EQ (q->groups[0].bounds, juce::Rectangle<int> (24, 190, 490, 176));
    // Group b starts at 24 + 490 + 16 = 530 and is 246 wide, not the 245 that a third of 736
    // rounds down to, so the row still ends at 776.
    EXPECT_EQ (q->groups[1].bounds, juce::Rectangle<int> (530, 190, 246, 176));
    // The row starts at 190 + 176 + 16 = 382. Both row heights are rounded down, so it ends at
    // 735, one pixel above the column's end at 736.
    EXPECT_EQ (q->groups[2].bounds, juce::Rectangle<int> (24, 382, 752, 353));
}

// Items with the ids mix and sortie are taken out of whichever section holds them and describe the
// column's knobs instead. Three items in the first section leave one, and the single item of the
// second leaves none.
TEST_F (FrameTest, MixAndOutputItemsLeaveTheirSectionsForTheColumn)
{
    auto s = section ({ "rev_mix", "mix", "sortie" });
    // A name of its own for the first mix item, so the check below can tell which of the two items
    // was used.
    s.knobs[1].name = { "Blend", "Dosage" };
    auto p = frame ({ s, section ({ "mix" }) });
    ASSERT_EQ (p->groups.size(), 2u);
    EXPECT_EQ (p->groups[0].knobs.size(), 1u);
    // The stored specs lose the items too, so specs and built knobs still match index by index.
    EXPECT_EQ (p->sections[0].knobs.size(), 1u);
    EXPECT_TRUE (p->groups[1].knobs.empty()) << "an emptied section keeps its group";
    ASSERT_NE (p->mixKnob, nullptr);
    EXPECT_EQ (p->mixKnob->getShownName(), "mix") << "the last item naming mix describes the knob";
    EXPECT_EQ (p->outputKnob->getShownName(), "sortie");
}

// The page count comes from the sections' page numbers: one section on page 1 is enough to bring
// up the tabs.
TEST_F (FrameTest, TabsShowOnlyWithASecondPage)
{
    auto single = frame ({ section ({ "rev_mix" }) });
    EXPECT_TRUE (single->singlePage);
    EXPECT_FALSE (single->tabs[0].isVisible());

    auto p = frame ({ section ({ "rev_mix" }), section ({ "dly_mix" }, 0, 1) });
    EXPECT_FALSE (p->singlePage);
    EXPECT_TRUE (p->tabs[0].isVisible());
    EXPECT_TRUE (p->tabs[0].getToggleState());
    EXPECT_EQ (p->tabs[0].getButtonText(), "MAIN");
    EXPECT_EQ (p->tabs[1].getButtonText(), "MORE");
    // A change time equal to the current clock would draw the page-change veil over a panel that
    // has only just opened.
    EXPECT_EQ (p->pageChangeTime, 0.0) << "no flash at opening";
    EXPECT_TRUE (p->groups[0].knobs[0]->isVisible());
    EXPECT_FALSE (p->groups[1].knobs[0]->isVisible());

    // triggerClick() posts a message instead of calling the handler, so nothing has changed until
    // the queue is drained.
    p->tabs[1].triggerClick();
    testing_support::drainMessages();
    EXPECT_EQ (p->page, 1);
    EXPECT_FALSE (p->groups[0].knobs[0]->isVisible());
    EXPECT_TRUE (p->groups[1].knobs[0]->isVisible());
    EXPECT_EQ (p->pageChangeTime, FrameProbes::state().now);
    // Groups of the page not shown get empty bounds, so a group's rectangle is valid just for the
    // current page.
    EXPECT_TRUE (p->groups[0].bounds.isEmpty());
}

// Walks through a whole fade in, a fade out that is reversed half way, and a complete fade out.
// The timer runs at 16 ms during a fade and at 33 ms at rest.
TEST_F (FrameTest, BypassFadesInAndOutFollowingTheParameter)
{
    auto p = frame ({});
    EXPECT_FALSE (p->bypassed);
    EXPECT_EQ (p->getTimerInterval(), 33);

    // The bar's button follows the parameter at once and starts the fade; the
    // frame's tick would otherwise.
    setBypass (true);
    // With no time passing, the fade starts at the same clock time whichever of the two begins it,
    // so the 0.11 below is exactly half of 0.22.
    tick (*p, 0.0);
    EXPECT_TRUE (p->bypassed);
    EXPECT_EQ (p->getTimerInterval(), 16);
    EXPECT_TRUE (p->bypassBlur.isValid()) << "a snapshot is taken as bypass turns on";
    EXPECT_TRUE (p->bypassBlurHeavy.isValid());
    // The pictures are kept at two fifths and one fifth of the 1000 pixel width.
    EXPECT_EQ (p->bypassBlur.getWidth(), 400);
    EXPECT_EQ (p->bypassBlurHeavy.getWidth(), 200);

    tick (*p, 0.11);
    // The progress is 0.11 / 0.22 = 0.5, and the cubic ease-out gives 1 - 0.5 * 0.5 * 0.5 = 0.875.
    EXPECT_NEAR (p->bypassFade, 0.875f, 1e-3f) << "ease-out, half way through 0.22 s";
    tick (*p, 0.12);
    EXPECT_FLOAT_EQ (p->bypassFade, 1.0f);
    tick (*p, 0.016);
    EXPECT_EQ (p->getTimerInterval(), 33);

    // Off, then on again half way: the new fade starts from the amount reached.
    setBypass (false);
    tick (*p, 0.0);
    tick (*p, 0.09);
    // With t = 0.09 / 0.18 = 0.5 the smooth step gives t * t * (3 - 2t) = 0.25 * 2 = 0.5, counted
    // down from 1.
    EXPECT_NEAR (p->bypassFade, 0.5f, 1e-3f) << "smooth step, half way through 0.18 s";
    setBypass (true);
    tick (*p, 0.0);
    // Starting from 0 instead would make the overlay jump when bypass is switched quickly.
    EXPECT_NEAR (p->fadeFrom, 0.5f, 1e-3f);
    tick (*p, 0.22);
    EXPECT_FLOAT_EQ (p->bypassFade, 1.0f);

    setBypass (false);
    // Twelve ticks are 0.396 s, well beyond the 0.18 s of the fade out.
    for (int i = 0; i < 12; ++i)
        tick (*p, 0.033);
    EXPECT_FLOAT_EQ (p->bypassFade, 0.0f);
    EXPECT_FALSE (p->bypassBlur.isValid()) << "pictures released once the overlay is gone";
}

// Covers the snapshots outside a fade in: opening already bypassed, the refresh while bypass stays
// on, and a panel that is not showing.
TEST_F (FrameTest, BypassSnapshotsWhileBypassedAndNotWhenHidden)
{
    setBypass (true);
    auto p = frame ({});
    EXPECT_TRUE (p->bypassed);
    EXPECT_FLOAT_EQ (p->bypassFade, 1.0f);
    EXPECT_FALSE (p->bypassBlur.isValid()) << "opening bypassed takes no snapshot";
    tick (*p, 0.033);
    EXPECT_TRUE (p->bypassBlur.isValid()) << "the first settled tick takes one";
    const double taken = p->snapTime;
    // At 0.3 s the picture is still young enough to keep. The next tick brings its age to 0.6 s,
    // past the half second.
    tick (*p, 0.3);
    EXPECT_EQ (p->snapTime, taken);
    tick (*p, 0.3);
    EXPECT_GT (p->snapTime, taken) << "refreshed every half second";

    setBypass (false);
    tick (*p, 0.033);
    // The fade out must finish and release the old pictures first, or a leftover one would make
    // the last check fail.
    for (int i = 0; i < 12; ++i)
        tick (*p, 0.033);
    FrameProbes::state().showing = false;
    setBypass (true);
    tick (*p, 0.033);
    EXPECT_TRUE (p->bypassed);
    EXPECT_FALSE (p->bypassBlur.isValid()) << "no snapshot of a panel not on screen";
}

TEST_F (FrameTest, BypassButtonStartsTheFade)
{
    auto p = frame ({});
    p->controls.bypassButton.triggerClick();
    testing_support::drainMessages();
    EXPECT_TRUE (p->bypassed);
    // The click has to reach the processor's parameter as well as the panel's own state.
    EXPECT_GT (proc.params->getRawParameterValue ("bypass")->load(), 0.5f);
}

// Feeds mouse events straight to the panel. The handler records just the hover and its start time;
// the glow moves in the ticks, by 0.1 on the first one in either direction.
TEST_F (FrameTest, LogoGlowFollowsTheMouseOverTheLogo)
{
    auto p = frame ({});
    juce::MouseEvent inside = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 100.0f, 80.0f }, {},
                                                0.0f, 0.0f, 0.0f, 0.0f, 0.0f, p.get(), p.get(), juce::Time(),
                                                { 100.0f, 80.0f }, juce::Time(), 1, false);
    p->mouseMove (inside);
    EXPECT_TRUE (p->logoHover);
    EXPECT_EQ (p->logoHoverStart, FrameProbes::state().now);
    tick (*p, 0.033);
    EXPECT_NEAR (p->logoGlow, 0.1f, 1e-6f);
    EXPECT_EQ (p->headerGlow, p->logoGlow);
    // Nearly two more seconds, so the glow has settled at full and the way out is measured from
    // 1.0.
    for (int i = 0; i < 60; ++i)
        tick (*p, 0.033);
    EXPECT_FLOAT_EQ (p->logoGlow, 1.0f);

    p->mouseMove (inside.withNewPosition (juce::Point<float> (500.0f, 400.0f)));
    EXPECT_FALSE (p->logoHover);
    tick (*p, 0.033);
    EXPECT_NEAR (p->logoGlow, 0.9f, 1e-6f);
}

// The variable is read while the panel is built, so it must be set before frame(). With "1" the
// glow is full at once, without any tick, and "0" leaves it off: the value counts, not the mere
// presence of the variable.
TEST_F (FrameTest, SnapLogoOpensWithTheLogoHovered)
{
    for (const char* value : { "1", "0", "" })
    {
        ::setenv ("TARVEN_SNAP_LOGO", value, 1);
        auto p = frame ({});
        const bool on = juce::String (value) == "1";
        EXPECT_EQ (p->logoHover, on) << value;
        EXPECT_EQ (p->logoGlow, on ? 1.0f : 0.0f) << value;
        EXPECT_EQ (p->headerGlow, on ? 1.0f : 0.0f) << value;
    }
    ::unsetenv ("TARVEN_SNAP_LOGO");
}

// Each tick looks up the component under the probed mouse and takes its tooltip. The two places
// without one come after the bypass button, so they also prove that an old hint is cleared.
TEST_F (FrameTest, FooterHintIsTheTooltipUnderTheMouse)
{
    auto p = frame ({ section ({ "rev_mix" }) });
    auto& knob = *p->groups[0].knobs[0];
    p->refreshLanguage();
    struct Where
    {
        juce::Point<int> at;
        juce::String hint;
    };
    // The parts' bounds are relative to the knob, while the probed mouse is in panel coordinates,
    // so the knob's position is added.
    const auto dial = knob.getDial().getBounds().getCentre() + knob.getPosition();
    const auto valueLabel = knob.getValueLabel().getBounds().getCentre() + knob.getPosition();
    const Where places[] = {
        { dial, "tip" },
        { valueLabel, pelto::ui::Knob::typingHint (false) },
        { p->controls.bypassButton.getBounds().getCentre(), p->controls.bypassButton.getTooltip() },
        { { 500, 760 }, {} },
        { { -10, -10 }, {} },
    };
    for (const auto& w : places)
    {
        FrameProbes::state().mouse = w.at;
        tick (*p, 0.033);
        EXPECT_EQ (p->footerHint, w.hint) << w.at.toString();
    }

    // A child without a tooltip gives its parent's.
    struct Tipped : juce::Component, juce::SettableTooltipClient {} parent;
    juce::Component child;
    parent.setTooltip ("parent tip");
    parent.setBounds (300, 300, 100, 100);
    child.setBounds (10, 10, 50, 50);
    parent.addAndMakeVisible (child);
    p->addAndMakeVisible (parent);
    // The child covers 310 to 360 in panel coordinates, so this point hits the child and not the
    // bare parent.
    FrameProbes::state().mouse = { 320, 320 };
    tick (*p, 0.033);
    EXPECT_EQ (p->footerHint, "parent tip");
    // Both components are locals that die before the panel, so they leave its child list here.
    p->removeChildComponent (&parent);
}

// A language change starts at the control bar and must spread from there to the tabs, the knobs of
// the groups and the column, their tooltips and the key strip.
TEST_F (FrameTest, LanguageRefreshRetextsTabsAndKnobs)
{
    auto s = section ({ "rev_mix" });
    // A hex escape swallows each hex digit that follows it, so the letter after one must not be a
    // to f; v and r end it here.
    s.knobs[0].name = { "Reverb", "R\xc3\xa9verb\xc3\xa9ration" };
    auto p = frame ({ s, section ({ "dly_mix" }, 0, 1) });
    EXPECT_EQ (p->mixKnob->getShownName(), "Mix");
    EXPECT_EQ (p->outputKnob->getShownName(), "Output");

    p->controls.french = true;
    // Setting the flag alone changes no text; this call passes the language on to the whole frame.
    p->controls.applyLanguage();
    EXPECT_EQ (p->tabs[0].getButtonText(), "ESSENTIEL");
    EXPECT_EQ (p->tabs[1].getButtonText(), "PLUS");
    EXPECT_EQ (p->tabs[1].getTooltip(), juce::String::fromUTF8 ("Les r\xc3\xa9glages fins."));
    EXPECT_EQ (p->outputKnob->getShownName(), "Sortie");
    EXPECT_EQ (p->groups[0].knobs[0]->getShownName(), juce::String::fromUTF8 ("R\xc3\xa9verb\xc3\xa9ration"));
    EXPECT_EQ (p->groups[0].knobs[0]->getValueLabel().getTooltip(), pelto::ui::Knob::typingHint (true));
    EXPECT_TRUE (p->keyStrip.french);
}

// Option texts are replaced in place on a language change. The second section names an id the
// processor does not have, which must still give a usable box.
TEST_F (FrameTest, ChoicesGetTheirOptionsInTheLanguage)
{
    SectionSpec s;
    s.choices.push_back ({ "dly_time", { "Time", "Temps" }, { "tip", "astuce" }, {} });
    // Nine options, as many as the dly_time parameter has steps.
    for (int i = 0; i < 9; ++i)
        s.choices[0].options.push_back ({ "en", "fr" });
    SectionSpec missing;
    missing.choices.push_back ({ "no_such", { "None", "Aucun" }, {}, { { "x", "y" } } });
    auto p = frame ({ s, missing });
    auto& box = p->groups[0].choices[0]->getBox();
    EXPECT_EQ (box.getName(), "dly_time");
    EXPECT_EQ (box.getNumItems(), 9);
    p->controls.french = true;
    p->controls.applyLanguage();
    EXPECT_EQ (box.getItemText (0), "fr");
    EXPECT_EQ (p->groups[0].choices[0]->getCaption(), "Temps");
    EXPECT_EQ (p->groups[1].choices[0]->getBox().getSelectedId(), 1) << "a choice without its parameter shows the first";
}

// The product's panel is built on a world of its own. The world is declared before the panel, so
// the processor outlives it.
TEST (BrimletPanelFrame, HidesTheFramePartsThisProductDoesNotUse)
{
    testing_support::FrameWorld world;
    BrimletPanel p (world.proc);
    EXPECT_EQ (p.getBounds(), juce::Rectangle<int> (0, 0, 1000, 780));
    EXPECT_TRUE (p.groups.empty());
    EXPECT_TRUE (p.singlePage);
    EXPECT_FALSE (p.tabs[0].isVisible());
    EXPECT_FALSE (p.tabs[1].isVisible());
    EXPECT_FALSE (p.keyStrip.isVisible());
    EXPECT_FALSE (p.controls.scanButton.isVisible());
    EXPECT_FALSE (p.controls.voiceLabel.isVisible());
    EXPECT_FALSE (p.showVoiceHeader);
    EXPECT_TRUE (p.outputColumn.isEmpty());
    // Code that handles these knobs may rely on the pointers even in a panel without a column;
    // visibility is what differs.
    ASSERT_NE (p.mixKnob, nullptr) << "built, then hidden";
    EXPECT_FALSE (p.mixKnob->isVisible());
    EXPECT_FALSE (p.outputKnob->isVisible());
    EXPECT_TRUE (p.controls.presetBox.isVisible());
    EXPECT_TRUE (p.controls.bypassButton.isVisible());
    EXPECT_EQ (p.dots.size(), 420u);
}
