// Cost per sample of each DSP module at 48 kHz, at the settings the processor
// gives them (the reverb at the default "rev_*" values).

#include "Bench.h"

#include "core/Leveller.h"
#include "core/vox/Biquad.h"
#include "core/vox/CalEq.h"
#include "core/vox/FastMath.h"
#include "core/vox/FdnReverb.h"
#include "core/vox/MultiBand.h"
#include "core/vox/Saturator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kLength = 48000;   // one second per run
constexpr int kChunk = 4096;     // the processor's working chunk
// An odd count makes the median one actual timing, the 11th of 21 in order. measure() adds one
// untimed pass before them.
constexpr int kRuns = 21;

// A voice-like level: noise at about -12 dBFS.
std::vector<float> input()
{
    // The fixed seed gives each call the same samples, so all cases work on equal input.
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> dist (-0.25f, 0.25f);
    std::vector<float> v ((size_t) kLength);
    for (auto& x : v)
        x = dist (rng);
    return v;
}

// Runs a block-processing module over the input in chunks, as the processor does.
template <typename Body>
bench::Result chunked (const std::string& name, Body&& body)
{
    auto source = input();
    std::vector<float> buffer (source.size());
    // The body works in place, so the input is copied afresh for each run; otherwise a run would
    // process the output of the one before. The copy is part of the measured time. The module's
    // own state is not reset and carries on from run to run.
    return bench::measure (name, kRuns, kLength, [&] {
        std::copy (source.begin(), source.end(), buffer.begin());
        // 48000 samples make eleven chunks of 4096 and a last one of 2944, so a body must accept a
        // shorter final chunk.
        for (int start = 0; start < kLength; start += kChunk)
            body (buffer.data() + start, std::min (kChunk, kLength - start));
    });
}

// Runs a module over a stereo pair of inputs in pieces of `piece` samples,
// as the processor's blocks feed it.
template <typename Body>
bench::Result stereoPieces (const std::string& name, int piece, Body&& body)
{
    auto source = input();
    std::vector<float> left (source.size()), right (source.size());
    return bench::measure (name, kRuns, kLength, [&] {
        std::copy (source.begin(), source.end(), left.begin());
        // The right channel is the same noise backwards: equal in level, but not a copy of the
        // left sample by sample.
        std::copy (source.rbegin(), source.rend(), right.begin());
        // Pieces of 32 and 64 divide the second evenly; at 512 there are 93 full pieces and one of
        // 384.
        for (int start = 0; start < kLength; start += piece)
            body (left.data() + start, right.data() + start, std::min (piece, kLength - start));
    });
}

// Times the sample-by-sample call, where one input sample gives a left and a right output. The
// reverb is prepared and set before timing starts, so only process() is counted.
bench::Result reverbCase (const std::string& name, bool soft, float decay, float size, float damping,
                          float preDelay, float lowCut, float modulation)
{
    auto reverb = std::make_shared<pelto::vox::FdnReverb>();
    reverb->prepare (kRate);
    reverb->soft = soft;
    reverb->set (decay, size, damping, preDelay, lowCut, modulation);

    auto source = input();
    std::vector<float> left (source.size()), right (source.size());
    return bench::measure (name, kRuns, kLength, [&] {
        // The source is only read, so unlike the in-place cases this one needs no fresh copy per
        // run.
        for (size_t i = 0; i < source.size(); ++i)
            reverb->process (source[i], left[i], right[i]);
    });
}

