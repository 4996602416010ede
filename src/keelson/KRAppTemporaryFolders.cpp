#include "KRAppTemporaryFolders.h"

#include "Bundle.h"
#include "KRUHFSUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Seconds from 1970 to the platform's reference date, 1 January 2001.
constexpr std::time_t kTempFoldersReferenceDateOffset = 978307200;
constexpr mode_t kTempFoldersMode = 0700;
constexpr int kTempFoldersMaxNameLength = 255;

QString tempFoldersBase()
{
    static const QString base = [] {
        QString identifier;
        if (Ref<Bundle> bundle = Bundle::main())
            identifier = bundle->identifier();
        if (identifier.isEmpty())
            identifier = QStringLiteral("com.vantor.unknownbundleid");
        const long long seconds = static_cast<long long>(std::time(nullptr) - kTempFoldersReferenceDateOffset);
        return QStringLiteral("TEMP_%1_%2_%3_").arg(identifier).arg(::getpid()).arg(seconds);
    }();
    return base;
}

std::atomic<unsigned long long> gTempFoldersCounter{0};

// mkdir(2) with the owner-only mode, whatever the umask; the reference of the new folder.
OSStatus tempFoldersMake(const QString& path, FSRef* folder)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), kTempFoldersMode) != 0)
        return FileStatus::fromErrno(errno);
    if (::chmod(native.constData(), kTempFoldersMode) != 0) {
        const int error = errno;
        ::rmdir(native.constData());
        return FileStatus::fromErrno(error);
    }
    return FSPathMakeRef(native, folder);
}

std::uint64_t tempFoldersDevice(const QString& path, bool* found)
{
    struct stat info {};
    *found = ::stat(QFile::encodeName(path).constData(), &info) == 0;
    return *found ? static_cast<std::uint64_t>(info.st_dev) : 0;
}

// The temporary-items folder of a volume, made when missing.
OSStatus tempFoldersItemsFolder(std::uint64_t volume, QString* path)
{
    bool found = false;
    const QString systemTemp = QDir::tempPath();
    if (tempFoldersDevice(systemTemp, &found) == volume && found) {
        *path = systemTemp;
        return FileStatus::NoError;
    }
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        if (tempFoldersDevice(storage.rootPath(), &found) != volume || !found)
            continue;
        const QString items = QDir(storage.rootPath()).filePath(QStringLiteral(".Temporary Items"));
        const QByteArray native = QFile::encodeName(items);
        if (::mkdir(native.constData(), 01777) != 0 && errno != EEXIST)
            return FileStatus::fromErrno(errno);
        if (!QFileInfo(items).isDir())
            return FileStatus::NotAFolder;
        *path = items;
        return FileStatus::NoError;
    }
    return FileStatus::FileNotFound;
}

} // namespace

QString GetTempDirectoryName()
{
    const unsigned long long number = ++gTempFoldersCounter;
    QString name = tempFoldersBase() + QString::number(number);
    if (name.size() > kTempFoldersMaxNameLength)
        name.truncate(kTempFoldersMaxNameLength);
    return name;
}

OSStatus GetTempDirectoryForVolume(std::uint64_t volume, FSRef* folder)
{
    QString items;
    if (const OSStatus status = tempFoldersItemsFolder(volume, &items); status != FileStatus::NoError)
        return status;
    FSRef made;
    const OSStatus status = tempFoldersMake(QDir(items).filePath(GetTempDirectoryName()), &made);
    if (status == FileStatus::NoError && folder)
        *folder = made;
    return status;
}

OSStatus GetTempDirectoryInDirectory(const FSRef& parent, FSRef* folder)
{
    const QString parentPath = KRUHFSRefToPath(parent);
    if (parentPath.isNull())
        return FileStatus::FileNotFound;
    // A dot name is what hides a folder here; the desktop's invisible flag has no place in a
    // Linux inode.
    FSRef made;
    const OSStatus status = tempFoldersMake(QDir(parentPath).filePath(QLatin1Char('.') + GetTempDirectoryName()), &made);
    if (status == FileStatus::NoError && folder)
        *folder = made;
    return status;
}

QString GetTempDirectoryForPath(const QString& path)
{
    const QString parentPath = QFileInfo(path).path();
    FSRef parent;
    bool isDirectory = false;
    if (KRUHFSPathToFSRef(parentPath, &parent, &isDirectory) == FileStatus::NoError && isDirectory) {
        FSRef made;
        OSStatus status = GetTempDirectoryForVolume(parent.device, &made);
        if (status != FileStatus::NoError)
            status = GetTempDirectoryInDirectory(parent, &made);
        if (status == FileStatus::NoError) {
            const QString madePath = KRUHFSRefToPath(made);
            if (!madePath.isNull())
                return madePath;
        }
    }
    // mkdtemp makes the folder under the name it picks in one step, so no other process can take
    // the name between the choice and the creation.
    QByteArray pattern = QFile::encodeName(QDir(QDir::tempPath()).filePath(QStringLiteral("TEMP_XXXXXX")));
    if (!::mkdtemp(pattern.data()))
        return QString();
    return QFile::decodeName(pattern);
}
