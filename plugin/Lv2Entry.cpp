// The LV2 entry points. JUCE's own are compiled under other names (see
// plugin/CMakeLists.txt); the host meets these, which hand each call to
// JUCE's side through an Lv2Instance that fills in what that side leaves out.

#include "plugin/CreatedProcessor.h"
#include "plugin/Lv2Description.h"
#include "plugin/Lv2Instance.h"

#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <vector>

// Every host call lands here first. Instantiation lets JUCE build its instance, picks up the
// processor made on the way and wraps both in an Lv2Instance, whose address becomes the handle the
// host passes back. The audio callbacks go to that wrapper, while state and window calls swap its
// handle for JUCE's before going on. The build's description step instead lets JUCE write its
// files and then amends them.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

extern "C" const LV2_Descriptor* juce_lv2_descriptor (uint32_t index);
extern "C" const LV2UI_Descriptor* juce_lv2ui_descriptor (uint32_t index);

namespace
{
using brimlet_plugin::Lv2Instance;

// JUCE's side answers the build's description step through this extension:
// one function writing the bundle's Turtle files beside the binary.
constexpr const char* kTurtleRecallUri = "https://lv2-extensions.juce.com/turtle_recall";

struct TurtleRecall
{
    int (*doRecall) (const char*);
};

const LV2_Descriptor& juceDescriptor()
{
    return *juce_lv2_descriptor (0);
}

// The cast is unchecked, so the handle must be one that instantiate() returned, not JUCE's inner
// one.
Lv2Instance& instanceOf (LV2_Handle handle)
{
    return *static_cast<Lv2Instance*> (handle);
}

// The feature array ends at a null entry, and a null array counts as empty.
const LV2_URID_Map* uridMap (const LV2_Feature* const* features)
{
    for (auto feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, LV2_URID__map) == 0)
            return static_cast<const LV2_URID_Map*> ((*feature)->data);
    return nullptr;
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                        const LV2_Feature* const* features)
{
    const auto* map = uridMap (features);
    // Lv2Instance maps its URIs while it is constructed. Giving up before JUCE's side exists
    // leaves nothing to clean up.
    if (map == nullptr)
        return nullptr;

    const auto& juce = juceDescriptor();
    (void) brimlet_plugin::takeCreatedProcessor();
    auto* inner = juce.instantiate (&juce, sampleRate, bundlePath, features);
    // JUCE's handle is opaque, so the processor behind it is collected separately. The discarded
    // take before the call keeps an earlier processor from being paired with this handle.
    auto* processor = brimlet_plugin::takeCreatedProcessor();
    if (inner == nullptr)
        return nullptr;
    // No wrapper owns the inner instance yet, so it has to be released here.
    if (processor == nullptr)
    {
        juce.cleanup (inner);
        return nullptr;
    }
    return new Lv2Instance (juce, inner, *processor, *map, sampleRate);
}

LV2_State_Status saveState (LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state,
                            uint32_t flags, const LV2_Feature* const* features)
{
    const auto* juceState = static_cast<const LV2_State_Interface*> (juceDescriptor().extension_data (LV2_STATE__interface));
    return juceState->save (instanceOf (handle).juceHandle(), store, state, flags, features);
}

LV2_State_Status restoreState (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                               uint32_t flags, const LV2_Feature* const* features)
{
    const auto* juceState = static_cast<const LV2_State_Interface*> (juceDescriptor().extension_data (LV2_STATE__interface));
    auto& instance = instanceOf (handle);
    // The announcement follows the restore: a block run in between could otherwise finish the
    // round with the old values. It is made whatever the status.
    const auto status = juceState->restore (instance.juceHandle(), retrieve, state, flags, features);
    instance.announceAllValues();
    return status;
}

