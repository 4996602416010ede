#pragma once

#include "Range.h"

#include "KRAXMLTypes.h"

#include <cstddef>
#include <vector>

class KRAXMLArchiver;

/// What a copy needs of the text storage it carries: its length, and its archive form restricted
/// to the copied character ranges. The text storage class of the word-processing library adopts
/// it, besides KRAXMLCoding, whose full form (all ranges) it reads back.
class KRVPBOisKRWPStorage {
public:
    virtual ~KRVPBOisKRWPStorage() = default;
    /// The number of characters. Named apart from the storage's own `length`, which answers
    /// its 32-bit index type.
    virtual std::size_t pasteboardTextLength() const = 0;
    /// Writes the ranges of the text into the element, by the archiver's document version.
    virtual void encodeRanges(const std::vector<Range>& ranges, KRAXMLArchiver& archiver, xmlNodePtr node) = 0;
};
