#pragma once

#include "ui/Panel.h"

/** Brimlet's main panel: the maker's frame with Brimlet's title, without the
    frame's key-source strip, voice scan, voice/scope header and Mix/Output
    column, which this product does not use. */
class BrimletPanel : public pelto::ui::Panel
{
public:
    explicit BrimletPanel (pelto::ProcessorBase& processor);
    ~BrimletPanel() override;

private:
    JUCE_DECLARE_NON_COPYABLE (BrimletPanel)
};
