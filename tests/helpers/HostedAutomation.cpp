// The built plug-in in JUCE's plug-in hosting with a running transport, for
// the automation test under Xvfb:
//
//   brimlet_hosted_automation <plug-in> <folder> <parameter id>
//
// Shows the window and writes window-ready.txt ("editor x y w h") into the
// folder once it has painted. An audio thread plays 480-sample blocks every
// 10 ms at 120 BPM. While the transport runs, the parameter (a 0..1 one) is
// read every 20 ms from the plug-in's own saved state, with the beat: the
// hosting side does not follow values the plug-in sets on its audio thread.
// Files the test creates in the folder drive it:
//   play    the transport starts at beat 0: the recording pass; prints
//           "playing" once the plug-in has played its first block of it
//   stop    the transport stops; prints the recording pass's value range and
//           "lane <id> <points>" for every lane the saved state holds, then
//           "lanes listed"
//   replay  the transport starts again at beat 0: the play-back pass; prints
//           "playing back" once it runs and "replayed" once it has gone past
//           the recording pass's last beat
//   quit    stops, compares the two passes and quits: prints "replay gap G
//           over N samples, range R" (largest difference of the play-back
//           values from the recorded ones at the same beats, and how far the
//           recorded values moved); fails unless the play-back follows.

#include "HostedPluginApp.h"
#include "tools/hosting/TransportPlayHead.h"

#include <atomic>
#include <iostream>
#include <vector>

namespace
{
struct Sample
{
    double beat;
    float value;
};

class Transport : public juce::Thread
{
public:
    explicit Transport (juce::AudioPluginInstance& p) : juce::Thread ("transport"), plugin (p)
    {
        head.sampleRate = 48000.0;
        head.playing = false;
        plugin.setPlayHead (&head);
    }

    ~Transport() override { stopThread (2000); }

    /** 0 stopped, 1 recording pass, 2 play-back pass; a new pass starts at beat 0. */
    void setPass (int p)
    {
        wanted = p;
    }

    void run() override
    {
        juce::AudioBuffer<float> buffer (juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), 480);
        juce::MidiBuffer midi;
        auto next = juce::Time::getMillisecondCounterHiRes();
        while (! threadShouldExit())
        {
            if (const int w = wanted.load(); w != pass)
            {
                pass = w;
                head.playing = pass != 0;
                if (pass != 0)
                    head.samplePosition = 0;
            }
            buffer.clear();
            plugin.processBlock (buffer, midi);
            if (pass != 0)
                head.advance (480);
            beat = head.ppqNow();
            passNow = pass;
            next += 10.0;
            const auto wait = next - juce::Time::getMillisecondCounterHiRes();
            if (wait > 0)
                juce::Thread::sleep ((int) wait);
        }
    }

    std::atomic<double> beat { 0.0 };
    std::atomic<int> passNow { 0 };

private:
    juce::AudioPluginInstance& plugin;
    brimlet_tools::TransportPlayHead head;
    std::atomic<int> wanted { 0 };
    int pass = 0;
};

/** The recorded value at a beat, between the two samples around it. */
float recordedAt (const std::vector<Sample>& pass, double beat)
{
    for (size_t i = 1; i < pass.size(); ++i)
        if (pass[i].beat >= beat)
        {
            const auto& a = pass[i - 1];
            const auto& b = pass[i];
            const double t = b.beat > a.beat ? (beat - a.beat) / (b.beat - a.beat) : 0.0;
            return a.value + (float) t * (b.value - a.value);
        }
    return pass.empty() ? 0.0f : pass.back().value;
}

class Runner : public juce::Timer
{
public:
    Runner (juce::AudioPluginInstance& p, juce::File f, juce::String id)
        : plugin (p), folder (std::move (f)), paramId (std::move (id)), transport (p)
    {
        editor.reset (plugin.createEditorIfNeeded());
        window = hosted::showInWindow ("Brimlet automation", *editor);
        transport.startThread();
        startTimer (20);
    }

    ~Runner() override
    {
        transport.stopThread (2000);
        window->clearContentComponent();
        window.reset();
        editor.reset();
    }

