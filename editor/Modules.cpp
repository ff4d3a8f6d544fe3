/*
 * Serves one constant table of effect modules, built on the first call and shared by every caller,
 * with each text given in English and then French.
 */
#include "editor/Modules.h"

const std::array<ModuleInfo, 3>& kMods()
{
    // Initialised once, thread-safely, so the returned reference stays valid. The size 3 must
    // match the header's return type.
    static const std::array<ModuleInfo, 3> modules { {
        { { "Reverb", "Réverb" }, "rev_on", "cloud", 4,
          { "The reverb of your vocal: room, plate, hall... It steps back under your voice and blooms in the gaps.",
            "La réverbe de ta voix : studio, plaque, salle… Elle s'efface sous ta voix et s'ouvre dans les silences." } },
        { { "Delay", "Delay" }, "dly_on", "echo", 5,
          { "Echo in time with your beat. It stays dark and steps back while you sing.",
            "Écho au tempo de ta prod. Il reste sombre et s'efface quand tu chantes." } },
        { { "Space", "Espace" }, "space_on", "planet", 6,
          { "A big background reverb that steps back when you sing and blooms in the gaps.",
            "Une grande réverbe de fond qui s'efface quand tu chantes et s'ouvre dans les silences." } },
    } };
    return modules;
}
