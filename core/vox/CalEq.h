#pragma once

#include "core/vox/Biquad.h"
#include "core/vox/BiquadLanes.h"

#include <array>

namespace pelto::vox
{
/** The Space chain's correction gains, dB, one per `CalEq::freqs` band. */
inline constexpr std::array<float, 8> kSpaceEq { -0.23f, 0.07f, 0.63f, 1.28f, 1.87f, 0.70f, -3.71f, -0.62f };

/** Fixed correction equaliser: eight peaking sections (Q 1) an octave apart
    from 125 Hz to 16 kHz, in series. While every gain is within 0.01 dB of 0
    it is inactive and passes its input untouched. */
class CalEq
{
public:
    static constexpr int kBands = 8;
    static constexpr std::array<float, kBands> freqs { 125.0f, 250.0f, 500.0f, 1000.0f, 2000.0f, 4000.0f, 8000.0f, 16000.0f };

    /** Takes the gains (dB) and designs the sections for the rate, each at no
        more than 0.45 x the rate. The section states carry over. */
    void design (double sampleRate, const std::array<float, kBands>& gainsDb) noexcept;

    float process (float x) noexcept
    {
        if (! active)
            return x;
        for (auto& section : sections)
            x = section.process (x);
        return x;
    }

    /** Two equalisers, each over its own block in place, run side by side:
        the same as `process` on every sample of each. */
    static void processPair (CalEq& left, CalEq& right, float* leftSamples, float* rightSamples, int count) noexcept;

    /** Two equalisers designed alike, left and right, whose sections stay in
        the lanes they run in from one block to the next: the same as
        `processPair` on the two, without spreading and gathering the
        sixteen sections every block. */
    class Pair;

    bool isActive() const noexcept { return active; }
    const std::array<float, kBands>& getGains() const noexcept { return gains; }

private:
    std::array<Biquad, kBands> sections;
    std::array<float, kBands> gains {};
    bool active = false;
};

class CalEq::Pair
{
public:
    /** Designs both sides as `design` does; the states carry over. */
    void design (double sampleRate, const std::array<float, kBands>& gainsDb) noexcept
    {
        designs.design (sampleRate, gainsDb);
        // Both sides alike, from the one design.
        const Biquad* const chains[2] = { designs.sections.data(), designs.sections.data() };
        held.tune (chains);
    }

    /** Each side over its own block in place. */
    void process (float* leftSamples, float* rightSamples, int count) noexcept;

private:
    CalEq designs;   // its sections' coefficients; the states are held in the lanes
    Biquad::Held<2, kBands> held;
};
} // namespace pelto::vox
