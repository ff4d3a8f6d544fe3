// The eye mark: its drawing through the intro phases, the pupil offset and the
// follower that repaints the eye while the mouse moves.

#include "support/ImageProbe.h"
#include "ui/EyeFollow.h"
#include "ui/EyeMark.h"
#include "ui/Palette.h"

#include <gtest/gtest.h>

using namespace pelto::ui;
using testing_support::inkedPixels;
using testing_support::paintedImage;

namespace
{
constexpr float size = 200.0f, cx = 250.0f, cy = 150.0f;

juce::Image mark (float phase, const juce::Colour* colour, juce::Point<float> pupil = {})
{
    return paintedImage (500, 300, [&] (juce::Graphics& g) { paintTarvenMark (g, cx, cy, size, phase, colour, pupil); });
}

/** The pixel at (cx + dx * size, cy + dy * size). */
juce::Colour at (const juce::Image& image, float dx, float dy)
{
    return image.getPixelAt (juce::roundToInt (cx + dx * size), juce::roundToInt (cy + dy * size));
}

bool inkedColumn (const juce::Image& image, float dx)
{
    return inkedPixels (image, { juce::roundToInt (cx + dx * size), 0, 1, image.getHeight() }, true) > 0;
}

const juce::Colour accent { 0xFFFFC75A };
} // namespace

TEST (EyeMark, NothingShowsAtPhaseZero)
{
    EXPECT_EQ (inkedPixels (mark (0.0f, nullptr)), 0);
    EXPECT_EQ (inkedPixels (mark (0.0f, &accent)), 0);
}

TEST (EyeMark, TheCentreBarFadesInFirst)
{
    // At 0.1 the centre bar is part way in; each step outwards starts 0.02 later.
    const auto early = mark (0.1f, &accent);
    EXPECT_GT (at (early, 0.0f, 0.0f).getAlpha(), 0);
    EXPECT_LT (at (early, 0.0f, 0.0f).getAlpha(), 255);
    EXPECT_TRUE (inkedColumn (early, 0.92f * 3 / 7));
    EXPECT_FALSE (inkedColumn (early, 0.92f * 5 / 7));
    EXPECT_FALSE (inkedColumn (early, -0.92f));
    EXPECT_FALSE (inkedColumn (early, 0.92f));
}

TEST (EyeMark, SettledEyeHasItsOpeningAndPupil)
{
    const auto settled = mark (3.0f, &accent);
    EXPECT_EQ (at (settled, 0.0f, 0.0f), accent);           // pupil
    EXPECT_EQ (at (settled, 0.0f, -0.2f).getAlpha(), 0);     // opening between pupil and bar
    EXPECT_EQ (at (settled, 0.0f, -0.4f), accent);          // the centre bar above the opening
    EXPECT_EQ (at (settled, 0.0f, 0.4f), accent);           // and below it
    EXPECT_EQ (at (settled, 0.0f, -0.48f).getAlpha(), 0);    // its full half height is 0.44 + w / 2
    EXPECT_EQ (at (settled, 0.92f, 0.0f), accent);          // outermost bar, uncut

    // Later phases are the same settled mark.
    EXPECT_TRUE (testing_support::samePixels (settled, mark (7.5f, &accent)));

    // The pupil moves by the offset, in units of size.
    const auto looking = mark (3.0f, &accent, { 0.1f, 0.05f });
    EXPECT_EQ (at (looking, 0.1f, 0.05f), accent);
    EXPECT_EQ (at (looking, -0.08f, 0.0f).getAlpha(), 0);
}

TEST (EyeMark, DefaultColoursRunFromBlueToRed)
{
    const auto settled = mark (3.0f, nullptr);
    const auto left = at (settled, -0.92f, 0.0f), right = at (settled, 0.92f, 0.0f);
    EXPECT_GT (left.getBlue(), left.getRed());
    EXPECT_GT (right.getRed(), right.getBlue());
    EXPECT_EQ (at (settled, 0.0f, 0.0f), col::text);
}

