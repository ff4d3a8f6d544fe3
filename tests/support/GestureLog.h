#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace testing_support
{
/** Listens to one parameter and records its change gestures the way a host
    sees them: how many began and ended, how deep they nested, and which of
    them carried value changes. */
class GestureLog : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureLog (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureLog() override { parameter.removeListener (this); }

    int begun = 0, ended = 0, deepest = 0;
    int changingGestures = 0;    // gestures inside which the value changed
    int changesOutside = 0;      // value changes outside any gesture

    /** No gesture open, none nested, and every change inside exactly one of them. */
    bool tidy() const { return begun == ended && deepest <= 1 && changesOutside == 0; }

    void clear() { begun = ended = deepest = changingGestures = changesOutside = 0; }

private:
    void parameterValueChanged (int, float) override
    {
        if (depth == 0)
            ++changesOutside;
        else if (! changedInThisGesture)
        {
            changedInThisGesture = true;
            ++changingGestures;
        }
    }

    void parameterGestureChanged (int, bool starting) override
    {
        if (starting)
        {
            ++begun;
            deepest = juce::jmax (deepest, ++depth);
            changedInThisGesture = false;
        }
        else
        {
            ++ended;
            --depth;
        }
    }

    juce::AudioProcessorParameter& parameter;
    int depth = 0;
    bool changedInThisGesture = false;
};
} // namespace testing_support
