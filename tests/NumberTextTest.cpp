// Numbers read from texts anyone may have written: what JUCE's readers would
// overflow on reads as not given, everything else as juce::var reads it.

#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>

using pelto::NumberText;

TEST (NumberText, ReadsTextsAsJuceDoesAndRefusesWhatItsReadersOverflowOn)
{
    constexpr double kNone = -777.0;
    constexpr int kNoInt = -777;

    struct Case
    {
        juce::var value;
        double number;
        int whole;
        bool flag;
    };
    const Case cases[] = {
        { "0.25", 0.25, 0, false },
        { "  12 ms", 12.0, 12, true },
        { "-3.7", -3.7, -3, true },
        { "1.5e3", 1500.0, 1500, true },
        { "1e-300", 1e-300, 0, true },
        { "x", 0.0, 0, false },
        { "", 0.0, 0, false },
        { "TRUE", 0.0, 0, true },
        { " yes ", 0.0, 0, true },
        { "0.9", 0.9, 0, false },
        { "nan", kNone, kNoInt, false },
        { "2147483647", 2147483647.0, 2147483647, true },
        { "-2147483648", -2147483648.0, -2147483647 - 1, true },
        // JUCE's integer reader wraps these to 0 or negates the smallest int.
        { "4294967296", 4294967296.0, kNoInt, true },
        { "-9223372036854775808", -9223372036854775808.0, kNoInt, true },
        // Its exponent reader overflows on these.
        { "1e9999999999", kNone, kNoInt, true },
        { "0.5e8999999760", kNone, kNoInt, false },
        { "2E-00000000000000012", 2e-12, 0, true },  // leading zeros of an exponent are skipped
        { 3, 3.0, 3, true },
        { 2.75, 2.75, 2, true },
        { true, 1.0, 1, true },
        { (juce::int64) 1 << 40, 1099511627776.0, kNoInt, true },
        { juce::var(), kNone, kNoInt, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value.toString());
        EXPECT_DOUBLE_EQ (NumberText::toNumber (c.value, kNone), c.number);
        EXPECT_EQ (NumberText::toInt (c.value, kNoInt), c.whole);
        EXPECT_EQ (NumberText::toFlag (c.value, false), c.flag);
    }

    EXPECT_TRUE (NumberText::toFlag (juce::var(), true));
    EXPECT_DOUBLE_EQ (NumberText::toNumber (juce::String ("1e99999999999 ms"), 5.0), 5.0);
}
