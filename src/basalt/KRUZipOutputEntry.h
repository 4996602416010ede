#pragma once

#include "Comparison.h"
#include "Object.h"

#include <QString>

#include <cstdint>

/// What the zip writer knows of one entry it wrote.
class KRUZipOutputEntry : public Object {
    TV_OBJECT(KRUZipOutputEntry)
public:
    static Ref<KRUZipOutputEntry> create() { return Ref<KRUZipOutputEntry>::adopt(new KRUZipOutputEntry); }

    QString name;
    std::uint32_t utf8NameLength = 0;
    bool isCompressed = false;
    bool isEncrypted = false;
    /// DOS time in the low half, DOS date in the high half.
    std::uint32_t time = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    /// Of the local header.
    std::uint64_t offset = 0;
    /// Of the first data byte.
    std::uint64_t compressedDataOffset = 0;
    std::uint32_t crc = 0;
    bool isWrittenDirectlyToFile = false;
    /// Whether the local header carries a zip64 field.
    bool is64Bit = false;

    /// "<KRUZipOutputEntry <address>: name=…, isCompressed=yes|no, compressedSize=…, uncompressedSize=…, offset=…>".
    QString description() const override;
    ComparisonResult compareByOffset(const KRUZipOutputEntry* other) const;

protected:
    KRUZipOutputEntry() = default;
    ~KRUZipOutputEntry() override;
};
