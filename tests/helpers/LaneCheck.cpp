// Reads a saved plug-in state and prints what its automation recorder holds:
//
//   brimlet_lane_check <state.bin> [host log]
//
// prints "lane <name>" and then "point <beat> <value> <shape>" for every lane
// with points. With a host log (brimlet_hosted_window's "value <beat> <value>
// <name>" lines) it also compares each value a lane's parameter took while
// the song played with that lane's curve at the beat, and ends with
// "checked N values, M off" (off: more than 0.01 away).

#include "core/Processor.h"

#include <cmath>
#include <cstring>
#include <iostream>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: brimlet_lane_check <state.bin> [host log]\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI messageThread;
    juce::MemoryBlock state;
    if (! juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]).loadFileAsData (state) || state.getSize() == 0)
    {
        std::cerr << "no state in " << argv[1] << "\n";
        return 1;
    }

    // A state from JUCE's VST3 hosting wraps the plug-in's own in XML, and
    // the plug-in side of that format may follow it with data of its own.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
        {
            juce::MemoryBlock inner;
            if (inner.fromBase64Encoding (component->getAllSubText().trim()))
                state = inner;
        }
    const juce::String marker ("JUCEPrivateData");
    for (size_t i = 0; i + (size_t) marker.length() <= state.getSize(); ++i)
        if (std::memcmp (static_cast<const char*> (state.getData()) + i, marker.toRawUTF8(), (size_t) marker.length()) == 0)
        {
            state.setSize (i);
            break;
        }

    BrimletProcessor proc;
    proc.setStateInformation (state.getData(), (int) state.getSize());
    const auto lanes = proc.autoRec->lanesData();
    for (const auto& lane : lanes)
    {
        std::cout << "lane " << lane.name << "\n";
        for (const auto& p : lane.pts)
            std::cout << "point " << p.pos << " " << p.value << " " << p.shape << "\n";
    }

    if (argc < 3)
        return 0;

    juce::StringArray log;
    juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]).readLines (log);
    int checked = 0, off = 0;
    for (const auto& line : log)
    {
        if (! line.startsWith ("value "))
            continue;
        auto rest = line.fromFirstOccurrenceOf ("value ", false, false);
        const auto beat = rest.upToFirstOccurrenceOf (" ", false, false).getDoubleValue();
        rest = rest.fromFirstOccurrenceOf (" ", false, false);
        const auto value = rest.upToFirstOccurrenceOf (" ", false, false).getFloatValue();
        const auto name = rest.fromFirstOccurrenceOf (" ", false, false);
        for (const auto& lane : lanes)
            if (lane.name == name.substring (0, 40) && ! lane.pts.empty())
            {
                ++checked;
                const auto expected = AutoRec::valueAtPts (lane.pts, lane.stepped, beat);
                if (std::abs (expected - value) > 0.01f)
                {
                    ++off;
                    std::cout << "off at " << beat << ": " << value << " against " << expected << "\n";
                }
            }
    }
    std::cout << "checked " << checked << " values, " << off << " off\n";
    return 0;
}
