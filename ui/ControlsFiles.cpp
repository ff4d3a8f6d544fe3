// The preset box's file actions: save under a name, export to a file, import
// a file into the user presets. The files themselves are the processor's.

#include "ui/Controls.h"

#include "core/PresetFile.h"
#include "ui/Txt.h"

namespace pelto::ui
{
namespace
{
const Txt cantWrite { "Could not write this file.", "Impossible d'\xc3\xa9" "crire ce fichier." };

juce::File desktop()
{
    return juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
}
} // namespace

void Controls::showMessage (PresetDialogs::Icon icon, const juce::String& title, const juce::String& message)
{
    dialogs->showMessage (presetBox, icon, title, message);
}

void Controls::askSavePreset()
{
    PresetDialogs::NameRequest request;
    request.title = t ("Save my preset", "Enregistrer mon preset");
    request.message = t ("All current settings of the plugin will be kept under this name.",
                         "Tous les r\xc3\xa9glages actuels du plugin seront gard\xc3\xa9s sous ce nom.");
    request.label = t ("Name", "Nom");
    request.text = processor.userPreset;
    request.saveText = t ("Save", "Enregistrer");
    request.cancelText = t ("Cancel", "Annuler");

    juce::WeakReference<Controls> bar (this);
    dialogs->askName (presetBox, request, [bar] (int result, const juce::String& typed) {
        if (bar != nullptr)
            bar->saveAnswered (result, typed);
    });
}

void Controls::saveAnswered (int result, const juce::String& typed)
{
    // A name with no legal character is no name: nothing is written, nothing said.
    if (result == 1 && PresetFile::legalName (typed).isNotEmpty())
    {
        // The processor selects the name of the file it wrote.
        if (processor.saveUserPreset (typed, {}, {}))
            userList.refresh (true);
        else
            showMessage (PresetDialogs::Icon::warning, t ("Save my preset", "Enregistrer mon preset"),
                         t (cantWrite.en, cantWrite.fr));
    }
    syncPresets (true);
    refreshUndo();
}

void Controls::exportPresetFile()
{
    openExportChooser (desktop().getChildFile (processor.exportFileName (french)));
}

void Controls::openExportChooser (const juce::File& proposed)
{
    openChooser ({ t ("Export the preset", "Exporter le preset"), proposed, "*.json", true }, &Controls::exportChosen);
}

void Controls::openChooser (const PresetDialogs::FileRequest& request, void (Controls::*answer) (const juce::File&))
{
    juce::WeakReference<Controls> bar (this);
    dialogs->chooseFile (fileChooser, request, [bar, answer] (const juce::File& chosen) {
        if (bar != nullptr)
            (bar.get()->*answer) (chosen);
    });
}

void Controls::exportChosen (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    // The chooser asked about the name chosen, not about the one written:
    // when the ".json" name is another file that exists, ask again for it.
    const auto target = ProcessorBase::exportTarget (chosen);
    if (target != chosen && target.exists())
    {
        // Later, so that the chooser that answered is not replaced from its own handler.
        juce::WeakReference<Controls> bar (this);
        juce::MessageManager::callAsync ([bar, target] {
            if (bar != nullptr)
                bar->openExportChooser (target);
        });
        return;
    }

    const auto title = t ("Export the preset", "Exporter le preset");
    if (processor.exportPreset (target))
        showMessage (PresetDialogs::Icon::info, title, t ("Done: ", "C'est fait : ") + target.getFileName());
    else
        showMessage (PresetDialogs::Icon::warning, title, t (cantWrite.en, cantWrite.fr));
    refreshUndo();
}

void Controls::importPresetFile()
{
    openChooser ({ t ("Import a preset", "Importer un preset"), desktop(), "*.json", false }, &Controls::importChosen);
}

void Controls::importChosen (const juce::File& chosen)
{
    if (chosen == juce::File() || ! chosen.existsAsFile())
        return;

    // Checked, copied and loaded by the processor, which reads the file
    // through its guarded reader and changes nothing when it refuses it.
    using Outcome = ProcessorBase::PresetImport::Outcome;
    const auto result = processor.importPreset (chosen);
    if (result.outcome == Outcome::imported)
    {
        userList.refresh (true);
        syncPresets (true);
        refreshUndo();
        return;
    }

    juce::String message;
    if (result.outcome == Outcome::otherPlugin)
        message = t ("This preset is made for ", "Ce preset est fait pour ") + result.plugin
                  + t (", not for this plugin.", ", pas pour ce plugin.");
    else if (result.outcome == Outcome::writeFailed)
        message = t (cantWrite.en, cantWrite.fr);
    else
        message = t ("This file is not a Tarven preset.", "Ce fichier n'est pas un preset Tarven.");

    showMessage (PresetDialogs::Icon::warning, t ("Import a preset", "Importer un preset"), message);
    refreshUndo();
}
} // namespace pelto::ui
