#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdlib>
#include <optional>

namespace brimlet_tools
{
/** The whole text (spaces around it aside) as a finite number, or nothing:
    "1.5x", "abc", "nan" and "" are not numbers. */
inline std::optional<double> strictNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    const char* start = trimmed.toRawUTF8();
    char* end = nullptr;
    const double value = std::strtod (start, &end);
    if (trimmed.isEmpty() || end == start || *end != '\0' || ! std::isfinite (value))
        return {};
    return value;
}
} // namespace brimlet_tools
