#pragma once

// The archive form of arrays: one child element per member, in order.
//
// Reading is tolerant on request. A caller that would rather lose a member than the whole array
// sets kKRANoteBadArrayComponentsInMetadataRatherThanFailing to a true number on the unarchiver,
// reads, finds the identifiers of the members that failed under kKRAArrayErrorNodeIDs (a mutable
// array of strings), reports them itself and clears the flag.

#include <QString>

extern const QString kKRANoteBadArrayComponentsInMetadataRatherThanFailing; // same text
extern const QString kKRAArrayErrorNodeIDs;                                  // "KRAArrayErrorNodeIDs"

/// Array and MutableArray.
void kraRegisterArrayCoding();
