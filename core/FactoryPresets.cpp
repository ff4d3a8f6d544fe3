/*
 * Supplies the built-in presets as one constant table, each entry pairing an English and a French
 * name with a list of parameter IDs and values. The IDs are plain strings that must match those in
 * `EngineParams::kIds`, as the compiler cannot check them. An empty list, as in "Signature",
 * stands for the defaults alone. Switches are written as 0, which `EngineParams::on` reads as off
 * because it is not above 0.5. Names with accents go through `String::fromUTF8`, since JUCE's
 * plain `const char*` constructor expects ASCII.
 */
#include "core/Processor.h"

// The factory presets: only the values that differ from the parameter
// defaults, each in its parameter's own unit ("dly_time" as its choice index).
const std::vector<pelto::Preset>& BrimletProcessor::presets() const
{
    using juce::String;

    // Built once per process and shared by every instance.
    static const std::vector<pelto::Preset> table {
        { "Signature", "Signature", {}, false },
        { "Close Mic", "Micro Proche",
          { { "rev_mix", 0.06f }, { "space_on", 0.0f }, { "dly_mix", 0.12f } }, false },
        { "Slapback", "Slapback",
          { { "rev_mix", 0.16f }, { "rev_time", 1.1f }, { "rev_pre", 10.0f }, { "dly_time", 6.0f },
            { "dly_mix", 0.26f }, { "dly_fb", 0.1f } }, false },
        { "Garage Slap", String::fromUTF8 ("Écho de Garage"),
          { { "dly_time", 0.0f }, { "dly_mix", 0.22f }, { "dly_fb", 0.12f }, { "rev_time", 2.8f } }, false },
        { "Drill Lead", "Lead Drill",
          { { "rev_mix", 0.2f }, { "rev_time", 1.9f }, { "rev_pre", 50.0f }, { "rev_duck", 16.0f },
            { "rev_lowcut", 400.0f }, { "dly_time", 1.0f }, { "dly_fb", 0.3f }, { "dly_mix", 0.16f } }, false },
        { "Live Stage", String::fromUTF8 ("Scène Live"),
          { { "rev_time", 1.0f }, { "rev_mix", 0.2f } }, false },
        { "Dark Echo", String::fromUTF8 ("Écho Sombre"),
          { { "dly_time", 1.0f }, { "dly_mix", 0.22f }, { "dly_fb", 0.22f }, { "dly_spread", 0.4f },
            { "dly_tone", 2600.0f } }, false },
        { "Ping-Pong", "Ping-Pong",
          { { "dly_time", 2.0f }, { "dly_mix", 0.3f }, { "dly_fb", 0.36f }, { "dly_spread", 0.85f },
            { "dly_width", 0.3f } }, false },
        { "Canyon", "Canyon",
          { { "dly_mix", 0.26f }, { "dly_fb", 0.38f }, { "rev_time", 5.0f }, { "rev_mix", 0.36f } }, false },
        { "Ambient Float", String::fromUTF8 ("Nappe Aérienne"),
          { { "rev_mix", 0.26f }, { "rev_time", 4.5f }, { "rev_pre", 100.0f }, { "rev_duck", 12.0f },
            { "dly_mix", 0.2f }, { "dly_fb", 0.35f }, { "space_time", 3.5f } }, false },
        { "Reverb Only", String::fromUTF8 ("Réverbe Seule"),
          { { "dly_on", 0.0f }, { "space_on", 0.0f } }, false },
    };
    // The first call allocates the strings and vectors; later calls only return the same
    // reference, which stays valid until statics are destroyed at exit. As the table is const, its
    // entries keep their order and addresses in between.
    return table;
}
