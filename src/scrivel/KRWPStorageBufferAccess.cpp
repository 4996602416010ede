#include "KRWPStorageBufferAccess.h"

#include "KRWPStorage.h"

#include "KRUAssert.h"

#include <algorithm>
#include <new>

KRWPStorageBufferAccess::KRWPStorageBufferAccess(KRWPStorage* storage) : mStorage(storage) {}

KRWPStorageBufferAccess::~KRWPStorageBufferAccess() = default;

const char16_t* KRWPStorageBufferAccess::bufferForRange(Range range)
{
    mBuffer.reset();
    if (!mStorage)
        return nullptr;
    // Reading past the terminator would read memory that is not the text's.
    if (range.location > mStorage->totalLength() || range.length > mStorage->totalLength() - range.location) {
        KRU_CFAIL("[KRWPStorageBufferAccess bufferForRange:] - range beyond the text");
        return nullptr;
    }
    if (const char16_t* direct = mStorage->directBufferAtIndex(range.location))
        return direct;
    mBuffer.reset(new (std::nothrow) char16_t[std::max<std::uint32_t>(range.length, 1)]);
    if (!mBuffer) {
        KRU_CFAIL("[KRWPStorageBufferAccess bufferForRange:] - no buffer");
        return nullptr;
    }
    const QString& text = mStorage->string();
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()) + range.location, range.length, mBuffer.get());
    return mBuffer.get();
}
