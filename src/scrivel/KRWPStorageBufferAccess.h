#pragma once

#include "Range.h"

#include <memory>

class KRWPStorage;

/// Read access to a stretch of a storage's UTF-16 characters, copying only when the storage
/// cannot hand out its own. The storage must outlive the accessor.
class KRWPStorageBufferAccess {
public:
    explicit KRWPStorageBufferAccess(KRWPStorage* storage);
    ~KRWPStorageBufferAccess();
    KRWPStorageBufferAccess(const KRWPStorageBufferAccess&) = delete;
    KRWPStorageBufferAccess& operator=(const KRWPStorageBufferAccess&) = delete;

    /// The range's characters; valid until the next call, until the accessor goes or until the
    /// storage's text changes. None for a range outside the text or when no room can be had; an
    /// empty range answers a pointer all the same.
    const char16_t* bufferForRange(Range range);

private:
    KRWPStorage* mStorage = nullptr;
    std::unique_ptr<char16_t[]> mBuffer;
};
