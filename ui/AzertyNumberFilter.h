#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pelto::ui
{
/** The input filter of every field that takes a number: French keyboards give
    the digits only with shift held, so the unshifted digit row is read as the
    digits 1 to 0 while the user types, and the comma and semicolon as a
    decimal point. Stateless; one instance serves every field. */
class AzertyNumberFilter : public juce::TextEditor::InputFilter
{
public:
    ~AzertyNumberFilter() override = default;

    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override;

    /** The shared instance; fields install it without owning it. */
    static AzertyNumberFilter& get();

    /** The digit that an unshifted key of the French digit row stands for
        ('&' gives '1', U+00E0 gives '0'), or 0 for any other character. */
    static juce::juce_wchar digitOfKey (juce::juce_wchar c) noexcept;
};
} // namespace pelto::ui
