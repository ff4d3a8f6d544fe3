#include "editor/BrowserOpener.h"

namespace pelto::ui
{
BrowserOpener& browserOpener()
{
    // The system's default browser (xdg-open here).
    static BrowserOpener opener = [] (const juce::URL& address) { return address.launchInDefaultBrowser(); };
    return opener;
}

bool openInBrowser (const juce::URL& address)
{
    return browserOpener() (address);
}
} // namespace pelto::ui
