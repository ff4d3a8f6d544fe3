// The control bar's voice scan in the frame, on a prepared processor: sounds
// go through the audio callback into the capture, the bar's 66 ms tick is
// called directly, and what the scan stores is read back from "voix_hz" and
// the voice profile. Then the typed entry in hertz and as note names.

#include "core/Processor.h"
#include "core/VoicePitchDetector.h"
#include "core/VoiceProfile.h"
#include "support/MessageQueue.h"
#include "support/Sound.h"
#include "support/SyntheticMouse.h"
#include "support/TempHome.h"
#include "support/ThemeReset.h"
#include "ui/AzertyNumberFilter.h"
#include "ui/LookAndFeel.h"
#include "ui/Palette.h"
#include "ui/Panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <random>

using testing_support::Signal;

namespace
{
// The fixture holds one processor and the panel built on it, and drives both from the test thread
// with no audio device or running timer: blocks go to processBlock, ticks to timerCallback, clicks
// and keys to the bar. A pitch enters by a scan or by typing, and is read back from the parameter,
// the label and the profile file. Order matters twice: a stale profile must go before a processor
// is built, which takes its starting pitch from it, and the panel must go before the processor it
// refers to. The last test checks the detector's arithmetic without the fixture.
constexpr int blockSize = 512;

/** A sung vowel: a steady pitch with its harmonics under three formants (the
    fundamental weaker than the second and third), a slow vibrato of a few
    cents, syllables with short gaps, and a little breath noise. */
Signal harmonicVoice (double pitch, double rate, int count)
{
    constexpr double pi = juce::MathConstants<double>::pi;
    // The fixed seed gives the same breath noise on each run, so a measured pitch can't vary
    // between runs.
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> breath (-1.0f, 1.0f);
    Signal s ((size_t) count);
    double phase = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double t = i / rate;
        // The swing is 0.2 % either way, about 3.5 cents, and averages out to the nominal pitch,
        // so it stays well inside the 1 % the scan tests allow.
        const double f = pitch * (1.0 + 0.002 * std::sin (2.0 * pi * 5.0 * t));
        // The phase is accumulated rather than computed as f * t, which would make the wave jump
        // as the vibrato changes f. The harmonics take multiples of this one phase and so stay
        // locked to the fundamental.
        phase += 2.0 * pi * f / rate;
        double v = 0.0;
        // Stopping below 5 kHz keeps the harmonics under half of the sample rates used here, so
        // none folds back as a false tone. At 147 Hz that makes 34 harmonics, the last at 4998 Hz.
        for (int h = 1; pitch * h < 5000.0; ++h)
        {
            const double fh = pitch * h;
            auto formant = [fh] (double centre, double width) { return 1.0 / (1.0 + std::pow ((fh - centre) / width, 2.0)); };
            const double weight = (h == 1 ? 0.3 : 1.0) * (0.2 + formant (600.0, 120.0) + 0.6 * formant (1100.0, 180.0)
                                                          + 0.3 * formant (2500.0, 300.0)) / h;
            v += weight * std::sin (h * phase + 0.5 * h);
        }
        // Each half second has 0.42 s of voice and 0.08 s of gap, so a 2.5 s signal carries 2.1 s
        // of voice. Breath noise goes on through the gaps.
        const double syllable = std::fmod (t, 0.5) < 0.42 ? 1.0 : 0.0;
        s[(size_t) i] = (float) (0.25 * syllable * v + 0.003 * breath (rng));
    }
    return s;
}

class VoiceScan : public ::testing::Test
{
protected:
    // The body runs once the members below exist, so the temporary home is in place before the
    // first processor is built.
    VoiceScan() { prepare (44100.0); }

    // The panel goes first, then whatever messages are still queued are delivered while JUCE and
    // the processor are alive; the members are destroyed after that.
    ~VoiceScan() override
    {
        frame.reset();
        testing_support::drainMessages();
    }

    // Starts over with a new processor and panel at the given rate. The old panel is dropped first
    // because it refers to the processor about to be replaced, and the new one is built on a
    // processor already prepared. Anything a test set on the old pair is lost.
    void prepare (double rate)
    {
        frame.reset();
        proc = std::make_unique<BrimletProcessor>();
        proc->prepareToPlay (rate, blockSize);
        sampleRate = rate;
        frame = std::make_unique<pelto::ui::Panel> (*proc, pelto::Txt { "Brimlet", nullptr },
                                                    std::vector<pelto::ui::SectionSpec> {}, 1000, 780, false);
    }

