/*
 * Painting and the timer drive each other: eyePainted records the area and starts a stopped timer,
 * a tick that finds the mouse moved requests a repaint, and that paint clears the pending move.
 */
#include "ui/EyeFollow.h"

namespace pelto::ui
{
EyeFollow::EyeFollow (juce::Component& owner) : component (&owner)
{
}

EyeFollow::~EyeFollow()
{
    stopTimer();
}

EyeFollow::Probes& EyeFollow::probes()
{
    static Probes p {
        [] (const juce::Component& c) { return c.getMouseXYRelative(); },
        [] { return juce::Time::getMillisecondCounter(); },
        [] (const juce::Component& c) { return c.isShowing(); },
    };
    return p;
}

void EyeFollow::eyePainted (juce::Rectangle<int> newArea)
{
    area = newArea;
    pendingSince = 0;

    if (! isTimerRunning() && component != nullptr)
    {
        lastMouse = mouseIn (*component);
        startTimer (intervalMs);
    }
}

void EyeFollow::timerCallback()
{
    const juce::uint32 now = probes().now();
    auto* c = component.get();

    // The counter wraps: compare differences, not times.
    if (c == nullptr || ! probes().showing (*c) || (pendingSince != 0 && now - pendingSince >= giveUpMs))
    {
        pendingSince = 0;
        stopTimer();
        return;
    }

    const auto mouse = mouseIn (*c);
    if (mouse == lastMouse)
        return;

    lastMouse = mouse;
    // Only the first unanswered move sets the time, so further moves cannot postpone giving up; a
    // clock reading of 0 is stored as 1.
    if (pendingSince == 0)
        pendingSince = now != 0 ? now : 1;

    // With no overlap nothing is repainted, so unless eyePainted is called the pending move times
    // out.
    const auto dirty = area.getIntersection (c->getLocalBounds());
    if (! dirty.isEmpty())
        c->repaint (dirty);
}
} // namespace pelto::ui
