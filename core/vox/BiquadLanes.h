#pragma once

// The lane layout the chains of sections run in, for `Biquad::processChain`,
// `Biquad::processPair` and the sections held in lanes between blocks
// (`Biquad::Held`). Everything here is inlined into its callers, so a caller
// built for another instruction set gets these steps built for it too.

#include "core/vox/Biquad.h"
#include "core/vox/Lanes.h"

#include <cstddef>
#include <type_traits>

namespace pelto::vox
{
/** One set of blocks as the only entry of a list of sets, for `runAll`. */
template <typename Blocks>
struct OneSet
{
    Blocks& blocks;
    Blocks& operator[] (size_t) const noexcept { return blocks; }
};

/** `Sections` (up to eight) sections of `Channels` chains in one or two
    vectors of four sections, section k of chain c in lane Channels (k mod 4)
    + c of vector k / 4, each section fed the output of the one before it at
    the step before: step t runs section k on sample t - k. The first and last
    Sections - 1 steps have lanes with no sample yet or any more, and those
    keep their states. Each lane computes what `Biquad::process` does. */
template <typename Vector, typename Mask, int Channels, int Sections>
struct Biquad::Skewed
{
    static constexpr int kLanes = (int) (sizeof (Vector) / sizeof (float));
    static constexpr int kPerVector = kLanes / Channels;
    static constexpr int kVectors = (Sections + kPerVector - 1) / kPerVector;
    static constexpr size_t kVectorCount = (size_t) kVectors;   // the arrays' size
    static constexpr int kLast = Sections - 1;
    static_assert ((kPerVector == 4 || kPerVector == 2) && kVectors <= 2);

    Vector b0[kVectorCount] {}, b1[kVectorCount] {}, b2[kVectorCount] {}, a1[kVectorCount] {}, a2[kVectorCount] {};
    Vector s1[kVectorCount] {}, s2[kVectorCount] {};
    Vector y[kVectorCount] {};

    Skewed() = default;
    template <typename Section>
    [[gnu::always_inline]] explicit Skewed (Section* const (&chains)[(size_t) Channels]) noexcept
    {
        take (chains, true);
    }

    /** The coefficients of the sections, and their states `withStates`. The
        lane counts are known here, so the lanes are filled with fixed
        positions. */
    template <typename Section>
    [[gnu::always_inline]] void take (Section* const (&chains)[(size_t) Channels], bool withStates) noexcept
    {
#pragma GCC unroll 8
        for (int k = 0; k < Sections; ++k)
#pragma GCC unroll 2
            for (int c = 0; c < Channels; ++c)
            {
                const auto& section = chains[c][k];
                const int v = k / kPerVector;
                const int lane = Channels * (k % kPerVector) + c;
                b0[v][lane] = section.b0;
                b1[v][lane] = section.b1;
                b2[v][lane] = section.b2;
                a1[v][lane] = section.a1;
                a2[v][lane] = section.a2;
                if (withStates)
                {
                    s1[v][lane] = section.s1;
                    s2[v][lane] = section.s2;
                }
            }
    }

    [[gnu::always_inline]] void save (Biquad* const (&chains)[(size_t) Channels]) const noexcept
    {
#pragma GCC unroll 8
        for (int k = 0; k < Sections; ++k)
#pragma GCC unroll 2
            for (int c = 0; c < Channels; ++c)
            {
                chains[c][k].s1 = s1[k / kPerVector][Channels * (k % kPerVector) + c];
                chains[c][k].s2 = s2[k / kPerVector][Channels * (k % kPerVector) + c];
            }
    }

    /** The section of each lane of vector v. (Given by reference: an
        eight-lane value returned would be passed differently with and
        without AVX.) */
    [[gnu::always_inline]] static void sectionOfLanes (int v, Mask& section) noexcept
    {
#pragma GCC unroll 8
        for (int lane = 0; lane < kLanes; ++lane)
            section[lane] = kPerVector * v + lane / Channels;
    }

