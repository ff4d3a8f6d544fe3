// The whole processor at its default setting on 48 kHz stereo voice-like
// input: in-process, and through JUCE's LV2 hosting next to a peer hall reverb
// (Dragonfly Hall Reverb) run the same way, for a like-for-like ratio; both
// LV2s are timed through a bare host too, which leaves out JUCE's hosting's
// own work around their run.
// Rendered with a playing transport at 120 bpm, at blocks of 64 and 512, on
// speech and on silence after the tails have died away.
//
// Two kinds of figure:
// - time: the rendering thread's processor time, median of several runs,
//   every contender taking its turn in each run so all share the machine's load;
// - instructions per frame, where valgrind is installed: the bench runs itself
//   again under callgrind with collection switched on around each counted
//   render only, and reads back the counts inside each plug-in's own run
//   (the host's work around it left out). Stable from run to run, unlike
//   time on a shared machine.

#include "BareLv2Host.h"
#include "Bench.h"
#include "EngineSupport.h"

#include "core/Processor.h"
#include "tools/hosting/OfflineRenderer.h"
#include "tools/hosting/PluginLoader.h"

#if __has_include(<valgrind/callgrind.h>)
 #include <valgrind/callgrind.h>
 #define BRIMLET_BENCH_CALLGRIND 1
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace
{
using bench::median;
using bench::threadCpuNs;
using bench::voiceInput;
constexpr double kRate = bench::kEngineRate;
constexpr int kTimedSeconds = 12;
constexpr int kCountedSeconds = 4;
constexpr int kSettleSeconds = 16;   // longer than the longest tail takes to fall below -120 dBFS
constexpr int kRuns = 9;
constexpr int kTimedBlocks[] = { 64, 512 };
constexpr int kCountedBlocks[] = { 32, 64, 512 };
// While working on the engine: BRIMLET_BENCH_BLOCK=64 counts that block size
// only, BRIMLET_BENCH_ONLY=process counts only the contenders whose name holds
// that word, and BRIMLET_BENCH_COUNT_ONLY=1 skips the timed runs.
constexpr const char* kBlockVariable = "BRIMLET_BENCH_BLOCK";
constexpr const char* kOnlyVariable = "BRIMLET_BENCH_ONLY";
constexpr const char* kCountOnlyVariable = "BRIMLET_BENCH_COUNT_ONLY";
using bench::kPeerBundle;
constexpr const char* kPeerName = "Dragonfly Hall through LV2";
constexpr const char* kOursName = "Brimlet through LV2";
constexpr const char* kInProcessName = "Brimlet in process";
constexpr const char* kBarePeerName = "Dragonfly Hall, bare LV2 host";
constexpr const char* kBareOursName = "Brimlet, bare LV2 host";
// The bare host is made for the longest block it is timed at.
constexpr int kLongestBlock = *std::max_element (std::begin (kTimedBlocks), std::end (kTimedBlocks));
constexpr const char* kCountingVariable = "BRIMLET_BENCH_COUNTING";

juce::AudioBuffer<float> silence (int seconds)
{
    juce::AudioBuffer<float> input (2, (int) kRate * seconds);
    input.clear();
    return input;
}

std::unique_ptr<juce::AudioPluginInstance> loadLv2 (brimlet_tools::PluginLoader& loader, const char* bundle, bool quiet)
{
    juce::String error;
    auto instance = loader.load (bundle, kRate, 512, error);
    if (! quiet)
    {
        if (instance != nullptr)
            std::printf ("engine: loaded %s: %s\n", bundle, instance->getName().toRawUTF8());
        else
            std::printf ("engine: cannot load %s: %s\n", bundle, error.toRawUTF8());
    }
    return instance;
}

/** The processors under test, with a scratch home for the time they live: an
    installed copy of ours in ~/.lv2 would be found before the built one, and
    no per-user file is touched. */
struct Contenders
{
    /** `bare` adds both LV2s through the bare host, for the timed runs. */
    Contenders (bool quiet, bool bare)
        : home (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("brimlet_bench_home_" + juce::String (getpid()), ""))
    {
        (void) home.createDirectory();
        oldHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        oldConfig = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getFullPathName().toRawUTF8(), 1);

        inProcess = std::make_unique<BrimletProcessor>();
        // BRIMLET_BENCH_LV2 names another bundle of ours, such as a copy
        // kept while the build goes on.
        const char* bundle = std::getenv ("BRIMLET_BENCH_LV2");
#ifdef BRIMLET_LV2_BUNDLE
        if (bundle == nullptr)
            bundle = BRIMLET_LV2_BUNDLE;
#endif
        if (bundle != nullptr)
            ours = loadLv2 (loader, bundle, quiet);
        peer = loadLv2 (loader, kPeerBundle, quiet);
        if (bare)
        {
            if (bundle != nullptr)
                bareOurs = loadBare (bundle);
            barePeer = loadBare (kPeerBundle);
        }
    }

    static std::unique_ptr<bench::BareLv2Host> loadBare (const char* bundle)
    {
        auto host = std::make_unique<bench::BareLv2Host> (bundle, kRate, kLongestBlock);
        if (host->loaded())
            return host;
        std::printf ("engine: the bare host cannot load %s\n", bundle);
        return nullptr;
    }

    ~Contenders()
    {
        for (auto* p : all())
            p->releaseResources();
        inProcess.reset();
        ours.reset();
        peer.reset();
        bareOurs.reset();
        barePeer.reset();
        setenv ("HOME", oldHome.toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", oldConfig.toRawUTF8(), 1);
        (void) home.deleteRecursively();
    }

    std::vector<std::pair<std::string, juce::AudioProcessor*>> named (bool withInProcess)
    {
        std::vector<std::pair<std::string, juce::AudioProcessor*>> list;
        if (peer != nullptr)
            list.emplace_back (kPeerName, peer.get());
        if (ours != nullptr)
            list.emplace_back (kOursName, ours.get());
        if (withInProcess)
            list.emplace_back (kInProcessName, inProcess.get());
        return list;
    }

    std::vector<juce::AudioProcessor*> all()
    {
        std::vector<juce::AudioProcessor*> list;
        for (auto& [name, p] : named (true))
            list.push_back (p);
        return list;
    }

    juce::File home;
    juce::String oldHome, oldConfig;
    brimlet_tools::PluginLoader loader;
    std::unique_ptr<BrimletProcessor> inProcess;
    std::unique_ptr<juce::AudioPluginInstance> ours, peer;
    std::unique_ptr<bench::BareLv2Host> bareOurs, barePeer;
};

/** One contender prepared for one block size. */
struct Runner
{
    std::string name;
    std::function<void (const juce::AudioBuffer<float>&)> render;
    std::vector<double> speechNs, silenceNs;
};

std::vector<Runner> prepareRunners (Contenders& contenders, bool withInProcess, int block)
{
    std::vector<Runner> runners;
    for (auto& [name, processor] : contenders.named (withInProcess))
    {
        auto renderer = std::make_shared<brimlet_tools::OfflineRenderer> (*processor, kRate, block);
        if (renderer->prepare())
            runners.push_back ({ name, [renderer] (const juce::AudioBuffer<float>& input) { (void) renderer->render (input); }, {}, {} });
        else
            std::printf ("engine: %s refuses stereo in and out\n", name.c_str());
    }
    for (auto [name, host] : { std::pair { kBarePeerName, contenders.barePeer.get() }, { kBareOursName, contenders.bareOurs.get() } })
        if (host != nullptr)
            runners.push_back ({ name, [host, block] (const juce::AudioBuffer<float>& input) { host->render (input, block); }, {}, {} });
    return runners;
}

/** Figures of one contender at one block size; 0 where not measured. The
    speech times of each run are kept, for ratios within a run. */
struct Figures
{
    double speech = 0.0, silence = 0.0;
    std::vector<double> speechRuns;
};
using Table = std::map<std::pair<std::string, int>, Figures>;

/** Renders speech, then silence, through every contender in turn, run after
    run; the figure is the median per stereo frame. The first render of each
    kind warms caches, and the first of silence lets every tail die away. */
Table timeAll (Contenders& contenders)
{
    const auto speech = voiceInput (kTimedSeconds);
    const auto quiet = silence (kTimedSeconds);
    const auto frames = (double) speech.getNumSamples();

    Table table;
    for (const int block : kTimedBlocks)
    {
        auto runners = prepareRunners (contenders, true, block);
        for (const auto* input : { &speech, &quiet })
        {
            for (auto& r : runners)
                r.render (*input);
            for (int run = 0; run < kRuns; ++run)
                for (auto& r : runners)
                {
                    const auto t0 = threadCpuNs();
                    r.render (*input);
                    (input == &speech ? r.speechNs : r.silenceNs).push_back ((threadCpuNs() - t0) / frames);
                }
        }
        for (auto& r : runners)
            table[{ r.name, block }] = { median (r.speechNs), median (r.silenceNs), r.speechNs };
    }
    return table;
}

#ifdef BRIMLET_BENCH_CALLGRIND
/** Inside callgrind: each counted render is collected alone and dumped under
    a name saying what it was. */
void countUnderCallgrind (Contenders& contenders)
{
    const auto speech = voiceInput (kCountedSeconds);
    const auto quiet = silence (kCountedSeconds);
    const auto settle = silence (kSettleSeconds);

    const char* const only = std::getenv (kBlockVariable);
    const char* const onlyNamed = std::getenv (kOnlyVariable);
    for (const int block : kCountedBlocks)
    {
        if (only != nullptr && std::atoi (only) != block)
            continue;
        for (auto& r : prepareRunners (contenders, true, block))
        {
            if (onlyNamed != nullptr && r.name.find (onlyNamed) == std::string::npos)
                continue;
            const auto counted = [&] (const juce::AudioBuffer<float>& input, const char* kind) {
                CALLGRIND_START_INSTRUMENTATION;
                CALLGRIND_ZERO_STATS;
                CALLGRIND_TOGGLE_COLLECT;
                r.render (input);
                CALLGRIND_TOGGLE_COLLECT;
                CALLGRIND_STOP_INSTRUMENTATION;
                const auto label = r.name + "|" + std::to_string (block) + "|" + kind;
                CALLGRIND_DUMP_STATS_AT (label.c_str());
            };
            r.render (speech);   // warm
            counted (speech, "speech");
            r.render (settle);
            counted (quiet, "silence");
        }
    }
}
#endif

/** Where each contender's own work begins in a profile: the instructions
    counted are those inside it, so the host's share (writing ports, time
    and parameter events) is left out for every contender alike. An LV2
    bundle's run is the costliest function of its library, found by the
    bundle's folder name in the object's path. */
struct Entry
{
    std::string objectPart, functionPart;
};

Entry entryOf (const std::string& name)
{
    if (name == kInProcessName)
        return { {}, "BrimletProcessor::processBlock(" };
    if (name == kPeerName)
        return { juce::File (kPeerBundle).getFileName().toStdString() + "/", {} };
    juce::String bundle;
    if (const char* other = std::getenv ("BRIMLET_BENCH_LV2"))
        bundle = other;
#ifdef BRIMLET_LV2_BUNDLE
    else
        bundle = BRIMLET_LV2_BUNDLE;
#endif
    return { juce::File (bundle).getFileName().toStdString() + "/", {} };
}

/** The inclusive cost of the entry in one profile, read through
    callgrind_annotate; -1 when it is not found. */
double entryCost (const juce::File& profile, const Entry& entry)
{
    const auto command = "callgrind_annotate --inclusive=yes --threshold=100 " + profile.getFullPathName().quoted().toStdString()
                         + " 2>/dev/null";
    FILE* pipe = popen (command.c_str(), "r");
    if (pipe == nullptr)
        return -1.0;
    double cost = -1.0;
    char buffer[4096];
    while (std::fgets (buffer, sizeof (buffer), pipe) != nullptr)
    {
        const std::string line (buffer);
        const auto object = line.rfind ('[');
        const bool matches = entry.functionPart.empty()
                                 ? object != std::string::npos && line.find (entry.objectPart, object) != std::string::npos
                                 : line.find (entry.functionPart) != std::string::npos;
        if (cost < 0.0 && matches && line.find ("%)") != std::string::npos)
        {
            std::string digits;
            for (const char c : line.substr (0, line.find ('(')))
                if (c >= '0' && c <= '9')
                    digits += c;
            if (! digits.empty())
                cost = std::atof (digits.c_str());
        }
    }
    pclose (pipe);
    return cost;
}

/** Runs this program again under callgrind and reads back instructions per
    frame inside each contender's own run; an empty table where valgrind is
    missing or fails. */
Table countInstructions()
{
    Table table;
#ifdef BRIMLET_BENCH_CALLGRIND
    if (std::system ("valgrind --version >/dev/null 2>&1") != 0)
    {
        std::printf ("engine: no valgrind here, so no instruction counts\n");
        return table;
    }

    // Named by the process too: two benches started together would otherwise
    // both take the first free name and mix their counts.
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getNonexistentChildFile ("brimlet_bench_counts_" + juce::String (getpid()), "");
    (void) dir.createDirectory();
    const auto self = juce::File ("/proc/self/exe").getLinkedTarget();
    const auto command = juce::String (kCountingVariable) + "=1 valgrind --tool=callgrind --collect-atstart=no --instr-atstart=no"
                         + " --callgrind-out-file=" + dir.getChildFile ("counts").getFullPathName().quoted()
                         + " " + self.getFullPathName().quoted() + " engine >"
                         + dir.getChildFile ("log").getFullPathName().quoted() + " 2>&1";
    std::printf ("engine: counting instructions under callgrind (a minute or two)\n");
    std::fflush (stdout);
    if (std::system (command.toRawUTF8()) != 0)
        std::printf ("engine: callgrind run failed, see %s\n", dir.getChildFile ("log").getFullPathName().toRawUTF8());

    const double frames = kRate * kCountedSeconds;
    for (const auto& file : dir.findChildFiles (juce::File::findFiles, false, "counts*"))
    {
        std::ifstream in (file.getFullPathName().toStdString());
        std::string line, label;
        while (std::getline (in, line))
        {
            const std::string trigger = "desc: Trigger: Client Request: ";
            if (line.rfind (trigger, 0) == 0)
                label = line.substr (trigger.size());
        }
        const auto first = label.find ('|'), second = label.rfind ('|');
        if (first == std::string::npos || first == second)
            continue;
        const double total = entryCost (file, entryOf (label.substr (0, first)));
        if (total < 0.0)
            continue;
        auto& f = table[{ label.substr (0, first), std::atoi (label.substr (first + 1, second - first - 1).c_str()) }];
        (label.substr (second + 1) == "speech" ? f.speech : f.silence) = total / frames;
    }
    (void) dir.deleteRecursively();
#endif
    return table;
}

double ratio (double a, double b)
{
    return b > 0.0 ? a / b : 0.0;
}

void printTable (const Table& table, const char* unit, const char* format)
{
    for (const auto& [key, f] : table)
    {
        std::printf ("engine: %-28s block %3d  speech ", key.first.c_str(), key.second);
        std::printf (format, f.speech);
        std::printf ("  silence ");
        std::printf (format, f.silence);
        std::printf (" %s per stereo frame, silence / speech %.3f\n", unit, ratio (f.silence, f.speech));
    }
    std::set<int> blocks;
    for (const auto& [key, f] : table)
        blocks.insert (key.second);
    for (const int block : blocks)
    {
        const auto find = [&] (const char* name) {
            const auto it = table.find ({ name, block });
            return it == table.end() ? Figures {} : it->second;
        };
        for (const auto& [name, peerName] : { std::pair { kOursName, kPeerName }, { kInProcessName, kPeerName }, { kBareOursName, kBarePeerName } })
            if (const auto ours = find (name), peer = find (peerName); ours.speech > 0.0 && peer.speech > 0.0)
            {
                std::printf ("engine: %s / %s, block %3d, %s: %.3f", name, peerName, block, unit, ratio (ours.speech, peer.speech));
                // A burst of load on a shared machine can fall on one contender's
                // turn: the ratio within each run, where both took their turns
                // side by side, then the median of those, is steadier.
                if (ours.speechRuns.size() == peer.speechRuns.size() && ! ours.speechRuns.empty())
                {
                    std::vector<double> ratios;
                    for (size_t run = 0; run < ours.speechRuns.size(); ++run)
                        ratios.push_back (ratio (ours.speechRuns[run], peer.speechRuns[run]));
                    std::printf (", median of the runs' own ratios %.3f", median (ratios));
                    // Other tenants' load slows the peer far more than us (its
                    // own time here moves between 285 and 650 ns a frame), so
                    // both medians flatter us on a loaded machine. Each one's
                    // fastest run is the figure to hold against the goal, once
                    // the peer's fastest shows it ran undisturbed: load only
                    // ever adds time.
                    const auto fastest = [] (const std::vector<double>& runs) { return *std::min_element (runs.begin(), runs.end()); };
                    std::printf (", fastest runs %.3f (the peer's %.0f %s)", ratio (fastest (ours.speechRuns), fastest (peer.speechRuns)),
                                 fastest (peer.speechRuns), unit);
                }
                std::printf ("\n");
            }
    }
}

const bench::Register engine ("engine", [] {
    const juce::ScopedJuceInitialiser_GUI juceInit;
    std::vector<bench::Result> results;

#ifdef BRIMLET_BENCH_CALLGRIND
    if (std::getenv (kCountingVariable) != nullptr)
    {
        Contenders contenders (true, false);
        countUnderCallgrind (contenders);
        return results;
    }
#endif

    Table timed;
    if (std::getenv (kCountOnlyVariable) == nullptr)
    {
        Contenders contenders (false, true);
        timed = timeAll (contenders);
    }
    const auto counted = countInstructions();

    printTable (timed, "ns", "%8.1f");
    printTable (counted, "instructions", "%8.0f");
    // A frame costs its share of the work per sample plus 1/block of the work
    // per block: the difference between blocks 32 and 512 is that work times
    // (1/32 - 1/512), which gives the per-block work's share of block 32.
    for (const char* name : { kOursName, kInProcessName })
        if (const auto small = counted.find ({ name, 32 }), large = counted.find ({ name, 512 });
            small != counted.end() && large != counted.end() && small->second.speech > 0.0)
            std::printf ("engine: %s, per-block share at block 32: %.3f\n", name,
                         (small->second.speech - large->second.speech) / (1.0 - 32.0 / 512.0) / small->second.speech);

    for (const auto& [key, f] : timed)
        results.push_back ({ key.first + " block " + std::to_string (key.second), f.speech, 0.0, "stereo frame" });
    return results;
});
} // namespace
