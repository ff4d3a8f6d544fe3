#pragma once

#include "autodraw/HereList.h"
#include "core/AutoRec.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarven::autodraw
{
/** The side drawer right of the panel: the REC plate that arms the recorder,
    a status line saying what the recorder does, the "Play back" plate switch
    bound to the recorder's play-back flag, and the passage list. */
class Drawer : public juce::Component,
               public juce::SettableTooltipClient,
               public juce::Timer
{
public:
    explicit Drawer (AutoRec& recorder);
    ~Drawer() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    /** Re-texts the switch and the drawer in a language. */
    void setFrench (bool f);

    /** The REC plate's hit box, in the drawer's integer coordinates. */
    bool inRecPlate (juce::Point<int> p) const;

    /** The status line for the recorder's state at `nowMs` on its clock. */
    static juce::String statusText (const AutoRec& rec, bool french, double nowMs);

    HereList list;
    AutoRec& rec;
    juce::ToggleButton playBack;
    bool french = false;
    juce::String lastTip;
    juce::String paintedLook; // the plate and status line as last painted

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Drawer)
};
} // namespace tarven::autodraw
