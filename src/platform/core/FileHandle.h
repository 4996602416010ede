#pragma once

#include "Object.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

/// A file opened for writing, as an object that collections can hold. Failures raise
/// NSFileHandleOperationException with the system's error text.
class FileHandle : public Object {
    TV_OBJECT(FileHandle)
public:
    /// Opens an existing file for writing at its start, without truncating it; null when it
    /// cannot be opened.
    static Ref<FileHandle> forWritingAtPath(const QString& path);

    /// Writes every byte (going on after short writes) or raises.
    void writeData(const QByteArray& data);
    void writeBytes(const void* bytes, std::size_t count);
    std::uint64_t offsetInFile() const;
    /// Cuts (or extends) the file at the offset and moves there.
    void truncateFileAtOffset(std::uint64_t offset);
    /// Closes once; later calls do nothing.
    void closeFile();
    bool isClosed() const noexcept { return m_fd < 0; }

protected:
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle() override;

private:
    int m_fd;
};
