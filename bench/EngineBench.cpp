// The whole processor at its default setting on a minute of 48 kHz stereo
// voice-like input: in-process, and through JUCE's LV2 hosting next to a peer
// hall reverb (Dragonfly Hall Reverb) run the same way, for a like-for-like
// ratio. Rendered in 512-sample blocks with a playing transport at 120 bpm;
// times are the rendering thread's processor time.

#include "Bench.h"

#include "core/Processor.h"
#include "support/Sound.h"
#include "tools/hosting/OfflineRenderer.h"
#include "tools/hosting/PluginLoader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kSeconds = 60;
constexpr int kRuns = 7;
constexpr const char* kPeerBundle = "/usr/lib/lv2/DragonflyHallReverb.lv2";

juce::AudioBuffer<float> voiceInput()
{
    const int length = (int) kRate * kSeconds;
    const auto left = testing_support::voiceLike (kRate, length, 101);
    const auto right = testing_support::voiceLike (kRate, length, 202);
    juce::AudioBuffer<float> input (2, length);
    input.copyFrom (0, 0, left.data(), length);
    input.copyFrom (1, 0, right.data(), length);
    return input;
}

/** One processor rendering the input, prepared once. */
struct Contender
{
    std::string name;
    juce::AudioProcessor* processor;
    std::unique_ptr<brimlet_tools::OfflineRenderer> renderer;
    std::vector<double> ns, cycles;
};

double threadCpuNs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1.0e9 + (double) t.tv_nsec;
}

double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}

/** Renders the input through every contender in turn, run after run, so that
    they share whatever else the machine is doing; the time is the thread's
    processor time, median of the runs, per stereo frame. */
std::vector<bench::Result> race (std::vector<Contender>& contenders, const juce::AudioBuffer<float>& input)
{
    const auto frames = (double) input.getNumSamples();
    for (auto& c : contenders)
        c.renderer->render (input);   // warm caches and lazily prepared state

    for (int run = 0; run < kRuns; ++run)
        for (auto& c : contenders)
        {
            const auto t0 = threadCpuNs();
            const auto c0 = __rdtsc();
            c.renderer->render (input);
            const auto c1 = __rdtsc();
            c.ns.push_back ((threadCpuNs() - t0) / frames);
            c.cycles.push_back ((double) (c1 - c0) / frames);
        }

    std::vector<bench::Result> results;
    for (auto& c : contenders)
    {
        c.processor->releaseResources();
        results.push_back ({ c.name, median (c.ns), median (c.cycles), "stereo frame" });
    }
    return results;
}

std::unique_ptr<juce::AudioPluginInstance> loadLv2 (brimlet_tools::PluginLoader& loader, const char* bundle)
{
    juce::String error;
    auto instance = loader.load (bundle, kRate, kBlock, error);
    if (instance != nullptr)
        std::printf ("engine: loaded %s: %s\n", bundle, instance->getName().toRawUTF8());
    if (instance == nullptr)
        std::printf ("engine: cannot load %s: %s\n", bundle, error.toRawUTF8());
    return instance;
}

void printSpeed (const bench::Result& r)
{
    if (r.nsPerUnit > 0.0)
        std::printf ("engine: %-40s real-time factor %7.1f, %8.1f ns per stereo frame\n", r.name.c_str(),
                     1.0e9 / kRate / r.nsPerUnit, r.nsPerUnit);
}

const bench::Register engine ("engine", [] {
    const juce::ScopedJuceInitialiser_GUI juceInit;

    // A scratch home: an installed copy of ours in ~/.lv2 would be found
    // before the built one, and no per-user file is touched.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("brimlet_bench_home", "");
    (void) home.createDirectory();
    const auto oldHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    const auto oldConfig = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getFullPathName().toRawUTF8(), 1);

    const auto input = voiceInput();
    BrimletProcessor inProcess;
    brimlet_tools::PluginLoader loader;
#ifdef BRIMLET_LV2_BUNDLE
    auto ours = loadLv2 (loader, BRIMLET_LV2_BUNDLE);
#else
    std::unique_ptr<juce::AudioPluginInstance> ours;
#endif
    auto peer = loadLv2 (loader, kPeerBundle);

    std::vector<Contender> contenders;
    const auto enter = [&contenders] (const std::string& name, juce::AudioProcessor* processor) {
        if (processor == nullptr)
            return;
        auto renderer = std::make_unique<brimlet_tools::OfflineRenderer> (*processor, kRate, kBlock);
        if (renderer->prepare())
            contenders.push_back ({ name, processor, std::move (renderer), {}, {} });
        else
            std::printf ("engine: %s refuses stereo in and out\n", name.c_str());
    };
    enter ("Dragonfly Hall Reverb through LV2", peer.get());
    enter ("Brimlet through LV2", ours.get());
    enter ("Brimlet in process", &inProcess);
    const auto results = race (contenders, input);

    setenv ("HOME", oldHome.toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", oldConfig.toRawUTF8(), 1);
    (void) home.deleteRecursively();

    for (const auto& r : results)
        printSpeed (r);

    // The median, and the fastest run, which other work on the machine can only slow down.
    for (const bool fastest : { false, true })
    {
        const auto find = [&contenders, fastest] (const std::string& name) {
            for (const auto& c : contenders)
                if (c.name == name)
                    return fastest ? *std::min_element (c.ns.begin(), c.ns.end()) : median (c.ns);
            return 0.0;
        };
        const char* const which = fastest ? "fastest runs" : "medians";
        if (const double peerNs = find ("Dragonfly Hall Reverb through LV2"); peerNs > 0.0)
        {
            if (const double lv2 = find ("Brimlet through LV2"); lv2 > 0.0)
                std::printf ("engine: Brimlet / Dragonfly Hall, both through LV2 (%s): %.3f\n", which, lv2 / peerNs);
            std::printf ("engine: Brimlet in process / Dragonfly Hall through LV2 (%s): %.3f\n", which,
                         find ("Brimlet in process") / peerNs);
        }
        if (fastest)
            for (const auto& c : contenders)
                std::printf ("engine: %-40s fastest run %8.1f ns per stereo frame\n", c.name.c_str(),
                             *std::min_element (c.ns.begin(), c.ns.end()));
    }
    return results;
});
} // namespace
