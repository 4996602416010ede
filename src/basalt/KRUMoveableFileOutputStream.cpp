#include "KRUMoveableFileOutputStream.h"

#include "KRUExceptionAdditions.h"
#include "KRUFileInputStream.h"
#include "KRUHFSUtils.h"

#include "Exception.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

TV_DEFINE_CLASS(KRUMoveableFileOutputStream, KRUOutputStream)

Ref<KRUMoveableFileOutputStream> KRUMoveableFileOutputStream::create(const QString& path)
{
    ::unlink(QFile::encodeName(path).constData());
    const int fd = KRUOpen(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    return Ref<KRUMoveableFileOutputStream>::adopt(new KRUMoveableFileOutputStream(fd, path));
}

KRUMoveableFileOutputStream::~KRUMoveableFileOutputStream()
{
    if (mFd >= 0)
        ::close(mFd);
}

void KRUMoveableFileOutputStream::writeBuffer(const void* buffer, std::uint32_t size)
{
    const char* next = static_cast<const char*>(buffer);
    std::uint32_t missing = size;
    while (missing > 0) {
        const ssize_t written = ::write(mFd, next, missing);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            KRUErrnoRaise(QStringLiteral("KRUWriteError"), "Could not write");
        }
        next += written;
        missing -= std::uint32_t(written);
    }
}

void KRUMoveableFileOutputStream::seekToOffset(std::int64_t offset, int whence)
{
    if (::lseek(mFd, off_t(offset), whence) == -1)
        KRUErrnoRaise(QStringLiteral("KRUSeekError"), "Could not seek");
}

std::int64_t KRUMoveableFileOutputStream::offset() const
{
    const off_t offset = ::lseek(mFd, 0, SEEK_CUR);
    if (offset == -1)
        KRUErrnoRaise(QStringLiteral("KRUTellError"), "Could not tell");
    return offset;
}

void KRUMoveableFileOutputStream::truncateToLength(std::uint64_t length)
{
    seekToOffset(0, SEEK_END);
    const std::int64_t size = offset();
    if (length > std::uint64_t(size))
        raiseException(ExceptionName::Generic,
                       QStringLiteral("-[KRUMoveableFileOutputStream truncateToOffset:] does not allow expanding the file"));
    seekToOffset(std::int64_t(length), SEEK_SET);
    if (::ftruncate(mFd, off_t(length)) != 0)
        KRUErrnoRaise(QStringLiteral("KRUTruncateError"), "Could not ftruncate.");
}

void KRUMoveableFileOutputStream::flush()
{
    if (::fsync(mFd) != 0)
        KRUErrnoRaise(QStringLiteral("KRUFlushError"), "Could not fsync.");
}

Ref<KRUInputStream> KRUMoveableFileOutputStream::inputStream()
{
    flush();
    const std::int64_t position = offset();
    seekToOffset(0, SEEK_END);
    const std::int64_t size = offset();
    seekToOffset(position, SEEK_SET);
    return KRUFileInputStream::createWithPath(mPath, 0, size);
}

bool KRUMoveableFileOutputStream::moveToPath(const QString& path)
{
    close();
    const QByteArray from = QFile::encodeName(mPath);
    const QByteArray to = QFile::encodeName(path);
    // Like the file manager's move: an existing item at the destination is not replaced, and a
    // move to another volume copies.
    bool moved = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0;
    struct stat existing;
    if (!moved && errno == EINVAL && ::lstat(to.constData(), &existing) != 0)
        moved = ::rename(from.constData(), to.constData()) == 0; // a file system without the flag
    if (!moved && errno == EXDEV && KRUHFSCopyPathToPath(mPath, path))
        moved = ::unlink(from.constData()) == 0;
    if (!moved)
        return false;
    mPath = path;
    mFd = KRUOpen(mPath, O_WRONLY, 0);
    seekToOffset(0, SEEK_END);
    return true;
}

void KRUMoveableFileOutputStream::close()
{
    if (mFd < 0)
        return;
    ::close(mFd);
    mFd = -1;
}

Ref<KRUOutputStream> KRUMoveableFileOutputStream::closeLocalStream()
{
    close();
    return nullptr;
}
