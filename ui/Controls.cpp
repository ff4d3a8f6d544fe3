/*
 * Runs the plug-in's control bar: presets, undo, A/B comparison, bypass, language and theme. The
 * processor holds the state, and the widgets are brought in line with it, both after each action
 * and by a timer that notices changes made elsewhere. syncPresets is the central step: it rebuilds
 * the preset box when its contents changed and then selects what the processor says is loaded.
 * While it runs, the syncing flag keeps the box's own change handler from loading a preset. The
 * processor is held by reference and must outlive the bar.
 */
#include "ui/Controls.h"

#include "core/PresetFile.h"
#include "core/Settings.h"
#include "ui/MenuOpener.h"
#include "ui/Themes.h"
#include "ui/WindowDialogs.h"

namespace pelto::ui
{
namespace
{
constexpr int abRadioGroup = 4712;
constexpr int tickMs = 66;
// 30 ticks of 66 ms make about two seconds between looks at the language setting.
constexpr int ticksPerLanguagePoll = 30;
constexpr float disabledAlpha = 0.35f;

/** Menu position order of the themes: the ids as the menu lists them. */
constexpr int themeMenuOrder[] = { 0, 4, 2, 3, 1 };

juce::String presetName (const Preset& preset, bool french, bool namesFollowLanguage)
{
    // A preset without a French name keeps its ordinary one, so the French list has no gaps.
    return french && namesFollowLanguage && preset.nameFr.isNotEmpty() ? preset.nameFr : preset.name;
}
} // namespace

Controls::Controls (ProcessorBase& owner, juce::Component& panel)
    : processor (owner), dialogs (std::make_unique<WindowDialogs>()), userList (owner)
{
    presetBox.getProperties().set ("preset", true);
    presetBox.onChange = [this] { presetChosen(); };

    undoButton.onClick = [this] { undoStep(); };

    prevButton.getProperties().set ("icon", "chevronL");
    nextButton.getProperties().set ("icon", "chevronR");
    prevButton.onClick = [this] { stepPreset (false); };
    nextButton.onClick = [this] { stepPreset (true); };

    int slot = 0;
    for (auto* button : { &aButton, &bButton })
    {
        button->setButtonText (slot == 0 ? "A" : "B");
        button->setRadioGroupId (abRadioGroup);
        button->setClickingTogglesState (true);
        // The state is taken over without notification, since building the bar must not count as
        // choosing a slot.
        button->setToggleState (processor.abIndex == slot, juce::dontSendNotification);
        button->getProperties().set ("ab", true);
        button->onClick = [this, slot] { compareClicked (slot); };
        ++slot;
    }

    bypassButton.setButtonText ("BYPASS");
    bypassButton.setClickingTogglesState (true);
    bypassButton.onClick = [this] {
        if (onBypass)
            onBypass (bypassButton.getToggleState());
    };
    // Without such a parameter the button still works through onBypass; it is just not bound to
    // anything in the processor.
    if (processor.params != nullptr && processor.params->getParameter ("bypass") != nullptr)
        bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            *processor.params, "bypass", bypassButton);

    zoomButton.setButtonText ("100%");
    langButton.onClick = [this] { switchLanguage(); };

    // The widgets become children of the panel passed in, so that panel's coordinates place them.
    for (juce::Component* widget : std::initializer_list<juce::Component*> {
             &presetBox, &prevButton, &nextButton, &undoButton, &aButton, &bButton, &bypassButton, &zoomButton,
             &langButton, &scanButton, &voiceLabel })
        panel.addAndMakeVisible (widget);

    refreshUndo();

    themeButton.getProperties().set ("icon", "palette");
    themeButton.onClick = [this] { showThemeMenu(); };
    panel.addAndMakeVisible (themeButton);

    french = Settings::french();
    langButton.setButtonText (french ? "FR" : "EN");
    setUpScan();
    startTimer (tickMs);
}

Controls::~Controls()
{
    stopTimer();
    // Close the bar's desktop windows first: they are drawn with the frame's
    // look and placed by the preset box.
    dialogs.reset();
    // A scan still running would leave the audio thread capturing for nobody;
    // its result goes with the window, as an unfinished scan.
    if (scanning)
        endScanCapture();
    // The attachment refers to the button and the parameter, so it goes while both still exist.
    bypassAttachment.reset();
}

