// The oversampler that runs its channels side by side, against JUCE's float
// oversampler run one channel at a time.

#include "core/vox/Oversampled.h"
#include "support/Sound.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int kPrepared = 256;

// A curve with no symmetry, so that any mix-up of lanes or steps shows;
// taken one value at a time, or eight or four at once.
template <typename Value>
Value bend (Value v) noexcept
{
    return v + 0.3f * v * v - 0.1f * v * v * v;
}

struct BendInLanes
{
    template <typename Value>
    Value operator() (Value v) const noexcept { return bend (v); }
};

// JUCE's own oversampler at the same settings, with `bend` on each channel.
std::vector<std::vector<float>> throughJuce (std::vector<std::vector<float>> channels, const std::vector<int>& blocks)
{
    juce::dsp::Oversampling<float> oversampler (channels.size(), 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    oversampler.initProcessing (kPrepared);
    for (size_t start = 0, i = 0; start < channels[0].size(); ++i)
    {
        const int n = std::min<int> (blocks[i % blocks.size()], (int) (channels[0].size() - start));
        std::vector<float*> pointers;
        for (auto& c : channels)
            pointers.push_back (c.data() + start);
        juce::dsp::AudioBlock<float> block (pointers.data(), pointers.size(), (size_t) n);
        auto up = oversampler.processSamplesUp (block);
        for (size_t c = 0; c < up.getNumChannels(); ++c)
            for (size_t k = 0; k < up.getNumSamples(); ++k)
                up.setSample ((int) c, (int) k, bend<float> (up.getSample ((int) c, (int) k)));
        oversampler.processSamplesDown (block);
        start += (size_t) n;
    }
    return channels;
}
} // namespace

TEST (Oversampled, EachLaneIsJucesFloatOversamplerToTheBit)
{
    // Loud noise, then very quiet noise, then loud again; in blocks of
    // several lengths up to the prepared one, one and two channels.
    auto signal = [] (uint32_t seed) {
        auto loud = testing_support::noise (3000, 0.9f, seed);
        std::vector<float> s (loud.begin(), loud.end());
        for (const float v : testing_support::noise (3000, 3.0e-9f, seed + 1))
            s.push_back (v);
        s.insert (s.end(), loud.begin(), loud.begin() + 1000);
        return s;
    };
    const std::vector<int> blocks { 1, 64, kPrepared, 7, 200, 33 };

    struct Case
    {
        int channels;
        bool inLanes;   // the function taken eight values at a time
    };
    for (const Case test : { Case { 1, false }, Case { 1, true }, Case { 2, false }, Case { 2, true } })
    {
        const int channels = test.channels;
        std::vector<std::vector<float>> ours;
        for (int c = 0; c < channels; ++c)
            ours.push_back (signal (40 + 2 * (uint32_t) c));
        const auto expected = throughJuce (ours, blocks);

        pelto::vox::Oversampled oversampled;
        oversampled.prepare (48000.0, kPrepared, channels);
        for (size_t start = 0, i = 0; start < ours[0].size(); ++i)
        {
            const int n = std::min<int> (blocks[i % blocks.size()], (int) (ours[0].size() - start));
            float* pointers[2] {};
            for (int c = 0; c < channels; ++c)
                pointers[c] = ours[(size_t) c].data() + start;
            if (test.inLanes)
                oversampled.process (pointers, channels, n, BendInLanes {});
            else
                oversampled.process (pointers, channels, n, bend<float>);
            start += (size_t) n;
        }
        for (int c = 0; c < channels; ++c)
            EXPECT_EQ (ours[(size_t) c], expected[(size_t) c]) << channels << " channels, channel " << c << (test.inLanes ? ", in lanes" : "");
    }
}
