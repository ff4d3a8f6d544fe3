#pragma once

#include <juce_core/juce_core.h>

/** Preset files as hosts share them, holding one plug-in state: the file a
    VST3 host lists among a plug-in's presets, and an LV2 preset bundle; and
    the state an LV2 host saved. */
namespace HostPresetFiles
{
/** A ".vstpreset" file: the header with the processor's class ID (32 hex
    digits), the state as the component's chunk, and the chunk list. */
bool writeVst3 (const juce::File& file, const juce::String& classId, const juce::MemoryBlock& state);

/** An LV2 bundle folder with its manifest and one preset labelled `label`
    for the plug-in `pluginUri`, whose state carries `state` under the key
    the plug-in's LV2 side restores it from. */
bool writeLv2 (const juce::File& bundle, const juce::String& pluginUri, const juce::String& label,
               const juce::MemoryBlock& state);

/** The plug-in state in an LV2 state file a host wrote (Turtle, as in a
    preset bundle or a host's saved session), read from the key the plug-in
    saves it under; false when the file holds none. */
bool readLv2 (const juce::File& stateFile, const juce::String& pluginUri, juce::MemoryBlock& state);
} // namespace HostPresetFiles
