#pragma once

#include "Object.h"

#include <cstdint>

class KRWPTextCell;
struct KRWPTextCellAttribute;

/// Walks the packed records of one cell in order. Made over a cell; one made without a cell
/// walks nothing.
class KRWPTextCellAttributeIterator : public Object {
    TV_OBJECT(KRWPTextCellAttributeIterator)
public:
    /// An iterator must be made over a cell: without one this logs and answers none.
    static Ref<KRWPTextCellAttributeIterator> create();
    static Ref<KRWPTextCellAttributeIterator> createWithTextCellPtr(const KRWPTextCell* cell);

    /// The next record; none after the last.
    const KRWPTextCellAttribute* nextAttribute();

protected:
    KRWPTextCellAttributeIterator() = default;
    ~KRWPTextCellAttributeIterator() override = default;

private:
    Ref<const KRWPTextCell> m_cell;
    std::uint32_t m_next = 0;
};
