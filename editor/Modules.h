#pragma once

#include "ui/Txt.h"

#include <array>

/** One of Brimlet's three effect modules, as its page and its card in the
    chain view show it. */
struct ModuleInfo
{
    pelto::Txt name;
    const char* powerId;   // the module's on/off parameter
    const char* icon;      // named icon
    int colour;            // index into the module colours
    pelto::Txt description;
};

/** The modules in page order: Reverb, Delay, Space. */
const std::array<ModuleInfo, 3>& kMods();
