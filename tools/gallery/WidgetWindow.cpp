// A real window of widgets bound to a processor, for the test under Xvfb:
//
//   brimlet_widget_window <folder>
//
// shows a knob, a pill and a pill slider (and an alert) in a window. Once it
// has painted on the screen, writes window-ready.txt (each widget's place on
// the screen, "name x y w h") into the folder, again whenever a place
// changes, and reports each mouse button release it handles. When a file
// named picture appears there, paints afresh and writes window.png (the
// panel's own picture) and says so; quits when a file named quit appears,
// printing each parameter's value and how many change gestures it saw. An
// application of its own, so JUCE keeps X errors (such as atoms no window
// manager made) from ending it, as in the Standalone.

#include "core/Processor.h"
#include "ui/Knob.h"
#include "ui/LookAndFeel.h"
#include "ui/Metal.h"
#include "ui/Palette.h"
#include "ui/Pill.h"
#include "ui/PillSlider.h"
#include "ui/Surfaces.h"
#include "ui/TypedValue.h"

#include <iostream>

namespace
{
using namespace pelto::ui;

/** Counts one parameter's change gestures for the report. */
class GestureCount : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCount (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCount() override { parameter.removeListener (this); }
    int begun = 0;

private:
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { begun += starting ? 1 : 0; }
    juce::AudioProcessorParameter& parameter;
};

class Panel : public juce::Component
{
public:
    explicit Panel (BrimletProcessor& p)
        : proc (p)
    {
        setLookAndFeel (&look);
        setSize (1000, 290);

        knob.setTexts ("Reverb", "How much reverb", false);
        knob.setBounds (30, 30, 130, 220);
        addAndMakeVisible (knob);

        pill.setClickingTogglesState (true);
        pill.setBounds (200, 60, 120, 36);
        addAndMakeVisible (pill);

        slider.setCaption ("Output");
        slider.getProperties().set ("param", "sortie");
        slider.onTypedValue = [this] (const juce::String& text) { applyTypedValue (*proc.params->getParameter ("sortie"), text); };
        slider.setBounds (200, 160, 290, 40);
        addAndMakeVisible (slider);

        // An alert as the window shows them, drawn in place of a message box.
        alert.setLookAndFeel (&look);
        alert.addButton ("OK", 1);
        alert.setBounds (530, 30, 440, 220);
        addAndMakeVisible (alert);
    }

    ~Panel() override
    {
        alert.setLookAndFeel (nullptr);
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        paintBands (g, getWidth(), getHeight(), 0.0f);
        fillMetal (g, knob.getBounds().toFloat().expanded (10.0f), 12.0f, vx::plateHi, vx::plateLo, 0.5f); // knobs sit on plates
        ++paints;
    }

    /** Screen rectangles of the widgets, one line each: name x y w h. */
    juce::String places()
    {
        juce::String s;
        const auto line = [&s] (const char* name, juce::Rectangle<int> r) {
            s << name << " " << r.getX() << " " << r.getY() << " " << r.getWidth() << " " << r.getHeight() << "\n";
        };
        line ("panel", getScreenBounds());
        line ("dial", knob.getDial().getScreenBounds());
        line ("pill", pill.getScreenBounds());
        line ("slider", slider.getScreenBounds());
        line ("value", slider.valueHalf().toNearestInt() + slider.getScreenPosition());
        line ("blank", localAreaToGlobal (juce::Rectangle<int> (200, 225, 290, 40)));   // nothing there takes a click
        return s;
    }

    bool typing() const { return slider.getEditor() != nullptr; }

    int paints = 0;
    BrimletProcessor& proc;

private:
    LookAndFeel look;
    Knob knob { *proc.params, "rev_mix", "Reverb" };
    Pill pill { "Echo" };
    juce::AudioProcessorValueTreeState::ButtonAttachment pillAttachment { *proc.params, "dly_on", pill };
    PillSlider slider;
    juce::AudioProcessorValueTreeState::SliderAttachment sliderAttachment { *proc.params, "sortie", slider };
    juce::AlertWindow alert { "Cannot read the file", "The file is not a preset of this plug-in.",
                              juce::MessageBoxIconType::WarningIcon };
};

const char* const watchedIds[] = { "rev_mix", "dly_on", "sortie" };

/** Writes the places once the window has painted on the screen, and again
    when one moves; then reports changes of the watched values and of the
    value field, and takes the picture when asked. Ends the application when
    the quit file appears, or after a minute at most so a lost test script
    cannot leave it running. */
class Runner : private juce::Timer, private juce::MouseListener
{
public:
    Runner (Panel& p, juce::Component& w, juce::File f) : panel (p), window (w), folder (std::move (f))
    {
        startTimer (50);
        juce::Desktop::getInstance().addGlobalMouseListener (this);
    }