TEST (EyeMark, TheFlashRingIsAlwaysIce)
{
    // At phase 1 the ring's radius is (0.5 * 0.15 / 0.65 + 0.105) = 0.2204 of size,
    // inside the opening, at 46 % opacity.
    const auto red = juce::Colour (0xFFFF0000);
    const auto flash = mark (1.0f, &red);
    const auto ring = at (flash, 0.0f, -0.2204f);
    EXPECT_GT (ring.getAlpha(), 60);
    EXPECT_GT (ring.getBlue(), ring.getRed());

    EXPECT_EQ (at (mark (1.6f, &red), 0.0f, -0.2204f).getAlpha(), 0); // gone after 1.5
}

namespace
{
/** A fake mouse, clock and screen for the follower, swapped in for one test. */
class FollowerWorld : public ::testing::Test
{
protected:
    FollowerWorld() : saved (EyeFollow::probes())
    {
        EyeFollow::probes() = {
            [] (const juce::Component&) { return mouse; },
            [] { return now; },
            [] (const juce::Component&) { return showing; },
        };
        mouse = {};
        now = 5000;
        showing = true;
    }

    ~FollowerWorld() override { EyeFollow::probes() = saved; }

    static EyeFollow* followerOf (juce::Component& c, const juce::Identifier& key)
    {
        return dynamic_cast<EyeFollow*> (c.getProperties()[key].getObject());
    }

    /** Records what the component asks to repaint. */
    struct RepaintLog : juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { areas.add ({}); return false; }
        bool invalidate (const juce::Rectangle<int>& area) override { areas.add (area); return false; }
        void releaseResources() override {}
        juce::Array<juce::Rectangle<int>> areas;
    };

    static inline juce::Point<int> mouse;
    static inline juce::uint32 now = 0;
    static inline bool showing = true;

    juce::ScopedJuceInitialiser_GUI gui;
    EyeFollow::Probes saved;
};
} // namespace

TEST_F (FollowerWorld, PupilLooksTowardTheMouse)
{
    juce::Component c;
    c.setSize (400, 300);

    mouse = { 100, 80 };
    EXPECT_EQ (liveLook (c, "eye", 100.0f, 80.0f, 30.0f), juce::Point<float>()); // on the centre
    EXPECT_EQ (liveLook (c, "eye", 10.0f, 10.0f, 0.0f), juce::Point<float>());   // no size

    // 27 px to the right of an eye of size 30: 0.165 * (1 - e^-1) along x.
    mouse = { 127, 80 };
    const auto look = liveLook (c, "eye", 100.0f, 80.0f, 30.0f);
    EXPECT_NEAR (look.x, 0.165f * (1.0f - std::exp (-1.0f)), 1e-5f);
    EXPECT_FLOAT_EQ (look.y, 0.0f);

    // Far away the offset nears but never reaches 0.165, in the mouse's direction.
    mouse = { -2900, -3920 };
    const auto far = liveLook (c, "eye", 100.0f, 80.0f, 30.0f);
    EXPECT_LT (far.getDistanceFromOrigin(), 0.165f);
    EXPECT_GT (far.getDistanceFromOrigin(), 0.1649f);
    EXPECT_NEAR (far.x / far.y, 3000.0f / 4000.0f, 1e-4f);
}

TEST_F (FollowerWorld, EachKeyGetsItsOwnFollowerOverTheEyeArea)
{
    juce::Component c;
    c.setSize (400, 300);

    liveLook (c, "left", 50.5f, 40.0f, 20.0f);
    auto* left = followerOf (c, "left");
    ASSERT_NE (left, nullptr);
    EXPECT_TRUE (left->isTimerRunning());
    EXPECT_EQ (left->eyeArea(), juce::Rectangle<int> (27, 17, 47, 46));

    liveLook (c, "left", 60.0f, 40.0f, 20.0f);
    EXPECT_EQ (followerOf (c, "left"), left);
    EXPECT_EQ (left->eyeArea(), juce::Rectangle<int> (37, 17, 46, 46));

    liveLook (c, "right", 300.0f, 40.0f, 10.0f);
    auto* right = followerOf (c, "right");
    ASSERT_NE (right, nullptr);
    EXPECT_NE (right, left);

    c.getProperties().remove ("right"); // the property owned it
    EXPECT_EQ (followerOf (c, "right"), nullptr);
    EXPECT_TRUE (left->isTimerRunning());
}

