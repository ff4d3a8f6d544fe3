/*
 * Generates repeatable test signals and measures what comes back from processing them. Samples are
 * stored as floats, while sums and results use double. toneGainDb rests on toneAmplitude and toDb,
 * and decayTime and magnitudeDb each take an impulse response. Nothing is kept between calls. The
 * measurements do not check their ranges: an empty span divides by zero.
 */
#include "Sound.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>

namespace testing_support
{
Signal sine (double frequency, double amplitude, double sampleRate, int count)
{
    Signal s ((size_t) count);
    for (int i = 0; i < count; ++i)
        s[(size_t) i] = (float) (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate));
    return s;
}

Signal noise (int count, float amplitude, uint32_t seed)
{
    // The generator's sequence is fixed by the C++ standard but the distribution's is not, so the
    // same seed can give other samples with another standard library.
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    Signal s ((size_t) count);
    for (auto& v : s)
        v = dist (rng);
    return s;
}

Signal voiceLike (double sampleRate, int count, uint32_t seed)
{
    constexpr double pi = juce::MathConstants<double>::pi;

    // One period of the voiced sound: harmonics of a 180 Hz voice weighted by
    // formants near 700, 1,200 and 2,600 Hz over a falling slope.
    constexpr int tableSize = 2048;
    constexpr double nominal = 180.0;
    std::vector<float> table ((size_t) tableSize + 1, 0.0f);
    double largest = 0.0;
    // Stops at harmonic 49 (8,820 Hz), since 50 * 180 is not below 9,000. Played at the highest
    // pitch, 1.2 * 1.03 times nominal, that harmonic stays under about 10.9 kHz, which half the
    // sample rate must exceed to avoid aliasing.
    for (int h = 1; nominal * h < 9000.0; ++h)
    {
        const double f = nominal * h;
        auto formant = [f] (double centre, double width) { return 1.0 / (1.0 + std::pow ((f - centre) / width, 2.0)); };
        const double weight = (0.3 + formant (700.0, 150.0) + 0.7 * formant (1200.0, 200.0) + 0.4 * formant (2600.0, 300.0)) / h;
        // The 0.7 * h term shifts the whole period by 0.7 radians of the fundamental and leaves
        // its shape alone.
        for (int i = 0; i < tableSize; ++i)
            table[(size_t) i] += (float) (weight * std::sin (2.0 * pi * h * i / tableSize + 0.7 * h));
    }
    for (int i = 0; i < tableSize; ++i)
        largest = std::max (largest, (double) std::abs (table[(size_t) i]));
    for (auto& v : table)
        v = (float) (v / largest);
    // Repeats the first entry after scaling, because the interpolation below reads table[k + 1]
    // with k up to 2047.
    table[(size_t) tableSize] = table[0];

    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> breath (-1.0f, 1.0f);
    std::uniform_real_distribution<double> syllablePitch (0.85, 1.2);

    Signal s ((size_t) count);
    // At 48 kHz these are 9,600, 2,880 and 24,000 samples.
    const auto syllable = (int) (0.2 * sampleRate);
    const auto gap = (int) (0.06 * sampleRate);
    const auto pause = (int) (0.5 * sampleRate);
    double phase = 0.0;
    int position = 0, index = 0;
    while (position < count)
    {
        const double pitch = nominal * syllablePitch (rng);
        for (int i = 0; i < syllable && position + i < count; ++i)
        {
            const double t = (double) i / syllable;
            // Rises from 0 to 1 in mid-syllable and falls back towards 0, so syllables start and
            // end without a click.
            const double envelope = std::sin (pi * t) * (0.6 + 0.4 * std::sin (pi * t));
            // A 5 Hz vibrato of 3 % on a pitch that sinks by 8 % over the syllable.
            const double f0 = pitch * (1.0 + 0.03 * std::sin (2.0 * pi * 5.0 * i / sampleRate) - 0.08 * t);
            // Adding up the phase keeps the wave continuous while the pitch moves; wrapping it to
            // 0..1 keeps k inside the table.
            phase += f0 / sampleRate;
            phase -= std::floor (phase);
            const double at = phase * tableSize;
            const auto k = (size_t) at;
            const double voiced = table[k] + (at - (double) k) * (table[k + 1] - table[k]);
            s[(size_t) (position + i)] = (float) (0.4 * envelope * (voiced + 0.05 * breath (rng)));
        }
        // Skipped samples keep their initial zero, which makes the silence. The eighth syllable is
        // followed by the pause instead of the gap.
        position += syllable + (++index % 8 == 0 ? pause : gap);
    }
    return s;
}

