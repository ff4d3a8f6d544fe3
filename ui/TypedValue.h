#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace pelto::ui
{
/** The trimmed text with the unshifted digit row of a French keyboard read as
    the digits 1 to 0 and the semicolon as a decimal point. A leading
    hyphen-minus stays a minus sign; later ones are the 6 key. */
juce::String azertyDigits (const juce::String& text);

/** The first number in the text, with its sign and the factor of the unit
    typed after it: "k..." 1000, "ms" 1, "s" and "sec" 1000, nothing 0, any
    other word 1 (so seconds come out in milliseconds and kHz in Hz). Writes
    the value, already multiplied by the factor (by 1 when it is 0), and the
    factor when asked. False when there is no digit or the value is not finite. */
bool numberIn (const juce::String& text, double& value, double* unitFactor);

/** The normalised value 0..1 that typed text stands for on the parameter, or
    -1 when the text means nothing there. Understands the parameter's own step
    texts, numbers with or without units (taking the shown value's unit when
    none is typed) and works out from the parameter's own texts how its
    display relates to its real value. Out-of-range numbers are clamped. */
float typedToNorm (juce::RangedAudioParameter& parameter, const juce::String& text);

/** What every typed-value field does on commit: sets the parameter, as one
    change gesture that the host hears of, to the value the text stands for.
    False, with the parameter untouched, when typedToNorm rejects the text. */
bool applyTypedValue (juce::RangedAudioParameter& parameter, const juce::String& text);
} // namespace pelto::ui
