#pragma once

#include "core/LinkBus.h"

#include <vector>

namespace pelto::link
{
/** One instance on the bus that could drive this one's ducking. */
struct Source
{
    int slot = -1;
    juce::String name;
    float level = 0.0f; // the slot's latest envelope peak
    bool primary = false; // the slot's kind is 1
};

/** Every live slot but `except` with a name, in slot order. Names come through
    the bus's checked reader: a field that is not well-formed UTF-8 within its
    64 bytes reads as empty, so that slot is left out. */
std::vector<Source> liveSources (const Bus& bus, int except);
} // namespace pelto::link
