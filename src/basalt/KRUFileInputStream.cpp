#include "KRUFileInputStream.h"

#include "KRUAssert.h"
#include "KRUExceptionAdditions.h"
#include "KRUHFSUtils.h"

#include "Exception.h"

#include <QFile>

#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

TV_DEFINE_CLASS(KRUFileInputStream, KRUInputStream)

Ref<KRUFileInputStream> KRUFileInputStream::create(int descriptor, std::int64_t offset, std::int64_t length)
{
    if (length < 0 || offset < 0 || offset > std::numeric_limits<std::int64_t>::max() - length)
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("Offset and/or length invalid."));
    Ref<KRUFileInputStream> stream = Ref<KRUFileInputStream>::adopt(new KRUFileInputStream);
    stream->mFd = descriptor;
    stream->mStartOffset = offset;
    stream->mCurrentOffset = offset;
    stream->mEndOffset = offset + length;
    return stream;
}

Ref<KRUFileInputStream> KRUFileInputStream::createWithPath(const QString& path, std::int64_t offset,
                                                           std::int64_t length)
{
    if (path.isNull() || ::access(QFile::encodeName(path).constData(), R_OK) != 0)
        return nullptr;
    // Without blocking: opening a pipe put where a file was expected would otherwise wait for a
    // writer forever. Reads of plain files are not affected.
    const int descriptor = KRUOpen(path, O_RDONLY | O_NONBLOCK, 0);
    try {
        return create(descriptor, offset, length);
    } catch (...) {
        // The stream never took the descriptor; do not leave it open.
        ::close(descriptor);
        throw;
    }
}

Ref<KRUFileInputStream> KRUFileInputStream::createWithPath(const QString& path, std::int64_t offset)
{
    struct stat info;
    if (path.isNull() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return nullptr;
    if (offset < 0 || offset > std::int64_t(info.st_size))
        return nullptr;
    return createWithPath(path, offset, std::int64_t(info.st_size) - offset);
}

KRUFileInputStream::~KRUFileInputStream()
{
    if (mFd < 0)
        return;
    // A destructor must not throw: a failure to clear the advice is of no consequence here.
    try {
        close();
    } catch (...) {
        if (mFd >= 0)
            ::close(mFd);
        mFd = -1;
    }
}

std::int64_t KRUFileInputStream::offset() const
{
    return mCurrentOffset - mStartOffset;
}

std::uint32_t KRUFileInputStream::readToBuffer(void* buffer, std::uint32_t size)
{
    if (mFd < 0) {
        KRU_FAIL("Using a closed stream");
        return 0;
    }
    const std::uint32_t count = std::uint32_t(std::min<std::int64_t>(size, mEndOffset - mCurrentOffset));
    auto* bytes = static_cast<char*>(buffer);
    std::int64_t position = mCurrentOffset;
    std::uint32_t missing = count;
    do {
        const ssize_t read = ::pread(mFd, bytes, missing, position);
        if (read < 0 || (read == 0 && missing > 0))
            KRUErrnoRaise(QStringLiteral("KRUPReadError"), "Could not pread");
        bytes += read;
        position += read;
        missing -= std::uint32_t(read);
    } while (missing > 0);
    if (mIsCachingDisabled && count > 0)
        ::posix_fadvise(mFd, mCurrentOffset, count, POSIX_FADV_DONTNEED);
    mCurrentOffset += count;
    return count;
}

void KRUFileInputStream::seekToOffset(std::int64_t offset)
{
    if (mFd < 0) {
        KRU_FAIL("Using a closed stream");
        return;
    }
    const std::int64_t position = mStartOffset + offset;
    if (offset < 0 || position > mEndOffset) {
        KRU_FAIL("Offset is too large.");
        return;
    }
    mCurrentOffset = position;
}

namespace {

/// Gives the system the advice for the stream's range; raises "KRUFcntlError" with the message
/// when it is refused.
void adviseOnRange(int fd, std::int64_t start, std::int64_t end, int advice, const char* failure)
{
    const int error = ::posix_fadvise(fd, start, end - start, advice);
    if (error != 0) {
        errno = error;
        KRUErrnoRaise(QStringLiteral("KRUFcntlError"), failure);
    }
}

} // namespace

// The system has no per-descriptor no-cache switch; the stream advises it to drop each range it
// has read, which keeps one-time reads of large media out of the cache.
void KRUFileInputStream::disableSystemCaching()
{
    if (mFd < 0)
        return;
    adviseOnRange(mFd, mStartOffset, mEndOffset, POSIX_FADV_NOREUSE, "Could not set F_NOCACHE on read stream.");
    mIsCachingDisabled = true;
}

void KRUFileInputStream::enableSystemCaching()
{
    if (mFd < 0)
        return;
    adviseOnRange(mFd, mStartOffset, mEndOffset, POSIX_FADV_NORMAL, "Could not unset F_NOCACHE on read stream.");
    mIsCachingDisabled = false;
}

void KRUFileInputStream::close()
{
    if (mFd < 0)
        return;
    if (mIsCachingDisabled)
        enableSystemCaching();
    ::close(mFd);
    mFd = -1;
}

Ref<KRUInputStream> KRUFileInputStream::closeLocalStream()
{
    close();
    return nullptr;
}
