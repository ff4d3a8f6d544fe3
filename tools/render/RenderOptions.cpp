/*
 * Turns the argument list into a checked set of options, or into one error message for the first
 * problem found. Arguments are read as pairs of key and value, each checked as it is met, and the
 * required ones are looked for once all pairs are read. Asking for help skips all of this, so a
 * caller has to test help before using the file names. No file is touched here: paths and
 * parameter assignments are passed on as text.
 */
#include "tools/render/RenderOptions.h"

#include "tools/render/StrictNumber.h"

namespace brimlet_tools
{
namespace
{
// These two limits feed both the help text and the checks, so changing one here keeps the two in
// step.
constexpr int kLongestBlock = 65536;
constexpr double kLongestTail = 3600.0;
} // namespace

juce::String RenderOptions::usage()
{
    // The defaults and the tempo limits are written out in this text, so a change to the initial
    // values in RenderOptions or to the tempo check has to be repeated here.
    return "Usage: brimlet_render --plugin <plug-in> --in <input.wav> --out <output.wav> [options]\n"
           "\n"
           "Renders a WAV file offline through Brimlet, loaded as a host loads it, in\n"
           "host-sized blocks with a playing transport; the output is stereo, 24-bit.\n"
           "\n"
           "  --plugin <path or URI>  a VST3 bundle (Brimlet.vst3), an LV2 bundle (Brimlet.lv2:\n"
           "                          that bundle, not an installed copy) or an LV2 URI looked\n"
           "                          up in ~/.lv2, /usr/lib/lv2 and /usr/local/lib/lv2\n"
           "  --in <file>             the input, a mono or stereo WAV (or AIFF) file\n"
           "  --out <file>            the output WAV, replaced once the render succeeded\n"
           "  --block <samples>       the host's block size, 1 to "
           + juce::String (kLongestBlock) + " (default 512)\n"
           "  --tempo <bpm>           the transport's tempo, above 20 and below 400 (default 120)\n"
           "  --tail <seconds>        silence rendered after the input, 0 to "
           + juce::String ((int) kLongestTail) + " (default 4)\n"
           "  --param <ID or name>=<value>\n"
           "                          sets a parameter in its own unit, as a preset file holds\n"
           "                          it (a choice also by its label); may be repeated\n"
           "  --help                  this text\n";
}

std::optional<RenderOptions> RenderOptions::parse (const juce::StringArray& args, juce::String& error)
{
    RenderOptions options;
    // Looked for before anything else, so help is given even beside a bad or incomplete option.
    if (args.contains ("--help") || args.contains ("-h"))
    {
        options.help = true;
        return options;
    }

    juce::StringArray seen;
    // Each option takes exactly one value, hence the step of two: the keys are at 0, 2, 4 and so
    // on. A forgotten value makes the next key count as the value.
    for (int i = 0; i < args.size(); i += 2)
    {
        const auto& key = args[i];
        const bool known = key == "--plugin" || key == "--in" || key == "--out" || key == "--block"
                           || key == "--tempo" || key == "--tail" || key == "--param";
        // The leading dash only picks the wording: a misspelt option and a stray word are both
        // refused.
        if (! known)
        {
            error = key.startsWith ("-") ? "unknown option " + key : "unexpected argument \"" + key + "\"";
            return {};
        }
        if (i + 1 >= args.size())
        {
            error = key + " needs a value";
            return {};
        }
        // A repeated option would silently replace the earlier value. Only --param may return,
        // since each one adds to the list.
        if (key != "--param" && seen.contains (key))
        {
            error = key + " is given twice";
            return {};
        }
        seen.add (key);

        const auto& value = args[i + 1];
        // Tried for every option but used only by the numeric ones, where an empty result means
        // the text was no number.
        const auto number = strictNumber (value);
        if (key == "--plugin")
            options.plugin = value;
        else if (key == "--in")
            options.in = value;
        else if (key == "--out")
            options.out = value;
        else if (key == "--param")
            options.params.add (value);
        else if (key == "--block")
        {
            // The test for a value comes first, as the others read it. 512.5 is refused rather
            // than rounded, and the range check makes the cast to int below exact.
            if (! number.has_value() || *number != std::floor (*number) || *number < 1 || *number > kLongestBlock)
            {
                error = "--block " + value + ": a whole number of samples from 1 to " + juce::String (kLongestBlock);
                return {};
            }
            options.block = (int) *number;
        }
        else if (key == "--tempo")
        {
            // Both limits are excluded: 20 and 400 are refused, 20.5 is accepted.
            if (! number.has_value() || *number <= 20.0 || *number >= 400.0)
            {
                error = "--tempo " + value + ": a tempo in bpm above 20 and below 400";
                return {};
            }
            options.tempo = *number;
        }
        else if (key == "--tail")
        {
            // Both limits are included, and 0 means no extra silence after the input.
            if (! number.has_value() || *number < 0.0 || *number > kLongestTail)
            {
                error = "--tail " + value + ": seconds from 0 to " + juce::String ((int) kLongestTail);
                return {};
            }
            options.tailSeconds = *number;
        }
    }

    // Tests whether the option was given, not whether its path is usable. With several missing,
    // the first in this order is reported.
    for (const char* required : { "--plugin", "--in", "--out" })
    {
        if (! seen.contains (required))
        {
            error = juce::String (required) + " is missing";
            return {};
        }
    }
    return options;
}
} // namespace brimlet_tools
