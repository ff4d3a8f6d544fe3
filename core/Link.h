#pragma once

#include "core/LinkBus.h"

namespace pelto::link
{
/** The process's one mapping of the user's bus, opened on first use and
    unmapped when the process ends. */
Bus& bus();

/** For test programs only, before anything touches the bus: the process maps
    the user's object name followed by `suffix` instead, and removes that
    object when it ends, so tests never meet a real user's instances. */
void useTestObject (const std::string& suffix);

void setName (int slot, const juce::String& name, int kind) noexcept;
float read (int slot, long long position, long long lag) noexcept;
int findByName (const juce::String& name, int except) noexcept;
} // namespace pelto::link
