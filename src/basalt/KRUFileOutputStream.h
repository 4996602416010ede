#pragma once

#include "KRUOutputStream.h"

#include <QString>

#include <cstdio>

/// An output stream that writes a new file through a buffered C file handle. Whatever was at the
/// path before is deleted first.
class KRUFileOutputStream : public KRUOutputStream {
    TV_OBJECT(KRUFileOutputStream)
public:
    /// Raises "KRUFileOpenError" when the file cannot be opened.
    static Ref<KRUFileOutputStream> create(const QString& path);

    QString path() const { return mPath; }

    /// A short write raises "KRUFileWriteError".
    void writeBuffer(const void* buffer, std::uint32_t size) override;
    bool canSeek() const override { return true; }
    void seekToOffset(std::int64_t offset, int whence) override;
    std::int64_t offset() const override;
    bool canCreateInputStream() const override { return false; }
    Ref<KRUInputStream> inputStream() override { return nullptr; }
    /// Bytes still in the handle's buffer that cannot be written raise "KRUFileWriteError" here.
    void close() override;
    /// Closes; wraps nothing.
    Ref<KRUOutputStream> closeLocalStream() override;

protected:
    KRUFileOutputStream(FILE* file, QString path) : mFile(file), mPath(std::move(path)) {}
    ~KRUFileOutputStream() override;

private:
    FILE* mFile = nullptr;
    QString mPath;
};
