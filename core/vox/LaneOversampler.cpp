#include "core/vox/LaneOversampler.h"

// JUCE keeps its oversampling stages in its module's source, built there for
// float and double only; seen here too, its polyphase IIR stage builds for a
// register of four lanes. Its per-sample steps are JUCE's, as they are. Only
// what takes no register is given here: the design (JUCE's own, in float,
// each coefficient then set in every lane), and a buffer that is sized and
// cleared without the float-only vector operations. The stage's snapping of
// tiny states to zero, which differs between float and a register, is off in
// this build (see JuceModules.cmake).
#include <juce_dsp/processors/juce_Oversampling.cpp>

#include <algorithm>

namespace juce
{
template <>
void AudioBuffer<dsp::SIMDRegister<float>>::clear() noexcept
{
    if (isClear)
        return;
    for (int channel = 0; channel < numChannels; ++channel)
        std::fill (channels[channel], channels[channel] + size, dsp::SIMDRegister<float> (0.0f));
    isClear = true;
}

// Sized only while preparing: always fresh memory, cleared.
template <>
void AudioBuffer<dsp::SIMDRegister<float>>::setSize (int newNumChannels, int newNumSamples, bool, bool, bool)
{
    numChannels = std::max (newNumChannels, 0);
    size = std::max (newNumSamples, 0);
    allocateData();
    clear();
}

namespace dsp
{
template <>
Oversampling2TimesPolyphaseIIR<SIMDRegister<float>>::Oversampling2TimesPolyphaseIIR (size_t numChans,
                                                                                     SIMDRegister<float> normalisedTransitionWidthUp,
                                                                                     SIMDRegister<float> stopbandAmplitudedBUp,
                                                                                     SIMDRegister<float> normalisedTransitionWidthDown,
                                                                                     SIMDRegister<float> stopbandAmplitudedBDown)
    : ParentType (numChans, 2)
{
    const float widthUp = normalisedTransitionWidthUp.get (0), dBUp = stopbandAmplitudedBUp.get (0);
    const float widthDown = normalisedTransitionWidthDown.get (0), dBDown = stopbandAmplitudedBDown.get (0);

    latency = Oversampling2TimesPolyphaseIIR<float> (1, widthUp, dBUp, widthDown, dBDown).getLatencyInSamples();

    auto structureUp = FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (widthUp, dBUp);
    auto structureDown = FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (widthDown, dBDown);

    for (auto i = 0; i < structureUp.directPath.size(); ++i)
        coefficientsUp.add (structureUp.directPath.getObjectPointer (i)->coefficients[0]);
    for (auto i = 1; i < structureUp.delayedPath.size(); ++i)
        coefficientsUp.add (structureUp.delayedPath.getObjectPointer (i)->coefficients[0]);
    for (auto i = 0; i < structureDown.directPath.size(); ++i)
        coefficientsDown.add (structureDown.directPath.getObjectPointer (i)->coefficients[0]);
    for (auto i = 1; i < structureDown.delayedPath.size(); ++i)
        coefficientsDown.add (structureDown.delayedPath.getObjectPointer (i)->coefficients[0]);

    v1Up.setSize (static_cast<int> (this->numChannels), coefficientsUp.size());
    v1Down.setSize (static_cast<int> (this->numChannels), coefficientsDown.size());
    delayDown.resize (static_cast<int> (this->numChannels));
}

} // namespace dsp
} // namespace juce

namespace pelto::vox
{
struct LaneOversampler::Stage
{
    // The widths and stopbands juce::dsp::Oversampling gives its one stage at
    // the highest quality.
    juce::dsp::Oversampling2TimesPolyphaseIIR<FourLanes> filters { 1,
                                                                    0.10f * 0.5f, -90.0f,
                                                                    0.12f * 0.5f, -75.0f };
};

LaneOversampler::LaneOversampler() = default;
LaneOversampler::~LaneOversampler() = default;
LaneOversampler::LaneOversampler (LaneOversampler&&) noexcept = default;
LaneOversampler& LaneOversampler::operator= (LaneOversampler&&) noexcept = default;

void LaneOversampler::prepare (int maximumSteps)
{
    auto fresh = std::make_unique<Stage>();
    fresh->filters.initProcessing ((size_t) std::max (maximumSteps, 1));
    fresh->filters.reset();
    stage = std::move (fresh);
}

LaneOversampler::FourLanes* LaneOversampler::up (const FourLanes* steps, int count) noexcept
{
    const juce::dsp::AudioBlock<const FourLanes> block (&steps, 1, (size_t) count);
    stage->filters.processSamplesUp (block);
    return stage->filters.buffer.getWritePointer (0);
}

void LaneOversampler::down (FourLanes* steps, int count) noexcept
{
    juce::dsp::AudioBlock<FourLanes> block (&steps, 1, (size_t) count);
    stage->filters.processSamplesDown (block);
}
} // namespace pelto::vox
