// The intro splash on a fake clock and a fake screen: when it plays, that it
// plays once per instance and once per product in a process, the click that
// skips to the fade-out, and what it paints on the way.

#include "editor/Splash.h"
#include "support/ImageProbe.h"
#include "support/SyntheticMouse.h"
#include "ui/EyeFollow.h"
#include "ui/Fonts.h"

#include <gtest/gtest.h>

using pelto::ui::EyeFollow;
using pelto::ui::Fonts;
using pelto::ui::Splash;
using testing_support::SyntheticMouse;

namespace
{
class SplashWorld : public ::testing::Test
{
protected:
    SplashWorld() : savedSplash (Splash::probes()), savedEye (EyeFollow::probes())
    {
        Splash::probes() = {
            [] { return nowMs; },
            [] (const juce::Component& c) { return screen && shownUpward (c); },
            [] (const juce::Component&) { return screen; },
        };
        EyeFollow::probes().mouse = [] (const juce::Component&) { return mouse; };
        nowMs = 1.0e6;
        screen = true;
        mouse = { 400, 600 };
        Splash::sessionPlayed().clear();
    }

    ~SplashWorld() override
    {
        Splash::probes() = savedSplash;
        EyeFollow::probes() = savedEye;
    }

    struct Window;

    /** Showing as JUCE means it: it and its parents visible, up to a window. */
    static bool shownUpward (const juce::Component& c)
    {
        const auto* top = &c;
        for (; top->getParentComponent() != nullptr; top = top->getParentComponent())
            if (! top->isVisible())
                return false;
        return top->isVisible() && dynamic_cast<const Window*> (top) != nullptr;
    }

    /** A window as the editor builds it: the splash over the whole of it, the
        window not yet shown. */
    struct Window : juce::Component
    {
        explicit Window (bool& done, const juce::String& product = "Brimlet") : splash (product, done)
        {
            setSize (800, 624);
            addChildComponent (splash);
            splash.setBounds (getLocalBounds());
        }

        /** The host shows the window; the splash sees it on its next tick. */
        void show()
        {
            setVisible (true);
            splash.timerCallback();
        }

        Splash splash;
    };

    /** The clock moves on, then the splash's timer fires. */
    static void tick (Splash& splash, double ms)
    {
        nowMs += ms;
        splash.timerCallback();
    }

    /** A window that has played for `seconds`. */
    static void playFor (Window& w, double seconds)
    {
        w.show();
        ASSERT_TRUE (w.splash.isPlaying());
        tick (w.splash, seconds * 1000.0);
    }

    static bool takesClicks (const Splash& splash)
    {
        bool self = false, children = false;
        splash.getInterceptsMouseClicks (self, children);
        return self && ! children;
    }

    static juce::Image picture (Splash& splash)
    {
        return testing_support::paintedImage (splash.getWidth(), splash.getHeight(), [&] (juce::Graphics& g) { splash.paint (g); });
    }

    static inline double nowMs = 0.0;
    static inline bool screen = true;
    static inline juce::Point<int> mouse;

    const juce::ScopedJuceInitialiser_GUI gui;
    const Fonts::Ref fonts;
    const Splash::Probes savedSplash;
    const EyeFollow::Probes savedEye;
};

// Premultiplied pixels of the company and product lines that are light, as their text is.
int lightTextPixels (const juce::Image& image)
{
    int count = 0;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 380; y < 490; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (data.getPixelColour (x, y).getBrightness() > 0.4f)
                ++count;
    return count;
}
} // namespace

TEST_F (SplashWorld, KeyIsTheProductWordInUpperCase)
{
    const struct
    {
        const char* name;
        const char* key;
    } cases[] = {
        { "Brimlet", "BRIMLET" },
        { "Tarven Foo", "FOO" },
        { "tARVEN foo", "FOO" },
        { "TarvenFoo", "TARVENFOO" },
        { "My Tarven Foo", "MY TARVEN FOO" },
    };
    for (const auto& c : cases)
    {
        bool done = false;
        EXPECT_EQ (Splash (c.name, done).getKey(), c.key) << c.name;
    }
}

TEST_F (SplashWorld, PlaysOncePerInstanceAndOncePerProductInAProcess)
{
    // Two instances' windows built before either shows: both wait.
    bool doneA = false, doneB = false;
    Window a (doneA), b (doneB);
    for (auto* w : { &a, &b })
    {
        EXPECT_TRUE (w->splash.isVisible());
        EXPECT_TRUE (w->splash.isTimerRunning());
        EXPECT_FALSE (w->splash.isPlaying());
        EXPECT_FALSE (takesClicks (w->splash)); // clicks pass to the panel while it waits
    }
    EXPECT_FALSE (doneA);

    a.show();
    EXPECT_TRUE (a.splash.isPlaying());
    EXPECT_TRUE (doneA);
    EXPECT_TRUE (Splash::sessionPlayed().contains ("BRIMLET"));
    EXPECT_TRUE (takesClicks (a.splash)); // the panel below gets none while it plays

    // The second shows after the first started: it hides and marks its own instance.
    b.show();
    EXPECT_FALSE (b.splash.isPlaying());
    EXPECT_FALSE (b.splash.isVisible());
    EXPECT_FALSE (b.splash.isTimerRunning());
    EXPECT_TRUE (doneB);

    // Built after: hidden at once.
    bool doneC = false;
    Window c (doneC);
    EXPECT_FALSE (c.splash.isVisible());
    EXPECT_FALSE (c.splash.isTimerRunning());
    EXPECT_TRUE (doneC);

    // An instance that has seen its splash (a later window, a saved project)
    // shows none, and another product still plays its own.
    bool seen = true, other = false;
    Window again (seen, "Tarven Foo"), foo (other, "Tarven Foo");
    EXPECT_FALSE (again.splash.isVisible());
    again.show();
    EXPECT_FALSE (again.splash.isPlaying());
    EXPECT_FALSE (Splash::sessionPlayed().contains ("FOO"));
    foo.show();
    EXPECT_TRUE (foo.splash.isPlaying());
}

