/*
 * Plays the intro once the window is showing. The constructor either hides the splash or starts a
 * timer that keeps calling maybeStart() until the component is on screen; from then on the same
 * timer repaints until endSec, and hide() stops it. The caller's flag and the per-process list of
 * keys are both written when the animation starts, and paint() derives all motion from elapsed()
 * alone.
 */
#include "editor/Splash.h"

#include "core/ProcessorBase.h"
#include "ui/EyeFollow.h"
#include "ui/EyeMark.h"
#include "ui/Fonts.h"
#include "ui/Lettering.h"

#include <algorithm>

namespace pelto::ui
{
namespace
{
// 0 before `from`, 1 after `from + length`, an S-shaped ease between.
float ease (float t, float from, float length)
{
    // Smoothstep: a quarter of the way gives 0.0625 * 2.5 = 0.156, halfway gives 0.5. The length
    // must not be zero.
    const auto u = juce::jlimit (0.0f, 1.0f, (t - from) / length);
    return u * u * (3.0f - 2.0f * u);
}
} // namespace

Splash::Probes& Splash::probes()
{
    static Probes p {
        [] { return juce::Time::getMillisecondCounterHiRes(); },
        [] (const juce::Component& c) { return c.isShowing() && c.getPeer() != nullptr; },
        [] (const juce::Component& c) { return c.getPeer() != nullptr; },
    };
    return p;
}

juce::StringArray& Splash::sessionPlayed()
{
    static juce::StringArray played;
    return played;
}

Splash::Splash (const juce::String& productName, bool& done)
    : key (upper (ProcessorBase::shortName (productName))), doneFlag (&done)
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);

    if (sessionPlayed().contains (key))
    {
        *doneFlag = true;
        setVisible (false);
    }
    else if (*doneFlag)
    {
        setVisible (false);
    }
    else
    {
        setVisible (true);
        // The visibility and hierarchy callbacks can come before the window is really showing, so
        // the timer keeps trying.
        startTimer (timerMs);
    }
}

Splash::~Splash()
{
    stopTimer();
}

double Splash::elapsed() const
{
    return (probes().now() - startMs) * 0.001;
}

void Splash::hide()
{
    stopTimer();
    setVisible (false);
}

void Splash::maybeStart()
{
    // playing stays true after the end, so the visibilityChanged() that hide() causes cannot start
    // a second run.
    if (playing || ! probes().onScreen (*this))
        return;

    // Both conditions are tested again because another instance may have started, or the flag may
    // have been set, since construction.
    if (*doneFlag)
    {
        hide();
        return;
    }

    if (sessionPlayed().contains (key))
    {
        *doneFlag = true;
        hide();
        return;
    }

    playing = true;
    *doneFlag = true;
    // Recorded at the start, not the end, so a second window opened meanwhile does not play it
    // too.
    sessionPlayed().add (key);
    startMs = probes().now();

    // From now on the panel below gets no clicks until the splash is gone.
    setInterceptsMouseClicks (true, false);
    toFront (false);
    startTimer (timerMs);
}

void Splash::visibilityChanged()
{
    maybeStart();
}

void Splash::parentHierarchyChanged()
{
    maybeStart();
}

void Splash::timerCallback()
{
    if (! playing)
    {
        maybeStart();
        return;
    }

    if (elapsed() >= endSec)
        hide();
    else
        repaint();
}

void Splash::mouseDown (const juce::MouseEvent&)
{
    if (! playing)
        return;

    const auto t = elapsed();
    // Moves the start back so that elapsed() reads exactly fadeOutSec: a click at 0.5 s shifts it
    // by 1400 ms. During the fade-out a click changes nothing.
    if (t < fadeOutSec)
        startMs -= (fadeOutSec - t) * 1000.0;
}

void Splash::paint (juce::Graphics& g)
{
    if (! playing)
    {
        // Waiting for the window to show: black, so the panel never flashes up first.
        if (probes().hasPeer (*this) && ! *doneFlag && ! sessionPlayed().contains (key))
            g.fillAll (juce::Colours::black);
        return;
    }

    const auto t = (float) elapsed();
    const auto opacity = 1.0f - ease (t, (float) fadeOutSec, (float) fadeSec);
    if (opacity <= 0.0f)
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // Sized by the tighter dimension: an 800 x 624 window gives min(160, 187.2) = 160. The centre
    // sits above the middle to leave room for the two text lines.
    const auto size = std::min (0.2f * w, 0.3f * h);
    const auto cx = 0.5f * w;
    const auto cy = 0.5f * h - 0.28f * size;

    // The layer fades black, eye and text as one picture; at 2.1 s its opacity is 0.5.
    g.beginTransparencyLayer (opacity);
    g.fillAll (juce::Colours::black);

    // No follower needed: the splash repaints on its own timer.
    paintTarvenMark (g, cx, cy, size, t, nullptr, pupilToward (EyeFollow::mouseIn (*this).toFloat(), cx, cy, size));

    const auto q = ease (t, (float) textInSec, (float) textFadeSec);
    const auto alpha = q <= 0.0f ? 0 : (q >= 1.0f ? 255 : juce::roundToInt (255.0f * q));
    // The text starts 6 % of the mark's size too low and rises into place as it fades in.
    const auto rise = (1.0f - q) * size * 0.06f;
    auto& fonts = Fonts::get();

    g.setFont (Fonts::make (fonts.cinzel, 0.2f * size, "Georgia"));
    g.setColour (juce::Colour (0xfff2f1ee).withAlpha ((juce::uint8) alpha));
    drawSpaced (g, "TARVEN ACOUSTICS", { 0.0f, cy + 0.78f * size + rise, w, 0.3f * size },
                juce::Justification::centred, 0.065f * size);

    g.setFont (Fonts::make (fonts.cinzel, 0.13f * size, "Georgia"));
    g.setColour (juce::Colour (0xff8a8994).withAlpha ((juce::uint8) alpha));
    drawSpaced (g, key, { 0.0f, cy + 1.14f * size + rise, w, 0.2f * size }, juce::Justification::centred,
                0.05f * size);

    g.endTransparencyLayer();
}
} // namespace pelto::ui
