// Sound through the built VST3 and LV2 as JUCE's hosting runs them: the
// processor's own sound, the same output whatever the block size, no
// allocation in the audio callback, an exact bypass after its fade, and the
// echo on the beat.

#include "core/Processor.h"
#include "hosts/HostFormats.h"
#include "support/AllocationCounter.h"
#include "support/Sound.h"
#include "support/TempHome.h"
#include "tools/hosting/OfflineRenderer.h"
#include "tools/hosting/PluginLoader.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using host_tests::Format;
using host_tests::kFormats;

constexpr double kRate = 48000.0;

class HostedAudio : public ::testing::TestWithParam<Format>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load (int blockSize)
    {
        juce::String error;
        auto instance = loader.load (GetParam().bundle, kRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    /** A loaded instance and a renderer prepared on it. */
    struct Session
    {
        std::unique_ptr<juce::AudioPluginInstance> instance;
        std::unique_ptr<brimlet_tools::OfflineRenderer> renderer;

        explicit operator bool() const { return renderer != nullptr; }
    };

    /** The plug-in loaded and prepared for blocks of up to `blockSize`; empty when that fails. */
    Session start (int blockSize)
    {
        Session session;
        session.instance = load (blockSize);
        if (session.instance == nullptr)
            return session;
        auto renderer = std::make_unique<brimlet_tools::OfflineRenderer> (*session.instance, kRate, blockSize);
        const bool prepared = renderer->prepare();
        EXPECT_TRUE (prepared);
        if (prepared)
            session.renderer = std::move (renderer);
        return session;
    }

    /** Sets our parameter `id` to `real`, in its own unit, through the host. */
    void set (juce::AudioPluginInstance& instance, const char* id, float real)
    {
        auto* ours = reference.params->getParameter (id);
        ASSERT_NE (ours, nullptr) << id;
        auto* hosted = host_tests::hostedParameter (instance, *ours);
        ASSERT_NE (hosted, nullptr) << id;
        hosted->setValueNotifyingHost (host_tests::hostValue (GetParam(), *ours, real));
    }

    static juce::AudioBuffer<float> mono (const testing_support::Signal& signal)
    {
        juce::AudioBuffer<float> buffer (1, (int) signal.size());
        buffer.copyFrom (0, 0, signal.data(), (int) signal.size());
        return buffer;
    }

    testing_support::TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInit;
    brimlet_tools::PluginLoader loader;
    BrimletProcessor reference;
};
} // namespace

TEST_P (HostedAudio, TheOutputDoesNotDependOnTheBlockSize)
{
    const auto voice = mono (testing_support::voiceLike (kRate, (int) kRate, 11));

    juce::AudioBuffer<float> outputs[2];
    const int blocks[] = { 512, 96 };
    for (int run = 0; run < 2; ++run)
    {
        auto session = start (blocks[run]);
        ASSERT_TRUE (session);
        outputs[run] = session.renderer->render (voice, (int) kRate);
        session.instance->releaseResources();
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE (ch);
        ASSERT_GT (outputs[0].getRMSLevel (ch, 0, outputs[0].getNumSamples()), 0.01f);
        float worst = 0.0f;
        for (int i = 0; i < outputs[0].getNumSamples(); ++i)
            worst = std::max (worst, std::abs (outputs[0].getSample (ch, i) - outputs[1].getSample (ch, i)));
        EXPECT_LT (worst, 1.0e-3f);
    }
}

TEST_P (HostedAudio, ItSoundsAsTheProcessorDoesInProcess)
{
    // Stereo, the two sides apart, so that a channel taken for another shows.
    constexpr int block = 96;
    juce::AudioBuffer<float> voice (2, (int) kRate);
    const auto left = testing_support::voiceLike (kRate, (int) kRate, 5);
    const auto right = testing_support::voiceLike (kRate, (int) kRate, 6);
    voice.copyFrom (0, 0, left.data(), (int) left.size());
    voice.copyFrom (1, 0, right.data(), (int) right.size(), 0.5f);

    auto session = start (block);
    ASSERT_TRUE (session);
    const auto hosted = session.renderer->render (voice, (int) kRate / 2);
    session.instance->releaseResources();

    BrimletProcessor processor;
    brimlet_tools::OfflineRenderer inProcess (processor, kRate, block);
    ASSERT_TRUE (inProcess.prepare());
    const auto own = inProcess.render (voice, (int) kRate / 2);
    processor.releaseResources();

    ASSERT_EQ (hosted.getNumSamples(), own.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE (ch);
        ASSERT_GT (own.getRMSLevel (ch, 0, own.getNumSamples()), 0.01f);
        float worst = 0.0f;
        for (int i = 0; i < own.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (hosted.getSample (ch, i) - own.getSample (ch, i)));
        EXPECT_LT (worst, 1.0e-5f);
    }
}

