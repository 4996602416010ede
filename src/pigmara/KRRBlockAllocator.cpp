#include "KRRBlockAllocator.h"

#include "KRUAssert.h"

#include "MutableIndexSet.h"

TV_DEFINE_CLASS(KRRBlockAllocator, Object)

Ref<KRRBlockAllocator> KRRBlockAllocator::create(unsigned width, unsigned height)
{
    return Ref<KRRBlockAllocator>::adopt(new KRRBlockAllocator(width, height));
}

KRRBlockAllocator::KRRBlockAllocator(unsigned width, unsigned height)
    : m_width(width)
    , m_height(height)
    , m_firstRow(makeRow(0, 0))
{
}

KRRBlockAllocator::~KRRBlockAllocator()
{
    for (_KRRBlockAllocatorRow* row = m_firstRow; row;) {
        _KRRBlockAllocatorRow* next = row->next;
        delete row;
        row = next;
    }
}

_KRRBlockAllocatorRow* KRRBlockAllocator::makeRow(unsigned y, unsigned usedBottom) const
{
    auto* row = new _KRRBlockAllocatorRow;
    row->y = y;
    row->usedBottom = usedBottom;
    row->freeColumns = MutableIndexSet::make();
    if (m_width > 0)
        row->freeColumns->addIndexesInRange(Range::make(0, m_width));
    return row;
}

bool KRRBlockAllocator::allocate(unsigned width, unsigned height, unsigned* x, unsigned* y)
{
    unsigned* xPtr = x;
    unsigned* yPtr = y;
    KRU_PARAMETER_ASSERT(xPtr);
    KRU_PARAMETER_ASSERT(yPtr);
    if (width > m_width || height > m_height) {
        KRU_FAIL("trying to allocate too big an area");
        return false;
    }
    if (width == 0 || height == 0) {
        KRU_FAIL("trying to allocate a zero-size area");
        return false;
    }
    if (!m_firstRow || !xPtr || !yPtr)
        return false;

    for (_KRRBlockAllocatorRow* row = m_firstRow; row; row = row->next) {
        const unsigned limit = row->next ? row->next->y : m_height;
        if (limit - row->y >= height) {
            std::uint32_t candidate = row->freeColumns->firstIndex();
            while (candidate != Range::NotFound) {
                if (std::uint64_t(candidate) + width > m_width)
                    break;
                if (width == 1 || row->freeColumns->containsIndexesInRange(Range::make(candidate + 1, width - 1))) {
                    row->freeColumns->removeIndexesInRange(Range::make(candidate, width));
                    row->usedBottom = std::max(row->usedBottom, row->y + height);
                    *xPtr = candidate;
                    *yPtr = row->y;
                    return true;
                }
                // The whole failed span is skipped: no place starting inside it can be free.
                candidate = row->freeColumns->indexGreaterThanOrEqualToIndex(candidate + width);
            }
        }
        if (!row->next && std::uint64_t(row->usedBottom) + height <= m_height) {
            _KRRBlockAllocatorRow* opened = makeRow(row->usedBottom, row->usedBottom + height);
            opened->freeColumns->removeIndexesInRange(Range::make(0, width));
            row->next = opened;
            *xPtr = 0;
            *yPtr = opened->y;
            return true;
        }
    }
    return false;
}

void KRRBlockAllocator::releaseAllocation(unsigned width, unsigned height, unsigned x, unsigned y)
{
    if (width > m_width || height > m_height) {
        KRU_FAIL("trying to release too big an area");
        return;
    }
    if (width == 0 || height == 0) {
        KRU_FAIL("trying to release a zero-size area");
        return;
    }
    _KRRBlockAllocatorRow* previous = nullptr;
    for (_KRRBlockAllocatorRow* row = m_firstRow; row; previous = row, row = row->next) {
        if (row->y != y)
            continue;
        // A rectangle never reaches past the block's right edge; clamp a stray one all the same.
        const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t(x) + width, m_width);
        if (x < end)
            row->freeColumns->addIndexesInRange(Range::make(x, std::uint32_t(end - x)));
        if (previous && row->freeColumns->count() == m_width) {
            previous->next = row->next;
            delete row;
        }
        return;
    }
    KRU_FAIL("couldn't release allocation");
}

bool KRRBlockAllocator::isEmpty() const
{
    const _KRRBlockAllocatorRow* mFirstRow = m_firstRow;
    KRU_PARAMETER_ASSERT(mFirstRow);
    if (!mFirstRow)
        return false;
    return !mFirstRow->next && mFirstRow->freeColumns->count() == m_width;
}

std::size_t KRRBlockAllocator::rowCount() const noexcept
{
    std::size_t count = 0;
    for (const _KRRBlockAllocatorRow* row = m_firstRow; row; row = row->next)
        ++count;
    return count;
}
