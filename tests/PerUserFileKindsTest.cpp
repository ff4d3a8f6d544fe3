// Per-user files that are not files: a FIFO, a folder or a link to a FIFO in
// place of the settings, the voice profile or a user preset. Each counts as
// missing, and at once: a reader blocked on a FIFO would hang every host
// that scans or loads the plug-in.

#include "core/Settings.h"
#include "core/VoiceProfile.h"
#include "support/ProbedProcessor.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using pelto::Settings;
using pelto::VoiceProfile;
using testing_support::ProbedProcessor;

namespace
{
enum class Kind
{
    fifo,
    folder,
    linkToFifo
};

const char* nameOf (Kind kind)
{
    switch (kind)
    {
        case Kind::fifo: return "a FIFO";
        case Kind::folder: return "a folder";
        case Kind::linkToFifo: return "a link to a FIFO";
    }
    return "?";
}

/** Puts `kind` where `file` belongs; returns the FIFO made, if any. */
juce::File plant (const juce::File& file, Kind kind)
{
    EXPECT_TRUE (file.getParentDirectory().createDirectory());
    const auto path = file.getFullPathName();
    switch (kind)
    {
        case Kind::folder:
            EXPECT_TRUE (file.createDirectory());
            return {};
        case Kind::fifo:
            EXPECT_EQ (::mkfifo (path.toRawUTF8(), 0600), 0);
            return file;
        case Kind::linkToFifo:
        {
            const auto target = file.getSiblingFile ("elsewhere.fifo");
            EXPECT_EQ (::mkfifo (target.getFullPathName().toRawUTF8(), 0600), 0);
            EXPECT_EQ (::symlink (target.getFullPathName().toRawUTF8(), path.toRawUTF8()), 0);
            return target;
        }
    }
    return {};
}

/** Runs `load` here while a watchdog waits for it. A load still running after
    5 s is taken to be stuck on the FIFO: the watchdog opens the FIFO's write
    end and closes it again until the load is done (a blocked reader then sees
    the end of the file), so a regression fails instead of hanging. True when
    the load needed no rescue. */
bool loadsWithoutBlocking (const std::function<void()>& load, const juce::File& fifo)
{
    std::atomic<bool> done { false }, rescued { false };
    std::thread watchdog ([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);
        while (! done.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));

        while (! done.load())
        {
            rescued = true;
            if (fifo != juce::File())
            {
                const int fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close (fd);
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
    });

    load();
    done = true;
    watchdog.join();
    return ! rescued.load();
}

float voiceDefaultOf (const ProbedProcessor& proc)
{
    auto& p = proc.param ("voix_hz");
    return p.convertFrom0to1 (p.getDefaultValue());
}

constexpr float kDefaultVoiceHz = 196.6f;
constexpr Kind kKinds[] = { Kind::fifo, Kind::folder, Kind::linkToFifo };
} // namespace

TEST (PerUserFileKinds, SettingsReadAsDefaults)
{
    for (const auto kind : kKinds)
    {
        SCOPED_TRACE (nameOf (kind));
        testing_support::TempHome home;
        const auto fifo = plant (Settings::file(), kind);

        int theme = -1;
        bool french = true;
        EXPECT_TRUE (loadsWithoutBlocking ([&] {
            theme = Settings::theme();
            french = Settings::french();
        }, fifo));
        EXPECT_EQ (theme, 0);
        EXPECT_FALSE (french);
    }
}

TEST (PerUserFileKinds, VoiceProfileCountsAsMissing)
{
    for (const auto kind : kKinds)
    {
        SCOPED_TRACE (nameOf (kind));
        {
            // The parameter layout reads the profile: a new processor, as a
            // host makes while scanning, gets the default voice.
            testing_support::TempHome home;
            const auto fifo = plant (VoiceProfile::file(), kind);
            float pitch = 0.0f, layoutDefault = 0.0f;
            EXPECT_TRUE (loadsWithoutBlocking ([&] {
                pitch = VoiceProfile::readPitch();
                ProbedProcessor proc;
                layoutDefault = voiceDefaultOf (proc);
            }, fifo));
            EXPECT_FLOAT_EQ (pitch, kDefaultVoiceHz);
            EXPECT_FLOAT_EQ (layoutDefault, kDefaultVoiceHz);
        }
        {
            // Missing, so the old profile is read in its place.
            testing_support::TempHome home;
            const auto fifo = plant (VoiceProfile::file(), kind);
            ASSERT_TRUE (VoiceProfile::legacyFile().getParentDirectory().createDirectory());
            ASSERT_TRUE (VoiceProfile::legacyFile().replaceWithText (R"({"voix_hz": 300})"));
            float pitch = 0.0f;
            EXPECT_TRUE (loadsWithoutBlocking ([&] { pitch = VoiceProfile::readPitch(); }, fifo));
            EXPECT_FLOAT_EQ (pitch, 300.0f);
        }
        {
            testing_support::TempHome home;
            const auto fifo = plant (VoiceProfile::legacyFile(), kind);
            float pitch = 0.0f;
            EXPECT_TRUE (loadsWithoutBlocking ([&] { pitch = VoiceProfile::readPitch(); }, fifo));
            EXPECT_FLOAT_EQ (pitch, kDefaultVoiceHz) << "the old profile";
        }
    }
}

TEST (PerUserFileKinds, UserPresetIsNeitherListedNorLoaded)
{
    for (const auto kind : kKinds)
    {
        SCOPED_TRACE (nameOf (kind));
        testing_support::TempHome home;
        ProbedProcessor proc;
        const auto folder = home.tarven().getChildFile ("presets/Tarven Brimlet");
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (folder.getChildFile ("Real.json").replaceWithText (R"({"rev_mix": 0.9})"));
        const auto special = folder.getChildFile ("Special.json");
        const auto fifo = plant (special, kind);

        proc.setUnit ("rev_mix", 0.4f);
        const auto before = proc.values();
        juce::StringArray listed;
        ProbedProcessor::PresetImport imported;
        EXPECT_TRUE (loadsWithoutBlocking ([&] {
            listed = proc.userPresets ("");
            proc.loadUserPreset ("Special", "");
            imported = proc.importPreset (special);
        }, fifo));

        EXPECT_EQ (listed.joinIntoString ("|"), "Real");
        EXPECT_EQ (proc.loadedCalls, 0);
        EXPECT_TRUE (testing_support::sameValues (proc.values(), before));
        EXPECT_EQ (imported.outcome, ProbedProcessor::PresetImport::Outcome::notPreset);
    }
}
