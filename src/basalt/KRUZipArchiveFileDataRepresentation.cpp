#include "KRUZipArchiveFileDataRepresentation.h"

#include "KRUBufferedInputStream.h"
#include "KRUFileDataRepresentation.h"
#include "KRUCryptoKey.h"
#include "KRUFileInputStream.h"
#include "KRUHFSUtils.h"

#include "Exception.h"

#include <fcntl.h>
#include <unistd.h>

TV_DEFINE_CLASS(KRUZipArchiveFileDataRepresentation, KRUDataRepresentation)

namespace {
/// A read of nothing tells whether the descriptor is still open for reading.
bool canReadThrough(int fd)
{
    char probe;
    return fd >= 0 && ::pread(fd, &probe, 0, 0) == 0;
}
} // namespace

Ref<KRUZipArchiveFileDataRepresentation> KRUZipArchiveFileDataRepresentation::create(const QString& path)
{
    int fd = -1;
    try {
        fd = KRUOpen(path, O_RDONLY, 0);
    } catch (const Exception&) {
        fd = -1;
    }
    Ref<KRUFileDataRepresentation> file =
        canReadThrough(fd) ? KRUFileDataRepresentation::create(path, fd) : KRUFileDataRepresentation::create(path);
    return Ref<KRUZipArchiveFileDataRepresentation>::adopt(new KRUZipArchiveFileDataRepresentation(std::move(file), fd));
}

KRUZipArchiveFileDataRepresentation::KRUZipArchiveFileDataRepresentation(Ref<KRUFileDataRepresentation> file, int fd)
    : mFileRepresentation(std::move(file)), mFd(fd)
{
}

KRUZipArchiveFileDataRepresentation::~KRUZipArchiveFileDataRepresentation()
{
    mFileRepresentation = nullptr;
    if (mFd != -1)
        ::close(mFd);
}

bool KRUZipArchiveFileDataRepresentation::isDescriptorUsable() const
{
    return canReadThrough(mFd);
}

bool KRUZipArchiveFileDataRepresentation::isReadable() const
{
    return mFileRepresentation->isReadable();
}

std::int64_t KRUZipArchiveFileDataRepresentation::dataLength() const
{
    return mFileRepresentation->dataLength();
}

Ref<KRUInputStream> KRUZipArchiveFileDataRepresentation::inputStream() const
{
    return mFileRepresentation->inputStream();
}

QString KRUZipArchiveFileDataRepresentation::path() const
{
    return mFileRepresentation->path();
}

bool KRUZipArchiveFileDataRepresentation::hasSameLocationAs(const KRUDataRepresentation* other) const
{
    const KRUFileDataRepresentation* file = nullptr;
    if (const auto* archive = objectCast<const KRUZipArchiveFileDataRepresentation>(other))
        file = archive->mFileRepresentation.get();
    else
        file = objectCast<const KRUFileDataRepresentation>(other);
    if (!file)
        return false;
    const QString mine = path();
    return !mine.isNull() && mine == file->path();
}

Ref<KRUInputStream> KRUZipArchiveFileDataRepresentation::inputStreamWithOffset(std::int64_t offset,
                                                                              std::int64_t length) const
{
    checkRange(offset, length);
    if (isDescriptorUsable()) {
        const int duplicate = KRUDup(mFd);
        try {
            return KRUFileInputStream::create(duplicate, offset, length);
        } catch (...) {
            ::close(duplicate);
            throw;
        }
    }
    return KRUFileInputStream::createWithPath(path(), offset, length);
}

Ref<KRUBufferedInputStreamProtocol>
KRUZipArchiveFileDataRepresentation::bufferedInputStreamWithOffset(std::int64_t offset, std::int64_t length) const
{
    const Ref<KRUInputStream> stream = inputStreamWithOffset(offset, length);
    if (!stream)
        return nullptr;
    return KRUBufferedInputStream::create(stream);
}
