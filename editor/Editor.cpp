#include "editor/Editor.h"

BrimletEditor::BrimletEditor (BrimletProcessor& owner) : pelto::ui::ScaledEditor<BrimletPanel> (owner, 1000, 780)
{
    // The automation side attachment is built and attached here, last, on the
    // finished shell: it gives its drawer to sideDrawer (drawerWidth wide)
    // and may widen the window by it.
}

// The automation side attachment goes first, before the shell's members.
BrimletEditor::~BrimletEditor() = default;

juce::AudioProcessorEditor* BrimletProcessor::createEditor()
{
    return new BrimletEditor (*this);
}
