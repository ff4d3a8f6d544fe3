#include "core/vox/EchoDelay.h"

#include "core/vox/BiquadLanes.h"
#include "core/vox/Lanes.h"

#include <algorithm>
#include <cmath>

namespace pelto::vox
{
namespace
{
constexpr double kFilterK = 1.4;   // Q 0.7
} // namespace

void EchoDelay::prepare (double sampleRate)
{
    const int minimumLength = (int) (2.6 * sampleRate) + 4;
    left.prepare (minimumLength);
    right.prepare (minimumLength);

    // The sections are designs here: the held lanes keep the states.
    setFilters (sampleRate, 4200.0f, 280.0f);
    heldFilters.reset();

    duck.prepare (sampleRate);
    duck.depthDb = 12.0f;
    duck.thresholdDb = -38.0f;
    duck.holdSamples = 0;

    glide = std::exp (-1.0 / (0.060 * sampleRate));
    widthNow = 0.0;
    delay = targetDelay;
}

void EchoDelay::setFilters (double sampleRate, float toneHz, float lowCutHz) noexcept
{
    filtersL[lowPass].setLowPass (sampleRate, toneHz, kFilterK);
    filtersR[lowPass].setLowPass (sampleRate, toneHz, kFilterK);
    filtersL[highPass].setHighPass (sampleRate, lowCutHz, kFilterK);
    filtersR[highPass].setHighPass (sampleRate, lowCutHz, kFilterK);
    const Biquad* const chains[2] = { filtersL, filtersR };
    heldFilters.tune (chains);
}

void EchoDelay::setTime (float choice, double tempo, double sampleRate) noexcept
{
    const int index = std::clamp ((int) choice, 0, (int) beats.size() - 1);
    const double slowest = 40.0;
    const double beatsPerMinute = tempo > slowest ? tempo : slowest;   // a NaN counts as the slowest
    const auto samples = (float) ((double) beats[(size_t) index] * 60.0 / beatsPerMinute * sampleRate);
    const auto longest = (float) (left.mask() - 8);
    targetDelay = samples < 64.0f ? 64.0f : std::min (samples, longest);
}

float EchoDelay::levelForFeedback (float feedback) noexcept
{
    const float f = std::clamp (feedback, 0.0f, 0.95f);
    const float c = std::sqrt ((1.0f - f * f) / 0.91f);
    return c < 0.4f ? 0.4f : std::min (c, 1.05f);
}

namespace
{
/** Where a read `distance` samples behind the write index falls: this many
    samples back, at t from there towards the newer neighbour. */
struct Tap
{
    int32_t back;
    float t;
};

[[gnu::always_inline]] inline Tap tapAt (double distance) noexcept
{
    // The position write - distance split into a whole index and a fraction,
    // without losing the fraction to the size of the index.
    const auto whole = (int32_t) distance;
    const auto fraction = (float) (distance - whole);
    if (fraction > 0.0f)
        return { whole + 1, 1.0f - fraction };
    return { whole, 0.0f };
}

/** Catmull-Rom between b and c, at t from b, with a and e beyond them. */
[[gnu::always_inline]] inline float catmullRom (float a, float b, float c, float e, float t) noexcept
{
    return b + t * (0.5f * (c - a) + t * (a - 2.5f * b + 2.0f * c - 0.5f * e + t * (1.5f * (b - c) + 0.5f * (e - a))));
}

/** Four-point Catmull-Rom read at a tap. */
[[gnu::always_inline]] inline float readAt (const pelto::Delay& line, Tap tap) noexcept
{
    const int32_t i = line.writeIndex() - tap.back;
    return catmullRom (line.at (i - 1), line.at (i), line.at (i + 1), line.at (i + 2), tap.t);
}

/** The reads of `count` samples in a row at a tap that stays put, all of
    samples written before the first of them (count at most back - 2): the
    same as `readAt` sample after sample while the line is written, here as
    a vector loop over each stretch that does not cross the end of the line. */
[[gnu::always_inline]] inline void readRun (const pelto::Delay& line, Tap tap, float* out, int count) noexcept
{
    const float* const data = line.data();
    const int32_t mask = line.mask();
    const int32_t first = line.writeIndex() - tap.back - 1;   // the first point of the first read
    for (int j = 0; j < count;)
    {
        const int32_t at = (first + j) & mask;
        const int run = std::min (count - j, (int) (mask + 1 - at) - 3);
        if (run < 1)
        {
            out[j] = catmullRom (data[at], data[(at + 1) & mask], data[(at + 2) & mask], data[(at + 3) & mask], tap.t);
            ++j;
            continue;
        }
        const float* const p = data + at;
        float* const o = out + j;
        for (int k = 0; k < run; ++k)
            o[k] = catmullRom (p[k], p[k + 1], p[k + 2], p[k + 3], tap.t);
        j += run;
    }
}
} // namespace

PELTO_TUNED_FOR_AVX2 void EchoDelay::process (const float* send, float* outLeft, float* outRight, int count) noexcept
{
    // While the level is 0 the echo stands still; it stops at the sample its
    // fade out ends on.
    const int audible = level.audibleCount (count);

    const auto longest = (double) (left.mask() - 8);
    const float leftShare = 0.5f + 0.5f * spread;
    const float rightShare = 0.5f - 0.5f * spread;

    constexpr int kPiece = 64;
    alignas (16) float gains[kPiece];

    int lastLoud = -1;

    // The level on a copy, so it stays in registers while the lines are written.
    auto levelNow = level;

    alignas (16) float readsL[kPiece], readsR[kPiece];
    alignas (16) float fedL[kPiece], fedR[kPiece], levels[kPiece];
    for (int start = 0; start < audible;)
    {
        // Once the glides have come to rest (the next step would change
        // nothing) the taps stay where they are for the piece, and the piece
        // reads only samples written before it: its reads go first, as
        // vector loops.
        const bool settled = targetDelay + (delay - targetDelay) * glide == delay
                             && (width > 0.0f || widthNow > 1.0e-6 ? width + (widthNow - width) * glide == widthNow
                                                                   : widthNow == 0.0);
        Tap steadyL {}, steadyR {};
        int n = std::min (kPiece, audible - start);
        if (settled)
        {
            const bool wide = width > 0.0f || widthNow > 1.0e-6;
            const double offset = delay * widthNow * 0.02;
            steadyL = tapAt (wide ? std::min (delay + offset, longest) : delay);
            steadyR = tapAt (wide ? std::max (delay - offset, 8.0) : delay);
            n = std::max (1, std::min (n, std::min (steadyL.back, steadyR.back) - 2));
            readRun (left, steadyL, readsL, n);
            readRun (right, steadyR, readsR, n);
        }

        const float* const x = send + start;
        for (int j = 0; j < n; ++j)
            gains[j] = std::abs (x[j]);
        duck.process (gains, gains, n);

        if (settled)
        {
            // Nothing the piece writes is read in it: the lines' inputs are
            // known at once, go through the filters as one block and are
            // written after.
            for (int j = 0; j < n; ++j)
            {
                fedL[j] = feedback * readsR[j] + x[j] * leftShare;
                fedR[j] = feedback * readsL[j] + x[j] * rightShare;
            }
            const float* const from[2] = { fedL, fedR };
            float* const to[2] = { fedL, fedR };
            heldFilters.run (from, to, n);
            left.write (fedL, n);
            right.write (fedR, n);

            for (int j = n - 1; j >= 0; --j)
                if (std::abs (readsL[j]) > kRestLevel || std::abs (readsR[j]) > kRestLevel)
                {
                    lastLoud = start + j;
                    break;
                }

            levelNow.fill (levels, n);
            float* const toLeft = outLeft + start;
            float* const toRight = outRight + start;
            for (int j = 0; j < n; ++j)
            {
                const float g = gains[j] * levels[j] * 3.0f;
                toLeft[j] += readsL[j] * g;
                toRight[j] += readsR[j] * g;
            }
            start += n;
            continue;
        }

        // Gliding: sample by sample, out of the way of the settled path,
        // which is all that runs once the time has arrived.
        const int loudInPiece = glidePiece (x, gains, levelNow, outLeft + start, outRight + start, n, longest, leftShare, rightShare);
        if (loudInPiece >= 0)
            lastLoud = start + loudInPiece;
        start += n;
    }
    level = levelNow;
    level.skip (count - audible);
    lastLoudTap = lastLoud;
}

// The filters run on copies so their states stay in registers while the
// lines are written.
[[gnu::noinline]] PELTO_TUNED_FOR_AVX2 int EchoDelay::glidePiece (const float* x, const float* gains, Ramp& levelNow, float* toLeft,
                                                               float* toRight, int n, double longest, float leftShare,
                                                               float rightShare) noexcept
{
    int lastLoud = -1;
    Biquad* const chains[2] = { filtersL, filtersR };
    heldFilters.giveBack (chains);
    Biquad::Pair highPasses (filtersL[highPass], filtersR[highPass]), lowPasses (filtersL[lowPass], filtersR[lowPass]);
    for (int j = 0; j < n; ++j)
    {
        const float v = levelNow.next();
        delay = targetDelay + (delay - targetDelay) * glide;

        double leftTime = delay, rightTime = delay;
        if (width > 0.0f || widthNow > 1.0e-6)
        {
            widthNow = width + (widthNow - width) * glide;
            const double offset = delay * widthNow * 0.02;
            leftTime = std::min (delay + offset, longest);
            rightTime = std::max (delay - offset, 8.0);
        }
        else
        {
            widthNow = 0.0;
        }
        const float tapL = readAt (left, tapAt (leftTime));
        const float tapR = readAt (right, tapAt (rightTime));

        // Both lines' filters at once, as two lanes.
        const lanes::Float4 fed { feedback * tapR + x[j] * leftShare, feedback * tapL + x[j] * rightShare, 0.0f, 0.0f };
        const lanes::Float4 written = lowPasses.process (highPasses.process (fed));
        left.write (written[0]);
        right.write (written[1]);

        if (std::abs (tapL) > kRestLevel || std::abs (tapR) > kRestLevel)
            lastLoud = j;

        const float g = gains[j] * v * 3.0f;
        toLeft[j] += tapL * g;
        toRight[j] += tapR * g;
    }
    highPasses.save (filtersL[highPass], filtersR[highPass]);
    lowPasses.save (filtersL[lowPass], filtersR[lowPass]);
    const Biquad* const held[2] = { filtersL, filtersR };
    heldFilters.take (held);
    return lastLoud;
}

bool EchoDelay::gliding() const noexcept
{
    if (targetDelay + (delay - targetDelay) * glide != delay)
        return true;
    if (width > 0.0f || widthNow > 1.0e-6)
        return width + (widthNow - width) * glide != widthNow;
    return widthNow != 0.0;
}

void EchoDelay::rest (const float* levels, int count) noexcept
{
    const int audible = level.audibleCount (count);
    if (levels != nullptr)
        duck.listen (levels, audible);
    else
        duck.listenToSilence (audible);
    level.skip (count);
}
} // namespace pelto::vox
