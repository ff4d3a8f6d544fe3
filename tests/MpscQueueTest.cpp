// The bounded queue that carries host events from any number of host threads
// to the audio thread.

#include "core/MpscQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
struct Event
{
    int producer = -1;
    int sequence = -1;
};
} // namespace

TEST (MpscQueue, FullQueueRefusesAndKeepsOrder)
{
    tarven::MpscQueue<int, 8> queue;
    int out = 0;
    EXPECT_FALSE (queue.pop (out));

    for (int round = 0; round < 3; ++round)  // the indices wrap around
    {
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE (queue.push (round * 100 + i));
        EXPECT_FALSE (queue.push (-1)) << "full";

        for (int i = 0; i < 8; ++i)
        {
            ASSERT_TRUE (queue.pop (out));
            EXPECT_EQ (out, round * 100 + i);
        }
        EXPECT_FALSE (queue.pop (out));
    }
}

TEST (MpscQueue, EveryEventOfSeveralProducersArrivesOnceInItsOrder)
{
    constexpr int kProducers = 4;
    constexpr int kEach = 20000;
    tarven::MpscQueue<Event, 256> queue;
    std::atomic<int> refused { 0 };
    std::atomic<int> running { kProducers };

    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back ([&, p] {
            for (int s = 0; s < kEach; ++s)
                if (! queue.push ({ p, s }))
                    ++refused;
            --running;
        });

    std::vector<int> next (kProducers, 0);
    int received = 0;
    bool inOrder = true;
    Event ev;
    for (;;)
    {
        const bool producing = running.load() > 0;
        while (queue.pop (ev))
        {
            ++received;
            // Events of one producer may be dropped when the queue is full, never reordered or repeated.
            inOrder = inOrder && ev.sequence >= next[(size_t) ev.producer];
            next[(size_t) ev.producer] = ev.sequence + 1;
        }
        if (! producing)
            break;
        std::this_thread::yield();
    }
    for (auto& t : producers)
        t.join();

    EXPECT_TRUE (inOrder);
    EXPECT_EQ (received + refused.load(), kProducers * kEach);
    EXPECT_GT (received, 0);
}
