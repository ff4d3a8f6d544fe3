// The look as a whole: construction, JUCE's colour ids, the cursor rule,
// alert windows, popup menus, combo boxes and tooltips. Buttons and sliders
// are in their own files.

#include "ui/LookAndFeel.h"

#include "ui/EyeMark.h"
#include "ui/Icons.h"
#include "ui/Metal.h"
#include "ui/PaintKit.h"
#include "ui/Palette.h"
#include "ui/Themes.h"

#include <cmath>

namespace pelto::ui
{
LookAndFeel::LookAndFeel()
{
    // refreshColours copies the palette's colours as they stand, so the theme is applied first; in
    // the other order the ids would keep the values from before it.
    applyThemePalette();
    refreshColours();
}

LookAndFeel::~LookAndFeel() = default;

void LookAndFeel::refreshColours()
{
    // Built anew on every call so that it picks up the palette's present colours. A static table
    // would hold on to those of the first call and ignore later theme changes.
    const struct
    {
        int id;
        juce::Colour colour;
    } table[] = {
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

    for (const auto& entry : table)
        setColour (entry.id, entry.colour);
}

// The test is by type, so classes derived from Button, toggles included, get the hand as well.
// Other components keep the cursor JUCE gives them.
juce::MouseCursor LookAndFeel::getMouseCursorFor (juce::Component& component)
{
    if (dynamic_cast<juce::Button*> (&component) != nullptr || dynamic_cast<juce::ComboBox*> (&component) != nullptr)
        return juce::MouseCursor::PointingHandCursor;
    return juce::LookAndFeel_V4::getMouseCursorFor (component);
}

//==============================================================================
int LookAndFeel::getAlertWindowButtonHeight()
{
    return 40;
}

juce::Font LookAndFeel::getAlertWindowTitleFont()
{
    return kit::bold (21.0f);
}

juce::Font LookAndFeel::getAlertWindowMessageFont()
{
    return kit::semi (17.84f);
}

juce::Font LookAndFeel::getAlertWindowFont()
{
    return kit::semi (17.55f);
}

void LookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& window, const juce::Rectangle<int>& /*textArea*/,
                                juce::TextLayout& layout)
{
    const float w = (float) window.getWidth(), h = (float) window.getHeight();

    g.fillAll (themed (0xFF131416));
    fillMetal (g, { 0.0f, 0.0f, w, h }, 0.0f, themed (0xFF26272A), themed (0xFF131416), 0.7f);

    g.setColour (vx::line2);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 1.5f);

    // The short accent bar starts at 1.5, right below the top outline, which is 1.5 thick and
    // drawn inside the bounds.
    g.setColour (vx::accent.withAlpha ((juce::uint8) 0xE6));
    g.fillRect (20.0f, 1.5f, 56.0f, 2.0f);

    // The maker's eye stands in for JUCE's icon: small in the corner without one.
    const bool withIcon = window.getAlertType() != juce::MessageBoxIconType::NoIcon;
    const float cx = withIcon ? 44.0f : w - 36.0f;
    const float cy = withIcon ? 64.0f : 28.0f;
    const float size = withIcon ? 30.0f : 15.0f;
    // The pupil is asked for with the same centre and size that the mark is then painted with;
    // keep the two calls in step.
    const auto pupil = liveLook (window, "tarvenEye", cx, cy, size);
    const auto accent = vx::accent;
    paintTarvenMark (g, cx, cy, size, 3.0f, &accent, pupil);

    // The text starts further right when the large eye stands at the left. The box height follows
    // getAlertWindowButtonHeight: a window 200 high leaves 200 - 40 - 20 = 140 for the text.
    const float x0 = withIcon ? 81.0f : 1.0f;
    g.setColour (window.findColour (juce::AlertWindow::textColourId));
    layout.draw (g, { x0, 30.0f, w - 2.0f, h - (float) getAlertWindowButtonHeight() - 20.0f });
}

//==============================================================================
juce::Font LookAndFeel::getPopupMenuFont()
{
    return kit::semi (17.84f);
}

//==============================================================================
void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool /*isButtonDown*/, int /*buttonX*/,
                                int /*buttonY*/, int /*buttonW*/, int /*buttonH*/, juce::ComboBox& box)
{
    // One pixel is left free on each side, and a box smaller than that gives 0 rather than a
    // negative size. The corner radius is 28 % of the inner height up to 8: a box 24 high has H =
    // 22 and r = 6.16.
    const float W = (float) juce::jmax (width - 2, 0), H = (float) juce::jmax (height - 2, 0);
    const float r = juce::jmin (0.28f * H, 8.0f);

    kit::fill (g, 1.0f, 1.0f, W, H, r, kit::hovered (box) ? themed (0xFF17181B) : vx::well);
    kit::outline (g, 1.5f, 1.5f, W - 1.0f, H - 1.0f, r, 1.2f, kit::black (0xBF));
    // A dark line along the top and a light one along the bottom make the box look sunken. Both
    // start after the corner radius and end before the other, so they stay off the rounded
    // corners.
    kit::strip (g, r + 1.0f, 2.4f, W - 2.0f * r, 1.2f, kit::black (0x80));
    kit::strip (g, r + 1.0f, H - 1.4f, W - 2.0f * r, 1.2f, kit::white (0x24));

    drawSoftIcon (g, "chevronD", { (float) width - 26.0f, (float) height / 2.0f - 8.0f, 16.0f, 16.0f }, vx::accent);
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox& /*box*/)
{
    return kit::bold (17.84f);
}

