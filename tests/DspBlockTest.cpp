// What every DSP module promises its caller on the audio thread: the output
// does not depend on how the input is cut into blocks, and neither
// processing nor the setters touch the heap.

#include "core/Ducker.h"
#include "core/Leveller.h"
#include "core/vox/Biquad.h"
#include "core/vox/BiquadLanes.h"
#include "core/vox/CalEq.h"
#include "core/vox/FdnReverb.h"
#include "core/vox/MultiBand.h"
#include "core/vox/Saturator.h"
#include "support/AllocationCounter.h"
#include "support/Sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <type_traits>
#include <utility>

namespace
{
using testing_support::Signal;

// Wraps each DSP module behind a single in-place block call and holds it to exact float equality:
// one long block against random short ones, then no heap use while processing and retuning.
// Further tests compare chained and lane-held filters with the same sections run in series, and
// try modules that were never prepared. Noise comes from fixed seeds, so two runs start from
// identical input. Each run builds its own module, whose state then carries from block to block.
constexpr double kRate = 48000.0;
// Only the Saturator is told this size. Random blocks stay within it, while the one-block runs go
// far past it on purpose.
constexpr int kPrepared = 512;   // the largest block the modules are prepared for
// Also the size of the scratch buffers in the module table, so a longer block would run past their
// ends.
constexpr int kLength = 20000;   // the input, which also goes through in one block

/** A prepared module behind one block call; `retune` runs its setters. */
struct Module
{
    // Takes one channel and overwrites it. Modules with a second input or output fold that side
    // into the same buffer, so a single comparison sees both.
    std::function<void (float*, int)> process;
    // Called between blocks while allocations are being counted, so it has to stay free of heap
    // work itself.
    std::function<void()> retune;
};

struct ModuleCase
{
    const char* name;
    // Builds a new module on each call, so no filter state or envelope leaks from one run into the
    // next.
    std::function<Module()> make;
};

// The closures hold their module and scratch buffers by shared_ptr: std::function needs copyable
// callables, and process and retune must reach the same object even after the Module is copied.
std::vector<ModuleCase> modules()
{
    using namespace pelto::vox;
    return {
        { "FdnReverb", [] {
              auto r = std::make_shared<FdnReverb>();
              r->prepare (kRate);
              r->soft = true;
              r->set (2.0f, 0.8f, 9000.0f, 30.0f, 150.0f, 0.7f);
              return Module { [r] (float* x, int n) {
                                 for (int i = 0; i < n; ++i)
                                 {
                                     float l, rr;
                                     r->process (x[i], l, rr);
                                     // Unequal weights keep an error common to both outputs
                                     // visible: an offset e in each leaves 0.5 e here, where a
                                     // plain difference would cancel it.
                                     x[i] = l - 0.5f * rr;
                                 }
                             },
                              [r] { r->set (1.8f, 0.55f, 9460.0f, 40.0f, 150.0f, 0.4f); } };
          } },
        { "FdnReverb in blocks", [] {
              auto r = std::make_shared<FdnReverb>();
              r->prepare (kRate);
              r->set (2.0f, 0.8f, 9000.0f, 30.0f, 150.0f, 0.7f);
              // Allocated while the module is made, before any counting starts, and long enough
              // for the whole signal in one call.
              auto l = std::make_shared<std::vector<float>> (kLength), rr = std::make_shared<std::vector<float>> (kLength);
              return Module { [r, l, rr] (float* x, int n) {
                                 r->processBlock (x, l->data(), rr->data(), n);
                                 for (int i = 0; i < n; ++i)
                                     x[i] = (*l)[(size_t) i] - 0.5f * (*rr)[(size_t) i];
                             },
                              [r] { r->set (1.8f, 0.55f, 9460.0f, 40.0f, 150.0f, 0.4f); } };
          } },
        { "Ducker", [] {
              auto duck = std::make_shared<Ducker>();
              duck->prepare (kRate);
              duck->thresholdDb = -38.0f;
              // 300 samples are 6.25 ms at 48 kHz, less than the largest random block, so a hold
              // can end inside a block as well as run across a boundary.
              duck->holdSamples = 300;
              auto gains = std::make_shared<std::vector<float>> (kLength);
              return Module { [duck, gains] (float* x, int n) {
                                 for (int i = 0; i < n; ++i)
                                     (*gains)[(size_t) i] = std::abs (x[i]);
                                 // Level in and gain out share one buffer, so this also relies on
                                 // the Ducker working in place.
                                 duck->process (gains->data(), gains->data(), n);
                                 for (int i = 0; i < n; ++i)
                                     x[i] *= (*gains)[(size_t) i];
                             },
                              [duck] { duck->depthDb = 9.5f; } };
          } },
        { "MultiBand pair", [] {
              auto pair = std::make_shared<std::array<MultiBand, 2>>();
              for (auto& mb : *pair)
              {
                  mb.prepare (kRate);
                  // Gives bands 0 to 3 thresholds of -30, -24, -18 and -12 dB.
                  for (int b = 0; b < 4; ++b)
                      mb.setBand (b, -30.0f + 6.0f * b, 5.0f, 20.0f, 8.0f, 3.0f, 0.0f);
              }
              auto other = std::make_shared<std::vector<float>> (kLength);
              return Module { [pair, other] (float* x, int n) {
                                 // Filled before the call, which overwrites x. Squaring makes the
                                 // second side a different signal and not a scaled copy: 0.6
                                 // becomes 0.18, and so does -0.6.
                                 for (int i = 0; i < n; ++i)
                                     (*other)[(size_t) i] = 0.5f * x[i] * x[i];
                                 MultiBand::processPair ((*pair)[0], x, (*pair)[1], other->data(), n);
                                 for (int i = 0; i < n; ++i)
                                     x[i] -= 0.3f * (*other)[(size_t) i];
                             },
                              [pair] { (*pair)[1].setBand (2, -24.7f, 5.0f, 9.98f, 8.0f, 3.0f, 0.0f); } };
          } },
        { "CalEq pair", [] {
              auto pair = std::make_shared<std::array<CalEq, 2>>();
              (*pair)[0].design (kRate, kSpaceEq);
              (*pair)[1].design (kRate, { 1.0f, -2.0f, 0.5f, 3.0f, -1.0f, 0.0f, 2.0f, -3.0f });
              auto other = std::make_shared<std::vector<float>> (kLength);
              return Module { [pair, other] (float* x, int n) {
                                 for (int i = 0; i < n; ++i)
                                     (*other)[(size_t) i] = -x[i];
                                 CalEq::processPair ((*pair)[0], (*pair)[1], x, other->data(), n);
                                 for (int i = 0; i < n; ++i)
                                     x[i] += 0.7f * (*other)[(size_t) i];
                             },
                              [pair] { (*pair)[0].design (kRate, kSpaceEq); } };
          } },
        { "CalEq pair held in lanes", [] {
              auto pair = std::make_shared<CalEq::Pair>();
              pair->design (kRate, kSpaceEq);
              auto other = std::make_shared<std::vector<float>> (kLength);
              return Module { [pair, other] (float* x, int n) {
                                 for (int i = 0; i < n; ++i)
                                     (*other)[(size_t) i] = -x[i];
                                 pair->process (x, other->data(), n);
                                 // Both sides share one design and the second is fed the negated
                                 // input, so it comes out as the negative of the first and 0.3 of
                                 // the signal remains. A weight of 1 would cancel everything and
                                 // leave silence to compare.
                                 for (int i = 0; i < n; ++i)
                                     x[i] += 0.7f * (*other)[(size_t) i];
                             },
                              [pair] { pair->design (kRate, kSpaceEq); } };
          } },
        { "MultiBand", [] {
              auto mb = std::make_shared<MultiBand>();
              mb->prepare (kRate);
              const float thresholds[4] = { -60.7f, -12.5f, -24.7f, 0.0f };
              for (int b = 0; b < 4; ++b)
                  mb->setBand (b, thresholds[b], 5.0f, 20.0f, 8.0f, 3.0f, 0.0f);
              // The setter keeps band 2's threshold and attack and shortens its release from 20 to
              // 9.98 ms.
              return Module { [mb] (float* x, int n) { mb->process (x, n); },
                              [mb] { mb->setBand (2, -24.7f, 5.0f, 9.98f, 8.0f, 3.0f, 0.0f); } };
          } },
        { "CalEq", [] {
              auto eq = std::make_shared<CalEq>();
              eq->design (kRate, kSpaceEq);
              return Module { [eq] (float* x, int n) {
                                 for (int i = 0; i < n; ++i)
                                     x[i] = eq->process (x[i]);
                             },
                              [eq] { eq->design (kRate, kSpaceEq); } };
          } },
        { "Leveller", [] {
              auto leveller = std::make_shared<Leveller>();
              leveller->prepare (kRate);
              leveller->thresholdDb = -45.0f;   // below the input, so it works throughout
              auto other = std::make_shared<std::vector<float>> (kLength);
              return Module { [leveller, other] (float* x, int n) {
                                 for (int i = 0; i < n; ++i)
                                     (*other)[(size_t) i] = 0.8f * x[i];
                                 leveller->process (x, other->data(), n);
                                 for (int i = 0; i < n; ++i)
                                     x[i] -= 0.4f * (*other)[(size_t) i];
                             },
                              [leveller] { leveller->thresholdDb = -40.0f; } };
          } },
        { "Saturator", [] {
              auto sat = std::make_shared<Saturator>();
              // Prepared for 512 samples but later handed all 20,000 at once, so a longer block
              // must give the same output as short ones, and without allocating.
              sat->prepare (kRate, kPrepared);
              sat->drive = 1.41253757f;
              sat->wet = 0.5f;
              return Module { [sat] (float* x, int n) { sat->process (x, n); }, [sat] { sat->blend = 0.5f; } };
          } },
        { "Biquad chain", [] {
              auto chain = std::make_shared<std::array<Biquad, 5>>();
              const double frequencies[5] = { 150.0, 150.0, 9000.0, 2000.0, 700.0 };
              for (size_t k = 0; k < chain->size(); ++k)
                  (*chain)[k].setHighPass (kRate, frequencies[k], 1.08 + 0.5 * (double) k);
              // Input and output are the same pointer, so the chain has to work in place. The
              // setter turns the third section from a high-pass into a low-pass while its state is
              // live.
              return Module { [chain] (float* x, int n) { Biquad::processChain (chain->data(), 5, x, x, n); },
                              [chain] { (*chain)[2].setLowPass (kRate, 9500.0, 1.4); } };
          } },
        { "Biquad", [] {
              auto section = std::make_shared<Biquad>();
              section->setHighPass (kRate, 250.0, 1.08);
              return Module { [section] (float* x, int n) {
                                 for (int i = 0; i < n; ++i)
                                     x[i] = section->process (x[i]);
                             },
                              [section] { section->setPeak (kRate, 900.0, 1.4, 1.1547819846894583); } };
          } },
    };
}

// Returns the same samples on every call because the seed is fixed; the tests call it once per run
// and compare the results.
Signal input()
{
    // Loud enough to make the compressor and saturator work.
    return testing_support::noise (kLength, 0.7f, 21);
}

/** Runs `process` over the signal in place, in blocks of random sizes up to the prepared one. */
template <typename Process>
void inRandomBlocks (Signal& signal, Process&& process)
{
    // A fixed seed repeats the same split on every run, so a failure can be reproduced.
    std::mt19937 rng (5);
    // The lower bound of 1 keeps the loop below moving; a block of 0 would make no progress.
    std::uniform_int_distribution<int> size (1, kPrepared);
    for (size_t start = 0; start < signal.size();)
    {
        const int n = (int) std::min<size_t> ((size_t) size (rng), signal.size() - start);
        process (signal.data() + start, n);
        start += (size_t) n;
    }
}
} // namespace

