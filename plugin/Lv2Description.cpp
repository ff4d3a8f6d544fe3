/*
 * Rewrites the generated dsp.ttl next to a plug-in binary, line by line, turning normalised
 * parameter values into real ones and dropping an empty mailbox entry. The values are taken as
 * normalised, so a file must be amended only once: a second pass would convert them again.
 */
#include "plugin/Lv2Description.h"

namespace brimlet_plugin
{
namespace
{
const juce::RangedAudioParameter* parameterNamed (const juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* param : processor.getParameters())
        if (auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (param))
            if (ranged->getParameterID() == id)
                return ranged;
    return nullptr;
}
} // namespace

juce::String Lv2Description::amend (const juce::String& dspTtl, const juce::AudioProcessor& processor)
{
    const auto lines = juce::StringArray::fromLines (dspTtl);
    juce::StringArray amended;
    // Holds from one "plug:" line to the next. An unknown name makes it null, which leaves that
    // block's values as they are.
    const juce::RangedAudioParameter* current = nullptr;

    for (const auto& line : lines)
    {
        // A parameter's block opens with its name at the line's start.
        if (line.startsWith ("plug:"))
            current = parameterNamed (processor, line.substring (5).trim());

        if (line.trim() == "foaf:mbox <> ;")
            continue;

        const auto body = line.trim();
        if (current != nullptr && body.startsWith ("rdf:value ") && body.endsWith (";"))
        {
            const auto normalised = body.fromFirstOccurrenceOf ("rdf:value ", false, false)
                                        .upToLastOccurrenceOf (";", false, false).trim().getFloatValue();
            // For a linear range of 0 to 10, "rdf:value 0.5 ;" becomes "rdf:value 5.0 ;". Input
            // outside 0..1 is clamped first.
            const auto real = current->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised));
            // The text before "rdf:value" is kept, so the indentation survives.
            amended.add (line.upToFirstOccurrenceOf ("rdf:value", false, false) + "rdf:value "
                         + juce::String (real) + " ;");
            continue;
        }
        amended.add (line);
    }
    return amended.joinIntoString ("\n") + "\n";
}

bool Lv2Description::amendBundle (const juce::File& binary, const juce::AudioProcessor& processor)
{
    // False means that the file was missing or could not be written.
    const auto file = binary.getSiblingFile ("dsp.ttl");
    if (! file.existsAsFile())
        return false;
    return file.replaceWithText (amend (file.loadFileAsString(), processor), false, false, "\n");
}
} // namespace brimlet_plugin
