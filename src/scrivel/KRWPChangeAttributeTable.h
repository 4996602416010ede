#pragma once

#include "KRWPStyleAttributeTable.h"

/// The runs of tracked changes of one kind. Tracking itself lives with change tracking.
class KRWPChangeAttributeTable : public KRWPStyleAttributeTable {
public:
    using KRWPStyleAttributeTable::KRWPStyleAttributeTable;
};
