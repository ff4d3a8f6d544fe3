/*
 * Loads the first plug-in found in a bundle and streams audio through it with buffers set up once.
 * The constructor depends on its order: features and options are filled in before instantiation,
 * the transport is built before ports are connected to it, and activation comes last. After that
 * render() rewrites the transport in place, points the main inputs at the caller's samples and
 * runs the instance block by block. The frame position carries on from one render() call to the
 * next. If there is no plug-in or it cannot be instantiated, the instance stays null and render()
 * returns at once.
 */
#include "BareLv2Host.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bench
{
namespace
{
constexpr double kBeatsPerSecond = 120.0 / 60.0;
constexpr double kBeatsPerBar = 4.0;

/** Atoms appended to a byte store as they lie in memory: each padded to 8 bytes. */
struct AtomWriter
{
    std::vector<uint8_t> bytes;

    // Returns an offset rather than a pointer, since a later put() may reallocate the store. The
    // size is rounded up to a multiple of 8 and the gap filled with zeros: 4 bytes take 8, and 16
    // stay 16.
    size_t put (const void* data, size_t size)
    {
        const size_t at = bytes.size();
        bytes.resize (at + ((size + 7) & ~size_t (7)), 0);
        std::memcpy (bytes.data() + at, data, size);
        return at;
    }

    /** One property of an object: its header, then its value; where the value lies. */
    template <typename Value>
    size_t property (LV2_URID key, LV2_URID type, Value value)
    {
        // The header takes 16 bytes, so no padding separates it from the value. The size it states
        // is the value's own, without the padding: 4 for a float, though it takes up 8.
        const LV2_Atom_Property_Body head { key, 0, { (uint32_t) sizeof (Value), type } };
        put (&head, sizeof head);
        return put (&value, sizeof value);
    }
};
} // namespace

BareLv2Host::BareLv2Host (const char* bundle, double sampleRate, int maxBlockSize)
    : rate (sampleRate), maxBlock (maxBlockSize)
{
    world = lilv_world_new();
    // A bundle's URI has to end in a slash, as it names a directory.
    auto* bundleNode = lilv_new_file_uri (world, nullptr, (std::string (bundle) + "/").c_str());
    lilv_world_load_bundle (world, bundleNode);
    lilv_node_free (bundleNode);
    const auto* plugins = lilv_world_get_all_plugins (world);
    auto it = lilv_plugins_begin (plugins);
    if (lilv_plugins_is_end (plugins, it))
        return;
    plugin = lilv_plugins_get (plugins, it);

    mapFeatureData = uris.mapData();
    unmapFeatureData = uris.unmapData();
    maxBlockOption = maxBlock;
    // The options point at members, not locals, so the values remain readable for the life of the
    // instance.
    options[0] = { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), map (LV2_ATOM__Int), &maxBlockOption };
    options[1] = { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), map (LV2_ATOM__Int), &minBlockOption };
    // The zeroed entry ends the list; a plug-in reading the options stops there.
    options[2] = { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr };
    mapFeature = { LV2_URID__map, &mapFeatureData };
    unmapFeature = { LV2_URID__unmap, &unmapFeatureData };
    optionsFeature = { LV2_OPTIONS__options, options };
    boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    // Without captures the lambda converts to the plain function pointer LV2 expects, and this
    // host travels as the handle.
    schedule = { this, [] (LV2_Worker_Schedule_Handle h, uint32_t size, const void* data) {
                    return static_cast<BareLv2Host*> (h)->doWork (size, data);
                } };
    scheduleFeature = { LV2_WORKER__schedule, &schedule };
    // Only this null-ended list is local; the features it points at are members and outlive the
    // call.
    const LV2_Feature* features[] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, &scheduleFeature, nullptr };

    instance = lilv_plugin_instantiate (plugin, rate, features);
    if (instance == nullptr)
        return;
    // Known only once the instance exists, so work scheduled during instantiation gets an error
    // from doWork().
    worker = static_cast<const LV2_Worker_Interface*> (lilv_instance_get_extension_data (instance, LV2_WORKER__interface));
    buildTransport();
    connectPorts();
    lilv_instance_activate (instance);
}

