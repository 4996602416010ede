#include "KRUDocumentBundle.h"

#include "KRUHasFileName.h"
#include "KRUStringPathExtensions.h"
#include "KRUZipArchive.h"
#include "KRUZipEntry.h"

#include "Data.h"
#include "Exception.h"
#include "MutableData.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

TV_DEFINE_CLASS(KRUDocumentBundle, Object)

namespace {

std::optional<std::int64_t> modificationDate(const QString& path)
{
    struct stat info;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

} // namespace

Ref<KRUDocumentBundle> KRUDocumentBundle::create(KRUHasFileName* document)
{
    return Ref<KRUDocumentBundle>::adopt(new KRUDocumentBundle(document));
}

KRUDocumentBundle::KRUDocumentBundle(KRUHasFileName* document) : mDocument(document)
{
    const QString path = bundlePath();
    struct stat info;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        mDocumentPackageType = NoPackage;
    else if (S_ISDIR(info.st_mode))
        mDocumentPackageType = FolderPackage;
    else if (KRUZipArchive::isZipArchiveAtPath(path))
        mDocumentPackageType = ZipPackage;
    else
        mDocumentPackageType = NoPackage;
}

KRUDocumentBundle::~KRUDocumentBundle() = default;

QString KRUDocumentBundle::bundlePath() const
{
    return mDocument ? mDocument->fileName() : QString();
}

KRUZipArchive* KRUDocumentBundle::currentZipArchive()
{
    if (mDocumentPackageType != ZipPackage)
        return mZipArchive.get();
    const QString path = bundlePath();
    const std::optional<std::int64_t> date = modificationDate(path);
    if (!date) {
        mZipArchive = nullptr;
        mZipFileModificationDate.reset();
        return nullptr;
    }
    if (mZipArchive && mZipFileModificationDate && *mZipFileModificationDate >= *date)
        return mZipArchive.get();
    Ref<KRUZipArchive> archive;
    try {
        archive = KRUZipArchive::create(path, true);
    } catch (const Exception&) {
        archive = nullptr;
    }
    mZipArchive = std::move(archive);
    if (mZipArchive)
        mZipFileModificationDate = date;
    else
        mZipFileModificationDate.reset();
    return mZipArchive.get();
}

QString KRUDocumentBundle::pathInFolderPackage(const QString& path) const
{
    const QString package = bundlePath();
    if (path.isNull() || !isPathCreatedByAppendingPathComponent(package, path, package))
        return QString();
    return kru_detail::appendingPathComponent(package, path);
}

Ref<Data> KRUDocumentBundle::dataForPath(const QString& path)
{
    if (mDocumentPackageType == ZipPackage) {
        KRUZipArchive* archive = currentZipArchive();
        const Ref<KRUZipEntry> entry = archive ? archive->entryWithName(path) : nullptr;
        if (!entry)
            return nullptr;
        return Data::make(entry->data()->bytes());
    }
    if (mDocumentPackageType == FolderPackage) {
        const QString full = pathInFolderPackage(path);
        if (full.isNull())
            return nullptr;
        QFile file(full);
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        return Data::make(file.readAll());
    }
    return nullptr;
}

bool KRUDocumentBundle::hasDataForPath(const QString& path)
{
    if (mDocumentPackageType == ZipPackage) {
        KRUZipArchive* archive = currentZipArchive();
        return archive && archive->entryWithName(path);
    }
    if (mDocumentPackageType == FolderPackage) {
        const QString full = pathInFolderPackage(path);
        struct stat info;
        return !full.isNull() && ::stat(QFile::encodeName(full).constData(), &info) == 0 && !S_ISDIR(info.st_mode);
    }
    return false;
}

std::optional<QStringList> KRUDocumentBundle::directoryContentsAtPath(const QString& path)
{
    if (mDocumentPackageType == FolderPackage) {
        const QString full = path.isEmpty() ? bundlePath() : pathInFolderPackage(path);
        if (full.isNull() || !QFileInfo(full).isDir())
            return std::nullopt;
        return QDir(full).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    if (mDocumentPackageType != ZipPackage)
        return std::nullopt;
    KRUZipArchive* archive = currentZipArchive();
    if (!archive)
        return std::nullopt;
    const QStringList folder = KRUPathComponents(path);
    const qsizetype n = folder.size();
    QStringList names;
    for (const QString& name : archive->allEntryNames()) {
        const QStringList components = KRUPathComponents(name);
        const qsizetype m = components.size();
        const bool isDirectFile = m == n + 1 && components.last() != QLatin1String("/");
        const bool isDirectFolder = m == n + 2 && components.last() == QLatin1String("/");
        if (!isDirectFile && !isDirectFolder)
            continue;
        bool inside = true;
        for (qsizetype index = 0; index < n && inside; ++index)
            inside = components[index].compare(folder[index], Qt::CaseInsensitive) == 0;
        if (inside)
            names << components[n];
    }
    if (names.isEmpty())
        return std::nullopt;
    return names;
}
