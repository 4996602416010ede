#include "KRUDataFileAdditions.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int smarterWriteToFile(const QByteArray& data, const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (path.isEmpty() || native.contains('\0'))
        return EINVAL;

    struct stat info {};
    const bool exists = ::stat(native.constData(), &info) == 0;
    if (!exists && errno != ENOENT)
        return errno;

    int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        if (error != EACCES || !exists || (info.st_mode & (S_IRUSR | S_IWUSR)) == (S_IRUSR | S_IWUSR))
            return error;
        if (::chmod(native.constData(), info.st_mode | S_IRUSR | S_IWUSR) != 0)
            return errno;
        fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
            return errno;
    }

    // A short write is retried for the rest; only a failing write is an error.
    const char* bytes = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, bytes, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            ::close(fd);
            return error;
        }
        bytes += written;
        left -= written;
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    if (::close(fd) != 0)
        return errno;
    return 0;
}
