#pragma once

#include <cstdint>

namespace pelto
{
/** The time sources of the link bus and the diagnostic log. Virtual so that a
    test can move time by hand instead of waiting for it. */
class Clock
{
public:
    virtual ~Clock() = default;

    /** Wall-clock milliseconds since 1970: seconds × 1000 + microseconds ÷ 1000. */
    virtual int64_t wallMs() const noexcept = 0;

    /** The monotonic high-resolution counter, in milliseconds. */
    virtual double hiResMs() const noexcept = 0;

    /** gettimeofday and JUCE's high-resolution counter. */
    static const Clock& system() noexcept;
};
} // namespace pelto
