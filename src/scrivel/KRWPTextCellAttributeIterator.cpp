#include "KRWPTextCellAttributeIterator.h"

#include "KRWPTextCell.h"

#include "KRULog.h"

TV_DEFINE_CLASS(KRWPTextCellAttributeIterator, Object)

Ref<KRWPTextCellAttributeIterator> KRWPTextCellAttributeIterator::create()
{
    KRULog(1, "Call initWithTextCellPtr:");
    return {};
}

Ref<KRWPTextCellAttributeIterator> KRWPTextCellAttributeIterator::createWithTextCellPtr(const KRWPTextCell* cell)
{
    auto iterator = Ref<KRWPTextCellAttributeIterator>::adopt(new KRWPTextCellAttributeIterator);
    iterator->m_cell = Ref<const KRWPTextCell>::retain(cell);
    return iterator;
}

const KRWPTextCellAttribute* KRWPTextCellAttributeIterator::nextAttribute()
{
    if (!m_cell || m_next >= m_cell->attributeCount())
        return nullptr;
    return &m_cell->attributeAtIndex(m_next++);
}
