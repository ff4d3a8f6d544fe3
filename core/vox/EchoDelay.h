#pragma once

#include "core/Ducker.h"
#include "core/Ramp.h"
#include "core/vox/Biquad.h"
#include "core/vox/BiquadLanes.h"
#include "core/vox/Delay.h"
#include "core/vox/Quiet.h"

#include <array>

namespace pelto::vox
{
/** The tempo-locked echo: two lines, each fed by the other's repeats (so they
    alternate between the sides), a low cut and a tone low-pass in each line's
    input, a glide of the echo time, a width that sets the two times slightly
    apart, and a ducker of its own. Only `prepare` allocates. */
class EchoDelay
{
public:
    /** Quarter notes per echo time choice: "1/16", "1/8", "1/8 dotted", "1/4",
        "1/4 dotted", "1/2", "1/8 triplet", "1/4 triplet", "1/16 triplet". */
    static constexpr std::array<float, 9> beats { 0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f,
                                                  0.33333334f, 0.6666667f, 0.16666667f };

    /** Sizes and clears both lines (at least 2.6 s), designs the filters at
        280 Hz and 4.2 kHz with clear states, resets the ducker (12 dB over
        -38 dB, no hold) and the width, and sets the time glide to 60 ms. The
        current time is set to the target, with no glide. */
    void prepare (double sampleRate);

    /** Low-pass at `toneHz` and high-pass at `lowCutHz` (Q 0.7) in both lines; states kept. */
    void setFilters (double sampleRate, float toneHz, float lowCutHz) noexcept;

    /** The target time for a choice index (truncated, limited to 0..8) at a
        tempo, tempos below 40 bpm counting as 40: never below 64 samples, never
        beyond the line less 9 samples. */
    void setTime (float choice, double tempo, double sampleRate) noexcept;

    /** Level factor that keeps the echo's loudness steady as the feedback
        changes: sqrt ((1 - f^2) / 0.91) within 0.4 .. 1.05, f limited to 0..0.95. */
    static float levelForFeedback (float feedback) noexcept;

    /** Runs the echo over a block of the mono send and adds its output to the
        two channels. While the level is 0 nothing runs: the lines, their write
        positions and the time glide stand still. */
    void process (const float* send, float* left, float* right, int count) noexcept;

    /** Stands still for a block while nothing audible is left in the lines and
        the time has arrived at its target: the lines and filters keep what they
        hold, the level and the ducker's detector move on as `process` moves
        them. `levels` is the block's |send|, or null when the send is exact
        silence throughout; the output is nothing. */
    void rest (const float* levels, int count) noexcept;

    /** Whether the next sample would move the time or the width: the glides
        can come to rest a rounding step away from their targets. */
    bool gliding() const noexcept;

    /** Index in the last `process` block of the last repeat heard above
        `kRestLevel` on either side; -1 for none. */
    int lastLoudTap = -1;

    pelto::Delay left, right;
    // Each line's feedback filters as one chain: the high-pass, then the low-pass.
    enum FilterSection
    {
        highPass,
        lowPass
    };
    Biquad filtersL[2], filtersR[2];
    // Both chains held in lanes with their states, which the sections take
    // back only while the time glides.
    Biquad::Held<2, 2> heldFilters;
    Ducker duck;
    float feedback = 0.3f;         // cross-feedback gain
    float targetDelay = 10000.0f;  // samples
    // The two glides run in double precision: in single precision a glide of
    // 60 ms stops short of its target once a step is below half the spacing
    // of floats there (2.6 samples short of a 29,400-sample time at 44.1 kHz).
    double delay = 10000.0;        // current time, gliding to the target
    double glide = 0.99962214;     // one-pole coefficient of the time and the width (60 ms)
    float spread = 0.6f;           // share of the send going left rather than right
    float width = 0.0f;            // stereo offset of the two times, 0..1
    double widthNow = 0.0;         // width after its glide
    Ramp level;                    // echo level after the level law

private:
    /** A piece while the time or the width glides, sample by sample: adds
        its repeats to `toLeft` and `toRight` and gives the index of the last
        one heard above `kRestLevel`, -1 for none. */
    int glidePiece (const float* x, const float* gains, Ramp& levelNow, float* toLeft, float* toRight, int n,
                    double longest, float leftShare, float rightShare) noexcept;
};
} // namespace pelto::vox
