// The offline renderer as a user runs it: its help, its refusal of bad
// arguments (with nothing written), the LV2 bundle it is named being the one
// it loads, and parameter values in their own units reaching the plug-in.

#include "core/Processor.h"
#include "support/Sound.h"
#include "support/TempHome.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using testing_support::Signal;

// The -1 stays when the renderer could not be started, so a run that never happened cannot pass
// for a success.
struct Run
{
    int exitCode = -1;
    juce::String text;
};

/** Runs the renderer; `streams` picks what is captured (stdout, stderr or both). */
Run render (const juce::StringArray& args, int streams = juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr)
{
    // Each array element reaches the renderer as one argument, so paths with spaces need no
    // quoting.
    juce::StringArray command { BRIMLET_RENDER };
    command.addArray (args);
    juce::ChildProcess child;
    if (! child.start (command, streams))
        return {};
    Run run;
    // Reading comes before waiting: it drains the pipe until the child closes it, and a child with
    // much to say would otherwise block on a full pipe and never finish. The 60 seconds below
    // therefore start only once the output has ended.
    run.text = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    // The exit code means something only after the process has ended.
    run.exitCode = (int) child.getExitCode();
    return run;
}

// The first channel sets the length for all, so there must be at least one and none may be
// shorter. The old file is deleted first because a `FileOutputStream` opens an existing file at
// its end and would append.
void writeWav (const juce::File& file, const std::vector<Signal>& channels, double rate = 48000.0)
{
    (void) file.deleteFile();
    juce::AudioBuffer<float> buffer ((int) channels.size(), (int) channels[0].size());
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        buffer.copyFrom (ch, 0, channels[(size_t) ch].data(), buffer.getNumSamples());
    juce::WavAudioFormat wav;
    // The writer takes over the stream, and its destruction on return completes the file. At 32
    // bits JUCE stores floats, so the noise is not rounded to integer steps.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), rate, (unsigned) buffer.getNumChannels(), 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
}

/** The left channel of a WAV file; empty when it cannot be read. */
Signal readLeft (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // `release` hands the stream to the reader; the `true` has it deleted if no reader can be made
    // from it.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return Signal (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
}

/** A copy of the built LV2 bundle in `folder`, optionally broken (an empty
    binary) and renamed, or declaring another URI. */
juce::File copyBundle (const juce::File& folder, const juce::String& bundleName, bool broken,
                       const juce::String& pluginName = "Brimlet", const juce::String& uri = {})
{
    // The built bundle is only read; every change goes into the copy.
    const juce::File built (BRIMLET_LV2_BUNDLE);
    const auto bundle = folder.getChildFile (bundleName);
    EXPECT_TRUE (bundle.createDirectory());
    for (const auto& file : built.findChildFiles (juce::File::findFiles, false))
    {
        const auto target = bundle.getChildFile (file.getFileName());
        if (file.getFileExtension() != ".ttl")
        {
            // The broken copy keeps a file under the binary's name but with no content, so the
            // bundle looks whole until something tries to load it.
            EXPECT_TRUE (broken ? target.create().wasOk() : file.copyFileTo (target));
            continue;
        }
        // The text replaced must match the built description to the letter, or the copy silently
        // keeps its old name.
        auto text = file.loadFileAsString().replace ("doap:name \"Brimlet\"", "doap:name \"" + pluginName + "\"");
        // Without a URI the copy goes on declaring the built plug-in's own, and so competes with
        // it for the same identity.
        if (uri.isNotEmpty())
            text = text.replace (BRIMLET_LV2_URI, uri);
        EXPECT_TRUE (target.replaceWithText (text));
    }
    return bundle;
}

