#include "ui/PillSlider.h"

#include "ui/AzertyNumberFilter.h"
#include "ui/Metal.h"
#include "ui/PaintKit.h"
#include "ui/Palette.h"
#include "ui/Themes.h"

namespace pelto::ui
{
namespace
{
juce::Font pillFont()
{
    return kit::bold (17.26f);
}

/** Cuts a closing field off from the slider: no key or focus callback of it
    can reach the slider any more, and it has given away the focus. */
void detach (juce::TextEditor& field)
{
    field.onReturnKey = nullptr;
    field.onEscapeKey = nullptr;
    field.onFocusLost = nullptr;
    field.setInputFilter (nullptr, false);
    if (auto* parent = field.getParentComponent())
        parent->removeChildComponent (&field);
}
} // namespace

PillSlider::PillSlider()
    : SnapSlider (juce::Slider::LinearBar, juce::Slider::NoTextBox)
{
}

PillSlider::~PillSlider()
{
    if (editor != nullptr)
        detach (*editor);
    editor.reset();
}

void PillSlider::setCaption (const juce::String& text)
{
    caption = text;
    repaint();
}

juce::Rectangle<float> PillSlider::valueHalf() const
{
    const int w = getWidth(), h = getHeight();
    return { (float) (w / 2) + 4.0f, 4.0f, (float) juce::jmax (juce::jmax (w - w / 2, 0) - 8, 0),
             (float) juce::jmax (h - 8, 0) };
}

juce::TextEditor* PillSlider::getEditor() const noexcept
{
    // A closed field waits for its deletion off the slider.
    return editor != nullptr && editor->getParentComponent() == this ? editor.get() : nullptr;
}

void PillSlider::mouseDown (const juce::MouseEvent& e)
{
    if (! isPopupClick (e) && onTypedValue != nullptr && e.getNumberOfClicks() == 1 && valueHalf().contains (e.position))
    {
        pending = true;
        return;
    }
    SnapSlider::mouseDown (e);
}

void PillSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (pending)
    {
        if (e.getDistanceFromDragStart() < dragThreshold)
            return;
        pending = false;
        SnapSlider::mouseDown (e.withNewPosition (e.mouseDownPosition));
    }

    if (isEnabled())
        SnapSlider::mouseDrag (e);
}

void PillSlider::mouseUp (const juce::MouseEvent& e)
{
    if (pending)
    {
        pending = false;
        openEditor();
        return;
    }
    SnapSlider::mouseUp (e);
}

void PillSlider::openEditor()
{
    // Called from a mouse release, never from the old field's own callbacks,
    // so a field still held can go at once.
    if (editor != nullptr)
        detach (*editor);
    editor = std::make_unique<juce::TextEditor>();

    auto& field = *editor;
    field.setFont (pillFont());
    field.setJustification (juce::Justification::centredRight);
    field.setText (getTextFromValue (getValue()), false);
    field.setInputFilter (&AzertyNumberFilter::get(), false);
    field.setBounds (valueHalf().toNearestInt());
    field.onReturnKey = [this] { closeEditor (true); };
    field.onEscapeKey = [this] { closeEditor (false); };
    field.onFocusLost = [this] { closeEditor (true); };

    addAndMakeVisible (field);
    field.selectAll();
    field.grabKeyboardFocus();
}

void PillSlider::closeEditor (bool commit)
{
    auto* field = getEditor();
    if (field == nullptr)
        return;

    const auto text = field->getText();

    // The field is inside its own key or focus callback: cut it off now and
    // delete it on the next turn of the message loop, that very field only -
    // a new one may have been opened by then.
    detach (*field);
    juce::MessageManager::callAsync ([slider = SafePointer<PillSlider> (this), closed = SafePointer<juce::TextEditor> (field)] {
        if (slider == nullptr || closed == nullptr || slider->editor.get() != closed.getComponent())
            return;
        slider->editor.reset();
        slider->repaint();
    });
    repaint();

    if (commit && onTypedValue != nullptr)
        onTypedValue (text);
}

void PillSlider::resized()
{
    SnapSlider::resized();
    if (auto* field = getEditor())
        field->setBounds (valueHalf().toNearestInt());
}

void PillSlider::paint (juce::Graphics& g)
{
    const float w = (float) juce::jmax (getWidth() - 2, 0), h = (float) juce::jmax (getHeight() - 2, 0);
    const float pos = 9.0f + (float) valueToProportionOfLength (getValue()) * (w - 16.0f);

    kit::fill (g, 1.0f, 1.0f, w, h, 9.0f, vx::well);
    kit::fill (g, 4.0f, 4.0f, pos - 7.0f, h - 6.0f, 6.0f, vx::accent.withAlpha ((juce::uint8) 0x29));
    kit::outline (g, 1.5f, 1.5f, w - 1.0f, h - 1.0f, 9.0f, 1.2f, kit::black (0xBF));
    kit::strip (g, 10.0f, 2.4f, w - 18.0f, 1.2f, kit::black (0x80));
    kit::strip (g, 10.0f, h - 1.4f, w - 18.0f, 1.2f, kit::white (0x24));

    const bool hover = kit::hovered (*this);
    fillMetal (g, { pos - 6.0f, 5.0f, 12.0f, h - 8.0f }, 3.0f, themed (hover ? 0xFFFFFFFF : 0xFFECEAE4), themed (0xFF8F8D88), 0.0f);
    kit::outline (g, pos - 5.5f, 5.5f, 11.0f, h - 9.0f, 3.0f, 1.2f, kit::black (0xBF));
    kit::strip (g, pos - 3.0f, 6.4f, 6.0f, 1.2f, kit::white (0x47));
    kit::strip (g, pos - 3.0f, h - 5.4f, 6.0f, 1.2f, kit::black (0x59));

    g.setFont (pillFont());
    const float textW = juce::jmax (w - 20.0f, 0.0f);
    g.setColour (vx::text2);
    g.drawText (caption, juce::Rectangle<float> (21.0f, 1.0f, textW, h), juce::Justification::centredLeft, true);
    g.setColour (vx::text);
    g.drawText (getTextFromValue (getValue()), juce::Rectangle<float> (1.0f, 1.0f, textW, h), juce::Justification::centredRight, true);
}
} // namespace pelto::ui
