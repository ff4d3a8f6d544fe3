/*
 * Joins a rotary dial, an editable number and a painted name into one control for a parameter. The
 * slider attachment carries values between dial and parameter, and each dial change copies the
 * parameter's own text into the label. Typed text goes to the parameter through applyTypedValue,
 * and the label is then rewritten from the parameter whatever the outcome. The layout in resized
 * and the name's place in paint rest on the same band heights and must stay in step.
 */
#include "ui/Knob.h"

#include "ui/AzertyNumberFilter.h"
#include "ui/Lettering.h"
#include "ui/PaintKit.h"
#include "ui/Palette.h"
#include "ui/TypedValue.h"

namespace pelto::ui
{
namespace
{
constexpr int bandHeight = 52, nameHeight = 24, labelWidth = 110, dialMax = 140;
} // namespace

Knob::Knob (juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::String name)
    : parameterId (id), displayName (std::move (name))
{
    constexpr float pi = juce::MathConstants<float>::pi;
    dial.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    dial.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Angles run clockwise from the top: 225 to 495 degrees, a 270-degree sweep with its middle
    // straight up. The dial stops at its ends instead of wrapping.
    dial.setRotaryParameters (1.25f * pi, 2.75f * pi, true);
    dial.setMouseDragSensitivity (220);
    addAndMakeVisible (dial);

    // JUCE's attachment asserts on an unknown id: a knob without its
    // parameter is simply bound to nothing.
    parameter = tree.getParameter (parameterId);
    if (parameter != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, parameterId, dial);

    dial.getProperties().set ("param", parameterId);

    // Set after the attachment, which installs a reset value of its own. The default is normalised
    // while the dial works in real units, so on a linear range of -60 to 0 a default of 0.5
    // becomes -30.
    if (parameter != nullptr)
        dial.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()),
                                        juce::ModifierKeys::altModifier);

    // The slider calls its listeners before this, so the attachment has already updated the
    // parameter whose text showValue reads.
    dial.onValueChange = [this] {
        showValue();
        repaint();
    };

    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setColour (juce::Label::textColourId, vx::plateInk);
    // One click opens the editor, and losing focus keeps the typed text rather than discarding it.
    valueLabel.setEditable (true, true, false);
    valueLabel.setMouseCursor (juce::MouseCursor::IBeamCursor);
    // The label makes a new editor for each edit, so this setup is repeated every time. The filter
    // is shared, hence false: the editor must not delete it.
    valueLabel.onEditorShow = [this] {
        if (auto* editor = valueLabel.getCurrentTextEditor())
        {
            editor->setFont (kit::semi (17.55f));
            editor->setJustification (juce::Justification::centred);
            editor->setInputFilter (&AzertyNumberFilter::get(), false);
            editor->selectAll();
        }
    };
    valueLabel.onTextChange = [this] { valueTyped(); };
    addAndMakeVisible (valueLabel);

    showValue();
    valueLabel.setFont (kit::bold (17.84f));

    setInterceptsMouseClicks (false, true);
}

// The attachment goes first, while the dial it listens to still exists.
Knob::~Knob()
{
    attachment.reset();
}

void Knob::setTexts (const juce::String& name, const juce::String& help, bool french)
{
    shownName = name;
    dial.setTooltip (help);
    valueLabel.setTooltip (typingHint (french));
    repaint();
}

juce::String Knob::typingHint (bool french)
{
    // Split before "faut" because f is a hex digit and would be read into the escape.
    return french ? juce::String::fromUTF8 ("Clique pour taper une valeur \xc2\xb7 double-clic sur le potard = valeur par d\xc3\xa9" "faut")
                  : juce::String::fromUTF8 ("Click to type a value \xc2\xb7 double-click the knob = default value");
}

void Knob::showValue()
{
    // Setting the text would close an open editor, so a parameter moving during typing would lose
    // the entry.
    if (parameter != nullptr && ! valueLabel.isBeingEdited())
        valueLabel.setText (parameter->getCurrentValueAsText(), juce::dontSendNotification);
}

void Knob::valueTyped()
{
    if (parameter == nullptr)
        return;

    applyTypedValue (*parameter, valueLabel.getText());

    // A rejected entry goes back to the value, an accepted one shows the parameter's own text.
    showValue();
    repaint();
}

void Knob::lookAndFeelChanged()
{
    // The theme change protocol ends with a look-and-feel change: the label's
    // ink follows the new plates.
    valueLabel.setColour (juce::Label::textColourId, vx::plateInk);
}

// Only points that a visible child accepts count as hits; clicks on the painted name or the gaps
// pass to whatever lies behind.
bool Knob::hitTest (int x, int y)
{
    for (auto* child : getChildren())
        if (child->isVisible() && child->getBounds().contains (x, y) && child->hitTest (x - child->getX(), y - child->getY()))
            return true;
    return false;
}

void Knob::resized()
{
    const int w = getWidth(), h = getHeight();
    const int band = juce::jmin (h, bandHeight), top = h - band;
    const int nameH = juce::jmin (h, nameHeight);

    const int lw = juce::jmin (w, labelWidth);
    valueLabel.setBounds ((w - lw) / 2, top + nameH, lw, band - nameH);

    // The dial is a square bounded by the space above the band, the width and dialMax. At 100 by
    // 200, top is 148 and d is 100, so it spans y 46 to 146. A knob no taller than the band has no
    // dial.
    const int d = juce::jmin (top, w, dialMax);
    dial.setBounds (w / 2 - d / 2, top - 2 * (d / 2) - 2, d, d);
}

juce::Font Knob::nameFont (float size)
{
    return kit::bold (kit::grownSize (size));
}

Knob::NameFit Knob::fitName (const juce::String& upperName, float availableWidth)
{
    const float chars = (float) upperName.length();
    for (int step = 0;; ++step)
    {
        // Size and letter spacing shrink together: step 2 tries 14.5 with 1.0, and from step 7, at
        // size 12, the spacing is zero.
        const float size = 15.5f - 0.5f * (float) step;
        const float tracking = juce::jmax (0.0f, 1.4f - 0.2f * (float) step);
        const bool fits = nameFont (size).getStringWidthFloat (upperName) + chars * tracking <= availableWidth;
        // Size 10 is returned even when the name is still too wide, which ends the loop. A
        // rounding residue in the spacing is cleared to exactly zero.
        if (fits || size <= 10.0f)
            return { size, tracking < 1.0e-4f ? 0.0f : tracking };
    }
}

void Knob::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float band = juce::jmin (h, (float) bandHeight), nameH = juce::jmin (h, (float) nameHeight);
    const juce::Rectangle<float> area (0.0f, h - band, w, nameH);

    const auto text = upper (shownName);
    // Keeps two pixels free on each side of the centred name.
    const auto fit = fitName (text, w - 4.0f);
    g.setFont (nameFont (fit.size));
    g.setColour (vx::plateInk);
    drawSpaced (g, text, area, juce::Justification::centred, fit.tracking);
}
} // namespace pelto::ui
