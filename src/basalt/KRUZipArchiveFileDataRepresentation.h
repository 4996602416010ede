#pragma once

#include "KRUZipArchiveDataRepresentation.h"

#include <QString>

class KRUFileDataRepresentation;

/// A zip archive in a file. The file is opened once and kept open, so that the archive stays
/// readable through its descriptor while it exists, and every range stream reads through a
/// duplicate of that descriptor.
class KRUZipArchiveFileDataRepresentation : public KRUZipArchiveDataRepresentation {
    TV_OBJECT(KRUZipArchiveFileDataRepresentation)
public:
    /// A file that cannot be opened gives a representation that reads through its path alone
    /// (and is not readable while nothing is there).
    static Ref<KRUZipArchiveFileDataRepresentation> create(const QString& path);

    bool isReadable() const override;
    std::int64_t dataLength() const override;
    bool isEncrypted() const override { return false; }
    Ref<KRUInputStream> inputStream() const override;
    QString path() const;
    /// The other is an archive file or a plain file representation of the same path.
    bool hasSameLocationAs(const KRUDataRepresentation* other) const override;

    Ref<KRUInputStream> inputStreamWithOffset(std::int64_t offset, std::int64_t length) const override;
    Ref<KRUBufferedInputStreamProtocol> bufferedInputStreamWithOffset(std::int64_t offset,
                                                                      std::int64_t length) const override;

protected:
    ~KRUZipArchiveFileDataRepresentation() override;

private:
    KRUZipArchiveFileDataRepresentation(Ref<KRUFileDataRepresentation> file, int fd);
    bool isDescriptorUsable() const;

    Ref<KRUFileDataRepresentation> mFileRepresentation;
    int mFd = -1;
};