// Both texts are UTF-8 bytes. Some French literals are split after an escape because a following
// letter such as "a" is a hex digit and would be read as part of it.
juce::String Controls::t (const char* english, const char* frenchText) const
{
    return juce::String::fromUTF8 (french ? frenchText : english);
}

// The caller sets french first; this then rewrites every text that depends on it.
void Controls::applyLanguage()
{
    langButton.setButtonText (french ? "FR" : "EN");
    langButton.setTooltip (t ("Language: English (click for French)", "Langue : fran\xc3\xa7" "ais (cliquer pour l'anglais)"));
    themeButton.setTooltip (t ("Theme: the look of every Tarven plugin (Tarven, Prestige, Alu, Ember, Phosphor).",
                               "Th\xc3\xa8me : l'habillage de tous les plugins Tarven (Tarven, Prestige, Alu, Braise, "
                               "Phosphore)."));
    bypassButton.setTooltip (t ("Bypass: hear without / with the plugin (click-free).",
                                "Bypass : \xc3\xa9" "coute sans / avec le plugin (fondu sans clic)."));
    aButton.setTooltip (t ("Setting A: compare two settings in one click.",
                           "R\xc3\xa9glage A : compare deux r\xc3\xa9glages d'un clic."));
    bButton.setTooltip (t ("Setting B: compare two settings in one click.",
                           "R\xc3\xa9glage B : compare deux r\xc3\xa9glages d'un clic."));
    presetBox.setTooltip (t ("Ready-made presets, named by use case.",
                             "Presets pr\xc3\xaats \xc3\xa0 l'emploi, nomm\xc3\xa9s selon l'usage."));

    applyScanLanguage();

    // Forced, because a new language changes group headings and entries while the lists being
    // compared stay equal. The callback comes last, when the bar already shows the new language.
    syncPresets (true);
    refreshUndo();
    if (onLanguage)
        onLanguage();
}

void Controls::syncPresets (bool force)
{
    // Reset on leaving the function, whichever way that happens.
    const juce::ScopedValueSetter<bool> busy (syncing, true);
    const auto& userNames = userList.names();
    const auto& table = processor.presets();

    // Hidden presets are left out of the count, so hiding or showing one also triggers a rebuild.
    int factoryItems = 0;
    for (const auto& preset : table)
        factoryItems += preset.hidden ? 0 : 1;

    // Compared by name, not by count: a preset renamed or replaced outside
    // keeps the count and would keep its old entry.
    if (force || factoryItems != boxFactoryItems || userNames != boxUserNames)
    {
        presetBox.clear (juce::dontSendNotification);
        const auto groups = processor.presetGroups (french);
        const bool follow = processor.presetNamesFollowLanguage();

        // -2 means nothing shown yet and -1 a preset without a group, so the first preset always
        // counts as a new group. With the groups 0, 0, -1 the box gets a heading, two entries, a
        // separator and the ungrouped entry.
        int shownGroup = -2;
        for (const int i : processor.presetOrder())
        {
            const auto* preset = processor.factoryPreset (i);
            if (preset == nullptr)
                continue;
            const int group = groups.isEmpty() ? -1 : processor.presetGroupOf (i);
            if (group != shownGroup)
            {
                if (juce::isPositiveAndBelow (group, groups.size()))
                {
                    if (groups[group].isNotEmpty())
                        presetBox.addSectionHeading (groups[group]);
                }
                else if (shownGroup >= 0)
                    presetBox.addSeparator();
            }
            shownGroup = group;

            const auto text = presetName (*preset, french, follow);
            // A factory preset's ID is its index plus one, as 0 means no selection. presetChosen
            // and expectedPresetId rely on this, and on user presets counting up from userIdBase.
            if (text.isNotEmpty())
                presetBox.addItem (text, i + 1);
        }

        if (! userNames.isEmpty())
        {
            presetBox.addSeparator();
            for (int k = 0; k < userNames.size(); ++k)
                presetBox.addItem (userNames[k], userIdBase + k);
        }
        presetBox.addSeparator();
        presetBox.addItem (t ("Save my preset\xe2\x80\xa6", "Enregistrer mon preset\xe2\x80\xa6"), saveId);
        presetBox.addItem (t ("Export to a file\xe2\x80\xa6", "Exporter en fichier\xe2\x80\xa6"), exportId);
        presetBox.addItem (t ("Import a file\xe2\x80\xa6", "Importer un fichier\xe2\x80\xa6"), importId);

        // Remembers what the box was built from, for the comparison on the next call.
        boxUserNames = userNames;
        boxFactoryItems = factoryItems;
    }

    // Done even without a rebuild: this takes the box back from an entry such as "Export" to the
    // preset that is loaded.
    presetBox.setSelectedId (expectedPresetId(), juce::dontSendNotification);
    // The current preset may be a hidden one, so its name is written into the box as plain text.
    if (processor.userPreset.isEmpty())
        if (const auto* preset = processor.factoryPreset (processor.presetIndex); preset != nullptr && preset->hidden)
            presetBox.setText (presetName (*preset, french, processor.presetNamesFollowLanguage()),
                               juce::dontSendNotification);
}

