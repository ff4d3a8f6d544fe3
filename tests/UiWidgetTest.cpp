// The widgets against a real processor, driven by synthetic mouse and key
// events: the knob, the choice box, the pill and the pill slider, and the
// change gestures the host sees from each user action.

#include "core/Processor.h"
#include "support/GestureLog.h"
#include "support/ImageProbe.h"
#include "support/MessageQueue.h"
#include "support/SyntheticMouse.h"
#include "support/TempHome.h"
#include "support/ThemeReset.h"
#include "ui/Choice.h"
#include "ui/Knob.h"
#include "ui/LookAndFeel.h"
#include "ui/Palette.h"
#include "ui/Pill.h"
#include "ui/PillSlider.h"
#include "ui/Themes.h"
#include "ui/TypedValue.h"

#include <gtest/gtest.h>

using namespace pelto::ui;
using testing_support::drainMessages;
using testing_support::GestureLog;
using testing_support::SyntheticMouse;

namespace
{
class Widgets : public ::testing::Test
{
protected:
    ~Widgets() override
    {
        drainMessages();
    }

    juce::RangedAudioParameter& param (const char* id) { return *proc.params->getParameter (id); }

    /** The parameter's value in its own unit. */
    double real (const char* id) { return param (id).convertFrom0to1 (param (id).getValue()); }

    const juce::ScopedJuceInitialiser_GUI gui;
    testing_support::TempHome home;
    testing_support::ThemeReset theme;
    BrimletProcessor proc;
    LookAndFeel look;
};

class KnobEvents : public Widgets
{
protected:
    KnobEvents()
    {
        knob.setBounds (0, 0, 100, 200);
    }

    /** Types into the value label as a user does: click, keys, Return. */
    void type (const char* utf8)
    {
        auto& label = knob.getValueLabel();
        label.showEditor();
        auto* editor = label.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->insertTextAtCaret (juce::String::fromUTF8 (utf8)); // replaces the selected value text
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        drainMessages();
    }

    Knob knob { *proc.params, "rev_time", "Reverb time" };
    SyntheticMouse mouse { knob.getDial() };
    const juce::Point<float> centre { 50.0f, 50.0f };
};
} // namespace

TEST_F (Widgets, KnobLayoutAndBinding)
{
    Knob knob (*proc.params, "rev_mix", "Reverb");
    knob.setBounds (0, 0, 100, 200);
    EXPECT_EQ (knob.getValueLabel().getBounds(), juce::Rectangle<int> (0, 172, 100, 28));
    EXPECT_EQ (knob.getDial().getBounds(), juce::Rectangle<int> (0, 46, 100, 100));
    EXPECT_EQ (knob.getValueLabel().getText(), "31 %");
    EXPECT_EQ (knob.getDial().getProperties()["param"].toString(), "rev_mix");
    EXPECT_DOUBLE_EQ (knob.getDial().getDoubleClickReturnValue(), (double) param ("rev_mix").convertFrom0to1 (0.31f));

    // Only the children take clicks: the name band between them does not.
    EXPECT_TRUE (knob.hitTest (50, 100));
    EXPECT_TRUE (knob.hitTest (50, 180));
    EXPECT_FALSE (knob.hitTest (50, 160));

    knob.setTexts (juce::String::fromUTF8 ("R\xc3\xa9verb"), "Size of the room", true);
    EXPECT_EQ (knob.getDial().getTooltip(), "Size of the room");
    EXPECT_EQ (knob.getValueLabel().getTooltip(), Knob::typingHint (true));
    EXPECT_TRUE (Knob::typingHint (true).contains (juce::String::fromUTF8 ("d\xc3\xa9" "faut")));
    EXPECT_TRUE (Knob::typingHint (false).startsWith ("Click to type"));

    knob.setBounds (0, 0, 100, 40);
    EXPECT_EQ (knob.getDial().getWidth(), 0);
    EXPECT_EQ (knob.getValueLabel().getBounds(), juce::Rectangle<int> (0, 24, 100, 16));

    // The value follows the parameter, whoever sets it.
    param ("rev_mix").setValueNotifyingHost (0.5f);
    EXPECT_EQ (knob.getValueLabel().getText(), "50 %");
}

