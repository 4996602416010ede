#include "FileHandle.h"

#include "Exception.h"
#include "Format.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

TV_DEFINE_CLASS(FileHandle, Object)

namespace {
[[noreturn]] void raiseOperation(const char* what)
{
    const int error = errno;
    raiseException(ExceptionName::FileHandleOperation, formatted("%s: %s", what, std::strerror(error)));
}
} // namespace

Ref<FileHandle> FileHandle::forWritingAtPath(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return Ref<FileHandle>::adopt(new FileHandle(fd));
}

FileHandle::~FileHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void FileHandle::writeData(const QByteArray& data)
{
    writeBytes(data.constData(), std::size_t(data.size()));
}

void FileHandle::writeBytes(const void* bytes, std::size_t count)
{
    if (m_fd < 0) {
        errno = EBADF;
        raiseOperation("writeData:");
    }
    const char* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = ::write(m_fd, next, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            raiseOperation("writeData:");
        }
        next += written;
        count -= std::size_t(written);
    }
}

std::uint64_t FileHandle::offsetInFile() const
{
    const off_t offset = m_fd < 0 ? -1 : ::lseek(m_fd, 0, SEEK_CUR);
    if (offset < 0)
        raiseOperation("offsetInFile");
    return std::uint64_t(offset);
}

void FileHandle::truncateFileAtOffset(std::uint64_t offset)
{
    if (m_fd < 0 || ::ftruncate(m_fd, off_t(offset)) != 0 || ::lseek(m_fd, off_t(offset), SEEK_SET) < 0)
        raiseOperation("truncateFileAtOffset:");
}

void FileHandle::closeFile()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
}
