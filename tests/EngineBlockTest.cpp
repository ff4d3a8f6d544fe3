// The audio block as a host drives it: block sizes that change nothing, the
// click-free bypass, mono inputs with and without a sidechain, an audio path
// that neither allocates nor waits, every rate and block size, and recovery
// from a broken input block.

#include "core/Link.h"
#include "support/AllocationCounter.h"
#include "support/EngineRig.h"
#include "support/FakePlayHead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using testing_support::EngineRig;
using testing_support::Signal;
using testing_support::Stereo;

namespace
{
/** Every reverb, the echo and Space at work. */
void everythingOn (EngineRig& rig)
{
    rig.set ("rev_l1", 0.3f);
    rig.set ("rev_l2", 0.3f);
    rig.set ("rev_l3", 0.3f);
    rig.set ("rev_l4", 0.3f);
    rig.set ("dly_fb", 0.6f);
    rig.set ("dly_width", 0.5f);
}

/** The pair through a fresh processor prepared for `announced` and fed `blockSize` at a time. */
Stereo render (const Signal& left, const Signal& right, int announced, int blockSize)
{
    EngineRig rig (44100.0, announced);
    everythingOn (rig);
    rig.prepare();
    rig.block = blockSize;
    return rig.run (left, right);
}
} // namespace

TEST (AudioBlock, BlockSizeChangesNothing)
{
    const auto left = testing_support::noise (30 * 44100, 0.3f, 21);
    const auto right = testing_support::noise (30 * 44100, 0.3f, 22);

    const auto small = render (left, right, 512, 512);
    const auto large = render (left, right, 10000, 10000);
    // Longer than announced: chunks of 4,096, 4,096 and 1,808 samples.
    const auto chunked = render (left, right, 512, 10000);
    // Blocks that end between groups of four samples.
    const auto odd = render (left, right, 512, 441);
    // A host far beyond its promise: blocks of 12 times the 8,192 kept for the voice.
    const auto oversize = render (left, right, 512, 98304);

    EXPECT_TRUE (small.left == large.left && small.right == large.right);
    EXPECT_TRUE (small.left == chunked.left && small.right == chunked.right);
    EXPECT_TRUE (small.left == odd.left && small.right == odd.right);
    EXPECT_TRUE (small.left == oversize.left && small.right == oversize.right);
    EXPECT_GT (testing_support::rms (testing_support::minus (small.left, left), 0, left.size()), 0.01)
        << "the effects are heard";
}

namespace
{
/** A constant input through a processor that only turns it down: what comes
    out shows the bypass share sample by sample. */
struct BypassRig
{
    BypassRig()
    {
        for (const char* e : { "rev_on", "dly_on", "space_on" })
            rig.set (e, 0.0f);
        rig.set ("sortie", -12.0f);
        rig.prepare();
        rig.run (input);
    }

    Signal switchTo (bool bypassed)
    {
        rig.set ("bypass", bypassed ? 1.0f : 0.0f);
        return rig.run (input).left;
    }

    EngineRig rig { 44100.0, 2000 };
    Signal input = Signal (2000, 0.5f);
};
} // namespace

TEST (AudioBlock, BypassCrossFadesLinearlyOver30Ms)
{
    BypassRig b;
    const float processed = b.rig.run (b.input).left.back();
    EXPECT_NEAR (processed, 0.5f * 0.2512f, 1e-4f);

    const int steps = 1323;   // 30 ms at 44.1 kHz
    const double stepSize = (0.5 - processed) / steps;
    for (const bool on : { true, false })
    {
        SCOPED_TRACE (on ? "bypass on" : "bypass off");
        const auto out = b.switchTo (on);
        double previous = on ? processed : 0.5;
        for (int j = 0; j < steps; ++j)
        {
            // The last step takes up the rounding the ramp gathered on the way.
            ASSERT_NEAR (out[(size_t) j] - previous, on ? stepSize : -stepSize, 1e-5) << "sample " << j;
            previous = out[(size_t) j];
        }
        EXPECT_EQ (out[(size_t) steps - 1], on ? 0.5f : processed) << "lands exactly";
        EXPECT_EQ (out.back(), on ? 0.5f : processed);
    }
}

TEST (AudioBlock, SettledBypassGivesTheInputItself)
{
    EngineRig rig (44100.0, 512);
    everythingOn (rig);
    rig.set ("bypass", 1.0f);
    rig.set ("sortie", 12.0f);
    rig.prepare();
    rig.runSilence (2000);   // the bypass fades in

    const auto left = testing_support::voiceLike (44100.0, 44100, 1);
    auto right = testing_support::noise (44100, 0.5f, 2);
    // An infinite input makes the processed signal infinite too, and
    // 1 x input + 0 x processed would be NaN: the input itself comes out.
    right[1000] = std::numeric_limits<float>::infinity();
    const auto out = rig.run (left, right);
    EXPECT_TRUE (out.left == left);
    EXPECT_TRUE (out.right == right);
}

