#include "ui/TypedValue.h"

#include "ui/AzertyNumberFilter.h"

#include <cmath>

namespace pelto::ui
{
namespace
{
constexpr juce::juce_wchar minusSign = 0x2212;
constexpr int maxTextLength = 64;

bool isDigit (juce::juce_wchar c) noexcept
{
    return c >= '0' && c <= '9';
}

double unitFactorOf (const juce::String& word)
{
    if (word.startsWith ("k"))
        return 1000.0;
    if (word == "ms")
        return 1.0;
    if (word == "s" || word == "sec")
        return 1000.0;
    return word.isEmpty() ? 0.0 : 1.0;
}

/** How the parameter's display relates to its real value, read from its own
    texts at a few points of its range; 0 when none of them shows a number. */
double displayRatio (juce::RangedAudioParameter& parameter)
{
    for (const float p : { 1.0f, 0.0f, 0.75f, 0.25f, 0.5f })
    {
        const double real = parameter.convertFrom0to1 (p);
        if (std::abs (real) <= 1.0e-6)
            continue;

        double shown = 0.0;
        if (numberIn (parameter.getText (p, maxTextLength), shown, nullptr) && std::abs (shown) > 1.0e-9)
            return shown / real;
    }
    return 0.0;
}
} // namespace

juce::String azertyDigits (const juce::String& text)
{
    const auto trimmed = text.trim();
    juce::String out;
    out.preallocateBytes ((size_t) trimmed.getNumBytesAsUTF8() + 4);

    bool first = true;
    for (auto ch : trimmed)
    {
        juce::juce_wchar mapped = ch;
        if (ch == ';')
            mapped = '.';
        else if (! (first && ch == '-')) // a leading minus is a sign, not the 6 key
            if (const auto digit = AzertyNumberFilter::digitOfKey (ch); digit != 0)
                mapped = digit;

        out += juce::String::charToString (mapped);
        first = false;
    }
    return out;
}

bool numberIn (const juce::String& text, double& value, double* unitFactor)
{
    const auto t = azertyDigits (text)
                       .replaceCharacter (',', '.')
                       .replaceCharacter (minusSign, '-')
                       .trim();

    int start = 0;
    while (start < t.length() && ! isDigit (t[start]))
        ++start;
    if (start == t.length())
        return false;

    // ".5" is a half, not five.
    if (start > 0 && t[start - 1] == '.')
        --start;

    int end = start;
    while (end < t.length() && (isDigit (t[end]) || t[end] == '.'))
        ++end;

    double number = t.substring (start, end).getDoubleValue();
    if (t.substring (0, start).containsChar ('-'))
        number = -number;

    const auto word = t.substring (end).trim().toLowerCase().upToFirstOccurrenceOf (" ", false, false);
    const double factor = unitFactorOf (word);

    if (unitFactor != nullptr)
        *unitFactor = factor;
    value = number * (factor == 0.0 ? 1.0 : factor);
    return std::isfinite (value);
}

float typedToNorm (juce::RangedAudioParameter& parameter, const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty())
        return -1.0f;

    const bool stepped = parameter.isDiscrete() || parameter.isBoolean();
    if (stepped)
    {
        const int steps = parameter.getNumSteps();
        for (int i = 0; i < steps; ++i)
        {
            const float v = steps < 2 ? 0.0f : (float) i / (float) (steps - 1);
            if (parameter.getText (v, maxTextLength).trim().equalsIgnoreCase (t))
                return v;
        }
    }

    double x = 0.0, unit = 0.0;
    if (numberIn (t, x, &unit))
    {
        // No unit typed: the one on display is meant ("3" on a kHz display is 3 kHz).
        if (unit == 0.0)
        {
            double shown = 0.0, shownUnit = 0.0;
            if (numberIn (parameter.getCurrentValueAsText(), shown, &shownUnit) && shownUnit > 0.0)
                x *= shownUnit;
        }

        // "L" or "G" (gauche) typed on a control whose low end reads "L...".
        const auto typedUpper = t.toUpperCase();
        if ((typedUpper.startsWith ("L") || typedUpper.startsWith ("G"))
            && parameter.getText (0.0f, maxTextLength).trim().toUpperCase().startsWith ("L"))
            x = -std::abs (x);

        // A stepped parameter's texts are names, not its value on display: "1/16
        // triplet" is not 1. Typed numbers there are the step's own value.
        const double ratio = stepped ? 0.0 : displayRatio (parameter);
        double real = x / ((std::isfinite (ratio) && std::abs (ratio) >= 1.0e-9) ? ratio : 1.0);

        const auto& range = parameter.getNormalisableRange();
        real = juce::jlimit ((double) range.start, (double) range.end, real);
        return juce::jlimit (0.0f, 1.0f, parameter.convertTo0to1 ((float) real));
    }

    if (parameter.isDiscrete())
        return juce::jlimit (0.0f, 1.0f, parameter.getValueForText (t));
    return -1.0f;
}

bool applyTypedValue (juce::RangedAudioParameter& parameter, const juce::String& text)
{
    const float norm = typedToNorm (parameter, text);
    if (norm < 0.0f)
        return false;

    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (norm);
    parameter.endChangeGesture();
    return true;
}
} // namespace pelto::ui
