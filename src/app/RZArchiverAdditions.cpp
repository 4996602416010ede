#include "RZArchiverAdditions.h"

#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "String.h"

const QString RZMetadataNodePath = QStringLiteral("RZMetadataNodePath");

namespace rzarchiveradditions {

template <class Archive>
QString nodePathOf(const Archive& archive)
{
    const auto* path = objectCast<String>(archive.metadataForKey(RZMetadataNodePath).get());
    return path ? path->string() : QStringLiteral("");
}

template <class Archive>
void pushSegment(Archive& archive, const QString& segment)
{
    const QString path = nodePathOf(archive);
    archive.setMetadata(String::make(path.isEmpty() ? segment : path + u'/' + segment), RZMetadataNodePath);
}

template <class Archive>
void popSegment(Archive& archive)
{
    const QString path = nodePathOf(archive);
    const qsizetype slash = path.lastIndexOf(u'/');
    archive.setMetadata(String::make(slash < 0 ? QStringLiteral("") : path.left(slash)), RZMetadataNodePath);
}

} // namespace rzarchiveradditions

using namespace rzarchiveradditions;

QString nodePath(const KRAXMLArchiver& archiver)
{
    return nodePathOf(archiver);
}

QString nodePath(const KRAXMLUnarchiver& unarchiver)
{
    return nodePathOf(unarchiver);
}

void pushNodePathSegment(KRAXMLArchiver& archiver, const QString& segment)
{
    pushSegment(archiver, segment);
}

void pushNodePathSegment(KRAXMLUnarchiver& unarchiver, const QString& segment)
{
    pushSegment(unarchiver, segment);
}

void popNodePathSegment(KRAXMLArchiver& archiver)
{
    popSegment(archiver);
}

void popNodePathSegment(KRAXMLUnarchiver& unarchiver)
{
    popSegment(unarchiver);
}
