#pragma once

#include "KRUOutputStream.h"

#include <QString>

/// An output stream that writes a new file through a descriptor, and whose file can be moved to
/// another path at any time while writing goes on there. With `truncateToLength` (drop a tail)
/// and `inputStream` (read back what was written without disturbing the write position) a writer
/// can build a file incrementally and move it to its final place whenever it likes.
class KRUMoveableFileOutputStream : public KRUOutputStream {
    TV_OBJECT(KRUMoveableFileOutputStream)
public:
    /// Deletes whatever is at the path and creates the file (permissions 0666 before the process's
    /// mask); raises "KRUOpenError" when it cannot.
    static Ref<KRUMoveableFileOutputStream> create(const QString& path);

    /// The file's current path.
    QString path() const { return mPath; }

    /// Writes every byte, going on after short writes; a failure raises "KRUWriteError".
    void writeBuffer(const void* buffer, std::uint32_t size) override;
    bool canSeek() const override { return true; }
    void seekToOffset(std::int64_t offset, int whence) override;
    std::int64_t offset() const override;
    /// Cuts the file to `length` bytes and leaves the write position at the new end. A length
    /// beyond the file's size raises NSGenericException: the file is never expanded.
    void truncateToLength(std::uint64_t length);
    /// Forces the written bytes to the disk; raises "KRUFlushError".
    void flush();
    bool canCreateInputStream() const override { return true; }
    /// A stream on a second descriptor over everything written so far.
    Ref<KRUInputStream> inputStream() override;
    /// Moves the file and reopens it at its end under the new path. A path where something
    /// already exists is refused. On failure the stream stays closed under the old path.
    bool moveToPath(const QString& path);
    void close() override;
    /// Closes; wraps nothing.
    Ref<KRUOutputStream> closeLocalStream() override;

protected:
    KRUMoveableFileOutputStream(int fd, QString path) : mFd(fd), mPath(std::move(path)) {}
    ~KRUMoveableFileOutputStream() override;

private:
    int mFd = -1;
    QString mPath;
};
