#pragma once

#include "core/vox/Lanes.h"

#include <cstddef>

namespace pelto::vox
{
/** One second-order section in transposed direct form II: five coefficients
    normalised by a0 and two states. A new section passes its input through.

    The designs are the audio cookbook's, computed in double precision. Each
    first clamps its frequency to 10 Hz .. 0.49 x the sample rate and takes
    alpha = sin (w0) / k, where k is twice the Q. Designing keeps the states,
    so a section can be re-tuned while it runs. */
class Biquad
{
public:
    float process (float x) noexcept { return advance (x, b0, b1, b2, a1, a2, s1, s2); }

    /** One sample through a section, in a float or in every lane of a vector
        at once. The output feeds back through a single fused step into the
        next output (the terms that do not wait on it go first), so a run of
        samples waits on two multiply-adds each rather than on four steps. */
    template <typename Value>
    [[gnu::always_inline]] static Value advance (const Value& x, const Value& b0, const Value& b1, const Value& b2,
                                                 const Value& a1, const Value& a2, Value& s1, Value& s2) noexcept
    {
        const Value y = b0 * x + s1;
        s1 = (b1 * x + s2) - a1 * y;
        s2 = -a2 * y + b2 * x;
        return y;
    }

    /** Two sections, one per side, run as lanes 0 and 1 of one vector: the
        same as each on its own. Takes their coefficients and states; `save`
        gives the states back. */
    struct Pair
    {
        Pair() = default;
        Pair (const Biquad& l, const Biquad& r) noexcept
            : b0 { l.b0, r.b0, 0.0f, 0.0f },
              b1 { l.b1, r.b1, 0.0f, 0.0f },
              b2 { l.b2, r.b2, 0.0f, 0.0f },
              a1 { l.a1, r.a1, 0.0f, 0.0f },
              a2 { l.a2, r.a2, 0.0f, 0.0f },
              s1 { l.s1, r.s1, 0.0f, 0.0f },
              s2 { l.s2, r.s2, 0.0f, 0.0f }
        {
        }

        lanes::Float4 process (lanes::Float4 x) noexcept { return advance (x, b0, b1, b2, a1, a2, s1, s2); }

        void save (Biquad& left, Biquad& right) const noexcept
        {
            left.s1 = s1[0];
            left.s2 = s2[0];
            right.s1 = s1[1];
            right.s2 = s2[1];
        }

        lanes::Float4 b0, b1, b2, a1, a2, s1, s2;
    };

    /** Runs a chain of `sections` sections over the left block and another
        over the right block side by side, in place: the same as each chain on
        its own, section after section, sample by sample. Four sections of
        both go as the eight lanes of one vector, up to eight in one pass as
        two such vectors, as in `processChain`. */
    static void processPair (Biquad* leftChain, Biquad* rightChain, int sections, float* left, float* right, int count) noexcept;

    /** Runs a chain of `sections` sections in series from one block into
        another (or the same): the same as each section after the other,
        sample by sample. Four sections at a time go as the four lanes of one
        vector, each lane a sample behind the one before it, so one vector
        step moves all four; up to eight go in one pass as two vectors, the
        second fed by the first. */
    static void processChain (Biquad* chain, int sections, const float* input, float* output, int count) noexcept;

    /** `Sections` sections of `Channels` (one or two) chains kept between
        blocks in the lanes `processChain` and `processPair` run them in,
        defined with its steps in BiquadLanes.h: for callers that run the same
        sections block after block. */
    template <int Channels, int Sections>
    class Held;

    /** Clears the two states; the coefficients stay. */
    void reset() noexcept { s1 = s2 = 0.0f; }

    void setLowPass (double sampleRate, double frequency, double k) noexcept;
    void setHighPass (double sampleRate, double frequency, double k) noexcept;

    /** Peaking section of linear gain `a` (10^(dB / 40)) at its centre. */
    void setPeak (double sampleRate, double frequency, double k, double a) noexcept;

    /** High shelf with linear gain `a` (10^(dB / 40)), using the cookbook's 2 sqrt (a) alpha term. */
    void setHighShelf (double sampleRate, double frequency, double k, double a) noexcept;

private:
    template <typename Vector, typename Mask, int Channels, int Sections>
    struct Skewed;

    /** Runs up to eight sections of each chain, the count made known to the compiler. */
    template <typename Vector, typename Mask, int Channels>
    static void runLanes (Biquad* const (&chains)[(size_t) Channels], int sections, const float* const (&input)[(size_t) Channels],
                          float* const (&output)[(size_t) Channels], int count) noexcept;

    void store (double nb0, double nb1, double nb2, double na0, double na1, double na2) noexcept;

    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;
};
} // namespace pelto::vox
