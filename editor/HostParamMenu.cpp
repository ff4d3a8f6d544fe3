/*
 * Turns a popup click on a control into a parameter menu in two steps. mouseUp finds the parameter
 * and records the place and language of the click, then posts touchAndShow to the message queue.
 * That second step touches the parameter and shows the host's menu or fallbackMenu.
 */
#include "editor/HostParamMenu.h"

#include "core/AutoRec.h"
#include "core/Settings.h"
#include "ui/MenuOpener.h"
#include "ui/SnapSlider.h"

namespace pelto::ui
{
HostParamMenu::~HostParamMenu() = default;

juce::String HostParamMenu::automateHint (bool french)
{
    // The escaped arrow bytes are UTF-8, and juce::String's plain char constructor expects ASCII.
    return french ? juce::String::fromUTF8 ("Pour l'automatiser : dans FL, menu Tools \xe2\x86\x92 Last tweaked "
                                            "\xe2\x86\x92 Create automation clip")
                  : juce::String::fromUTF8 ("To automate it: in FL, Tools menu \xe2\x86\x92 Last tweaked "
                                            "\xe2\x86\x92 Create automation clip");
}

juce::PopupMenu HostParamMenu::fallbackMenu (const juce::RangedAudioParameter& param, bool french)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (param.getName (nameLength));
    // Disabled, so it is only a line to read and no result has to be handled.
    menu.addItem (1, automateHint (french), false);
    return menu;
}

void HostParamMenu::mouseUp (const juce::MouseEvent& e)
{
    if (! SnapSlider::isPopupClick (e) || e.mouseWasDraggedSinceMouseDown() || state == nullptr || editor == nullptr)
        return;

    juce::String id;
    // Climbs from the clicked component, so a click on a child part still finds its control; the
    // nearest "param" wins and the editor itself is not examined.
    for (auto* c = e.eventComponent; c != nullptr && c != editor; c = c->getParentComponent())
        if (c->getProperties().contains ("param"))
        {
            id = c->getProperties()["param"].toString();
            break;
        }

    auto* param = id.isEmpty() ? nullptr : state->getParameter (id);
    if (param == nullptr)
        return;

    // Taken now, in the editor's coordinates, because the event does not last until the posted
    // call.
    const auto at = e.getEventRelativeTo (editor).position.roundToInt();
    const auto french = Settings::french(); // the language of the click, whatever happens before the menu
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<juce::AudioProcessorEditor> (editor), param, at,
                                      french] { touchAndShow (safe, *param, at, french); });
}

void HostParamMenu::touchAndShow (juce::Component::SafePointer<juce::AudioProcessorEditor> editor,
                                  juce::RangedAudioParameter& param, juce::Point<int> at, bool french)
{
    // Null when the window was closed between the click and this call.
    auto* shell = editor.getComponent();
    if (shell == nullptr)
        return;

    // Must come before either menu: the fallback's hint relies on the host's "Last tweaked" entry
    // being this parameter.
    AutoRec::touchForHost (param);

    if (auto* host = shell->getHostContext())
        if (auto menu = host->getContextMenuForParameter (&param))
        {
            menu->showNativeMenu (at);
            return;
        }

    // Opens at the pointer's present position; the stored point serves only the host's menu.
    MenuOpener::show (fallbackMenu (param, french), juce::PopupMenu::Options().withTargetComponent (shell).withMousePosition());
}
} // namespace pelto::ui
