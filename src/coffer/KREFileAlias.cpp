#include "KREFileAlias.h"

#include "KRACommon.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KREFileAliasHexHack.h"


#include "KRUHFSUtils.h"
#include "KRULog.h"
#include "KRUStringPathExtensions.h"

#include "Format.h"

#include <QDataStream>
#include <QFileInfo>
#include <QIODevice>
#include <QStringList>

#include <cstring>

#include <unistd.h>

TV_DEFINE_CLASS(KREFileAlias, Object)

namespace {

// The record: "TVAL", a format number, flags, then the file's device, inode and path and, for a
// relative record, the path from the base's folder and that folder's device, inode and path.
// Numbers are big-endian; paths are UTF-8 with a 32-bit length in front.
constexpr char RecordMagic[4] = {'T', 'V', 'A', 'L'};
constexpr quint16 RecordFormat = 1;
constexpr quint16 RecordIsRelative = 1;

struct AliasRecord {
    FSRef target;
    bool isRelative = false;
    QString relativePath;
    FSRef baseFolder;
};

void writePath(QDataStream& stream, const QString& path)
{
    const QByteArray bytes = path.toUtf8();
    stream << quint32(bytes.size());
    stream.writeRawData(bytes.constData(), int(bytes.size()));
}

bool readPath(QDataStream& stream, QString* path)
{
    quint32 length = 0;
    stream >> length;
    if (stream.status() != QDataStream::Ok || length > 65536)
        return false;
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    if (stream.readRawData(bytes.data(), int(length)) != int(length))
        return false;
    *path = QString::fromUtf8(bytes);
    return true;
}

QByteArray encodeRecord(const AliasRecord& record)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.writeRawData(RecordMagic, 4);
    stream << RecordFormat << quint16(record.isRelative ? RecordIsRelative : 0);
    stream << quint64(record.target.device) << quint64(record.target.inode);
    writePath(stream, record.target.path);
    if (record.isRelative) {
        writePath(stream, record.relativePath);
        stream << quint64(record.baseFolder.device) << quint64(record.baseFolder.inode);
        writePath(stream, record.baseFolder.path);
    }
    return bytes;
}

bool decodeRecord(const QByteArray& bytes, AliasRecord* record)
{
    QDataStream stream(bytes);
    stream.setByteOrder(QDataStream::BigEndian);
    char magic[4];
    if (stream.readRawData(magic, 4) != 4 || std::memcmp(magic, RecordMagic, 4) != 0)
        return false;
    quint16 format = 0;
    quint16 flags = 0;
    quint64 device = 0;
    quint64 inode = 0;
    stream >> format >> flags >> device >> inode;
    if (stream.status() != QDataStream::Ok || format != RecordFormat)
        return false;
    record->target.device = device;
    record->target.inode = inode;
    if (!readPath(stream, &record->target.path) || record->target.path.isEmpty())
        return false;
    record->isRelative = flags & RecordIsRelative;
    if (record->isRelative) {
        if (!readPath(stream, &record->relativePath))
            return false;
        stream >> device >> inode;
        record->baseFolder.device = device;
        record->baseFolder.inode = inode;
        if (stream.status() != QDataStream::Ok || !readPath(stream, &record->baseFolder.path)
            || record->baseFolder.path.isEmpty())
            return false;
    }
    return stream.atEnd();
}

/// The current path of whatever exists at the path, or null.
QString existingItemAtPath(const QString& path)
{
    FSRef ref;
    if (path.isEmpty() || KRUHFSPathToFSRef(path, &ref) != FileStatus::NoError)
        return QString();
    return KRUHFSRefToPath(ref);
}

} // namespace

KREFileAlias::~KREFileAlias() = default;

void KREFileAlias::installFactory()
{
    staticClass().setFactory([] { return Ref<Object>(Ref<KREFileAlias>::adopt(new KREFileAlias)); });
}

Ref<KREFileAlias> KREFileAlias::create()
{
    return Ref<KREFileAlias>::adopt(new KREFileAlias);
}

Ref<KREFileAlias> KREFileAlias::fileAliasWithPath(const QString& path)
{
    Ref<KREFileAlias> alias = create();
    FSRef ref;
    if (!path.isNull() && KRUHFSPathToFSRef(path, &ref) == FileStatus::NoError)
        alias->makeRecord(&ref, nullptr);
    return alias;
}

Ref<KREFileAlias> KREFileAlias::fileAliasWithPath(const QString& path, const QString& basePath)
{
    if (basePath.isNull())
        return fileAliasWithPath(path);
    Ref<KREFileAlias> alias = create();
    FSRef ref;
    FSRef baseRef;
    if (!path.isNull() && KRUHFSPathToFSRef(path, &ref) == FileStatus::NoError
        && KRUHFSPathToFSRef(basePath, &baseRef) == FileStatus::NoError)
        alias->makeRecord(&ref, &baseRef);
    return alias;
}

Ref<KREFileAlias> KREFileAlias::fileAliasWithFSRefPtr(const FSRef* ref)
{
    Ref<KREFileAlias> alias = create();
    alias->makeRecord(ref, nullptr);
    return alias;
}

