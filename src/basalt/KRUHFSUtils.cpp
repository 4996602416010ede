#include "KRUHFSUtils.h"

#include "KRUBundle.h"
#include "KRUExceptionAdditions.h"
#include "KRULog.h"

#include "Bundle.h"
#include "Data.h"
#include "Exception.h"
#include "String.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unicode/ucnv.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

/// The reference of an item itself (a symbolic link stays a link).
OSStatus itemRef(const QString& path, FSRef* ref)
{
    struct stat info;
    if (::lstat(encoded(path).constData(), &info) != 0)
        return FileStatus::fromErrno(errno);
    ref->path = path;
    ref->device = std::uint64_t(info.st_dev);
    ref->inode = std::uint64_t(info.st_ino);
    return FileStatus::NoError;
}

OSStatus nameToComponent(const QString& name, QString* component)
{
    HFSUniStr255 hfsName;
    if (const OSStatus status = HFSUniStr255FromNSString(name, &hfsName))
        return status;
    *component = hfsName.toPathComponent();
    return FileStatus::NoError;
}

QString parentPathOf(const QString& path)
{
    const QString parent = QFileInfo(path).path();
    return parent.isEmpty() ? QStringLiteral(".") : parent;
}

/// Writes the whole buffer, going on after short writes.
bool writeAll(int descriptor, const char* bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        count -= std::size_t(written);
    }
    return true;
}

/// The names of the extended attributes that carry forks and desktop information.
bool forkNames(int descriptor, std::vector<QByteArray>* names)
{
    names->clear();
    const ssize_t size = ::flistxattr(descriptor, nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP;
    QByteArray list(qsizetype(size), '\0');
    const ssize_t read = ::flistxattr(descriptor, list.data(), list.size());
    if (read < 0)
        return false;
    for (const QByteArray& name : list.left(read).split('\0')) {
        if (name.startsWith("user."))
            names->push_back(name);
    }
    return true;
}

bool copyDataFork(int source, int destination, const QString& path, off_t size, void* buffer, std::size_t bufferSize)
{
    const QString fork;
    if (size > 0) {
        const int error = ::posix_fallocate(destination, 0, size);
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
            KRULog(1, "Couldn't allocate space for dest fork \"%@\" of %@: %d", fork, path,
                   FileStatus::fromErrno(error));
            return false;
        }
    }
    for (;;) {
        const ssize_t read = ::read(source, buffer, bufferSize);
        if (read < 0) {
            if (errno == EINTR)
                continue;
            KRULog(1, "Read error on source fork \"%@\" of %@: %d", fork, path, FileStatus::fromErrno(errno));
            return false;
        }
        if (read == 0)
            return true;
        if (!writeAll(destination, static_cast<const char*>(buffer), std::size_t(read))) {
            KRULog(1, "Write error on dest fork \"%@\" of %@: %d", fork, path, FileStatus::fromErrno(errno));
            return false;
        }
    }
}

bool copyAttributeForks(int source, int destination, const QString& path)
{
    std::vector<QByteArray> names;
    if (!forkNames(source, &names)) {
        KRULog(1, "Couldn't get fork name of %@: %d", path, FileStatus::fromErrno(errno));
        return false;
    }
    for (const QByteArray& name : names) {
        const QString fork = QString::fromUtf8(name);
        const ssize_t size = ::fgetxattr(source, name.constData(), nullptr, 0);
        if (size < 0) {
            KRULog(1, "Couldn't open source fork \"%@\" of %@: %d", fork, path, FileStatus::fromErrno(errno));
            return false;
        }
        QByteArray value(qsizetype(size), '\0');
        const ssize_t read = ::fgetxattr(source, name.constData(), value.data(), value.size());
        if (read < 0) {
            KRULog(1, "Read error on source fork \"%@\" of %@: %d", fork, path, FileStatus::fromErrno(errno));
            return false;
        }
        if (::fsetxattr(destination, name.constData(), value.constData(), std::size_t(read), 0) != 0) {
            KRULog(1, "Write error on dest fork \"%@\" of %@: %d", fork, path, FileStatus::fromErrno(errno));
            return false;
        }
    }
    return true;
}

/// Permissions and dates. The creation and backup dates have no place in an inode and are lost.
bool setCatalogInfo(int descriptor, const struct stat& info)
{
    if (::fchmod(descriptor, info.st_mode & 07777) != 0)
        return false;
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    return ::futimens(descriptor, times) == 0;
}

