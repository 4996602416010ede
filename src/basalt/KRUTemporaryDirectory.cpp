#include "KRUTemporaryDirectory.h"

#include "KRUHFSUtils.h"
#include "KRULog.h"

#include "Bundle.h"
#include "Date.h"
#include "Format.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TV_DEFINE_CLASS(KRUTemporaryDirectory, Object)

namespace {
constexpr int kNameLimit = 255;       // bytes of a name on the file system
constexpr int kNameBeforeIndexLimit = 245;

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

OSStatus lastStatus() { return FileStatus::fromErrno(errno); }

/// The text cut to at most `limit` bytes of UTF-8, never inside a character.
QString cutToBytes(const QString& text, int limit)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= limit)
        return text;
    int end = limit;
    while (end > 0 && (static_cast<unsigned char>(bytes.at(end)) & 0xC0) == 0x80)
        --end;
    return QString::fromUtf8(bytes.constData(), end);
}

/// "<identifier>_<pid>", made once per process.
const QString& nameBase()
{
    static const QString base = [] {
        QString identifier = Bundle::main()->identifier();
        if (identifier.isEmpty())
            identifier = QStringLiteral("com.vantor.Unknown");
        return formatted("%@_%d", identifier, int(::getpid()));
    }();
    return base;
}

std::atomic<unsigned> gFolderIndex{0};

