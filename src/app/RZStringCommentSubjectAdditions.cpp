#include "RZStringCommentSubjectAdditions.h"

#include "KRUAssert.h"

namespace {

constexpr qsizetype kGUIDLength = 36;
constexpr qsizetype kPhotoPrefixLength = 6; // "photo:"
constexpr qsizetype kPhotoCSIDLength = kPhotoPrefixLength + kGUIDLength + 1 + kGUIDLength;

} // namespace

bool isPageCSID(const QString& identifier)
{
    return !identifier.isNull() && identifier.size() == kGUIDLength;
}

bool isPhotoCSID(const QString& identifier)
{
    return !identifier.isNull() && identifier.size() == kPhotoCSIDLength && identifier.startsWith(QLatin1String("photo:"));
}

QString pageGUID(const QString& identifier)
{
    if (isPageCSID(identifier))
        return identifier;
    if (isPhotoCSID(identifier))
        return identifier.mid(kPhotoPrefixLength, kGUIDLength);
    KRU_CFAIL("Unrecognized CSID format");
    return QString();
}

QString photoGUID(const QString& identifier)
{
    if (isPhotoCSID(identifier))
        return identifier.mid(kPhotoPrefixLength + kGUIDLength + 1, kGUIDLength);
    KRU_CFAIL("Not a photo CSID");
    return QString();
}

QString commentStoreKey(const QString& identifier)
{
    if (isPhotoCSID(identifier))
        return photoGUID(identifier);
    if (isPageCSID(identifier))
        return identifier;
    KRU_CFAIL("Unrecognized CSID format");
    return QString();
}

QString stringByMakingCSIDFromPageGUID(const QString& pageGUID, const QString& photoGUID)
{
    return QStringLiteral("photo:%1,%2").arg(pageGUID, photoGUID);
}

QString stringByMakingCSIDFromBlogPageGUID(const QString& pageGUID)
{
    return pageGUID;
}
