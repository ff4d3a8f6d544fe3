#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace pelto
{
/** One factory preset: its names, the values (in each parameter's own unit)
    that differ from the defaults, and whether the list hides it. */
struct Preset
{
    juce::String name;
    juce::String nameFr;
    std::vector<std::pair<juce::String, float>> values;
    bool hidden = false;
};
} // namespace pelto
