// The built plug-in's window opened through JUCE's plug-in hosting, for the
// tests under Xvfb:
//
//   brimlet_hosted_window <plug-in> <folder>            shows the window
//   brimlet_hosted_window <plug-in> <folder> cycles N   opens and closes it N times
//   brimlet_hosted_window <plug-in> <folder> plain N    the same with an empty
//                                                       800 x 624 component in its place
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

#include "HostedPluginApp.h"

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
    Runner (juce::AudioPluginInstance& p, juce::File f, int c, bool empty)
        : plugin (p), folder (std::move (f)), cycles (c), plain (empty)
    {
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
            hosted::writeWindowReady (folder, *editor);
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
        window = hosted::showInWindow ("Brimlet hosted", plain ? *stand : static_cast<juce::Component&> (*editor));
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
        juce::JUCEApplication::quit();
    }

    juce::AudioPluginInstance& plugin;
    const juce::File folder;
    const int cycles;
    const bool plain;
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

class HostedWindowApp : public hosted::PluginApp
{
public:
    HostedWindowApp()
        : PluginApp ("Brimlet hosted", "brimlet_hosted_window <plug-in> <folder> [cycles|plain N]", 2, 512)
    {
    }

private:
    void prepareFolder (const juce::File& folder) override { (void) folder.getChildFile ("quit").deleteFile(); }

    std::unique_ptr<juce::Timer> start (juce::AudioPluginInstance& plugin, const juce::File& folder,
                                        const juce::StringArray& args) override
    {
        const bool plain = args.size() >= 4 && args[2] == "plain";
        const int cycles = args.size() >= 4 && (args[2] == "cycles" || plain) ? args[3].getIntValue() : 0;
        return std::make_unique<Runner> (plugin, folder, cycles, plain);
    }
};
} // namespace

START_JUCE_APPLICATION (HostedWindowApp)
