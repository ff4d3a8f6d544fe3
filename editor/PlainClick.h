#pragma once

#include "ui/SnapSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A release that ends a plain left click: the left button, not the
    parameter menu's click (right button or control held), and no drag
    between press and release. Only such a release may act. */
inline bool isPlainLeftClick (const juce::MouseEvent& e) noexcept
{
    return e.mods.isLeftButtonDown() && ! pelto::ui::SnapSlider::isPopupClick (e) && ! e.mouseWasDraggedSinceMouseDown();
}
