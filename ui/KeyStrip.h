#pragma once

#include "core/ProcessorBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace pelto::ui
{
/** The frame's key-source strip along the header: which other instance's
    voice this one ducks under. Holds its place in the frame; this product
    keeps it hidden. */
class KeyStrip : public juce::Component
{
public:
    explicit KeyStrip (ProcessorBase& processor);
    ~KeyStrip() override;

    /** Brings the strip's list and state up to date; force redoes it even
        when nothing seems to have changed. */
    void refresh (bool force);

    /** Language of the strip's texts. */
    bool french = false;

private:
    ProcessorBase& processor;

    JUCE_DECLARE_NON_COPYABLE (KeyStrip)
};
} // namespace pelto::ui
