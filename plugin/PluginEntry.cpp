/*
 * Creates the plug-in's processor and notes it per thread; the first take on that thread returns
 * it and leaves null.
 */
#include "core/Processor.h"
#include "plugin/CreatedProcessor.h"

namespace
{
thread_local juce::AudioProcessor* lastCreated = nullptr;
}

juce::AudioProcessor* brimlet_plugin::takeCreatedProcessor() noexcept
{
    return std::exchange (lastCreated, nullptr);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    lastCreated = new BrimletProcessor();
    return lastCreated;
}
