#pragma once

#include "KRWPAttributeTable.h"

/// One run per paragraph (as the section and layout tables, one per section or layout), following
/// the break characters of the text: a deleted break merges two paragraphs into one that keeps a
/// chosen paragraph's style and fields, and an inserted break starts a new paragraph.
class KRWPParagraphBreakingAttributeTable : public KRWPAttributeTable {
public:
    KRWPParagraphBreakingAttributeTable(std::uint32_t type, std::uint32_t identifier, KRWPStorage* storage);
    KRWPParagraphBreakingAttributeTable(const KRWPParagraphBreakingAttributeTable& other);
    ~KRWPParagraphBreakingAttributeTable() override;

    KRWPAttributeContainerBase& Attributes() override { return m_attributes; }
    const KRWPAttributeContainerBase& Attributes() const override { return m_attributes; }
    bool TracksBreaks() const override { return true; }
    std::uint32_t FlagsAtIndex(std::uint32_t i) const override;
    std::uint32_t LevelAtIndex(std::uint32_t i) const override;
    std::uint32_t BackupBreakAtIndex(std::uint32_t i) const override;
    void InflateTable() override {}
    const KRWPStatistics* StatisticsAtIndex(std::uint32_t i, std::uint32_t* stamp) override;
    void InvalidateStatisticsWithStart(std::uint32_t first, std::uint32_t last) override;
    void ResetStatistics(bool resetStamps) override;
    void InflateStatistics() override {}
    void SetStatisticsAtIndex(std::uint32_t i, bool has, const KRWPStatistics* block, std::uint32_t stamp) override;
    bool CanInsertStatistics() const override;
    std::unique_ptr<KRWPAttribute> NewAttribute(const KRWPAttribute* record) const override;
    std::unique_ptr<KRWPAttribute> NewAttribute(std::uint32_t offset, Object* object) const override;
    void ScanForNewMarkers(Range range, const char16_t* buffer, std::uint32_t newLength) override;
    void WillReplaceCharactersInRange(Range range, const char16_t* buffer, std::uint32_t newLength) override;
    void DidReplaceCharactersInRange(Range range, const char16_t* buffer, std::uint32_t newLength) override;
    void ReplaceAttributeAtIndex(std::unique_ptr<KRWPAttribute> record, std::uint32_t i) override;
    void ReplaceAttributeAtIndex(std::unique_ptr<KRWPAttribute> record, std::uint32_t i, bool keepFields) override;
    void DidAddObjectAtCharacterIndex(Object* object, std::uint32_t c) override;
    void DidRemoveObjectAtIndex(Object* object, std::uint32_t i) override;
    void NotifyAllObjects() override {}
    bool CanCaptureBreakStyleAtRear(Range range) override;
    bool ShouldScanForNewMarkers() const override { return true; }
    bool CaptureRemovedObjectAtIndex(std::uint32_t i) const override;

    /// The break character that ends the paragraph holding c + 1; not-found in the last paragraph.
    virtual std::uint32_t NextParagraphBreakFromCharIndex(std::uint32_t c);
    /// The break character that ends the paragraph before the one holding c; not-found in the first.
    virtual std::uint32_t PrevParagraphBreakFromCharIndex(std::uint32_t c);

    const KRWPParagraphAttribute* ParagraphAttributeAtIndex(std::uint32_t i) const
    {
        return m_attributes.TypedAttributeAtIndex(i);
    }
    KRWPParagraphAttribute* ParagraphAttributeAtIndex(std::uint32_t i) { return m_attributes.TypedAttributeAtIndex(i); }
    void SetOverrideStyle(Ref<Object> style) { m_overrideStyle = std::move(style); }
    /// The first break of this table's kind at or after `from` in the storage's text; 0 when none.
    char16_t NextBreakingCharacter(std::uint32_t from, std::uint32_t type) const;

private:
    bool IsBreakOfKind(char16_t c) const;
    void ClearEditState();

    KRWPAttributeContainer<KRWPParagraphAttribute> m_attributes;
    Range m_paragraphRangeBefore{kNotFoundIndex, 0};
    std::uint32_t m_characterCountBefore = 0;
    bool m_fieldsSaved = false;
    std::uint32_t m_savedFlags = 0;
    std::uint32_t m_savedLevel = 0;
    Ref<Object> m_overrideStyle;
};
