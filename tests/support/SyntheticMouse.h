#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testing_support
{
/** Drives one component's mouse callbacks the way JUCE delivers a press, its
    drags and its release, without a display: positions are in the
    component's own coordinates. Listeners added with `alsoTell` get each
    event after the component, as JUCE passes it on to a parent's listeners
    for nested children. */
class SyntheticMouse
{
public:
    explicit SyntheticMouse (juce::Component& c) : target (c) {}

    void alsoTell (juce::MouseListener& listener) { listeners.add (&listener); }

    static juce::ModifierKeys left() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
    static juce::ModifierKeys right() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }

    void press (juce::Point<float> at, juce::ModifierKeys modifiers = left(), int clickCount = 1)
    {
        downAt = at;
        downTime = juce::Time::getCurrentTime();
        mods = modifiers;
        clicks = clickCount;
        moved = false;
        const auto e = event (at);
        target.mouseDown (e);
        for (auto* l : listeners)
            l->mouseDown (e);
    }

    /** The mouse moving over the component with no button held. */
    void move (juce::Point<float> to)
    {
        const auto saved = mods;
        mods = {};
        target.mouseMove (event (to));
        mods = saved;
    }

    /** The mouse leaving the component, last seen at the point. */
    void exit (juce::Point<float> at)
    {
        const auto saved = mods;
        mods = {};
        target.mouseExit (event (at));
        mods = saved;
    }

    void drag (juce::Point<float> to)
    {
        moved = moved || to != downAt;
        const auto e = event (to);
        target.mouseDrag (e);
        for (auto* l : listeners)
            l->mouseDrag (e);
    }

    void release (juce::Point<float> at)
    {
        const auto e = event (at);
        target.mouseUp (e);
        for (auto* l : listeners)
            l->mouseUp (e);
        if (clicks >= 2)
            target.mouseDoubleClick (e); // JUCE sends it after the second release
    }

    void click (juce::Point<float> at, juce::ModifierKeys modifiers = left())
    {
        press (at, modifiers);
        release (at);
    }

    /** Two clicks in a row, with the double-click after the second release. */
    void doubleClick (juce::Point<float> at)
    {
        press (at, left(), 1);
        release (at);
        press (at, left(), 2);
        release (at);
    }

    /** A press, drags in steps along a straight line, and the release. */
    void dragBy (juce::Point<float> from, juce::Point<float> by, int steps = 4, juce::ModifierKeys modifiers = left())
    {
        press (from, modifiers);
        for (int i = 1; i <= steps; ++i)
            drag (from + by * ((float) i / (float) steps));
        release (from + by);
    }

private:
    juce::MouseEvent event (juce::Point<float> at) const
    {
        return { juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &target, &target, juce::Time::getCurrentTime(),
                 downAt, downTime, clicks, moved };
    }

    juce::Component& target;
    juce::Array<juce::MouseListener*> listeners;
    juce::Point<float> downAt;
    juce::Time downTime;
    juce::ModifierKeys mods;
    int clicks = 1;
    bool moved = false;
};
} // namespace testing_support
