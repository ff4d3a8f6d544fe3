#pragma once

#include "ui/Panel.h"

namespace testing_support
{
/** Puts the frame on a clock, a mouse and a "showing" answer the test sets,
    and gives the real ones back afterwards. */
class FrameProbes
{
public:
    FrameProbes()
    {
        saved = pelto::ui::Panel::probes();
        state() = {};
        auto& p = pelto::ui::Panel::probes();
        p.now = [] { return state().now; };
        p.mouse = [] (const juce::Component&) { return state().mouse; };
        p.showing = [] (const juce::Component&) { return state().showing; };
    }

    ~FrameProbes() { pelto::ui::Panel::probes() = saved; }

    FrameProbes (const FrameProbes&) = delete;
    FrameProbes& operator= (const FrameProbes&) = delete;

    struct State
    {
        double now = 1000.0;               // seconds; far from 0, where nothing has happened yet
        juce::Point<int> mouse { -100, -100 }; // outside the panel
        bool showing = true;
    };

    static State& state()
    {
        static State s;
        return s;
    }

    void advance (double seconds) { state().now += seconds; }

private:
    pelto::ui::Panel::Probes saved;
};
} // namespace testing_support
