#pragma once

#include "autodraw/Side.h"
#include "core/Processor.h"
#include "editor/BrimletPanel.h"
#include "ui/ScaledEditor.h"

/** The plug-in window: Brimlet's panel in the scaling shell. The automation
    side attachment comes last, on the finished shell. */
class BrimletEditor : public pelto::ui::ScaledEditor<BrimletPanel>
{
public:
    explicit BrimletEditor (BrimletProcessor& owner);
    ~BrimletEditor() override;

    /** The width of the automation drawer when it is open, in design units. */
    static constexpr int drawerWidth = 290;

    tarven::autodraw::Side side; // last: built on the finished shell, gone first

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrimletEditor)
};
