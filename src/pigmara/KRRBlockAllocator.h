#pragma once

#include "Object.h"

class MutableIndexSet;

/// One shelf of a block allocator: a band of the block from `y` down, the columns still free in
/// it and how far down its tallest rectangle ever reached.
struct _KRRBlockAllocatorRow {
    _KRRBlockAllocatorRow* next = nullptr;
    unsigned y = 0;
    unsigned usedBottom = 0;
    Ref<MutableIndexSet> freeColumns;
};

/// Places rectangles inside one shared texture block and takes them back: a shelf packer that
/// divides the block into rows from the top, puts a rectangle into the first row tall enough with
/// a long enough run of free columns, and else opens a new row below the last one. Whole pixels
/// only; it knows nothing of the pixels.
///
/// A rectangle is named by its row's top edge and its columns: the allocator keeps no heights. A
/// row's lowest edge is never raised again, so a new row opens below the tallest rectangle its
/// predecessor ever held; rows other than the first close when their last rectangle returns.
class KRRBlockAllocator : public Object {
    TV_OBJECT(KRRBlockAllocator)
public:
    static Ref<KRRBlockAllocator> create(unsigned width, unsigned height);

    unsigned width() const noexcept { return m_width; }
    unsigned height() const noexcept { return m_height; }

    /// Writes the top-left corner of a free w × h place and takes it; false when there is none.
    /// Oversized and empty requests are reported as programming errors.
    bool allocate(unsigned width, unsigned height, unsigned* x, unsigned* y);
    /// Gives the columns of a rectangle back to the row starting at `y`; a row other than the
    /// first that becomes wholly free closes.
    void releaseAllocation(unsigned width, unsigned height, unsigned x, unsigned y);
    /// Only the first row is left and all of it is free.
    bool isEmpty() const;

    /// The number of open rows, the first included.
    std::size_t rowCount() const noexcept;
    const _KRRBlockAllocatorRow* firstRow() const noexcept { return m_firstRow; }

protected:
    KRRBlockAllocator(unsigned width, unsigned height);
    ~KRRBlockAllocator() override;

private:
    _KRRBlockAllocatorRow* makeRow(unsigned y, unsigned usedBottom) const;

    unsigned m_width;
    unsigned m_height;
    _KRRBlockAllocatorRow* m_firstRow = nullptr;
};
