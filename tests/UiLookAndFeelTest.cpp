// The look-and-feel: JUCE's colour ids from the live palette, the cursor
// rule, the preset box's popup, tooltip placement, the lamp of "on" buttons
// and the tick scale of rotary controls.

#include "core/Processor.h"
#include "support/ImageProbe.h"
#include "support/TempHome.h"
#include "support/ThemeReset.h"
#include "ui/Knob.h"
#include "ui/LookAndFeel.h"
#include "ui/Palette.h"
#include "ui/RotaryScale.h"
#include "ui/Themes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pelto::ui;

namespace
{
// Fixture for the look, and through Scale for the rotary marks. Members are destroyed in reverse
// order, so JUCE's GUI is still up while theme and home are torn down; gui has to stay first.
class Look : public ::testing::Test
{
protected:
    const juce::ScopedJuceInitialiser_GUI gui;
    testing_support::TempHome home;
    testing_support::ThemeReset theme;
};

/** The 23 ids and the palette colour each must hold. */
std::vector<std::pair<int, juce::Colour>> expectedIds()
{
    // The live vx colours are copied when this runs, so call it again after a theme change: a
    // table built earlier keeps the old palette. Alpha 0x59 is 89 of 255, about 35 %.
    return {
        { juce::AlertWindow::backgroundColourId, vx::panel },
        { juce::AlertWindow::textColourId, vx::text },
        { juce::AlertWindow::outlineColourId, vx::line2 },
        { juce::ComboBox::backgroundColourId, vx::card },
        { juce::ComboBox::outlineColourId, vx::line2 },
        { juce::ComboBox::textColourId, vx::text },
        { juce::ComboBox::arrowColourId, vx::accent },
        { juce::PopupMenu::backgroundColourId, vx::card },
        { juce::PopupMenu::textColourId, vx::text },
        { juce::PopupMenu::highlightedBackgroundColourId, vx::accentDark },
        { juce::PopupMenu::highlightedTextColourId, vx::text },
        { juce::TextButton::buttonColourId, vx::card },
        { juce::TextButton::textColourOffId, vx::text },
        { juce::TextButton::textColourOnId, vx::ink },
        { juce::Label::textColourId, vx::text },
        { juce::Label::textWhenEditingColourId, vx::text },
        { juce::Label::backgroundWhenEditingColourId, vx::card },
        { juce::Label::outlineWhenEditingColourId, vx::accent },
        { juce::TextEditor::backgroundColourId, vx::card },
        { juce::TextEditor::textColourId, vx::text },
        { juce::TextEditor::highlightColourId, vx::accent.withAlpha ((juce::uint8) 0x59) },
        { juce::TextEditor::focusedOutlineColourId, vx::accent },
        { juce::CaretComponent::caretColourId, vx::accent },
    };
}

std::string hex (juce::Colour c)
{
    return c.toDisplayString (true).toStdString();
}

// The ASSERT leaves only this helper, not the test that called it. The count catches a row lost
// from the table.
void expectIdsFromPalette (LookAndFeel& look)
{
    const auto ids = expectedIds();
    ASSERT_EQ (ids.size(), 23u);
    for (const auto& [id, colour] : ids)
        EXPECT_EQ (hex (look.findColour (id)), hex (colour)) << "colour id 0x" << juce::String::toHexString (id);
}
} // namespace

TEST_F (Look, ColourIdsFollowAThemeChange)
{
    LookAndFeel look;
    expectIdsFromPalette (look);

    // Only the ids are kept: they show the old theme until refreshColours.
    const auto baseHighlight = look.findColour (juce::PopupMenu::highlightedBackgroundColourId);
    changeTheme (1);
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId), baseHighlight);

    look.refreshColours();
    expectIdsFromPalette (look);
    // Pins one value by number: comparing the ids with the palette alone would also pass had
    // neither of them moved to theme 1.
    EXPECT_EQ (hex (look.findColour (juce::PopupMenu::highlightedBackgroundColourId)), hex (juce::Colour (0xFF0F4A26)));
    EXPECT_EQ (look.findColour (juce::TextEditor::highlightColourId).getAlpha(), 0x59);

    // A component under the look reads them too.
    juce::Label label;
    label.setLookAndFeel (&look);
    EXPECT_EQ (label.findColour (juce::Label::outlineWhenEditingColourId), vx::accent);
    label.setLookAndFeel (nullptr);
}

