/*
 * Builds float parameters that carry their own text conversions. Both factories start from the
 * same plain attributes, then add one lambda that formats a value and one that parses typed text
 * through NumberText. Text without a usable number becomes 0.
 */
#include "core/ParamFactories.h"

#include "core/NumberText.h"

namespace pelto
{
namespace
{
juce::AudioParameterFloatAttributes plainAttributes()
{
    // The label stays empty because the value text already ends in its unit.
    return juce::AudioParameterFloatAttributes()
        .withLabel ({})
        .withCategory (juce::AudioProcessorParameter::genericParameter)
        .withAutomatable (true)
        .withMeta (false);
}
} // namespace

std::unique_ptr<juce::AudioParameterFloat> pct (const juce::String& id, const juce::String& name, float defaultValue)
{
    auto attributes = plainAttributes()
                          .withStringFromValueFunction ([] (float v, int) {
                              return juce::String (juce::roundToInt (v * 100.0f)) + " %";
                          })
                          .withValueFromStringFunction ([] (const juce::String& text) {
                              // "31 %", "31%" and "31" all mean 31 percent.
                              return (float) NumberText::toNumber (text.upToFirstOccurrenceOf ("%", false, false).trim(), 0.0) / 100.0f;
                          });

    // Interval 0 means no snapping: 0.314 is kept as it is, though it shows as "31 %" and typing
    // that back gives 0.31.
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name,
                                                        juce::NormalisableRange<float> (0.0f, 1.0f, 0.0f),
                                                        defaultValue, attributes);
}

juce::String rangeText (float value, const juce::String& unit, int decimals)
{
    // With decimals 0 or less, 1.8 becomes "2"; with 2 it becomes "1.80".
    const auto number = decimals <= 0 ? juce::String (juce::roundToInt (value))
                                      : juce::String ((double) value, decimals);
    return number + " " + unit;
}

std::unique_ptr<juce::AudioParameterFloat> range (const juce::String& id, const juce::String& name,
                                                  float minimum, float maximum, float defaultValue,
                                                  const juce::String& unit, int decimals, float skewCentre)
{
    juce::NormalisableRange<float> r (minimum, maximum, 0.0f, 1.0f);
    // The skew is log 0.5 over log of the centre's relative place, so 0 to 10 centred on 1 gives
    // about 0.30. A centre at either end has no usable skew and leaves the travel linear.
    if (skewCentre > minimum && skewCentre < maximum)
        r.setSkewForCentre (skewCentre);

    // A host's typed text is read as JUCE would ("12 ms" is 12), but through the guarded reader.
    auto attributes = plainAttributes()
                          .withStringFromValueFunction ([unit, decimals] (float v, int) {
                              // The unit is captured by copy because the parameter keeps this
                              // lambda after the call returns.
                              return rangeText (v, unit, decimals);
                          })
                          .withValueFromStringFunction ([] (const juce::String& text) {
                              return (float) NumberText::toNumber (text, 0.0);
                          });

    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, r, defaultValue, attributes);
}
} // namespace pelto
