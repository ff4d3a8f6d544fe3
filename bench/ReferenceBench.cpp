// Keeps the sound while the engine is made faster: renders the bench's voice
// input through the processor at its defaults, in blocks of 32, 64 and 512 -
// speech, a silence long enough for every tail to die away, speech again -
// and either writes the result to the file named by BRIMLET_BENCH_REFERENCE
// (when it does not exist yet) or compares with it. Write the file with a
// build from before a change, keep it outside the source tree, then run this
// case with the changed build.

#include "Bench.h"

#include "core/Processor.h"
#include "support/Sound.h"
#include "tools/hosting/OfflineRenderer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlocks[] = { 32, 64, 512 };

/** 20 s of speech, 16 s of silence, 8 s of speech, 4 s of silence. */
juce::AudioBuffer<float> programme()
{
    const int second = (int) kRate;
    const auto left = testing_support::voiceLike (kRate, 28 * second, 101);
    const auto right = testing_support::voiceLike (kRate, 28 * second, 202);
    juce::AudioBuffer<float> input (2, 48 * second);
    input.clear();
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto& voice = ch == 0 ? left : right;
        input.copyFrom (ch, 0, voice.data(), 20 * second);
        input.copyFrom (ch, 36 * second, voice.data() + 20 * second, 8 * second);
    }
    return input;
}

juce::AudioBuffer<float> renderAt (int block, const juce::AudioBuffer<float>& input)
{
    BrimletProcessor processor;
    brimlet_tools::OfflineRenderer renderer (processor, kRate, block);
    renderer.prepare();
    auto out = renderer.render (input);
    processor.releaseResources();
    return out;
}

const bench::Register reference ("reference", [] {
    std::vector<bench::Result> results;
    const char* const path = std::getenv ("BRIMLET_BENCH_REFERENCE");
    if (path == nullptr)
    {
        std::printf ("reference: set BRIMLET_BENCH_REFERENCE to a file outside the source tree\n");
        return results;
    }

    const juce::ScopedJuceInitialiser_GUI juceInit;
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("brimlet_reference_home", "");
    (void) home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getFullPathName().toRawUTF8(), 1);

    const auto input = programme();
    const juce::File file (path);
    const bool writing = ! file.existsAsFile();
    juce::MemoryBlock stored;
    if (! writing)
        file.loadFileAsData (stored);
    const size_t perRender = (size_t) input.getNumSamples() * 2 * sizeof (float);
    juce::MemoryOutputStream written;

    size_t offset = 0;
    for (const int block : kBlocks)
    {
        const auto out = renderAt (block, input);
        if (writing)
        {
            for (int ch = 0; ch < 2; ++ch)
                written.write (out.getReadPointer (ch), (size_t) out.getNumSamples() * sizeof (float));
            continue;
        }
        if (stored.getSize() < offset + perRender)
        {
            std::printf ("reference: %s is too short\n", path);
            break;
        }

        // The difference over the whole render relative to the reference's
        // level, and its largest sample against full scale.
        double errorEnergy = 0.0, energy = 0.0, largest = 0.0;
        const auto* const expected = static_cast<const float*> (stored.getData()) + offset / sizeof (float);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
            {
                const double e = expected[(size_t) ch * (size_t) out.getNumSamples() + (size_t) i];
                const double d = out.getSample (ch, i) - e;
                errorEnergy += d * d;
                energy += e * e;
                largest = std::max (largest, std::abs (d));
            }
        offset += perRender;
        const double relativeDb = 10.0 * std::log10 (std::max (errorEnergy, 1.0e-300) / std::max (energy, 1.0e-300));
        if (errorEnergy == 0.0)
            std::printf ("reference: block %3d: identical\n", block);
        else
            std::printf ("reference: block %3d: difference %7.1f dB relative, largest %7.1f dBFS%s\n", block, relativeDb,
                         20.0 * std::log10 (largest), relativeDb < -90.0 ? "" : "  TOO LARGE");
    }

    if (writing)
    {
        file.replaceWithData (written.getData(), written.getDataSize());
        std::printf ("reference: wrote %s\n", path);
    }
    (void) home.deleteRecursively();
    return results;
});
} // namespace
