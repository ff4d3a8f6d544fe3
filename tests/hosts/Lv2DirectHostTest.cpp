// The built LV2 through lilv, as a plain LV2 host drives it: the description
// lilv reads, and the messages the plug-in sends the host block by block.

#include "core/Processor.h"
#include "support/TempHome.h"
#include "support/UridTable.h"

#include <gtest/gtest.h>

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
// Block counts in the tests turn into time through these two: one block is 512 / 48000 s, about
// 10.7 ms, so 200 blocks last about 2.1 s.
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

using testing_support::UridTable;

/** What the plug-in sent in one block: patch:Set values by parameter ID. */
using Announced = std::multimap<std::string, float>;

/** The built bundle in a lilv world, one instance of it, and a host's side of
    its ports: main audio in and out, the atom ports and "enabled". The
    side-chain ports stay unconnected, as they may. */
class Lv2Rig
{
public:
    // Reads the description only; no plug-in code is instantiated here. `plugin` stays null when
    // the bundle holds no plug-in with that URI, so tests check it, or the result of
    // instantiate(), before using the rig.
    Lv2Rig()
    {
        world = lilv_world_new();
        // The trailing slash matters: lilv takes a bundle as a directory URI and resolves the
        // files in it relative to that.
        auto* bundle = lilv_new_file_uri (world, nullptr, (std::string (BRIMLET_LV2_BUNDLE) + "/").c_str());
        lilv_world_load_bundle (world, bundle);
        lilv_node_free (bundle);
        pluginUri = lilv_new_uri (world, BRIMLET_LV2_URI);
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginUri);
        if (plugin != nullptr)
            (void) lilv_plugin_get_num_ports (plugin);   // lilv reads the description on first use

        // The map has to be filled before the forge is initialised, because lv2_atom_forge_init
        // maps the atom type URIs through it at once.
        map = urids.mapData();
        unmap = urids.unmapData();
        lv2_atom_forge_init (&forge, &map);