TEST_F (Look, ConstructionAppliesTheCurrentTheme)
{
    themeId() = 3; // cached, palette not yet derived
    LookAndFeel look;
    // Theme 3's own accent, so the constructor must have derived the palette. The check against
    // the palette alone would pass with both still on the base theme.
    EXPECT_EQ (hex (vx::accent), hex (juce::Colour (0xFFFF7A2E)));
    expectIdsFromPalette (look);
}

TEST_F (Look, PointingHandForButtonsAndComboBoxesOnly)
{
    LookAndFeel look;
    juce::TextButton text;
    juce::ToggleButton toggle;
    juce::ComboBox box;
    text.setMouseCursor (juce::MouseCursor::CrosshairCursor);
    toggle.setMouseCursor (juce::MouseCursor::IBeamCursor);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &text, &toggle, &box })
        EXPECT_TRUE (look.getMouseCursorFor (*c) == juce::MouseCursor::PointingHandCursor);

    juce::Component parent;
    juce::Label label;
    juce::Slider slider;
    parent.addChildComponent (label);
    parent.addChildComponent (slider);
    parent.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    label.setMouseCursor (juce::MouseCursor::IBeamCursor);
    // ParentCursor means no cursor of its own, so the look has to climb to the parent and return
    // its dragging hand. The label's explicit I-beam ends the search at the label.
    slider.setMouseCursor (juce::MouseCursor::ParentCursor);
    EXPECT_TRUE (look.getMouseCursorFor (label) == juce::MouseCursor::IBeamCursor);
    EXPECT_TRUE (look.getMouseCursorFor (slider) == juce::MouseCursor::DraggingHandCursor);
}

// The threshold counts real items, sub-menus included. With 13, the box has 11 direct items, two
// in the sub-menu and three entries that are not items: counting all 16 would wrongly open
// columns. With 14, only 12 are direct, so leaving out the sub-menu would wrongly keep one column.
TEST_F (Look, PresetBoxOpensInColumnsFromFourteenItems)
{
    LookAndFeel look;
    juce::Label label;
    label.setSize (200, 28);

    // Separators, headings and the sub-menu entry itself are not items.
    const auto presetBox = [] (juce::ComboBox& box, int items) {
        box.getProperties().set ("preset", true);
        box.addSectionHeading ("Factory");
        juce::PopupMenu more;
        for (int i = 1; i <= items; ++i)
        {
            if (i <= items - 2)
                box.addItem ("Preset " + juce::String (i), i);
            else
                more.addItem (i, "Preset " + juce::String (i));
            if (i == 4)
                box.addSeparator();
        }
        box.getRootMenu()->addSubMenu ("More", more);
    };

    juce::ComboBox thirteen, fourteen, plain;
    presetBox (thirteen, 13);
    presetBox (fourteen, 14);
    for (int i = 1; i <= 30; ++i)
        plain.addItem ("Item " + juce::String (i), i);

    const auto single = look.getOptionsForComboBoxPopupMenu (thirteen, label);
    EXPECT_EQ (single.getMaximumNumColumns(), 1);
    EXPECT_EQ (single.getStandardItemHeight(), 28);

    const auto columns = look.getOptionsForComboBoxPopupMenu (fourteen, label);
    EXPECT_EQ (columns.getMaximumNumColumns(), 3);
    EXPECT_EQ (columns.getStandardItemHeight(), 24);
    EXPECT_EQ (columns.getPreferredPopupDirection(), juce::PopupMenu::Options::PopupDirection::downwards);
    EXPECT_EQ (columns.getTargetComponent(), &fourteen);

    const auto unmarked = look.getOptionsForComboBoxPopupMenu (plain, label);
    EXPECT_EQ (unmarked.getMaximumNumColumns(), 1);
    EXPECT_EQ (unmarked.getStandardItemHeight(), 28);
}

