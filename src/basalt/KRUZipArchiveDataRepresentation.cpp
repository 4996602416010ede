#include "KRUZipArchiveDataRepresentation.h"

#include "Exception.h"

KRUZipArchiveDataRepresentation::~KRUZipArchiveDataRepresentation() = default;

void KRUZipArchiveDataRepresentation::checkRange(std::int64_t offset, std::int64_t length) const
{
    const std::int64_t total = dataLength();
    if (offset < 0 || length < 0 || length > total || offset > total - length)
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("Bad input stream range."));
}
