#pragma once

#include "KRWPChange.h"

/// A tracked change of the attributes of text (its style, a style property, its format or a
/// field): which of the storage's tables it changed.
class KRWPChangeOfAttrs : public KRWPChange {
    TV_OBJECT(KRWPChangeOfAttrs)
public:
    static Ref<KRWPChangeOfAttrs> create(Ref<KRYSession> session, Ref<CalendarDate> date, std::int32_t changeKind,
                                         std::uint32_t tableIndex, KRWPStorage* parentStorage, std::uint32_t undoGroup);
    static Ref<KRWPChangeOfAttrs> createForReading();

    /// The table whose values changed; not-found when the record named none.
    std::uint32_t attributeTableIndex() const { return mTableIndex; }
    bool hasAttributeWithTableIndex(std::uint32_t tableIndex, std::uint32_t tableClass) const;
    /// Paragraph, layout and section tables change whole paragraphs, layouts and sections.
    bool hasParagraphGranularity() const override;
    bool hasLayoutGranularity() const override;
    bool hasSectionGranularity() const override;
    /// A change of attributes changes how text looks, not what it says.
    bool isFormatChange() const override { return true; }

    /// The change's own attributes and "table", the name of the changed table.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    Ref<KRWPChange> copyWithStylesheet(KRSStylesheet* stylesheet, const Dictionary* styleMap) const override;

protected:
    using KRWPChange::KRWPChange;
    ~KRWPChangeOfAttrs() override = default;

private:
    std::uint32_t mTableIndex = 0x7FFFFFFF;
};