/// Whether the item at the path is a folder on the given device.
bool isFolderOnDevice(const QString& path, dev_t device)
{
    struct stat info;
    return ::stat(encoded(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_dev == device;
}

/// The root folder of the volume that holds the folder: the last ancestor on the same device.
QString volumeRoot(const QString& folder, dev_t device)
{
    QString current = QDir::cleanPath(folder);
    while (current != QLatin1String("/")) {
        const QString parent = QFileInfo(current).path();
        if (!isFolderOnDevice(parent, device))
            break;
        current = parent;
    }
    return current;
}

/// Makes the folder unless it exists; it must be a real folder (no link) owned by this user or
/// by the system.
OSStatus ensureFolder(const QString& path, mode_t mode)
{
    const QByteArray name = encoded(path);
    if (::mkdir(name.constData(), mode) == 0) {
        ::chmod(name.constData(), mode); // the process's mask must not weaken the sticky folder
        return FileStatus::NoError;
    }
    if (errno != EEXIST)
        return lastStatus();
    struct stat info;
    if (::lstat(name.constData(), &info) != 0)
        return lastStatus();
    if (!S_ISDIR(info.st_mode))
        return FileStatus::NotAFolder;
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return FileStatus::AccessDenied;
    return FileStatus::NoError;
}

/// The folder of the type on the volume of `item` (an existing item), made when missing: the
/// user's folder of that type when it lies on that volume, otherwise, for temporary items,
/// ".TemporaryItems/folders.<uid>" at the volume's root.
OSStatus findVolumeFolder(const QString& item, OSType type, QString* folder)
{
    struct stat info;
    if (::stat(encoded(item).constData(), &info) != 0)
        return lastStatus();
    const QString userFolder = userFolderPath(type);
    if (!userFolder.isEmpty() && QDir().mkpath(userFolder) && isFolderOnDevice(userFolder, info.st_dev)) {
        *folder = userFolder;
        return FileStatus::NoError;
    }
    if (type != KRUTemporaryDirectory::TemporaryFolderType)
        return FileStatus::FileNotFound;
    const QString start = S_ISDIR(info.st_mode) ? item : QFileInfo(item).path();
    const QString shared = QDir(volumeRoot(start, info.st_dev)).filePath(QStringLiteral(".TemporaryItems"));
    if (const OSStatus status = ensureFolder(shared, 01777))
        return status;
    const QString own = QDir(shared).filePath(QStringLiteral("folders.%1").arg(::geteuid()));
    if (const OSStatus status = ensureFolder(own, 0700))
        return status;
    if (!isFolderOnDevice(own, info.st_dev))
        return FileStatus::FileNotFound;
    *folder = own;
    return FileStatus::NoError;
}

/// The user-domain folder of the type, made when missing.
OSStatus findUserFolder(OSType type, QString* folder)
{
    const QString path = userFolderPath(type);
    if (path.isEmpty())
        return FileStatus::FileNotFound;
    if (!QDir().mkpath(path))
        return FileStatus::DirectoryNotFound;
    *folder = path;
    return FileStatus::NoError;
}
} // namespace

QString KRUTemporaryDirectory::folderOfTypeOnVolumeOfPath(const QString& path, OSType folderType)
{
    QString folder;
    if (path.isEmpty() || findVolumeFolder(path, folderType, &folder) != FileStatus::NoError)
        return QString();
    return folder;
}

Ref<KRUTemporaryDirectory> KRUTemporaryDirectory::createNearPath(const QString& path, const QString& signature,
                                                                 OSType parentFolderType)
{
    Ref<KRUTemporaryDirectory> directory = Ref<KRUTemporaryDirectory>::adopt(new KRUTemporaryDirectory(parentFolderType));
    if (!directory->make(path, signature))
        return nullptr;
    return directory;
}

Ref<KRUTemporaryDirectory> KRUTemporaryDirectory::createNearPath(const QString& path, const QString& signature)
{
    return createNearPath(path, signature, TemporaryFolderType);
}

Ref<KRUTemporaryDirectory> KRUTemporaryDirectory::createNearPath(const QString& path)
{
    return createNearPath(path, QStringLiteral("TEMP"), TemporaryFolderType);
}

Ref<KRUTemporaryDirectory> KRUTemporaryDirectory::createWithParentFolderType(OSType parentFolderType)
{
    return createNearPath(QString(), QStringLiteral("TEMP"), parentFolderType);
}

Ref<KRUTemporaryDirectory> KRUTemporaryDirectory::create()
{
    return createNearPath(QString());
}

bool KRUTemporaryDirectory::make(const QString& path, const QString& signature)
{
    QString parent;
    bool found = !path.isNull() && privateGetVolumeTempDirectoryRef(&parent, path);
    if (!found) {
        const OSStatus status = findUserFolder(mParentFolderType, &parent);
        if (status == FileStatus::NoError) {
            KRULog(100, "KRUTemporaryDirectory: Found user-domain temp directory");
            found = true;
        } else {
            KRULog(10, "KRUTemporaryDirectory: Error %d from FSFindFolder(kUserDomain, %d)", int(status),
                   int(mParentFolderType));
            found = privateGetUserTempDirectoryRef(&parent);
        }
    }
    if (!found || !privateCreatePrivateFolder(signature, parent)) {
        KRULog(1, "KRUTemporaryDirectory: Could not find ANY volume temporary folder.");
        return false;
    }
    KRULog(100, "KRUTemporaryDirectory: Made %@", fileName());
    return true;
}

bool KRUTemporaryDirectory::privateGetVolumeTempDirectoryRef(QString* folder, const QString& path)
{
    FSRef ref;
    OSStatus status = KRUHFSPathToFSRef(path, &ref);
    if (status != FileStatus::NoError) {
        KRULog(10, "KRUTemporaryDirectory: Error %d trying to get FSRef to %@", int(status), path);
        return false;
    }
    struct stat info;
    if (::stat(encoded(ref.path).constData(), &info) != 0) {
        KRULog(10, "KRUTemporaryDirectory: Error %d from FSGetCatalogInfo() for %@", int(lastStatus()), path);
        return false;
    }
    status = findVolumeFolder(ref.path, mParentFolderType, folder);
    if (status != FileStatus::NoError) {
        KRULog(10, "KRUTemporaryDirectory: Error %d from FSFindFolder(%d) for the volume for %@", int(status),
               int(mParentFolderType), path);
        return false;
    }
    KRULog(100, "KRUTemporaryDirectory: Found temp dir relative to %@", path);
    return true;
}

bool KRUTemporaryDirectory::privateGetUserTempDirectoryRef(QString* folder)
{
    const QString home = QDir::homePath();
    FSRef ref;
    bool isDirectory = false;
    OSStatus status = KRUHFSPathToFSRef(home, &ref, &isDirectory);
    if (status == FileStatus::NoError && !isDirectory)
        status = FileStatus::NotAFolder;
    if (status != FileStatus::NoError) {
        KRULog(10, "KRUTemporaryDirectory: Error %d trying to get FSRef to user's home directory", int(status));
        return false;
    }
    struct stat info;
    if (::stat(encoded(ref.path).constData(), &info) != 0) {
        KRULog(10, "KRUTemporaryDirectory: Error %d from FSGetCatalogInfo() for user's home directory",
               int(lastStatus()));
        return false;
    }
    status = findVolumeFolder(ref.path, mParentFolderType, folder);
    if (status != FileStatus::NoError) {
        KRULog(10, "KRUTemporaryDirectory: Error %d from FSFindFolder(%d) for the user's home directory volume",
               int(status), int(mParentFolderType));
        return false;
    }
    return true;
}

QString KRUTemporaryDirectory::privateSecretFolderNameWithSignature(const QString& signature)
{
    const double seconds = Date::now()->timeIntervalSinceReferenceDate();
    QString name = formatted("%@_%@_%lld", nameBase(), signature, static_cast<long long>(seconds));
    name = cutToBytes(name, kNameBeforeIndexLimit);
    name += formatted("_%u", ++gFolderIndex);
    return cutToBytes(name, kNameLimit);
}

bool KRUTemporaryDirectory::privateCreatePrivateFolder(const QString& signature, const QString& parentFolder)
{
    const QString name = privateSecretFolderNameWithSignature(signature);
    const QString path = QDir(parentFolder).filePath(name);
    const int parent = ::open(encoded(parentFolder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    int folder = -1;
    if (parent >= 0 && ::mkdirat(parent, encoded(name).constData(), 0700) == 0) {
        // The process's mask may not widen what others get, but it must not take the owner's away.
        ::fchmodat(parent, encoded(name).constData(), 0700, 0);
        folder = ::openat(parent, encoded(name).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    const int error = errno;
    if (parent >= 0)
        ::close(parent);
    if (folder < 0) {
        KRULog(10, "KRUTemporaryDirectory: Error %d trying to create temp folder %@", int(FileStatus::fromErrno(error)),
               path);
        return false;
    }
    mFolderDescriptor = folder;
    mHasGoodFSRef = true;
    KRUHFSPathToFSRef(path, &mFSRef);
    return true;
}

QString KRUTemporaryDirectory::fileName() const
{
    if (!mHasGoodFSRef)
        return QString();
    // The descriptor names the folder wherever it went; its link in /proc tells where that is.
    std::error_code error;
    const std::filesystem::path link =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(mFolderDescriptor), error);
    if (error)
        return QString();
    struct stat held;
    struct stat atPath;
    // Removed behind our back, or a link put in its place: either way the path is not the folder.
    if (::fstat(mFolderDescriptor, &held) != 0 || ::lstat(link.c_str(), &atPath) != 0 || held.st_dev != atPath.st_dev
        || held.st_ino != atPath.st_ino)
        return QString();
    return QFile::decodeName(QByteArray::fromStdString(link.native()));
}

const FSRef* KRUTemporaryDirectory::fsRefPointer()
{
    if (!mHasGoodFSRef)
        return nullptr;
    const QString path = fileName();
    if (!path.isNull())
        KRUHFSPathToFSRef(path, &mFSRef);
    return &mFSRef;
}

void KRUTemporaryDirectory::leakTemporaryDirectory()
{
    mHasGoodFSRef = false;
    if (mFolderDescriptor >= 0)
        ::close(mFolderDescriptor);
    mFolderDescriptor = -1;
}

QString KRUTemporaryDirectory::description() const
{
    return formatted("{KRUTemporaryDirectory %p, %@}", static_cast<const void*>(this), fileName());
}

KRUTemporaryDirectory::~KRUTemporaryDirectory()
{
    const QString path = fileName();
    if (!path.isNull()) {
        KRULog(100, "KRUTemporaryDirectory: Removing dir %@", path);
        std::error_code error;
        std::filesystem::remove_all(encoded(path).toStdString(), error);
    } else {
        KRULog(10, "KRUTemporaryDirectory: Could not resolve temp FSRef to a path to remove.");
    }
    if (mFolderDescriptor >= 0)
        ::close(mFolderDescriptor);
}