    /** One step: `fresh` the new samples (zero past the block's end), the
        states taken only in the lanes of `running` (all without it), the last
        section's output left in `y`. */
    [[gnu::always_inline]] void step (const Vector& fresh, const Mask (*running)[kVectorCount]) noexcept
    {
        // Each vector's first section takes the output of the section before
        // it: the new sample, or the last section of the vector before.
        Vector x[kVectorCount];
        if constexpr (Channels == 1)
        {
            x[0] = __builtin_shufflevector (y[0], fresh, 4, 0, 1, 2);
            if constexpr (kVectors > 1)
                x[1] = __builtin_shufflevector (y[1], y[0], 7, 0, 1, 2);
        }
        else if constexpr (kLanes == 4)
        {
            x[0] = __builtin_shufflevector (y[0], fresh, 4, 5, 0, 1);
            if constexpr (kVectors > 1)
                x[1] = __builtin_shufflevector (y[1], y[0], 6, 7, 0, 1);
        }
        else
        {
            x[0] = __builtin_shufflevector (y[0], fresh, 8, 9, 0, 1, 2, 3, 4, 5);
            if constexpr (kVectors > 1)
                x[1] = __builtin_shufflevector (y[1], y[0], 14, 15, 0, 1, 2, 3, 4, 5);
        }
#pragma GCC unroll 2
        for (int v = 0; v < kVectors; ++v)
        {
            if (running == nullptr)
            {
                y[v] = advance (x[v], b0[v], b1[v], b2[v], a1[v], a2[v], s1[v], s2[v]);
            }
            else
            {
                Vector n1 = s1[v], n2 = s2[v];
                y[v] = advance (x[v], b0[v], b1[v], b2[v], a1[v], a2[v], n1, n2);
                s1[v] = (*running)[v] ? n1 : s1[v];
                s2[v] = (*running)[v] ? n2 : s2[v];
            }
        }
    }

    /** The new samples at t, the other lanes zero (by reference, as
        `sectionOfLanes`). */
    [[gnu::always_inline]] static void freshAt (const float* const (&input)[(size_t) Channels], int t, Vector& fresh) noexcept
    {
        fresh = Vector {};
#pragma GCC unroll 2
        for (int c = 0; c < Channels; ++c)
            fresh[c] = input[c][t];
    }

    [[gnu::always_inline]] void emit (float* const (&output)[(size_t) Channels], int at) const noexcept
    {
#pragma GCC unroll 2
        for (int c = 0; c < Channels; ++c)
            output[c][at] = y[kLast / kPerVector][Channels * (kLast % kPerVector) + c];
    }

    /** `N` sets of lanes, each over its own blocks: `input[r]` and
        `output[r]` are set r's (arrays of `Channels` blocks). Each set's
        steps wait on its own last, so several sets' steps interleave. */
    template <size_t N, typename Inputs, typename Outputs>
    [[gnu::always_inline]] static void runAll (Skewed (&lanes)[N], const Inputs& input, const Outputs& output, int count) noexcept
    {
        Mask section[kVectorCount];
#pragma GCC unroll 2
        for (int v = 0; v < kVectors; ++v)
            sectionOfLanes (v, section[v]);

        if (count < kLast)
        {
            // Too short a block to fill the lanes: every step masked.
            for (int t = 0; t < count + kLast; ++t)
            {
                Mask running[kVectorCount];
                for (int v = 0; v < kVectors; ++v)
                    running[v] = (section[v] <= t) & (t - section[v] < count);
                for (size_t r = 0; r < N; ++r)
                {
                    Vector fresh {};
                    if (t < count)
                        freshAt (input[r], t, fresh);
                    lanes[r].step (fresh, &running);
                    if (t >= kLast)
                        lanes[r].emit (output[r], t - kLast);
                }
            }
            return;
        }

        // The steps that fill the lanes, all of the block's samples in the
        // lanes, then the steps that empty them: the first and last have
        // masks fixed by the step alone.
#pragma GCC unroll 8
        for (int t = 0; t < kLast; ++t)
        {
            Mask running[kVectorCount];
            for (int v = 0; v < kVectors; ++v)
                running[v] = section[v] <= t;
            for (size_t r = 0; r < N; ++r)
            {
                Vector fresh;
                freshAt (input[r], t, fresh);
                lanes[r].step (fresh, &running);
            }
        }
        for (int t = kLast; t < count; ++t)
            for (size_t r = 0; r < N; ++r)
            {
                Vector fresh;
                freshAt (input[r], t, fresh);
                lanes[r].step (fresh, nullptr);
                lanes[r].emit (output[r], t - kLast);
            }
#pragma GCC unroll 8
        for (int u = 0; u < kLast; ++u)
        {
            Mask running[kVectorCount];
            for (int v = 0; v < kVectors; ++v)
                running[v] = section[v] > u;
            for (size_t r = 0; r < N; ++r)
            {
                lanes[r].step (Vector {}, &running);
                lanes[r].emit (output[r], count + u - kLast);
            }
        }
    }