TEST_F (Look, TooltipOpensAwayFromTheNearerEdgeAndStaysInside)
{
    LookAndFeel look;
    const juce::Rectangle<int> area (0, 0, 1000, 600);
    const juce::String tip ("Short tip");

    // Measures the text with the same 310-pixel wrap, so the expected size follows the machine's
    // fonts instead of being fixed in the test.
    juce::TextLayout layout;
    layout.createLayout (LookAndFeel::tipText (tip), 310.0f);
    const int lw = (int) std::ceil (layout.getWidth()), lh = (int) std::ceil (layout.getHeight());

    const auto left = look.getTooltipBounds (tip, { 200, 100 }, area);
    // Left half of the area: the box starts 20 right of the mouse and 22 below it, at 200 + 20 and
    // 100 + 22. Its size is the text plus 38 across and 24 down.
    EXPECT_EQ (left, juce::Rectangle<int> (220, 122, lw + 38, lh + 24));

    const auto right = look.getTooltipBounds (tip, { 800, 100 }, area);
    EXPECT_EQ (right.getRight(), 800 - 14);

    // Pushed back inside with a 4-pixel margin.
    const auto corner = look.getTooltipBounds (tip, { 995, 595 }, area);
    EXPECT_EQ (corner.getBottom(), 596);
    EXPECT_GE (corner.getX(), 4);

    // Long text wraps at 310 pixels: never wider than 348.
    const auto longTip = look.getTooltipBounds (juce::String::repeatedString ("wrap these words ", 30), { 100, 100 }, area);
    EXPECT_LE (longTip.getWidth(), 348);
    EXPECT_GT (longTip.getHeight(), 3 * (lh + 24) / 2);

    // A tiny area holds the tooltip whatever its size.
    const auto tiny = look.getTooltipBounds (tip, { 10, 10 }, { 0, 0, 30, 20 });
    // 30 x 20 less 4 on each side leaves 22 x 12: the margin is kept and the size gives way, even
    // below that of the text.
    EXPECT_EQ (tiny, juce::Rectangle<int> (4, 4, 22, 12));
}

// A button 72 wide has the 70 pixels of face that the lamp needs; one of 71 falls a pixel short.
TEST_F (Look, OnButtonsGetALampFromSeventyPixelsOfFace)
{
    LookAndFeel look;
    const auto lampPixel = [&look] (int width, const juce::String& text) {
        juce::TextButton button (text);
        button.setLookAndFeel (&look);
        button.setToggleState (true, juce::dontSendNotification);
        button.setSize (width, 30);
        const auto image = testing_support::paintedImage (width, 30, [&] (juce::Graphics& g) { button.paintEntireComponent (g, false); });
        button.setLookAndFeel (nullptr);
        return image.getPixelAt (width - 2 - 9, 11);
    };

    // Strong red with little green. An amber such as 0xFFFFC75A has green 199 and does not pass
    // for a lamp.
    const auto isLamp = [] (juce::Colour c) { return c.getRed() > 100 && c.getGreen() < 80; };
    EXPECT_TRUE (isLamp (lampPixel (72, "A")));
    EXPECT_FALSE (isLamp (lampPixel (71, "A")));
    EXPECT_FALSE (isLamp (lampPixel (90, {}))); // icon-only buttons have no room for it
}

//==============================================================================
namespace
{
class Scale : public Look
{
protected:
    /** A real knob's dial, bound to a parameter of the processor. */
    juce::Slider& dial (const char* id)
    {
        // Each knob is held by pointer, so a dial returned earlier stays valid when a later call
        // makes the vector grow.
        knobs.push_back (std::make_unique<Knob> (*proc.params, id, id));
        return knobs.back()->getDial();
    }

    // Declared before knobs, so the knobs are destroyed first, while the parameters they are bound
    // to still exist.
    BrimletProcessor proc;
    std::vector<std::unique_ptr<Knob>> knobs;
};

// Each value is computed from k, not by repeated addition, so errors do not build up; the 1e-9
// keeps the end point when rounding lands just above it. The step must be positive, or the loop
// does not end.
std::vector<double> steps (double from, double to, double step)
{
    std::vector<double> v;
    for (int k = 0; from + k * step <= to + 1e-9; ++k)
        v.push_back (from + k * step);
    return v;
}

void expectValues (const std::vector<double>& actual, const std::vector<double>& expected)
{
    // Stops before the loop, which indexes expected by the length of actual.
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1e-6) << "mark " << i;
}
} // namespace

