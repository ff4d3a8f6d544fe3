// Whole-setting snapshots of the processor base: preset-change undo and redo,
// and the A/B comparison.

#include "core/ProcessorBase.h"

#include <algorithm>
#include <cmath>

namespace pelto
{
namespace
{
// Copies the setting (normalised parameter values, carried tree properties, preset index and name)
// and puts it back later. A preset change is wrapped in presetChangeBegin, which stores the
// setting for undo, and presetChangeEnd, which remembers the outcome; undo and redo then pass
// snapshots between two stacks. The A/B comparison keeps two snapshots without the extra text.
// Both ways restore through restoreSetting but differ in which parameters they leave alone.
constexpr double kSameValue = 1e-6;

/** Tree properties that travel with a snapshot. */
bool carriedProperty (const juce::Identifier& name)
{
    return name.toString().startsWith ("char_") || name.toString().startsWith ("uchar_");
}

bool closeEnough (float a, float b)
{
    return std::abs ((double) a - (double) b) <= kSameValue;
}

/** Equal as preset changes see it: kept parameters may differ. */
bool sameSetting (const ProcessorBase::PresetSnap& a, const ProcessorBase::PresetSnap& b)
{
    if (a.extra != b.extra || a.presetIndex != b.presetIndex || a.userPreset != b.userPreset
        || a.params.size() != b.params.size() || a.props.size() != b.props.size())
        return false;

    for (size_t i = 0; i < a.params.size(); ++i)
    {
        const auto& [id, value] = a.params[i];
        // IDs must match even for kept parameters; only their values are free to differ.
        if (id != b.params[i].first
            || ! (ProcessorBase::presetKeepsParam (id) || closeEnough (value, b.params[i].second)))
            return false;
    }

    for (size_t i = 0; i < a.props.size(); ++i)
        if (a.props[i].first != b.props[i].first || a.props[i].second != b.props[i].second)
            return false;

    return true;
}
} // namespace

ProcessorBase::AbSnap ProcessorBase::abTake() const
{
    AbSnap snap;
    // Tells a slot that was taken from one never used, which abSelect must not restore.
    snap.filled = true;

    for (const auto* param : rangedParameters())
        snap.params.emplace_back (param->getParameterID(), param->getValue());

    const auto& state = params->state;
    for (int i = 0; i < state.getNumProperties(); ++i)
    {
        const auto name = state.getPropertyName (i);
        // Cloned so that an array or object inside the value is not shared with the live tree.
        if (carriedProperty (name))
            snap.props.emplace_back (name, state.getProperty (name).clone());
    }

    snap.presetIndex = presetIndex;
    snap.userPreset = userPreset;
    return snap;
}

ProcessorBase::PresetSnap ProcessorBase::presetSnapTake() const
{
    PresetSnap snap;
    static_cast<AbSnap&> (snap) = abTake();
    snap.extra = presetExtraSnapshot();
    return snap;
}

void ProcessorBase::restoreSetting (const AbSnap& snap, bool restoresKept)
{
    for (auto* param : rangedParameters())
    {
        // An A/B switch passes true and skips only "bypass"; undo and redo pass false and skip
        // every kept parameter.
        const auto id = param->getParameterID();
        // "bypass" is the user's listening switch: no restore ever moves it.
        if (restoresKept ? id == "bypass" : presetKeepsParam (id))
            continue;

        const auto found = std::find_if (snap.params.begin(), snap.params.end(),
                                         [&id] (const auto& entry) { return entry.first == id; });
        // Values already in place cause no gesture, and a parameter the snapshot lacks stays as it
        // is.
        if (found != snap.params.end() && ! closeEnough (found->second, param->getValue()))
            setWithGesture (*param, found->second);
    }

    auto& state = params->state;
    // Runs backwards because a removal shifts the later indices. Clearing first also drops
    // properties added since the snapshot.
    for (int i = state.getNumProperties(); --i >= 0;)
    {
        const auto name = state.getPropertyName (i);
        if (carriedProperty (name))
            state.removeProperty (name, nullptr);
    }
    for (const auto& [name, value] : snap.props)
        state.setProperty (name, value, nullptr);

    setPresetIndex (snap.presetIndex);
    userPreset = snap.userPreset;
}

void ProcessorBase::presetChangeBegin()
{
    auto current = presetSnapTake();

    // Nothing moved since the last preset change: the entry it made still
    // leads back to the setting before the first of them.
    const bool unchanged = ! undoStack.empty() && lastSnapValid && sameSetting (current, lastSnap);
    // Going from setting X to preset A stores X; going straight on to B stores nothing, so one
    // undo leads from B to X.
    if (! unchanged)
    {
        undoStack.push_back (std::move (current));
        if (undoStack.size() > kMaxPresetSteps)
            undoStack.erase (undoStack.begin());
    }
    // A new change ends the redo path, even when no entry was added.
    redoStack.clear();
}

void ProcessorBase::presetChangeEnd()
{
    lastSnap = presetSnapTake();
    lastSnapValid = true;
}

void ProcessorBase::stepPresetHistory (std::vector<PresetSnap>& from, std::vector<PresetSnap>& to)
{
    if (from.empty())
        return;

    // The present setting goes on the other stack before the restore overwrites it, so the
    // opposite step can return to it.
    to.push_back (presetSnapTake());
    const auto snap = std::move (from.back());
    from.pop_back();

    restoreSetting (snap, false);
    if (snap.extra.isNotEmpty())
        presetExtraRestore (snap.extra);

    // The setting now comes from the history, so the next preset change must store it rather than
    // treat it as the last change's outcome.
    lastSnapValid = false;
}

void ProcessorBase::presetUndo()
{
    stepPresetHistory (undoStack, redoStack);
}

void ProcessorBase::presetRedo()
{
    stepPresetHistory (redoStack, undoStack);
}

void ProcessorBase::abSelect (int slot)
{
    if (! juce::isPositiveAndBelow (slot, 2) || slot == abIndex)
        return;

    // Saved before the restore below, so edits made in the slot being left are kept.
    if (juce::isPositiveAndBelow (abIndex, 2))
        ab[abIndex] = abTake();
    abIndex = slot;

    // An unused slot leaves the sound as it is and is filled on leaving it.
    if (ab[slot].filled)
        restoreSetting (ab[slot], true);
}
} // namespace pelto
