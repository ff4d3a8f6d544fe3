// Offline render of a WAV file through an installed plug-in, loaded the way a
// host loads it (JUCE's plug-in formats), in host-sized blocks with a playing
// transport.
//
//   brimlet_render --plugin <bundle.vst3 | bundle.lv2 | lv2-uri> --in in.wav --out out.wav
//                  [--block 512] [--tempo 120] [--tail 4] [--param <name or id>=<0..1>]...

#include "tools/hosting/OfflineRenderer.h"
#include "tools/hosting/PluginLoader.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "brimlet_render: " << message << std::endl;
    return 1;
}

bool setParameter (juce::AudioProcessor& proc, const juce::String& assignment)
{
    const auto key = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto value = assignment.fromFirstOccurrenceOf ("=", false, false).getFloatValue();
    for (auto* p : proc.getParameters())
    {
        const auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
        if (p->getName (256) == key || (withId != nullptr && withId->getParameterID() == key))
        {
            p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
            return true;
        }
    }
    return false;
}

float peakOf (const juce::AudioBuffer<float>& b, int start, int length)
{
    float peak = 0.0f;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        peak = juce::jmax (peak, b.getMagnitude (ch, start, length));
    return peak;
}
} // namespace

/** "--name value" pairs; "--param" may repeat. */
struct Options
{
    juce::StringPairArray single;
    juce::StringArray params;

    Options (int argc, char** argv)
    {
        for (int i = 1; i + 1 < argc; i += 2)
        {
            const juce::String key (argv[i]), value (argv[i + 1]);
            if (key == "--param")
                params.add (value);
            else
                single.set (key, value);
        }
    }

    juce::String get (const char* key, const char* fallback = "") const
    {
        return single.containsKey (key) ? single[key] : juce::String (fallback);
    }
};

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const Options args (argc, argv);

    const auto pluginPath = args.get ("--plugin");
    const auto inPath = args.get ("--in");
    const auto outPath = args.get ("--out");
    if (pluginPath.isEmpty() || inPath.isEmpty() || outPath.isEmpty())
        return fail ("usage: --plugin <path or uri> --in <wav> --out <wav> [--block n] [--tempo bpm] [--tail s] [--param k=v]");

    const int block = juce::jmax (1, args.get ("--block", "512").getIntValue());
    const double tempo = args.get ("--tempo", "120").getDoubleValue();
    const double tailSeconds = juce::jmax (0.0, args.get ("--tail", "4").getDoubleValue());
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    juce::AudioFormatManager audioFormats;
    audioFormats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (audioFormats.createReaderFor (cwd.getChildFile (inPath)));
    if (reader == nullptr)
        return fail ("cannot read " + inPath);

    const double rate = reader->sampleRate;
    juce::AudioBuffer<float> input ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&input, 0, input.getNumSamples(), 0, true, true);

    brimlet_tools::PluginLoader loader;
    juce::String error;
    auto plugin = loader.load (pluginPath, rate, block, error);
    if (plugin == nullptr)
        return fail ("cannot load " + pluginPath + ": " + error);

    brimlet_tools::OfflineRenderer renderer (*plugin, rate, block);
    renderer.playHead.bpm = tempo;
    if (! renderer.prepare())
        return fail ("the plug-in refuses stereo in and out");

    for (const auto& assignment : args.params)
        if (! setParameter (*plugin, assignment))
            return fail ("no parameter " + assignment);

    const auto output = renderer.render (input, (int) (tailSeconds * rate));
    plugin->releaseResources();

    const juce::File outFile = cwd.getChildFile (outPath);
    (void) outFile.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (outFile), rate, 2, 24, {}, 0));
    if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (output, 0, output.getNumSamples()))
        return fail ("cannot write " + outFile.getFullPathName());
    writer.reset();

    const int inLength = input.getNumSamples();
    std::cout << "plugin:  " << loader.description().name << " (" << loader.description().pluginFormatName << ")\n"
              << "input:   " << inLength / rate << " s at " << rate << " Hz, peak "
              << juce::Decibels::gainToDecibels (peakOf (input, 0, inLength)) << " dBFS\n"
              << "tail:    peak " << juce::Decibels::gainToDecibels (peakOf (output, inLength, output.getNumSamples() - inLength))
              << " dBFS over the " << tailSeconds << " s after the input ends\n"
              << "written: " << outFile.getFullPathName() << std::endl;
    return 0;
}