BareLv2Host::~BareLv2Host()
{
    if (instance != nullptr)
    {
        // The instance is stopped and freed before the world, which owns the plug-in description
        // it was made from.
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
    lilv_world_free (world);
}

// The whole round trip happens inside the plug-in's own schedule call: work() runs here, and each
// answer it gives goes to work_response() before this returns.
LV2_Worker_Status BareLv2Host::doWork (uint32_t size, const void* data)
{
    if (worker == nullptr || worker->work == nullptr)
        return LV2_WORKER_ERR_UNKNOWN;
    const auto respond = [] (LV2_Worker_Respond_Handle h, uint32_t length, const void* answer) {
        auto& self = *static_cast<BareLv2Host*> (h);
        // work_response is optional; without it the answer is dropped and success reported.
        if (self.worker->work_response != nullptr)
            return self.worker->work_response (lilv_instance_get_handle (self.instance), length, answer);
        return LV2_WORKER_SUCCESS;
    };
    return worker->work (lilv_instance_get_handle (instance), respond, this, size, data);
}

// Writes the atoms into a growing store and notes offsets, then copies them to their final place
// and turns the offsets into pointers. The sizes of the sequence and its event are unknown until
// the last property is written, so they start at 0 and are filled in at the end.
void BareLv2Host::buildTransport()
{
    // As a host writes it: a sequence of one event at the block's start.
    AtomWriter w;
    const LV2_Atom_Sequence sequenceHead { { 0, map (LV2_ATOM__Sequence) }, { 0, 0 } };
    w.put (&sequenceHead, sizeof sequenceHead);
    const LV2_Atom_Event eventHead { { 0 }, { 0, map (LV2_ATOM__Object) } };
    const size_t event = w.put (&eventHead, sizeof eventHead);
    const LV2_Atom_Object_Body objectHead { 0, map (LV2_TIME__Position) };
    const size_t object = w.put (&objectHead, sizeof objectHead);
    const auto longType = map (LV2_ATOM__Long), floatType = map (LV2_ATOM__Float);
    // The sequence head takes bytes 0 to 15, the event head 16 to 31 and the object head 32 to 39;
    // after its 16-byte property header the frame value lies at 56.
    const size_t frame = w.property (map (LV2_TIME__frame), longType, int64_t {});
    w.property (map (LV2_TIME__speed), floatType, 1.0f);
    const size_t bar = w.property (map (LV2_TIME__bar), longType, int64_t {});
    const size_t barBeat = w.property (map (LV2_TIME__barBeat), floatType, 0.0f);
    const size_t beat = w.property (map (LV2_TIME__beat), map (LV2_ATOM__Double), 0.0);
    w.property (map (LV2_TIME__beatUnit), map (LV2_ATOM__Int), int32_t { 4 });
    w.property (map (LV2_TIME__beatsPerBar), floatType, (float) kBeatsPerBar);
    w.property (map (LV2_TIME__beatsPerMinute), floatType, (float) (kBeatsPerSecond * 60.0));

    // Storage of 64-bit words gives the alignment the int64 and double values need. It must not be
    // resized afterwards, since the ports and the pointers below refer into it.
    transport.storage.assign ((w.bytes.size() + 7) / 8, 0);
    auto* base = reinterpret_cast<uint8_t*> (transport.storage.data());
    std::memcpy (base, w.bytes.data(), w.bytes.size());
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (base);
    // An atom's size leaves out its own 8-byte header. Eight properties of 24 bytes after the
    // first 40 make 232 bytes, so the sequence states 224 and the event's object 200.
    sequence->atom.size = (uint32_t) (w.bytes.size() - sizeof (LV2_Atom));
    reinterpret_cast<LV2_Atom_Event*> (base + event)->body.size = (uint32_t) (w.bytes.size() - object);
    transport.frame = reinterpret_cast<int64_t*> (base + frame);
    transport.bar = reinterpret_cast<int64_t*> (base + bar);
    transport.barBeat = reinterpret_cast<float*> (base + barBeat);
    transport.beat = reinterpret_cast<double*> (base + beat);
}

void BareLv2Host::connectPorts()
{
    auto* audio = lilv_new_uri (world, LV2_CORE__AudioPort);
    auto* control = lilv_new_uri (world, LV2_CORE__ControlPort);
    auto* atom = lilv_new_uri (world, LV2_ATOM__AtomPort);
    auto* input = lilv_new_uri (world, LV2_CORE__InputPort);

    const uint32_t count = lilv_plugin_get_num_ports (plugin);
    // NaN marks a port without a default, which the loop below turns into 0.
    std::vector<float> defaults (count, NAN);
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());
    // Sized in full before the loop hands out addresses of single elements; growing it later would
    // leave ports pointing at freed memory.
    controls.assign (count, 0.0f);
    outputs.assign (2, std::vector<float> ((size_t) maxBlock, 0.0f));
    silent.assign ((size_t) maxBlock, 0.0f);
    scratch.assign ((size_t) maxBlock, 0.0f);
    atomStorage.reserve (count);

    int ins = 0, outs = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, i);
        const bool isInput = lilv_port_is_a (plugin, port, input);
        if (lilv_port_is_a (plugin, port, audio))
        {
            // The first two of each side are the main pair.
            if (isInput)
            {
                // Main inputs are noted here and listen to silence until render() redirects them.
                // A mono plug-in leaves the second index at UINT32_MAX, which render() skips.
                if (ins < 2)
                    mainIn[ins++] = i;
                lilv_instance_connect_port (instance, i, silent.data());
            }
            else
            {
                // Outputs after the second share one scratch buffer and overwrite each other
                // there.
                const bool main = outs < 2;
                lilv_instance_connect_port (instance, i, main ? outputs[(size_t) outs++].data() : scratch.data());
            }
        }
        else if (lilv_port_is_a (plugin, port, control))
        {
            controls[i] = isInput && ! std::isnan (defaults[i]) ? defaults[i] : 0.0f;
            lilv_instance_connect_port (instance, i, &controls[i]);
        }
        else if (lilv_port_is_a (plugin, port, atom))
        {
            // Each atom input reads the same transport sequence, so one update per block serves
            // them all.
            if (isInput)
                lilv_instance_connect_port (instance, i, transport.storage.data());
            else
            {
                atomStorage.emplace_back (kAtomBytes / sizeof (uint64_t), 0);
                atomOutputs.push_back (reinterpret_cast<LV2_Atom_Sequence*> (atomStorage.back().data()));
                lilv_instance_connect_port (instance, i, atomOutputs.back());
            }
        }
        else
        {
            lilv_instance_connect_port (instance, i, nullptr);
        }
    }
    lilv_node_free (audio);
    lilv_node_free (control);
    lilv_node_free (atom);
    lilv_node_free (input);
}