TEST (DspModules, OutputDoesNotDependOnTheBlockSplit)
{
    for (const auto& c : modules())
    {
        auto whole = input();
        // The temporary module lives until the end of this statement. The split run makes its own,
        // so both start from the same fresh state.
        c.make().process (whole.data(), (int) whole.size());

        auto split = input();
        auto module = c.make();
        inRandomBlocks (split, [&module] (float* x, int n) { module.process (x, n); });
        // No tolerance: any state that is dropped, or advanced per block instead of per sample,
        // shows as a difference. A NaN fails even when both runs produce it, since NaN never
        // equals itself.
        EXPECT_EQ (whole, split) << c.name;
    }
}

TEST (DspModules, AQuietSaturatorDoesNotDependOnTheBlockSplit)
{
    // So quiet that the oversampler's filter states keep passing through
    // the smallest values at the ends of blocks: a state cleared there, and
    // not where the blocks of another split end, would change what follows.
    pelto::vox::Saturator one, other;
    for (auto* sat : { &one, &other })
    {
        sat->prepare (kRate, kPrepared);
        sat->drive = 1.41253757f;
        sat->wet = 0.5f;
        sat->blend = 0.5f;
    }
    const auto original = testing_support::noise (kLength, 3.0e-8f, 9);

    auto whole = original;
    // Unlike the table test, the reference runs in prepared-size blocks: 39 of 512 samples and a
    // last one of 32. Its boundaries therefore differ from the random ones.
    for (size_t start = 0; start < whole.size(); start += (size_t) kPrepared)
        one.process (whole.data() + start, (int) std::min<size_t> ((size_t) kPrepared, whole.size() - start));

    auto split = original;
    inRandomBlocks (split, [&other] (float* x, int n) { other.process (x, n); });
    EXPECT_EQ (whole, split);
}

