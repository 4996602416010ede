#include "KRUFileOutputStream.h"

#include "KRUAssert.h"
#include "KRUExceptionAdditions.h"
#include "KRUHFSUtils.h"

#include <QFile>

#include <unistd.h>

TV_DEFINE_CLASS(KRUFileOutputStream, KRUOutputStream)

Ref<KRUFileOutputStream> KRUFileOutputStream::create(const QString& path)
{
    ::unlink(QFile::encodeName(path).constData());
    FILE* file = KRUFileOpen(path, "w");
    return Ref<KRUFileOutputStream>::adopt(new KRUFileOutputStream(file, path));
}

KRUFileOutputStream::~KRUFileOutputStream()
{
    if (mFile)
        std::fclose(mFile);
}

void KRUFileOutputStream::writeBuffer(const void* buffer, std::uint32_t size)
{
    if (!mFile) {
        KRU_FAIL("Using a closed stream");
        return;
    }
    if (size > 0 && std::fwrite(buffer, size, 1, mFile) != 1)
        KRUErrnoRaise(QStringLiteral("KRUFileWriteError"), "Could not write");
}

void KRUFileOutputStream::seekToOffset(std::int64_t offset, int whence)
{
    if (!mFile) {
        KRU_FAIL("Using a closed stream");
        return;
    }
    if (::fseeko(mFile, off_t(offset), whence) != 0)
        KRUErrnoRaise(QStringLiteral("KRUFileSeekError"), "Could not seek");
}

std::int64_t KRUFileOutputStream::offset() const
{
    if (!mFile) {
        KRU_FAIL("Using a closed stream");
        return 0;
    }
    const off_t offset = ::ftello(mFile);
    if (offset == -1)
        KRUErrnoRaise(QStringLiteral("KRUFileTellError"), "Could not tell");
    return offset;
}

void KRUFileOutputStream::close()
{
    if (!mFile)
        return;
    FILE* file = mFile;
    mFile = nullptr;
    // fclose writes what the handle still buffers; a failure there loses bytes the caller
    // believes written, so it is reported like any other failed write.
    if (std::fclose(file) != 0)
        KRUErrnoRaise(QStringLiteral("KRUFileWriteError"), "Could not write");
}

Ref<KRUOutputStream> KRUFileOutputStream::closeLocalStream()
{
    close();
    return nullptr;
}