TEST_F (FollowerWorld, RepaintsTheEyeWhileTheMouseMoves)
{
    juce::Component c;
    c.setBounds (0, 0, 200, 100);
    c.setVisible (true);
    auto* log = new RepaintLog();
    c.setCachedComponentImage (log);

    mouse = { 10, 10 };
    liveLook (c, "eye", 180.0f, 50.0f, 30.0f);
    auto* follow = followerOf (c, "eye");
    ASSERT_NE (follow, nullptr);
    log->areas.clear();

    // Resting mouse: nothing to do.
    follow->timerCallback();
    EXPECT_TRUE (log->areas.isEmpty());
    EXPECT_EQ (follow->pendingMoveTime(), 0u);

    // A move repaints the eye area, clipped to the component.
    mouse = { 12, 10 };
    now = 6000;
    follow->timerCallback();
    ASSERT_EQ (log->areas.size(), 1);
    EXPECT_EQ (log->areas[0], juce::Rectangle<int> (147, 17, 53, 66));
    EXPECT_EQ (follow->pendingMoveTime(), 6000u);

    // Further moves keep the first pending time; a paint clears it.
    mouse = { 14, 10 };
    now = 6033;
    follow->timerCallback();
    EXPECT_EQ (log->areas.size(), 2);
    EXPECT_EQ (follow->pendingMoveTime(), 6000u);
    liveLook (c, "eye", 180.0f, 50.0f, 30.0f);
    EXPECT_EQ (follow->pendingMoveTime(), 0u);

    // A move not followed by a paint within 700 ms stops the follower.
    mouse = { 20, 10 };
    now = 7000;
    follow->timerCallback();
    now = 7700;
    follow->timerCallback();
    EXPECT_TRUE (follow->isTimerRunning());
    now = 7701;
    follow->timerCallback();
    EXPECT_FALSE (follow->isTimerRunning());
    EXPECT_EQ (follow->pendingMoveTime(), 0u);

    // The next paint starts it again.
    liveLook (c, "eye", 180.0f, 50.0f, 30.0f);
    EXPECT_TRUE (follow->isTimerRunning());
}

TEST_F (FollowerWorld, StopsWhenHiddenOrGoneAndSurvivesTheClockWrap)
{
    auto c = std::make_unique<juce::Component>();
    c->setSize (100, 100);
    liveLook (*c, "eye", 50.0f, 50.0f, 20.0f);
    juce::ReferenceCountedObjectPtr<EyeFollow> follow (followerOf (*c, "eye"));
    ASSERT_NE (follow, nullptr);

    // A move reported at counter 0 still counts as pending; the wrap does not
    // look like a long wait.
    now = 0;
    mouse = { 3, 3 };
    follow->timerCallback();
    EXPECT_EQ (follow->pendingMoveTime(), 1u);
    now = 600;
    follow->timerCallback();
    EXPECT_TRUE (follow->isTimerRunning());

    liveLook (*c, "eye", 50.0f, 50.0f, 20.0f);
    now = 0xFFFFFF00u;
    mouse = { 5, 5 };
    follow->timerCallback();
    now = 0x100u; // 512 ms later, across the wrap
    follow->timerCallback();
    EXPECT_TRUE (follow->isTimerRunning());

    showing = false;
    follow->timerCallback();
    EXPECT_FALSE (follow->isTimerRunning());

    showing = true;
    liveLook (*c, "eye", 50.0f, 50.0f, 20.0f);
    EXPECT_TRUE (follow->isTimerRunning());
    c.reset();
    follow->timerCallback();
    EXPECT_FALSE (follow->isTimerRunning());
}
