#pragma once

#include <cstdint>

namespace testing_support
{
/** Counts heap allocations made on the calling thread while it is alive.
    The test executable replaces the global operator new, and malloc and
    its kin, to feed it. */
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    int64_t count() const noexcept;

private:
    int64_t startCount;
    bool wasCounting;
};
} // namespace testing_support
