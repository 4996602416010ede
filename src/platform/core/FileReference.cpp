#include "FileReference.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

const char* const kFinderInfoAttribute = "user.com.apple.FinderInfo";
const char* const kResourceForkAttribute = "user.com.apple.ResourceFork";

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

OSStatus statPath(const QByteArray& path, struct stat* info)
{
    if (::stat(path.constData(), info) != 0)
        return FileStatus::fromErrno(errno);
    return FileStatus::NoError;
}

/// The folder part of a canonical path ("/" for the root and for items directly in it).
QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return QStringLiteral("/");
    return path.left(slash);
}

QString joined(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

void setReference(FSRef* ref, const QString& path, const struct stat& info)
{
    ref->path = path;
    ref->device = std::uint64_t(info.st_dev);
    ref->inode = std::uint64_t(info.st_ino);
}

/// The current path and status of a referenced item.
OSStatus resolve(const FSRef& ref, QString* path, struct stat* info)
{
    if (ref.isNull())
        return FileStatus::BadParameter;
    if (::stat(encoded(ref.path).constData(), info) == 0) {
        *path = ref.path;
        return FileStatus::NoError;
    }
    if (errno != ENOENT)
        return FileStatus::fromErrno(errno);
    // Nothing at the path: the item may have been given another name in its folder.
    const QString folder = folderOf(ref.path);
    DIR* directory = ::opendir(encoded(folder).constData());
    if (!directory)
        return FileStatus::FileNotFound;
    OSStatus status = FileStatus::FileNotFound;
    // Every entry is asked for its inode: on some file systems (overlays) the directory's own
    // inode numbers are not those that stat reports.
    while (const dirent* entry = ::readdir(directory)) {
        struct stat candidate;
        if (::fstatat(::dirfd(directory), entry->d_name, &candidate, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (std::uint64_t(candidate.st_dev) != ref.device || std::uint64_t(candidate.st_ino) != ref.inode)
            continue;
        *path = joined(folder, QFile::decodeName(entry->d_name));
        *info = candidate;
        status = FileStatus::NoError;
        break;
    }
    ::closedir(directory);
    return status;
}

} // namespace

OSStatus FileStatus::fromErrno(int error)
{
    switch (error) {
    case 0:
        return NoError;
    case ENOENT:
        return FileNotFound;
    case ENOTDIR:
        return DirectoryNotFound;
    case EEXIST:
        return DuplicateName;
    case EACCES:
    case EPERM:
        return AccessDenied;
    case ENAMETOOLONG:
        return NameTooLong;
    case ENOTEMPTY:
        return FolderNotEmpty;
    case EBUSY:
        return Busy;
    case ENOSPC:
        return DiskFull;
    case EROFS:
        return VolumeLocked;
    case EINVAL:
        return BadParameter;
    default:
        return IOError;
    }
}

QString HFSUniStr255::toPathComponent() const
{
    QString name = QString::fromUtf16(unicode, length);
    name.replace(QLatin1Char('/'), QLatin1Char(':'));
    return name;
}

OSStatus FSPathMakeRef(const QByteArray& fileSystemPath, FSRef* ref, bool* isDirectory)
{
    if (fileSystemPath.isEmpty() || !ref)
        return FileStatus::BadParameter;
    char canonical[PATH_MAX];
    if (!::realpath(fileSystemPath.constData(), canonical))
        return FileStatus::fromErrno(errno);
    struct stat info;
    if (const OSStatus status = statPath(canonical, &info))
        return status;
    setReference(ref, QFile::decodeName(canonical), info);
    if (isDirectory)
        *isDirectory = S_ISDIR(info.st_mode);
    return FileStatus::NoError;
}

OSStatus FSRefMakePath(const FSRef& ref, QString* path)
{
    struct stat info;
    QString found;
    const OSStatus status = resolve(ref, &found, &info);
    if (status == FileStatus::NoError && path)
        *path = found;
    return status;
}

OSStatus FSCompareFSRefs(const FSRef& a, const FSRef& b)
{
    struct stat infoA;
    struct stat infoB;
    QString pathA;
    QString pathB;
    if (const OSStatus status = resolve(a, &pathA, &infoA))
        return status;
    if (const OSStatus status = resolve(b, &pathB, &infoB))
        return status;
    if (infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino)
        return FileStatus::NoError;
    return FileStatus::ReferencesDiffer;
}

OSStatus FSGetParentRef(const FSRef& ref, FSRef* parent)
{
    struct stat info;
    QString path;
    if (const OSStatus status = resolve(ref, &path, &info))
        return status;
    if (path == QLatin1String("/"))
        return FileStatus::FileNotFound;
    return FSPathMakeRef(encoded(folderOf(path)), parent);
}

OSStatus FSMakeRefInFolder(const FSRef& folder, const QString& name, FSRef* ref)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return FileStatus::BadParameter;
    struct stat info;
    QString path;
    if (const OSStatus status = resolve(folder, &path, &info))
        return status;
    if (!S_ISDIR(info.st_mode))
        return FileStatus::NotAFolder;
    // The item itself, not the target of a symbolic link of that name: the caller may want to
    // rename or delete the link.
    const QString itemPath = joined(path, name);
    struct stat item;
    if (::lstat(encoded(itemPath).constData(), &item) != 0)
        return FileStatus::fromErrno(errno);
    setReference(ref, itemPath, item);
    return FileStatus::NoError;
}

OSStatus FSMakeFSSpec(const FSRef& folder, const QByteArray& name, FSSpec* spec)
{
    if (name.size() > 31 || name.isEmpty() || name.contains('/'))
        return FileStatus::BadName;
    struct stat info;
    QString path;
    if (const OSStatus status = resolve(folder, &path, &info))
        return status;
    if (!S_ISDIR(info.st_mode))
        return FileStatus::DirectoryNotFound;
    spec->volume = std::uint64_t(info.st_dev);
    spec->parentID = std::uint64_t(info.st_ino);
    spec->parent = folder;
    spec->parent.path = path;
    spec->name = name;
    struct stat item;
    if (::lstat(encoded(joined(path, QFile::decodeName(name))).constData(), &item) != 0)
        return errno == ENOENT ? FileStatus::FileNotFound : FileStatus::fromErrno(errno);
    return FileStatus::NoError;
}

OSStatus FSpMakeFSRef(const FSSpec& spec, FSRef* ref)
{
    return FSMakeRefInFolder(spec.parent, QFile::decodeName(spec.name), ref);
}

OSStatus FSExchangeObjects(const FSRef& a, const FSRef& b)
{
    struct stat infoA;
    struct stat infoB;
    QString pathA;
    QString pathB;
    if (const OSStatus status = resolve(a, &pathA, &infoA))
        return status;
    if (const OSStatus status = resolve(b, &pathB, &infoB))
        return status;
    if (::renameat2(AT_FDCWD, encoded(pathA).constData(), AT_FDCWD, encoded(pathB).constData(), RENAME_EXCHANGE)
        == 0)
        return FileStatus::NoError;
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
        return FileStatus::BadParameter;
    return FileStatus::fromErrno(errno);
}

OSStatus FSGetFinderInfo(const QString& path, FinderInfo* info)
{
    info->fill(0);
    const ssize_t read = ::getxattr(encoded(path).constData(), kFinderInfoAttribute, info->data(), info->size());
    // No information (or none of the expected size) reads as all zeros, as filled above.
    if (read >= 0 || errno == ENODATA || errno == EOPNOTSUPP || errno == ERANGE)
        return FileStatus::NoError;
    return FileStatus::fromErrno(errno);
}

OSStatus FSSetFinderInfo(const QString& path, const FinderInfo& info)
{
    if (::setxattr(encoded(path).constData(), kFinderInfoAttribute, info.data(), info.size(), 0) != 0)
        return FileStatus::fromErrno(errno);
    return FileStatus::NoError;
}

namespace {

// The low byte of the extended desktop information's flags, and its hidden-extension bit.
constexpr std::size_t kExtendedFlagsLowByte = 24 + 1;
constexpr std::uint8_t kExtensionHiddenFlag = 0x10;

} // namespace

OSStatus FSGetExtensionHidden(const QString& path, bool* hidden)
{
    FinderInfo info;
    if (const OSStatus status = FSGetFinderInfo(path, &info))
        return status;
    *hidden = info[kExtendedFlagsLowByte] & kExtensionHiddenFlag;
    return FileStatus::NoError;
}

OSStatus FSSetExtensionHidden(const QString& path, bool hidden)
{
    FinderInfo info;
    if (const OSStatus status = FSGetFinderInfo(path, &info))
        return status;
    if (hidden)
        info[kExtendedFlagsLowByte] |= kExtensionHiddenFlag;
    else
        info[kExtendedFlagsLowByte] &= std::uint8_t(~kExtensionHiddenFlag);
    return FSSetFinderInfo(path, info);
}

OSStatus FSGetTypeAndCreator(const QString& path, OSType* type, OSType* creator)
{
    FinderInfo info;
    if (const OSStatus status = FSGetFinderInfo(path, &info))
        return status;
    const auto word = [&info](int at) {
        return (OSType(info[at]) << 24) | (OSType(info[at + 1]) << 16) | (OSType(info[at + 2]) << 8)
            | OSType(info[at + 3]);
    };
    if (type)
        *type = word(0);
    if (creator)
        *creator = word(4);
    return FileStatus::NoError;
}

OSStatus FSSetTypeAndCreator(const QString& path, OSType type, OSType creator)
{
    FinderInfo info;
    if (const OSStatus status = FSGetFinderInfo(path, &info))
        return status;
    for (int i = 0; i < 4; ++i) {
        info[i] = std::uint8_t(type >> (24 - 8 * i));
        info[4 + i] = std::uint8_t(creator >> (24 - 8 * i));
    }
    return FSSetFinderInfo(path, info);
}

OSStatus FSReadResourceFork(const QString& path, QByteArray* fork)
{
    const QByteArray name = encoded(path);
    const ssize_t size = ::getxattr(name.constData(), kResourceForkAttribute, nullptr, 0);
    if (size < 0)
        return errno == ENODATA || errno == EOPNOTSUPP ? FileStatus::EndOfFile : FileStatus::fromErrno(errno);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    const ssize_t read = ::getxattr(name.constData(), kResourceForkAttribute, bytes.data(), bytes.size());
    if (read < 0)
        return FileStatus::fromErrno(errno);
    bytes.truncate(qsizetype(read));
    *fork = bytes;
    return FileStatus::NoError;
}

QString userFolderPath(OSType folderType)
{
    const auto location = [](QStandardPaths::StandardLocation which) {
        return QStandardPaths::writableLocation(which);
    };
    const QString home = QDir::homePath();
    const QString dataHome = [&] {
        const QByteArray xdg = qgetenv("XDG_DATA_HOME");
        return xdg.startsWith('/') ? QFile::decodeName(xdg) : home + QStringLiteral("/.local/share");
    }();
    switch (folderType) {
    case fourCharCode("asup"):
        return dataHome;
    case fourCharCode("pref"):
        return location(QStandardPaths::GenericConfigLocation);
    case fourCharCode("cach"):
        return location(QStandardPaths::GenericCacheLocation);
    case fourCharCode("temp"):
        return location(QStandardPaths::TempLocation);
    case fourCharCode("desk"):
        return location(QStandardPaths::DesktopLocation);
    case fourCharCode("docs"):
        return location(QStandardPaths::DocumentsLocation);
    case fourCharCode("down"):
        return location(QStandardPaths::DownloadLocation);
    case fourCharCode("pdoc"):
        return location(QStandardPaths::PicturesLocation);
    case fourCharCode("mdoc"):
        return location(QStandardPaths::MoviesLocation);
    case fourCharCode("cusr"):
        return home;
    case fourCharCode("trsh"):
        return dataHome + QStringLiteral("/Trash");
    case fourCharCode("fnts"):
        return dataHome + QStringLiteral("/fonts");
    default:
        return QString();
    }
}
