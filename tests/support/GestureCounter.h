/*
 * Registers as a listener on the processor and tallies gesture starts by parameter ID, so counts
 * cover only what happens between construction and destruction. The processor must outlive the
 * counter, whose destructor unregisters it.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace testing_support
{
/** Counts the change gestures begun on each parameter of a processor while it
    is alive. */
class GestureCounter : private juce::AudioProcessorListener
{
public:
    explicit GestureCounter (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureCounter() override { processor.removeListener (this); }

    int begun (const juce::String& id) const
    {
        // Looks up without inserting, so asking about an untouched parameter gives 0 and adds no
        // entry.
        const auto found = counts.find (id);
        return found == counts.end() ? 0 : found->second;
    }

    int total() const
    {
        int sum = 0;
        for (const auto& entry : counts)
            sum += entry.second;
        return sum;
    }

private:
    // Both are pure virtual in the listener, so they need bodies even though they count nothing.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        // The index becomes an ID here; a parameter of a type without one is skipped.
        if (auto* p = dynamic_cast<juce::HostedAudioProcessorParameter*> (processor.getParameters()[index]))
            ++counts[p->getParameterID()];
    }

    juce::AudioProcessor& processor;
    std::map<juce::String, int> counts;
};
} // namespace testing_support
