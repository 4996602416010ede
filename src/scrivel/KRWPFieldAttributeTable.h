#pragma once

#include "KRWPStyleAttributeTable.h"

/// A style table whose objects are smart fields that know the storage they lie in: a field
/// hears of its parent storage when its first run arrives and loses it when its last run goes.
class KRWPFieldAttributeTable : public KRWPStyleAttributeTable {
public:
    KRWPFieldAttributeTable(std::uint32_t type, std::uint32_t identifier, KRWPStorage* storage)
        : KRWPStyleAttributeTable(type, identifier, storage)
    {
    }
    KRWPFieldAttributeTable(const KRWPFieldAttributeTable& other) : KRWPStyleAttributeTable(other) {}
    ~KRWPFieldAttributeTable() override;

    void DidAddObjectAtCharacterIndex(Object* object, std::uint32_t c) override;
    void WillRemoveObjectAtIndex(Object* object, std::uint32_t i) override;
    bool ShouldCheckFieldTransitions() const override { return true; }
    bool CaptureRemovedObjectAtIndex(std::uint32_t i) const override;
};
