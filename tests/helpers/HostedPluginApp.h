#pragma once

// What the programs that open the built plug-in through JUCE's hosting for the
// tests under Xvfb share: loading it from the command line, its window on the
// screen, and the file that tells the test where the window is.

#include "tools/hosting/PluginLoader.h"

#include <iostream>
#include <memory>

namespace hosted
{
/** A window on the screen at (40, 40) showing the content, which it does not own. */
inline std::unique_ptr<juce::DocumentWindow> showInWindow (const juce::String& title, juce::Component& content)
{
    auto window = std::make_unique<juce::DocumentWindow> (title, juce::Colours::black, 0);
    window->setUsingNativeTitleBar (true);
    window->setContentNonOwned (&content, true);
    window->setTopLeftPosition (40, 40);
    window->setVisible (true);
    return window;
}

/** Writes window-ready.txt ("editor x y w h", the editor's place on the screen) into the folder. */
inline void writeWindowReady (const juce::File& folder, const juce::Component& editor)
{
    const auto b = editor.getScreenBounds();
    folder.getChildFile ("window-ready.txt")
        .replaceWithText ("editor " + juce::String (b.getX()) + " " + juce::String (b.getY()) + " "
                          + juce::String (b.getWidth()) + " " + juce::String (b.getHeight()) + "\n");
}

/** The application around a hosted plug-in: `<plug-in> <folder> ...` on the
    command line; loads the plug-in at 48 kHz, makes the folder, and hands both
    to start(), whose timer-driven runner lives until shutdown. Exits 2 on too
    few arguments, 1 when the plug-in does not load. */
class PluginApp : public juce::JUCEApplication
{
public:
    PluginApp (juce::String appName, juce::String usageLine, int minArguments, int samplesPerBlock)
        : name (std::move (appName)), usage (std::move (usageLine)), minArgs (minArguments), blockSize (samplesPerBlock)
    {
    }

    const juce::String getApplicationName() override { return name; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        const auto args = getCommandLineParameterArray();
        if (args.size() < minArgs)
        {
            std::cerr << "usage: " << usage << "\n";
            setApplicationReturnValue (2);
            quit();
            return;
        }
        const auto cwd = juce::File::getCurrentWorkingDirectory();
        const auto folder = cwd.getChildFile (args[1]);
        (void) folder.createDirectory();
        prepareFolder (folder);

        juce::String error;
        loaded = loader.load (cwd.getChildFile (args[0]).getFullPathName(), 48000.0, blockSize, error);
        if (loaded == nullptr)
        {
            std::cerr << "cannot load " << args[0] << ": " << error << "\n";
            setApplicationReturnValue (1);
            quit();
            return;
        }
        loaded->prepareToPlay (48000.0, blockSize);
        runner = start (*loaded, folder, args);
    }

    void shutdown() override
    {
        runner.reset();
        if (loaded != nullptr)
            loaded->releaseResources();
        loaded.reset();
    }

protected:
    /** Called on the folder before the plug-in loads, to clear what a last run left. */
    virtual void prepareFolder (const juce::File&) {}

    /** What runs the test once the plug-in is loaded and prepared. */
    virtual std::unique_ptr<juce::Timer> start (juce::AudioPluginInstance& plugin, const juce::File& folder,
                                                const juce::StringArray& args) = 0;

private:
    const juce::String name, usage;
    const int minArgs, blockSize;
    brimlet_tools::PluginLoader loader;
    std::unique_ptr<juce::AudioPluginInstance> loaded;
    std::unique_ptr<juce::Timer> runner;
};
} // namespace hosted
