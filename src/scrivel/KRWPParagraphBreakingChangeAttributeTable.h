#pragma once

#include "KRWPStyleAttributeTable.h"

/// The runs of tracked paragraph changes. Tracking itself lives with change tracking.
class KRWPParagraphBreakingChangeAttributeTable : public KRWPStyleAttributeTable {
public:
    using KRWPStyleAttributeTable::KRWPStyleAttributeTable;
};
