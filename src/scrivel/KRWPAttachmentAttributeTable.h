#pragma once

#include "KRWPAttributeTable.h"

/// One-character runs under the U+FFFC (or U+000E) characters that anchor attachments: a run's
/// object applies to its own character only, and text typed next to it never joins it.
class KRWPAttachmentAttributeTable : public KRWPAttributeTable {
public:
    KRWPAttachmentAttributeTable(std::uint32_t type, std::uint32_t identifier, KRWPStorage* storage);
    KRWPAttachmentAttributeTable(const KRWPAttachmentAttributeTable& other);
    ~KRWPAttachmentAttributeTable() override;

    KRWPAttributeContainerBase& Attributes() override { return m_attributes; }
    const KRWPAttributeContainerBase& Attributes() const override { return m_attributes; }
    void ScanForNewMarkers(Range range, const char16_t* buffer, std::uint32_t newLength) override;
    void WillReplaceCharactersInRange(Range range, const char16_t* buffer, std::uint32_t newLength) override;
    void DidAddObjectAtCharacterIndex(Object* object, std::uint32_t c) override;
    void WillRemoveObjectAtIndex(Object* object, std::uint32_t i) override;
    std::uint32_t IndexOfFirstObjectToShiftRight(std::uint32_t c, std::uint32_t length) override;
    bool ShouldScanForNewMarkers() const override { return true; }
    bool PinEffectiveLength() const override { return true; }
    bool CaptureRemovedObjectAtIndex(std::uint32_t i) const override { return true; }
    void SendWillBeAddedToDocumentToObject(Object* object) override;
    void SendWillBeRemovedFromDocumentToObject(Object* object) override;

private:
    KRWPAttributeContainer<KRWPAttribute> m_attributes;
};
