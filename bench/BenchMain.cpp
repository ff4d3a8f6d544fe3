// Runs every registered benchmark case (or those whose group matches the first
// argument) and prints one line per figure. Cycles are time-stamp counter
// ticks, so compare figures within one run.

#include "Bench.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main (int argc, char** argv)
{
    // No display: with DISPLAY empty JUCE would try ":0", which may be another
    // program's server that can go away while the bench runs.
    setenv ("DISPLAY", ":headless", 1);

    const char* filter = argc > 1 ? argv[1] : nullptr;
    std::printf ("%-44s %14s %14s\n", "case", "ns/unit", "cycles/unit");
    for (const auto& [group, run] : bench::registry())
    {
        if (filter != nullptr && std::strstr (group.c_str(), filter) == nullptr)
            continue;
        for (const auto& r : run())
            std::printf ("%-44s %14.2f %14.2f  per %s\n", (group + ": " + r.name).c_str(), r.nsPerUnit, r.cyclesPerUnit, r.unit.c_str());
    }
    return 0;
}
