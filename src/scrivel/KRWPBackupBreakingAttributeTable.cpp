#include "KRWPBackupBreakingAttributeTable.h"

void KRWPBackupBreakingAttributeTable::WillReplaceCharactersInRange(Range range, const char16_t*, std::uint32_t)
{
    if (BackupBreakMode() || range.length == 0)
        return;
    DeleteObjectsForRange(range);
    IncrementCharacterIndexesAtCharacterIndex(range.location + range.length, -std::int32_t(range.length));
}

void KRWPBackupBreakingAttributeTable::DidReplaceCharactersInRange(Range range, const char16_t*,
                                                                   std::uint32_t newLength)
{
    if (BackupBreakMode() || newLength == 0)
        return;
    IncrementCharacterIndexesAtCharacterIndex(range.location, std::int32_t(newLength));
}