    pelto::ui::Controls& bar() { return frame->controls; }

    juce::RangedAudioParameter& pitchParameter() { return *proc->params->getParameter ("voix_hz"); }
    double pitchHz() { return pitchParameter().convertFrom0to1 (pitchParameter().getValue()); }
    // The conversion fits the value to the parameter's range and float precision, so tests that
    // check for no change compare with pitchHz() read back, not with the number they passed.
    void setPitchHz (double hz) { pitchParameter().setValueNotifyingHost (pitchParameter().convertTo0to1 ((float) hz)); }

    static void click (juce::Button& button) { testing_support::SyntheticMouse (button).click ({ 5.0f, 5.0f }); }

    /** Plays the signal through the processor, both channels alike, calling the
        bar's tick after every 66 ms of sound as its timer would. */
    void play (const Signal& mono)
    {
        // At 44.1 kHz this is 2910 samples, so the first tick comes after six blocks, at 3072.
        const int tickSamples = (int) (0.066 * sampleRate);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        int sinceTick = 0;
        for (size_t start = 0; start < mono.size(); start += blockSize)
        {
            const int n = (int) std::min<size_t> (blockSize, mono.size() - start);
            // The last block may be short: one second at 44.1 kHz ends with 68 samples. The final
            // flag keeps the allocated memory when the size shrinks.
            buffer.setSize (2, n, false, false, true);
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, mono.data() + start, n);
            proc->processBlock (buffer, midi);
            sinceTick += n;
            if (sinceTick >= tickSamples)
            {
                // Carrying the excess over (162 samples after the first tick at 44.1 kHz) keeps
                // the average spacing at 66 ms. One subtraction is enough because a block is
                // shorter than a tick.
                sinceTick -= tickSamples;
                bar().timerCallback();
            }
        }
        // One more tick for the sound that came after the last full interval.
        bar().timerCallback();
    }

    /** SCAN on, the sound, SCAN off. */
    void scan (const Signal& mono)
    {
        // A failed ASSERT leaves this helper but not the test that called it, whose later checks
        // still run.
        click (bar().scanButton);
        ASSERT_TRUE (bar().scanning);
        play (mono);
        click (bar().scanButton);
        ASSERT_FALSE (bar().scanning);
    }

    /** The voice profile as written, when it was. */
    static std::optional<juce::var> profile()
    {
        const auto file = pelto::VoiceProfile::file();
        if (! file.existsAsFile())
            return std::nullopt;
        // Text that isn't valid JSON parses to an empty var, which still counts as a written
        // profile. Its getProperty then returns the caller's default, so the defaults in the tests
        // are values that can't pass.
        return juce::JSON::parse (file);
    }

    /** Types into the voice label as a user does: click, keys, Return. */
    void type (const juce::String& text)
    {
        auto& label = bar().voiceLabel;
        label.showEditor();
        auto* editor = label.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        // Inserting this way goes through the editor's input filter, as typed keys do; the French
        // digit row case depends on that.
        editor->insertTextAtCaret (text); // replaces the selected value
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // The text editor handles Return through a posted message, so the label has the new text
        // only once the queue has been drained.
        testing_support::drainMessages();
    }

    // Declared first so that it is destroyed last: components and messages need JUCE initialised.
    // Likewise the panel comes after the processor it refers to.
    const juce::ScopedJuceInitialiser_GUI gui;
    testing_support::TempHome home;
    testing_support::ThemeReset theme;
    pelto::ui::LookAndFeel look;
    double sampleRate = 44100.0;
    std::unique_ptr<BrimletProcessor> proc;
    std::unique_ptr<pelto::ui::Panel> frame;
};
} // namespace

