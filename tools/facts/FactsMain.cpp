// What a host test needs to know from the plug-in itself: every parameter
// with its default, a factory preset as the plug-in applies it, handed to
// hosts as the preset files their users share, and the values a state an LV2
// host saved gives the plug-in.
//
//   brimlet_facts params
//   brimlet_facts preset <factory preset name> <file.vstpreset> <VST3 class ID>
//                 <LV2 bundle folder> <LV2 plug-in URI>
//   brimlet_facts lv2-state <state file> <LV2 plug-in URI>
//
// Each prints one line per parameter, tab-separated: ID, name, the default
// (normalised, then in the parameter's own unit) and the current value (the
// same two ways); "preset" prints them after applying the preset, "lv2-state"
// after restoring the state the file holds, as the plug-in restores it when
// the host loads that file. The voice pitch default follows the voice profile
// of the calling user, as in the plug-in.

#include "core/Processor.h"
#include "tools/facts/HostPresetFiles.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "brimlet_facts: " << message << std::endl;
    return 1;
}

int usage()
{
    return fail ("usage: brimlet_facts params\n"
                 "       brimlet_facts preset <name> <file.vstpreset> <VST3 class ID> <LV2 bundle> <LV2 URI>\n"
                 "       brimlet_facts lv2-state <state file> <LV2 URI>");
}

juce::String number (double value)
{
    return juce::String (value, 9, false);
}

void printParameters (const juce::AudioProcessor& proc)
{
    for (auto* param : proc.getParameters())
    {
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (param);
        if (ranged == nullptr)
            continue;

        const auto defaultValue = ranged->getDefaultValue();
        const auto value = ranged->getValue();
        std::cout << juce::StringArray { ranged->getParameterID(), ranged->getName (256), number (defaultValue),
                                         number (ranged->convertFrom0to1 (defaultValue)), number (value),
                                         number (ranged->convertFrom0to1 (value)) }
                         .joinIntoString ("\t")
                  << "\n";
    }
}

int factoryPresetNamed (const BrimletProcessor& proc, const juce::String& name)
{
    for (size_t i = 0; i < proc.presets().size(); ++i)
        if (proc.presets()[i].name == name)
            return (int) i;
    return -1;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::StringArray args (argv + 1, argc - 1);

    BrimletProcessor proc;

    if (args.size() == 1 && args[0] == "params")
    {
        printParameters (proc);
        return 0;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();

    if (args.size() == 3 && args[0] == "lv2-state")
    {
        juce::MemoryBlock state;
        if (! HostPresetFiles::readLv2 (cwd.getChildFile (args[1]), args[2], state))
            return fail (args[1] + " holds no state of " + args[2]);
        proc.setStateInformation (state.getData(), (int) state.getSize());
        printParameters (proc);
        return 0;
    }

    if (args.size() != 6 || args[0] != "preset")
        return usage();

    const auto index = factoryPresetNamed (proc, args[1]);
    if (index < 0)
        return fail ("no factory preset is named \"" + args[1] + "\"");

    proc.applyPreset (index);
    juce::MemoryBlock state;
    proc.getStateInformation (state);

    if (! HostPresetFiles::writeVst3 (cwd.getChildFile (args[2]), args[3], state))
        return fail ("could not write " + args[2]);
    if (! HostPresetFiles::writeLv2 (cwd.getChildFile (args[4]), args[5], args[1], state))
        return fail ("could not write " + args[4]);

    printParameters (proc);
    return 0;
}
