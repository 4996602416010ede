#include "KRUZipOutputEntry.h"

#include "Format.h"

TV_DEFINE_CLASS(KRUZipOutputEntry, Object)

KRUZipOutputEntry::~KRUZipOutputEntry() = default;

QString KRUZipOutputEntry::description() const
{
    return formatted("<KRUZipOutputEntry %p: name=%@, isCompressed=%@, compressedSize=%qu, uncompressedSize=%qu, offset=%qu>",
                     static_cast<const void*>(this), name, isCompressed ? QStringLiteral("yes") : QStringLiteral("no"),
                     static_cast<unsigned long long>(compressedSize), static_cast<unsigned long long>(uncompressedSize),
                     static_cast<unsigned long long>(offset));
}

ComparisonResult KRUZipOutputEntry::compareByOffset(const KRUZipOutputEntry* other) const
{
    if (offset < other->offset)
        return ComparisonResult::Ascending;
    if (offset > other->offset)
        return ComparisonResult::Descending;
    return ComparisonResult::Same;
}
