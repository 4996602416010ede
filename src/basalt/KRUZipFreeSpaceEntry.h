#pragma once

#include "Comparison.h"
#include "Object.h"

#include <cstdint>

/// A hole in an archive being written: the whole span of a removed entry (local header, name,
/// extra field and data), or several such spans that touch.
class KRUZipFreeSpaceEntry : public Object {
    TV_OBJECT(KRUZipFreeSpaceEntry)
public:
    static Ref<KRUZipFreeSpaceEntry> create(std::uint64_t offset, std::uint64_t length)
    {
        Ref<KRUZipFreeSpaceEntry> entry = Ref<KRUZipFreeSpaceEntry>::adopt(new KRUZipFreeSpaceEntry);
        entry->offset = offset;
        entry->length = length;
        return entry;
    }

    std::uint64_t offset = 0;
    std::uint64_t length = 0;

    ComparisonResult compareByOffset(const KRUZipFreeSpaceEntry* other) const;

protected:
    KRUZipFreeSpaceEntry() = default;
    ~KRUZipFreeSpaceEntry() override;
};