namespace
{
/** Renders `voice` on the main input with `layout`; channel 1 (a sidechain
    left, or nothing) holds noise, as does any channel after it. */
Stereo renderWithLayout (const juce::AudioProcessor::BusesLayout& layout, const Signal& voice, float mix)
{
    EngineRig rig (44100.0, 512);
    EXPECT_TRUE (rig.proc.setBusesLayout (layout));
    rig.set ("mix", mix);
    rig.prepare();

    const int channels = std::max (2, rig.proc.getTotalNumInputChannels());
    const auto other = testing_support::noise ((int) voice.size(), 0.5f, 99);
    juce::AudioBuffer<float> buffer (channels, 512);
    juce::MidiBuffer midi;
    Stereo out { Signal (voice.size()), Signal (voice.size()) };
    for (size_t start = 0; start < voice.size(); start += 512)
    {
        const int n = (int) std::min<size_t> (512, voice.size() - start);
        buffer.setSize (channels, n, false, false, true);
        buffer.copyFrom (0, 0, voice.data() + start, n);
        for (int ch = 1; ch < channels; ++ch)
            buffer.copyFrom (ch, 0, other.data() + start, n);
        rig.proc.processBlock (buffer, midi);
        std::copy_n (buffer.getReadPointer (0), n, out.left.begin() + (long) start);
        std::copy_n (buffer.getReadPointer (1), n, out.right.begin() + (long) start);
    }
    return out;
}
} // namespace

TEST (AudioBlock, MonoInputIsAStereoPairOfTwinChannels)
{
    using Set = juce::AudioChannelSet;
    const auto voice = testing_support::voiceLike (44100.0, 88200, 4);

    juce::AudioProcessor::BusesLayout stereo, mono, monoWithSidechain;
    stereo.inputBuses = { Set::stereo(), Set::disabled() };
    mono.inputBuses = { Set::mono(), Set::disabled() };
    monoWithSidechain.inputBuses = { Set::mono(), Set::stereo() };
    for (auto* l : { &stereo, &mono, &monoWithSidechain })
        l->outputBuses = { Set::stereo() };

    // The stereo reference gets the voice on both sides.
    EngineRig reference (44100.0, 512);
    const auto twin = reference.run (voice);

    for (const float mix : { 1.0f, 0.0f })
    {
        SCOPED_TRACE (mix);
        const auto alone = renderWithLayout (mono, voice, mix);
        const auto withSidechain = renderWithLayout (monoWithSidechain, voice, mix);
        EXPECT_TRUE (alone.left == withSidechain.left && alone.right == withSidechain.right)
            << "the sidechain is neither heard nor sent";
        if (mix == 0.0f)
            EXPECT_TRUE (alone.left == alone.right);
        else
            EXPECT_TRUE (alone.left == twin.left && alone.right == twin.right);
    }
    juce::ignoreUnused (stereo);
}

namespace
{
struct SentPeaks
{
    float published = 0.0f;   // the newest envelope peak on the link bus, loudest over the run
    float captured = 0.0f;    // the loudest sample the voice capture took
};

/** One second of `main` on the main input and loud noise on every channel
    after it, with the voice capture on; what the link bus and the capture got. */
SentPeaks sentWithSidechain (const juce::AudioProcessor::BusesLayout& layout, float mainLevel)
{
    EngineRig rig (44100.0, 512);
    EXPECT_TRUE (rig.proc.setBusesLayout (layout));
    rig.prepare();
    EXPECT_GE (rig.proc.linkSlot.load(), 0);
    rig.proc.voice.on = true;

    const int channels = rig.proc.getTotalNumInputChannels();
    const auto main = testing_support::noise (44100, mainLevel, 5);
    const auto side = testing_support::noise (44100, 0.9f, 6);
    juce::AudioBuffer<float> buffer (channels, 512);
    juce::MidiBuffer midi;
    SentPeaks peaks;
    for (int start = 0; start + 512 <= (int) main.size(); start += 512)
    {
        const int mainChannels = rig.proc.getMainBusNumInputChannels();
        for (int ch = 0; ch < channels; ++ch)
            buffer.copyFrom (ch, 0, (ch < mainChannels ? main : side).data() + start, 512);
        rig.proc.processBlock (buffer, midi);
        peaks.published = std::max (peaks.published, pelto::link::bus().read (rig.proc.linkSlot.load(), -1, 0));
    }

    auto& fifo = rig.proc.voice.fifo;
    const auto read = fifo.read (fifo.getNumReady());
    EXPECT_GT (read.blockSize1, 1000) << "the capture ran";
    for (int i = 0; i < read.blockSize1; ++i)
        peaks.captured = std::max (peaks.captured, std::abs (rig.proc.voice.storage[(size_t) (read.startIndex1 + i)]));
    return peaks;
}
} // namespace

