#include "KRUZipFreeSpaceEntry.h"

TV_DEFINE_CLASS(KRUZipFreeSpaceEntry, Object)

KRUZipFreeSpaceEntry::~KRUZipFreeSpaceEntry() = default;

ComparisonResult KRUZipFreeSpaceEntry::compareByOffset(const KRUZipFreeSpaceEntry* other) const
{
    if (offset < other->offset)
        return ComparisonResult::Ascending;
    if (offset > other->offset)
        return ComparisonResult::Descending;
    return ComparisonResult::Same;
}