TEST_F (Widgets, KnobNameShrinksToFit)
{
    const auto wide = Knob::fitName ("MIX", 100.0f);
    EXPECT_FLOAT_EQ (wide.size, 15.5f);
    EXPECT_FLOAT_EQ (wide.tracking, 1.4f);

    const auto squeezed = Knob::fitName ("A NAME FAR TOO LONG FOR ANY KNOB", 60.0f);
    EXPECT_FLOAT_EQ (squeezed.size, 10.0f);
    EXPECT_FLOAT_EQ (squeezed.tracking, 0.0f);
    EXPECT_FLOAT_EQ (Knob::nameFont (10.0f).getHeight(), 13.0f);
}

TEST_F (KnobEvents, DragIsOneGestureAndSnapsToTheDefault)
{
    GestureLog log (param ("rev_time"));
    const float before = param ("rev_time").getValue();

    mouse.dragBy (centre, { 0.0f, -44.0f }); // 44 of the 220 pixels of travel, upwards
    EXPECT_NEAR (param ("rev_time").getValue(), before + 0.2f, 1e-4f);
    EXPECT_EQ (log.begun, 1);
    EXPECT_EQ (log.changingGestures, 1);
    EXPECT_TRUE (log.tidy());

    // Released within 2.5 % of the travel from the default: exactly the default.
    log.clear();
    const float rest = param ("rev_time").getDefaultValue();
    mouse.dragBy (centre, { 0.0f, 44.0f - 0.02f * 220.0f });
    EXPECT_FLOAT_EQ (param ("rev_time").getValue(), rest);
    EXPECT_EQ (log.begun, 1);
    EXPECT_TRUE (log.tidy());
}

TEST_F (KnobEvents, DoubleClickAndAltClickReturnToTheDefaultInOneGesture)
{
    auto& p = param ("rev_time");
    for (int way = 0; way < 2; ++way)
    {
        p.setValueNotifyingHost (0.9f);
        GestureLog log (p);
        if (way == 0)
            mouse.doubleClick (centre);
        else
            mouse.click (centre, SyntheticMouse::left().withFlags (juce::ModifierKeys::altModifier));

        EXPECT_FLOAT_EQ (p.getValue(), p.getDefaultValue()) << way;
        EXPECT_NEAR (real ("rev_time"), 1.8, 1e-4);
        EXPECT_EQ (log.changingGestures, 1) << way;
        EXPECT_TRUE (log.tidy()) << way;
    }
}

TEST_F (KnobEvents, TypedEntryIsOneGesture)
{
    GestureLog log (param ("rev_time"));
    type ("\xc3\xa9;("); // 2.5 on the French digit row, no unit: seconds as displayed
    EXPECT_NEAR (real ("rev_time"), 2.5, 1e-4);
    EXPECT_EQ (knob.getValueLabel().getText(), "2.50 s");
    EXPECT_EQ (log.begun, 1);
    EXPECT_EQ (log.changingGestures, 1);
    EXPECT_TRUE (log.tidy());

    type ("750 ms");
    EXPECT_NEAR (real ("rev_time"), 0.75, 1e-4);
    EXPECT_EQ (knob.getValueLabel().getText(), "0.75 s");
    EXPECT_EQ (log.begun, 2);

    // Letters that form no value: nothing moves and the value comes back.
    log.clear();
    type ("loud");
    EXPECT_NEAR (real ("rev_time"), 0.75, 1e-4);
    EXPECT_EQ (knob.getValueLabel().getText(), "0.75 s");
    EXPECT_EQ (log.begun, 0);
    EXPECT_EQ (log.changesOutside, 0);
}

