#include "editor/BrimletPanel.h"

BrimletPanel::BrimletPanel (pelto::ProcessorBase& processor)
    : pelto::ui::Panel (processor, { "Brimlet", "Brimlet" }, {}, 1000, 780, false)
{
    keyStrip.setVisible (false);
    controls.scanButton.setVisible (false);
    controls.voiceLabel.setVisible (false);
    showVoiceHeader = false;
    repaint();
    padLeft = padTop = padRight = padBottom = 0;
    hideOutputColumn = true;
    if (mixKnob != nullptr)
        mixKnob->setVisible (! hideOutputColumn);
    if (outputKnob != nullptr)
        outputKnob->setVisible (! hideOutputColumn);
    resized();
}

BrimletPanel::~BrimletPanel() = default;
