// The maker's frame in a real window, its key-source strip and voice scan
// shown, for the window test under Xvfb. Two processors share a private link
// bus: this window's, and one named after a "Kick" track that plays a loud
// tone. The window's own input is a steady 196 Hz tone, for the scan. The
// test script clicks with xdotool and reads the state this writes.
//   brimlet_frame_window <work dir>
// Writes where its widgets are to <work dir>/widgets once shown, its state to
// <work dir>/state every 60 ms; when <work dir>/quit appears, closes the
// window (whatever runs in it), writes the state once more and quits.

#include "core/Link.h"
#include "core/Processor.h"
#include "ui/LookAndFeel.h"
#include "ui/Palette.h"
#include "ui/Panel.h"

#include <cmath>
#include <memory>
#include <unistd.h>

namespace
{
constexpr int blockSize = 1024;
constexpr double rate = 44100.0;

class FrameWindow : public juce::Component
{
public:
    explicit FrameWindow (BrimletProcessor& processor) : frame (processor, { "Brimlet", nullptr }, {}, 1000, 780, false)
    {
        setLookAndFeel (&look);
        addAndMakeVisible (frame);
        setSize (1000, 780);
        frame.setBounds (getLocalBounds());
    }

    ~FrameWindow() override { setLookAndFeel (nullptr); }

    pelto::ui::LookAndFeel look;
    pelto::ui::Panel frame;
};

class Rig : public juce::Timer
{
public:
    explicit Rig (juce::File folder) : work (std::move (folder))
    {
        kick.updateTrackProperties ({ "Kick", {} });
        for (auto* p : { &self, &kick })
            p->prepareToPlay (rate, blockSize);

        content = std::make_unique<FrameWindow> (self);
        window = std::make_unique<juce::DocumentWindow> ("Brimlet frame", pelto::ui::vx::bg, 0);
        window->setUsingNativeTitleBar (true);
        window->setContentNonOwned (content.get(), true);
        window->setTopLeftPosition (0, 0);
        window->setVisible (true);
        startTimer (20);
    }

    ~Rig() override
    {
        stopTimer();
        closeWindow();
    }

    void timerCallback() override
    {
        // The audio callbacks, run here: about one block per tick.
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> own (2, 882), other (2, 882);
        for (int i = 0; i < 882; ++i, ++n)
        {
            const auto t = (double) n / rate;
            const auto voice = (float) (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 196.0 * t));
            const auto tone = (float) (0.8 * std::sin (2.0 * juce::MathConstants<double>::pi * 60.0 * t));
            for (int c = 0; c < 2; ++c)
            {
                own.setSample (c, i, voice);
                other.setSample (c, i, tone);
            }
        }
        kick.processBlock (other, midi);
        self.processBlock (own, midi);

        if (++ticks == 10)
            writeWidgets();
        if (ticks % 3 == 0)
            writeState();

        if (content != nullptr && work.getChildFile ("snap").exists())
        {
            (void) work.getChildFile ("snap").deleteFile();
            snapshot ("frame-now.png");
        }

        if (window != nullptr && work.getChildFile ("quit").exists())
        {
            closeWindow();
            writeState();
            juce::JUCEApplication::quit();
        }
    }

private:
    void closeWindow()
    {
        if (window != nullptr)
            window->clearContentComponent();
        window.reset();
        content.reset();
    }

    /** Where the widgets the script clicks are on the screen. */
    void writeWidgets()
    {
        juce::StringArray lines;
        auto add = [&lines] (const char* name, juce::Component& c) {
            const auto r = c.getScreenBounds();
            lines.add (juce::String (name) + " " + juce::String (r.getX()) + " " + juce::String (r.getY()) + " "
                       + juce::String (r.getWidth()) + " " + juce::String (r.getHeight()));
        };
        auto& frame = content->frame;
        add ("sources", frame.keyStrip.sourceBox);
        add ("help", frame.keyStrip.helpButton);
        add ("duck", frame.keyStrip.duckToggle);
        add ("scan", frame.controls.scanButton);
        add ("voice", frame.controls.voiceLabel);
        replaceWhole (work.getChildFile ("widgets"), lines);
        snapshot ("frame.png");
    }

    void snapshot (const char* name)
    {
        juce::FileOutputStream out (work.getChildFile (name));
        if (out.openedOk() && out.setPosition (0) && out.truncate().wasOk())
            juce::PNGImageFormat().writeImageToStream (content->createComponentSnapshot (content->getLocalBounds()), out);
    }

    void writeState()
    {
        auto& voix = *self.params->getParameter ("voix_hz");
        const bool open = content != nullptr;
        juce::StringArray lines;
        lines.add ("window=" + juce::String (open ? 1 : 0));
        lines.add ("sources=" + (open ? content->frame.keyStrip.shownNames.joinIntoString ("|") : juce::String()));
        lines.add ("key_source=" + self.params->state.getProperty ("key_source").toString());
        lines.add ("key_status=" + juce::String (self.keyStatus.load()));
        lines.add ("duck=" + self.params->getParameter ("duck")->getCurrentValueAsText());
        lines.add ("scanning=" + juce::String (open && content->frame.controls.scanning ? 1 : 0));
        lines.add ("capturing=" + juce::String (self.voice.on.load() ? 1 : 0));
        lines.add ("voiced=" + juce::String ((int) self.voice.pitches.size()));
        lines.add ("voix_hz=" + juce::String (voix.convertFrom0to1 (voix.getValue()), 1));
        lines.add ("modal=" + juce::String (juce::ModalComponentManager::getInstance()->getNumModalComponents()));
        replaceWhole (work.getChildFile ("state"), lines);
    }

    /** Written aside and moved in place, so the script never reads half a file. */
    static void replaceWhole (const juce::File& file, const juce::StringArray& lines)
    {
        const auto aside = file.getSiblingFile (file.getFileName() + ".new");
        (void) aside.replaceWithText (lines.joinIntoString ("\n") + "\n", false, false, "\n");
        (void) aside.moveFileTo (file);
    }

    juce::File work;
    BrimletProcessor self, kick;
    std::unique_ptr<FrameWindow> content;
    std::unique_ptr<juce::DocumentWindow> window;
    int64_t n = 0;
    int ticks = 0;
};

class FrameWindowApp : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Brimlet frame"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        // A bus of its own: the test never meets a real user's instances.
        pelto::link::useTestObject ("_window_" + std::to_string ((long) ::getpid()));
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (commandLine.unquoted().trim());
        (void) folder.createDirectory();
        rig = std::make_unique<Rig> (folder);
    }

    void shutdown() override { rig.reset(); }

private:
    std::unique_ptr<Rig> rig;
};
} // namespace

START_JUCE_APPLICATION (FrameWindowApp)