TEST (DspModules, ABiquadChainIsItsSectionsInSeries)
{
    // One to nine sections, so a chain fills part of a vector, all of it, a
    // second one and a further pass; against the paired run, which goes
    // section after section with the same arithmetic.
    using pelto::vox::Biquad;
    for (int sections = 1; sections <= 9; ++sections)
    {
        std::array<Biquad, 9> chain, left, right;
        for (int k = 0; k < sections; ++k)
        {
            // Centres run from 200 Hz up in steps of 200, with gain arguments 1.0, 1.3, 1.6 and so
            // on. The argument counts squared, so the first section is flat and the second lifts
            // by about 4.6 dB.
            chain[(size_t) k].setPeak (kRate, 200.0 * (k + 1), 1.4, 1.0 + 0.3 * k);
            // Copied after the design and before any sample runs, so all three start with equal
            // coefficients and equal states.
            left[(size_t) k] = right[(size_t) k] = chain[(size_t) k];
        }
        auto chained = input();
        auto expected = input();
        // Only feeds the right side of the paired run; its output is not checked.
        auto other = input();
        // 200 blocks of 100 samples, so the section states must also survive from call to call.
        for (size_t start = 0; start < chained.size(); start += 100)
        {
            const int n = (int) std::min<size_t> (100, chained.size() - start);
            Biquad::processChain (chain.data(), sections, chained.data() + start, chained.data() + start, n);
            Biquad::processPair (left.data(), right.data(), sections, expected.data() + start, other.data() + start, n);
        }
        EXPECT_EQ (chained, expected) << sections << " sections";
    }
}

