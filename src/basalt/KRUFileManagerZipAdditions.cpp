#include "KRUFileManagerZipAdditions.h"

#include "KRUAssertionHandler.h"
#include "KRUCryptoKey.h"
#include "KRUHFSUtils.h"
#include "KRUStringPathExtensions.h"
#include "KRUTemporaryDirectory.h"
#include "KRUZipArchiveOutputStream.h"

#include "Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

void reportFailure(const char* function, int line, const QString& description)
{
    KRUAssertionHandler::currentHandler().handleFailureInFunction(
        QString::fromLatin1(function), QStringLiteral("src/basalt/NSFileManagerAdditions"), line, description);
}

/// The name an item takes at an archive's top level; null when its path ends in none.
QString topLevelName(const QString& path)
{
    const QString standardized = kru_detail::standardizedPath(path);
    const QString name = QFileInfo(standardized).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

class Zipper {
public:
    Zipper(KRUZipArchiveOutputStream& archive, const QString& zipPath)
        : mArchive(archive), mZipPath(QFileInfo(zipPath).absoluteFilePath())
    {
    }

    /// Adds the item under the name; raises on read or write failures.
    void add(const QString& path, const QString& name)
    {
        const QFileInfo info(path);
        if (info.absoluteFilePath() == mZipPath)
            return; // the archive being written, inside the folder being zipped
        if (info.isSymLink() && info.isDir())
            return;
        if (info.isDir()) {
            mArchive.beginEntryWithName(name + QLatin1Char('/'), false, 0);
            const QStringList children =
                QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString& child : children)
                add(path + QLatin1Char('/') + child, name + QLatin1Char('/') + child);
            return;
        }
        if (!info.isFile())
            return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            raiseException(QStringLiteral("KRUFileReadError"), QStringLiteral("Could not read ") + path);
        mArchive.beginEntryWithName(name, true, std::uint64_t(file.size()));
        QByteArray chunk(262144, Qt::Uninitialized);
        for (;;) {
            const qint64 count = file.read(chunk.data(), chunk.size());
            if (count < 0)
                raiseException(QStringLiteral("KRUFileReadError"), QStringLiteral("Could not read ") + path);
            if (count == 0)
                break;
            mArchive.writeBuffer(chunk.constData(), std::uint32_t(count));
        }
    }

private:
    KRUZipArchiveOutputStream& mArchive;
    QString mZipPath;
};

/// Writes the items, each under its name, into a new zip file; a failure removes the file.
bool zipItems(const std::vector<std::pair<QString, QString>>& items, const QString& zipPath)
{
    Ref<KRUZipArchiveOutputStream> archive;
    try {
        archive = KRUZipArchiveOutputStream::create(zipPath);
        Zipper zipper(*archive, zipPath);
        for (const auto& [path, name] : items)
            zipper.add(path, name);
        archive->close();
        return true;
    } catch (const Exception&) {
        archive = nullptr;
        QFile::remove(zipPath);
        return false;
    }
}

bool removeItem(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

/// Moves the item, copying across volumes.
bool moveItem(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    if (!KRUHFSCopyPathToPath(from, to))
        return false;
    return removeItem(from);
}

} // namespace

bool zipPath(const QString& itemPath, const QString& zipPath, bool keepParent)
{
    if (itemPath.isEmpty() || zipPath.isEmpty()) {
        reportFailure(__PRETTY_FUNCTION__, __LINE__, QStringLiteral("Path and zip file must be specified."));
        return false;
    }
    const QFileInfo item(itemPath);
    if (!item.exists())
        return false;
    std::vector<std::pair<QString, QString>> items;
    if (keepParent || !item.isDir()) {
        const QString name = topLevelName(itemPath);
        if (name.isNull())
            return false;
        items.emplace_back(itemPath, name);
    } else {
        const QStringList children =
            QDir(itemPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& child : children)
            items.emplace_back(itemPath + QLatin1Char('/') + child, child);
    }
    return zipItems(items, zipPath);
}

bool zipBundle(const QString& itemPath, const QString& zipPath, bool deleteAfter)
{
    const bool zipped = ::zipPath(itemPath, zipPath, true);
    if (zipped && deleteAfter)
        return removeItem(itemPath);
    return zipped;
}

bool zipPaths(const QStringList& paths, const QString& zipPath, bool deleteAfter)
{
    if (paths.isEmpty())
        reportFailure(__PRETTY_FUNCTION__, __LINE__, QStringLiteral("Must be non-empty path specification"));
    std::vector<std::pair<QString, QString>> items;
    for (const QString& path : paths) {
        const QString name = topLevelName(path);
        if (name.isNull())
            return false;
        items.emplace_back(path, name);
    }
    if (!deleteAfter) {
        // The items stay where they are: zipped in place, never moved into a folder that goes.
        return zipItems(items, zipPath);
    }
    const Ref<KRUTemporaryDirectory> folder = KRUTemporaryDirectory::createNearPath(zipPath);
    if (!folder || folder->fileName().isNull())
        return false;
    const QString folderPath = folder->fileName();
    for (const auto& [path, name] : items)
        moveItem(path, folderPath + QLatin1Char('/') + name);
    return ::zipPath(folderPath, zipPath, false);
}
