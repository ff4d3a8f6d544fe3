// The instance id: odd, positive and distinct when instances are made on
// several host threads at once. The ThreadSanitizer build runs this file on
// its own too, where sharing one generator between the threads is a race.

#include "core/Processor.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

TEST (InstanceId, OddPositiveAndDistinctAcrossThreads)
{
    testing_support::TempHome home;
    constexpr int kThreads = 8;
    constexpr int kPerThread = 4;
    std::vector<int64_t> ids (kThreads * kPerThread);
    std::vector<std::thread> threads;

    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back ([&ids, t] {
            for (int i = 0; i < kPerThread; ++i)
            {
                BrimletProcessor p;
                ids[(size_t) (t * kPerThread + i)] = p.instanceId;
            }
        });
    for (auto& th : threads)
        th.join();

    std::set<int64_t> distinct (ids.begin(), ids.end());
    EXPECT_EQ (distinct.size(), ids.size());
    for (auto id : ids)
    {
        EXPECT_GT (id, 0);
        EXPECT_EQ (id & 1, 1);
    }
}