    void timerCallback() override
    {
        ++ticks;
        if (! written && ticks >= 10)
        {
            hosted::writeWindowReady (folder, *editor);
            written = true;
        }
        if (const int pass = transport.passNow.load(); pass != 0)
        {
            const double beat = transport.beat.load();
            const auto value = (float) stateValue();
            auto& samples = pass == 1 ? recorded : replayed;
            if (samples.empty())
                say (pass == 1 ? "playing" : "playing back");
            samples.push_back ({ beat, value });
            if (pass == 2 && ! saidReplayed && ! recorded.empty() && beat > recorded.back().beat)
            {
                say ("replayed");
                saidReplayed = true;
            }
        }
        if (take ("play"))
            transport.setPass (1);
        if (take ("stop"))
        {
            transport.setPass (0);
            printLanes();
        }
        if (take ("replay"))
            transport.setPass (2);
        if (take ("quit") || ticks > 3000)
            finish();
    }

private:
    static void say (const char* line) { std::cout << line << "\n" << std::flush; }

    bool take (const char* name)
    {
        auto f = folder.getChildFile (name);
        if (! f.exists())
            return false;
        (void) f.deleteFile();
        return true;
    }

    /** The plug-in's own saved state. */
    std::unique_ptr<juce::XmlElement> ownState()
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        // The VST3 host wraps the plug-in's own state in its component's block.
        if (xml != nullptr && xml->hasTagName ("VST3PluginState"))
            if (auto* component = xml->getChildByName ("IComponent"))
            {
                juce::MemoryBlock inner;
                if (inner.fromBase64Encoding (component->getAllSubText()))
                    xml = juce::AudioProcessor::getXmlFromBinary (inner.getData(), (int) inner.getSize());
            }
        return xml;
    }

    double stateValue()
    {
        if (auto xml = ownState())
            for (auto* p : xml->getChildWithTagNameIterator ("PARAM"))
                if (p->getStringAttribute ("id") == paramId)
                    return p->getDoubleAttribute ("value");
        return -1.0;
    }

    void printLanes()
    {
        float lo = 1.0e9f, hi = -1.0e9f;
        for (const auto& r : recorded)
        {
            lo = juce::jmin (lo, r.value);
            hi = juce::jmax (hi, r.value);
        }
        std::cout << "recording pass: " << recorded.size() << " samples, values " << lo << " to " << hi << "\n" << std::flush;
        auto xml = ownState();
        if (xml != nullptr)
            if (auto* lanes = xml->getChildByName ("AUTOREC"))
                for (auto* lane : lanes->getChildWithTagNameIterator ("LANE"))
                {
                    juce::MemoryBlock pts;
                    (void) pts.fromBase64Encoding (lane->getStringAttribute ("pts"));
                    std::cout << "lane " << lane->getStringAttribute ("id") << " " << pts.getSize() / 16 << "\n" << std::flush;
                }
        say ("lanes listed");
    }

    void finish()
    {
        stopTimer();
        transport.setPass (0);
        juce::Thread::sleep (50);
        int result = 1;
        {
            const auto& rec = recorded;
            const auto& back = replayed;
            float lo = 1.0e9f, hi = -1.0e9f, gap = 0.0f;
            int compared = 0;
            for (const auto& s : rec)
            {
                lo = juce::jmin (lo, s.value);
                hi = juce::jmax (hi, s.value);
            }
            // The first and last beat of the pass are left out: the move starts
            // and ends between blocks.
            const double end = rec.empty() ? 0.0 : rec.back().beat - 1.0;
            for (const auto& s : back)
                if (s.beat > 1.0 && s.beat < end)
                {
                    gap = juce::jmax (gap, std::abs (s.value - recordedAt (rec, s.beat)));
                    ++compared;
                }
            std::cout << "replay gap " << gap << " over " << compared << " samples, range " << hi - lo << "\n" << std::flush;
            result = compared > 50 && hi - lo > 0.1f && gap < 0.08f ? 0 : 1;
        }
        juce::JUCEApplication::getInstance()->setApplicationReturnValue (result);
        juce::JUCEApplication::quit();
    }

    juce::AudioPluginInstance& plugin;
    const juce::File folder;
    const juce::String paramId;
    Transport transport;
    std::vector<Sample> recorded, replayed;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::DocumentWindow> window;
    int ticks = 0;
    bool written = false;
    bool saidReplayed = false;
};

class HostedAutomationApp : public hosted::PluginApp
{
public:
    HostedAutomationApp()
        : PluginApp ("Brimlet automation", "brimlet_hosted_automation <plug-in> <folder> <parameter id>", 3, 480)
    {
    }

private:
    std::unique_ptr<juce::Timer> start (juce::AudioPluginInstance& plugin, const juce::File& folder,
                                        const juce::StringArray& args) override
    {
        return std::make_unique<Runner> (plugin, folder, args[2]);
    }
};
} // namespace

START_JUCE_APPLICATION (HostedAutomationApp)
