// The state chunk through a real host side: JUCE's hosting of the built VST3
// and LV2 saves an instance whose parameters the host set and whose lanes were
// recorded, hands that state to a fresh instance, and reads both back.

#include "core/Processor.h"
#include "support/AutoRecRig.h"
#include "support/StateChunks.h"
#include "hosts/HostFormats.h"
#include "support/TempHome.h"
#include "tools/hosting/OfflineRenderer.h"
#include "tools/hosting/PluginLoader.h"

#include <gtest/gtest.h>

namespace
{
using namespace testing_support;

using host_tests::Format;
using host_tests::kFormats;

/** A value in the parameter's own unit, as the host's parameter is set. */
struct HostSetting
{
    const char* id;
    float real;
};

const HostSetting kHostSettings[] = {
    { "rev_time", 3.0f }, { "dly_time", 5.0f }, { "space_on", 0.0f }, { "sortie", -3.0f },
    { "dly_fb", 0.45f },  { "voix_hz", 300.0f }, { "rev_mix", 0.5f },
};

/** Where the host keeps our chunk in its own state of the plug-in, for each format. */
class HostStateCodec
{
public:
    explicit HostStateCodec (const Format& hostFormat) : format (hostFormat), lv2 (hostFormat.isLv2()) {}

    /** Our chunk, as the plug-in wrote it into the host's state. */
    juce::MemoryBlock chunkOf (const juce::MemoryBlock& hostState) const
    {
        juce::MemoryBlock inner;
        if (lv2)
        {
            // A Turtle document; the chunk is the base-64 text of the plug-in's state string.
            const auto text = hostState.toString();
            const auto literal = text.fromFirstOccurrenceOf (kLv2Key, false, false)
                                     .fromFirstOccurrenceOf ("\"", false, false)
                                     .upToFirstOccurrenceOf ("\"", false, false);
            inner.fromBase64Encoding (literal);
            return inner;
        }

        // JUCE's VST3 host keeps the component's stream as base-64 text in XML;
        // the plug-in's wrapper appends its own data after our chunk.
        const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
            return {};
        inner.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());
        if (inner.getSize() < 9)
            return {};
        const auto length = 9 + (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (inner.getData()) + 4);
        return juce::MemoryBlock (inner.getData(), juce::jmin (length, inner.getSize()));
    }

    /** A host state carrying `chunk`; the LV2 one is built on a state the host saved. */
    juce::MemoryBlock hostStateWith (const juce::MemoryBlock& chunk, const juce::MemoryBlock& savedByHost) const
    {
        juce::MemoryBlock state;
        if (lv2)
        {
            const auto text = savedByHost.toString();
            const auto keyAt = text.indexOf (kLv2Key);
            const auto open = text.indexOfChar (keyAt, '"');
            const auto close = text.indexOfChar (open + 1, '"');
            if (keyAt < 0 || open < 0 || close < 0)
                return {};
            const auto replaced = text.replaceSection (open + 1, close - open - 1, chunk.toBase64Encoding());
            state.append (replaced.toRawUTF8(), replaced.getNumBytesAsUTF8());
            return state;
        }

        juce::XmlElement xml ("VST3PluginState");
        xml.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());
        juce::AudioProcessor::copyXmlToBinary (xml, state);
        return state;
    }

    float hostValue (const juce::RangedAudioParameter& ours, float real) const
    {
        return host_tests::hostValue (format, ours, real);
    }

private:
    static constexpr const char* kLv2Key = "StateString>";
    Format format;
    bool lv2;
};

class HostedState : public ::testing::TestWithParam<Format>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance = loader.load (GetParam().bundle, 48000.0, 512, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    /** A short run, so that parameter changes on either side cross over. The
        transport stands still: a playing one would play the lanes back into
        the parameters, as it should. */
    static void run (juce::AudioPluginInstance& instance)
    {
        brimlet_tools::OfflineRenderer renderer (instance, 48000.0, 512);
        renderer.playHead.playing = false;
        ASSERT_TRUE (renderer.prepare());
        juce::AudioBuffer<float> silence (2, 2048);   // JUCE leaves a new buffer's samples undefined
        silence.clear();
        renderer.render (silence);
        instance.releaseResources();
    }

    static juce::AudioProcessorParameter* hosted (juce::AudioPluginInstance& instance, const juce::RangedAudioParameter& ours)
    {
        return host_tests::hostedParameter (instance, ours);
    }

    static juce::MemoryBlock stateOf (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock state;
        instance.getStateInformation (state);
        return state;
    }

    TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInit;
    brimlet_tools::PluginLoader loader;
    const HostStateCodec codec { GetParam() };
};
} // namespace

