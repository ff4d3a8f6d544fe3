#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace pelto::ui
{
/** A picture of a component's unchanging background, painted once at the
    pixel scale it is shown at and drawn from then on until its size, scale
    or key (the theme) changes. Two scales are kept, the window's and that of
    the bypass snapshot. */
class BackgroundCache
{
public:
    /** Draws the w x h picture that paint makes (in the units of g), from the
        cache when it holds one for the context's scale, size and key. */
    void draw (juce::Graphics& g, int w, int h, int key, const std::function<void (juce::Graphics&)>& paint);

    /** Forgets the pictures. */
    void clear();

private:
    struct Entry
    {
        juce::Image image;
        int w = 0, h = 0, key = 0;
        float scale = 0.0f;
        juce::uint32 lastUse = 0;
    };

    Entry entries[2];
    juce::uint32 uses = 0;
};
} // namespace pelto::ui