TEST_F (SplashWorld, EndsAtTwoPointThreeSeconds)
{
    bool done = false;
    Window w (done);
    playFor (w, 2.29);
    EXPECT_TRUE (w.splash.isVisible());
    EXPECT_TRUE (w.splash.isTimerRunning());

    tick (w.splash, 20.0);
    EXPECT_FALSE (w.splash.isVisible());
    EXPECT_FALSE (w.splash.isTimerRunning());

    // It never plays twice in one window.
    w.setVisible (false);
    w.show();
    EXPECT_FALSE (w.splash.isVisible());
}

TEST_F (SplashWorld, AClickSkipsToTheFadeOut)
{
    bool done = false;
    Window w (done);
    SyntheticMouse mouseOnSplash (w.splash);

    playFor (w, 0.5);
    mouseOnSplash.click ({ 100.0f, 100.0f });
    EXPECT_NEAR (w.splash.elapsed(), Splash::fadeOutSec, 1e-9);
    tick (w.splash, 390.0);
    EXPECT_TRUE (w.splash.isVisible());
    tick (w.splash, 20.0);
    EXPECT_FALSE (w.splash.isVisible());

    // Once the fade-out runs a click changes nothing.
    bool otherDone = false;
    Window late (otherDone, "Tarven Foo");
    SyntheticMouse mouseOnLate (late.splash);
    playFor (late, 2.0);
    mouseOnLate.click ({ 100.0f, 100.0f });
    EXPECT_NEAR (late.splash.elapsed(), 2.0, 1e-9);
}

TEST_F (SplashWorld, AWindowOpenedHiddenWaitsInBlack)
{
    bool done = false;
    Window w (done);
    for (int i = 0; i < 50; ++i)
        tick (w.splash, 16.0);
    EXPECT_FALSE (w.splash.isPlaying());
    EXPECT_FALSE (done);
    EXPECT_TRUE (w.splash.isTimerRunning());

    // Waiting in a native window: black, so the panel does not flash up first.
    const auto waiting = picture (w.splash);
    const juce::Image::BitmapData data (waiting, juce::Image::BitmapData::readOnly);
    for (auto at : { juce::Point<int> (0, 0), juce::Point<int> (400, 300), juce::Point<int> (799, 623) })
        EXPECT_EQ (data.getPixelColour (at.x, at.y), juce::Colours::black);

    // Outside a native window, nothing.
    screen = false;
    EXPECT_EQ (testing_support::inkedPixels (picture (w.splash)), 0);
    screen = true;

    // The clock ran meanwhile; the animation starts from the moment it shows.
    w.show();
    EXPECT_TRUE (w.splash.isPlaying());
    EXPECT_NEAR (w.splash.elapsed(), 0.0, 1e-9);
}

TEST_F (SplashWorld, PaintsTheEyeThenTheTextThenFades)
{
    bool done = false;
    Window w (done);
    playFor (w, 0.95);

    // The text is not there yet; the eye is, on black.
    const auto early = picture (w.splash);
    EXPECT_EQ (lightTextPixels (early), 0);
    EXPECT_GT (testing_support::inkedPixels (early), 0);
    {
        const juce::Image::BitmapData data (early, juce::Image::BitmapData::readOnly);
        EXPECT_EQ (data.getPixelColour (5, 5), juce::Colours::black);
        int lit = 0;
        for (int x = 320; x < 480; ++x)
            lit += data.getPixelColour (x, 267).getBrightness() > 0.3f ? 1 : 0;
        EXPECT_GT (lit, 10); // bars of the eye across its centre line
    }

    tick (w.splash, 400.0);
    const auto settled = picture (w.splash);
    EXPECT_GT (lightTextPixels (settled), 200);

    // Half way through the fade-out the whole picture is at half opacity.
    tick (w.splash, 750.0);
    const auto fading = picture (w.splash);
    const juce::Image::BitmapData data (fading, juce::Image::BitmapData::readOnly);
    EXPECT_NEAR (data.getPixelColour (5, 5).getAlpha(), 128, 2);
}

TEST_F (SplashWorld, ThePupilLooksAtTheMouse)
{
    bool done = false;
    Window w (done);
    playFor (w, 1.6);

    // The eye's centre is (400, 267.2) at this size; only the pupil moves.
    mouse = { 0, 267 };
    const auto left = picture (w.splash);
    mouse = { 799, 267 };
    const auto right = picture (w.splash);

    const juce::Image::BitmapData l (left, juce::Image::BitmapData::readOnly), r (right, juce::Image::BitmapData::readOnly);
    float leftward = 0.0f, rightward = 0.0f;
    for (int y = 240; y < 295; ++y)
        for (int x = 360; x < 440; ++x)
        {
            const auto gain = r.getPixelColour (x, y).getBrightness() - l.getPixelColour (x, y).getBrightness();
            (x < 400 ? leftward : rightward) += gain;
        }
    EXPECT_LT (leftward, -5.0f); // the pupil left the left side...
    EXPECT_GT (rightward, 5.0f); // ...for the right
}
