#include "RZArchiverNodePath.h"

#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "String.h"

const QString RZMetadataNodePath = QStringLiteral("RZMetadataNodePath");

namespace {

template <class Archiver>
QString storedPath(const Archiver& archiver)
{
    const auto path = objectCast<String>(archiver.metadataForKey(RZMetadataNodePath));
    return path ? path->string() : QString("");
}

template <class Archiver>
void push(Archiver& archiver, const QString& segment)
{
    const QString path = storedPath(archiver);
    archiver.setMetadata(str(path.isEmpty() ? segment : path + u'/' + segment), RZMetadataNodePath);
}

template <class Archiver>
void pop(Archiver& archiver)
{
    const QString path = storedPath(archiver);
    const qsizetype slash = path.lastIndexOf(u'/');
    archiver.setMetadata(str(slash < 0 ? QString("") : path.left(slash)), RZMetadataNodePath);
}

} // namespace

void pushNodePathSegment(KRAXMLArchiver& archiver, const QString& segment)
{
    push(archiver, segment);
}

void popNodePathSegment(KRAXMLArchiver& archiver)
{
    pop(archiver);
}

QString nodePath(const KRAXMLArchiver& archiver)
{
    return storedPath(archiver);
}

void pushNodePathSegment(KRAXMLUnarchiver& unarchiver, const QString& segment)
{
    push(unarchiver, segment);
}

void popNodePathSegment(KRAXMLUnarchiver& unarchiver)
{
    pop(unarchiver);
}

QString nodePath(const KRAXMLUnarchiver& unarchiver)
{
    return storedPath(unarchiver);
}
