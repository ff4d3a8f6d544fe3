#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own one-step dispatcher (juce_linux_Messaging.cpp). The public loops
// either need modal loops, which this build leaves off, or run until a quit
// that cannot be undone; tests need to run what is queued, several times over.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace testing_support
{
/** Delivers every message waiting on the message thread's queue, including
    those the delivered ones post, up to a bound that keeps a repeating
    poster from hanging the test. */
inline void drainMessages()
{
    for (int i = 0; i < 200 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}
} // namespace testing_support
