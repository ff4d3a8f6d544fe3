#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pelto::ui
{
/** Keeps an eye mark looking at the mouse: held in the painting component's
    properties, it repaints the eye's area while the mouse moves and stops
    once the eye is no longer painted or the component is hidden or gone. */
class EyeFollow : public juce::ReferenceCountedObject, public juce::Timer
{
public:
    explicit EyeFollow (juce::Component& owner);
    ~EyeFollow() override;

    /** One follower tick: repaints the eye area when the mouse moved. */
    void timerCallback() override;

    /** What liveLook does on every paint of the eye: refresh the area, clear
        the pending move and start the timer when stopped. */
    void eyePainted (juce::Rectangle<int> area);

    juce::Rectangle<int> eyeArea() const { return area; }
    juce::uint32 pendingMoveTime() const { return pendingSince; }

    /** The outside world as the follower sees it; tests replace these. */
    struct Probes
    {
        juce::Point<int> (*mouse) (const juce::Component&);
        juce::uint32 (*now)();
        bool (*showing) (const juce::Component&);
    };
    static Probes& probes();

    /** The mouse position in the component's coordinates, rounded. */
    static juce::Point<int> mouseIn (const juce::Component& c) { return probes().mouse (c); }

    static constexpr int intervalMs = 33;
    static constexpr juce::uint32 giveUpMs = 701;

private:
    juce::WeakReference<juce::Component> component;
    juce::Rectangle<int> area;
    juce::Point<int> lastMouse;
    juce::uint32 pendingSince = 0; // 0 means no move waiting for a paint

    JUCE_DECLARE_NON_COPYABLE (EyeFollow)
};
} // namespace pelto::ui
