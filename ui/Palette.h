#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace pelto::ui
{
/** The window's colours. `vx::base` is the look of theme 0; the live colours of
    the same names are what every paint reads, rewritten by applyThemePalette. */
namespace vx
{
    namespace base
    {
        inline const juce::Colour bg         { 0xFF1F2023 };
        inline const juce::Colour panel      { 0xFF1A1B1E };
        inline const juce::Colour card       { 0xFF3A3B40 };
        inline const juce::Colour cardSel    { 0xFF55565C };
        inline const juce::Colour line       { 0xFF0C0C0E };
        inline const juce::Colour line2      { 0xFF4A4B51 };
        inline const juce::Colour well       { 0xFF0B0C0E };
        inline const juce::Colour knob       { 0xFF1F1F21 };
        inline const juce::Colour accent     { 0xFFFFC75A };
        inline const juce::Colour accentDark { 0xFF5A4A26 };
        inline const juce::Colour text       { 0xFFF4F1EA };
        inline const juce::Colour text2      { 0xFFD6D2C8 };
        inline const juce::Colour muted      { 0xFFA5A299 };
        inline const juce::Colour rec        { 0xFFFF4B3E };
        inline const juce::Colour warm       { 0xFFFFB07A };
        inline const juce::Colour ink        { 0xFF17181A };
        inline const juce::Colour plate      { 0xFFCFCDC7 };
        inline const juce::Colour plateHi    { 0xFFDEDCD6 };
        inline const juce::Colour plateLo    { 0xFFB4B2AC };
        inline const juce::Colour plateInk   { 0xFF17181A };
        inline const juce::Colour plateInk2  { 0xFF3C3C3E };
        inline const juce::Colour groove     { 0xFF9D9B95 };
        inline const juce::Colour vuFace     { 0xFFF1E6CA };
        inline const juce::Colour vuRed      { 0xFFC8352B };
    } // namespace base

    inline juce::Colour bg         = base::bg;
    inline juce::Colour panel      = base::panel;
    inline juce::Colour card       = base::card;
    inline juce::Colour cardSel    = base::cardSel;
    inline juce::Colour line       = base::line;
    inline juce::Colour line2      = base::line2;
    inline juce::Colour well       = base::well;
    inline juce::Colour knob       = base::knob;
    inline juce::Colour accent     = base::accent;
    inline juce::Colour accentDark = base::accentDark;
    inline juce::Colour text       = base::text;
    inline juce::Colour text2      = base::text2;
    inline juce::Colour muted      = base::muted;
    inline juce::Colour rec        = base::rec;
    inline juce::Colour warm       = base::warm;
    inline juce::Colour ink        = base::ink;
    inline juce::Colour plate      = base::plate;
    inline juce::Colour plateHi    = base::plateHi;
    inline juce::Colour plateLo    = base::plateLo;
    inline juce::Colour plateInk   = base::plateInk;
    inline juce::Colour plateInk2  = base::plateInk2;
    inline juce::Colour groove     = base::groove;
    inline juce::Colour vuFace     = base::vuFace;
    inline juce::Colour vuRed      = base::vuRed;

    /** One palette colour by name, with its base value and its live variable. */
    struct Entry
    {
        const char* name;
        const juce::Colour& baseColour;
        juce::Colour& live;
        bool followsTheme; // false for the four colours every theme keeps
    };

    /** The 24 colours in palette order. */
    const std::array<Entry, 24>& entries();

    /** Module accent colour i (clamped to the 17 entries), a base colour:
        pass it through themed()/themeMap() before painting. */
    juce::Colour module (int i);

    constexpr int numModuleColours = 17;
} // namespace vx

/** Fixed colours: the maker's eye mark and the lines, labels and scales the
    frame paints the same in every theme. */
namespace col
{
    inline const juce::Colour line2 { 0x2AFFFFFF };
    inline const juce::Colour text2 { 0xFFC9C8D0 };
    inline const juce::Colour muted { 0xFF8A8994 };
    inline const juce::Colour blue { 0xFF4AA8FF };
    inline const juce::Colour ice  { 0xFFBFE3FF };
    inline const juce::Colour red  { 0xFFFF3B30 };
    inline const juce::Colour text { 0xFFF2F1EE };
} // namespace col
} // namespace pelto::ui