TEST_F (KnobEvents, PopupClicksDoNotMoveIt)
{
    // After an ordinary drag, so the dial has seen a press before.
    mouse.dragBy (centre, { 0.0f, -30.0f });
    const float value = param ("rev_time").getValue();

    GestureLog log (param ("rev_time"));
    mouse.dragBy (centre, { 0.0f, -60.0f }, 4, SyntheticMouse::right());
    mouse.dragBy (centre, { 0.0f, 60.0f }, 4, SyntheticMouse::left().withFlags (juce::ModifierKeys::ctrlModifier));
    EXPECT_FLOAT_EQ (param ("rev_time").getValue(), value);
    EXPECT_EQ (log.begun, 0);
    EXPECT_EQ (log.changesOutside, 0);

    // And the next left drag is an ordinary one again.
    mouse.dragBy (centre, { 0.0f, -22.0f });
    EXPECT_NEAR (param ("rev_time").getValue(), value + 0.1f, 1e-4f);
    EXPECT_EQ (log.begun, 1);
}

TEST_F (Widgets, KnobWithoutItsParameterIsInert)
{
    Knob knob (*proc.params, "nothing_here", "None");
    knob.setBounds (0, 0, 100, 200);
    EXPECT_TRUE (knob.getValueLabel().getText().isEmpty());
    EXPECT_FALSE (knob.getDial().isDoubleClickReturnEnabled());

    SyntheticMouse mouse (knob.getDial());
    mouse.doubleClick ({ 50.0f, 50.0f });
    knob.getValueLabel().showEditor();
    knob.getValueLabel().getCurrentTextEditor()->insertTextAtCaret ("5");
    knob.getValueLabel().hideEditor (false);
    EXPECT_EQ (knob.getValueLabel().getText(), "5"); // nothing to convert it for
}

TEST_F (Widgets, KnobInkFollowsATheme)
{
    Knob knob (*proc.params, "rev_mix", "Reverb");
    EXPECT_EQ (knob.getValueLabel().findColour (juce::Label::textColourId), vx::plateInk);

    changeTheme (1); // dark plates, light ink
    knob.sendLookAndFeelChange();
    EXPECT_EQ (knob.getValueLabel().findColour (juce::Label::textColourId), vx::plateInk);
    EXPECT_EQ (vx::plateInk, juce::Colour (0xFFB9FFCF));
}

//==============================================================================
TEST_F (Widgets, ChoiceBindsAChoiceParameter)
{
    Choice echo (*proc.params, "dly_time");
    echo.setBounds (0, 0, 160, 70);
    auto& box = echo.getBox();
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (0, 40, 160, 30));
    ASSERT_EQ (box.getNumItems(), 9);
    EXPECT_EQ (box.getItemText (8), "1/16 triplet");
    EXPECT_EQ (box.getSelectedId(), 4); // "1/4", the default

    GestureLog log (param ("dly_time"));
    box.setSelectedId (6, juce::sendNotificationSync);
    EXPECT_NEAR (real ("dly_time"), 5.0, 1e-4);
    EXPECT_EQ (log.begun, 1);
    EXPECT_TRUE (log.tidy());

    param ("dly_time").setValueNotifyingHost (param ("dly_time").convertTo0to1 (1.0f));
    EXPECT_EQ (box.getSelectedId(), 2);

    Choice none (*proc.params, "rev_mix"); // not a choice parameter
    EXPECT_EQ (none.getBox().getNumItems(), 0);
}

