#pragma once

/// The spell-checking service of the program. Every document that checks spelling keeps the words
/// it ignores and learns under a tag of its own, so that one document's choices never reach
/// another's; the service hands those tags out.
class SpellChecker {
public:
    /// A tag no other caller in this process was given, from any thread; never 0, which callers
    /// keep to mean "no tag yet".
    static int uniqueSpellDocumentTag();
};