namespace
{
/** `use` given the first section of each chain, as the raw array the held
    lanes take. */
template <int Channels, typename Chains, typename Use>
void withChains (Chains& chains, Use&& use)
{
    using Section = std::remove_reference_t<decltype (chains[0][0])>;
    // Section keeps the constness of the chains: a const view yields pointers to const for take
    // and tune, while giveBack, which writes into the sections, is passed the mutable ones.
    if constexpr (Channels == 1)
    {
        Section* const first[1] = { chains[0].data() };
        use (first);
    }
    else
    {
        Section* const first[2] = { chains[0].data(), chains[1].data() };
        use (first);
    }
}

/** Sections held in lanes against the same sections one after the other,
    sample by sample, over blocks of random sizes: retuned halfway (the states
    running on), then handed back to sections and taken from them again, as
    a caller that changes which sections run does. (Both built alike here:
    the engine's callers are built for AVX2 and FMA where the processor has
    them, as the chain and pair functions are.) */
template <int Channels, int Sections>
void expectHeldAsCalled()
{
    using pelto::vox::Biquad;
    using Chains = std::array<std::array<Biquad, (size_t) Sections>, (size_t) Channels>;
    // Channels sit 40 Hz apart, so mixing them up shows. For example, section 7 of channel 1 is
    // centred at 1240 Hz with scale 1.0 and at 880 Hz with 0.7.
    const auto design = [] (Chains& chains, double scale) {
        for (size_t c = 0; c < (size_t) Channels; ++c)
            for (size_t k = 0; k < (size_t) Sections; ++k)
                chains[c][k].setPeak (kRate, scale * 150.0 * (double) (k + 1) + 40.0 * (double) c, 1.4, 1.0 + 0.25 * (double) k);
    };
    // `called` filters sample by sample and gives the expected output. `designs` never filters: it
    // supplies coefficients to the lanes and receives their states at the handover.
    Chains called, designs;
    design (called, 1.0);
    design (designs, 1.0);
    Biquad::Held<Channels, Sections> held;
    withChains<Channels> (std::as_const (designs), [&held] (const auto& chains) { held.take (chains); });

    std::array<Signal, (size_t) Channels> expected, got;
    for (size_t c = 0; c < (size_t) Channels; ++c)
        expected[c] = got[c] = testing_support::noise (kLength, 0.7f, 31 + (int) c);

    std::mt19937 rng (7);
    // Short blocks often, which end before the lanes have filled.
    std::uniform_int_distribution<int> size (1, 40);
    // Each change happens once, and the handover only after the retune.
    bool retuned = false, handedBack = false;
    for (int start = 0; start < kLength;)
    {
        const int n = std::min (size (rng), kLength - start);
        const auto at = (size_t) start;
        // Every sample passes through the channel's sections in order. They are taken by
        // reference, so their states run on into the next block.
        for (size_t c = 0; c < (size_t) Channels; ++c)
            for (size_t j = at; j < at + (size_t) n; ++j)
                for (auto& section : called[c])
                    expected[c][j] = section.process (expected[c][j]);
        if constexpr (Channels == 1)
        {
            const float* const from[1] = { got[0].data() + at };
            float* const to[1] = { got[0].data() + at };
            held.run (from, to, n);
        }
        else
        {
            const float* const from[2] = { got[0].data() + at, got[1].data() + at };
            float* const to[2] = { got[0].data() + at, got[1].data() + at };
            held.run (from, to, n);
        }
        // Advanced before the checks, so changes fall between blocks. With blocks of at most 40
        // samples, the retune lands within 10,000 to 10,039 and the handover within 15,000 to
        // 15,039.
        start += n;

        if (! retuned && start >= kLength / 2)
        {
            retuned = true;
            // Both sides must be redesigned at the same sample. Setting new coefficients leaves
            // the states of `called` running, so tune has to leave those in the lanes alone too.
            design (called, 0.7);
            design (designs, 0.7);
            withChains<Channels> (std::as_const (designs), [&held] (const auto& chains) { held.tune (chains); });
        }
        else if (retuned && ! handedBack && start >= 3 * kLength / 4)
        {
            handedBack = true;
            // giveBack must come before the reset, or the running states are lost. With the reset
            // in between, take can't lean on what the lanes still held: coefficients and states
            // both have to return through `designs`.
            withChains<Channels> (designs, [&held] (const auto& chains) { held.giveBack (chains); });
            held.reset();
            withChains<Channels> (std::as_const (designs), [&held] (const auto& chains) { held.take (chains); });
        }
    }
    for (size_t c = 0; c < (size_t) Channels; ++c)
        EXPECT_EQ (got[c], expected[c]) << Channels << " x " << Sections << ", channel " << c;
}
} // namespace

