#pragma once

#include "ui/SnapSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarven::autodraw
{
/** A press or release of the left button that is not the menu click (right
    button or control held). The automation views act only on such a click,
    and only when press and release land on the same target. */
inline bool isLeftClick (const juce::MouseEvent& e) noexcept
{
    return e.mods.isLeftButtonDown() && ! pelto::ui::SnapSlider::isPopupClick (e);
}
} // namespace tarven::autodraw