// Each test gets a work folder holding one second of stereo input, with different noise on each
// side. `out.wav` does not exist until a test or the renderer writes it.
class RenderTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (work.createDirectory());
        writeWav (input, { testing_support::noise (48000, 0.3f, 7), testing_support::noise (48000, 0.3f, 8) });
    }

    void TearDown() override { (void) work.deleteRecursively(); }

    // Every option is followed directly by its value; the test of bad arguments relies on this to
    // swap a value in place.
    juce::StringArray basic (const juce::String& plugin = BRIMLET_LV2_BUNDLE) const
    {
        return { "--plugin", plugin, "--in", input.getFullPathName(), "--out", output.getFullPathName(), "--tail", "0.2" };
    }

    // These are initialised in this order, each path being built from the member before it.
    testing_support::TempHome home;
    juce::File work = home.home().getChildFile ("render");
    juce::File input = work.getChildFile ("in.wav");
    juce::File output = work.getChildFile ("out.wav");
};
} // namespace

// Two runs, each capturing one stream, show that the help goes to stdout and that stderr stays
// empty.
TEST_F (RenderTool, HelpListsTheOptionsAndEveryParameterOnStandardOutput)
{
    const auto help = render ({ "--help" }, juce::ChildProcess::wantStdOut);
    EXPECT_EQ (help.exitCode, 0);
    for (const char* option : { "--plugin", "--in", "--out", "--block", "--tempo", "--tail", "--param", "--help" })
        EXPECT_TRUE (help.text.contains (option)) << option;
    EXPECT_TRUE (render ({ "--help" }, juce::ChildProcess::wantStdErr).text.isEmpty()) << "help goes to stdout";

    // A line per parameter, opening with its ID and name.
    const auto lines = juce::StringArray::fromLines (help.text);
    // The list of parameters comes from the processor itself, so a new parameter that the help
    // leaves out fails here without a change to this test.
    const BrimletProcessor reference;
    for (auto* p : reference.getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        const auto id = ranged->getParameterID();
        int found = -1;
        // The search stops at the first match. The space after the ID keeps a short one such as
        // `mix` from matching a longer one that begins with it.
        for (int i = 0; i < lines.size() && found < 0; ++i)
            if (lines[i].trim().startsWith (id + " "))
                found = i;
        ASSERT_GE (found, 0) << id << " is not listed";
        EXPECT_TRUE (lines[found].contains (ranged->getName (100))) << lines[found];
    }

    // Units and ranges as the parameter holds them.
    const struct
    {
        const char* id;
        const char* shows;
    } expected[] = {
        { "sortie", "-12 .. 12 dB" },       { "rev_time", "0.3 .. 6 s" },  { "space_width", "0 .. 150 %" },
        { "mix", "0 .. 1 (a fraction" },     { "bypass", "0 (off) or 1 (on)" },
        { "dly_time", "2 = 1/8 dotted" },    { "rev_size", "0.3 .. 1.6 (no unit)" },
    };
    for (const auto& e : expected)
    {
        // Cuts out the rest of the parameter's line after its ID. If the ID is not there the
        // result is empty, and the check below fails.
        const auto line = help.text.fromFirstOccurrenceOf (juce::String ("  ") + e.id + " ", false, false)
                              .upToFirstOccurrenceOf ("\n", false, false);
        EXPECT_TRUE (line.contains (e.shows)) << e.id << ": " << line;
    }
}