void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label keeps its own font and justification, so they are set here with its bounds and not
    // while the box is drawn. The right side is kept shorter for the arrow.
    label.setBounds (8, 0, box.getWidth() - 30, box.getHeight());
    label.setFont (getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centred);
}

juce::PopupMenu::Options LookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    auto options = juce::LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label);
    // A box without the property yields an empty var, which converts to false, so ordinary combo
    // boxes keep JUCE's options unchanged.
    if (! (bool) box.getProperties()["preset"])
        return options;

    // The iterator also walks into submenus, so their items count too. Separators and section
    // headers have id 0 and are left out.
    int items = 0;
    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu(), true); it.next();)
        if (it.getItem().itemID != 0)
            ++items;

    // With the limit at 13, a list of 13 items still opens as one column and a list of 14 may use
    // up to three.
    if (items <= presetListSingleColumnMax)
        return options;

    // Each call returns a changed copy, so the target and the other settings from the base class
    // are carried along.
    return options.withMaximumNumColumns (3)
        .withStandardItemHeight (24)
        .withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::downwards);
}

//==============================================================================
juce::AttributedString LookAndFeel::tipText (const juce::String& text)
{
    // Font, wrapping and line spacing all affect the measured size. getTooltipBounds and
    // drawTooltip both take their text from here, so a change to any of them reaches both.
    juce::AttributedString s;
    s.append (text, kit::semi (16.97f), vx::text);
    s.setJustification (juce::Justification::left);
    s.setWordWrap (juce::AttributedString::byWord);
    s.setLineSpacing (2.0f);
    return s;
}

juce::Rectangle<int> LookAndFeel::getTooltipBounds (const juce::String& text, juce::Point<int> mouse,
                                                    juce::Rectangle<int> area)
{
    juce::TextLayout layout;
    // Text wraps at 310 pixels, and the box is then shrunk to the width really used.
    layout.createLayout (tipText (text), 310.0f);
    const int lw = (int) std::ceil (layout.getWidth()), lh = (int) std::ceil (layout.getHeight());
    // The padding must fit the insets in drawTooltip, which lays the text out again at the box
    // width less 30. Text 200 wide gives a box of 238 and a second layout at 208; the 8 spare
    // pixels keep rounding from breaking a line that fitted here. Opened to the left, that box
    // starts 252 before the mouse and ends 14 short of it.
    const int tw = lw + 38, th = lh + 24;

    // Open away from the nearer edge: left of the mouse in the area's right half.
    int x = area.getX() + area.getWidth() / 2 < mouse.x ? mouse.x - lw - 52 : mouse.x + 20;
    int y = mouse.y + 22;

    const juce::Rectangle<int> inner (area.getX() + 4, area.getY() + 4, juce::jmax (area.getWidth() - 8, 0),
                                      juce::jmax (area.getHeight() - 8, 0));
    // In an area from 0 to 800 the inner part runs from 4 to 796, so a box 238 wide may start
    // anywhere from 4 to 558. The inner jmax keeps the upper limit from falling below the lower
    // one when the box is too big; it then starts at the margin and the return line cuts its size
    // to the inner area.
    x = juce::jlimit (inner.getX(), inner.getX() + juce::jmax (inner.getWidth() - tw, 0), x);
    y = juce::jlimit (inner.getY(), inner.getY() + juce::jmax (inner.getHeight() - th, 0), y);
    return { x, y, juce::jmin (tw, inner.getWidth()), juce::jmin (th, inner.getHeight()) };
}

void LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const float w = (float) width, h = (float) height;
    kit::fill (g, 0.5f, 0.5f, w - 1.0f, h - 1.0f, 10.0f, themed (0xF5121315));
    kit::outline (g, 1.0f, 1.0f, w - 2.0f, h - 2.0f, 10.0f, 1.4f, vx::accent.withAlpha ((juce::uint8) 0x8C));

    juce::TextLayout layout;
    // The width matches the 15 pixel inset on both sides of the drawing rectangle below.
    layout.createLayout (tipText (text), w - 30.0f);
    layout.draw (g, { 15.0f, 11.0f, w - 30.0f, h - 22.0f });
}
} // namespace pelto::ui