// At 48 kHz, frame 108000 is 2.25 s or 4.5 beats, which gives bar 1 and beat 0.5 within it; bars
// count from 0.
void BareLv2Host::moveTransportTo (int64_t frame) noexcept
{
    const double beat = (double) frame / rate * kBeatsPerSecond;
    *transport.frame = frame;
    *transport.beat = beat;
    const double bars = std::floor (beat / kBeatsPerBar);
    *transport.bar = (int64_t) bars;
    *transport.barBeat = (float) (beat - bars * kBeatsPerBar);
}

void BareLv2Host::render (const juce::AudioBuffer<float>& input, int block)
{
    if (instance == nullptr || input.getNumChannels() < 1)
        return;
    // The lower limit of 1 keeps the loop below advancing when 0 is passed.
    block = std::clamp (block, 1, maxBlock);
    // A mono input feeds both main inputs.
    const float* const from[2] = { input.getReadPointer (0), input.getReadPointer (std::min (1, input.getNumChannels() - 1)) };
    const int total = input.getNumSamples();
    for (int start = 0; start < total; start += block)
    {
        const int n = std::min (block, total - start);
        // Set before the position moves on, so the plug-in sees the time of the block's first
        // sample.
        moveTransportTo (position);
        position += n;
        for (int ch = 0; ch < 2; ++ch)
            if (mainIn[ch] != UINT32_MAX)
                lilv_instance_connect_port (instance, mainIn[ch], const_cast<float*> (from[ch] + start));
        for (auto* sequence : atomOutputs)
        {
            sequence->atom.type = 0;
            // Before each run the size tells the plug-in how much room follows the header, 8184
            // bytes. The plug-in replaces it with what it wrote, so it has to be restored for each
            // block.
            sequence->atom.size = kAtomBytes - (uint32_t) sizeof (LV2_Atom);
        }
        lilv_instance_run (instance, (uint32_t) n);
    }
}
} // namespace bench