// Each case adds one fault to a command that is otherwise complete, then checks the exit code, the
// message on stderr, and that the files are as they were.
TEST_F (RenderTool, BadArgumentsAreRefusedAndWriteNothing)
{
    const auto sixChannels = work.getChildFile ("six.wav");
    writeWav (sixChannels, std::vector<Signal> (6, testing_support::noise (4800, 0.3f, 9)));
    // With a file already at the output path, a renderer that opened or emptied it before checking
    // its arguments would be caught.
    ASSERT_TRUE (output.replaceWithText ("an earlier output"));

    const struct
    {
        juce::StringArray extra;
        const char* says;
    } cases[] = {
        { { "--param", "Mix=abc" }, "\"abc\" is not a number" },
        { { "--param", "Mix" }, "expected <ID or name>=<value>" },
        { { "--param", "Mix=2" }, "outside 0 .. 1" },
        { { "--param", "Output=-13" }, "outside -12 .. 12 dB" },
        { { "--param", "Nothing=1" }, "no parameter \"Nothing\"" },
        { { "--param", "dly_time=2.5" }, "not a whole number" },
        { { "--param", "bypass=0.5" }, "not a whole number" },
        { { "--bogus", "1" }, "unknown option --bogus" },
        { { "stray" }, "unexpected argument \"stray\"" },
        { { "--block", "0" }, "--block 0:" },
        { { "--block", "abc" }, "--block abc:" },
        { { "--block", "256.5" }, "--block 256.5:" },
        { { "--tempo", "-120" }, "--tempo -120:" },
        { { "--tempo", "fast" }, "--tempo fast:" },
        { { "--tail", "-1" }, "--tail -1:" },
        { { "--tail", "nan" }, "--tail nan:" },
        { { "--tail" }, "--tail needs a value" },
        { { "--in", sixChannels.getFullPathName() }, "has 6 channels" },
        { { "--in", work.getChildFile ("missing.wav").getFullPathName() }, "cannot read" },
        { { "--plugin", work.getChildFile ("Missing.lv2").getFullPathName() }, "no such bundle" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.extra.joinIntoString (" "));
        auto args = basic();
        // A repeated option replaces the basic one, so that each case holds one fault.
        const auto& key = c.extra[0];
        // `--block 0` is not among the basic arguments and is appended, while `--in` has its value
        // replaced. The lone `--tail` has one element, so it goes at the very end, where nothing
        // follows it as a value.
        if (args.contains (key) && c.extra.size() == 2)
            args.set (args.indexOf (key) + 1, c.extra[1]);
        else
            args.addArray (c.extra);

        const auto run = render (args, juce::ChildProcess::wantStdErr);
        EXPECT_NE (run.exitCode, 0);
        EXPECT_TRUE (run.text.contains (c.says)) << run.text;
        EXPECT_EQ (output.loadFileAsString(), "an earlier output");
        // The three are `in.wav`, `six.wav` and `out.wav`; a temporary file left behind would be a
        // fourth.
        EXPECT_EQ (work.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3) << "no other file appears";
    }

    // Built by hand, since `basic` always includes `--out`.
    const auto noOut = render ({ "--plugin", BRIMLET_LV2_BUNDLE, "--in", input.getFullPathName() }, juce::ChildProcess::wantStdErr);
    EXPECT_NE (noOut.exitCode, 0);
    EXPECT_TRUE (noOut.text.contains ("--out is missing")) << noOut.text;
}