    /** Runs the sections over the blocks, their states taken and given back. */
    [[gnu::always_inline]] static void runOver (Biquad* const (&chains)[(size_t) Channels], const float* const (&input)[(size_t) Channels],
                                                float* const (&output)[(size_t) Channels], int count) noexcept
    {
        Skewed lanes[1] { Skewed (chains) };
        runAll (lanes, OneSet<const float* const[(size_t) Channels]> { input }, OneSet<float* const[(size_t) Channels]> { output }, count);
        lanes[0].save (chains);
    }
};


/** The sections of `Channels` chains, coefficients and states, kept in the
    lanes the chain or pair functions run them in: a block starts at once
    with its steps, and ends with them, instead of spreading every section
    into its lanes first and gathering the states back after. */
template <int Channels, int Sections>
class Biquad::Held
{
public:
    static_assert ((Channels == 1 || Channels == 2) && Sections >= 1 && Sections <= 8);
    using Chains = const Biquad* const (&)[(size_t) Channels];

    /** The coefficients of every section; the states run on. */
    void tune (Chains chains) noexcept { held.take (chains, false); }

    /** The coefficients and the states of every section. */
    void take (Chains chains) noexcept { held.take (chains, true); }

    /** The states back into the sections they were taken from. */
    void giveBack (Biquad* const (&chains)[(size_t) Channels]) const noexcept { held.save (chains); }

    /** Clears every state; the coefficients stay. */
    void reset() noexcept
    {
        for (size_t v = 0; v < Lanes::kVectorCount; ++v)
            held.s1[v] = held.s2[v] = Vector {};
    }

    /** Each block through its chain, as `processChain` (one chain) or
        `processPair` (two) would run the sections held here. */
    [[gnu::always_inline]] void run (const float* const (&input)[(size_t) Channels], float* const (&output)[(size_t) Channels],
                                     int count) noexcept
    {
        Held* const self[1] = { this };
        runHeld<1> (self, OneSet<const float* const[(size_t) Channels]> { input }, OneSet<float* const[(size_t) Channels]> { output },
                    count);
    }

    /** `run` of N single chains at once, each over its own input into its
        own output: their steps, each waiting on its own last, interleave. */
    template <int N>
    [[gnu::always_inline]] static void runTogether (Held* const* chains, const float* const* inputs, float* const* outputs,
                                                    int count) noexcept
    {
        static_assert (Channels == 1 && N >= 1);
        const float* in[(size_t) N][1];
        float* out[(size_t) N][1];
        for (int r = 0; r < N; ++r)
        {
            in[r][0] = inputs[r];
            out[r][0] = outputs[r];
        }
        runHeld<N> (chains, in, out, count);
    }

private:
    // As the chain and pair functions choose: one chain in four lanes, and a
    // pair in four lanes for up to two sections, in eight beyond.
    static constexpr bool kWide = Channels == 2 && Sections > 2;
    using Vector = std::conditional_t<kWide, lanes::Float8, lanes::Float4>;
    using Mask = std::conditional_t<kWide, lanes::Int8, lanes::Int4>;
    using Lanes = Skewed<Vector, Mask, Channels, Sections>;
    Lanes held;

    template <int N, typename Inputs, typename Outputs>
    [[gnu::always_inline]] static void runHeld (Held* const* chains, const Inputs& input, const Outputs& output, int count) noexcept
    {
        if (count <= 0)
            return;
        // On copies, so the states stay in registers: a store to a block
        // could otherwise change them, as far as the compiler knows.
        Lanes now[(size_t) N];
        for (int r = 0; r < N; ++r)
        {
            now[r] = chains[r]->held;
            for (size_t v = 0; v < Lanes::kVectorCount; ++v)
                now[r].y[v] = Vector {};
        }
        Lanes::runAll (now, input, output, count);
        for (int r = 0; r < N; ++r)
            for (size_t v = 0; v < Lanes::kVectorCount; ++v)
            {
                chains[r]->held.s1[v] = now[r].s1[v];
                chains[r]->held.s2[v] = now[r].s2[v];
            }
    }
};
} // namespace pelto::vox
