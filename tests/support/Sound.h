#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testing_support
{
using Signal = std::vector<float>;

Signal sine (double frequency, double amplitude, double sampleRate, int count);

/** Uniform white noise in -amplitude .. amplitude, repeatable for a seed. */
Signal noise (int count, float amplitude, uint32_t seed);

/** A voice-like signal peaking near -8 dBFS: a harmonic tone with vowel
    formants and a wandering pitch around 180 Hz, spoken in syllables of about
    200 ms with short gaps and a pause after every phrase of eight, plus a
    little breath noise. Repeatable for a seed. */
Signal voiceLike (double sampleRate, int count, uint32_t seed);

/** Peak amplitude of the component at `frequency` in signal[start, end): a
    single-bin DFT, exact when the span holds whole periods. */
double toneAmplitude (const Signal& signal, double frequency, double sampleRate, size_t start, size_t end);

/** Gain (dB) of the tone at `frequency` from `before` to `after`, measured over
    the second half, past the start-up of whatever made `after`. */
double toneGainDb (const Signal& before, const Signal& after, double frequency, double sampleRate);

double rms (const Signal& signal, size_t start, size_t end);

double toDb (double gain);

/** The signal through a 1 kHz-centred octave band-pass (two band-pass sections). */
Signal octaveBand1k (const Signal& signal, double sampleRate);

/** Decay time for 60 dB from Schroeder's backward energy integral, fitted by
    least squares between -5 and -35 dB. */
double decayTime (const Signal& impulseResponse, double sampleRate);

/** Magnitude (dB) of the FFT of a zero-padded impulse response, bin by bin up to Nyquist. */
std::vector<double> magnitudeDb (const Signal& impulseResponse, int fftOrder);
} // namespace testing_support