// Four reverbs taking each block in turn, as the engine runs its main reverb,
// the hall and lush layers and Space: their lines compete for the same caches. Time per
// sample of all four.
bench::Result fourReverbsCase (int block)
{
    struct Setting
    {
        bool soft;
        float decay, size, damping, preDelay, lowCut, modulation;
    };
    // The first row repeats the values of the default soft case registered below and the last
    // those of the Space case, so these can be set beside the single-reverb figures. Keep them in
    // step when either changes.
    constexpr Setting settings[4] = { { true, 1.8f, 0.55f, 9460.0f, 40.0f, 150.0f, 0.4f },
                                      { false, 3.2f, 1.2f, 7500.0f, 32.0f, 300.0f, 0.5f },
                                      { false, 6.5f, 1.6f, 6000.0f, 55.0f, 330.0f, 0.85f },
                                      { false, 2.6f, 0.9f, 5500.0f, 20.0f, 200.0f, 0.6f } };
    auto reverbs = std::make_shared<std::array<pelto::vox::FdnReverb, 4>>();
    for (size_t k = 0; k < 4; ++k)
    {
        const auto& s = settings[k];
        (*reverbs)[k].prepare (kRate);
        (*reverbs)[k].soft = s.soft;
        (*reverbs)[k].set (s.decay, s.size, s.damping, s.preDelay, s.lowCut, s.modulation);
    }

    auto source = input();
    // One block of output is enough, since all four reverbs write to the same pair and nothing
    // reads it afterwards.
    std::vector<float> left ((size_t) block), right ((size_t) block);
    return bench::measure ("FdnReverb x4, block " + std::to_string (block), kRuns, kLength, [&] {
        // The reverbs alternate within each block; swapping the two loops would let one reverb
        // keep the caches for a whole second and hide the competition being measured.
        for (int start = 0; start + block <= kLength; start += block)
            for (auto& reverb : *reverbs)
                reverb.processBlock (source.data() + start, left.data(), right.data(), block);
    });
}

// Constructing this object before main() only stores the function in the registry; the cases run
// when main() picks the group.
const bench::Register reverbs ("dsp", [] {
    // Held while all cases run: decaying filter and reverb tails can sink to denormal values,
    // whose slow arithmetic would distort the timings.
    juce::ScopedNoDenormals noDenormals;
    return std::vector<bench::Result> {
        reverbCase ("FdnReverb default (soft)", true, 1.8f, 0.55f, 9460.0f, 40.0f, 150.0f, 0.4f),
        reverbCase ("FdnReverb default, plain voicing", false, 1.8f, 0.55f, 9460.0f, 40.0f, 150.0f, 0.4f),
        reverbCase ("FdnReverb Space default", false, 2.6f, 0.9f, 5500.0f, 20.0f, 200.0f, 0.6f),
        reverbCase ("FdnReverb longest, largest, most modulated", false, 8.0f, 1.6f, 16000.0f, 150.0f, 60.0f, 1.0f),
        fourReverbsCase (32),
        fourReverbsCase (64),
        fourReverbsCase (512),
    };
});