TEST_F (VoiceScan, ScanWidgetsAreShownInTheFrame)
{
    EXPECT_TRUE (bar().scanButton.isVisible());
    EXPECT_TRUE (bar().voiceLabel.isVisible());
    EXPECT_EQ (bar().scanButton.getProperties()["icon"].toString(), "ear");
    EXPECT_TRUE (bar().scanButton.getClickingTogglesState());
    EXPECT_TRUE (bar().voiceLabel.isEditableOnSingleClick());
    // Clicking elsewhere while typing keeps the text instead of dropping it.
    EXPECT_FALSE (bar().voiceLabel.doesLossOfFocusDiscardChanges());
    EXPECT_EQ (bar().voiceLabel.getText(), juce::String (pitchHz(), 1) + " Hz");
    EXPECT_TRUE (bar().voiceLabel.getJustificationType() == juce::Justification::centredRight);
    EXPECT_FLOAT_EQ (bar().voiceLabel.getFont().getHeight(), 20.0f);

    EXPECT_TRUE (bar().scanButton.getTooltip().startsWith ("Scan the pitch of your voice"));
    EXPECT_TRUE (bar().voiceLabel.getTooltip().startsWith ("Click to type your pitch"));
    bar().french = true;
    bar().applyLanguage();
    EXPECT_TRUE (bar().scanButton.getTooltip().startsWith ("Scanne la hauteur de ta voix"));
    EXPECT_TRUE (bar().voiceLabel.getTooltip().startsWith ("Clique pour taper ta hauteur"));
}

TEST_F (VoiceScan, SungPitchesAreMeasuredWithinOnePercent)
{
    struct Case
    {
        const char* what;
        double rate, pitch;
        // A plain function pointer, which both harmonicVoice and the lambda below fit, since the
        // lambda captures nothing.
        Signal (*make) (double pitch, double rate, int count);
    };
    const auto sine = [] (double pitch, double rate, int count) { return testing_support::sine (pitch, 0.3, rate, count); };
    const Case cases[] = {
        { "low E sine", 44100.0, 82.0, sine },
        { "G3 sine", 44100.0, 196.0, sine },
        { "A4 sine", 44100.0, 440.0, sine },
        { "G3 sine at 48 kHz", 48000.0, 196.0, sine },
        { "sung D3 with harmonics", 44100.0, 147.0, harmonicVoice },
        { "sung A3 with harmonics at 96 kHz", 96000.0, 220.0, harmonicVoice },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Deleted before prepare(), or the new processor would start at the pitch the previous
        // case stored. It also means that a file found afterwards was written by this scan.
        pelto::VoiceProfile::file().deleteFile();
        prepare (c.rate);
        scan (c.make (c.pitch, c.rate, (int) (2.5 * c.rate)));

        const auto frames = (int) proc->voice.pitches.size();
        // The median needs 25 voiced frames; with fewer there is no pitch to store.
        EXPECT_GE (frames, 25);
        EXPECT_NEAR (pitchHz(), c.pitch, 0.01 * c.pitch);
        const auto written = profile();
        ASSERT_TRUE (written.has_value());
        EXPECT_NEAR ((double) written->getProperty ("voix_hz", 0.0), c.pitch, 0.01 * c.pitch);
        // The default of -1 can't equal a frame count, so a missing property fails here.
        EXPECT_EQ ((int) written->getProperty ("trames_voisees", -1), frames);
        EXPECT_FALSE (proc->voice.on.load()) << "the capture ends with the scan";
        EXPECT_FALSE (bar().scanButton.getToggleState());
    }
}

