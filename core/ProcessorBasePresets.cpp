// The preset model of the processor base: factory presets, user preset files,
// export and import.

#include "core/ProcessorBase.h"

#include "core/AppData.h"
#include "core/JsonFile.h"
#include "core/NumberText.h"
#include "core/PresetFile.h"

#include <cmath>

namespace pelto
{
namespace
{
// Applies factory presets from a table, and stores user presets as JSON objects that map parameter
// IDs to values in each parameter's own unit. Loading converts such a value with
// normalisedFromUnit and hands it to the host as a gesture; presetObject converts the other way
// for saving and exporting. An import is first copied into the user folder and then loaded from
// there, between presetChangeBegin and presetChangeEnd so that undo can lead back. presetIndex and
// userPreset record what was chosen and supply the name for an export.
const juce::Identifier kPluginKey ("_plugin");

/** Parameters never written to a preset file: the kept ones and the names
    other products of the framework keep out of their files. */
bool fileSkipsParam (const juce::String& id)
{
    // Consulted only for writing, and only without an explicit `only` list; loadUserPreset sets
    // whichever parameters a file names.
    static const char* const others[] = { "key", "scale", "notes", "solo", "role", "link_amt" };
    if (ProcessorBase::presetKeepsParam (id))
        return true;
    for (const auto* name : others)
        if (id == name)
            return true;
    return false;
}

/** A value in the parameter's own unit as its normalised value: clamped to
    the range (in double, before it becomes a float) and snapped to its step. */
float normalisedFromUnit (const juce::RangedAudioParameter& param, double value)
{
    const auto& range = param.getNormalisableRange();
    // A NaN would slip through the clamp because its comparisons are all false, so it becomes 0
    // first: in a range of 20 to 20000 it ends as 20.
    const auto clamped = juce::jlimit ((double) range.start, (double) range.end, std::isnan (value) ? 0.0 : value);
    return param.convertTo0to1 ((float) clamped);
}

/** `base`, shortened when needed so that it still fits the legal file-name
    length with `suffix` after it. */
juce::String withSuffix (const juce::String& base, const juce::String& suffix)
{
    constexpr int maxLegalLength = 128;
    // With " (2)" as suffix, at most 124 characters of the base remain, 128 in all.
    return base.substring (0, maxLegalLength - suffix.length()) + suffix;
}
} // namespace

std::vector<juce::RangedAudioParameter*> ProcessorBase::rangedParameters() const
{
    // Keeps the order of getParameters(); sameSetting compares two snapshots position by position
    // and depends on it.
    std::vector<juce::RangedAudioParameter*> ranged;
    for (auto* param : getParameters())
        if (auto* r = dynamic_cast<juce::RangedAudioParameter*> (param))
            ranged.push_back (r);
    return ranged;
}

void ProcessorBase::setWithGesture (juce::RangedAudioParameter& param, float normalised)
{
    // Each write is a complete gesture, so the host can tell where the change starts and ends. The
    // value must already be normalised to 0..1.
    param.beginChangeGesture();
    param.setValueNotifyingHost (normalised);
    param.endChangeGesture();
}

void ProcessorBase::setPresetIndex (int index)
{
    // The index is kept twice: the member for quick use, the tree property so that it is saved
    // with the host state and read back by restoreTree. It is not range-checked here; -1 stands
    // for no factory preset.
    presetIndex = index;
    params->state.setProperty ("preset", index, nullptr);
}

bool ProcessorBase::presetKeepsParam (const juce::String& id)
{
    // One rule with several users: these stay put when a factory preset is applied and in undo and
    // redo, and sameSetting ignores them. An A/B switch does move them, except "bypass".
    return id == "voix_hz" || id == "bypass" || id == "duck" || id == "duck_depth";
}

const Preset* ProcessorBase::factoryPreset (int index) const
{
    const auto& table = presets();
    return juce::isPositiveAndBelow (index, (int) table.size()) ? &table[(size_t) index] : nullptr;
}

void ProcessorBase::applyPreset (int index)
{
    const auto* preset = factoryPreset (index);
    if (preset == nullptr)
        return;

    // Runs while the index and the parameters still hold the old setting.
    beforePresetApplied (index);
    setPresetIndex (index);

    for (auto* param : rangedParameters())
    {
        const auto id = param->getParameterID();
        if (presetKeepsParam (id))
            continue;

        // The default unless the preset names it; the last mention wins.
        auto target = param->getDefaultValue();
        for (const auto& [presetId, value] : preset->values)
            if (presetId == id)
                target = normalisedFromUnit (*param, value);

        setWithGesture (*param, target);
    }

    afterPresetApplied (index);
}

juce::File ProcessorBase::userPresetDir (const juce::String& sub) const
{
    const auto product = tarvenDir().getChildFile ("presets").getChildFile (
        juce::File::createLegalFileName ("Tarven " + shortProductName()));

    // A sub-folder name that leads nowhere inside means the product folder.
    const auto inside = PresetFile::childIn (product, PresetFile::legalName (sub));
    return inside == juce::File() ? product : inside;
}

juce::StringArray ProcessorBase::userPresets (const juce::String& sub) const
{
    juce::StringArray names;
    for (const auto& file : userPresetDir (sub).findChildFiles (juce::File::findFiles, false, "*"))
    {
        const auto fileName = file.getFileName();
        // The length test drops a file called just ".json", which would give an empty name.
        if (fileName.endsWith (".json") && fileName.length() > 5 && isRegularFile (file))
            names.add (fileName.dropLastCharacters (5));
    }
    names.sortNatural();
    return names;
}

void ProcessorBase::loadUserPreset (const juce::String& name, const juce::String& sub)
{
    const auto object = JsonFile::readObject (PresetFile::fileIn (userPresetDir (sub), name));
    const auto* values = object.getDynamicObject();
    // Without a JSON object the load ends here, before any parameter is touched.
    if (values == nullptr)
        return;

    for (auto* param : rangedParameters())
    {
        const juce::Identifier key (param->getParameterID());
        // A parameter the file does not name keeps its current value, where applyPreset would set
        // its default. A file saved with an `only` list therefore changes just those parameters.
        if (values->hasProperty (key))
            setWithGesture (*param, normalisedFromUnit (*param, NumberText::toNumber (values->getProperty (key), 0.0)));
    }

    afterUserPresetLoaded();
}

juce::Array<int> ProcessorBase::presetOrder() const
{
    const auto& table = presets();
    const int count = (int) table.size();
    const int groups = presetGroups (false).size();

    // Holds table indices, group by group and in table order within each. With two groups and
    // presets in groups 1, 0, 5, 0 the result is 1, 3, 0, 2: the last loop appends those whose
    // group is out of range.
    juce::Array<int> order;
    for (int group = 0; group < groups; ++group)
        for (int i = 0; i < count; ++i)
            if (! table[(size_t) i].hidden && presetGroupOf (i) == group)
                order.add (i);

    for (int i = 0; i < count; ++i)
        if (! table[(size_t) i].hidden && ! juce::isPositiveAndBelow (presetGroupOf (i), groups))
            order.add (i);

    return order;
}

juce::String ProcessorBase::shortProductName() const
{
    return shortName (getName());
}

juce::String ProcessorBase::shortName (const juce::String& productName)
{
    // The result also names the user folder and marks exported files, so a change here cuts off
    // presets already written.
    return productName.startsWithIgnoreCase ("Tarven ") ? productName.substring (7) : productName;
}

juce::var ProcessorBase::presetObject (bool exported, const juce::StringArray& only) const
{
    auto* values = new juce::DynamicObject();
    // The var takes ownership of the new object at once; `values` is valid only while it lives.
    const juce::var object (values);

    if (exported)
        values->setProperty (kPluginKey, shortProductName());

    for (const auto* param : rangedParameters())
    {
        const auto id = param->getParameterID();
        // A non-empty `only` list decides alone: it can even write "bypass", which is otherwise
        // skipped.
        const bool written = only.isEmpty() ? ! fileSkipsParam (id) && ! (exported && id.startsWith ("fl_"))
                                            : only.contains (id);
        if (written)
            values->setProperty (id, (double) param->convertFrom0to1 (param->getValue()));
    }
    return object;
}

bool ProcessorBase::saveUserPreset (const juce::String& name, const juce::String& sub, const juce::StringArray& only)
{
    const auto legal = PresetFile::legalName (name);
    const auto file = PresetFile::fileIn (userPresetDir (sub), legal);
    if (file == juce::File() || ! JsonFile::writeObject (file, presetObject (false, only)))
        return false;

    // Set only after a successful write, and in the legal spelling that the file carries.
    userPreset = legal;
    return true;
}

juce::File ProcessorBase::exportTarget (const juce::File& chosen)
{
    return chosen.getFileExtension().equalsIgnoreCase (".json") ? chosen : chosen.withFileExtension ("json");
}

bool ProcessorBase::exportPreset (const juce::File& file) const
{
    return file != juce::File() && JsonFile::writeObject (exportTarget (file), presetObject (true, {}));
}

juce::String ProcessorBase::exportFileName (bool french) const
{
    auto presetName = userPreset;
    // A user preset's name comes before the factory preset's.
    if (presetName.isEmpty())
        if (const auto* preset = factoryPreset (presetIndex))
            presetName = french && preset->nameFr.isNotEmpty() ? preset->nameFr : preset->name;
    if (presetName.isEmpty())
        presetName = "Preset";

    return juce::File::createLegalFileName (shortProductName() + " - " + presetName) + ".json";
}

ProcessorBase::PresetImport ProcessorBase::importPreset (const juce::File& file)
{
    using Outcome = PresetImport::Outcome;
    PresetImport result;

    const auto object = JsonFile::readObject (file);
    auto* values = object.getDynamicObject();
    if (values == nullptr)
        return result;

    // A file without the key, such as one made by saveUserPreset, is accepted if it passes the
    // parameter check below.
    if (values->hasProperty (kPluginKey))
    {
        const auto plugin = values->getProperty (kPluginKey).toString();
        if (plugin != shortProductName())
        {
            result.outcome = Outcome::otherPlugin;
            result.plugin = plugin;
            return result;
        }
    }

    bool namesParameter = false;
    for (const auto* param : rangedParameters())
        namesParameter = namesParameter || values->hasProperty (param->getParameterID());
    // At least one known parameter ID is required, and this is settled before anything is written.
    if (! namesParameter)
        return result;

    // `values` points into `object`, so the copy written below lacks the key, just like a preset
    // saved here.
    values->removeProperty (kPluginKey);

    // Never replace a stored preset: count up until the name is free.
    auto base = PresetFile::legalName (file.getFileNameWithoutExtension());
    if (base.isEmpty())
        base = "Preset";
    const auto folder = userPresetDir ({});
    auto name = base;
    // The suffix goes on `base`, not on the last attempt: if "Warm" and "Warm (2)" exist, the next
    // try is "Warm (3)".
    for (int k = 2; PresetFile::fileIn (folder, name).exists(); ++k)
        name = withSuffix (base, " (" + juce::String (k) + ")");

    if (! JsonFile::writeObject (PresetFile::fileIn (folder, name), object))
    {
        result.outcome = Outcome::writeFailed;
        return result;
    }

    // Must precede the new userPreset, since the undo snapshot includes that name.
    presetChangeBegin();
    userPreset = name;
    loadUserPreset (name, {});
    presetChangeEnd();

    result.outcome = Outcome::imported;
    result.name = name;
    return result;
}
} // namespace pelto
