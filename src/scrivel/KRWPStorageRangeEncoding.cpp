#include "KRWPStorage.h"

#include "KRWPStorageArchiver.h"
#include "KRWPWayPoint.h"

#include "KRSStylesheet.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"

#include "Exception.h"

void KRWPStorage::encodeStorageRanges(const std::vector<Range>* ranges, KRAXMLArchiver& archiver, xmlNodePtr node,
                                      KRAVersion version, const std::vector<Ref<KRWPWayPoint>>* wayPoints,
                                      bool maySplitFields, KRWPLayoutStyle* frameLayoutStyle)
{
    encodeArchivedStorageAttributes(node, version);
    if (stylesheet())
        archiver.encodeObjectAsChildOf(stylesheet(), node, KeyrackNamespace);
    KRWPStorageArchiver writer(*this, archiver, node, wayPoints, maySplitFields, frameLayoutStyle);
    const bool ok = ranges ? writer.writeRanges(*ranges) : writer.writeAll();
    if (!ok)
        raiseException(ExceptionName::Generic, QStringLiteral("Failed to archive WPStorage"));
}

void KRWPStorage::encodeRanges(const std::vector<Range>* ranges, KRAXMLArchiver& archiver, xmlNodePtr node)
{
    encodeStorageRanges(ranges, archiver, node, archiver.documentVersion(), nullptr, false, nullptr);
}
