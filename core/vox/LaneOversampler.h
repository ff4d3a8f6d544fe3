#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>

namespace pelto::vox
{
/** JUCE's two-times half-band polyphase IIR oversampling stage at its best
    quality (the one `juce::dsp::Oversampling` builds for one stage), run on
    four lanes at once: each lane of a step is a channel, filtered to the bit
    as JUCE's float oversampler filters a channel of its own. The filters are
    chains of all-passes whose every sample waits on the last, so two channels
    side by side take about the time of one. */
class LaneOversampler
{
public:
    using FourLanes = juce::dsp::SIMDRegister<float>;

    LaneOversampler();
    ~LaneOversampler();
    LaneOversampler (LaneOversampler&&) noexcept;
    LaneOversampler& operator= (LaneOversampler&&) noexcept;

    /** A new stage, its filter memory cleared, for up to `maximumSteps` steps
        a call. Allocates. */
    void prepare (int maximumSteps);

    bool isPrepared() const noexcept { return stage != nullptr; }

    /** Filters `count` steps (up to the prepared number) up to 2 `count`
        steps, which stay in the stage for the work at the higher rate and
        `down`. */
    FourLanes* up (const FourLanes* steps, int count) noexcept;

    /** Filters the 2 `count` steps `up` left (as they are now) down into
        `count` steps. */
    void down (FourLanes* steps, int count) noexcept;

private:
    struct Stage;
    std::unique_ptr<Stage> stage;
};
} // namespace pelto::vox