bool copyFile(const QString& sourcePath, const struct stat& info, const QString& folderPath, const QString& name,
              void* buffer, std::size_t bufferSize)
{
    const QString destinationPath = folderPath + QLatin1Char('/') + name;
    if (S_ISLNK(info.st_mode)) {
        char link[4096];
        const ssize_t length = ::readlink(encoded(sourcePath).constData(), link, sizeof link);
        if (length < 0 || ::symlink(QByteArray(link, length).constData(), encoded(destinationPath).constData()) != 0) {
            KRULog(1, "Couldn't create dest file %@/%@: %d", folderPath, name, FileStatus::fromErrno(errno));
            return false;
        }
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        ::utimensat(AT_FDCWD, encoded(destinationPath).constData(), times, AT_SYMLINK_NOFOLLOW);
        return true;
    }
    const int destination = ::open(encoded(destinationPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (destination < 0) {
        KRULog(1, "Couldn't create dest file %@/%@: %d", folderPath, name, FileStatus::fromErrno(errno));
        return false;
    }
    const QString fork;
    bool ok = true;
    // Without blocking, and only a plain file: a pipe would wait for a writer forever and a
    // device such as /dev/zero would never end.
    const int source = ::open(encoded(sourcePath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat opened;
    if (source < 0) {
        KRULog(1, "Couldn't open source fork \"%@\" of %@: %d", fork, sourcePath, FileStatus::fromErrno(errno));
        ok = false;
    } else if (::fstat(source, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        KRULog(1, "Couldn't open source fork \"%@\" of %@: %d", fork, sourcePath, FileStatus::BadParameter);
        ok = false;
    }
    if (ok)
        ok = copyDataFork(source, destination, sourcePath, info.st_size, buffer, bufferSize);
    if (ok)
        ok = copyAttributeForks(source, destination, sourcePath);
    if (ok && !setCatalogInfo(destination, info)) {
        KRULog(1, "Couldn't set catalog info of %@: %d", destinationPath, FileStatus::fromErrno(errno));
        ok = false;
    }
    if (source >= 0 && ::close(source) != 0 && ok) {
        KRULog(1, "Couldn't close source fork \"%@\" of %@: %d", fork, sourcePath, FileStatus::fromErrno(errno));
        ok = false;
    }
    if (::close(destination) != 0 && ok) {
        KRULog(1, "Couldn't close dest fork \"%@\" of %@: %d", fork, destinationPath, FileStatus::fromErrno(errno));
        ok = false;
    }
    return ok;
}

bool hfsRemoveItem(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return ::unlink(encoded(path).constData()) == 0;
}

std::uint32_t bigEndian32(const QByteArray& bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + at;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint32_t bigEndian16(const QByteArray& bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + at;
    return (std::uint32_t(p[0]) << 8) | p[1];
}

/// The first resource of the type in a resource fork's bytes (its header, map, type list and
/// reference list), or null when there is none or the fork is damaged.
Ref<Data> firstResourceOfType(const QByteArray& fork, OSType type)
{
    const qsizetype size = fork.size();
    if (size < 16)
        return nullptr;
    const qint64 dataStart = bigEndian32(fork, 0);
    const qint64 mapStart = bigEndian32(fork, 4);
    if (mapStart + 30 > size)
        return nullptr;
    const qint64 typeList = mapStart + bigEndian16(fork, mapStart + 24);
    if (typeList + 2 > size)
        return nullptr;
    const qint64 typeCount = qint64(bigEndian16(fork, typeList)) + 1;
    for (qint64 index = 0; index < typeCount; ++index) {
        const qint64 entry = typeList + 2 + 8 * index;
        if (entry + 8 > size)
            return nullptr;
        if (bigEndian32(fork, entry) != type)
            continue;
        const qint64 references = typeList + bigEndian16(fork, entry + 6);
        if (references + 12 > size)
            return nullptr;
        const qint64 dataOffset = dataStart + (bigEndian32(fork, references + 4) & 0x00FFFFFF);
        if (dataOffset + 4 > size)
            return nullptr;
        const qint64 length = bigEndian32(fork, dataOffset);
        if (dataOffset + 4 + length > size)
            return nullptr;
        return Data::make(fork.mid(dataOffset + 4, length));
    }
    return nullptr;
}

} // namespace

int KRUOpen(const QString& path, int flags, mode_t mode)
{
    const int descriptor = ::open(encoded(path).constData(), flags | O_CLOEXEC, mode);
    if (descriptor < 0)
        KRUErrnoRaise(QStringLiteral("KRUOpenError"), "Could not open %@", path);
    return descriptor;
}

FILE* KRUFileOpen(const QString& path, const char* mode)
{
    FILE* file = ::fopen(encoded(path).constData(), mode);
    if (!file)
        KRUErrnoRaise(QStringLiteral("KRUFileOpenError"), "Could not open %@", path);
    return file;
}

FILE* KRUFdOpen(int descriptor, const char* mode)
{
    FILE* file = ::fdopen(descriptor, mode);
    if (!file)
        KRUErrnoRaise(QStringLiteral("KRUFdOpenError"), "Could not fdopen %d", descriptor);
    return file;
}

int KRUDup(int descriptor)
{
    const int duplicate = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (duplicate < 0)
        KRUErrnoRaise(QStringLiteral("KRUDupError"), "Could not dup %d", descriptor);
    return duplicate;
}

OSStatus KRUHFSPathToFSRef(const QString& path, FSRef* ref, bool* isDirectory)
{
    if (path.isNull())
        return FileStatus::NameTooLong;
    try {
        return FSPathMakeRef(encoded(path), ref, isDirectory);
    } catch (const Exception& exception) {
        KRULog(1, "KRUHFSPathToFSRef() Got unexpected exception (%@) trying to get FSRef to file %@.",
               exception.reason(), path);
        return FileStatus::BadParameter;
    }
}

QString KRUHFSRefToPath(const FSRef& ref)
{
    QString path;
    if (FSRefMakePath(ref, &path) != FileStatus::NoError)
        return QString();
    return path;
}

OSStatus KRUHFSPathToFSSpec(const QString& path, FSSpec* spec)
{
    FSRef ref;
    FSRef parent;
    if (KRUHFSPathToFSRef(path, &ref) == FileStatus::NoError && FSGetParentRef(ref, &parent) == FileStatus::NoError
        && FSMakeFSSpec(parent, encoded(QFileInfo(ref.path).fileName()), spec) == FileStatus::NoError)
        return FileStatus::NoError;

    // The item may not exist yet: make the specification from its folder and its name.
    if (const OSStatus status = KRUHFSPathToFSRef(parentPathOf(path), &parent))
        return status;
    const QByteArray name = encoded(QFileInfo(path).fileName());
    if (name.size() > 254)
        return FileStatus::NameTooLong;
    OSStatus status = FSMakeFSSpec(parent, name, spec);
    if (status == FileStatus::NoError || status == FileStatus::FileNotFound)
        return FileStatus::NoError;
    if (name.size() <= 31)
        return status;
    // Names cut by file systems that take 31 bytes at most.
    status = FSMakeFSSpec(parent, name.left(31), spec);
    return status == FileStatus::FileNotFound ? FileStatus::NoError : status;
}

QString KRUHFSFSSpecToPath(const FSSpec& spec)
{
    FSRef ref;
    if (FSpMakeFSRef(spec, &ref) != FileStatus::NoError)
        return QString();
    return KRUHFSRefToPath(ref);
}

QString KRUHFSPathByResolvingAlias(const QString& path)
{
    if (path.isEmpty())
        return QString();
    FSRef ref;
    if (KRUHFSPathToFSRef(path, &ref) != FileStatus::NoError)
        return QString();
    QString current = path;
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        char target[4096];
        const ssize_t length = ::readlink(encoded(current).constData(), target, sizeof target);
        if (length < 0)
            return QString();
        const QString link = QFile::decodeName(QByteArray(target, length));
        current = QDir::isAbsolutePath(link) ? link : QDir(info.path()).filePath(link);
    }
    return QString();
}

OSStatus HFSUniStr255FromNSString(const QString& string, HFSUniStr255* name)
{
    if (string.isNull())
        return FileStatus::NoError;
    if (string.size() > 255)
        return FileStatus::NameTooLong;
    name->length = std::uint16_t(string.size());
    for (qsizetype i = 0; i < string.size(); ++i) {
        const char16_t unit = string.at(i).unicode();
        name->unicode[i] = unit == u':' ? u'/' : unit;
    }
    return FileStatus::NoError;
}

OSStatus KRUHFSMakeFSRefUnicode(const FSRef& folder, const QString& name, FSRef* ref)
{
    QString component;
    if (const OSStatus status = nameToComponent(name, &component))
        return status;
    return FSMakeRefInFolder(folder, component, ref);
}

OSStatus KRUHFSRenameUnicode(const FSRef& ref, const QString& newName, FSRef* newRef)
{
    QString component;
    if (const OSStatus status = nameToComponent(newName, &component))
        return status;
    if (component.isEmpty() || component.contains(QLatin1Char('/')))
        return FileStatus::BadName;
    QString path;
    if (const OSStatus status = FSRefMakePath(ref, &path))
        return status;
    const QString newPath = QFileInfo(path).dir().filePath(component);
    if (newPath != path
        && ::renameat2(AT_FDCWD, encoded(path).constData(), AT_FDCWD, encoded(newPath).constData(), RENAME_NOREPLACE)
            != 0) {
        if (errno != EINVAL)
            return FileStatus::fromErrno(errno);
        // A file system without the flag: refuse an existing name by looking first.
        struct stat existing;
        if (::lstat(encoded(newPath).constData(), &existing) == 0)
            return FileStatus::DuplicateName;
        if (::rename(encoded(path).constData(), encoded(newPath).constData()) != 0)
            return FileStatus::fromErrno(errno);
    }
    if (newRef)
        return itemRef(newPath, newRef);
    return FileStatus::NoError;
}

OSStatus KRUHFSDeleteFileInDir(const FSRef& folder, const QString& name)
{
    FSRef item;
    if (const OSStatus status = KRUHFSMakeFSRefUnicode(folder, name, &item))
        return status;
    struct stat info;
    if (::lstat(encoded(item.path).constData(), &info) != 0)
        return FileStatus::fromErrno(errno);
    const int result = S_ISDIR(info.st_mode) ? ::rmdir(encoded(item.path).constData())
                                             : ::unlink(encoded(item.path).constData());
    return result == 0 ? FileStatus::NoError : FileStatus::fromErrno(errno);
}

OSStatus KRUComparePaths(const QString& path1, const QString& path2)
{
    FSRef ref1;
    FSRef ref2;
    if (const OSStatus status = KRUHFSPathToFSRef(path1, &ref1)) {
        KRULog(10, "Error %d trying to get FSRef for first path to KRUComparePaths(\"%@\", \"%@\")", status, path1,
               path2);
        return status;
    }
    if (const OSStatus status = KRUHFSPathToFSRef(path2, &ref2)) {
        KRULog(10, "Error %d trying to get FSRef for second path to KRUComparePaths(\"%@\", \"%@\")", status, path1,
               path2);
        return status;
    }
    const OSStatus status = FSCompareFSRefs(ref1, ref2);
    if (status != FileStatus::NoError && status != FileStatus::ReferencesDiffer)
        KRULog(10, "Error %d trying to compare FSRefs in KRUComparePaths(\"%@\", \"%@\")", status, path1, path2);
    return status;
}

bool KRUHFSDirectoryContainsFile(const FSRef& folder, const FSRef& item)
{
    FSRef current = item;
    for (;;) {
        const OSStatus status = FSCompareFSRefs(folder, current);
        if (status == FileStatus::NoError)
            return true;
        if (status != FileStatus::ReferencesDiffer)
            return false;
        FSRef parent;
        if (FSGetParentRef(current, &parent) != FileStatus::NoError)
            return false;
        // A folder whose parent lies on another device is the root of its volume.
        if (parent.device != current.device)
            return false;
        current = parent;
    }
}

bool KRUDirectoryContainsPath(const QString& folderPath, const QString& itemPath)
{
    if (itemPath.isNull())
        return false;
    FSRef folder;
    FSRef item;
    if (KRUHFSPathToFSRef(folderPath, &folder) != FileStatus::NoError
        || KRUHFSPathToFSRef(itemPath, &item) != FileStatus::NoError)
        return false;
    return KRUHFSDirectoryContainsFile(folder, item);
}

OSStatus KRUHFSCheckForEmptyDirectory(const FSRef* folder)
{
    if (!folder) {
        KRULog(1, "KRUHFSDirectoryIsEmpty(NULL)");
        return FileStatus::BadParameter;
    }
    QString path;
    OSStatus status = FSRefMakePath(*folder, &path);
    struct stat info;
    if (status == FileStatus::NoError && ::stat(encoded(path).constData(), &info) != 0)
        status = FileStatus::fromErrno(errno);
    if (status != FileStatus::NoError) {
        KRULog(1, "KRUHFSDirectoryIsEmpty: Error %d from FSGetCatalogInfo()", status);
        return status;
    }
    if (!S_ISDIR(info.st_mode)) {
        KRULog(10, "KRUHFSDirectoryIsEmpty: %@ in not a directory", path);
        return FileStatus::NotAFolder;
    }
    DIR* directory = ::opendir(encoded(path).constData());
    if (!directory)
        return FileStatus::fromErrno(errno);
    status = FileStatus::NoError;
    while (const dirent* entry = ::readdir(directory)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            status = FileStatus::FolderNotEmpty;
            break;
        }
    }
    ::closedir(directory);
    return status;
}

bool KRUHFSFileAtPathIsHFSLockedOrOpen(const QString& path)
{
    FSRef ref;
    if (KRUHFSPathToFSRef(path, &ref) != FileStatus::NoError)
        return false;
    const int descriptor = ::open(encoded(ref.path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor >= 0) {
        int flags = 0;
        const bool locked = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL);
        ::close(descriptor);
        if (locked)
            return true;
    }
    // Open: some process (that we may look at) holds a descriptor on the file.
    DIR* processes = ::opendir("/proc");
    if (!processes)
        return false;
    bool open = false;
    while (!open) {
        const dirent* process = ::readdir(processes);
        if (!process)
            break;
        if (process->d_name[0] < '0' || process->d_name[0] > '9')
            continue;
        const QByteArray folder = QByteArray("/proc/") + process->d_name + "/fd";
        DIR* descriptors = ::opendir(folder.constData());
        if (!descriptors)
            continue;
        while (const dirent* entry = ::readdir(descriptors)) {
            if (entry->d_name[0] == '.')
                continue;
            struct stat info;
            if (::fstatat(::dirfd(descriptors), entry->d_name, &info, 0) == 0
                && std::uint64_t(info.st_dev) == ref.device && std::uint64_t(info.st_ino) == ref.inode) {
                open = true;
                break;
            }
        }
        ::closedir(descriptors);
    }
    ::closedir(processes);
    return open;
}

bool KRUFolderExistsAtPath(const QString& path, bool create)
{
    struct stat info;
    if (::stat(encoded(path).constData(), &info) == 0)
        return S_ISDIR(info.st_mode);
    if (errno != ENOENT || !create)
        return false;
    return ::mkdir(encoded(path).constData(), 0777) == 0;
}

bool p_CopyRefToFolderAndHFSName(const FSRef& source, const struct stat& sourceInfo, const HFSUniStr255& name,
                                 const FSRef& destinationFolder, void* buffer, std::size_t bufferSize)
{
    QString sourcePath;
    QString folderPath;
    if (FSRefMakePath(source, &sourcePath) != FileStatus::NoError
        || FSRefMakePath(destinationFolder, &folderPath) != FileStatus::NoError) {
        KRULog(1, "Couldn't get catalog info: %d", FileStatus::FileNotFound);
        return false;
    }
    const QString component = name.toPathComponent();
    if (!S_ISDIR(sourceInfo.st_mode))
        return copyFile(sourcePath, sourceInfo, folderPath, component, buffer, bufferSize);

    const QString copyPath = QDir(folderPath).filePath(component);
    // Made writable for its own contents; its permissions follow at the end.
    if (::mkdir(encoded(copyPath).constData(), 0700) != 0) {
        KRULog(1, "Couldn't make directory: %d", FileStatus::fromErrno(errno));
        return false;
    }
    FSRef copy;
    if (const OSStatus status = itemRef(copyPath, &copy)) {
        KRULog(1, "Couldn't make directory: %d", status);
        return false;
    }
    DIR* directory = ::opendir(encoded(sourcePath).constData());
    if (!directory) {
        KRULog(1, "Couldn't make iterator for directory: %d", FileStatus::fromErrno(errno));
        return false;
    }
    bool ok = true;
    while (ok) {
        errno = 0;
        const dirent* entry = ::readdir(directory);
        if (!entry) {
            if (errno != 0) {
                KRULog(1, "Couldn't get catalog info: %d", FileStatus::fromErrno(errno));
                ok = false;
            }
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat childInfo;
        if (::fstatat(::dirfd(directory), entry->d_name, &childInfo, AT_SYMLINK_NOFOLLOW) != 0) {
            KRULog(1, "Couldn't get catalog info: %d", FileStatus::fromErrno(errno));
            ok = false;
            break;
        }
        FSRef child;
        child.path = QDir(sourcePath).filePath(QFile::decodeName(entry->d_name));
        child.device = std::uint64_t(childInfo.st_dev);
        child.inode = std::uint64_t(childInfo.st_ino);
        HFSUniStr255 childName;
        HFSUniStr255FromNSString(QFile::decodeName(entry->d_name), &childName);
        ok = p_CopyRefToFolderAndHFSName(child, childInfo, childName, copy, buffer, bufferSize);
    }
    ::closedir(directory);
    if (!ok)
        return false;
    const int descriptor = ::open(encoded(copyPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int source_ = ::open(encoded(sourcePath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = descriptor >= 0 && source_ >= 0 && copyAttributeForks(source_, descriptor, sourcePath);
    if (ok && !setCatalogInfo(descriptor, sourceInfo)) {
        KRULog(1, "Couldn't set catalog info: %d", FileStatus::fromErrno(errno));
        ok = false;
    }
    if (descriptor >= 0)
        ::close(descriptor);
    if (source_ >= 0)
        ::close(source_);
    return ok;
}

bool KRUHFSCopyPathToPath(const QString& sourcePath, const QString& destinationPath)
{
    FSRef source;
    if (const OSStatus status = KRUHFSPathToFSRef(sourcePath, &source)) {
        KRULog(1, "Couldn't get FS ref to source: %d", status);
        return false;
    }
    struct stat sourceInfo;
    if (::stat(encoded(source.path).constData(), &sourceInfo) != 0) {
        KRULog(1, "Couldn't get catalog info: %d", FileStatus::fromErrno(errno));
        return false;
    }
    FSRef folder;
    bool isDirectory = false;
    if (const OSStatus status = KRUHFSPathToFSRef(parentPathOf(destinationPath), &folder, &isDirectory)) {
        KRULog(1, "Couldn't get FS ref to dest dir: %d", status);
        return false;
    }
    if (!isDirectory) {
        KRULog(1, "dest dir isn't a directory");
        return false;
    }
    struct stat existing;
    if (::lstat(encoded(destinationPath).constData(), &existing) == 0) {
        KRULog(1, "Destination %@ exists.", destinationPath);
        return false;
    }
    HFSUniStr255 name;
    const QString lastComponent = QFileInfo(destinationPath).fileName();
    if (lastComponent.isEmpty() || HFSUniStr255FromNSString(lastComponent, &name) != FileStatus::NoError) {
        KRULog(1, "Failed to make HFSUniStr255 from %@", lastComponent);
        return false;
    }
    constexpr std::size_t kBufferSize = 131072;
    const std::unique_ptr<char[]> buffer(new char[kBufferSize]);
    const bool ok = p_CopyRefToFolderAndHFSName(source, sourceInfo, name, folder, buffer.get(), kBufferSize);
    if (!ok) {
        KRULog(1, "Copy failed; removing %@", destinationPath);
        hfsRemoveItem(destinationPath);
    }
    return ok;
}

bool KRUHFSLinkPathToPath(const QString& sourcePath, const QString& destinationPath)
{
    if (sourcePath == destinationPath) {
        KRULog(1, "ERROR: source equals destination %@", destinationPath);
        return false;
    }
    struct stat existing;
    if (::lstat(encoded(destinationPath).constData(), &existing) == 0) {
        KRULog(1, "Destination %@ exists.", destinationPath);
        return false;
    }
    return ::link(encoded(sourcePath).constData(), encoded(destinationPath).constData()) == 0;
}

OSStatus KRUHFSReplaceFile(const FSRef& folder, const QString& newFileName, const QString& oldFileName)
{
    FSRef newFile;
    if (const OSStatus status = KRUHFSMakeFSRefUnicode(folder, newFileName, &newFile)) {
        KRULog(1, "KRUHFSReplaceFile() got error %d getting FSRef for file %@", status, newFileName);
        return status;
    }
    FSRef oldFile;
    const OSStatus oldStatus = KRUHFSMakeFSRefUnicode(folder, oldFileName, &oldFile);
    if (oldStatus != FileStatus::NoError && oldStatus != FileStatus::FileNotFound) {
        KRULog(1, "KRUHFSReplaceFile() got error %d getting FSRef for file %@", oldStatus, oldFileName);
        return oldStatus;
    }
    // Both names the very same entry: the exchange would change nothing and the deletion that
    // follows it would remove the only copy.
    if (oldStatus == FileStatus::NoError && newFile.path == oldFile.path)
        return FileStatus::NoError;
    if (oldStatus == FileStatus::NoError) {
        const OSStatus exchanged = FSExchangeObjects(newFile, oldFile);
        if (exchanged == FileStatus::NoError) {
            // The new contents now stand under the old name; the new name holds the old contents.
            if (const OSStatus status = KRUHFSDeleteFileInDir(folder, newFileName))
                KRULog(10, "KRUHFSReplaceFile() got error %d deleting old file", status);
            return FileStatus::NoError;
        }
        KRULog(10, "KRUHFSReplaceFile() got error %d from FSExchangeObjects()", exchanged);
    }
    // rename(2) puts the new file in the old one's place in one step, so the old file is never
    // gone before the new one stands under its name.
    QString component;
    nameToComponent(oldFileName, &component);
    const QString target = QFileInfo(newFile.path).dir().filePath(component);
    if (::rename(encoded(newFile.path).constData(), encoded(target).constData()) != 0) {
        const OSStatus status = FileStatus::fromErrno(errno);
        KRULog(1, "KRUHFSReplaceFile() got error %d renaming file %@ to %@", status, newFileName, oldFileName);
        return status;
    }
    return FileStatus::NoError;
}

Ref<Data> KRUHFSDataForResourceOfType(const QString& path, OSType type)
{
    FSRef ref;
    if (KRUHFSPathToFSRef(path, &ref) != FileStatus::NoError)
        return nullptr;
    QByteArray fork;
    if (FSReadResourceFork(ref.path, &fork) != FileStatus::NoError)
        return nullptr;
    return firstResourceOfType(fork, type);
}

QString KRUHFSStringForResourceOfType(const QString& path, OSType type)
{
    const Ref<Data> data = KRUHFSDataForResourceOfType(path, type);
    if (!data)
        return QString();
    UErrorCode error = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-1252", &error);
    if (U_FAILURE(error))
        return QString();
    const QByteArray& bytes = data->bytes();
    std::vector<UChar> text(std::size_t(bytes.size()) * 2 + 1);
    const int32_t length =
        ucnv_toUChars(converter, text.data(), int32_t(text.size()), bytes.constData(), int32_t(bytes.size()), &error);
    ucnv_close(converter);
    if (U_FAILURE(error))
        return QString();
    return QString(reinterpret_cast<const QChar*>(text.data()), length);
}

void KRUFNNotifyForBundlePath(const QString& path)
{
    Q_UNUSED(path);
}

QString KRUPathToUserFolder(OSType folderType, bool create)
{
    const QString path = userFolderPath(folderType);
    if (path.isEmpty())
        return QString();
    if (QFileInfo(path).isDir())
        return path;
    if (create && QDir().mkpath(path))
        return path;
    return QString();
}

QString KRUApplicationSupportFolderWithSuiteName(const QString& suiteName, bool create)
{
    const QString support = KRUPathToUserFolder(fourCharCode("asup"), create);
    if (support.isEmpty())
        return QString();
    Bundle* main = GetMainBundle();
    const Ref<String> name = main ? objectCast<String>(main->objectForInfoDictionaryKey(QStringLiteral("CFBundleName")))
                                  : nullptr;
    if (!name)
        return QString();
    QString parent = support;
    if (!suiteName.isEmpty()) {
        parent = QDir(support).filePath(suiteName);
        if (!KRUFolderExistsAtPath(parent, create))
            return QString();
    }
    const QString folder = QDir(parent).filePath(name->string());
    if (!KRUFolderExistsAtPath(folder, create))
        return QString();
    return folder;
}

QString KRUApplicationSupportFolder(bool create)
{
    Bundle* bundle = GetKRUBundle();
    const QString suite = bundle ? bundle->localizedString(QStringLiteral("Lorvik"), QStringLiteral("")) : QString();
    return KRUApplicationSupportFolderWithSuiteName(suite, create);
}
