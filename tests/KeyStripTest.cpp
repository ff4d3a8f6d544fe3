// The key-source strip in the frame, against the test process's link bus with
// fake instances on it: the list and its order, the saved choice, picking,
// names that are not safe to show, the layout, the texts in both languages,
// the help message, and two real processors keying one another.

#include "core/Link.h"
#include "core/LinkLayout.h"
#include "core/Processor.h"
#include "support/ImageProbe.h"
#include "support/MessageQueue.h"
#include "support/ScratchShm.h"
#include "support/SyntheticMouse.h"
#include "support/TempHome.h"
#include "support/ThemeReset.h"
#include "ui/LookAndFeel.h"
#include "ui/Palette.h"
#include "ui/Panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

using pelto::ui::KeyStrip;

namespace
{
// Spelled as UTF-8 bytes and decoded with fromUTF8, since a plain char literal handed to
// juce::String is taken as ASCII. arrowMark leads a source's row in the box, feeds joins source
// and target in the status text, and middleDot parts the track from the plugin in a bus name.
const juce::String arrowMark = juce::String::fromUTF8 ("\xe2\x96\xb6 ");
const juce::String feeds = juce::String::fromUTF8 ("  \xe2\x86\x92  ");
const juce::String middleDot = juce::String::fromUTF8 (" \xc2\xb7 ");

/** The colour of the strip's link icon as painted: its most opaque pixel. */
juce::Colour iconColour (KeyStrip& strip)
{
    // paint() is called directly, so child components leave nothing in the image. The scan covers
    // x 2 to 23 and y 5 to 26. Antialiased edge pixels have a lower alpha and lose to the icon's
    // solid body; among equals the first one met is kept. With nothing painted there, the result
    // is the default transparent colour.
    const auto image = testing_support::paintedImage (strip.getWidth(), strip.getHeight(),
                                                      [&strip] (juce::Graphics& g) { strip.paint (g); });
    juce::Colour best;
    for (int y = 5; y < 27; ++y)
        for (int x = 2; x < 24; ++x)
            if (const auto c = image.getPixelAt (x, y); c.getAlpha() > best.getAlpha())
                best = c;
    return best;
}

// Allows 3 steps per channel for the rounding that blending and premultiplied alpha bring. Alpha
// itself is not compared.
bool near (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= 3 && std::abs (a.getGreen() - b.getGreen()) <= 3
           && std::abs (a.getBlue() - b.getBlue()) <= 3;
}

// Holds a processor, a second mapping of the same bus for the fake instances, and a frame whose
// strip is under test. A test makes or removes fakes, then calls timerCallback() or refresh() by
// hand to have the box rebuilt, rather than waiting for a timer.
class KeyStripInFrame : public ::testing::Test
{
protected:
    KeyStripInFrame()
    {
        proc.prepareLink(); // this instance's own slot: never a source for itself
    }

    // The body runs before any member is destroyed, so messages still queued for the strip are
    // delivered while the frame and processor exist. The slots go back first, because the bus is
    // shared by the process and a slot left claimed could show up in a later test's list. A fake
    // that already left is released a second time here, as leave() keeps its entry.
    ~KeyStripInFrame() override
    {
        for (const auto& [slot, owner] : fakes)
            peers.release (slot, owner);
        drainMessages();
    }

    static void drainMessages() { testing_support::drainMessages(); }

    /** Another instance on the bus: claims a slot under a fresh owner id and names it. */
    int fake (const juce::String& name, int kind = 0)
    {
        // Gives 0x5001, 0x5003, 0x5005 and so on: odd, like the ids real instances carry. The
        // vector never shrinks, so no owner id comes up twice within a test.
        const int64_t owner = 0x5001 + 2 * (int64_t) fakes.size();
        const int slot = peers.claim (owner);
        // EXPECT and not ASSERT: a fatal assertion returns void, which a function returning int
        // cannot do.
        EXPECT_GE (slot, 0);
        peers.setName (slot, name, kind);
        fakes.emplace_back (slot, owner);
        return slot;
    }

    // Releases the slot under the owner that claimed it. The entry stays in fakes, which keeps
    // later owner ids fresh and the indexes into fakes stable. If a slot number was claimed again,
    // both entries match and each is released under its own owner.
    void leave (int slot)
    {
        for (const auto& [s, owner] : fakes)
            if (s == slot)
                peers.release (s, owner);
    }

