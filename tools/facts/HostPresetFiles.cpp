#include "tools/facts/HostPresetFiles.h"

namespace HostPresetFiles
{
namespace
{
constexpr const char* kBase64Characters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.+/";

void writeChunkId (juce::MemoryOutputStream& out, const char* id)
{
    out.write (id, 4);
}

/** Turtle's long string form needs no escapes for the text JUCE's base64
    writes (letters, digits, '.', '+' and '/'); anything else is refused. */
bool isPlainTurtleText (const juce::String& text)
{
    return text.containsOnly (kBase64Characters);
}

/** The plug-in's LV2 side keeps its whole state as one string under the
    plug-in's URI followed by ":StateString". */
juce::String stateKey (const juce::String& pluginUri)
{
    return "<" + pluginUri + ":StateString>";
}
} // namespace

bool writeVst3 (const juce::File& file, const juce::String& classId, const juce::MemoryBlock& state)
{
    if (classId.length() != 32 || ! classId.containsOnly ("0123456789abcdefABCDEF"))
        return false;

    constexpr juce::int64 headerSize = 4 + 4 + 32 + 8;
    const auto stateSize = (juce::int64) state.getSize();

    juce::MemoryOutputStream out;
    writeChunkId (out, "VST3");
    out.writeInt (1); // format version
    out.write (classId.toUpperCase().toRawUTF8(), 32);
    out.writeInt64 (headerSize + stateSize); // where the chunk list starts
    out.write (state.getData(), state.getSize());
    writeChunkId (out, "List");
    out.writeInt (1);
    writeChunkId (out, "Comp");
    out.writeInt64 (headerSize);
    out.writeInt64 (stateSize);

    return file.getParentDirectory().createDirectory() && file.replaceWithData (out.getData(), out.getDataSize());
}

bool writeLv2 (const juce::File& bundle, const juce::String& pluginUri, const juce::String& label,
               const juce::MemoryBlock& state)
{
    const auto text = state.toBase64Encoding();
    if (! isPlainTurtleText (text) || label.containsAnyOf ("\"\\\n") || pluginUri.containsAnyOf ("<>\" "))
        return false;

    const juce::String prefixes = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                  "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                  "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                  "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n";

    const auto manifest = prefixes + "<preset.ttl>\n\ta pset:Preset ;\n\tlv2:appliesTo <" + pluginUri
                          + "> ;\n\trdfs:seeAlso <preset.ttl> .\n";

    const auto preset = prefixes + "<>\n\ta pset:Preset ;\n\tlv2:appliesTo <" + pluginUri + "> ;\n\trdfs:label \""
                        + label + "\" ;\n\tstate:state [\n\t\t" + stateKey (pluginUri) + " \"" + text
                        + "\"\n\t] .\n";

    return bundle.createDirectory() && bundle.getChildFile ("manifest.ttl").replaceWithText (manifest)
           && bundle.getChildFile ("preset.ttl").replaceWithText (preset);
}
bool readLv2 (const juce::File& stateFile, const juce::String& pluginUri, juce::MemoryBlock& state)
{
    // The host writes the string as a Turtle literal, short ("...") or long
    // ("""..."""); the state's base64 text needs no escapes in either.
    const auto text = stateFile.loadFileAsString();
    const auto keyAt = text.indexOf (stateKey (pluginUri));
    if (keyAt < 0)
        return false;

    const auto open = text.indexOfChar (keyAt, '"');
    if (open < 0)
        return false;
    auto start = open;
    while (start < text.length() && text[start] == '"')
        ++start;
    const auto end = text.indexOfChar (start, '"');
    if (end < 0)
        return false;

    const auto encoded = text.substring (start, end);
    state.reset();
    return isPlainTurtleText (encoded) && state.fromBase64Encoding (encoded) && state.getSize() > 0;
}
} // namespace HostPresetFiles