// Shares its group name with the reverbs, so a filter that matches one runs both. Each module
// lives in its own braces and is measured before they close, which is why the bodies may capture
// it by reference.
const bench::Register others ("dsp", [] {
    juce::ScopedNoDenormals noDenormals;
    std::vector<bench::Result> results;

    {
        pelto::vox::MultiBand mb;
        mb.prepare (kRate);
        const float settings[4][3] = { { -60.7f, 35.0f, 40.0f }, { -12.5f, 16.03f, 25.0f }, { -24.7f, 5.0f, 9.98f }, { 0.0f, 0.5f, 5.0f } };
        for (int b = 0; b < 4; ++b)
            mb.setBand (b, settings[b][0], settings[b][1], settings[b][2], 8.0f, 3.0f, 0.0f);
        results.push_back (chunked ("MultiBand", [&] (float* x, int n) { mb.process (x, n); }));
        // Copied from the band set up above, so both sides of the pair run with the same four
        // settings.
        pelto::vox::MultiBand other = mb;
        std::vector<float> second ((size_t) kChunk);
        results.push_back (chunked ("MultiBand pair, per frame of both", [&] (float* x, int n) {
            // The second channel gets the chunk before processPair() changes it in place. This
            // copy is timed too, and the figure covers two samples, one per channel.
            std::copy (x, x + n, second.begin());
            pelto::vox::MultiBand::processPair (mb, x, other, second.data(), n);
        }));
    }
    {
        pelto::vox::CalEq eq;
        eq.design (kRate, pelto::vox::kSpaceEq);
        results.push_back (chunked ("CalEq (Space gains)", [&] (float* x, int n) {
            for (int i = 0; i < n; ++i)
                x[i] = eq.process (x[i]);
        }));
    }
    {
        pelto::vox::Saturator sat;
        // kChunk is also the longest piece chunked() passes to process().
        sat.prepare (kRate, kChunk);
        sat.drive = 1.41253757f;
        sat.blend = 0.5f;
        sat.wet = 0.5f;
        results.push_back (chunked ("Saturator (2x oversampled)", [&] (float* x, int n) { sat.process (x, n); }));
    }
    {
        pelto::vox::Biquad section;
        section.setLowPass (kRate, 5500.0, 1.08);
        results.push_back (chunked ("Biquad", [&] (float* x, int n) {
            for (int i = 0; i < n; ++i)
                x[i] = section.process (x[i]);
        }));
    }
    // The serial filter chains as the processor runs them, at blocks of 32,
    // 64 and 512: a reverb's three input filters, the Space low-pass pair and
    // the pair of Space correction equalisers (as the processor holds it).
    for (const int piece : { 32, 64, 512 })
    {
        const std::string at = " (block " + std::to_string (piece) + ")";
        {
            pelto::vox::Biquad chain[3];
            chain[0].setHighPass (kRate, 150.0, 1.08);
            chain[1].setHighPass (kRate, 150.0, 2.62);
            chain[2].setLowPass (kRate, 9460.0, 1.4);
            // Holds one piece, which suffices because stereoPieces() never passes more. The chain
            // reads the left channel and writes here; the right one goes unused, so the figure is
            // for a single channel.
            std::vector<float> out ((size_t) piece);
            results.push_back (stereoPieces ("Biquad chain, 3 sections" + at, piece, [&] (float* l, float*, int n) {
                pelto::vox::Biquad::processChain (chain, 3, l, out.data(), n);
            }));
        }
        {
            // Two sections for each channel: the first two entries serve the left, the last two
            // the right, as the pointers in the call below show.
            pelto::vox::Biquad pair[4];
            for (auto& section : pair)
                section.setLowPass (kRate, 5500.0, 1.3);
            results.push_back (stereoPieces ("Biquad pair, 2 sections" + at, piece, [&] (float* l, float* r, int n) {
                pelto::vox::Biquad::processPair (&pair[0], &pair[2], 2, l, r, n);
            }));
        }
        {
            pelto::vox::CalEq eq[2];
            for (auto& e : eq)
                e.design (kRate, pelto::vox::kSpaceEq);
            results.push_back (stereoPieces ("CalEq pair, 8 sections" + at, piece, [&] (float* l, float* r, int n) {
                pelto::vox::CalEq::processPair (eq[0], eq[1], l, r, n);
            }));
        }
        {
            // The same design as the case before, but kept in one Pair object instead of two
            // equalisers, so the two figures compare the ways of holding it.
            pelto::vox::CalEq::Pair eq;
            eq.design (kRate, pelto::vox::kSpaceEq);
            results.push_back (stereoPieces ("CalEq pair held in lanes" + at, piece, [&] (float* l, float* r, int n) { eq.process (l, r, n); }));
        }
        {
            // Made anew for each piece size, so no levelling state passes from one block size to
            // the next.
            Leveller leveller;
            leveller.prepare (kRate);
            results.push_back (stereoPieces ("Leveller" + at, piece, [&] (float* l, float* r, int n) { leveller.process (l, r, n); }));
        }
    }
    results.push_back (chunked ("fast dB round trip", [] (float* x, int n) {
        // The small offset keeps a zero sample away from the logarithm. The sign is dropped and
        // the level lowered by 3 dB: -0.2 comes back as about 0.14.
        for (int i = 0; i < n; ++i)
            x[i] = pelto::vox::fastDbToGain (pelto::vox::fastGainToDb (std::abs (x[i]) + 1e-9f) - 3.0f);
    }));
    return results;
});
} // namespace
