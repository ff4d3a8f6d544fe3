/*
 * Fills the pointer table in `kIds` order; one missing ID leaves a null entry and makes
 * `attached()` false.
 */
#include "core/EngineParams.h"

bool EngineParams::attach (const juce::AudioProcessorValueTreeState& tree)
{
    found = true;
    for (size_t i = 0; i < values.size(); ++i)
    {
        values[i] = tree.getRawParameterValue (kIds[i]);
        found = found && values[i] != nullptr;
    }
    return found;
}
