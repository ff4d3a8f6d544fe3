/*
 * Translates between what a user types and what a hosted plug-in takes, using a processor built
 * only to be asked about its parameters. A typed assignment goes through parse, which finds the
 * parameter and checks the value in its own unit, and the resulting setting goes to apply, which
 * converts it and sets the hosted parameter of the same name. Settings point into the reference
 * processor, so they must not outlive the object that parsed them.
 */
#include "tools/render/OwnUnitParameters.h"

#include "core/Processor.h"
#include "tools/render/StrictNumber.h"

namespace brimlet_tools
{
namespace
{
juce::String numberText (float value)
{
    // Three decimals guarantee a point, so trimming zeros stops there: 100 becomes "100.000", then
    // "100.", then "100".
    return juce::String ((double) value, 3, false).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}

const juce::AudioParameterChoice* asChoice (const juce::RangedAudioParameter& p)
{
    return dynamic_cast<const juce::AudioParameterChoice*> (&p);
}

bool isSwitch (const juce::RangedAudioParameter& p)
{
    return dynamic_cast<const juce::AudioParameterBool*> (&p) != nullptr;
}

/** The unit the parameter's text shows after its number ("Hz", "dB", "%", or none). */
juce::String unitOf (const juce::RangedAudioParameter& p)
{
    // Takes what follows the first space of the default value's text, so "440 Hz" gives "Hz" and a
    // text without a space gives an empty unit.
    return p.getText (p.getDefaultValue(), 64).fromFirstOccurrenceOf (" ", false, false).trim();
}

/** A 0..1 amount the host shows as a percentage. */
bool isFraction (const juce::RangedAudioParameter& p)
{
    const auto& r = p.getNormalisableRange();
    // The unit test matters: a plain 0 .. 1 parameter without "%" is listed with its bare range
    // instead.
    return r.start == 0.0f && r.end == 1.0f && unitOf (p) == "%";
}

/** The values a parameter takes, in its own unit ("-12 .. 12 dB", "0 (off) or 1 (on)"). */
juce::String valuesOf (const juce::RangedAudioParameter& p)
{
    // Switches and choices are tested first, since their numbers stand for states and a bare range
    // would not say which.
    const auto& range = p.getNormalisableRange();
    if (isSwitch (p))
        return "0 (off) or 1 (on)";
    if (const auto* choice = asChoice (p))
    {
        juce::String values = "0 .. " + juce::String (choice->choices.size() - 1) + ":";
        for (int i = 0; i < choice->choices.size(); ++i)
            values << (i == 0 ? " " : ", ") << i << " = " << choice->choices[i];
        return values;
    }
    if (isFraction (p))
        return "0 .. 1 (a fraction: 0.5 is 50 %)";
    const auto unit = unitOf (p);
    return numberText (range.start) + " .. " + numberText (range.end) + (unit.isEmpty() ? " (no unit)" : " " + unit);
}
} // namespace

OwnUnitParameters::OwnUnitParameters() : reference (std::make_unique<BrimletProcessor>()) {}

OwnUnitParameters::~OwnUnitParameters() = default;

const juce::RangedAudioParameter* OwnUnitParameters::find (const juce::String& idOrName) const
{
    // An ID or a name must match exactly, case included, and the first match in the processor's
    // order wins.
    for (auto* p : reference->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (ranged->getParameterID() == idOrName || ranged->getName (256) == idOrName)
                return ranged;
    return nullptr;
}

OwnUnitParameters::Setting OwnUnitParameters::parse (const juce::String& assignment, juce::String& error) const
{
    if (! assignment.containsChar ('='))
    {
        error = "--param " + assignment + ": expected <ID or name>=<value>";
        return {};
    }
    // Splitting at the first "=" leaves any later one in the value.
    const auto key = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto text = assignment.fromFirstOccurrenceOf ("=", false, false).trim();

    const auto* param = find (key);
    if (param == nullptr)
    {
        error = "--param " + assignment + ": no parameter \"" + key + "\" (--help lists them)";
        return {};
    }

    const auto& range = param->getNormalisableRange();
    // A number is tried before a label, so for a choice "2" means index 2 even if some label reads
    // "2".
    auto number = strictNumber (text);
    if (const auto* choice = asChoice (*param); choice != nullptr && ! number.has_value() && choice->choices.contains (text))
        number = (double) choice->choices.indexOf (text);

    // Choices and switches have no state between two whole numbers, so 0.5 is refused here
    // although it lies within a switch's range.
    const bool whole = asChoice (*param) != nullptr || isSwitch (*param);
    if (! number.has_value() || (whole && *number != std::floor (*number)))
    {
        error = "--param " + assignment + ": \"" + text + "\" is not " + (whole ? "a whole number" : "a number");
        return {};
    }
    // Both ends are allowed. An amount shown in percent is still checked as a fraction: 0.31
    // passes and 31 is refused.
    if (*number < range.start || *number > range.end)
    {
        error = "--param " + assignment + ": outside " + valuesOf (*param);
        return {};
    }
    return { param, (float) *number };
}

juce::StringArray OwnUnitParameters::describe() const
{
    juce::StringArray lines;
    for (auto* p : reference->getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr)
            continue;

        // getDefaultValue is normalised to 0..1, while the list shows values in the parameter's
        // own unit.
        const float standard = ranged->convertFrom0to1 (ranged->getDefaultValue());
        lines.add (ranged->getParameterID().paddedRight (' ', 12) + " " + ranged->getName (256).paddedRight (' ', 24) + " "
                   + valuesOf (*ranged) + ", default " + numberText (standard));
    }
    return lines;
}

float OwnUnitParameters::hostValue (const juce::RangedAudioParameter& ours, float value, bool lv2)
{
    // convertTo0to1 applies the parameter's own curve, which the linear LV2 formula below must
    // leave out. On a range of -12 .. 12, the value 6 gives 18 / 24 = 0.75 there.
    if (! lv2)
        return ours.convertTo0to1 (value);
    const auto& range = ours.getNormalisableRange();
    return (value - range.start) / (range.end - range.start);
}

bool OwnUnitParameters::apply (juce::AudioPluginInstance& instance, bool lv2, const Setting& setting)
{
    if (setting.param == nullptr)
        return false;
    for (auto* hosted : instance.getParameters())
    {
        // The hosted parameter is a different object from ours, so the two are paired by name; a
        // name that differs in any character is not found.
        if (hosted->getName (256) == setting.param->getName (256))
        {
            hosted->setValueNotifyingHost (hostValue (*setting.param, setting.value, lv2));
            return true;
        }
    }
    return false;
}
} // namespace brimlet_tools
