#pragma once

#include "KRAXMLTypes.h"

#include "Range.h"

class KRWPStorageArchiver;

/// An object of the table-of-contents table that writes the text it covers itself, inside the
/// element named for its class, instead of leaving it to the storage archiver's paragraphs.
/// Fields of programs built on the text library answer it; the archiver asks with a checked cast.
class KRWPContentsArchiving {
public:
    virtual ~KRWPContentsArchiving() = default;
    /// Writes the text of the range (a part of the object's run inside the written range) into
    /// the node, usually through the archiver's `writeParagraphsInRange`.
    virtual void archiveContentsInRange(Range range, xmlNodePtr node, KRWPStorageArchiver& archiver) = 0;
};
