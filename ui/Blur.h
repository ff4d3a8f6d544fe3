#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pelto::ui
{
/** A blurred copy of the image: repeated box blurs of the given radius over the
    rows and then the columns, on premultiplied 8-bit ARGB, edges repeated. The
    source is left unchanged; images under 2 pixels across come back unblurred. */
juce::Image fastBlur (const juce::Image& image, int radius, int passes);

/** The two blurred snapshots behind the bypass overlay, taken of the area of
    the component at 0.4 scale; both images are left as they were when the
    snapshot is empty. */
void makeBypassImages (juce::Component& component, juce::Rectangle<int> area, juce::Image& light, juce::Image& heavy);
} // namespace pelto::ui