TEST_F (Widgets, PillFaces)
{
    Pill pill ("1/4");
    pill.setSize (80, 30);
    const auto face = [&pill] {
        return testing_support::paintedImage (80, 30, [&pill] (juce::Graphics& g) { pill.paintEntireComponent (g, false); });
    };

    // The ring at (2, 2) inside the rim: accent while on, nothing while off.
    const auto off = face();
    pill.setToggleState (true, juce::dontSendNotification);
    const auto on = face();
    const auto ringOn = on.getPixelAt (2, 15), ringOff = off.getPixelAt (2, 15);
    EXPECT_GT (ringOn.getRed(), ringOff.getRed() + 60);
    EXPECT_GT (ringOn.getGreen(), ringOff.getGreen() + 40);
    EXPECT_FALSE (testing_support::samePixels (on, off));

    // An icon alone sits in the middle.
    Pill iconOnly;
    iconOnly.icon = "chevronL";
    iconOnly.setSize (40, 30);
    const auto image = testing_support::paintedImage (40, 30, [&iconOnly] (juce::Graphics& g) { iconOnly.paintEntireComponent (g, false); });
    const auto ink = [&image] (int x0, int x1) {
        int n = 0;
        for (int y = 8; y < 22; ++y)
            for (int x = x0; x < x1; ++x)
                n += image.getPixelAt (x, y).getBrightness() > 0.7f ? 1 : 0;
        return n;
    };
    EXPECT_GT (ink (13, 27), 10);
    EXPECT_EQ (ink (4, 12) + ink (28, 36), 0);
}

//==============================================================================
namespace
{
class PillSliderEvents : public Widgets
{
protected:
    PillSliderEvents()
    {
        slider.setBounds (0, 0, 300, 40);
        slider.onTypedValue = [this] (const juce::String& text) {
            ++commits;
            applyTypedValue (param ("sortie"), text);
        };
    }

    void key (int code)
    {
        auto* field = slider.getEditor();
        ASSERT_NE (field, nullptr);
        field->keyPressed (juce::KeyPress (code));
    }

    /** A focus change as when the user clicks elsewhere: JUCE posts it. */
    void loseFocus (juce::TextEditor& field)
    {
        static_cast<juce::Component&> (field).focusLost (juce::Component::focusChangedByMouseClick);
    }

    PillSlider slider;
    juce::AudioProcessorValueTreeState::SliderAttachment attachment { *proc.params, "sortie", slider };
    SyntheticMouse mouse { slider };
    int commits = 0;
    const juce::Point<float> onValue { 220.0f, 20.0f };
};
} // namespace

TEST_F (PillSliderEvents, ThreePixelsTypeFourPixelsDrag)
{
    GestureLog log (param ("sortie"));
    EXPECT_EQ (slider.valueHalf(), juce::Rectangle<float> (154.0f, 4.0f, 142.0f, 32.0f));

    mouse.press (onValue);
    mouse.drag (onValue + juce::Point<float> (3.0f, 0.0f));
    mouse.release (onValue + juce::Point<float> (3.0f, 0.0f));
    ASSERT_NE (slider.getEditor(), nullptr);
    EXPECT_EQ (slider.getEditor()->getText(), "0.0 dB");
    EXPECT_EQ (slider.getEditor()->getBounds(), juce::Rectangle<int> (154, 4, 142, 32));
    EXPECT_DOUBLE_EQ (real ("sortie"), 0.0);
    EXPECT_EQ (log.begun, 0);

    key (juce::KeyPress::escapeKey);
    drainMessages();
    EXPECT_EQ (slider.getEditor(), nullptr);

    // Four pixels: a drag from the press point, the value under the mouse.
    mouse.press (onValue);
    mouse.drag (onValue + juce::Point<float> (4.0f, 0.0f));
    EXPECT_EQ (log.begun, 1);
    mouse.release (onValue + juce::Point<float> (4.0f, 0.0f));
    EXPECT_EQ (slider.getEditor(), nullptr);
    EXPECT_NEAR (real ("sortie"), -12.0 + 24.0 * (224.0 - 1.0) / 298.0, 0.05);
    EXPECT_EQ (log.changingGestures, 1);
    EXPECT_TRUE (log.tidy());
    EXPECT_EQ (commits, 0);
}