    ~Runner() override { juce::Desktop::getInstance().removeGlobalMouseListener (this); }

private:
    /** Each button release the window has handled, numbered: the script sends
        its next input only once the last one has been taken. */
    void mouseUp (const juce::MouseEvent&) override { std::cout << "mouse up " << ++releases << "\n" << std::flush; }

    void timerCallback() override
    {
        ++ticks;
        if (panel.paints > 0 && panel.isShowing() && window.getPeer() != nullptr)
        {
            if (const auto places = panel.places(); places != written)
            {
                written = places;
                (void) folder.getChildFile ("window-ready.txt").replaceWithText (places, false, false, "\n");
                std::cout << "window shown at " << window.getScreenBounds().toString() << "\n" << std::flush;
            }
        }

        // What the test script waits for before its next step.
        if (written.isNotEmpty())
        {
            if (panel.typing() != wasTyping)
            {
                wasTyping = ! wasTyping;
                std::cout << (wasTyping ? "field open" : "field closed") << "\n" << std::flush;
            }
            for (size_t i = 0; i < std::size (watchedIds); ++i)
                if (const auto text = panel.proc.params->getParameter (watchedIds[i])->getCurrentValueAsText(); text != shown[i])
                {
                    shown[i] = text;
                    std::cout << "now " << watchedIds[i] << " = " << text << "\n" << std::flush;
                }
            takePictureWhenAsked();
        }

        if (folder.getChildFile ("quit").exists() || ticks > 1200)
        {
            stopTimer();
            juce::JUCEApplication::quit();
        }
    }

    /** Asked, repaints the window; once that paint is done (a tick later, so
        it has reached the screen too), writes the panel's picture. */
    void takePictureWhenAsked()
    {
        const auto request = folder.getChildFile ("picture");
        if (paintsWhenAsked < 0 && request.exists())
        {
            paintsWhenAsked = panel.paints;
            panel.repaint();
            return;
        }
        if (paintsWhenAsked < 0 || panel.paints == paintsWhenAsked)
            return;

        const auto image = panel.createComponentSnapshot (panel.getLocalBounds());
        const auto file = folder.getChildFile ("window.png");
        (void) file.deleteFile();
        {
            juce::FileOutputStream out (file);
            juce::PNGImageFormat png;
            if (! out.openedOk() || ! png.writeImageToStream (image, out))
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
        }
        (void) request.deleteFile();
        paintsWhenAsked = -1;
        std::cout << "picture taken\n" << std::flush;
    }

    Panel& panel;
    juce::Component& window;
    const juce::File folder;
    int ticks = 0;
    int releases = 0;
    int paintsWhenAsked = -1;
    juce::String written;
    bool wasTyping = false;
    juce::String shown[3];
};

class WidgetWindowApp : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Brimlet widgets"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        folder = juce::File::getCurrentWorkingDirectory().getChildFile (commandLine.unquoted().trim());
        (void) folder.createDirectory();
        (void) folder.getChildFile ("quit").deleteFile();
        (void) folder.getChildFile ("picture").deleteFile();

        proc = std::make_unique<BrimletProcessor>();
        for (const char* id : watchedIds)
            gestures.push_back (std::make_unique<GestureCount> (*proc->params->getParameter (id)));

        panel = std::make_unique<Panel> (*proc);
        window = std::make_unique<juce::DocumentWindow> ("Brimlet widgets", vx::bg, 0);
        window->setUsingNativeTitleBar (true);
        window->setContentNonOwned (panel.get(), true);
        window->setTopLeftPosition (40, 40);
        window->setVisible (true);
        runner = std::make_unique<Runner> (*panel, *window, folder);
    }

    void shutdown() override
    {
        runner.reset();
        if (window != nullptr)
            window->clearContentComponent();
        window.reset();
        panel.reset();

        for (size_t i = 0; i < std::size (watchedIds); ++i)
            std::cout << watchedIds[i] << " = " << proc->params->getParameter (watchedIds[i])->getCurrentValueAsText() << " ("
                      << gestures[i]->begun << " gestures)\n";
        gestures.clear();
        proc.reset();
    }

private:
    juce::File folder;
    std::unique_ptr<BrimletProcessor> proc;
    std::vector<std::unique_ptr<GestureCount>> gestures;
    std::unique_ptr<Panel> panel;
    std::unique_ptr<juce::DocumentWindow> window;
    std::unique_ptr<Runner> runner;
};
} // namespace

START_JUCE_APPLICATION (WidgetWindowApp)
