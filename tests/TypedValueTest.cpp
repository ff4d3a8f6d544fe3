// Typed values: what typed text means on the processor's own parameters, the
// French digit row read as digits, and the live filter of number fields.

#include "core/Processor.h"
#include "support/TempHome.h"
#include "ui/AzertyNumberFilter.h"
#include "ui/TypedValue.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pelto::ui;

namespace
{
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

class TypedValue : public ::testing::Test
{
protected:
    juce::RangedAudioParameter& param (const char* id)
    {
        auto* p = proc.params->getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    testing_support::TempHome home;
    BrimletProcessor proc;
};

struct Typed
{
    const char* id;
    const char* text; // UTF-8
    double real;      // in the parameter's own unit
};

const Typed typedCases[] = {
    // A number without a unit is in the unit on display.
    { "rev_time", "2.5", 2.5 },
    { "rev_time", "500 ms", 0.5 },
    { "rev_time", "2 s", 2.0 },
    { "rev_time", "2 sec", 2.0 },
    { "rev_time", "10", 6.0 },            // clamped to the top
    { "rev_time", "0", 0.3 },             // and to the bottom
    { "rev_time", "2,5", 2.5 },           // decimal comma
    { "rev_time", "2;5", 2.5 },           // the shifted comma key
    { "rev_time", "\xc3\xa9;(", 2.5 },    // e-acute ; ( on the French digit row: 2.5
    { "rev_time", "1.2.3", 1.2 },
    { "rev_time", ".5", 0.5 },
    { "rev_time", "  3 s  ", 3.0 },
    { "rev_hf", "12k", 12000.0 },
    { "rev_hf", "12,5 kHz", 12500.0 },
    { "rev_hf", "800 Hz", 2000.0 },
    { "rev_hf", "9000", 9000.0 },
    { "rev_pre", "55 ms", 55.0 },
    { "rev_pre", "0.05 s", 50.0 },
    { "rev_mix", "40", 0.4 },
    { "rev_mix", "40 %", 0.4 },
    { "rev_mix", "&'", 0.14 },            // 1 4
    { "rev_size", "1,2", 1.2 },           // an empty unit on display
    { "sortie", "-6", -6.0 },
    { "sortie", "\xe2\x88\x92" "6", -6.0 }, // U+2212 minus sign
    { "sortie", "-6 dB", -6.0 },
    { "sortie", "+20", 12.0 },
    { "space_level", "-40", -30.0 },
    { "space_width", "120 %", 120.0 },
    { "voix_hz", "180,5 Hz", 180.5 },
    // Step texts, in any letter case.
    { "dly_time", "1/4", 3.0 },
    { "dly_time", "1/16 TRIPLET", 8.0 },
    { "dly_time", "1/8 dotted", 2.0 },
    // A number on a stepped parameter is its step, not a display reading:
    // "1/16 triplet" must not read as a 1 standing for 8.
    { "dly_time", "4", 4.0 },
    { "dly_time", "0", 0.0 },
    { "dly_time", "12", 8.0 },
    { "rev_on", "off", 0.0 },
    { "rev_on", "ON", 1.0 },
    { "duck", "1", 1.0 },
};
} // namespace

TEST_F (TypedValue, TextsOfTheProcessorsParameters)
{
    for (const auto& c : typedCases)
    {
        auto& p = param (c.id);
        const float norm = typedToNorm (p, utf8 (c.text));
        ASSERT_GE (norm, 0.0f) << c.id << " \"" << c.text << "\"";
        ASSERT_LE (norm, 1.0f);
        EXPECT_NEAR (p.convertFrom0to1 (norm), c.real, std::abs (c.real) * 1e-4 + 1e-4) << c.id << " \"" << c.text << "\"";
    }
}

TEST_F (TypedValue, TextThatMeansNothingIsRejected)
{
    for (const char* id : { "rev_time", "rev_mix", "sortie", "rev_hf" })
        for (const char* text : { "", "   ", "abc", "dB", "-" })
            EXPECT_EQ (typedToNorm (param (id), text), -1.0f) << id << " \"" << text << "\"";

    // A stepped parameter hands words it does not know to its own conversion.
    auto& echo = param ("dly_time");
    EXPECT_EQ (typedToNorm (echo, "abc"), juce::jlimit (0.0f, 1.0f, echo.getValueForText ("abc")));
}

TEST_F (TypedValue, RejectedTextLeavesTheParameterAlone)
{
    auto& p = param ("rev_time");
    p.setValueNotifyingHost (0.25f);
    EXPECT_FALSE (applyTypedValue (p, "soon"));
    EXPECT_FLOAT_EQ (p.getValue(), 0.25f);

    EXPECT_TRUE (applyTypedValue (p, "4 s"));
    EXPECT_NEAR (p.convertFrom0to1 (p.getValue()), 4.0, 1e-3);
}

TEST_F (TypedValue, NoUnitTypedTakesTheOneOnDisplay)
{
    // The same "2" is 2 s on the seconds display, read through the display ratio.
    auto& time = param ("rev_time");
    EXPECT_NEAR (time.convertFrom0to1 (typedToNorm (time, "2")), 2.0, 1e-4);

    // A typed unit wins over the display's.
    EXPECT_NEAR (time.convertFrom0to1 (typedToNorm (time, "2000 ms")), 2.0, 1e-4);
}

TEST (NumberIn, ValuesAndUnitFactors)
{
    const struct
    {
        const char* text;
        double value, factor;
    } cases[] = {
        { "2 s", 2000.0, 1000.0 },   { "2 sec", 2000.0, 1000.0 }, { "150 ms", 150.0, 1.0 },
        { "1,5 kHz", 1500.0, 1000.0 }, { "12k", 12000.0, 1000.0 },  { "3 kilo", 3000.0, 1000.0 },
        { "7 Hz", 7.0, 1.0 },        { "40 %", 40.0, 1.0 },       { "-3 dB", -3.0, 1.0 },
        { "4.5", 4.5, 0.0 },         { "x 4", 4.0, 0.0 },         { "L 20", 20.0, 0.0 },
        { "\xe2\x88\x92" "2", -2.0, 0.0 }, { "\xc3\xa9\xc3\xa0", 20.0, 0.0 }, { "2 S extra", 2000.0, 1000.0 },
    };
    for (const auto& c : cases)
    {
        double value = -99.0, factor = -99.0;
        ASSERT_TRUE (numberIn (utf8 (c.text), value, &factor)) << c.text;
        EXPECT_DOUBLE_EQ (value, c.value) << c.text;
        EXPECT_DOUBLE_EQ (factor, c.factor) << c.text;
    }

    double untouched = 5.0;
    EXPECT_FALSE (numberIn ("none here", untouched, nullptr));
    EXPECT_EQ (untouched, 5.0);
    EXPECT_FALSE (numberIn (juce::String::repeatedString ("9", 400), untouched, nullptr)); // not finite
}

TEST (AzertyDigits, TheUnshiftedDigitRow)
{
    EXPECT_EQ (azertyDigits (utf8 ("&\xc3\xa9\"'(-\xc3\xa8_\xc3\xa7\xc3\xa0")), "1234567890");
    EXPECT_EQ (azertyDigits (utf8 ("-&")), "-1");                  // a leading minus stays a minus
    EXPECT_EQ (azertyDigits (utf8 ("  ;(  ")), ".5");
    EXPECT_EQ (azertyDigits (utf8 ("\xc3\xa9,(")), "2,5");          // the comma is numberIn's
    EXPECT_EQ (azertyDigits (utf8 ("12 dB")), "12 dB");
}

TEST (AzertyFilter, TypingIntoANumberField)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::TextEditor field;
    field.setInputFilter (&AzertyNumberFilter::get(), false);