    /** The box's items as (id, text). */
    std::vector<std::pair<int, juce::String>> items()
    {
        std::vector<std::pair<int, juce::String>> out;
        const auto& box = strip().sourceBox;
        for (int i = 0; i < box.getNumItems(); ++i)
            out.emplace_back (box.getItemId (i), box.getItemText (i));
        return out;
    }

    // Builds the whole list the box should hold: id 1 for no source, then the sources from id 100
    // up in the order given. For "Kick", "Vox" that is 1, 100 (Kick) and 101 (Vox). Id 0 is not
    // used, since a juce::ComboBox reports it when nothing is selected.
    std::vector<std::pair<int, juce::String>> expected (std::initializer_list<juce::String> sources, bool french = false)
    {
        std::vector<std::pair<int, juce::String>> out { { 1, french ? juce::String::fromUTF8 ("Aucune (sidechain FL auto)")
                                                                      : juce::String ("None (FL sidechain auto)") } };
        int id = 100;
        for (const auto& s : sources)
            out.emplace_back (id++, arrowMark + s);
        return out;
    }

    // The synchronous notification runs the strip's handler before this returns, so a test can
    // check the outcome on the next line.
    void choose (int id) { strip().sourceBox.setSelectedId (id, juce::sendNotificationSync); }

    // A missing property also reads as an empty string here; a test that must tell the two apart
    // asks hasProperty().
    juce::String saved() const { return proc.params->state.getProperty ("key_source").toString(); }

    KeyStrip& strip() { return frame.keyStrip; }

    // The order of these members matters. JUCE has to be up before the look, processor and frame
    // are built and must go down after them, and the frame refers to proc, so it is built last and
    // destroyed first.
    const juce::ScopedJuceInitialiser_GUI gui;
    testing_support::TempHome home;
    testing_support::ThemeReset theme;
    pelto::ui::LookAndFeel look;
    BrimletProcessor proc;
    pelto::link::Bus peers { pelto::link::bus().objectName() }; // the other instances' own mapping
    std::vector<std::pair<int, int64_t>> fakes;
    pelto::ui::Panel frame { proc, { "Brimlet", nullptr }, {}, 1000, 780, false };
};
} // namespace