        // The options carry pointers to `maxBlock` and `minBlock`, not the numbers, so both are
        // members that live as long as the instance. They promise blocks of 1 to 512 samples; the
        // all-zero third entry ends the array, as the nullptr ends the feature list.
        options[0] = { LV2_OPTIONS_INSTANCE, 0, urid (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), urid (LV2_ATOM__Int), &maxBlock };
        options[1] = { LV2_OPTIONS_INSTANCE, 0, urid (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), urid (LV2_ATOM__Int), &minBlock };
        options[2] = { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr };
        featureList = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };
    }

    // Undone in reverse: the instance goes first, then the world that owns the plug-in
    // description. `instance` is null in a test that only reads the description; when it is set,
    // instantiate() has also activated it, so deactivating is right.
    ~Lv2Rig()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
        lilv_node_free (pluginUri);
        lilv_world_free (world);
    }

    LV2_URID urid (const char* uri) { return urids.map (uri); }

    // Ports are found by symbol, so the tests don't depend on their order in the description. An
    // unknown symbol gives UINT32_MAX.
    uint32_t portIndex (const char* symbol) const
    {
        auto* node = lilv_new_string (world, symbol);
        const auto* port = lilv_plugin_get_port_by_symbol (plugin, node);
        lilv_node_free (node);
        return port != nullptr ? lilv_port_get_index (plugin, port) : UINT32_MAX;
    }

    // Call it once, before set(), askForValues(), transport() or run(). It returns false when the
    // description or the instance is missing. The ports are connected before activation, and an
    // input sequence is left open at the end so that messages can be queued for the very first
    // block.
    bool instantiate()
    {
        if (plugin == nullptr)
            return false;
        instance = lilv_plugin_instantiate (plugin, kRate, featureList.data());
        if (instance == nullptr)
            return false;
        // Sized before connecting, since the plug-in is handed the raw data pointers. Resizing
        // these vectors afterwards would leave it with dangling ones; run() only overwrites their
        // contents.
        in.assign (2, std::vector<float> (kBlock, 0.0f));
        out.assign (2, std::vector<float> (kBlock, 0.0f));
        lilv_instance_connect_port (instance, portIndex ("audio_in_1"), in[0].data());
        lilv_instance_connect_port (instance, portIndex ("audio_in_2"), in[1].data());
        lilv_instance_connect_port (instance, portIndex ("audio_out_1"), out[0].data());
        lilv_instance_connect_port (instance, portIndex ("audio_out_2"), out[1].data());
        lilv_instance_connect_port (instance, portIndex ("in"), inAtoms.data());
        lilv_instance_connect_port (instance, portIndex ("out"), outAtoms.data());
        // The port reads this member by address, so a test toggles the host's bypass by assigning
        // `enabled` before a run().
        lilv_instance_connect_port (instance, portIndex ("enabled"), &enabled);
        lilv_instance_activate (instance);
        startInput();
        return true;
    }

    /** Queues a patch:Set of `id` to `value` (the parameter's own unit) for the next block. */
    void set (const char* id, float value)
    {
        // The message is appended to the sequence startInput() left open, at frame 0 of the next
        // block. Several calls before one run() arrive together, in call order.
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &frame, 0, urid (LV2_PATCH__Set));
        lv2_atom_forge_key (&forge, urid (LV2_PATCH__property));
        // A parameter's property URI is the plug-in's URI, a colon and the ID; idOf() takes the
        // same form apart on the way back.
        lv2_atom_forge_urid (&forge, urid ((std::string (BRIMLET_LV2_URI) + ":" + id).c_str()));
        lv2_atom_forge_key (&forge, urid (LV2_PATCH__value));
        lv2_atom_forge_float (&forge, value);
        // Closes the object alone. The sequence around it stays open for further messages until
        // run() closes it.
        lv2_atom_forge_pop (&forge, &frame);
    }

    /** Queues a patch:Get of every property for the next block. */
    void askForValues()
    {
        // No patch:property key is written: a Get without one asks for everything.
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &frame, 0, urid (LV2_PATCH__Get));
        lv2_atom_forge_pop (&forge, &frame);
    }

    /** Queues the transport for the next block: playing at `bpm` in 4/4, at `frame`. */
    void transport (double bpm, int64_t frame)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &object, 0, urid (LV2_TIME__Position));
        lv2_atom_forge_key (&forge, urid (LV2_TIME__speed));
        lv2_atom_forge_float (&forge, 1.0f);
        lv2_atom_forge_key (&forge, urid (LV2_TIME__frame));
        lv2_atom_forge_long (&forge, frame);
        lv2_atom_forge_key (&forge, urid (LV2_TIME__beat));
        // The beat has to agree with the frame and the tempo: at 90 bpm, frame 32000 gives 32000 /
        // 48000 * 90 / 60 = 1.0, one quarter note in.
        lv2_atom_forge_double (&forge, (double) frame / kRate * bpm / 60.0);
        lv2_atom_forge_key (&forge, urid (LV2_TIME__beatUnit));
        lv2_atom_forge_int (&forge, 4);
        lv2_atom_forge_key (&forge, urid (LV2_TIME__beatsPerBar));
        lv2_atom_forge_float (&forge, 4.0f);
        lv2_atom_forge_key (&forge, urid (LV2_TIME__beatsPerMinute));
        lv2_atom_forge_float (&forge, (float) bpm);
        lv2_atom_forge_pop (&forge, &object);
    }

    /** One block with `input` on both channels, its first sample `first`
        when that is given; what the plug-in announced in it. */
    Announced run (float input = 0.0f, float first = NAN)
    {
        // Ends the input sequence, so what was queued up to here belongs to this block.
        lv2_atom_forge_pop (&forge, &inFrame);
        for (auto& channel : in)
        {
            std::fill (channel.begin(), channel.end(), input);
            // NAN marks "not given", which is why a NaN can't be sent as the first sample through
            // this argument.
            if (! std::isnan (first))
                channel[0] = first;
        }
        // Before each run the output atom's size tells the plug-in how much room it has: 4096 * 8
        // - 8 = 32760 bytes after the header. The plug-in replaces it with the size it wrote, so
        // it must be set again for every block.
        auto* seq = reinterpret_cast<LV2_Atom_Sequence*> (outAtoms.data());
        seq->atom.type = 0;
        seq->atom.size = (uint32_t) (outAtoms.size() * sizeof (uint64_t) - sizeof (LV2_Atom));
        lilv_instance_run (instance, kBlock);
        // Starts an empty sequence over the old one, so each queued message is delivered in one
        // block only.
        startInput();
        return readOutput();
    }

    // Only a prefix at the very start is removed, so the plug-in's URI followed by ":mix" becomes
    // "mix". Another URI comes back whole, and an URID without a known URI comes back as an empty
    // string.
    std::string idOf (LV2_URID property) const
    {
        const std::string uri = urids.unmap (property) != nullptr ? urids.unmap (property) : "";
        const std::string prefix = std::string (BRIMLET_LV2_URI) + ":";
        return uri.rfind (prefix, 0) == 0 ? uri.substr (prefix.size()) : uri;
    }

    LilvWorld* world = nullptr;
    LilvNode* pluginUri = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    LV2_URID_Map map {};
    // One vector per channel, index 0 being the first; after run() they hold that block's audio.
    std::vector<std::vector<float>> in, out;
    float enabled = 1.0f;