int Controls::expectedPresetId() const
{
    if (processor.userPreset.isNotEmpty())
    {
        // A user preset missing from the list falls through to the factory index. Otherwise the
        // third name in the list, k = 2, gives userIdBase + 2.
        const int k = userList.names().indexOf (processor.userPreset);
        if (k >= 0)
            return userIdBase + k;
    }
    return processor.presetIndex + 1;
}

void Controls::refreshUndo()
{
    // One button serves both directions: undo as long as there is something to undo, redo only
    // once that stack is empty. undoStep follows the same rule, so the icon shows what a click
    // will do.
    const bool canUndo = ! processor.undoStack.empty();
    const bool redoMode = ! canUndo && ! processor.redoStack.empty();
    const bool enabled = canUndo || redoMode;

    undoButton.setEnabled (enabled);
    undoButton.setAlpha (enabled ? 1.0f : disabledAlpha);
    undoButton.getProperties().set ("icon", redoMode ? "redo" : "undo");
    undoButton.setTooltip (redoMode ? t ("Go back to the preset you just left.",
                                         "Revenir au preset que tu viens de quitter.")
                                    : t ("Undo: brings back your settings from before the preset change.",
                                         "Retour arri\xc3\xa8re : retrouve tes r\xc3\xa9glages d'avant le changement de preset."));
    undoButton.repaint();
}

void Controls::presetChosen()
{
    if (syncing)
        return;

    const int id = presetBox.getSelectedId();
    if (id == importId)
    {
        // The box now shows the menu command as if it were a preset, so the real one is put back
        // before the file work starts.
        syncPresets (false);
        importPresetFile();
    }
    else if (id == exportId)
    {
        syncPresets (false);
        exportPresetFile();
    }
    else if (id == saveId)
        askSavePreset();
    else if (id >= 1 && id < userIdBase)
    {
        processor.presetChangeBegin();
        // expectedPresetId prefers a user preset, so a name left here would keep the box on that
        // entry. The change stays between presetChangeBegin and presetChangeEnd, as in the user
        // branch and in stepPreset.
        processor.userPreset.clear();
        processor.applyPreset (id - 1);
        processor.presetChangeEnd();
    }
    else if (id >= userIdBase)
    {
        const auto name = presetBox.getText();
        // The file is looked for before the change begins, so a preset that has vanished leaves
        // the current one loaded.
        if (PresetFile::fileIn (processor.userPresetDir ({}), name).existsAsFile())
        {
            processor.presetChangeBegin();
            processor.userPreset = name;
            processor.loadUserPreset (name, {});
            processor.presetChangeEnd();
        }
        else
        {
            // Renamed or removed outside since the box was built: nothing to load.
            userList.refresh (true);
            syncPresets (true);
        }
    }
    refreshUndo();
}

