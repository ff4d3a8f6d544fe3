// Offline render of a WAV file through Brimlet, loaded the way a host loads
// it (JUCE's plug-in formats), in host-sized blocks with a playing transport.
// "brimlet_render --help" lists the options and the parameters.

#include "tools/hosting/OfflineRenderer.h"
#include "tools/hosting/PluginLoader.h"
#include "tools/render/OwnUnitParameters.h"
#include "tools/render/RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
/** A bad command line: nothing was read or written. */
int refuse (const juce::String& message)
{
    // Exit code 2 marks a command line to correct, apart from the 1 that fail returns.
    std::cerr << "brimlet_render: " << message << "\n(brimlet_render --help lists the options and parameters)" << std::endl;
    return 2;
}

/** The command line was fine; the work failed. Nothing was written. */
int fail (const juce::String& message)
{
    // The usage hint is left out here, as other options would not be the first thing to look at.
    std::cerr << "brimlet_render: " << message << std::endl;
    return 1;
}

float peakOf (const juce::AudioBuffer<float>& b, int start, int length)
{
    // The loudest channel decides. The range must lie within the buffer, and a silent one gives 0.
    float peak = 0.0f;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        peak = juce::jmax (peak, b.getMagnitude (ch, start, length));
    return peak;
}
} // namespace

int main (int argc, char** argv)
{
    // Declared first so that it is destroyed last: the processor, the loader and the plug-in below
    // need JUCE's message system while they live.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // The run goes from cheap checks to costly work: options, parameter values and output folder
    // first, then the input, the plug-in and the render. A mistyped command line therefore ends
    // before any audio is read.
    juce::String error;
    const auto options = brimlet_tools::RenderOptions::parse (args, error);
    if (! options.has_value())
        return refuse (error);

    // Built before the help is handled, because the list of parameters comes from it. It also has
    // to outlive the settings, which point to its parameters.
    const brimlet_tools::OwnUnitParameters parameters;
    if (options->help)
    {
        std::cout << brimlet_tools::RenderOptions::usage() << "\nParameters, with their values in their own unit:\n";
        for (const auto& line : parameters.describe())
            std::cout << "  " << line << "\n";
        std::cout << std::flush;
        return 0;
    }

    std::vector<brimlet_tools::OwnUnitParameters::Setting> settings;
    for (const auto& assignment : options->params)
    {
        settings.push_back (parameters.parse (assignment, error));
        // A setting without a parameter is how parse reports failure, with the reason left in
        // error. The first bad assignment ends the run.
        if (settings.back().param == nullptr)
            return refuse (error);
    }

    // Relative paths start at the working directory, and getChildFile takes an absolute path as it
    // is.
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const juce::File inFile = cwd.getChildFile (options->in);
    const juce::File outFile = cwd.getChildFile (options->out);
    // Checked before rendering, so a wrong folder costs no render time.
    if (! outFile.getParentDirectory().isDirectory())
        return refuse ("--out " + options->out + ": no folder " + outFile.getParentDirectory().getFullPathName());
    if (outFile.isDirectory())
        return refuse ("--out " + options->out + " is a folder");

    juce::AudioFormatManager audioFormats;
    audioFormats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (audioFormats.createReaderFor (inFile));
    if (reader == nullptr)
        return fail ("cannot read " + inFile.getFullPathName() + " as a WAV or AIFF file");
    // Rejected before the buffer is allocated. A mono file stays a one-channel buffer when it is
    // handed to the renderer.
    if (reader->numChannels < 1 || reader->numChannels > 2)
        return fail (inFile.getFullPathName() + " has " + juce::String (reader->numChannels)
                     + " channels; the plug-in's input is mono or stereo: mix it down first"
                       " (for example \"sox in.wav -c 2 stereo.wav\")");

    // The file's own rate drives the plug-in, the renderer and the output file, so nothing is
    // resampled here.
    const double rate = reader->sampleRate;
    juce::AudioBuffer<float> input ((int) reader->numChannels, (int) reader->lengthInSamples);
    // The whole input is held in memory, since the renderer takes one buffer and the summary
    // measures its peak afterwards.
    reader->read (&input, 0, input.getNumSamples(), 0, true, true);

    brimlet_tools::PluginLoader loader;
    auto plugin = loader.load (options->plugin, rate, options->block, error);
    if (plugin == nullptr)
        return fail ("cannot load " + options->plugin + ": " + error);
    // Asked of the loaded plug-in rather than read from the option's text, because the format
    // decides how apply scales each value.
    const bool lv2 = loader.description().pluginFormatName == "LV2";

    brimlet_tools::OfflineRenderer renderer (*plugin, rate, options->block);
    // The transport is public state of the renderer; the tempo is set before the first block is
    // rendered.
    renderer.playHead.bpm = options->tempo;
    if (! renderer.prepare())
        return fail ("the plug-in refuses stereo in and out");

    // Done before render, so the values are in place when the audio starts. A parameter the loaded
    // plug-in lacks ends the run, as a render without it would not be what was asked for.
    for (const auto& setting : settings)
        if (! brimlet_tools::OwnUnitParameters::apply (*plugin, lv2, setting))
            return fail ("the loaded plug-in has no parameter " + setting.param->getName (256));

    // The tail is counted in samples at the file's rate: 4 s at 44100 Hz is 176400.
    const auto output = renderer.render (input, (int) std::lround (options->tailSeconds * rate));
    plugin->releaseResources();

    // Written beside the target and moved over it once complete: a failed
    // write leaves an earlier output as it was.
    juce::TemporaryFile temporary (outFile);
    {
        // The inner scope matters: destroying the writer completes the WAV header and closes the
        // file, which has to happen before the file is moved over the target.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (temporary.getFile()), rate, 2, 24, {}, 0));
        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (output, 0, output.getNumSamples()))
            return fail ("cannot write " + outFile.getFullPathName());
    }
    // Only this step touches the target. If it is not reached, the temporary file is deleted when
    // the function returns.
    if (! temporary.overwriteTargetFileWithTemporary())
        return fail ("cannot write " + outFile.getFullPathName());

    // The tail is measured from where the input ends to the end of the output, so it shows what
    // still sounds. A peak of 0.5 prints as about -6 dBFS; silence prints as -100, the floor of
    // gainToDecibels.
    const int inLength = input.getNumSamples();
    std::cout << "plugin:  " << loader.description().name << " (" << loader.description().pluginFormatName << ")\n"
              << "input:   " << inLength / rate << " s at " << rate << " Hz, peak "
              << juce::Decibels::gainToDecibels (peakOf (input, 0, inLength)) << " dBFS\n"
              << "tail:    peak " << juce::Decibels::gainToDecibels (peakOf (output, inLength, output.getNumSamples() - inLength))
              << " dBFS over the " << options->tailSeconds << " s after the input ends\n"
              << "written: " << outFile.getFullPathName() << std::endl;
    return 0;
}
