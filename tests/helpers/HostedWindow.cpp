// The built plug-in's window opened through JUCE's plug-in hosting, for the
// tests under Xvfb:
//
//   brimlet_hosted_window <plug-in> <folder>            shows the window
//   brimlet_hosted_window <plug-in> <folder> cycles N   opens and closes it N times
//   brimlet_hosted_window <plug-in> <folder> plain N    the same with an empty
//                                                       800 x 624 component in its place
//   brimlet_hosted_window <plug-in> <folder> play 0     shows the window, then plays
//                                                       the first 16 beats in a loop
//                                                       at 120 bpm
//
// Showing: once the window has painted, writes window-ready.txt ("editor x y w
// h", its place on the screen) into the folder, prints "bypass on/off" when
// the parameter changes, "<name> = <value>" when any other parameter's value
// changes after that, "<name> gesture begins/ends" for every change gesture
// the host sees, and quits when a file named quit appears there.
// Cycles: each window is put on the screen, lives a few timer ticks (every
// other one with bypass switched, so its fade runs while it closes) and is
// deleted; at the end prints "cycles N, heap growth B" (bytes still held by
// the process after the last cycle, compared with after the tenth). The
// display's own cost of a window is in the plain run's growth.
// Playing: once a file named listen appears, the audio runs on the timer,
// about as fast as the clock, through the plug-in, and every parameter value
// that changes is printed as "value <beat> <value> <name>" with the beat of
// the block that wrote it; at the quit the plug-in's state goes to state.bin.

#include "tools/hosting/PluginLoader.h"
#include "tools/hosting/TransportPlayHead.h"

#include <iostream>
#include <malloc.h>

namespace
{
/** Prints the change gestures the host sees, as they come. */
class GesturePrinter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GesturePrinter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GesturePrinter() override { parameter.removeListener (this); }

private:
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override
    {
        std::cout << parameter.getName (64) << " gesture " << (starting ? "begins" : "ends") << "\n" << std::flush;
    }

    juce::AudioProcessorParameter& parameter;
};

class Runner : public juce::Timer
{
public:
    Runner (juce::AudioPluginInstance& p, juce::File f, int c, bool empty, bool play)
        : plugin (p), folder (std::move (f)), cycles (c), plain (empty), playing (play)
    {
        if (playing)
        {
            plugin.setPlayHead (&transport);
            audio.setSize (juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), 512);
            last.resize ((size_t) plugin.getParameters().size(), -1.0f);
        }
        for (auto* parameter : plugin.getParameters())
            if (auto* ranged = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter); ranged != nullptr
                && ranged->getName (64).equalsIgnoreCase ("bypass"))
                bypass = parameter;
        if (bypass == nullptr)
            bypass = plugin.getBypassParameter();
        if (cycles == 0)
            for (auto* parameter : plugin.getParameters())
                gestures.push_back (std::make_unique<GesturePrinter> (*parameter));
        open();
        startTimer (cycles > 0 ? 5 : 50);
    }

    ~Runner() override { close(); }

    void timerCallback() override
    {
        ++ticks;
        if (cycles > 0)
            return cycleTick();

        if (! written && ticks >= 10 && editor != nullptr)
        {
            const auto b = editor->getScreenBounds();
            folder.getChildFile ("window-ready.txt")
                .replaceWithText ("editor " + juce::String (b.getX()) + " " + juce::String (b.getY()) + " "
                                  + juce::String (b.getWidth()) + " " + juce::String (b.getHeight()) + "\n");
            written = true;
            for (auto* parameter : plugin.getParameters())
                shownValues.add (parameter->getCurrentValueAsText());
        }
        if (written)
            for (int i = 0; i < shownValues.size(); ++i)
                if (auto* parameter = plugin.getParameters()[i]; parameter != bypass)
                    if (const auto text = parameter->getCurrentValueAsText(); text != shownValues[i])
                    {
                        shownValues.set (i, text);
                        std::cout << parameter->getName (64) << " = " << text << "\n" << std::flush;
                    }
        if (playing)
            play();
        if (bypass != nullptr)
            if (const bool on = bypass->getValue() > 0.5f; on != shownBypass)
            {
                shownBypass = on;
                std::cout << "bypass " << (on ? "on" : "off") << "\n" << std::flush;
            }
        if (folder.getChildFile ("quit").exists() || ticks > 2400)
            quit();
    }

