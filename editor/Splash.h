#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pelto::ui
{
/** The intro over the whole window the first time a plug-in instance's window
    shows: the maker's eye on black, its pupil following the mouse, the company
    name and the product word fading in, then everything fading out, 2.3 s in
    all. It plays at most once per instance (the flag it is given, kept in the
    saved state by the editor) and once per product in one host process. A
    click skips to the fade-out. */
class Splash : public juce::Component, public juce::Timer
{
public:
    /** `doneFlag` is the processor's flag that this instance's splash was seen;
        it outlives the splash. Decides at once whether the splash will play. */
    Splash (const juce::String& productName, bool& doneFlag);
    ~Splash() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    /** Starts the animation once the window is really on screen. */
    void maybeStart();

    /** The product words whose splash has started in this host process. */
    static juce::StringArray& sessionPlayed();

    /** The upper-case product word: the name without the maker's prefix. */
    const juce::String& getKey() const noexcept { return key; }
    bool isPlaying() const noexcept { return playing; }

    /** Seconds since the animation started. */
    double elapsed() const;

    static constexpr int timerMs = 16;
    static constexpr double textInSec = 0.95, textFadeSec = 0.4;
    static constexpr double fadeOutSec = 1.9, fadeSec = 0.4;
    static constexpr double endSec = 2.3;

    /** The outside world as the splash sees it; tests replace these. */
    struct Probes
    {
        double (*now)();                             // monotonic milliseconds
        bool (*onScreen) (const juce::Component&);   // showing, in a native window
        bool (*hasPeer) (const juce::Component&);    // inside a native window
    };
    static Probes& probes();

private:
    void hide();

    juce::String key;
    bool* doneFlag;
    bool playing = false;
    double startMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Splash)
};
} // namespace pelto::ui
