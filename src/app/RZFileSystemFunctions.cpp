#include "RZFileSystemFunctions.h"

#include "KRUHFSUtils.h"
#include "KRULog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

#include <cerrno>
#include <sys/xattr.h>

const char* const RZExcludeFromBackupsAttribute = "user.xdg.robots.backup";

namespace {

std::atomic<bool> gExchangeRefused { false };

QString childPath(const FSRef& folder, const QString& name)
{
    return QDir(folder.path).filePath(name);
}

// Removes a file, a link or a whole folder; answers a file-manager code.
OSStatus removeItem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return FileStatus::FileNotFound;
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively() ? FileStatus::NoError : FileStatus::AccessDenied;
    return QFile::remove(path) ? FileStatus::NoError : FileStatus::AccessDenied;
}

OSStatus renamePath(const QString& from, const QString& to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return FileStatus::fromErrno(errno);
    return FileStatus::NoError;
}

} // namespace

// The file manager's calls refuse a name that is too long themselves.
OSStatus RZFSMakeRefWithName(const FSRef& folder, const QString& name, FSRef* ref)
{
    return KRUHFSMakeFSRefUnicode(folder, name, ref);
}

OSStatus RZFSRenameWithName(const FSRef& ref, const QString& newName, FSRef* newRef)
{
    return KRUHFSRenameUnicode(ref, newName, newRef);
}

OSStatus RZFSDeleteObjectWithName(const FSRef& folder, const QString& name)
{
    HFSUniStr255 unicode;
    if (const OSStatus status = HFSUniStr255FromNSString(name, &unicode))
        return status;
    return removeItem(childPath(folder, name));
}

QString RZUniqueBackupPath(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString extension = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix;
    const QString stem = suffix.isEmpty() ? path : path.left(path.size() - extension.size());
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1~%2%3").arg(stem).arg(n).arg(extension);
        const QFileInfo candidateInfo(candidate);
        if (!candidateInfo.exists() && !candidateInfo.isSymLink())
            return candidate;
    }
}

bool RZExcludePathFromBackups(const QString& path)
{
    const QString standardized = QDir::cleanPath(path);
    if (standardized.isEmpty() || !QFileInfo::exists(standardized))
        return false;
    static const char value[] = "false";
    return ::setxattr(QFile::encodeName(standardized).constData(), RZExcludeFromBackupsAttribute, value,
               sizeof value - 1, 0)
        == 0;
}

bool RZPathIsExcludedFromBackups(const QString& path)
{
    return ::getxattr(QFile::encodeName(path).constData(), RZExcludeFromBackupsAttribute, nullptr, 0) >= 0;
}

void RZSetExchangeRefusedForTesting(bool refused)
{
    gExchangeRefused = refused;
}

OSStatus ReplaceFile(const FSRef& folder, const QString& newName, const QString& oldName)
{
    QString oldKeptAt;
    const OSStatus status = RZPutInPlace(folder, newName, oldName, &oldKeptAt);
    if (status == FileStatus::NoError && !oldKeptAt.isEmpty()) {
        if (const OSStatus deleted = removeItem(oldKeptAt))
            KRULog(10, "ReplaceFile() got error %d trying to delete the old file", int(deleted));
    }
    return status;
}

OSStatus RZPutInPlace(const FSRef& folder, const QString& newName, const QString& oldName, QString* oldKeptAt)
{
    oldKeptAt->clear();
    const QString newPath = childPath(folder, newName);
    const QString oldPath = childPath(folder, oldName);
    const QFileInfo oldInfo(oldPath);
    if (!oldInfo.exists() && !oldInfo.isSymLink())
        return renamePath(newPath, oldPath);

    FSRef newRef;
    FSRef oldRef;
    OSStatus status = RZFSMakeRefWithName(folder, newName, &newRef);
    if (status == FileStatus::NoError)
        status = RZFSMakeRefWithName(folder, oldName, &oldRef);
    if (status != FileStatus::NoError)
        return status;
    status = gExchangeRefused ? FileStatus::BadParameter : FSExchangeObjects(newRef, oldRef);
    if (status == FileStatus::NoError) {
        // The new name now holds the old contents.
        *oldKeptAt = newPath;
        return FileStatus::NoError;
    }
    KRULog(10, "ReplaceFile() got error %d from FSExchangeObjects()", int(status));

    // A folder cannot be renamed over a non-empty one, and deleting the old one first would lose
    // it if the new one then could not take its name; so the old one steps aside first.
    const QString aside = RZUniqueBackupPath(oldPath);
    if (const OSStatus moved = renamePath(oldPath, aside)) {
        KRULog(10, "ReplaceFile() got error %d from RenameUnicode()", int(moved));
        return moved;
    }
    if (const OSStatus renamed = renamePath(newPath, oldPath)) {
        KRULog(10, "ReplaceFile() got error %d from RenameUnicode()", int(renamed));
        if (renamePath(aside, oldPath) != FileStatus::NoError)
            KRULog(1, "ReplaceFile() could not put %@ back; it is kept at %@", oldPath, aside);
        return renamed;
    }
    *oldKeptAt = aside;
    return FileStatus::NoError;
}

OSStatus RZRemoveItemAtPath(const QString& path)
{
    return removeItem(path);
}