TEST_P (HostedState, ParametersAndLanesSurviveAFreshInstance)
{
    auto first = load();
    ASSERT_NE (first, nullptr);

    // The host sets parameters on its side of the plug-in.
    BrimletProcessor reference;
    for (const auto& setting : kHostSettings)
    {
        auto* ours = reference.params->getParameter (setting.id);
        auto* param = hosted (*first, *ours);
        ASSERT_NE (param, nullptr) << setting.id;
        param->setValueNotifyingHost (codec.hostValue (*ours, setting.real));
    }
    run (*first);

    // What the instance saved holds them; lanes are then recorded on that setting.
    AutoRecRig rig;
    const auto saved = stateOf (*first);
    const auto savedChunk = codec.chunkOf (saved);
    rig.proc.setStateInformation (savedChunk.getData(), (int) savedChunk.getSize());
    for (const auto& setting : kHostSettings)
    {
        const auto& param = rig.param (setting.id);
        EXPECT_NEAR (param.convertFrom0to1 (param.getValue()), setting.real, 1e-3f * std::abs (setting.real) + 1e-4f) << setting.id;
    }

    recordEveryKindOfLane (rig);
    const auto recorded = testing_support::stateOf (rig.proc);

    // The host restores that into its instance, saves it and hands it to a fresh one.
    const auto withLanes = codec.hostStateWith (recorded, saved);
    first->setStateInformation (withLanes.getData(), (int) withLanes.getSize());
    const auto projectState = stateOf (*first);
    first.reset();

    auto second = load();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (projectState.getData(), (int) projectState.getSize());
    run (*second);

    // The host sees the parameters it set.
    for (const auto& setting : kHostSettings)
    {
        if (juce::String (setting.id) == "rev_mix")
            continue;   // recorded over since
        auto* ours = reference.params->getParameter (setting.id);
        auto* param = hosted (*second, *ours);
        ASSERT_NE (param, nullptr) << setting.id;
        EXPECT_NEAR (param->getValue(), codec.hostValue (*ours, setting.real), 1e-4f) << setting.id;
    }

    // The fresh instance saves exactly what was recorded, lanes and all.
    const auto again = codec.chunkOf (stateOf (*second));
    EXPECT_EQ (again, recorded);
    const auto xml = juce::parseXML (xmlOf (again));
    ASSERT_NE (xml, nullptr);
    ASSERT_NE (xml->getChildByName ("AUTOREC"), nullptr);
    EXPECT_EQ (xml->getChildByName ("AUTOREC")->getNumChildElements(), 4);  // recorded, host clip, drawn, muted

    BrimletProcessor readBack;
    readBack.setStateInformation (again.getData(), (int) again.getSize());
    expectSameSetting (readBack, rig.proc);
}

TEST_P (HostedState, ABrokenStateLeavesTheInstanceAsItWas)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    BrimletProcessor reference;
    auto* ours = reference.params->getParameter ("rev_time");
    auto* param = hosted (*instance, *ours);
    ASSERT_NE (param, nullptr);
    param->setValueNotifyingHost (codec.hostValue (*ours, 2.5f));
    run (*instance);
    const auto saved = stateOf (*instance);
    const auto before = codec.chunkOf (saved);
    ASSERT_GT (before.getSize(), 9u);

    juce::MemoryBlock negativeCount (before);
    static_cast<char*> (negativeCount.getData())[7] = (char) 0xff;
    juce::MemoryOutputStream deep;
    deep << "<TarvenBrimlet>";
    for (int i = 0; i < 100000; ++i)
        deep << "<a>";
    const juce::MemoryBlock broken[] = {
        negativeCount,
        juce::MemoryBlock (before.getData(), 20),
        binaryXml ("<Other/>"),
        binaryXml (deep.toString()),
    };
    for (const auto& chunk : broken)
    {
        const auto state = codec.hostStateWith (chunk, saved);
        instance->setStateInformation (state.getData(), (int) state.getSize());
        run (*instance);
        EXPECT_EQ (codec.chunkOf (stateOf (*instance)), before);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedState, ::testing::ValuesIn (kFormats),
                          [] (const auto& test) { return std::string (test.param.name); });