private:
    void startInput()
    {
        // The forge counts in bytes, so the 4096 words give 32768 bytes for all of a block's
        // messages. The unit 0 in the sequence head means time stamps in audio frames.
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (inAtoms.data()), inAtoms.size() * sizeof (uint64_t));
        lv2_atom_forge_sequence_head (&forge, &inFrame, 0);
    }

    // Keeps the patch:Set objects that have both a property and a value, and skips other events.
    // Repeated messages for one parameter all stay in the multimap, in the order they were sent.
    Announced readOutput() const
    {
        Announced found;
        const auto* seq = reinterpret_cast<const LV2_Atom_Sequence*> (outAtoms.data());
        LV2_ATOM_SEQUENCE_FOREACH (seq, event)
        {
            const auto* obj = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
            if (event->body.type != mapped (LV2_ATOM__Object) || obj->body.otype != mapped (LV2_PATCH__Set))
                continue;
            // lv2_atom_object_get leaves a pointer as it was when the key is absent, so both must
            // start out null.
            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get (obj, mapped (LV2_PATCH__property), &property, mapped (LV2_PATCH__value), &value, 0);
            if (property != nullptr && value != nullptr)
                found.emplace (idOf (reinterpret_cast<const LV2_Atom_URID*> (property)->body),
                               reinterpret_cast<const LV2_Atom_Float*> (value)->body);
        }
        return found;
    }

    // A const lookup for readOutput(); urid() goes through the table's map() and is not const.
    LV2_URID mapped (const char* uri) const { return urids.find (uri); }

    UridTable urids;
    LV2_URID_Unmap unmap {};
    LV2_Atom_Forge forge {};
    LV2_Atom_Forge_Frame inFrame {};
    int32_t maxBlock = kBlock, minBlock = 1;
    // The options and features below hold addresses of other members, so a rig must stay where it
    // was built: a copy would still point into the original.
    LV2_Options_Option options[3] {};
    LV2_Feature mapFeature { LV2_URID__map, &map };
    LV2_Feature unmapFeature { LV2_URID__unmap, &unmap };
    LV2_Feature optionsFeature { LV2_OPTIONS__options, options };
    LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    std::vector<const LV2_Feature*> featureList;
    // 64-bit elements give the buffers the 8-byte alignment LV2 atoms require.
    std::vector<uint64_t> inAtoms = std::vector<uint64_t> (4096, 0);
    std::vector<uint64_t> outAtoms = std::vector<uint64_t> (4096, 0);
};