private:
    /** About 50 ms of audio in 512-sample blocks; the song loops over its first 16 beats. */
    void play()
    {
        // Until then the message thread is left to the window: the test's
        // real input would otherwise queue behind the audio.
        if (! folder.getChildFile ("listen").exists())
            return;
        for (int i = 0; i < 5; ++i)
        {
            if (transport.ppqNow() >= 16.0)
                transport.samplePosition = 0;
            const auto beat = transport.ppqNow();
            juce::MidiBuffer midi;
            audio.clear();
            plugin.processBlock (audio, midi);
            transport.advance (512);

            const auto& params = plugin.getParameters();
            for (int k = 0; k < params.size() && (size_t) k < last.size(); ++k)
                if (const float v = params[k]->getValue(); v != last[(size_t) k])
                {
                    last[(size_t) k] = v;
                    std::cout << "value " << beat << " " << v << " " << params[k]->getName (64) << "\n";
                }
        }
        std::cout << std::flush;
    }

    void open()
    {
        if (plain)
        {
            stand = std::make_unique<juce::Component>();
            stand->setSize (800, 624);
        }
        else
        {
            editor.reset (plugin.createEditorIfNeeded());
            if (editor == nullptr)
            {
                std::cout << "no editor\n";
                quit();
                return;
            }
        }
        window = std::make_unique<juce::DocumentWindow> ("Brimlet hosted", juce::Colours::black, 0);
        window->setUsingNativeTitleBar (true);
        window->setContentNonOwned (plain ? stand.get() : editor.get(), true);
        window->setTopLeftPosition (40, 40);
        window->setVisible (true);
    }

    void close()
    {
        if (window != nullptr)
            window->clearContentComponent();
        window.reset();
        editor.reset();
        stand.reset();
    }

    void cycleTick()
    {
        const int phase = ticks % 4;
        if (phase == 1 && bypass != nullptr && done % 2 == 1)
            bypass->setValueNotifyingHost (bypass->getValue() > 0.5f ? 0.0f : 1.0f);
        if (phase != 3)
            return;
        close();
        if (++done == 10)
            heapAfterTen = mallinfo2().uordblks;
        if (done >= cycles)
        {
            std::cout << "cycles " << done << ", heap growth "
                      << (long long) mallinfo2().uordblks - (long long) heapAfterTen << "\n" << std::flush;
            quit();
            return;
        }
        open();
    }

    void quit()
    {
        stopTimer();
        if (playing)
        {
            juce::MemoryBlock state;
            plugin.getStateInformation (state);
            (void) folder.getChildFile ("state.bin").replaceWithData (state.getData(), state.getSize());
        }
        juce::JUCEApplication::quit();
    }

    juce::AudioPluginInstance& plugin;
    const juce::File folder;
    const int cycles;
    const bool plain;
    const bool playing;
    brimlet_tools::TransportPlayHead transport;
    juce::AudioBuffer<float> audio;
    std::vector<float> last;
    juce::AudioProcessorParameter* bypass = nullptr;
    std::vector<std::unique_ptr<GesturePrinter>> gestures;
    juce::StringArray shownValues;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::Component> stand;
    std::unique_ptr<juce::DocumentWindow> window;
    int ticks = 0, done = 0;
    size_t heapAfterTen = 0;
    bool written = false, shownBypass = false;
};

class HostedWindowApp : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Brimlet hosted"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        const auto args = getCommandLineParameterArray();
        if (args.size() < 2)
        {
            std::cerr << "usage: brimlet_hosted_window <plug-in> <folder> [cycles|plain N]\n";
            setApplicationReturnValue (2);
            quit();
            return;
        }
        const auto cwd = juce::File::getCurrentWorkingDirectory();
        const auto folder = cwd.getChildFile (args[1]);
        (void) folder.createDirectory();
        (void) folder.getChildFile ("quit").deleteFile();
        const bool plain = args.size() >= 4 && args[2] == "plain";
        const int cycles = args.size() >= 4 && (args[2] == "cycles" || plain) ? args[3].getIntValue() : 0;
        const bool play = args.size() >= 3 && args[2] == "play";

        juce::String error;
        plugin = loader.load (cwd.getChildFile (args[0]).getFullPathName(), 48000.0, 512, error);
        if (plugin == nullptr)
        {
            std::cerr << "cannot load " << args[0] << ": " << error << "\n";
            setApplicationReturnValue (1);
            quit();
            return;
        }
        plugin->prepareToPlay (48000.0, 512);
        runner = std::make_unique<Runner> (*plugin, folder, cycles, plain, play);
    }

    void shutdown() override
    {
        runner.reset();
        if (plugin != nullptr)
            plugin->releaseResources();
        plugin.reset();
    }

private:
    brimlet_tools::PluginLoader loader;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<Runner> runner;
};
} // namespace

START_JUCE_APPLICATION (HostedWindowApp)
