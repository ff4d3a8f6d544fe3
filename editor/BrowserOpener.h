#pragma once

#include <juce_core/juce_core.h>

namespace pelto::ui
{
/** Every web page the window opens goes through here. Tests replace the opener
    to see the address without starting a browser. */
using BrowserOpener = bool (*) (const juce::URL& address);

BrowserOpener& browserOpener();

/** Opens the address with the current opener; false when nothing opened it. */
bool openInBrowser (const juce::URL& address);
} // namespace pelto::ui
