#pragma once

#include "core/Processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace testing_support
{
/** A real Brimlet processor that counts the preset hooks, can hand out an
    extra snapshot text, and reads and sets parameters in their own units. */
class ProbedProcessor : public BrimletProcessor
{
public:
    void beforePresetApplied (int index) override
    {
        ++beforeCalls;
        hookIndex = index;
    }

    void afterPresetApplied (int index) override
    {
        ++afterCalls;
        hookIndex = index;
    }

    void afterUserPresetLoaded() override { ++loadedCalls; }

    juce::String presetExtraSnapshot() const override { return extra; }
    void presetExtraRestore (const juce::String& text) override { restoredExtras.add (text); }

    juce::RangedAudioParameter& param (const juce::String& id) const
    {
        auto* p = params->getParameter (id);
        jassert (p != nullptr);
        return *p;
    }

    float unit (const juce::String& id) const
    {
        auto& p = param (id);
        return p.convertFrom0to1 (p.getValue());
    }

    void setUnit (const juce::String& id, float value) const
    {
        auto& p = param (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    /** Every parameter's normalised value by ID. */
    std::map<juce::String, float> values() const
    {
        std::map<juce::String, float> all;
        for (auto* p : getParameters())
            all[dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID()] = p->getValue();
        return all;
    }

    int beforeCalls = 0;
    int afterCalls = 0;
    int loadedCalls = 0;
    int hookIndex = -100;
    juce::String extra;
    juce::StringArray restoredExtras;
};

/** Whether two settings from values() agree to within a millionth (a value
    set again comes back through its range's conversion). */
inline ::testing::AssertionResult sameValues (const std::map<juce::String, float>& actual,
                                              const std::map<juce::String, float>& expected)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "different parameter sets";
    for (const auto& [id, value] : expected)
    {
        const auto found = actual.find (id);
        if (found == actual.end() || std::abs (found->second - value) > 1e-6f)
            return ::testing::AssertionFailure() << id << ": " << (found == actual.end() ? NAN : found->second)
                                                 << ", expected " << value;
    }
    return ::testing::AssertionSuccess();
}
} // namespace testing_support