void Controls::stepPreset (bool forward)
{
    const auto order = processor.presetOrder();
    const int n = order.size();
    // Leaves before a change is begun, and before n is used as a divisor.
    if (n == 0)
        return;

    processor.presetChangeBegin();
    processor.userPreset.clear();

    const int c = order.indexOf (processor.presetIndex);
    // Steps through the display order, not the indices, and wraps at both ends: with n = 5, going
    // back from 0 gives (0 + 4) % 5 = 4. Adding n keeps the left side from becoming negative. A
    // current preset outside the order leads to its first entry.
    const int target = c < 0 ? 0 : (forward ? (c + 1) % n : (c + n - 1) % n);
    processor.applyPreset (order[target]);
    processor.presetChangeEnd();
    syncPresets (false);
    refreshUndo();
}

void Controls::undoStep()
{
    if (! processor.undoStack.empty())
        processor.presetUndo();
    else
        processor.presetRedo();

    syncPresets (false);
    refreshUndo();
    if (onUndo)
        onUndo();
}

void Controls::compareClicked (int slot)
{
    auto& button = slot == 0 ? aButton : bButton;
    // Turning one radio button on also runs the click handler of the one turned off, which must
    // not select its slot.
    if (button.getToggleState())
        processor.abSelect (slot);
}

void Controls::switchLanguage()
{
    french = ! french;
    Settings::set ("lang", french ? "fr" : "en");
    // Every window of the process reads the new language at once, even when
    // the file could not be written.
    Settings::langCache().flag.store (french ? 1 : 0);
    // This bar changes at once; other open bars find the new setting when their timers next look.
    applyLanguage();
}

juce::PopupMenu Controls::themeMenu()
{
    const bool fr = Settings::french();
    juce::PopupMenu menu;
    menu.addSectionHeader (juce::String::fromUTF8 (fr ? "TH\xc3\x88ME DE LA SUITE TARVEN" : "TARVEN SUITE THEME"));
    for (const int id : themeMenuOrder)
    {
        juce::PopupMenu::Item item (themeName (id) + juce::String::fromUTF8 ("  \xc2\xb7  ") + themeSubtitle (id));
        // Shifted by one because a menu result of 0 means it was dismissed. IDs follow the theme
        // and not its place: theme 4 comes second and has item ID 5.
        item.itemID = id + 1;
        item.isTicked = currentTheme() == id;
        menu.addItem (item);
    }
    return menu;
}

void Controls::themeChosen (int result, juce::Component* button)
{
    // Nothing to do after a dismissed menu, or when the button was deleted while the menu was
    // open.
    if (result < 1 || button == nullptr)
        return;

    chooseTheme (juce::jmin (result - 1, numThemes - 1));
    // The theme affects the whole window, so repainting the button alone would leave a mix of two
    // looks.
    if (auto* top = button->getTopLevelComponent())
        top->repaint();
}

void Controls::showThemeMenu()
{
    // The result may arrive after the bar has gone. The callback therefore holds only this
    // pointer, which turns null with the button, and does not capture the bar itself.
    juce::Component::SafePointer<juce::Component> button (&themeButton);
    MenuOpener::show (themeMenu(), juce::PopupMenu::Options().withTargetComponent (&themeButton),
                      [button] (int result) { themeChosen (result, button.getComponent()); });
}

void Controls::timerCallback()
{
    scanTick();
    refreshVoice();

    ++ticks;
    // A language change made elsewhere waits until a running scan has ended and is then found at
    // the next look.
    if (ticks % ticksPerLanguagePoll == 0 && ! scanning)
    {
        const bool now = Settings::french();
        if (now != french)
        {
            french = now;
            applyLanguage();
        }
    }

    // tick stands first so that it runs on every call; behind the || it would be skipped whenever
    // the selection differs. The second test catches presets loaded by other code than this bar.
    if (userList.tick() || presetBox.getSelectedId() != expectedPresetId())
        syncPresets (false);

    // Catches steps added or removed outside the bar's own handlers, which refresh the button
    // themselves.
    const bool anyStep = ! processor.undoStack.empty() || ! processor.redoStack.empty();
    if (undoButton.isEnabled() != anyStep)
        refreshUndo();
}
} // namespace pelto::ui
