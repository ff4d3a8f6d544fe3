#include "support/AllocationCounter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

// The audio-thread checks are only as good as the counter: it has to see the
// C allocator (JUCE's buffers use it) as well as operator new, count each
// allocation once, and see only its own thread.
TEST (AllocationCounter, SeesEveryAllocatorOnceAndOnlyOnItsThread)
{
    const testing_support::AllocationCounter counter;

    int* volatile made = new int (1); // volatile: the pair may not be elided
    delete made;
    EXPECT_EQ (counter.count(), 1) << "operator new";

    void* volatile block = std::malloc (64);
    std::free (block);
    EXPECT_EQ (counter.count(), 2) << "malloc";

    juce::AudioBuffer<float> buffer;
    buffer.setSize (2, 4096);
    EXPECT_EQ (counter.count(), 3) << "a JUCE buffer's storage";

    // Starting a thread allocates a little here; what the thread itself does
    // is not this thread's.
    const auto beforeThread = counter.count();
    std::thread ([] {
        for (int i = 0; i < 1000; ++i)
        {
            void* volatile other = std::malloc (64);
            std::free (other);
        }
    }).join();
    EXPECT_LT (counter.count() - beforeThread, 10);
}