/** The parameters' values as the host receives them: in their own units. */
std::map<std::string, float> referenceDefaults()
{
    // Taken from a processor built into the test itself, so the loaded bundle is compared with the
    // code and not with numbers written down here.
    BrimletProcessor reference;
    std::map<std::string, float> values;
    for (auto* param : reference.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
            values[ranged->getParameterID().toStdString()] = ranged->convertFrom0to1 (ranged->getDefaultValue());
    return values;
}

// Equal keys in a multimap keep their insertion order, so the last one is the value the host ends
// up with. When nothing was sent it records a failure and returns NAN, which fails the caller's
// comparison too.
float lastValue (const Announced& announced, const std::string& id)
{
    auto range = announced.equal_range (id);
    EXPECT_NE (range.first, range.second) << id << " not announced";
    float value = NAN;
    for (auto it = range.first; it != range.second; ++it)
        value = it->second;
    return value;
}

// Members are destroyed in reverse order, so the rig releases the plug-in while JUCE and the
// temporary home are still in place.
class Lv2Direct : public ::testing::Test
{
protected:
    testing_support::TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInit;
    Lv2Rig rig;
};
} // namespace

TEST_F (Lv2Direct, ScalePointsCarryTheValuesTheHostSends)
{
    ASSERT_NE (rig.plugin, nullptr);
    auto* world = rig.world;
    auto* writable = lilv_new_uri (world, LV2_PATCH__writable);
    auto* minimum = lilv_new_uri (world, LILV_NS_LV2 "minimum");
    auto* maximum = lilv_new_uri (world, LILV_NS_LV2 "maximum");
    auto* scalePoint = lilv_new_uri (world, LILV_NS_LV2 "scalePoint");
    auto* rdfValue = lilv_new_uri (world, LILV_NS_RDF "value");
    auto* rdfsLabel = lilv_new_uri (world, LILV_NS_RDFS "label");

    auto* params = lilv_world_find_nodes (world, rig.pluginUri, writable, nullptr);
    ASSERT_EQ (lilv_nodes_size (params), 41u);
    int withPoints = 0;
    // Ordered by value, so the loop further down meets the points as 0, 1, 2 and so on, whatever
    // order lilv lists them in.
    std::map<float, std::string> echoTimes;
    LILV_FOREACH (nodes, i, params)
    {
        const auto* param = lilv_nodes_get (params, i);
        const std::string uri = lilv_node_as_uri (param);
        SCOPED_TRACE (uri);
        auto* lo = lilv_world_get (world, param, minimum, nullptr);
        auto* hi = lilv_world_get (world, param, maximum, nullptr);
        ASSERT_TRUE (lo != nullptr && hi != nullptr);
        auto* points = lilv_world_find_nodes (world, param, scalePoint, nullptr);
        withPoints += lilv_nodes_size (points) > 0 ? 1 : 0;
        LILV_FOREACH (nodes, j, points)
        {
            const auto* point = lilv_nodes_get (points, j);
            auto* value = lilv_world_get (world, point, rdfValue, nullptr);
            auto* label = lilv_world_get (world, point, rdfsLabel, nullptr);
            ASSERT_TRUE (value != nullptr && label != nullptr);
            const float v = lilv_node_as_float (value);
            EXPECT_GE (v, lilv_node_as_float (lo));
            EXPECT_LE (v, lilv_node_as_float (hi));
            if (uri == std::string (BRIMLET_LV2_URI) + ":dly_time")
                echoTimes[v] = lilv_node_as_string (label);
            lilv_node_free (value);
            lilv_node_free (label);
        }
        lilv_nodes_free (points);
        lilv_node_free (lo);
        lilv_node_free (hi);
    }
    lilv_nodes_free (params);
    EXPECT_GE (withPoints, 2);

    // The echo time's nine choices, each label on the value that selects it.
    BrimletProcessor reference;
    const auto* choice = dynamic_cast<juce::AudioParameterChoice*> (reference.params->getParameter ("dly_time"));
    ASSERT_NE (choice, nullptr);
    ASSERT_EQ (choice->choices.size(), 9);
    ASSERT_EQ (echoTimes.size(), 9u);
    int index = 0;
    // Each value must equal its position, so the nine points have to be exactly 0 to 8, without a
    // gap, in the order of the choices.
    for (const auto& [value, label] : echoTimes)
    {
        EXPECT_FLOAT_EQ (value, (float) index);
        EXPECT_EQ (label, choice->choices[index].toStdString());
        ++index;
    }

    // No mailbox, rather than an empty one read as a file path.
    auto* email = lilv_plugin_get_author_email (rig.plugin);
    // The message after << is evaluated only when the check fails, that is, with a node to print.
    EXPECT_EQ (email, nullptr) << lilv_node_as_string (email);
    lilv_node_free (email);

    for (auto* node : { writable, minimum, maximum, scalePoint, rdfValue, rdfsLabel })
        lilv_node_free (node);
}

