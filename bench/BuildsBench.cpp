// "builds": two builds of ours against each other in one process, next to
// the peer hall reverb. BRIMLET_BENCH_AB_A and BRIMLET_BENCH_AB_B name two
// VST3 bundles (an earlier build's copy, say; two LV2 bundles would declare
// one URI, and the first would be loaded twice). The three take turns in
// short renders, so a burst of load on a shared machine falls on all of them
// alike, and every figure is the median of the ratios of neighbouring renders.

#include "Bench.h"
#include "EngineSupport.h"

#include "tools/hosting/OfflineRenderer.h"
#include "tools/hosting/PluginLoader.h"

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr int kSeconds = 4;
constexpr int kRounds = 25;

const bench::Register builds ("builds", [] {
    const juce::ScopedJuceInitialiser_GUI juceInit;
    std::vector<bench::Result> results;
    const char* const first = std::getenv ("BRIMLET_BENCH_AB_A");
    const char* const second = std::getenv ("BRIMLET_BENCH_AB_B");
    if (first == nullptr || second == nullptr)
    {
        std::printf ("builds: set BRIMLET_BENCH_AB_A and BRIMLET_BENCH_AB_B to two VST3 bundles of ours\n");
        return results;
    }
    brimlet_tools::PluginLoader loader;
    juce::String error;
    const auto rate = bench::kEngineRate;
    std::unique_ptr<juce::AudioPluginInstance> plugins[3];
    const char* const paths[3] = { first, second, bench::kPeerBundle };
    for (int k = 0; k < 3; ++k)
        if ((plugins[k] = loader.load (paths[k], rate, 512, error)) == nullptr)
        {
            std::printf ("builds: cannot load %s: %s\n", paths[k], error.toRawUTF8());
            return results;
        }
    const auto speech = bench::voiceInput (kSeconds);
    const auto frames = (double) speech.getNumSamples();

    for (const int block : { 64, 512 })
    {
        std::vector<std::unique_ptr<brimlet_tools::OfflineRenderer>> renderers;
        for (auto& p : plugins)
        {
            renderers.push_back (std::make_unique<brimlet_tools::OfflineRenderer> (*p, rate, block));
            if (! renderers.back()->prepare())
            {
                std::printf ("builds: a contender refuses stereo in and out\n");
                return results;
            }
            renderers.back()->render (speech);   // warm
        }
        std::vector<double> times[3], bOverA, aOverPeer, bOverPeer;
        for (int round = 0; round < kRounds; ++round)
        {
            double t[3];
            for (int k = 0; k < 3; ++k)
            {
                const auto t0 = bench::threadCpuNs();
                renderers[(size_t) k]->render (speech);
                t[k] = (bench::threadCpuNs() - t0) / frames;
                times[k].push_back (t[k]);
            }
            bOverA.push_back (t[1] / t[0]);
            aOverPeer.push_back (t[0] / t[2]);
            bOverPeer.push_back (t[1] / t[2]);
        }
        std::printf ("builds: block %3d  A %6.1f  B %6.1f  peer %6.1f ns per stereo frame;"
                     "  B / A %.3f  A / peer %.3f  B / peer %.3f\n",
                     block, bench::median (times[0]), bench::median (times[1]), bench::median (times[2]),
                     bench::median (bOverA), bench::median (aOverPeer), bench::median (bOverPeer));
        for (int k = 0; k < 2; ++k)
            results.push_back ({ std::string (k == 0 ? "A" : "B") + " block " + std::to_string (block),
                                 bench::median (times[k]), 0.0, "stereo frame" });
    }
    return results;
});
} // namespace
