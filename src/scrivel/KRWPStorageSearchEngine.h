#pragma once

#include "Object.h"
#include "Range.h"

#include <QString>

#include <cstdint>

class CharacterSet;
class KRUSearchPosition;

/// The lexical side of the storage search engine: what counts as text and how words, characters,
/// white space and inline graphics are counted.
class KRWPStorageSearchEngine : public Object {
    TV_OBJECT(KRWPStorageSearchEngine)
public:
    static Ref<KRWPStorageSearchEngine> make();

    /// The characters that are no text: U+007F, U+2028, U+2029, U+FFFC and the control
    /// characters. Made once.
    static const CharacterSet& controlSet();

    /// Adds to the four counters (each may be none) the counts of the string, or of the position's
    /// range of its storage (tracked-deleted text skipped); giving both is a programming error.
    /// Space and white space count as white space; an anchor read from a storage counts its
    /// object (a graphic, or the counts of a textual attachment's text); every other unit outside
    /// the control set is a character, and one at or past the end of the current word starts a
    /// word.
    virtual void lexicalCounts(const QString& string, std::uint32_t* words, std::uint32_t* characters,
                               std::uint32_t* whitespace, std::uint32_t* graphicAttachments,
                               KRUSearchPosition* position) const;

protected:
    KRWPStorageSearchEngine() = default;
    ~KRWPStorageSearchEngine() override = default;
};