int writeDescription (const char* binaryPath)
{
    const auto* juceRecall = static_cast<const TurtleRecall*> (juceDescriptor().extension_data (kTurtleRecallUri));
    if (juceRecall == nullptr || juceRecall->doRecall == nullptr)
        return 1;
    // JUCE has to write first, because the amendment edits the dsp.ttl already on disk. Zero means
    // success, and JUCE's own error code is passed on.
    if (const int result = juceRecall->doRecall (binaryPath); result != 0)
        return result;

    // Declared before the processor so that it is destroyed after it.
    const juce::ScopedJuceInitialiser_GUI juceInit;
    // Made only so its parameters can be read, and destroyed on return.
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    (void) brimlet_plugin::takeCreatedProcessor();
    const auto path = juce::String (juce::CharPointer_UTF8 (binaryPath));
    // juce::File wants an absolute path: run from /work, "out/a.so" becomes /work/out/a.so.
    const auto binary = juce::File::isAbsolutePath (path) ? juce::File (path)
                                                          : juce::File::getCurrentWorkingDirectory().getChildFile (path);
    return brimlet_plugin::Lv2Description::amendBundle (binary, *processor) ? 0 : 1;
}

const void* extensionData (const char* uri)
{
    // Static, since the host keeps using the returned pointers after this call.
    static const LV2_State_Interface state { saveState, restoreState };
    static const TurtleRecall recall { writeDescription };

    if (std::strcmp (uri, LV2_STATE__interface) == 0)
        return &state;
    if (std::strcmp (uri, kTurtleRecallUri) == 0)
        return &recall;
    return juceDescriptor().extension_data (uri);
}

// JUCE's window reaches its instance through instance access: it is handed
// JUCE's handle, not ours.
LV2UI_Handle instantiateUi (const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                            LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                            const LV2_Feature* const* features)
{
    std::vector<LV2_Feature> copies;
    for (auto feature = features; feature != nullptr && *feature != nullptr; ++feature)
    {
        // The host's features are const, so the handle is swapped in a copy.
        auto copy = **feature;
        if (std::strcmp (copy.URI, LV2_INSTANCE_ACCESS_URI) == 0 && copy.data != nullptr)
            copy.data = instanceOf (copy.data).juceHandle();
        copies.push_back (copy);
    }
    // Pointers are gathered only once copies has stopped growing, as a push_back may move its
    // elements.
    std::vector<const LV2_Feature*> list;
    for (const auto& copy : copies)
        list.push_back (&copy);
    // Restores the terminator the first loop stopped at; with no features the list is this null
    // alone.
    list.push_back (nullptr);

    const auto* juceUi = juce_lv2ui_descriptor (0);
    return juceUi->instantiate (juceUi, pluginUri, bundlePath, write, controller, widget, list.data());
}
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    // Hosts count up from 0 until they get null, so this ends the list after one plug-in.
    if (index != 0)
        return nullptr;

    // The initialisers are positional and must keep LV2_Descriptor's field order. Deleting the
    // wrapper also cleans up JUCE's instance, through its destructor.
    static const LV2_Descriptor descriptor {
        juceDescriptor().URI,
        instantiate,
        [] (LV2_Handle handle, uint32_t port, void* data) { instanceOf (handle).connect (port, data); },
        [] (LV2_Handle handle) { instanceOf (handle).activate(); },
        [] (LV2_Handle handle, uint32_t numSamples) { instanceOf (handle).run (numSamples); },
        [] (LV2_Handle handle) { instanceOf (handle).deactivate(); },
        [] (LV2_Handle handle) { delete &instanceOf (handle); },
        extensionData,
    };
    return &descriptor;
}

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    if (index != 0)
        return nullptr;

    static const LV2UI_Descriptor descriptor = [] {
        auto copy = *juce_lv2ui_descriptor (0);
        // Only creation differs. It returns JUCE's own window handle, so the other copied
        // callbacks work on it unchanged.
        copy.instantiate = instantiateUi;
        return copy;
    }();
    return &descriptor;
}