TEST_F (Lv2Direct, TheHostHearsEveryValueOnceThenOnlyChanges)
{
    ASSERT_TRUE (rig.instantiate());
    const auto defaults = referenceDefaults();

    const auto first = rig.run();
    // The tolerance grows with the value: 1e-4 up to a magnitude of 1, and 0.03 for a value of
    // 300, where a float in the host's unit has less absolute precision.
    for (const auto& [id, value] : defaults)
        EXPECT_NEAR (lastValue (first, id), value, 1e-4f * std::max (1.0f, std::abs (value))) << id;

    // Nothing changes: nothing is sent, block after block.
    int messages = 0;
    for (int block = 0; block < 50; ++block)
        messages += (int) rig.run (0.1f).size();
    EXPECT_EQ (messages, 0);

    // Asked, the plug-in answers with every value; a value the host set is among them.
    rig.set ("rev_time", 3.0f);
    // Delivers the new value in a block of its own, so the next block's output is the answer to
    // the Get alone.
    rig.run();
    rig.askForValues();
    const auto answer = rig.run();
    // The multimap counts repeats, so a parameter answered twice would show here.
    EXPECT_EQ (answer.size(), defaults.size());
    EXPECT_NEAR (lastValue (answer, "rev_time"), 3.0f, 1e-4f);
    EXPECT_NEAR (lastValue (answer, "voix_hz"), defaults.at ("voix_hz"), 1e-3f);
}

TEST_F (Lv2Direct, ARestoredStateIsAnnounced)
{
    ASSERT_TRUE (rig.instantiate());
    rig.run();
    rig.set ("rev_time", 3.0f);
    rig.set ("dly_time", 5.0f);
    rig.run();

    // Reports no value for any port, so the state holds just what the plug-in saves itself.
    const auto getPort = [] (const char*, void*, uint32_t* size, uint32_t* type) -> const void* {
        *size = 0;
        *type = 0;
        return nullptr;
    };
    auto* state = lilv_state_new_from_instance (rig.plugin, rig.instance, &rig.map, nullptr, nullptr, nullptr, nullptr,
                                                getPort, nullptr, 0, nullptr);
    ASSERT_NE (state, nullptr);

    // Moves both values away from the saved ones; otherwise the checks after the restore would
    // pass even if it did nothing.
    rig.set ("rev_time", 1.0f);
    rig.set ("dly_time", 2.0f);
    rig.run();
    // Whatever is sent in these blocks is dropped, so `after` holds only the block that follows
    // the restore.
    for (int block = 0; block < 4; ++block)
        rig.run();

    lilv_state_restore (state, rig.instance, nullptr, nullptr, 0, nullptr);
    lilv_state_free (state);
    const auto after = rig.run();
    // This test never touches "mix", so finding it shows that a restore announces more than the
    // values that differ.
    EXPECT_EQ (after.count ("mix"), 1u) << "an unchanged value is announced too";
    EXPECT_NEAR (lastValue (after, "rev_time"), 3.0f, 1e-4f);
    EXPECT_NEAR (lastValue (after, "dly_time"), 5.0f, 1e-4f);
}