    const auto typed = [&field] (std::initializer_list<const char*> keys) {
        field.clear();
        for (const char* key : keys)
            field.insertTextAtCaret (juce::String::fromUTF8 (key));
        return field.getText();
    };

    EXPECT_EQ (typed ({ "\xc3\xa9", "&" }), "21");
    EXPECT_EQ (typed ({ "R", "\xc3\xa9" }), utf8 ("R\xc3\xa9"));   // the note name stays typeable
    EXPECT_EQ (typed ({ "r", "\xc3\xa9" }), utf8 ("r\xc3\xa9"));
    EXPECT_EQ (typed ({ "1", "-" }), "16");
    EXPECT_EQ (typed ({ "-", "(" }), "-5");                         // a minus where a number starts
    EXPECT_EQ (typed ({ "&", ",", "(" }), "1.5");
    EXPECT_EQ (typed ({ "\"", ";", "_" }), "3.8");
    EXPECT_EQ (typed ({ "\xe2\x80\x99", "\xc3\xa8", "\xc3\xa7", "\xc3\xa0" }), "4790");
    EXPECT_EQ (typed ({ "\xc3\xa9-" }), "26");                      // a paste decides per character
    EXPECT_EQ (typed ({ "dB" }), "dB");

    // The character before the selection decides, not the one before the caret's line end.
    field.setText ("R5", false);
    field.setHighlightedRegion ({ 1, 2 });
    field.insertTextAtCaret (utf8 ("\xc3\xa9"));
    EXPECT_EQ (field.getText(), utf8 ("R\xc3\xa9"));

    // One instance serves every field.
    EXPECT_EQ (&AzertyNumberFilter::get(), &AzertyNumberFilter::get());
}