Ref<KREFileAlias> KREFileAlias::fileAliasWithFSRefPtr(const FSRef* ref, const FSRef* baseRef)
{
    Ref<KREFileAlias> alias = create();
    alias->makeRecord(ref, baseRef);
    return alias;
}

Ref<KREFileAlias> KREFileAlias::fileAliasWithRecord(const QByteArray& record)
{
    Ref<KREFileAlias> alias = create();
    alias->mRecord = record;
    return alias;
}

void KREFileAlias::makeRecord(const FSRef* ref, const FSRef* baseRef)
{
    mRecord.clear();
    if (!ref || ref->isNull())
        return;
    AliasRecord record;
    // The reference is taken as it stands now, so a stale one makes no record.
    record.target.path = KRUHFSRefToPath(*ref);
    if (record.target.path.isNull() || KRUHFSPathToFSRef(record.target.path, &record.target) != FileStatus::NoError)
        return;
    if (baseRef) {
        const QString basePath = KRUHFSRefToPath(*baseRef);
        FSRef base;
        bool baseIsFolder = false;
        if (basePath.isNull() || KRUHFSPathToFSRef(basePath, &base, &baseIsFolder) != FileStatus::NoError)
            return;
        if (!baseIsFolder && FSGetParentRef(base, &base) != FileStatus::NoError)
            return;
        record.isRelative = true;
        record.baseFolder = base;
        record.relativePath = stringWithPathRelativeTo(record.target.path, base.path, true);
        if (record.relativePath.isNull())
            return;
    }
    mRecord = encodeRecord(record);
}

OSStatus KREFileAlias::resolve(QString* path) const
{
    AliasRecord record;
    if (!decodeRecord(mRecord, &record))
        return FileStatus::BadParameter;

    if (const QString found = existingItemAtPath(record.target.path); !found.isNull()) {
        *path = found;
        return FileStatus::NoError;
    }

    QString relativeTarget;
    if (record.isRelative) {
        const QString folder = KRUHFSRefToPath(record.baseFolder);
        if (!folder.isNull()) {
            relativeTarget = kru_detail::standardizedPath(kru_detail::appendingPathComponent(folder, record.relativePath));
            if (const QString found = existingItemAtPath(relativeTarget); !found.isNull()) {
                *path = found;
                return FileStatus::NoError;
            }
        }
    }

    // By identity: the file's inode in the folder it was recorded in, then in the folder the
    // relative path leads to.
    if (const QString found = KRUHFSRefToPath(record.target); !found.isNull()) {
        *path = found;
        return FileStatus::NoError;
    }
    if (!relativeTarget.isNull()) {
        FSRef moved = record.target;
        moved.path = relativeTarget;
        if (const QString found = KRUHFSRefToPath(moved); !found.isNull()) {
            *path = found;
            return FileStatus::NoError;
        }
    }
    return FileStatus::FileNotFound;
}

QString KREFileAlias::path() const
{
    return pathWithSearchFlags(3);
}

QString KREFileAlias::pathWithSearchFlags(unsigned flags) const
{
    Q_UNUSED(flags);
    if (mRecord.isEmpty())
        return QString();
    QString resolved;
    const OSStatus status = resolve(&resolved);
    if (status != FileStatus::NoError) {
        KRULog(10, "[KREFileAlias path] Couldn't resolve alias: error %d", int(status));
        return QString();
    }
    return resolved;
}

QString KREFileAlias::description() const
{
    const QString resolved = path();
    if (resolved.isNull())
        return formatted("<KREFileAlias %p pointing to a missing file>", static_cast<const void*>(this));
    return formatted("<KREFileAlias %p pointing to %@>", static_cast<const void*>(this), resolved);
}

bool KREFileAlias::pathIsInAnyTrash(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    QString real = info.canonicalFilePath();
    if (real.isEmpty())
        real = kru_detail::standardizedPath(info.absoluteFilePath());

    const QString userTrash = QFileInfo(userFolderPath(fourCharCode("trsh"))).canonicalFilePath();
    if (!userTrash.isEmpty() && KRUDirectoryContainsPath(userTrash, real) && real != userTrash)
        return true;

    // A volume's own trash, in the freedesktop.org layout: ".Trash-<uid>" or ".Trash/<uid>" at its top.
    const QString uid = QString::number(::getuid());
    const QStringList components = real.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < components.size(); ++i) {
        if (components[i] == QStringLiteral(".Trash-") + uid)
            return true;
        if (components[i] == QStringLiteral(".Trash") && components[i + 1] == uid && i + 2 < components.size())
            return true;
    }
    return false;
}

void KREFileAlias::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(archiver);
    Q_UNUSED(version);
    if (mRecord.isEmpty())
        return;
    kraxmlSetNsPropOrRaise(node, KeyrackNamespace, "file-alias", hexadecimalRepresentation(mRecord).toLatin1().constData());
}

Ref<Object> KREFileAlias::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(unarchiver);
    Q_UNUSED(version);
    mRecord.clear();
    QString text;
    if (kraxmlGetNSStringNsProp(node, KeyrackNamespace, "file-alias", &text))
        mRecord = dataWithHexString(text);
    return Ref<Object>::retain(this);
}