// Three copies can answer to the plug-in's URI during this test: the built one, the stale one and
// the installed one. Their names differ, so the renderer's `plugin:` line tells which was loaded.
TEST_F (RenderTool, NamedLv2BundleIsTheOneLoadedWithoutWarnings)
{
    // The user's folder holds an older copy of the plug-in, broken here, and
    // another plug-in; LV2_PATH points there too.
    const auto userFolder = home.home().getChildFile (".lv2");
    ASSERT_TRUE (userFolder.createDirectory());
    copyBundle (userFolder, "Brimlet.lv2", true, "Stale Brimlet");
    copyBundle (userFolder, "Other.lv2", true, "Other", "https://tarven.example/plugins/other");
    // Kept so that it can be put back at the end; the variable belongs to the whole test process
    // and each renderer started from it inherits the value.
    const auto oldPath = juce::SystemStats::getEnvironmentVariable ("LV2_PATH", {});
    ::setenv ("LV2_PATH", userFolder.getFullPathName().toRawUTF8(), 1);

    const auto named = render (basic());
    EXPECT_EQ (named.exitCode, 0) << named.text;
    // The name follows the two spaces directly, so "Stale Brimlet" would not match.
    EXPECT_TRUE (named.text.contains ("plugin:  Brimlet (LV2)")) << named.text;
    EXPECT_FALSE (named.text.containsIgnoreCase ("warning")) << named.text;
    EXPECT_TRUE (output.existsAsFile());

    // Named in the user's folder itself, next to another bundle: read once, quietly.
    const auto staleCopy = userFolder.getChildFile ("Brimlet.lv2");
    // The stale bundle goes first so that the working copy takes its path with nothing left of it.
    // `staleCopy` is only a path and from here on names the working copy.
    ASSERT_TRUE (staleCopy.deleteRecursively());
    copyBundle (userFolder, "Brimlet.lv2", false, "Installed Brimlet");
    const auto installed = render (basic (staleCopy.getFullPathName()));
    EXPECT_EQ (installed.exitCode, 0) << installed.text;
    EXPECT_TRUE (installed.text.contains ("plugin:  Installed Brimlet (LV2)")) << installed.text;
    EXPECT_FALSE (installed.text.containsIgnoreCase ("warning")) << installed.text;

    // By its URI the installed copy is found.
    const auto byUri = render (basic (BRIMLET_LV2_URI));
    EXPECT_EQ (byUri.exitCode, 0) << byUri.text;
    EXPECT_TRUE (byUri.text.contains ("plugin:  Installed Brimlet (LV2)")) << byUri.text;

    // An empty value is treated as not having been set, so the variable is removed rather than
    // left empty.
    if (oldPath.isNotEmpty())
        ::setenv ("LV2_PATH", oldPath.toRawUTF8(), 1);
    else
        ::unsetenv ("LV2_PATH");
}

TEST_F (RenderTool, ParameterValuesAreInTheirOwnUnits)
{
    const auto in = readLeft (input);
    const size_t settled = 12000;   // past the ramps from the defaults to the values set
    // Dividing by the input's level over the same samples cancels the loudness of the noise.
    // Stopping at `in.size()` leaves out the tail, where the input has nothing to compare with.
    const auto gainDb = [&] (const Signal& out) {
        return testing_support::toDb (testing_support::rms (out, settled, in.size()) / testing_support::rms (in, settled, in.size()));
    };
    // Subtracting the input leaves the effects alone, provided the dry voice comes through at
    // unity gain and in step with the input at every Mix used here.
    const auto wetRms = [&] (const Signal& out) {
        Signal wet (in.size());
        for (size_t i = 0; i < in.size() && i < out.size(); ++i)
            wet[i] = out[i] - in[i];
        return testing_support::rms (wet, settled, in.size());
    };

    for (const char* plugin : { BRIMLET_VST3_BUNDLE, BRIMLET_LV2_BUNDLE })
    {
        SCOPED_TRACE (plugin);
        // Every run writes the same output file, so the samples are read into memory before the
        // next run replaces them.
        const auto withParams = [&] (juce::StringArray params) {
            auto args = basic (plugin);
            for (const auto& p : params)
                args.addArray ({ "--param", p });
            const auto run = render (args);
            EXPECT_EQ (run.exitCode, 0) << run.text;
            return readLeft (output);
        };

        // Output in dB, by name and by ID; with Mix at 0 the dry voice alone.
        EXPECT_NEAR (gainDb (withParams ({ "Output=-6", "Mix=0" })), -6.0, 0.05);
        EXPECT_NEAR (gainDb (withParams ({ "sortie=4.5", "mix=0" })), 4.5, 0.05);

        // Mix as a fraction: 0.5 gives half the effects of 1.
        const auto full = wetRms (withParams ({ "Mix=1" }));
        const auto half = wetRms (withParams ({ "Mix=0.5" }));
        // Rules out near silence, for which the ratio below would mean nothing.
        EXPECT_GT (full, 0.01);
        EXPECT_NEAR (half / full, 0.5, 0.01);
    }
}
