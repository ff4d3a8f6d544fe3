#include "editor/Editor.h"

BrimletEditor::BrimletEditor (BrimletProcessor& owner)
    : pelto::ui::ScaledEditor<BrimletPanel> (owner, 1000, 780), side (owner)
{
    // Last, on the finished shell: the drawer becomes the side drawer and may
    // widen the window by it.
    side.attach (*this, panel, baseWidth, drawerWidth);
}

// The automation side attachment goes first, before the shell's members.
BrimletEditor::~BrimletEditor() = default;

juce::AudioProcessorEditor* BrimletProcessor::createEditor()
{
    return new BrimletEditor (*this);
}