TEST_F (Lv2Direct, TheEnabledPortBypassesOncePerChangeAndLeavesTheOwnBypassAlone)
{
    ASSERT_TRUE (rig.instantiate());
    rig.run();

    // The plug-in's own bypass, set while the host's port stays enabled, stays set.
    rig.set ("bypass", 1.0f);
    // Counting starts with the block that delivers the set, so this also shows that a value the
    // host sent is not echoed back to it.
    int messages = 0;
    for (int block = 0; block < 20; ++block)
        messages += (int) rig.run (0.25f).size();
    EXPECT_EQ (messages, 0);
    rig.askForValues();
    EXPECT_EQ (lastValue (rig.run (0.25f), "bypass"), 1.0f);
    EXPECT_EQ (rig.out[0], rig.in[0]) << "bypassed, the input passes untouched";

    // The host's bypass: one message, a 30 ms fade, then the input itself.
    rig.set ("bypass", 0.0f);
    for (int block = 0; block < 200; ++block)
        rig.run (0.25f);   // the effects back in
    rig.enabled = 0.0f;
    const auto toggled = rig.run (0.25f);
    EXPECT_EQ (toggled.count ("bypass"), 1u);
    EXPECT_EQ (lastValue (toggled, "bypass"), 1.0f);
    EXPECT_NE (rig.out[0], rig.in[0]) << "not cut at once";

    messages = 0;
    bool exactBy40ms = false;
    for (int block = 1; block < 20; ++block)
    {
        messages += (int) rig.run (0.25f).size();
        // Block n starts n * 512 samples after the toggled block did, and 40 ms is 1920 samples,
        // so the first block compared is 4, at 2048 samples. The flag stays set once a whole block
        // on both channels equals the input.
        if (block * kBlock >= (int) (0.04 * kRate) && ! exactBy40ms)
            exactBy40ms = rig.out[0] == rig.in[0] && rig.out[1] == rig.in[1];
    }
    EXPECT_EQ (messages, 0);
    EXPECT_TRUE (exactBy40ms) << "fully bypassed once the fade is over";

    // Back on: the bypass parameter follows once.
    rig.enabled = 1.0f;
    const auto back = rig.run (0.25f);
    EXPECT_EQ (back.count ("bypass"), 1u);
    EXPECT_EQ (lastValue (back, "bypass"), 0.0f);
}

TEST_F (Lv2Direct, TheHostsTempoTimesTheEchoBesideTheValuesItSendsWithIt)
{
    ASSERT_TRUE (rig.instantiate());
    // At 90 bpm a quarter note is 32,000 samples; the default tempo would put it at 24,000.
    constexpr double bpm = 90.0;
    // 48000 * 60 / 90 = 32000 samples, the delay expected of the echo below.
    const int quarter = (int) (kRate * 60.0 / bpm);
    int64_t frame = 0;
    // Sends the transport with every block and moves its position on by one block, as a playing
    // host would, so the position never jumps.
    const auto block = [&] (float first = NAN) {
        rig.transport (bpm, frame);
        frame += kBlock;
        rig.run (0.0f, first);
    };

    // The values in the same block as the transport, then the transport alone.
    for (const auto& [id, value] : { std::pair { "rev_on", 0.0f }, { "space_on", 0.0f }, { "dly_on", 1.0f },
                                     { "dly_time", 3.0f }, { "dly_fb", 0.0f }, { "dly_duck", 0.0f }, { "mix", 1.0f } })
        rig.set (id, value);
    for (int b = 0; b < 188; ++b)   // two seconds: the tempo arrives, the glides settle
        block();

    std::vector<float> heard;
    // A single 1.0 in the first sample, with collection starting at this same block: an index into
    // `heard` is therefore the delay in samples since the impulse.
    block (1.0f);
    heard.insert (heard.end(), rig.out[0].begin(), rig.out[0].end());
    // Collects at least 32000 + 2048 samples, 67 blocks, so the echo falls well inside what is
    // searched.
    while ((int) heard.size() < quarter + 4 * kBlock)
    {
        block();
        heard.insert (heard.end(), rig.out[0].begin(), rig.out[0].end());
    }
    int onset = -1;
    // The first 64 samples are skipped so that output at the impulse itself isn't taken for the
    // echo. With nothing above the threshold `onset` stays -1, which fails the check below.
    for (int i = 64; i < (int) heard.size() && onset < 0; ++i)
        if (std::abs (heard[(size_t) i]) > 1.0e-4f)
            onset = i;
    EXPECT_NEAR (onset, quarter, 2);
}