TEST_P (HostedAudio, PreparedAgainForLargerBlocksItPlaysOn)
{
    // A host that changes its buffer size prepares the same instance again;
    // a larger block must find every buffer grown (before the renderer
    // stopped the plug-in first, JUCE's VST3 side wrote past its own).
    const auto voice = mono (testing_support::voiceLike (kRate, (int) kRate / 2, 12));
    auto session = start (64);
    ASSERT_TRUE (session);
    (void) session.renderer->render (voice);
    for (const int block : { 512, 2048 })
    {
        SCOPED_TRACE (block);
        brimlet_tools::OfflineRenderer larger (*session.instance, kRate, block);
        ASSERT_TRUE (larger.prepare());
        const auto out = larger.render (voice, (int) kRate / 4);
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_GT (out.getRMSLevel (ch, 0, out.getNumSamples()), 0.01f);
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (out.getSample (ch, i))) << ch << " " << i;
        }
    }
    session.renderer.reset();
    session.instance.reset();
}

TEST_P (HostedAudio, TheAudioCallbackAllocatesNothing)
{
    constexpr int block = 512;
    auto session = start (block);
    ASSERT_TRUE (session);
    auto& instance = session.instance;

    const auto voice = testing_support::voiceLike (kRate, 200 * block, 5);
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()), block);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);
    const auto runBlock = [&] (int index) {
        buffer.clear();
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, voice.data() + (size_t) (index % 200) * block, block);
        instance->processBlock (buffer, midi);
        midi.clear();
        session.renderer->playHead.advance (block);
    };

    for (int i = 0; i < 100; ++i)   // the first blocks may settle what the host keeps
        runBlock (i);

    // JUCE 7.0.5's VST3 side copies each input bus's channel map by value
    // in every process call (ClientBufferMapperData::setUpInputChannels,
    // "const auto mapping = map[busIndex]"), a vector of channel indices:
    // one small allocation per input bus before the plug-in's code runs, and
    // nothing the plug-in answers avoids it. Anything beyond that is ours.
    const int blocks = 400;
    const int64_t wrapperCopies = GetParam().isLv2() ? 0 : (int64_t) blocks * instance->getBusCount (true);

    testing_support::AllocationCounter counter;
    for (int i = 0; i < blocks; ++i)
        runBlock (i);
    EXPECT_LE (counter.count(), wrapperCopies);
    instance->releaseResources();
}

TEST_P (HostedAudio, BypassFadesThenPassesTheInputExactly)
{
    constexpr int block = 256;
    auto session = start (block);
    ASSERT_TRUE (session);

    const auto voice = mono (testing_support::voiceLike (kRate, (int) kRate, 2));
    session.renderer->render (voice);   // effects running, tails full
    set (*session.instance, "bypass", 1.0f);
    const auto out = session.renderer->render (voice);
    session.instance->releaseResources();

    // 30 ms of fade, the effects still heard; then the input itself.
    const int fade = (int) (0.03 * kRate);
    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE (ch);
        float duringFade = 0.0f;
        for (int i = 0; i < fade / 2; ++i)
            duringFade = std::max (duringFade, std::abs (out.getSample (ch, i) - voice.getSample (0, i)));
        EXPECT_GT (duringFade, 1.0e-3f) << "not cut at once";

        int firstDifferent = -1;
        for (int i = fade + block; i < out.getNumSamples() && firstDifferent < 0; ++i)
            if (out.getSample (ch, i) != voice.getSample (0, i))
                firstDifferent = i;
        EXPECT_EQ (firstDifferent, -1) << "bypassed, the output is the input";
    }
}

TEST_P (HostedAudio, TheEchoLandsOnTheBeat)
{
    constexpr int block = 512;
    auto session = start (block);
    ASSERT_TRUE (session);
    for (const auto& [id, value] : { std::pair { "rev_on", 0.0f }, { "space_on", 0.0f }, { "dly_on", 1.0f },
                                     { "dly_time", 3.0f }, { "dly_fb", 0.0f }, { "dly_duck", 0.0f }, { "mix", 1.0f } })
        set (*session.instance, id, value);

    auto& renderer = *session.renderer;
    renderer.playHead.bpm = 120.0;
    juce::AudioBuffer<float> silence (1, 188 * block);   // two seconds: the tempo arrives, glides settle
    silence.clear();
    renderer.render (silence);

    juce::AudioBuffer<float> impulse (1, (int) kRate);
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);
    const auto out = renderer.render (impulse);
    session.instance->releaseResources();

    // A quarter note at 120 bpm: the first repeat half a second after the voice.
    const int quarter = (int) (kRate / 2.0);
    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE (ch);
        int onset = -1;
        for (int i = 64; i < out.getNumSamples() && onset < 0; ++i)
            if (std::abs (out.getSample (ch, i)) > 1.0e-4f)
                onset = i;
        EXPECT_NEAR (onset, quarter, 2);
        EXPECT_GT (out.getMagnitude (ch, quarter, 2000), 0.05f) << "a repeat, not a trace";
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedAudio, ::testing::ValuesIn (kFormats),
                          [] (const auto& test) { return std::string (test.param.name); });