TEST_F (PillSliderEvents, EscapeChangesNothingReturnCommitsOnce)
{
    GestureLog log (param ("sortie"));

    // Escape, then the focus loss that closing the field brings: no commit.
    mouse.click (onValue);
    auto* field = slider.getEditor();
    ASSERT_NE (field, nullptr);
    field->insertTextAtCaret ("-6");
    key (juce::KeyPress::escapeKey);
    loseFocus (*field);
    drainMessages();
    EXPECT_EQ (commits, 0);
    EXPECT_DOUBLE_EQ (real ("sortie"), 0.0);
    EXPECT_EQ (log.begun, 0);
    EXPECT_EQ (slider.getEditor(), nullptr);

    // Return, then the focus loss: one commit, one gesture.
    mouse.click (onValue);
    field = slider.getEditor();
    ASSERT_NE (field, nullptr);
    field->insertTextAtCaret (juce::String::fromUTF8 ("-(")); // -5 on the French digit row
    key (juce::KeyPress::returnKey);
    loseFocus (*field);
    drainMessages();
    EXPECT_EQ (commits, 1);
    EXPECT_NEAR (real ("sortie"), -5.0, 1e-4);
    EXPECT_EQ (log.begun, 1);
    EXPECT_TRUE (log.tidy());
    EXPECT_EQ (slider.getEditor(), nullptr);

    // Losing the focus alone commits too.
    mouse.click (onValue);
    field = slider.getEditor();
    ASSERT_NE (field, nullptr);
    field->insertTextAtCaret ("3");
    loseFocus (*field);
    drainMessages();
    EXPECT_EQ (commits, 2);
    EXPECT_NEAR (real ("sortie"), 3.0, 1e-4);
}

TEST_F (PillSliderEvents, AClosedFieldsDeletionSparesTheNextOne)
{
    mouse.click (onValue);
    juce::Component::SafePointer<juce::TextEditor> first (slider.getEditor());
    ASSERT_NE (first.getComponent(), nullptr);

    // Escape's deletion is still queued when the user clicks the value again.
    key (juce::KeyPress::escapeKey);
    juce::MessageManager::callAsync ([this] { mouse.click (onValue); });
    drainMessages();

    EXPECT_EQ (first.getComponent(), nullptr);
    auto* second = slider.getEditor();
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getParentComponent(), &slider);

    second->insertTextAtCaret ("2");
    key (juce::KeyPress::returnKey);
    drainMessages();
    EXPECT_EQ (commits, 1);
    EXPECT_NEAR (real ("sortie"), 2.0, 1e-4);
}

TEST_F (PillSliderEvents, OnlyTheValueHalfWaitsForTheRelease)
{
    GestureLog log (param ("sortie"));
    mouse.press ({ 60.0f, 20.0f }); // the name side: an ordinary press at once
    EXPECT_EQ (log.begun, 1);
    EXPECT_NEAR (real ("sortie"), -12.0 + 24.0 * 59.0 / 298.0, 0.05);
    mouse.release ({ 60.0f, 20.0f });
    EXPECT_EQ (slider.getEditor(), nullptr);
    EXPECT_TRUE (log.tidy());

    // Without a typed-value callback the value half is ordinary too.
    slider.onTypedValue = nullptr;
    mouse.click (onValue);
    EXPECT_EQ (slider.getEditor(), nullptr);
    EXPECT_EQ (log.begun, 2);
    EXPECT_NEAR (real ("sortie"), -12.0 + 24.0 * 219.0 / 298.0, 0.05);

    // A popup click on the value half neither types nor moves.
    slider.onTypedValue = [] (const juce::String&) {};
    const double before = real ("sortie");
    mouse.click ({ 280.0f, 20.0f }, SyntheticMouse::right());
    EXPECT_EQ (slider.getEditor(), nullptr);
    EXPECT_DOUBLE_EQ (real ("sortie"), before);
}

TEST_F (PillSliderEvents, ThumbAndFillAtTheMinimum)
{
    param ("sortie").setValueNotifyingHost (0.0f);
    slider.setLookAndFeel (&look);
    const auto image = testing_support::paintedImage (300, 40, [this] (juce::Graphics& g) { slider.paintEntireComponent (g, false); });
    slider.setLookAndFeel (nullptr);

    // The thumb spans x 3 to 15: light metal there, the dark well right of it.
    EXPECT_GT (image.getPixelAt (9, 20).getBrightness(), 0.5f);
    EXPECT_LT (image.getPixelAt (19, 20).getBrightness(), 0.2f);
}
