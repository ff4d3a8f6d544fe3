#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <x86intrin.h>

namespace bench
{
/** One measured figure of a benchmark case. */
struct Result
{
    std::string name;
    double nsPerUnit = 0.0;
    double cyclesPerUnit = 0.0;
    std::string unit = "sample";
};

/** Median of `runs` timings of `body`, which processes `units` units per call. */
inline Result measure (const std::string& name, int runs, double units, const std::function<void()>& body)
{
    std::vector<double> ns, cycles;
    body(); // warm caches and lazily prepared state
    for (int r = 0; r < runs; ++r)
    {
        const auto t0 = std::chrono::steady_clock::now();
        const auto c0 = __rdtsc();
        body();
        const auto c1 = __rdtsc();
        const auto t1 = std::chrono::steady_clock::now();
        ns.push_back (std::chrono::duration<double, std::nano> (t1 - t0).count() / units);
        cycles.push_back ((double) (c1 - c0) / units);
    }
    auto median = [] (std::vector<double> v) {
        std::sort (v.begin(), v.end());
        return v[v.size() / 2];
    };
    return { name, median (ns), median (cycles) };
}

using Case = std::function<std::vector<Result>()>;

/** Registry of the benchmark cases; each .cpp registers its own. */
inline std::vector<std::pair<std::string, Case>>& registry()
{
    static std::vector<std::pair<std::string, Case>> cases;
    return cases;
}

struct Register
{
    Register (const std::string& group, Case c) { registry().emplace_back (group, std::move (c)); }
};
} // namespace bench
