#include "core/Link.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

// No JUCE message manager exists unless a test makes one: tests run as
// separate processes, so one that needs a message loop creates its own.
int main (int argc, char** argv)
{
    // Each test process gets a link bus of its own, removed when it ends, so
    // tests never meet a real user's instances nor each other.
    pelto::link::useTestObject ("_test_" + std::to_string ((long) ::getpid()));

    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