TEST (AudioBlock, SidechainReachesNeitherTheLinkBusNorTheVoiceCapture)
{
    using Set = juce::AudioChannelSet;
    juce::AudioProcessor::BusesLayout stereoMain, monoMain;
    stereoMain.inputBuses = { Set::stereo(), Set::stereo() };
    monoMain.inputBuses = { Set::mono(), Set::stereo() };
    stereoMain.outputBuses = monoMain.outputBuses = { Set::stereo() };

    for (const auto* layout : { &stereoMain, &monoMain })
    {
        SCOPED_TRACE (layout == &stereoMain ? "stereo main input" : "mono main input");
        const auto silentMain = sentWithSidechain (*layout, 0.0f);
        EXPECT_EQ (silentMain.published, 0.0f);
        EXPECT_EQ (silentMain.captured, 0.0f);

        // The same measure hears a voice on the main input.
        const auto loudMain = sentWithSidechain (*layout, 0.5f);
        EXPECT_GT (loudMain.published, 0.4f);
        EXPECT_GT (loudMain.captured, 0.05f);
    }
}

TEST (AudioBlock, NeitherAllocatesNorWaits)
{
    EngineRig rig (48000.0, 256);
    everythingOn (rig);

    // A recorded curve to play back, a key source to look for and a playing host.
    auto& rec = *rig.proc.autoRec;
    const auto lane = rec.laneOf[(size_t) rig.proc.param ("rev_mix").getParameterIndex()];
    rec.setPoints (lane, { { 0.0, 0.2f, 0.0f }, { 64.0, 0.8f, 0.0f } }, false);
    rig.proc.params->state.setProperty ("key_source", "Nobody", nullptr);
    testing_support::FakePlayHead head;
    head.playing = true;
    rig.proc.setPlayHead (&head);
    rig.prepare();

    const juce::StringArray watchedIds { "rev_time", "dly_tone", "space_lp", "rev_front", "space_duck" };
    const auto input = testing_support::noise (256, 0.3f, 3);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    int64_t allocations = 0;
    for (int b = 0; b < 1000; ++b)
    {
        // Changed between blocks, as a host thread or the window would.
        auto& changed = rig.proc.param (watchedIds[b % watchedIds.size()]);
        changed.setValueNotifyingHost ((float) ((b * 37) % 100) / 100.0f);
        head.ppq = b * 256.0 / 48000.0 * 2.0;
        buffer.copyFrom (0, 0, input.data(), 256);
        buffer.copyFrom (1, 0, input.data(), 256);

        // The recorder's lane lock and the key lock are busy for some blocks:
        // held by this very thread, a wait would never end.
        std::optional<juce::SpinLock::ScopedLockType> laneLock, keyLock;
        if (b % 3 == 0)
            laneLock.emplace (rec.lock);
        if (b % 2 == 0)
            keyLock.emplace (rig.proc.keyLock);

        testing_support::AllocationCounter counter;
        rig.proc.processBlock (buffer, midi);
        allocations += counter.count();
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_NE (rig.proc.param ("rev_mix").getValue(), rig.proc.param ("rev_mix").getDefaultValue())
        << "the recorded curve was played";
}

// A host that breaks its promised block size gets its block processed whole,
// still without an allocation, and the bus gets the same envelope as from
// blocks of the promised size.
TEST (AudioBlock, BlockFarAboveThePreparedSizeNeitherAllocatesNorMisplacesTheEnvelope)
{
    constexpr int promised = 512, total = 100000;
    const auto input = testing_support::voiceLike (48000.0, total, 4);

    struct Instance
    {
        EngineRig rig { 48000.0, promised };
        testing_support::FakePlayHead head;
    };
    Instance normal, oversize;
    for (auto* i : { &normal, &oversize })
    {
        everythingOn (i->rig);
        i->rig.proc.params->state.setProperty ("key_source", "Nobody", nullptr);
        i->rig.proc.voice.on = true;
        i->head.playing = true;
        i->rig.proc.setPlayHead (&i->head);
        i->rig.prepare();
        ASSERT_GE (i->rig.proc.linkSlot.load(), 0);
    }

    juce::MidiBuffer midi;
    const auto play = [&] (Instance& i, int start, int n) {
        i.head.timeInSamples = (int64_t) start;
        i.head.ppq = start / 48000.0 * 2.0;
        juce::AudioBuffer<float> buffer (2, n);
        buffer.copyFrom (0, 0, input.data() + start, n);
        buffer.copyFrom (1, 0, input.data() + start, n);
        testing_support::AllocationCounter counter;
        i.rig.proc.processBlock (buffer, midi);
        return counter.count();
    };

    for (int start = 0; start < total; start += promised)
        ASSERT_EQ (play (normal, start, std::min (promised, total - start)), 0);
    EXPECT_EQ (play (oversize, 0, promised), 0);
    EXPECT_EQ (play (oversize, promised, total - promised), 0) << "a block of " << total - promised;

    auto& bus = pelto::link::bus();
    const int a = normal.rig.proc.linkSlot, b = oversize.rig.proc.linkSlot;
    int differing = 0, sounding = 0;
    for (int position = 0; position < total; position += 32)
    {
        differing += bus.read (a, position, 0) != bus.read (b, position, 0);
        sounding += bus.read (b, position, 0) > 0.01f;
    }
    EXPECT_EQ (differing, 0);
    EXPECT_GT (sounding, total / 32 / 4) << "the voice was published";
}

namespace
{
struct RateAndBlock
{
    double rate;
    int block;
};

void PrintTo (const RateAndBlock& c, std::ostream* os)
{
    *os << c.rate << " Hz, blocks of " << c.block;
}

class EveryRateAndBlock : public ::testing::TestWithParam<RateAndBlock>
{
};

std::vector<RateAndBlock> ratesAndBlocks()
{
    std::vector<RateAndBlock> cases;
    for (const double rate : { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        for (const int block : { 1, 7, 64, 512, 4096, 8192 })
            cases.push_back ({ rate, block });
    return cases;
}
} // namespace

TEST_P (EveryRateAndBlock, StaysFiniteAndBounded)
{
    const auto [rate, block] = GetParam();
    EngineRig rig (rate, block);
    // The hottest setting: every level, time and feedback at its top.
    everythingOn (rig);
    for (const char* id : { "rev_mix", "rev_l1", "rev_l2", "rev_l3", "rev_l4", "dly_mix", "dly_fb", "dly_width",
                            "dly_spread", "rev_time", "space_time", "space_level", "sortie", "rev_mod", "space_mod" })
        rig.proc.param (id).setValueNotifyingHost (1.0f);
    rig.prepare();

    const auto length = (int) (0.4 * rate);
    const auto out = rig.run (testing_support::noise (length, 1.0f, 8), testing_support::noise (length, 1.0f, 9));
    float peak = 0.0f;
    for (const auto* side : { &out.left, &out.right })
        for (const float v : *side)
        {
            ASSERT_TRUE (std::isfinite (v));
            peak = std::max (peak, std::abs (v));
        }
    EXPECT_LT (peak, 64.0f);
    EXPECT_GT (peak, 1.0f);
}

INSTANTIATE_TEST_SUITE_P (Rates, EveryRateAndBlock, ::testing::ValuesIn (ratesAndBlocks()));

TEST (AudioBlock, BrokenInputBlockLeavesNoTrace)
{
    const double rate = 48000.0;
    const auto before = testing_support::voiceLike (rate, 48000, 11);
    const auto after = testing_support::voiceLike (rate, 96000, 12);
    Signal broken (512);
    for (size_t i = 0; i < broken.size(); ++i)
        broken[i] = i % 3 == 0 ? std::numeric_limits<float>::quiet_NaN()
                               : (i % 3 == 1 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity());

    EngineRig hit (rate, 512), spared (rate, 512);
    for (auto* rig : { &hit, &spared })
    {
        everythingOn (*rig);
        rig->prepare();
        rig->run (before);
    }
    hit.run (broken);
    spared.runSilence (512);

    // The effects took the broken block as silence: from the next block on
    // the output is the one of a processor that got silence instead.
    const auto out = hit.run (after);
    const auto reference = spared.run (after);
    EXPECT_TRUE (out.left == reference.left && out.right == reference.right);
    for (const float v : out.left)
        ASSERT_TRUE (std::isfinite (v));

    // The meters show the block as very loud and fall back within a second.
    EXPECT_TRUE (std::isfinite (hit.proc.inPeak.load()));
    EXPECT_LT (hit.proc.inPeak.load(), 1.0f);
}

TEST (AudioBlock, MetersHearOneSampleInOneChannelOfSilence)
{
    // Long silence first, so the chain rests and the meters see nothing at
    // all; then a block silent but for one sample of the right channel.
    const double rate = 48000.0;
    EngineRig rig (rate, 512);
    rig.prepare();
    rig.runSilence (48000 * 3);
    EXPECT_EQ (rig.proc.inPeak.load(), 0.0f);
    EXPECT_EQ (rig.proc.outPeak.load(), 0.0f);

    Signal left (512, 0.0f), right (512, 0.0f);
    right[300] = 0.25f;
    rig.run (left, right);
    rig.runSilence (512);   // a chunk's peaks reach the meters with the next
    EXPECT_GT (rig.proc.inPeak.load(), 0.2f);
    EXPECT_GT (rig.proc.outPeak.load(), 0.01f);
}
