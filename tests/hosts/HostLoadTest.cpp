// The built VST3 and LV2 loaded through JUCE's own plug-in hosting, as a host
// loads them: parameters as the host sees them, and audio through them.

#include "core/Processor.h"
#include "hosts/HostFormats.h"
#include "support/Sound.h"
#include "support/TempHome.h"
#include "tools/hosting/OfflineRenderer.h"
#include "tools/hosting/PluginLoader.h"

#include <gtest/gtest.h>

namespace
{
using host_tests::Format;
using host_tests::kFormats;

class HostedPlugin : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        instance = loader.load (GetParam().bundle, 48000.0, 512, error);
        ASSERT_NE (instance, nullptr) << error;
        EXPECT_EQ (loader.description().pluginFormatName, GetParam().name);
    }

    testing_support::TempHome home;   // no installed copy of the plug-in is seen
    juce::ScopedJuceInitialiser_GUI juceInit;
    brimlet_tools::PluginLoader loader;
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};
} // namespace

TEST_P (HostedPlugin, ListsTheParametersWithTheirNamesAndDefaults)
{
    BrimletProcessor reference;
    const auto& ours = reference.getParameters();
    auto hosted = instance->getParameters();
    ASSERT_EQ (ours.size(), 41);

    const bool lv2 = juce::String (GetParam().name) == "LV2";
    if (! lv2)
        ASSERT_EQ (hosted.size(), 41);   // VST3 keeps our order
    else
        ASSERT_LE (hosted.size(), 42);   // JUCE's LV2 host sorts by URI and may add its own bypass

    for (int i = 0; i < ours.size(); ++i)
    {
        const auto name = ours[i]->getName (100);
        SCOPED_TRACE (name);
        int found = lv2 ? -1 : i;
        for (int j = 0; lv2 && j < hosted.size() && found < 0; ++j)
            if (hosted[j] != nullptr && hosted[j]->getName (100) == name)
                found = j;

        ASSERT_GE (found, 0) << "not listed by the host";
        EXPECT_EQ (hosted[found]->getName (100), name);

        // LV2 parameters travel in their own units, so the host's 0..1 is linear over the range.
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (ours[i]);
        const auto& range = ranged->getNormalisableRange();
        const float real = ranged->convertFrom0to1 (ranged->getDefaultValue());
        const float expected = lv2 ? (real - range.start) / (range.end - range.start) : ranged->getDefaultValue();
        EXPECT_NEAR (hosted[found]->getDefaultValue(), expected, 1e-4f);
        EXPECT_NEAR (hosted[found]->getValue(), expected, 1e-4f);
        hosted.set (found, nullptr);
    }
    EXPECT_EQ (instance->getName(), "Brimlet");
}

TEST_P (HostedPlugin, ProcessesAudio)
{
    brimlet_tools::OfflineRenderer renderer (*instance, 48000.0, 512);
    ASSERT_TRUE (renderer.prepare());

    juce::AudioBuffer<float> tone (2, 48000);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample (0, i, 0.5f * std::sin (2.0f * juce::MathConstants<float>::pi * 440.0f * (float) i / 48000.0f));
    tone.copyFrom (1, 0, tone, 0, 0, tone.getNumSamples());

    const auto out = renderer.render (tone, 24000);
    instance->releaseResources();

    for (int ch = 0; ch < 2; ++ch)
    {
        const float* p = out.getReadPointer (ch);
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (p[i])) << "channel " << ch << " sample " << i;
        EXPECT_GT (out.getRMSLevel (ch, 0, 48000), 0.1f) << "the voice passes";
    }
}

TEST_P (HostedPlugin, ProcessesAVoiceWithTheSideChainLeftUnconnected)
{
    // The main buses alone, as a host that ignores the optional key input
    // has them: JUCE's LV2 host then leaves the side-chain ports unconnected.
    auto layout = instance->getBusesLayout();
    ASSERT_GE (layout.inputBuses.size(), 2);
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::disabled();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (instance->setBusesLayout (layout));

    brimlet_tools::OfflineRenderer renderer (*instance, 48000.0, 512);
    instance->setPlayHead (&renderer.playHead);
    instance->prepareToPlay (48000.0, 512);

    const auto voice = testing_support::voiceLike (48000.0, 48000, 7);
    juce::AudioBuffer<float> input (1, (int) voice.size());
    input.copyFrom (0, 0, voice.data(), (int) voice.size());
    const auto out = renderer.render (input, 48000);
    instance->releaseResources();

    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE (ch);
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (ch, i))) << "sample " << i;
        EXPECT_GT (out.getRMSLevel (ch, 0, 48000), 0.02f) << "the voice passes";
        // The reverb and the echo go on after the voice: a tail well above silence.
        EXPECT_GT (out.getRMSLevel (ch, 52800, 24000), 1.0e-3f) << "the effects' tail";
    }
}

TEST_P (HostedPlugin, FiniteAtEveryRateAndBlockSizeAndBackAfterANaN)
{
    instance.reset();
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const int block : { 32, 512, 2048 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (block) + " samples");
            auto hosted = loader.load (GetParam().bundle, rate, block, error);
            ASSERT_NE (hosted, nullptr) << error;
            brimlet_tools::OfflineRenderer renderer (*hosted, rate, block);
            ASSERT_TRUE (renderer.prepare());

            const auto voice = testing_support::voiceLike (rate, (int) rate, 3);
            juce::AudioBuffer<float> input (1, (int) voice.size());
            input.copyFrom (0, 0, voice.data(), (int) voice.size());
            input.setSample (0, (int) rate / 4, std::numeric_limits<float>::quiet_NaN());   // one bad sample from the host
            const auto out = renderer.render (input, (int) rate / 2);
            hosted->releaseResources();

            // Past the bad sample's block and a recovery second, every sample is finite and the voice passes.
            const int from = (int) rate / 4 + block + (int) rate / 2;
            for (int ch = 0; ch < 2; ++ch)
            {
                for (int i = from; i < out.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (out.getSample (ch, i))) << "channel " << ch << " sample " << i;
                EXPECT_GT (out.getRMSLevel (ch, from, (int) rate / 4), 1.0e-3f);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin, ::testing::ValuesIn (kFormats),
                          [] (const auto& test) { return std::string (test.param.name); });
