#pragma once

// The built plug-in formats the host tests load, one test run each.

#include <ostream>

namespace host_tests
{
struct Format
{
    const char* name;
    const char* bundle;
};

inline void PrintTo (const Format& format, std::ostream* os)
{
    *os << format.name;
}

inline constexpr Format kFormats[] = {
    { "VST3", BRIMLET_VST3_BUNDLE },
    { "LV2", BRIMLET_LV2_BUNDLE },
};
} // namespace host_tests
