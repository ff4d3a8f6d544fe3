#pragma once

namespace pelto
{
/** True when `utf8` (NUL-terminated) is well-formed UTF-8 and XML of the
    plain kind a value tree is written as: an optional declaration, then one
    element whose elements have quoted attributes (at most `maxAttributes`
    each), text without markup, the five named and the numeric character
    references, and nest at most `maxDepth` deep.

    JUCE's XML reader recurses once per nesting level and expands a doctype's
    entities, its value tree decodes "base64:" attributes with a reader that
    trusts their byte count, and writing an element back costs the square of
    its attributes; so a crafted text could exhaust the stack or the memory,
    or stall every later save. It is handed only texts this accepts. Comments,
    CDATA, doctypes, processing instructions and other references are
    refused: a value tree never writes them. */
bool isPlainXml (const char* utf8, int maxDepth, int maxAttributes) noexcept;
} // namespace pelto