TEST_F (KeyStripInFrame, StripIsShownAlongTheHeaderAndLaidOutAsDesigned)
{
    ASSERT_TRUE (strip().isVisible());
    // The frame is 1000 wide and leaves 24 on either side: 1000 - 48 = 952.
    EXPECT_EQ (strip().getBounds(), juce::Rectangle<int> (24, 10, 952, 32));

    struct Layout
    {
        int width;
        juce::Rectangle<int> box, status, duck, slider, depth, help;
    };
    // The right-hand group hangs from the right edge: the toggle starts at width - 362 and the
    // help button at width - 32, so 590 and 920 at 952. The status area runs from 386 to 122
    // before the toggle: 590 - 122 - 386 = 82, and at 930 it is 568 - 122 - 386 = 60. At 400 and
    // 100 whatever has no room shrinks to zero width instead of going negative.
    const Layout cases[] = {
        { 952, { 128, 0, 232, 32 }, { 386, 0, 82, 32 }, { 590, 0, 122, 32 }, { 714, 4, 140, 24 }, { 854, 0, 48, 32 }, { 920, 0, 32, 32 } },
        // Narrower than 931: the status area falls to 60 or less and is not drawn.
        { 930, { 128, 0, 232, 32 }, { 386, 0, 60, 32 }, { 568, 0, 122, 32 }, { 692, 4, 140, 24 }, { 832, 0, 48, 32 }, { 898, 0, 32, 32 } },
        { 400, { 128, 0, 232, 32 }, { 386, 0, 0, 32 }, { 360, 0, 0, 32 }, { 360, 4, 0, 24 }, { 360, 0, 0, 32 }, { 368, 0, 32, 32 } },
        { 100, { 100, 0, 0, 32 }, { 126, 0, 0, 32 }, { 100, 0, 0, 32 }, { 100, 4, 0, 24 }, { 100, 0, 0, 32 }, { 100, 0, 0, 32 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        // setSize() calls resized() before it returns, so the new bounds can be read straight
        // away.
        strip().setSize (c.width, 32);
        EXPECT_EQ (strip().sourceBox.getBounds(), c.box);
        EXPECT_EQ (strip().statusArea, c.status);
        EXPECT_EQ (strip().duckToggle.getBounds(), c.duck);
        EXPECT_EQ (strip().depthSlider.getBounds(), c.slider);
        EXPECT_EQ (strip().depthTextArea, c.depth);
        EXPECT_EQ (strip().helpButton.getBounds(), c.help);
    }

    // The status text is drawn only where it has room.
    proc.params->state.setProperty ("key_source", "A source with a long name", nullptr);
    // Counts the status area's painted pixels at a given width. The region is kept at least one
    // pixel wide in case the area has collapsed to zero.
    auto statusInk = [this] (int width) {
        strip().setSize (width, 32);
        const auto image = testing_support::paintedImage (width, 32, [this] (juce::Graphics& g) { strip().paint (g); });
        return testing_support::inkedPixels (image, strip().statusArea.withWidth (juce::jmax (strip().statusArea.getWidth(), 1)), true);
    };
    EXPECT_GT (statusInk (952), 0);
    // At 930 the area is still 60 wide, so a count of zero shows that the text was held back, not
    // that the region was empty.
    EXPECT_EQ (statusInk (930), 0);
}

// Sources of kind 1 are listed before those of kind 0, and within a kind they keep the order in
// which they were made here.
TEST_F (KeyStripInFrame, PrimarySourcesComeFirstAndTheOwnSlotIsLeftOut)
{
    // Alone: only the no-source entry, selected, and a muted icon.
    EXPECT_EQ (items(), expected ({}));
    EXPECT_EQ (strip().sourceBox.getSelectedId(), 1);
    EXPECT_EQ (strip().statusText(), "no source");
    EXPECT_TRUE (near (iconColour (strip()), pelto::ui::vx::muted));

    fake ("Lead Vox" + middleDot + "Brimlet");
    fake ("Beat" + middleDot + "Lunet", 1);
    fake (""); // no name yet: not a source
    fake ("Bass" + middleDot + "Brimlet");
    fake ("Kick" + middleDot + "Lunet", 1);

    strip().timerCallback();
    EXPECT_EQ (items(), expected ({ "Beat" + middleDot + "Lunet", "Kick" + middleDot + "Lunet",
                                    "Lead Vox" + middleDot + "Brimlet", "Bass" + middleDot + "Brimlet" }));
    // Four rows were added behind it, yet the entry for no source stays selected: a new source is
    // not taken up by itself.
    EXPECT_EQ (strip().sourceBox.getSelectedId(), 1);

    // An instance that goes drops out at the next refresh.
    leave (fakes[1].first);
    // Beat, the second fake made, has just left. Ids are handed out afresh on a rebuild, so Kick
    // moves from 101 to 100; an id is a row's place in the list, not a lasting name for a source.
    strip().timerCallback();
    EXPECT_EQ (items(), expected ({ "Kick" + middleDot + "Lunet", "Lead Vox" + middleDot + "Brimlet",
                                    "Bass" + middleDot + "Brimlet" }));
}

TEST_F (KeyStripInFrame, SavedChoiceStaysListedAndSelectedWhileItsInstanceIsAway)
{
    fake ("Vox");
    proc.params->state.setProperty ("key_source", "Kick", nullptr);
    strip().refresh (false);

    // A saved name that is not on the bus is added after the live sources: Vox gets 100 and the
    // absent Kick 101.
    EXPECT_EQ (items(), expected ({ "Vox", "Kick" }));
    EXPECT_EQ (strip().sourceBox.getSelectedId(), 101);
    EXPECT_EQ (strip().statusText(), "Kick" + feeds + "this track");
    EXPECT_TRUE (near (iconColour (strip()), pelto::ui::vx::muted)) << "nothing is read from a source that is away";

    // It comes back: listed once, in its place, still selected.
    const int kick = fake ("Kick", 1);
    // Kick is back with kind 1 and so sorts ahead of Vox. The same choice moves from id 101 to
    // 100, which means the selection has to follow the name and not the id.
    strip().timerCallback();
    EXPECT_EQ (items(), expected ({ "Kick", "Vox" }));
    EXPECT_EQ (strip().sourceBox.getSelectedId(), 100);

    // Picked again while away: no slot until it returns.
    leave (kick);
    strip().timerCallback();
    EXPECT_EQ (items(), expected ({ "Vox", "Kick" }));
    // JUCE sends no change when the id already selected is set again, so the box goes to 1 first
    // to make the pick of Kick a real one.
    choose (1);
    choose (101);
    EXPECT_EQ (saved(), "Kick");
    // Named but without a slot is a state of its own: a source was chosen and is not there. With
    // no source chosen keyNamed is false as well.
    EXPECT_TRUE (proc.keyNamed.load());
    EXPECT_EQ (proc.keySlot.load(), -1);
}

// A pick lands in four places: the saved property, keySource, keyNamed and keySlot. They have to
// agree after a source is picked and after the choice is taken back.
TEST_F (KeyStripInFrame, PickingWritesTheNameTheStateAndTheSlot)
{
    fake ("Vox");
    const int kick = fake ("Kick");
    strip().timerCallback();

    choose (101);
    EXPECT_EQ (saved(), "Kick");
    EXPECT_EQ (proc.keySource, "Kick");
    EXPECT_TRUE (proc.keyNamed.load());
    EXPECT_EQ (proc.keySlot.load(), kick);
    EXPECT_EQ (strip().statusText(), "Kick" + feeds + "this track");

    // Item 1: no source at all.
    choose (1);
    // The property is kept and emptied, not removed. saved() could not show the difference.
    EXPECT_TRUE (proc.params->state.hasProperty ("key_source"));
    EXPECT_EQ (saved(), "");
    EXPECT_EQ (proc.keySource, "");
    EXPECT_FALSE (proc.keyNamed.load());
    EXPECT_EQ (proc.keySlot.load(), -1);
    EXPECT_EQ (strip().statusText(), "no source");

    // Rebuilding the box is not a pick: a restored choice survives the refresh.
    proc.params->state.setProperty ("key_source", "Vox", nullptr);
    // The rebuild selects row 100 from the saved state. Were that to raise a change as choose()
    // does, the name would reach proc.keySource and the check below would fail.
    strip().refresh (true);
    EXPECT_EQ (strip().sourceBox.getSelectedId(), 100);
    EXPECT_EQ (proc.keySource, "") << "only the user's pick hands a name to the audio thread";
    EXPECT_EQ (saved(), "Vox");
}

TEST_F (KeyStripInFrame, NamesAreReadOnlyWithinTheirFieldAndOnlyWhenWellFormed)
{
    using pelto::link::kNameBytes;
    // Maps the bus's memory as plain bytes, so that names can be planted without passing through
    // setName().
    testing_support::ScratchShm raw (pelto::link::bus().objectName());
    auto* bytes = raw.map();
    ASSERT_NE (bytes, nullptr);
    auto nameField = [bytes] (int slot) {
        return bytes + offsetof (pelto::link::Layout, slots) + (size_t) slot * sizeof (pelto::link::Slot)
               + offsetof (pelto::link::Slot, name);
    };
    // Clears the field, then copies at most kNameBytes. Shorter text therefore ends in zeros,
    // while text that fills the field has no terminator.
    auto plant = [&] (int slot, const std::string& text) {
        std::memset (nameField (slot), 0, kNameBytes);
        std::memcpy (nameField (slot), text.data(), std::min (text.size(), (size_t) kNameBytes));
    };

    const int full = fake ("x");
    const int broken = fake ("x");
    const int split = fake ("x");
    const int fine = fake ("Vox");

    // 64 bytes with no end, and the first envelope peak right behind them
    // holding bytes that read as text too.
    plant (full, std::string (64, 'k'));
    std::memcpy (nameField (full) + kNameBytes, "ZZZZ", 4);
    plant (broken, "Lead \xc3");                                      // a character cut short
    // 63 letters and a two-byte character make 65 bytes. The copy stops at 64, so the field ends
    // with \xc3 and its second byte is lost.
    plant (split, std::string (63, 'b') + "\xc3\xa9");                 // the field ends inside a character

    strip().timerCallback();
    const juce::String sixtyFour (std::string (64, 'k'));
    // The two malformed names are left out whole, not shortened. The remaining rows are numbered
    // without gaps: the full-length name is 100 and Vox, the fourth fake, is 101.
    EXPECT_EQ (items(), expected ({ sixtyFour, "Vox" }));

    // The cut name is still a source the processor finds.
    choose (100);
    EXPECT_EQ (proc.keySlot.load(), full);
    choose (101);
    EXPECT_EQ (proc.keySlot.load(), fine);
}

TEST_F (KeyStripInFrame, DepthPercentageAndDuckOpacityFollowTheParameters)
{
    auto& depth = *proc.params->getParameter ("duck_depth");
    const struct
    {
        float value;
        const char* shown;
    } cases[] = { { 0.375f, "38%" }, { 0.0f, "0%" }, { 0.6f, "60%" }, { 1.0f, "100%" }, { 0.125f, "13%" } };
    // 0.375 and 0.125 are exact in binary, so they give true halves, 37.5 and 12.5. Both round up;
    // rounding halves to even would show 12% for the second.
    for (const auto& c : cases)
    {
        depth.setValueNotifyingHost (c.value);
        EXPECT_EQ (strip().depthText(), c.shown) << c.value;
    }

    auto& duck = *proc.params->getParameter ("duck");
    duck.setValueNotifyingHost (0.0f);
    strip().timerCallback();
    // JUCE keeps a component's alpha in 8 bits. 0.4 * 255 is exactly 102, so the value comes back
    // unchanged.
    EXPECT_FLOAT_EQ (strip().depthSlider.getAlpha(), 0.4f);
    duck.setValueNotifyingHost (1.0f);
    // The toggle follows the parameter at once, before any timerCallback(); the slider's opacity
    // is checked after one.
    EXPECT_TRUE (strip().duckToggle.getToggleState());
    strip().timerCallback();
    EXPECT_FLOAT_EQ (strip().depthSlider.getAlpha(), 1.0f);

    // The slider is the parameter's, and the host menu finds it by its id.
    EXPECT_EQ (strip().depthSlider.getProperties()["param"].toString(), "duck_depth");
    strip().depthSlider.setValue (0.25, juce::sendNotificationSync);
    EXPECT_NEAR (depth.getValue(), 0.25f, 1.0e-6f);
}

TEST_F (KeyStripInFrame, LanguageRebuildsTheBoxAtOnceAndKeepsTheChoice)
{
    fake ("Vox");
    strip().timerCallback();
    choose (100);
    const juce::String english[] = { strip().duckToggle.getButtonText(), strip().sourceBox.getTooltip(),
                                     strip().duckToggle.getTooltip(), strip().depthSlider.getTooltip(),
                                     strip().helpButton.getTooltip() };
    EXPECT_EQ (english[0], "DUCK");
    EXPECT_TRUE (english[1].startsWith ("Sidechain with no routing: pick the track"));
    EXPECT_TRUE (english[1].endsWith ("the list says \"received\"."));
    EXPECT_EQ (english[3], "Ducking depth.");
    EXPECT_EQ (english[4], "The 3-step diagram.");

    // No timerCallback() follows the switch, so the new texts and the rebuilt box must come from
    // applyLanguage() itself.
    frame.controls.french = true;
    frame.controls.applyLanguage();
    EXPECT_TRUE (strip().french);
    EXPECT_EQ (items(), expected ({ "Vox" }, true));
    EXPECT_EQ (strip().sourceBox.getSelectedId(), 100);
    EXPECT_EQ (strip().duckToggle.getButtonText(), "RETRAIT");
    EXPECT_EQ (strip().depthSlider.getTooltip(), "Profondeur du ducking.");
    EXPECT_EQ (strip().helpButton.getTooltip(), juce::String::fromUTF8 ("Le sch\xc3\xa9ma en 3 \xc3\xa9tapes."));
    EXPECT_TRUE (strip().sourceBox.getTooltip().endsWith (juce::String::fromUTF8 ("la liste dit \xc2\xab re\xc3\xa7u \xc2\xbb.")));
    EXPECT_EQ (strip().statusText(), "Vox" + feeds + "cette piste");
    EXPECT_EQ (saved(), "Vox") << "re-texting is not a pick";
}

TEST_F (KeyStripInFrame, HelpButtonOpensTheThreeStepMessage)
{
    std::optional<juce::MessageBoxOptions> shown;
    // Replaces the call that would open a message box and keeps its options for the checks.
    strip().showMessage = [&shown] (const juce::MessageBoxOptions& o) { shown = o; };

    for (const bool french : { false, true })
    {
        // Without this, a second click that opened nothing would pass on the message left from the
        // first language.
        shown.reset();
        frame.controls.french = french;
        frame.controls.applyLanguage();
        testing_support::SyntheticMouse (strip().helpButton).click ({ 10.0f, 10.0f });
        ASSERT_TRUE (shown.has_value());
        EXPECT_EQ (shown->getTitle(), "TARVEN LINK");
        EXPECT_EQ (shown->getNumButtons(), 1);
        EXPECT_EQ (shown->getButtonText (0), "OK");
        EXPECT_EQ (shown->getIconType(), juce::MessageBoxIconType::InfoIcon);
        EXPECT_EQ (shown->getAssociatedComponent(), &strip());
        const auto& text = shown->getMessage();
        EXPECT_TRUE (text.startsWith (french ? "Sidechain SANS routage" : "Sidechain with NO routing")) << text;
        EXPECT_TRUE (text.contains (french ? "3.  Coche DUCK" : "3.  Tick DUCK")) << text;
        EXPECT_EQ (juce::StringArray::fromLines (text).size(), 10) << text;
    }
}

// Runs the full path with no fakes: one processor publishes its envelope on the bus, the other is
// pointed at it through the strip and reads it as its key.
TEST (KeyStripTwoInstances, ChoosingTheOtherInstanceMakesItsEnvelopeTheKey)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    testing_support::TempHome home;
    testing_support::ThemeReset theme;
    BrimletProcessor self, kick;
    self.prepareToPlay (44100.0, 512);
    kick.updateTrackProperties ({ "Kick", {} });
    kick.prepareToPlay (44100.0, 512);

    pelto::ui::Panel frame (self, { "Brimlet", nullptr }, {}, 1000, 780, false);
    auto& strip = frame.keyStrip;
    strip.timerCallback();
    const auto kickName = "Kick" + middleDot + "Brimlet";
    ASSERT_EQ (strip.shownNames, juce::StringArray (kickName)) << "each sees the other, not itself";

    juce::AudioBuffer<float> loud (2, 512), quiet (2, 512);
    quiet.clear();
    // A sine of 0.8 with a period of 2 pi / 0.05, about 126 samples, so a block of 512 holds four
    // full cycles and reaches the peak.
    for (int i = 0; i < 512; ++i)
        loud.setSample (0, i, 0.8f * std::sin (0.05f * (float) i)), loud.setSample (1, i, loud.getSample (0, i));
    juce::MidiBuffer midi;
    // The kick runs first in each round, so its envelope is on the bus when self processes the
    // same block. Both get copies, since processBlock() works in place.
    auto run = [&] {
        for (int b = 0; b < 8; ++b)
        {
            auto in = loud;
            kick.processBlock (in, midi);
            auto own = quiet;
            self.processBlock (own, midi);
        }
    };

    run();
    EXPECT_EQ (self.keyStatus.load(), 0) << "no source chosen yet";
    EXPECT_FLOAT_EQ (self.keyLevel.load(), 0.0f);
    EXPECT_TRUE (near (iconColour (strip), pelto::ui::vx::muted));

    strip.sourceBox.setSelectedId (100, juce::sendNotificationSync);
    // The slot is resolved by the pick itself, before another block runs.
    EXPECT_EQ (self.keySlot.load(), kick.linkSlot.load());
    run();
    EXPECT_EQ (self.keyStatus.load(), 2);
    // This instance's own input is silent, so the level can come only from the kick, whose peak is
    // 0.8.
    EXPECT_GT (self.keyLevel.load(), 0.5f) << "the kick's envelope drives this instance's key";
    EXPECT_EQ (strip.statusText(), kickName + feeds + "this track");
    EXPECT_TRUE (near (iconColour (strip), pelto::ui::vx::accent));

    // The other instance reads nothing of us: it chose no source.
    EXPECT_EQ (kick.keyStatus.load(), 0);
}
