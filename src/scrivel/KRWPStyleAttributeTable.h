#pragma once

#include "KRWPAttributeTable.h"

/// Character-level runs: equal neighbours merge, typed text grows the run before it (except at a
/// paragraph start), and a replaced range keeps the style that typing there would take.
class KRWPStyleAttributeTable : public KRWPAttributeTable {
public:
    KRWPStyleAttributeTable(std::uint32_t type, std::uint32_t identifier, KRWPStorage* storage);
    KRWPStyleAttributeTable(const KRWPStyleAttributeTable& other);
    ~KRWPStyleAttributeTable() override;

    KRWPAttributeContainerBase& Attributes() override { return m_attributes; }
    const KRWPAttributeContainerBase& Attributes() const override { return m_attributes; }
    bool TracksStyles() const override { return true; }
    Ref<Object> InsertionObjectAtCharacterIndex(std::uint32_t c) override;
    Ref<Object> AddObjectForRange(Object* object, Range range) override;
    Ref<Object> RemoveObjectsForRange(Range range) override;
    Ref<Object> SetEffectiveObjectForRange(Object* object, Range range) override;
    void SetEffectiveObjectWithoutCollapse(Object* object, Range range) override;
    void DidReplaceCharactersInFieldAtRange(Range range, std::uint32_t index) override;
    void WillReplaceCharactersInRange(Range range, const char16_t* buffer, std::uint32_t newLength) override;
    void DidTransferToStorage(KRWPStorage* target, Range range, bool transferring) override;
    bool CanCollapse(const Object* x, const Object* y) const override;
    bool CanCollapseNullObjects(const Object* x, std::uint32_t i) const override;
    void CollapseAttributeAtIndex(std::uint32_t i) override;
    std::uint32_t IndexOfFirstObjectToShiftRight(std::uint32_t c, std::uint32_t length) override;
    bool ShouldCheckFieldTransitions() const override;

    /// The object that text typed at c takes: the null value for an empty search range.
    Ref<Object> OverrideObjectAtCharacterIndex(std::uint32_t c);
    Ref<Object> OverrideObjectAtCharacterIndex(std::uint32_t c, Range searchRange);
    /// The part of the text, bounded by smart fields, in which the style for typing at c is found.
    Range RunRangeToSearch(std::uint32_t c);

protected:
    KRWPAttributeContainer<KRWPAttribute> m_attributes;
};
