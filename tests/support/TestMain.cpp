#include <gtest/gtest.h>

// No JUCE message manager exists unless a test makes one: tests run as
// separate processes, so one that needs a message loop creates its own.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
