#pragma once

#include "core/Processor.h"
#include "support/FrameProbes.h"
#include "support/TempHome.h"
#include "support/ThemeReset.h"
#include "ui/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace testing_support
{
/** What a test of the frame stands on: JUCE's GUI, a private home, theme 0,
    the frame's clock and mouse in the test's hands, a processor and a look. */
struct FrameWorld
{
    const juce::ScopedJuceInitialiser_GUI gui;
    TempHome home;
    ThemeReset theme;
    FrameProbes probes;
    BrimletProcessor proc;
    pelto::ui::LookAndFeel look;
};
} // namespace testing_support
