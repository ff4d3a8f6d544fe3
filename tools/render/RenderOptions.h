#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace brimlet_tools
{
/** The renderer's command line, checked: every option known, every value
    whole and in its range, the three files named. */
struct RenderOptions
{
    juce::String plugin, in, out;
    int block = 512;
    double tempo = 120.0;
    double tailSeconds = 4.0;
    juce::StringArray params;   // "<ID or name>=<value>", read by OwnUnitParameters
    bool help = false;

    /** The options, or nothing with `error` filled. "--help" anywhere asks for the help alone. */
    static std::optional<RenderOptions> parse (const juce::StringArray& args, juce::String& error);

    /** The options' part of the help. */
    static juce::String usage();
};
} // namespace brimlet_tools
