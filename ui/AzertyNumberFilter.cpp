/*
 * Rewrites the characters entering a number field one at a time, so that an unshifted French digit
 * row yields digits. Most characters map on their own, but the minus key and the acute e depend on
 * the character before them, which is first taken from the field and then from the text already
 * converted.
 */
#include "ui/AzertyNumberFilter.h"

namespace pelto::ui
{
namespace
{
constexpr juce::juce_wchar eAcute = 0x00E9;
constexpr juce::juce_wchar rightQuote = 0x2019; // what some systems give for the apostrophe key

bool isDigit (juce::juce_wchar c) noexcept
{
    return c >= '0' && c <= '9';
}
} // namespace

juce::juce_wchar AzertyNumberFilter::digitOfKey (juce::juce_wchar c) noexcept
{
    // Includes "-" and the acute e without regard to context; filterNewText settles those two
    // before it asks here.
    switch (c)
    {
        case '&':    return '1';
        case eAcute: return '2';
        case '"':    return '3';
        case '\'':   return '4';
        case '(':    return '5';
        case '-':    return '6';
        case 0x00E8: return '7'; // e grave
        case '_':    return '8';
        case 0x00E7: return '9'; // c cedilla
        case 0x00E0: return '0'; // a grave
        default:     return 0;
    }
}

AzertyNumberFilter& AzertyNumberFilter::get()
{
    static AzertyNumberFilter instance;
    return instance;
}

juce::String AzertyNumberFilter::filterNewText (juce::TextEditor& editor, const juce::String& newInput)
{
    const auto selection = editor.getHighlightedRegion();
    // New text replaces the selection, so the character before it is the one ahead of the
    // selection's start.
    const int start = selection.isEmpty() ? editor.getCaretPosition() : selection.getStart();
    juce::juce_wchar prev = start > 0 ? editor.getText()[start - 1] : 0;

    juce::String out;
    out.preallocateBytes ((size_t) newInput.getNumBytesAsUTF8() + 4);

    for (auto ch : newInput)
    {
        juce::juce_wchar mapped = ch;

        if (ch == ',' || ch == ';')
            mapped = '.';
        else if (ch == rightQuote)
            mapped = '4';
        else if (ch == eAcute)
            mapped = (prev == 'R' || prev == 'r') ? eAcute : '2'; // keeps the note name "Ré" typeable
        else if (ch == '-')
            mapped = isDigit (prev) ? '6' : '-';                 // a minus sign where a number starts
        else if (const auto digit = digitOfKey (ch); digit != 0)
            mapped = digit;

        out += juce::String::charToString (mapped);
        // The converted character counts: in "é-" the first becomes 2, so the dash follows a digit
        // and becomes 6.
        prev = mapped;
    }
    return out;
}
} // namespace pelto::ui
