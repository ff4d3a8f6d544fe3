/*
 * Gives indexed access to the colour variables declared in the header. The entries table pairs
 * each name with references to its base and live colour, so writing through live changes the
 * variable that paint code reads, and module looks up a fixed accent by number.
 */
#include "ui/Palette.h"

namespace pelto::ui::vx
{
const std::array<Entry, 24>& entries()
{
    // The entries hold references, not copies, so the table is built once and still shows later
    // changes to the live colours.
    static const std::array<Entry, 24> table { {
        { "bg", base::bg, bg, true },
        { "panel", base::panel, panel, true },
        { "card", base::card, card, true },
        { "cardSel", base::cardSel, cardSel, true },
        { "line", base::line, line, false },
        { "line2", base::line2, line2, true },
        { "well", base::well, well, true },
        { "knob", base::knob, knob, false },
        { "accent", base::accent, accent, true },
        { "accentDark", base::accentDark, accentDark, true },
        { "text", base::text, text, true },
        { "text2", base::text2, text2, true },
        { "muted", base::muted, muted, true },
        { "rec", base::rec, rec, true },
        { "warm", base::warm, warm, true },
        { "ink", base::ink, ink, true },
        { "plate", base::plate, plate, false },
        { "plateHi", base::plateHi, plateHi, true },
        { "plateLo", base::plateLo, plateLo, true },
        { "plateInk", base::plateInk, plateInk, true },
        { "plateInk2", base::plateInk2, plateInk2, true },
        { "groove", base::groove, groove, false },
        { "vuFace", base::vuFace, vuFace, true },
        { "vuRed", base::vuRed, vuRed, true },
    } };
    return table;
}

juce::Colour module (int i)
{
    static constexpr juce::uint32 table[numModuleColours] = {
        0xFF8FD3C8, 0xFF7CC4FF, 0xFFB3A6FF, 0xFFFF9FB2, 0xFFE6B0FF, 0xFFA8E6A1,
        0xFF8FE0E0, 0xFFFFB07A, 0xFFFFD27A, 0xFFF6E6C4, 0xFFFF8AD8, 0xFF9FB4FF,
        0xFFFF7A66, 0xFFC9EF8A, 0xFF7AE0C0, 0xFFD8C08A, 0xFFFF8F5A,
    };
    // Out-of-range indices clamp instead of failing: -1 gives entry 0 and 20 gives entry 16.
    return juce::Colour (table[juce::jlimit (0, numModuleColours - 1, i)]);
}
} // namespace pelto::ui::vx