TEST_F (Scale, LinearRangesStepRoundly)
{
    juce::Slider plain;
    plain.setRange (0.0, 100.0);
    expectValues (scaleValues (plain), steps (0.0, 100.0, 5.0));

    // A default inside replaces the marks near it by its own.
    juce::Slider half;
    half.setRange (0.0, 1.0);
    half.setDoubleClickReturnValue (true, 0.5);
    const auto values = scaleValues (half);
    expectValues (values, steps (0.0, 1.0, 0.05));
    const auto marks = scaleMarks (half, 0.0f);
    for (const auto& m : marks)
        EXPECT_EQ (m.isDefault, std::abs (m.value - 0.5) < 1e-9) << m.value;

    // The processor's percentage knob: default 31 % between two marks.
    auto& mix = dial ("rev_mix");
    // The default takes the place of index 6, only 0.01 away. The next mark, 0.35, is 0.04 away
    // and stays, so the count is still 21.
    auto expected = steps (0.0, 1.0, 0.05);
    expected[6] = 0.31; // 0.30 is too close to it
    expectValues (scaleValues (mix), expected);

    // A default at the minimum adds nothing but marks the minimum.
    auto& layer = dial ("rev_l1");
    expectValues (scaleValues (layer), steps (0.0, 1.0, 0.05));
    EXPECT_TRUE (scaleMarks (layer, 0.0f).front().isDefault);

    // 0 to 18 dB steps by 1; the 10.5 default sits between 10 and 11.
    auto duckSteps = steps (0.0, 18.0, 1.0);
    // 10.5 is half a step from both neighbours, far enough to be added rather than to replace one:
    // it goes in at index 11 and the list grows from 19 to 20.
    duckSteps.insert (duckSteps.begin() + 11, 10.5);
    expectValues (scaleValues (dial ("rev_duck")), duckSteps);
}

TEST_F (Scale, SkewedRangesTakeEqualProportions)
{
    auto& lowCut = dial ("space_hp"); // 60 to 800 Hz, 250 Hz at mid-travel and default
    const auto values = scaleValues (lowCut);
    ASSERT_EQ (values.size(), 21u);
    EXPECT_DOUBLE_EQ (values.front(), 60.0);
    EXPECT_DOUBLE_EQ (values.back(), 800.0);
    EXPECT_NE (std::find (values.begin(), values.end(), 250.0), values.end());

    for (size_t i = 1; i + 1 < values.size(); ++i)
    {
        const double v = values[i];
        // The unit of the second significant digit: for 250, log10 is about 2.4, so s is 10 to the
        // power 2 - 1, which is 10, and v / s is 25, a whole number.
        const double s = std::pow (10.0, std::floor (std::log10 (v)) - 1.0);
        EXPECT_NEAR (v / s, std::round (v / s), 1e-9) << v << " has more than two significant digits";
        const double q = lowCut.valueToProportionOfLength (v);
        EXPECT_NEAR (q * 20.0, std::round (q * 20.0), 0.5) << v << " is not near its twentieth";
    }
}

TEST_F (Scale, BipolarRangesLightFromTheDefault)
{
    auto& output = dial ("sortie"); // -12 to 12 dB, default 0
    const auto values = scaleValues (output);
    expectValues (values, steps (-12.0, 12.0, 1.0));

    // scaleMarks takes a proportion of the travel, not a value: on this linear range 6 dB goes in
    // as 18 / 24 = 0.75.
    const auto lit = [&output] (double value) {
        std::vector<double> on;
        for (const auto& m : scaleMarks (output, (float) output.valueToProportionOfLength (value)))
            if (m.lit)
                on.push_back (m.value);
        return on;
    };
    // Both ends are lit, the default's own mark included: seven marks for 6 dB. At the default
    // itself none is.
    expectValues (lit (6.0), steps (0.0, 6.0, 1.0));
    expectValues (lit (-3.0), steps (-3.0, 0.0, 1.0));
    EXPECT_TRUE (lit (0.0).empty());

    // A range from zero lights from its start; nothing at the minimum.
    auto& mix = dial ("rev_mix");
    // Without this, an empty list would let the loop below pass with nothing checked.
    EXPECT_FALSE (scaleMarks (mix, 0.0f).empty());
    for (const auto& m : scaleMarks (mix, 0.0f))
        EXPECT_FALSE (m.lit);
    // Lighting starts at 0 and not at the default of 0.31, so the marks below the default are lit
    // as well: 11 in all, up to 0.50.
    for (const auto& m : scaleMarks (mix, 0.5f))
        EXPECT_EQ (m.lit, m.value <= 0.5 + 1e-9) << m.value;
}