double toneAmplitude (const Signal& signal, double frequency, double sampleRate, size_t start, size_t end)
{
    std::complex<double> sum {};
    const double w = 2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;
    for (size_t i = start; i < end; ++i)
        sum += (double) signal[i] * std::polar (1.0, -w * (double) i);
    // A sine of amplitude A over N samples sums to a magnitude of A * N / 2, hence the factor 2 /
    // N.
    return 2.0 * std::abs (sum) / (double) (end - start);
}

double toneGainDb (const Signal& before, const Signal& after, double frequency, double sampleRate)
{
    // One start index serves both signals, so `before` must be longer than half of `after`.
    const size_t from = after.size() / 2;
    return toDb (toneAmplitude (after, frequency, sampleRate, from, after.size())
                 / toneAmplitude (before, frequency, sampleRate, from, before.size()));
}

double rms (const Signal& signal, size_t start, size_t end)
{
    double sum = 0.0;
    for (size_t i = start; i < end; ++i)
        sum += (double) signal[i] * signal[i];
    return std::sqrt (sum / (double) (end - start));
}

double toDb (double gain)
{
    // For amplitude ratios: 0.5 gives about -6 dB, and 0 gives minus infinity.
    return 20.0 * std::log10 (gain);
}

Signal octaveBand1k (const Signal& signal, double sampleRate)
{
    using Filter = juce::dsp::IIR::Filter<double>;
    // Q is centre over bandwidth: 1000 / (1414 - 707) is about 1.414. Each section is 3 dB down at
    // those edges, so the pair is about 6 dB down.
    const auto coefficients = juce::dsp::IIR::Coefficients<double>::makeBandPass (sampleRate, 1000.0, std::sqrt (2.0));
    Filter first (coefficients), second (coefficients);
    Signal out (signal.size());
    for (size_t i = 0; i < signal.size(); ++i)
        out[i] = (float) second.processSample (first.processSample ((double) signal[i]));
    return out;
}

double decayTime (const Signal& impulseResponse, double sampleRate)
{
    std::vector<double> energy (impulseResponse.size());
    double tail = 0.0;
    // Running backwards makes energy[i] the energy from sample i to the end, a curve that never
    // rises. Energy[0] is the total, so a silent response yields NaN.
    for (size_t i = impulseResponse.size(); i-- > 0;)
    {
        tail += (double) impulseResponse[i] * impulseResponse[i];
        energy[i] = tail;
    }

    // Least-squares line through the integral between -5 and -35 dB.
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < energy.size(); ++i)
    {
        const double db = 10.0 * std::log10 (energy[i] / energy[0]);
        if (db > -5.0 || db < -35.0)
            continue;
        const double t = (double) i / sampleRate;
        n += 1; sx += t; sy += db; sxx += t * t; sxy += t * db;
    }
    // The fit needs at least two samples within the range. A slope of -30 dB per second gives 2 s.
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);   // dB per second
    return -60.0 / slope;
}

std::vector<double> magnitudeDb (const Signal& impulseResponse, int fftOrder)
{
    const int size = 1 << fftOrder;
    juce::dsp::FFT fft (fftOrder);
    // JUCE's transform works in place and needs room for twice the FFT size. Order 10 takes 1,024
    // samples, cutting longer responses, and gives 513 bins.
    std::vector<float> data ((size_t) size * 2, 0.0f);
    std::copy_n (impulseResponse.begin(), std::min (impulseResponse.size(), (size_t) size), data.begin());
    fft.performFrequencyOnlyForwardTransform (data.data());

    std::vector<double> db ((size_t) size / 2 + 1);
    for (size_t i = 0; i < db.size(); ++i)
        db[i] = toDb ((double) data[i]);
    return db;
}
} // namespace testing_support