TEST_F (VoiceScan, SilenceAndNoiseStoreNothing)
{
    // The hum has the same 196 Hz as the early-stopped tone and differs in level, 0.012 against
    // 0.3. The early stop is loud enough but lasts a quarter of a second, too short for 25 frames.
    const struct
    {
        const char* what;
        Signal sound;
    } cases[] = {
        { "silence", Signal ((size_t) (3 * 44100), 0.0f) },
        { "hum under the gate", testing_support::sine (196.0, 0.012, 44100.0, 3 * 44100) },
        { "white noise", testing_support::noise (3 * 44100, 0.5f, 3) },
        { "a scan stopped early", testing_support::sine (196.0, 0.3, 44100.0, 44100 / 4) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Set well away from 196 Hz, so a pitch stored by mistake would show.
        setPitchHz (300.0);
        const double before = pitchHz();
        scan (c.sound);
        EXPECT_LT ((int) proc->voice.pitches.size(), 25);
        EXPECT_DOUBLE_EQ (pitchHz(), before);
        EXPECT_FALSE (profile().has_value());
    }
}

TEST_F (VoiceScan, LabelShowsTheLatestPitchWhileScanning)
{
    // Clicked directly rather than through scan(), because the label is to be read while the scan
    // is still on.
    click (bar().scanButton);
    play (testing_support::sine (330.0, 0.3, 44100.0, 44100));
    ASSERT_TRUE (bar().scanning);
    EXPECT_NEAR (bar().voiceLabel.getText().getDoubleValue(), 330.0, 3.3);
    EXPECT_TRUE (bar().voiceLabel.getText().endsWith (" Hz"));
    EXPECT_EQ (bar().voiceLabel.findColour (juce::Label::textColourId), pelto::ui::vx::rec);

    click (bar().scanButton);
    // Stopping the scan has just stored about 330 Hz. A different value shows that the tick has
    // gone back to displaying the parameter.
    setPitchHz (123.4);
    bar().timerCallback();
    EXPECT_EQ (bar().voiceLabel.getText(), "123.4 Hz");
    EXPECT_EQ (bar().voiceLabel.findColour (juce::Label::textColourId), pelto::ui::vx::text);
}

TEST_F (VoiceScan, ScanStopsByItselfAfterThirtySeconds)
{
    click (bar().scanButton);
    play (testing_support::sine (250.0, 0.3, 44100.0, 2 * 44100));

    // The start is moved back instead of waiting, as play() feeds two seconds of sound without
    // real time passing to match. The two checks place the limit between 29 and 30.1 s.
    bar().scanStart = (int) (juce::Time::getMillisecondCounter() - 29000);
    bar().timerCallback();
    EXPECT_TRUE (bar().scanning) << "29 s in";

    bar().scanStart = (int) (juce::Time::getMillisecondCounter() - 30100);
    bar().timerCallback();
    EXPECT_FALSE (bar().scanning);
    EXPECT_FALSE (bar().scanButton.getToggleState());
    EXPECT_FALSE (proc->voice.on.load());
    EXPECT_NEAR (pitchHz(), 250.0, 2.5);
    EXPECT_TRUE (profile().has_value());
}

TEST_F (VoiceScan, BarDestroyedDuringAScanEndsTheCapture)
{
    click (bar().scanButton);
    play (testing_support::sine (196.0, 0.3, 44100.0, 44100 / 2));
    ASSERT_TRUE (proc->voice.on.load());

    // The panel goes while the processor lives on, as when a host closes the plug-in's window.
    frame.reset();
    EXPECT_FALSE (proc->voice.on.load());

    // The audio thread captures nothing more for a window that is gone.
    const int before = proc->voice.fifo.getNumReady();
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    proc->processBlock (buffer, midi);
    EXPECT_EQ (proc->voice.fifo.getNumReady(), before);
}

TEST_F (VoiceScan, TypedPitchesInHertzAndNoteNames)
{
    struct Case
    {
        const char* typed;
        double stored; // in "voix_hz" and the profile; 0: nothing stored
    };
    // Note names count from La3 = 220 Hz: Do#3 is eight semitones lower, 220 * 2^(-8/12) = 138.6.
    // A name without an octave gets octave 3. 50 and 1100 are accepted and then clamped to 60 and
    // 800, while 30 and 1500 are refused outright. The literal for Ré3 is split because a hex
    // escape would otherwise take the 3 as another digit.
    const Case cases[] = {
        { "196,6", 196.6 },
        { "30", 0.0 },
        { "1500", 0.0 },
        { "50", 60.0 },   // kept within the parameter's range, in the profile too
        { "1100", 800.0 },
        { "Do#3", 138.6 },
        { "mib3", 155.6 },
        { "R\xc3\xa9" "3", 146.8 },
        { "la", 220.0 },
        { "sol3", 196.0 },
        { "G3", 196.0 },
        { "Bb2", 116.5 },
        { "  A4 ", 440.0 },
        { "do99999", 0.0 }, // a pitch past any number: refused
        { "do-99999", 0.0 },
        { "&\xc3\xa9_", 128.0 }, // the unshifted digit row of a French keyboard
        { "", 0.0 },
        { "hello", 0.0 },
    };
    for (const auto& c : cases)
    {
        const auto typed = juce::String::fromUTF8 (c.typed);
        SCOPED_TRACE (typed);
        pelto::VoiceProfile::file().deleteFile();
        // 300 Hz is not among the expected results, so neither a refusal nor a store can be
        // mistaken for the other.
        setPitchHz (300.0);
        const double before = pitchHz();

        type (typed);
        const auto written = profile();
        if (c.stored > 0.0)
        {
            // The expected values are rounded to one decimal, hence the tolerance of half a step.
            EXPECT_NEAR (pitchHz(), c.stored, 0.05);
            ASSERT_TRUE (written.has_value());
            EXPECT_NEAR ((double) written->getProperty ("voix_hz", 0.0), c.stored, 0.05);
            // Zero voiced frames tells a typed pitch from a scanned one, which has at least 25.
            EXPECT_EQ ((int) written->getProperty ("trames_voisees", -1), 0);
        }
        else
        {
            EXPECT_DOUBLE_EQ (pitchHz(), before);
            EXPECT_FALSE (written.has_value());
        }
        // No tick has run since the entry, so the label must put itself right, also after refused
        // text.
        EXPECT_EQ (bar().voiceLabel.getText(), juce::String (pitchHz(), 1) + " Hz");
    }
}

TEST_F (VoiceScan, TypedPitchGivesNewInstancesTheirStartingPitch)
{
    // What the profile holds must be what its reader takes, or a new
    // instance would silently start at the default instead.
    for (const auto& [typed, start] : { std::pair { "50", 60.0 }, std::pair { "1100", 800.0 }, std::pair { "233", 233.0 } })
    {
        SCOPED_TRACE (typed);
        type (typed);
        // Built after the entry because the profile is read while the processor is set up. The
        // pitch arrives as the parameter's default value, which is why the default is checked.
        BrimletProcessor fresh;
        auto& p = *fresh.params->getParameter ("voix_hz");
        EXPECT_NEAR (p.convertFrom0to1 (p.getDefaultValue()), start, 0.05);
    }
}

TEST_F (VoiceScan, EditorOpensOnTheStoredPitchAndTheTickLeavesItAlone)
{
    setPitchHz (212.34);
    auto& label = bar().voiceLabel;
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "212.3");
    // The whole value is selected, without the Hz suffix, so the first key typed replaces it.
    EXPECT_EQ (editor->getHighlightedText(), "212.3");
    EXPECT_TRUE (editor->getJustificationType() == juce::Justification::centredRight);
    EXPECT_FLOAT_EQ (editor->getFont().getHeight(), 20.0f);
    EXPECT_EQ (editor->getInputFilter(), &pelto::ui::AzertyNumberFilter::get());

    editor->insertTextAtCaret ("18");
    // The parameter changes in the middle of typing, as host automation can do. The tick must
    // neither close the editor nor overwrite the 18.
    setPitchHz (400.0);
    bar().timerCallback();
    EXPECT_EQ (label.getCurrentTextEditor(), editor);
    EXPECT_EQ (editor->getText(), "18");

    // Escape drops the 18, and the next tick shows the 400 Hz that came in meanwhile.
    editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    testing_support::drainMessages();
    bar().timerCallback();
    EXPECT_EQ (label.getText(), "400.0 Hz");
}

TEST (VoicePitchDetector, MedianNeedsTwentyFiveFramesAndTakesTheUpperMiddle)
{
    using pelto::VoicePitchDetector;
    std::vector<float> pitches (24, 200.0f);
    EXPECT_EQ (VoicePitchDetector::median (pitches), 0.0f);
    // Sorted, this is 1, 2, twenty-one 3s at indices 2 to 22, then 4, 5 and 9, so index 13 holds
    // 3. The outliers don't pull it, where a mean would give 3.23.
    pitches = { 5.0f, 1.0f, 4.0f, 2.0f };
    pitches.insert (pitches.end(), 21, 3.0f);
    pitches.push_back (9.0f); // 26 values: the element at 13 of the sorted list
    EXPECT_EQ (VoicePitchDetector::median (pitches), 3.0f);

    // At 11025 Hz, 551 samples last about 50 ms. Lags of 169 and 18 samples are periods of about
    // 65 and 612 Hz, so the window spans three of the longest periods.
    const auto frames = VoicePitchDetector::Frames::at (11025.0);
    EXPECT_EQ (frames.window, 551);
    EXPECT_EQ (frames.longestLag, 169);
    EXPECT_EQ (frames.shortestLag, 18);
}
