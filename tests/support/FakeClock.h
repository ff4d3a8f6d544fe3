#pragma once

#include <atomic>
#include <functional>

namespace testing_support
{
/** A millisecond clock that moves only when the test says so. */
class FakeClock
{
public:
    double now() const noexcept { return ms.load(); }
    void advance (double deltaMs) noexcept { ms.store (ms.load() + deltaMs); }

    /** A reader to hand to the code under test; the clock must outlive it. */
    std::function<double()> reader() const
    {
        return [this] { return now(); };
    }

private:
    std::atomic<double> ms { 1.0e6 };
};
} // namespace testing_support