TEST (DspModules, SectionsHeldInLanesAreTheirSectionsInSeries)
{
    expectHeldAsCalled<1, 1>();
    expectHeldAsCalled<1, 3>();
    expectHeldAsCalled<1, 8>();
    expectHeldAsCalled<2, 2>();
    expectHeldAsCalled<2, 3>();
    expectHeldAsCalled<2, 8>();
}

TEST (DspModules, ProcessingAndSettersDoNotAllocate)
{
    for (const auto& c : modules())
    {
        // Making the module and its input allocates, so both happen before the counter exists.
        auto module = c.make();
        auto signal = input();
        module.process (signal.data(), kPrepared);   // past any first-call work

        testing_support::AllocationCounter counter;
        // Runs 38 full blocks; the last 32 samples are left out, which doesn't matter as only
        // allocations are checked.
        for (int start = kPrepared; start + kPrepared <= (int) signal.size(); start += kPrepared)
            module.process (signal.data() + start, kPrepared);
        // Retuned inside the counted stretch and followed by more processing, so work a setter
        // puts off until the next block is counted too.
        module.retune();
        module.process (signal.data(), (int) signal.size());   // longer than prepared
        EXPECT_EQ (counter.count(), 0) << c.name;
    }
}

TEST (DspModules, BeforePrepareNothingBreaks)
{
    // The host always prepares first; should a block come before, the
    // block modules leave it as it is and the reverb is silent.
    const auto original = testing_support::noise (256, 0.5f, 5);

    auto block = original;
    pelto::vox::MultiBand().process (block.data(), (int) block.size());
    EXPECT_EQ (block, original);

    // Reuses the block checked just above, so a change made by the MultiBand would fail this
    // comparison as well.
    pelto::vox::Saturator().process (block.data(), (int) block.size());
    EXPECT_EQ (block, original);

    pelto::vox::FdnReverb reverb;
    // Preset to a value other than zero, so the test fails if the reverb returns without writing
    // its outputs.
    float left = 1.0f, right = 1.0f;
    reverb.process (0.5f, left, right);
    EXPECT_EQ (left, 0.0f);
    EXPECT_EQ (right, 0.0f);
}
