// Feeds arbitrary bytes to the preset readers as a stored user preset and as
// a file chosen for import, on a real processor. Aborts when a parameter ends
// up outside 0..1, when a refused import leaves a file behind, or when an
// imported copy cannot be read back.

#include "core/JsonFile.h"
#include "core/PresetFile.h"
#include "core/Processor.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
struct Rig
{
    juce::File root;
    std::unique_ptr<BrimletProcessor> processor;
};

Rig& rig()
{
    static Rig r;
    return r;
}

void require (bool condition, const char* what)
{
    if (! condition)
    {
        fprintf (stderr, "broken invariant: %s\n", what);
        std::abort();
    }
}

void requireParametersInRange (const BrimletProcessor& processor)
{
    for (const auto* param : processor.getParameters())
    {
        const auto value = param->getValue();
        require (std::isfinite (value) && value >= 0.0f && value <= 1.0f, "parameter outside 0..1");
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Every per-user file of the run goes to a temporary folder.
    auto& r = rig();
    r.root = juce::File::createTempFile ("brimlet-fuzz");
    (void) r.root.getChildFile ("config").createDirectory();
    ::setenv ("HOME", r.root.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", r.root.getChildFile ("config").getFullPathName().toRawUTF8(), 1);

    r.processor = std::make_unique<BrimletProcessor>();

    // Registered after everything the processor set up, so it runs first.
    std::atexit ([] {
        rig().processor.reset();
        (void) rig().root.deleteRecursively();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = *rig().processor;
    const auto folder = processor.userPresetDir ("");
    (void) folder.createDirectory();

    // The bytes as a stored user preset.
    require (folder.getChildFile ("fuzz.json").replaceWithData (data, size), "could not write the input");
    processor.loadUserPreset ("fuzz", "");
    requireParametersInRange (processor);

    // The same bytes as a file picked for import, from outside the folder.
    const auto picked = rig().root.getChildFile ("picked.json");
    require (picked.replaceWithData (data, size), "could not write the input");
    const auto filesBefore = folder.getNumberOfChildFiles (juce::File::findFiles);
    const auto result = processor.importPreset (picked);
    requireParametersInRange (processor);

    using Outcome = pelto::ProcessorBase::PresetImport::Outcome;
    if (result.outcome == Outcome::imported)
    {
        const auto copy = pelto::PresetFile::fileIn (folder, result.name);
        require (copy.getParentDirectory() == folder, "import wrote outside the preset folder");
        require (pelto::JsonFile::readObject (copy).getDynamicObject() != nullptr, "imported copy unreadable");
        require (folder.getNumberOfChildFiles (juce::File::findFiles) == filesBefore + 1, "import replaced a preset");
    }
    else
    {
        require (folder.getNumberOfChildFiles (juce::File::findFiles) == filesBefore, "refused import wrote a file");
    }

    (void) folder.deleteRecursively();
    return 0;
}
