/*
 * Keeps wall time and high-resolution time as two separate readings, so a test can move one while
 * the other stands still. Both are atomic, so another thread may read them meanwhile.
 */
#pragma once

#include "core/Clock.h"

#include <atomic>

namespace testing_support
{
/** A clock that stands still until the test moves it. */
class ManualClock : public pelto::Clock
{
public:
    explicit ManualClock (int64_t wallStartMs = 1'797'000'000'000, double hiResStartMs = 1'000'000.0)
        : wall (wallStartMs), hiRes (hiResStartMs) {}

    int64_t wallMs() const noexcept override { return wall.load(); }
    double hiResMs() const noexcept override { return hiRes.load(); }

    void setWallMs (int64_t ms) noexcept { wall = ms; }
    void advanceWallMs (int64_t ms) noexcept { wall += ms; }
    // Loads and then stores, unlike the single atomic step for wall time, so only one thread
    // should advance it.
    void advanceHiResMs (double ms) noexcept { hiRes = hiRes.load() + ms; }

private:
    std::atomic<int64_t> wall;
    std::atomic<double> hiRes;
};
} // namespace testing_support
