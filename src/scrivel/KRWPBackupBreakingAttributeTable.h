#pragma once

#include "KRWPParagraphBreakingAttributeTable.h"

/// Where a hidden break's paragraph, section or layout waits until the break is shown again.
/// Its runs follow the text like any run table, but inserted text never extends them and no
/// new breaks start runs here: runs come only from the break being hidden.
class KRWPBackupBreakingAttributeTable : public KRWPParagraphBreakingAttributeTable {
public:
    using KRWPParagraphBreakingAttributeTable::KRWPParagraphBreakingAttributeTable;

    void WillReplaceCharactersInRange(Range range, const char16_t* buffer, std::uint32_t newLength) override;
    void DidReplaceCharactersInRange(Range range, const char16_t* buffer, std::uint32_t newLength) override;
    void ScanForNewMarkers(Range range, const char16_t* buffer, std::uint32_t newLength) override {}
    std::uint32_t IndexOfFirstObjectToShiftRight(std::uint32_t c, std::uint32_t length) override
    {
        return CharacterIndexToIndex(c);
    }
};
